/*
 * Looks up and creates widgets through CConsole for the menu screens. Nothing is cached here: each
 * lookup asks CConsole::Find by id, so the answers follow what is open at the moment of the call.
 */
#include "Screens/WindowOps.h"

#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t EDIT_BOX_HEIGHT = 32;
// The battle-room popup is asked first: the Tab mark goes to it when several are open.
constexpr std::int32_t ROOM_POPUP_ORDER[] = {20108, 20107, 20109, 20110, 20111};

}  // namespace

bool FocusWindowById(std::int32_t id)
{
	CIS* widget = CConsole::Find(id);
	if (widget == nullptr)
		return false;
	CConsole::MoveFocus(widget);
	return true;
}

CEditBox* CreateEditBoxById(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width)
{
	// The cast gives null for a widget of another class as well as for a null result.
	return dynamic_cast<CEditBox*>(CConsole::CreateAtFront(id, CEditBox::TYPE_CODE, x, y, width, EDIT_BOX_HEIGHT));
}

CNumBox* CreateNumBoxById(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	return dynamic_cast<CNumBox*>(CConsole::CreateAppended(id, CNumBox::TYPE_CODE, x, y, width, height));
}

bool IsRoomPopupOpen()
{
	// Covers the same five ids as ROOM_POPUP_ORDER, so both popup queries agree on whether one is
	// open.
	for (std::int32_t id = FIRST_ROOM_POPUP_ID; id <= LAST_ROOM_POPUP_ID; ++id) {
		if (CConsole::Find(id) != nullptr)
			return true;
	}
	return false;
}

CIS* FindOpenRoomPopup()
{
	for (const std::int32_t id : ROOM_POPUP_ORDER) {
		if (CIS* popup = CConsole::Find(id))
			return popup;
	}
	return nullptr;
}
