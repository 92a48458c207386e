// The status record's reset and the login profile's copy into the profile, by field name.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "Fs/Status/PlayerStatus.h"

TEST(PlayerStatus, ResetMarksTheUpdatableFieldsUnchangedAndKeepsTheLoginOnes)
{
	STATUSINFO record;
	// The fields get 1000 to 1007 in list order, so the five that a reset leaves must still read
	// 1000 to 1004, while level, luck and roomNumber (1005 to 1007) must turn into -1.
	std::int32_t next = 1000;
	for (std::int32_t* field : {&record.premiumKind, &record.premiumFlag, &record.spareB, &record.spareD,
			 &record.extraAmount, &record.level, &record.luck, &record.roomNumber})
		*field = next++;
	// The array is filled to its last byte with no terminator, so the loop below proves that the
	// reset clears all of it and not just the first character.
	std::memset(record.name, 'x', sizeof record.name);
	ResetStatusInfo(record);
	for (const std::int32_t value : {record.level, record.experience, record.money, record.tallyA, record.tallyB,
			 record.noticeValue, record.grade, record.secondRating, record.sharedPoints, record.fieldState, record.luck,
			 record.notifyMode, record.spareA, record.guildId, record.guildMark, record.tallyC, record.spareC,
			 record.specialRating, record.roomNumber})
		EXPECT_EQ(value, -1);
	for (const char c : record.name)
		EXPECT_EQ(c, 0);
	// The login profile sets these itself; a reset leaves them.
	EXPECT_EQ(record.premiumKind, 1000);
	EXPECT_EQ(record.premiumFlag, 1001);
	EXPECT_EQ(record.spareB, 1002);
	EXPECT_EQ(record.spareD, 1003);
	EXPECT_EQ(record.extraAmount, 1004);
}

TEST(PlayerStatus, LoginProfileCopiesWhatItCarriesAndAlwaysTheLoginFields)
{
	UserProfileRecord profile;
	profile.experience = 55;
	profile.specialRating = 4;
	profile.premiumKind = 9;
	STATUSINFO record;
	// The reset has to come before the assignments: it writes -1 as the mark for a value not
	// carried, which is what lets experience stay 55 and specialRating stay 4.
	ResetStatusInfo(record);
	record.level = 12;
	record.fieldState = 777;
	record.guildMark = 31;
	record.roomNumber = 8;
	record.premiumKind = -1;  // copied whatever it holds
	record.spareD = 3;
	record.extraAmount = 19;
	EXPECT_EQ(profile.Apply(record), 0);
	EXPECT_EQ(profile.statusLoaded, 1);
	EXPECT_EQ(profile.level, 12);
	EXPECT_EQ(profile.fieldState, 777);
	EXPECT_EQ(profile.guildMark, 31);
	EXPECT_EQ(profile.roomNumber, 8);
	EXPECT_EQ(profile.premiumKind, -1);
	EXPECT_EQ(profile.spareD, 3);
	EXPECT_EQ(profile.extraAmount, 19);
	// Fields left at -1 keep their values.
	EXPECT_EQ(profile.experience, 55);
	EXPECT_EQ(profile.specialRating, 4);
}

TEST(PlayerStatus, LoginProfileStoresTheSpecialRatingInAnyChannel)
{
	UserProfileRecord profile;
	STATUSINFO record;
	ResetStatusInfo(record);
	// No channel is chosen here and Apply still stores 21, whereas ApplyPlayerStatus keeps the old
	// rating in the lobby of channel kind 18 and takes the new one in kind 19.
	record.specialRating = 21;
	profile.Apply(record);
	EXPECT_EQ(profile.specialRating, 21);
}
