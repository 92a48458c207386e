/*
 * Copies the words of a status record into the player's profile, where -1 in the record means that
 * the profile keeps its word. Both functions set the loaded flag before they look at any word, so
 * even a record full of -1 marks the profile as loaded. Only the luck bonus adds a chat line.
 */
#include "Fs/StatusChanges.h"

#include <cstdio>

#include "Fs/BattleServices.h"
#include "Net/Chat/SceneChatView.h"

namespace {

constexpr int LUCK_WORD = 20;        // the profile's luck value
constexpr int FIELD_KIND_WORD = 30;  // 19 in the field where word 20 counts
constexpr int FIELD_KIND_WITH_WORD_20 = 19;

// Record word -> profile word, as UserProfileWords::Apply maps them.
struct WordMap {
	int record;
	int profile;
};
constexpr WordMap STATUS_WORDS[] = {
	{2, 9}, {3, 10}, {4, 11}, {5, 13}, {6, 14}, {7, 15}, {8, 16}, {9, 24}, {10, 20}, {15, 12},
};

}  // namespace

void ApplyPlayerStatus(const STATUSINFO& record)
{
	UserProfile.words[UserProfileWords::LOADED] = 1;
	const std::int32_t* w = record.words;
	// A record with level -1 and experience 500 changes neither word 7 nor word 8.
	if (w[0] != -1) {
		UserProfile.words[7] = w[0];
		if (w[1] != -1)
			UserProfile.words[8] = w[1];
	}
	for (const WordMap& map : STATUS_WORDS)
		if (w[map.record] != -1)
			UserProfile.words[map.profile] = w[map.record];
	if (w[20] != -1 && UserProfile.words[FIELD_KIND_WORD] == FIELD_KIND_WITH_WORD_20)
		UserProfile.words[28] = w[20];
}

void ApplyLuckBonus(const STATUSINFO& record)
{
	UserProfile.words[UserProfileWords::LOADED] = 1;
	const std::int32_t luck = record.words[10];
	if (luck == -1)
		return;
	// Compared before the store below, which would lose the old value: 30 going to 25 is told as
	// -5.
	if (luck != UserProfile.words[LUCK_WORD]) {
		char line[64];
		const int n = std::snprintf(line, sizeof line, "[INFO] Luck Bonus %d", luck - UserProfile.words[LUCK_WORD]);
		if (n > 0)
			AddInfoLineCP949(kr::RangeA(line));
	}
	UserProfile.words[LUCK_WORD] = luck;
}
