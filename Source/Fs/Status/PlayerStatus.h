#pragma once
// The local player's standing values (UserProfile) that the screens read directly, and the
// update record (STATUSINFO) that the profile, outcome and shop messages build to change
// them. Main thread only. Portable: no Windows header.
#include <cstdint>

// One update. In every field that ResetStatusInfo sets to -1, -1 means "unchanged".
struct STATUSINFO {
	std::int32_t level = 0;
	std::int32_t experience = 0;  // gathered within the current level
	std::int32_t money = 0;
	std::int32_t tallyA = 0;  // the first of three counts announced together
	std::int32_t tallyB = 0;
	std::int32_t noticeValue = 0;
	std::int32_t grade = 0;         // the grade icon index
	std::int32_t secondRating = 0;  // the rating channel admission checks
	std::int32_t sharedPoints = 0;  // learning points shared by the skill-deck pages
	std::int32_t fieldState = 0;
	std::int32_t luck = 0;
	std::int32_t notifyMode = 0;  // not stored: 0 applies quietly, anything else announces
	std::int32_t spareA = 0;
	std::int32_t guildId = 0;
	std::int32_t guildMark = 0;
	std::int32_t tallyC = 0;
	std::int32_t premiumKind = 0;  // 1, or 3 in bonus time, gives the better sale factor
	std::int32_t premiumFlag = 0;  // 1 gives the better sale factor
	std::int32_t spareB = 0;
	std::int32_t spareC = 0;
	std::int32_t specialRating = 0;  // the rating kept in the special lobby
	std::int32_t roomNumber = 0;
	static constexpr std::size_t NAME_BYTES = 21;
	char name[NAME_BYTES] = {};  // the player name the message carried (CP949); not applied
	std::int32_t spareD = 0;
	std::int32_t extraAmount = 0;
};

// Sets level to tallyC and spareC, specialRating, roomNumber to -1 and clears name;
// premiumKind, premiumFlag, spareB, spareD and extraAmount keep what they hold (the login
// profile sets them itself). notifyMode becomes -1, so a reset record announces.
void ResetStatusInfo(STATUSINFO& record);

// The profile's first seven values, which the login profile and the profile counters
// message write directly.
constexpr int PROFILE_LEADING_VALUES = 7;
constexpr int PROFILE_UNIT_DECK_COUNT = 0;   // number of unit decks
constexpr int PROFILE_SLOT_VALUE = 1;        // the slot value (10: the tenth robot design)
constexpr int PROFILE_SKILL_DECK_COUNT = 2;  // number of skill decks

struct UserProfileRecord {
	std::int32_t leading[PROFILE_LEADING_VALUES] = {};
	std::int32_t level = 0;
	std::int32_t experience = 0;
	std::int32_t money = 0;
	std::int32_t tallyA = 0;
	std::int32_t tallyB = 0;
	std::int32_t tallyC = 0;
	std::int32_t noticeValue = 0;
	std::int32_t grade = 0;
	std::int32_t secondRating = 0;
	std::int32_t sharedPoints = 0;
	std::int32_t spareA = 0;
	std::int32_t guildId = 0;
	std::int32_t guildMark = 0;
	std::int32_t luck = 0;
	std::int32_t premiumKind = 0;
	std::int32_t premiumFlag = 0;
	std::int32_t spareB = 0;
	std::int32_t fieldState = 0;
	std::int32_t spareD = 0;  // also set by a nickname change
	std::int32_t extraAmount = 0;
	std::int32_t spareC = 0;
	std::int32_t specialRating = 0;
	std::int32_t roomNumber = 0;
	std::int32_t statusLoaded = 0;   // 1 once any status arrived; never cleared
	std::int32_t expButtonFlag = 0;  // 1 shows the experience button pressed

	// The login profile: sets statusLoaded, copies every field the record carries that is
	// not -1, and premiumKind, premiumFlag, spareB, spareD and extraAmount whatever they
	// hold. Announces nothing. Returns 0.
	std::int32_t Apply(const STATUSINFO& record);
	bool operator==(const UserProfileRecord&) const = default;
};
// The one profile of the run.
extern UserProfileRecord UserProfile;
