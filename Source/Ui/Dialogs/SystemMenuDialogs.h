#pragma once
// What the yes/no question of dialog 20054 asks, chosen from the screen and the global
// prompt state; the dialog draws these lines (the kinds' handlers are registered through
// DialogKinds.h).
#include <cstdint>

enum class YesNoWording {
	None,          // the leave kind is out of range: the question shows no text
	Skill,         // the skill lab's skill about to be learnt
	Request,       // another player's request, with the requester's name
	PickedPlayer,  // an action on a player picked from a list, with that player's name
	Leave,         // leaving the current place, worded by LeavePromptKind
};

// The first text line of the question: its wording, its text-table slot and where it stands
// from the dialog's position. None carries slot 0.
struct YesNoLine {
	YesNoWording wording;
	std::uint32_t slot;
	std::int32_t dx;
	std::int32_t dy;
};
YesNoLine ChooseYesNoLine();
