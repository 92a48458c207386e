// The openers of the standard dialogs: the yes/no confirmation, the system menu and the
// short and triple input dialogs with their edit boxes.
#include "Ui/Widgets/StandardDialogs.h"

#include "Screens/RoomOptions.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// The one window that is the system menu or the yes/no confirmation.
constexpr std::int32_t SYSTEM_MENU_ID = 20054;
constexpr std::int32_t CONFIRM_CODE = 38;
constexpr std::int32_t SYSTEM_MENU_CODE = 39;
constexpr std::int32_t INPUT_DIALOG_CODE = 41;
constexpr std::int32_t EDIT_BOX_CODE = 33;

constexpr std::int32_t SHORT_INPUT_DIALOG_ID = 20063;
constexpr std::int32_t SHORT_INPUT_BOX_ID = 38;
constexpr std::int32_t TRIPLE_INPUT_DIALOG_ID = 20064;

struct EditBoxPlace {
	std::int32_t id;
	std::int32_t y;
	std::int32_t width;
	std::uint32_t limit;  // columns
};
constexpr std::int32_t TRIPLE_INPUT_BOX_X = 530;
constexpr std::int32_t INPUT_BOX_HEIGHT = 16;
constexpr EditBoxPlace TRIPLE_INPUT_BOXES[] = {{42, 344, 64, 8}, {43, 372, 64, 8}, {44, 400, 104, 13}};
constexpr std::uint32_t SHORT_INPUT_LIMIT = 8;  // a room password

// The box's column limit, when the code made an edit box.
void LimitColumns(CIS* box, std::uint32_t limit)
{
	if (auto* edit = dynamic_cast<CEditBox*>(box))
		edit->line.limit = limit;
}

}  // namespace

DialogOrigin ConfirmDialogOrigin(std::int32_t x, std::int32_t y)
{
	if (ScreenState == SCREEN_WAITING_ROOM && (RoomOptionFlag1 != 0 || RoomOptionFlag2 != 0))
		return {x + 20, y + 120};
	if (ScreenState == SCREEN_MULTI_EXCHANGE_SHOP || ScreenState == SCREEN_EXCHANGE_SHOP)
		return {x + 20, y};
	return {x, y};
}

CIS* OpenConfirmDialog(std::int32_t x, std::int32_t y)
{
	CConsole::Destroy(SYSTEM_MENU_ID);
	const DialogOrigin origin = ConfirmDialogOrigin(x, y);
	return CConsole::CreateAtFront(SYSTEM_MENU_ID, CONFIRM_CODE, origin.x, origin.y, 64, 32);
}

CIS* OpenSystemMenu(std::int32_t x, std::int32_t y)
{
	if (CIS* open = CConsole::Find(SYSTEM_MENU_ID))
		return open;
	return CConsole::CreateAppended(SYSTEM_MENU_ID, SYSTEM_MENU_CODE, x, y, 182, 142);
}

void OpenShortInputDialog()
{
	CConsole::CreateAtFront(SHORT_INPUT_DIALOG_ID, INPUT_DIALOG_CODE, 412, 314, 200, 140);
	// The box does not depend on the dialog: it opens, limited and focused, even when the
	// dialog could not be made.
	if (CIS* box = CConsole::CreateAppended(SHORT_INPUT_BOX_ID, EDIT_BOX_CODE, 485, 369, 64, INPUT_BOX_HEIGHT)) {
		LimitColumns(box, SHORT_INPUT_LIMIT);
		CConsole::MoveFocus(box);
	}
}

int OpenTripleInputDialog()
{
	CConsole::CreateAppended(TRIPLE_INPUT_DIALOG_ID, INPUT_DIALOG_CODE, 412, 314, 250, 200);
	CIS* first = nullptr;
	for (const EditBoxPlace& place : TRIPLE_INPUT_BOXES) {
		CIS* box = CConsole::CreateAppended(place.id, EDIT_BOX_CODE, TRIPLE_INPUT_BOX_X, place.y, place.width,
			INPUT_BOX_HEIGHT);
		LimitColumns(box, place.limit);
		if (&place == &TRIPLE_INPUT_BOXES[0])
			first = box;
	}
	if (first != nullptr)
		CConsole::MoveFocus(first);
	return 1;
}
