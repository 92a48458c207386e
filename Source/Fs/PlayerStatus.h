#pragma once
// The player's status record (32-bit words, -1 meaning unchanged) and the player's profile
// that the profile and status messages fill.
#include <cstdint>

struct STATUSINFO {
	static constexpr int WORDS = 31;
	std::int32_t words[WORDS] = {};
};

// Words 0 to 15 and 19 to 21 become -1 and the 21 bytes from word 23 are cleared; words 16,
// 17, 18, 22, 29 and 30 keep what they held (a caller that applies the record sets them).
void ResetStatusInfo(STATUSINFO& record);

struct UserProfileWords {
	static constexpr int WORDS = 100;
	static constexpr int LOADED = 95;          // set by Apply
	static constexpr int EXP_BUTTON_FLAG = 99;
	std::int32_t words[WORDS] = {};

	// Sets the loaded flag and copies each status word that is not -1 into its profile
	// word; words 16, 17, 18, 29 and 30 are copied whatever they hold.
	void Apply(const STATUSINFO& record);
};
extern UserProfileWords UserProfile;
