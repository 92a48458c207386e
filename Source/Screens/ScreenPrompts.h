#pragma once
// The questions the menu screens put to the player through the yes/no dialog: the skill the
// skill lab is about to learn, and the action on a player picked from a list.
#include <cstdint>

// Set by the skill lab when it asks before learning a skill; the skill is the pending tree
// and skill index (0-based) of the current deck.
extern std::int32_t SkillConfirmPending;
extern std::int32_t PendingSkillTree;
extern std::int32_t PendingSkillIndex;

// A player picked in the waiting room's user list or on the exchange screens, waiting for
// the host's yes or no.
struct UserActionPromptState {
	static constexpr std::uint32_t NAME_BYTES = 128;
	std::int32_t pending = 0;
	std::int32_t playerNumber = 0;  // sent with the answer
	char name[NAME_BYTES] = {};     // CP949, NUL-ended
};
extern UserActionPromptState UserActionPrompt;
