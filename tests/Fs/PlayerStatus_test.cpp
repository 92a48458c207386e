/*
 * Checks the two halves of a status update: ResetStatusInfo prepares a record with -1 in the words
 * that may stay unchanged, and Apply then copies the record into fixed places of the profile,
 * skipping such words except where a word is copied regardless.
 */
#include <gtest/gtest.h>

#include "Fs/PlayerStatus.h"

TEST(PlayerStatus, ResetKeepsTheWordsTheCallerSetsItself)
{
	STATUSINFO record;
	// Values from 1000 up differ from both -1 and 0, so an untouched word is recognisable.
	for (int i = 0; i < STATUSINFO::WORDS; ++i)
		record.words[i] = 1000 + i;
	ResetStatusInfo(record);
	for (int i = 0; i < STATUSINFO::WORDS; ++i) {
		SCOPED_TRACE(i);
		const bool unchanged = (i >= 0 && i <= 15) || (i >= 19 && i <= 21);
		const bool cleared = i >= 23 && i <= 27;  // 21 bytes from word 23: words 23..27 and a byte of 28
		// Word 28 starts as 1028 (0x404); clearing its lowest byte leaves 1024 (0x400).
		const std::int32_t expected = unchanged ? -1 : cleared ? 0 : i == 28 ? ((1000 + 28) & ~0xFF) : 1000 + i;
		EXPECT_EQ(record.words[i], expected);  // 16, 17, 18, 22, 29 and 30 keep theirs
	}
}

TEST(PlayerStatus, ApplyCopiesTheChangedWordsToTheirProfilePlaces)
{
	UserProfileWords profile;
	// -5 is neither the unchanged mark nor a value set below.
	for (int i = 0; i < UserProfileWords::WORDS; ++i)
		profile.words[i] = -5;
	STATUSINFO record;
	ResetStatusInfo(record);
	record.words[0] = 12;   // level
	record.words[9] = 777;  // field state
	record.words[16] = -1;  // copied whatever it holds
	record.words[29] = 3;
	record.words[30] = 19;
	profile.Apply(record);
	EXPECT_EQ(profile.words[UserProfileWords::LOADED], 1);
	EXPECT_EQ(profile.words[7], 12);
	EXPECT_EQ(profile.words[24], 777);
	EXPECT_EQ(profile.words[21], -1);
	EXPECT_EQ(profile.words[25], 3);
	EXPECT_EQ(profile.words[26], 19);
	// Unchanged words (-1) leave their profile places alone.
	EXPECT_EQ(profile.words[8], -5);
	EXPECT_EQ(profile.words[20], -5);
	EXPECT_EQ(profile.words[29], -5);
}
