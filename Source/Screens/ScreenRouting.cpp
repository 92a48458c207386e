#include "Screens/ScreenRouting.h"

#include <windowsx.h>

#include <iterator>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Fs/Input/BattleInput.h"
#include "Net/Chat/ChatInput.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomPopups.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Screens/WindowOps.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/EditText.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t SYSTEM_MENU_ID = 20054;
constexpr std::int32_t CHANNEL_SELECT_CODE = ' ';
constexpr std::int32_t WORLD_CODE = 0x27;  // battle and guild square
constexpr std::int32_t LOBBY_CODE = 0x22;
constexpr WPARAM TAB = 9;
constexpr WPARAM ENTER = 13;
constexpr WPARAM F10 = 0x79;
constexpr std::int32_t SYSTEM_MENU_WIDTH = 182;
constexpr std::int32_t SYSTEM_MENU_HEIGHT = 142;

// The room popups' edit boxes that Tab steps through.
constexpr std::int32_t POPUP_NAME_BOX = 35;
constexpr std::int32_t POPUP_PASSWORD_BOX = 37;
constexpr std::int32_t POPUP_TEXT_BOX = 51;
// The lobby search dialog's boxes and its frame.
constexpr std::int32_t ROOM_TITLE_BOX = 42;
constexpr std::int32_t ROOM_NUMBER_BOX = 43;
constexpr std::int32_t ITEM_NAME_BOX = 44;
constexpr std::int32_t SEARCH_DIALOG = 20064;
// The input dialogs' lines that take every pointer message while open.
constexpr std::int32_t ROOM_PASSWORD_PROMPT = 38;
constexpr std::int32_t INPUT_LINE_46 = 46;
constexpr std::int32_t INPUT_LINE_47 = 47;
// The five-field input dialog's boxes, in Tab order.
constexpr std::int32_t FIVE_FIELD_BOXES[] = {20128, 20129, 20130, 20131, 20132};

constexpr std::uint32_t EMPTY_SEARCH_SLOT = 232;
constexpr std::uint32_t SHORT_ITEM_NAME_SLOT = 3217;
constexpr std::uint32_t SEARCH_NOTICE_MS = 1000;
// An item name of fewer columns finds too much to be worth a search.
constexpr std::uint32_t MIN_ITEM_SEARCH_COLUMNS = 3;

// The world screens' chat line sits above the console, shifted and narrowed.
constexpr std::int32_t WORLD_SHIFT_X = 32;
constexpr std::int32_t WORLD_NARROWER = 94;
constexpr std::int32_t WORLD_RAISE = 146;

// The dialogs that keep Enter from opening the chat line on the other screens.
constexpr std::int32_t ENTER_BLOCKING_IDS[] = {20115, 20124, 20126, 20125, 20055, 20067, 20066, 20061, 20060,
	20071, 20072, 20073, 20070, 20069, 20074};
// Those that keep the chat line closed there; one more than Enter's list.
constexpr std::int32_t CHAT_BLOCKING_IDS[] = {20115, 20124, 20126, 20125, 20055, 20067, 20066, 20061, 20060,
	20127, 20071, 20072, 20073, 20070, 20069, 20074};

template <std::size_t N>
bool AnyOpen(const std::int32_t (&ids)[N])
{
	for (std::int32_t id : ids) {
		if (CConsole::Find(id) != nullptr)
			return true;
	}
	return false;
}

bool Exists(std::int32_t id) { return CConsole::Find(id) != nullptr; }

bool IsFocused(std::int32_t id)
{
	const CIS* focused = CConsole::Focused();
	return focused != nullptr && focused->id == id;
}

void OpenChatLineAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	CUIChatField::Instance().Toggle(x, y, width, height);
}

void OpenChatLine()
{
	const std::int32_t w = HudLayout::Item(HudItem::ChatLineW);
	OpenChatLineAt((ClientSize.width - w) / 2, ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::ChatLineY), w,
		HudLayout::Item(HudItem::ChatLineH));
}

void OpenWorldChatLine()
{
	const std::int32_t w = HudLayout::Item(HudItem::ChatLineW);
	OpenChatLineAt((ClientSize.width - w) / 2 + WORLD_SHIFT_X,
		ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::ChatLineY) - WORLD_RAISE, w - WORLD_NARROWER,
		HudLayout::Item(HudItem::ChatLineH));
}

