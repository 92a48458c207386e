#pragma once
// The battle's keyboard and mouse over the 3D field: the last stage of the game window's
// message chain turns keys into commands and camera moves, clicks into selections and
// orders, skill-box drags into its new place and the wheel into zoom; the per-frame edge
// scrolling; and the three entries into a field (battle, plaza or player-fight field, guild
// square). Main thread only.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"

// The command id that waits for a click on the field (0 none).
extern std::int32_t PendingCommand;
// The cursor's targeting mode: 0 none, 1 an object, 2 a point, 4 a point skill waits; the
// lab screen uses 5 and 6.
extern std::int32_t TargetingMode;
// 12000 + skill slot while a skill waits for its point or object; -1 none.
extern std::int32_t PointSkillTarget;
extern std::int32_t ObjectSkillTarget;
// The R key was pressed: the next left click sets the own base's rally point.
extern std::int32_t RallyPending;
// Set while a special command of kinds 1, 3, 4, 6, 7 waits.
extern std::uint8_t SpecialRangeShown;
// The special kind of the last robot that got 10006 or 11011.
extern std::int32_t CurrentSpecialKind;
// The next left-button release is ignored.
extern std::uint8_t DoubleClickHandled;
// The skill box is being dragged, with the offsets box position - mouse position.
extern std::int32_t SkillBoxDragging;
extern std::int32_t SkillBoxDragX;
extern std::int32_t SkillBoxDragY;
// The pointer is over the folded skill box's restore button.
extern std::uint8_t SkillRestoreHover;
// Toggled by F2; the robot visuals' overlay reads it.
extern std::int32_t UnitOverlayHidden;
// 0 or 1, chosen at random when a battle field is entered; the build and base voices use it.
extern std::int32_t AdvisorVoiceRow;
// Set by the battle input when a command button was clicked; every button release clears it.
extern std::uint8_t CommandClickFlag;
// The field entered last (UTF-16 map name); empty before the first.
extern std::wstring CurrentFieldName;

// The game window chain's battle stage: true when the message was handled.
bool HandleBattleInput(UINT message, WPARAM wParam, LPARAM lParam);
// A key of the battle (virtual key), in ScreenState 1 with the chat input closed.
void HandleBattleKey(std::uint32_t virtualKey);
// A group key n (0..8): Shift builds design slot n, Ctrl stores group n + 1, else recalls it.
void GroupKey(std::int32_t n);
// Applies a command to the selection and sets the targeting for the next click.
void ExecuteCommand(std::int32_t command);
// Once per frame while the mouse is inside the window.
void ScrollCameraByEdge();
// The click marker at the picked ground point (object 509998).
void PlaceClickMarker();
// The field entries.
void EnterField(std::int32_t state, std::int32_t mode, kr::RangeW mapName);
void StartBattleField(kr::RangeW mapName, std::int32_t mode);
void EnterGuildMap();
// A battle start: both skill targets -1.
void ResetBattleInput();
// The command id the last ExecuteCommand applied (0: none yet).
extern std::int32_t LastBattleCommand;
// Set when the login is accepted; while it is clear the tower command (T) is refused.
extern std::uint8_t TowerAllowed;
// The camera reset of the Home key and the middle button: the current mode's pitch and yaw
// targets go back to their start values, unless the camera is locked ("cameraFix").
void ResetCameraView();
