// CreateWidget and its table of classes by type code. The table names every class's
// maker directly, so that the linker keeps each widget class that the factory can make
// (a class that registered itself from a static initialiser of its own file would be
// dropped from the static library when nothing else refers to that file).
#include "Ui/Widgets/WidgetFactory.h"

#include <cstdio>
#include <iterator>

#include "Screens/DestinationRing.h"
#include "Screens/Lab/PartsList.h"
#include "Screens/NoticeBoard.h"
#include "Screens/NoticeDialog.h"
#include "Screens/RoomPopups.h"
#include "Screens/RoomUserList.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/PopupNoticeDlg.h"

namespace {

// Indexed by type code - 32. A class joins the factory by including its header above and
// putting MakeWidget<TheClass> in its row.
constexpr WidgetClass WIDGET_CLASSES[] = {
	{"CButton", MakeWidget<CButton>},    // 32 ' '
	{"CEditBox", MakeWidget<CEditBox>},  // 33 '!'
	{"CIconBttn", MakeWidget<CIconBttn>},  // 34 '"'
	{"CWRUserMngr", MakeWidget<CWRUserMngr>},  // 35 '#'
	{"CIndexMngr", MakeWidget<CIndexMngr>},  // 36 '$'
	{"CNumBox", MakeWidget<CNumBox>},  // 37 '%'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 38 '&'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 39 '''
	{"CDlgBox", MakeWidget<CDlgBox>},  // 40 '('
	{"CDlgBox", MakeWidget<CDlgBox>},  // 41 ')'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 42 '*'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 43 '+'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 44 ','
	{"CDlgBox", MakeWidget<CDlgBox>},  // 45 '-'
	{nullptr, nullptr},            // 46 '.'
	{"CQuestSel", MakeWidget<CQuestSel>},  // 47 '/'
	{nullptr, nullptr},            // 48 '0'
	{nullptr, nullptr},            // 49 '1'
	{"CWRoomMode", MakeWidget<CWRoomMode>},  // 50 '2'
	{"CListBox", MakeWidget<CListBox>},  // 51 '3'
	{nullptr, nullptr},            // 52 '4'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 53 '5'
	{"CPopUpBox", MakeWidget<CPopUpBox>},  // 54 '6'
	{"CPopUpBox", MakeWidget<CPopUpBox>},  // 55 '7'
	{"CDlgBox", MakeWidget<CDlgBox>},  // 56 '8'
	{"CPartsListPanel", MakeWidget<CPartsListPanel>},  // 57 '9'
	{"CGongziWnd", MakeWidget<CGongziWnd>},  // 58 ':'
	{"CScrollDlgBox", MakeWidget<CScrollDlgBox>},  // 59 ';'
	{"CPopupNoticeDlg", MakeWidget<CPopupNoticeDlg>},  // 60 '<'
};
static_assert(std::size(WIDGET_CLASSES) == LAST_WIDGET_CODE - FIRST_WIDGET_CODE + 1);

void TraceLine(const char* text)
{
	OutputDebugStringA(text);
	OutputDebugStringA("\n");
}

WidgetLogSink logSink = TraceLine;

// One line for a call that makes nothing: "CreateWidget: <what> <code>[ (<class>)]".
void LogNoWidget(const char* what, std::int32_t code, const char* className)
{
	char line[128];
	if (className != nullptr)
		std::snprintf(line, sizeof line, "CreateWidget: %s %d (%s)", what, static_cast<int>(code), className);
	else
		std::snprintf(line, sizeof line, "CreateWidget: %s %d", what, static_cast<int>(code));
	logSink(line);
}

}  // namespace

const WidgetClass* FindWidgetClass(std::int32_t code)
{
	if (code < FIRST_WIDGET_CODE || code > LAST_WIDGET_CODE)
		return nullptr;
	return &WIDGET_CLASSES[code - FIRST_WIDGET_CODE];
}

void SetWidgetLogSink(WidgetLogSink sink)
{
	logSink = sink != nullptr ? sink : TraceLine;
}

CIS* CreateWidget(std::int32_t code)
{
	const WidgetClass* entry = FindWidgetClass(code);
	if (entry == nullptr || entry->name == nullptr) {
		LogNoWidget("no widget for type code", code, nullptr);
		return nullptr;
	}
	if (entry->make == nullptr) {
		LogNoWidget("no widget class for type code", code, entry->name);
		return nullptr;
	}
	CIS* widget = nullptr;
	try {
		widget = entry->make();
	} catch (const std::bad_alloc&) {
		widget = nullptr;  // a member of the widget could not get its memory
	}
	if (widget == nullptr)
		LogNoWidget("out of memory for type code", code, entry->name);
	return widget;
}