kr::RangeW BoxText(std::int32_t id)
{
	if (const CEditBox* box = FindEditBox(id))
		return box->GetText();
	return kr::RangeW();
}

void EmptyBox(std::int32_t id)
{
	if (CEditBox* box = FindEditBox(id))
		box->SetText(nullptr, nullptr);
}

void CloseSearchBoxes()
{
	for (const std::int32_t id : {ROOM_TITLE_BOX, ROOM_NUMBER_BOX, ITEM_NAME_BOX, SEARCH_DIALOG})
		CConsole::Destroy(id);
}

// --- Tab -------------------------------------------------------------------------------

void LobbyTab()
{
	// The room popups' boxes first: 35 -> 37 -> 51 -> 35.
	bool moved = false;
	if (IsFocused(POPUP_NAME_BOX)) {
		moved = FocusWindowById(POPUP_PASSWORD_BOX);
	} else if (IsFocused(POPUP_PASSWORD_BOX)) {
		moved = FocusWindowById(POPUP_TEXT_BOX) || FocusWindowById(POPUP_NAME_BOX);
	} else if (IsFocused(POPUP_TEXT_BOX)) {
		moved = FocusWindowById(POPUP_NAME_BOX);
	} else {
		// The search dialog's boxes in a ring; only the newly focused one keeps its text.
		if (Exists(ROOM_TITLE_BOX) && Exists(ROOM_NUMBER_BOX) && Exists(ITEM_NAME_BOX)) {
			struct Step {
				std::int32_t from, emptied, to;
			};
			constexpr Step RING[] = {{ROOM_TITLE_BOX, ITEM_NAME_BOX, ROOM_NUMBER_BOX},
				{ROOM_NUMBER_BOX, ROOM_TITLE_BOX, ITEM_NAME_BOX}, {ITEM_NAME_BOX, ROOM_NUMBER_BOX, ROOM_TITLE_BOX}};
			for (const Step& step : RING) {
				if (IsFocused(step.from)) {
					EmptyBox(step.from);
					EmptyBox(step.emptied);
					FocusWindowById(step.to);
					break;
				}
			}
		}
		bool allFive = true;
		for (const std::int32_t id : FIVE_FIELD_BOXES)
			allFive = allFive && Exists(id);
		if (allFive) {
			constexpr std::size_t COUNT = std::size(FIVE_FIELD_BOXES);
			for (std::size_t i = 0; i < COUNT; ++i) {
				if (IsFocused(FIVE_FIELD_BOXES[i])) {
					FocusWindowById(FIVE_FIELD_BOXES[(i + 1) % COUNT]);
					break;
				}
			}
		}
		return;
	}
	if (moved) {
		// The popup's mark stays on its name box whichever box Tab reached.
		if (auto* popup = dynamic_cast<CPopUpBox*>(FindOpenRoomPopup()))
			popup->tabMark = POPUP_NAME_BOX;
	}
}

void OtherScreenTab()
{
	const CIS* focused = CConsole::Focused();
	if (focused != nullptr && focused->next != nullptr)
		CConsole::MoveFocus(focused->next);
	else
		CConsole::MoveFocus(CConsole::Head());
}

// --- Enter on the lobbies --------------------------------------------------------------

