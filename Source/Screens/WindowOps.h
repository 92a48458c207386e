#pragma once
// The small window operations the menu screens share: focusing a window by id, opening an
// edit box or a number box by id, and finding the lobby's open room popup.
#include <cstdint>

class CEditBox;
class CNumBox;
class CIS;

// Moves the focus to the window with the id by the focus rule (the focused window must
// give the focus up, then the new one must take it). True when such a window exists,
// whether or not it took the focus.
bool FocusWindowById(std::int32_t id);
// An edit box (type code 33) with the id linked at the head of the widget list at x, y,
// width x 32; null when it cannot be made.
CEditBox* CreateEditBoxById(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width);
// A number box (type code 37) with the id appended to the widget list, initialised, then
// placed; null when it cannot be made.
CNumBox* CreateNumBoxById(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// The room popups' window ids, 20107 to 20111.
constexpr std::int32_t FIRST_ROOM_POPUP_ID = 20107;
constexpr std::int32_t LAST_ROOM_POPUP_ID = 20111;
// True when any room popup is open.
bool IsRoomPopupOpen();
// The first open room popup in the order 20108, 20107, 20109, 20110, 20111, or null.
CIS* FindOpenRoomPopup();
