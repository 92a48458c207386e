#include "Screens/ScreenRouting.h"

#include <iterator>

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/NetworkPump.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t SYSTEM_MENU_ID = 20054;
constexpr std::int32_t ITEM_SEARCH_ID = 20123;
constexpr std::int32_t CHANNEL_SELECT_CODE = ' ';
constexpr std::int32_t WORLD_CODE = 0x27;  // battle and guild square
constexpr std::int32_t LOBBY_CODE = 0x22;
constexpr std::int32_t FIRST_ROOM_POPUP = 20107;
constexpr std::int32_t LAST_ROOM_POPUP = 20111;
constexpr WPARAM ENTER = 13;
constexpr std::int32_t SYSTEM_MENU_WIDTH = 182;
constexpr std::int32_t SYSTEM_MENU_HEIGHT = 142;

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

bool RoomPopupOpen()
{
	for (std::int32_t id = FIRST_ROOM_POPUP; id <= LAST_ROOM_POPUP; ++id) {
		if (CConsole::Find(id) != nullptr)
			return true;
	}
	return false;
}

void OpenChatLine()
{
	const ChatFieldPlace place = ChatFieldPlacement();
	CUIChatField::Instance().Toggle(place.x, place.y, place.width, place.height);
}

}  // namespace

bool CanOpenChatInput()
{
	if (CUIChatField::Instance().IsOpen())
		return true;
	if (CConsole::Find(SYSTEM_MENU_ID) != nullptr || CConsole::Find(ITEM_SEARCH_ID) != nullptr)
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
	if (CConsole::Find(SYSTEM_MENU_ID) != nullptr || CConsole::Find(ITEM_SEARCH_ID) != nullptr)
		return;
	const std::int32_t code = CConsole::ScreenCode;
	if (code == CHANNEL_SELECT_CODE)
		return;
	if (code == WORLD_CODE) {
		OpenChatLine();
		return;
	}
	if (code == LOBBY_CODE) {
		// The lobby's room list searches and the password retry come with the lobby screen.
		if (!RoomPopupOpen())
			OpenChatLine();
		return;
	}
	if (!AnyOpen(ENTER_BLOCKING_IDS))
		OpenChatLine();
}

int RouteScreenMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("RouteScreenMessage");
	// Enter is the screens' own, before any widget sees it.
	if (message == WM_CHAR && wParam == ENTER) {
		SubmitFocusedInput();
		return 1;
	}
	// The window's close command asks first while logged in: the system menu opens as the
	// exit question, whose Yes closes the window for good (WM_CLOSE, which is not asked).
	if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && LoginState == LoggedIn) {
		ExitRequested = 1;
		OpenSystemMenu((ClientSize.width - SYSTEM_MENU_WIDTH) / 2, (ClientSize.height - SYSTEM_MENU_HEIGHT) / 2);
		return 1;
	}
	if (CConsole::Head() == nullptr)
		return 0;
	return RouteToModalWidget(MainWindow, message, wParam, lParam);
}