// Done: true when the focused search box took Enter; false leaves it to the last step.
bool LobbySearchEnter(CWRoomMngr& rooms)
{
	if (Exists(ROOM_TITLE_BOX))
		CConsole::DetachChatField();
	if (IsFocused(ROOM_TITLE_BOX)) {
		RoomTitleFilter.AssignRange(BoxText(ROOM_TITLE_BOX));
		if (RoomTitleFilter.Count() == 0 || RoomTitleFilter[0] == 0)
			ShowNotice(SEARCH_NOTICE_MS, GameTextTable.CText(EMPTY_SEARCH_SLOT));
		else
			rooms.ShowTitleSearch();
		CloseSearchBoxes();
		return true;
	}
	if (IsFocused(ROOM_NUMBER_BOX)) {
		const kr::RangeW text = BoxText(ROOM_NUMBER_BOX);
		const std::int32_t n = ParseIntW(text.from, text.Size());
		if (n > 0) {
			// The kind to match is the one at position n, as the server's numbering has it.
			if (const RoomListEntry* room = rooms.rooms.Find(n, rooms.rooms.KindAt(n))) {
				SelectedRoomNumber = n;
				SendJoinRoom(static_cast<std::uint32_t>(n), room->password != 0, 0);
			}
		}
		CloseSearchBoxes();
		return true;
	}
	if (IsFocused(ITEM_NAME_BOX)) {
		const kr::RangeW text = BoxText(ITEM_NAME_BOX);
		ItemSearchText.Clear();
		ItemSearchText.AssignRange(text);
		if (text.Size() == 0) {
			ShowNotice(SEARCH_NOTICE_MS, GameTextTable.CText(EMPTY_SEARCH_SLOT));
			return false;
		}
		if (DisplayColumns(text) < MIN_ITEM_SEARCH_COLUMNS) {
			ShowNotice(SEARCH_NOTICE_MS, GameTextTable.CText(SHORT_ITEM_NAME_SLOT));
			return false;
		}
		std::string cp949(kr::textconv::MeasureCP949FromWide(text), '\0');
		cp949.resize(kr::textconv::ConvertCP949FromWide(text, cp949.data(), static_cast<std::uint32_t>(cp949.size())));
		SendItemSearch(cp949);
		CloseSearchBoxes();
		if (!Exists(CItemSearch::ID))
			CConsole::Append(new CItemSearch());
		return true;
	}
	return false;
}

void LobbyEnter()
{
	if (IsRoomPopupOpen())
		return;
	if (CWRoomMngr* rooms = FindRoomManager()) {
		try {
			if (LobbySearchEnter(*rooms))
				return;
		} catch (const kr::NotEnoughSpaceException&) {
			// A search text longer than its fixed string: Enter does nothing more.
			return;
		}
	}
	if (JoinPasswordPending != 0)
		SendJoinRoom(static_cast<std::uint32_t>(SelectedRoomNumber), true, 0);
	else
		OpenChatLine();
}

// --- the screens' own handlers ---------------------------------------------------------

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP; }

// True when the lab took the message; the other screens' answers are not used.
bool RunScreenInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	switch (ScreenState) {
	case SCREEN_LAB: return LabInput(message, wParam, lParam) != 0;
	case SCREEN_LAB_SHOP: LabShopInput(message, wParam, lParam); break;
	case SCREEN_GUILD_SQUARE:
		if (IsMouseMessage(message))
			StatusScreenInput(message, wParam, lParam);
		break;
	case SCREEN_SKILL_LAB:
		if (SkillLabBusy == 0)
			SkillLabInput(message, wParam, lParam);
		break;
	case SCREEN_MULTI_EXCHANGE_SHOP: MultiExchangeShopInput(message, wParam, lParam); break;
	case SCREEN_REMODEL: RemodelInput(message, wParam, lParam); break;
	case SCREEN_REMODEL_SHOP: RemodelShopInput(message, wParam, lParam); break;
	case SCREEN_GUILD: GuildScreenInput(message, wParam, lParam); break;
	case SCREEN_RESOURCE_SHOP: ResourceShopInput(message, wParam, lParam); break;
	case SCREEN_EXCHANGE_SHOP: ExchangeShopInput(message, wParam, lParam); break;
	case SCREEN_BASE_SHOP: BaseShopInput(message, wParam, lParam); break;
	case SCREEN_BASE_LAB: BaseLabInput(message, wParam, lParam); break;
	default:
		// The battle's input is the chain's next stage, which sees every message this one
		// leaves; asking it here as well would act twice.
		break;
	}
	return false;
}

bool IsPointerMessage(UINT message)
{
	return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN
		|| message == WM_RBUTTONUP;
}

int ToModalRouting(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (CConsole::Head() == nullptr)
		return 0;
	return RouteToModalWidget(MainWindow, message, wParam, lParam);
}

}  // namespace

bool CanOpenChatInput()
{
	if (CUIChatField::Instance().IsOpen())
		return true;
	if (Exists(SYSTEM_MENU_ID) || Exists(CItemSearch::ID))
		return false;
	const std::int32_t code = CConsole::ScreenCode;
	if (code == CHANNEL_SELECT_CODE)
		return false;
	if (code == WORLD_CODE || code == LOBBY_CODE)
		return true;
	return !AnyOpen(CHAT_BLOCKING_IDS);
}

