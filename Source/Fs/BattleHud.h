#pragma once
// What the battle console reads and calls of the battle input and the battle state each
// battle frame: the pick, the resource amount, the skill-box flags of the battle input,
// the input's per-frame steps and the selected-unit panel.
#include <cstdint>

// The object the battle pick holds (0: none) and that object's owner id.
extern std::int32_t PickedObjectId;
extern std::uint32_t PickedObjectOwner;
// The battle's resource amount and its maximum, set by the base object's state changes.
extern std::int32_t ResourceAmount;
extern std::int32_t ResourceMaximum;
// 1 while the player drags the floating skill box.
extern std::uint8_t SkillBoxDragging;
// 1 while the pointer is over the hidden skill box's restore button (client width - 58 to
// client width - 26, y 12 to 44).
extern std::uint8_t SkillRestoreHover;

// The pointer on a screen edge and the held keys move the camera; per frame of the two
// world screens, before CameraUpdate.
void ScrollCameraByEdge();
// The battle commands' per-frame state and ground markers; first in the battle frame.
void UpdateBattleCommandState();

// The selected-unit panel, drawn in the mode the console's battle frame keeps.
class cUnitStateDisplay {
public:
	static void Draw();
};
