// Which widget of the list receives a window message that the component tree left: the
// open modal window of highest priority, else the focused widget, with the typing on the
// lobby and room screens going to the open chat input line.
#include <iterator>

#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// The windows that take every message while open, highest priority first.
constexpr std::int32_t FIRST_MODAL_IDS[] = {20123, 20054, 20057, 20058, 20056, 20108, 20109,
	20107, 20110, 20065, 20067, 20066, 20055, 20061, 20059, 20121, 20122, 20060, 20063};
// The room countdown: it sees each message, but only what it handles stops the walk.
constexpr std::int32_t COUNTDOWN_ID = 20062;
constexpr std::int32_t SECOND_MODAL_IDS[] = {20064, 20068, 20075, 20078, 20069, 20074, 20071,
	20072, 20073, 20070, 20077, 20084, 20085, 20086, 20087, 20088, 20089, 20082, 20083, 20111,
	20112, 20113, 20114, 20115};
// Modal only while the chat input line is closed, so that the player can still chat over them.
constexpr std::int32_t CHAT_YIELDING_MODAL_IDS[] = {20117, 20118, 20119, 20120};

constexpr std::int32_t CHAT_INPUT_LINE_ID = 32;
// The screens on which typing goes to the open chat input line whatever has the focus.
constexpr std::int32_t CHAT_TYPING_SCREEN_CODES[] = {'"', '#', '&', '\'', '(', ')', '*', '-', '.', '/'};

bool Contains(const std::int32_t* begin, const std::int32_t* end, std::int32_t value)
{
	for (const std::int32_t* it = begin; it != end; ++it) {
		if (*it == value)
			return true;
	}
	return false;
}

// The first open widget of the ids, in their order.
CIS* FirstOpen(const std::int32_t* begin, const std::int32_t* end)
{
	for (const std::int32_t* it = begin; it != end; ++it) {
		if (CIS* widget = CConsole::Find(*it))
			return widget;
	}
	return nullptr;
}

bool IsPointerMessage(UINT message)
{
	return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP
		|| message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

}  // namespace

bool IsTypingMessage(UINT message)
{
	constexpr UINT WM_IME_CHAR_MESSAGE = 0x286;
	return message == WM_KEYDOWN || message == WM_CHAR || message == WM_IME_STARTCOMPOSITION
		|| message == WM_IME_ENDCOMPOSITION || message == WM_IME_COMPOSITION || message == WM_IME_CHAR_MESSAGE;
}

int RouteToModalWidget(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (CIS* modal = FirstOpen(std::begin(FIRST_MODAL_IDS), std::end(FIRST_MODAL_IDS)))
		return modal->OnMessage(window, message, wParam, lParam);
	if (CIS* countdown = CConsole::Find(COUNTDOWN_ID)) {
		if (countdown->OnMessage(window, message, wParam, lParam) != 0)
			return 1;
	}
	if (CIS* modal = FirstOpen(std::begin(SECOND_MODAL_IDS), std::end(SECOND_MODAL_IDS)))
		return modal->OnMessage(window, message, wParam, lParam);
	CIS* chatLine = CConsole::Find(CHAT_INPUT_LINE_ID);
	if (chatLine == nullptr) {
		if (CIS* modal = FirstOpen(std::begin(CHAT_YIELDING_MODAL_IDS), std::end(CHAT_YIELDING_MODAL_IDS)))
			return modal->OnMessage(window, message, wParam, lParam);
	}

	CIS* focused = CConsole::Focused();
	if (IsPointerMessage(message)) {
		// The pointer reaches the focused widget only while it is over it and on top there.
		if (focused == nullptr || CConsole::HitTest(MousePosition.x, MousePosition.y) != focused)
			return 0;
		return focused->OnMessage(window, message, wParam, lParam);
	}
	if (IsTypingMessage(message) && chatLine != nullptr
		&& Contains(std::begin(CHAT_TYPING_SCREEN_CODES), std::end(CHAT_TYPING_SCREEN_CODES), CConsole::ScreenCode))
		return chatLine->OnMessage(window, message, wParam, lParam);
	if (focused == nullptr)
		return 0;
	return focused->OnMessage(window, message, wParam, lParam);
}