void SubmitFocusedInput()
{
	CUIChatField& chatLine = CUIChatField::Instance();
	if (chatLine.IsOpen()) {
		chatLine.Toggle(chatLine.x, chatLine.y, chatLine.width, chatLine.height);
		return;
	}
	if (Exists(SYSTEM_MENU_ID) || Exists(CItemSearch::ID))
		return;
	const std::int32_t code = CConsole::ScreenCode;
	if (code == CHANNEL_SELECT_CODE)
		return;
	if (code == WORLD_CODE) {
		OpenWorldChatLine();
		return;
	}
	if (code == LOBBY_CODE) {
		LobbyEnter();
		return;
	}
	if (!AnyOpen(ENTER_BLOCKING_IDS))
		OpenChatLine();
}

int RouteClickToWindows(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// The open input lines take every pointer message, the search boxes while focused.
	auto give = [&](std::int32_t id, bool focusedOnly) -> CIS* {
		CIS* widget = CConsole::Find(id);
		if (widget == nullptr || (focusedOnly && CConsole::Focused() != widget))
			return nullptr;
		return widget;
	};
	CIS* taker = give(ROOM_PASSWORD_PROMPT, false);
	for (const std::int32_t id : {ROOM_TITLE_BOX, ROOM_NUMBER_BOX, ITEM_NAME_BOX}) {
		if (taker == nullptr)
			taker = give(id, true);
	}
	if (taker == nullptr)
		taker = give(INPUT_LINE_46, false);
	for (const std::int32_t id : FIVE_FIELD_BOXES) {
		if (taker == nullptr)
			taker = give(id, true);
	}
	if (taker == nullptr)
		taker = give(INPUT_LINE_47, false);
	if (taker != nullptr)
		return taker->OnMessage(window, message, wParam, lParam);

	// Otherwise the focus follows the pointer; the modal routing then delivers the message.
	CIS* hit = CConsole::HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
	if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
		if (hit != nullptr)
			CConsole::MoveFocus(hit);
		else
			CConsole::ReleaseFocus();
		return 0;
	}
	// Moves and the right button never take the focus from an edit box, nor give it to one.
	const CIS* focused = CConsole::Focused();
	if (focused != nullptr && focused->typeCode == CEditBox::TYPE_CODE)
		return 0;
	if (hit == nullptr)
		CConsole::ReleaseFocus();
	else if (hit->typeCode != CEditBox::TYPE_CODE)
		CConsole::MoveFocus(hit);
	return 0;
}

int RouteScreenMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("RouteScreenMessage");
	// The current screen's own handler first; only the lab may keep a message to itself.
	if (RunScreenInput(message, wParam, lParam))
		return 1;

	switch (message) {
	case WM_KEYDOWN:
		if (wParam == TAB) {
			if (ScreenState == SCREEN_LOBBY)
				LobbyTab();
			else
				OtherScreenTab();
		}
		break;
	case WM_CHAR:
		if (wParam == ENTER) {
			SubmitFocusedInput();
			return 1;
		}
		break;
	case WM_SYSKEYDOWN:
	case WM_SYSKEYUP:
		TargetingMode = 0;
		// F10 would open the window menu; no later stage sees it.
		if (wParam == F10)
			return 1;
		break;
	case WM_SYSCOMMAND:
		TargetingMode = 0;
		// The close command asks first while logged in: the system menu opens as the exit
		// question, whose Yes closes the window for good (WM_CLOSE, which is not asked).
		if ((wParam & 0xFFF0) == SC_CLOSE && LoginState == LoggedIn) {
			ExitRequested = 1;
			OpenSystemMenu((ClientSize.width - SYSTEM_MENU_WIDTH) / 2, (ClientSize.height - SYSTEM_MENU_HEIGHT) / 2);
			return 1;
		}
		break;
	default:
		if (IsPointerMessage(message) && RouteClickToWindows(MainWindow, message, wParam, lParam) != 0)
			return 1;
		break;
	}
	return ToModalRouting(message, wParam, lParam);
}
