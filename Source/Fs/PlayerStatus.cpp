/*
 * Carries a status record into the profile through two tables of index pairs, one skipping words
 * that hold -1, the other copying regardless. A record starts zeroed, so without ResetStatusInfo
 * before filling, Apply would copy those zeros over profile words.
 */
#include "Fs/PlayerStatus.h"

#include <cstring>

UserProfileWords UserProfile;

namespace {

// Status word -> profile word, for the words copied only when they are not -1.
struct WordMove {
	int status;
	int profile;
};
constexpr WordMove CHANGED_WORDS[] = {
	{0, 7}, {1, 8}, {2, 9}, {3, 10}, {4, 11}, {15, 12}, {5, 13}, {6, 14}, {7, 15}, {8, 16},
	{12, 17}, {13, 18}, {14, 19}, {10, 20}, {9, 24}, {19, 27}, {20, 28}, {21, 29},
};
constexpr WordMove ALWAYS_WORDS[] = {{16, 21}, {17, 22}, {18, 23}, {29, 25}, {30, 26}};

// Bytes 92 to 112 of the record: words 23 to 27 and the first byte of word 28, whose other three
// bytes keep their value.
constexpr int CLEARED_FROM_WORD = 23;
constexpr std::size_t CLEARED_BYTES = 21;
static_assert(CLEARED_FROM_WORD * 4 + CLEARED_BYTES <= sizeof(STATUSINFO::words));

}  // namespace

void ResetStatusInfo(STATUSINFO& record)
{
	for (int i = 0; i <= 15; ++i)
		record.words[i] = -1;
	for (int i = 19; i <= 21; ++i)
		record.words[i] = -1;
	std::memset(reinterpret_cast<unsigned char*>(record.words) + CLEARED_FROM_WORD * 4, 0, CLEARED_BYTES);
}

void UserProfileWords::Apply(const STATUSINFO& record)
{
	words[LOADED] = 1;
	for (const WordMove& move : CHANGED_WORDS) {
		if (record.words[move.status] != -1)
			words[move.profile] = record.words[move.status];
	}
	for (const WordMove& move : ALWAYS_WORDS)
		words[move.profile] = record.words[move.status];
}
