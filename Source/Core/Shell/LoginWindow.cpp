/*
 * Builds the login screen, paints it from bitmaps and turns a submit into a connection or a login.
 * Window messages pass through LoginWindowProc to HandleLoginMessage, which finds its state
 * through TheLoginWindow and leaves painting and input to default handling when that is null.
 * Releasing the mouse on the button or pressing Enter in the last control leads to Submit, which
 * stores the entries in Config and shows the connecting dialog before it connects. Destroying the
 * window deletes the object, while DestroyLoginWindow deletes the object and leaves the window.
 */
#include "Core/Shell/LoginWindow.h"

#include <cstdlib>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Data/TextTable.h"
#include "Net/Login.h"
#include "Net/NetworkPump.h"
#include "Net/XSocket.h"

LoginWindow* TheLoginWindow = nullptr;
ZeltTranslatorType ZeltTranslator;

namespace {

constexpr wchar_t CLASS_NAME[] = L"ZELT2207";
constexpr wchar_t TITLE[] = L"ZELT2207AR";
constexpr COLORREF EDIT_BACKGROUND = RGB(0, 0, 0x4E);
constexpr int FONT_HEIGHT = 14;
constexpr int FONT_WIDTH = 7;
constexpr int HANGUL_CHARSET_ID = 129;
constexpr int CELL_WIDTH = 64;
constexpr int CELL_HEIGHT = 32;
constexpr UINT CONNECTING_PERIOD_MS = 300;
constexpr int CONNECTING_ICONS = 4;
constexpr int ICON_CYCLE[] = {0, 1, 3, 2, 0, 2, 3, 1};
constexpr int ICON_CYCLE_LENGTH = sizeof ICON_CYCLE / sizeof ICON_CYCLE[0];
constexpr UINT NONCLIENT_METRICS_SIZE = 500;

const RECT ID_HIGHLIGHT = {36, 232, 133, 264};
const RECT PASSWORD_HIGHLIGHT = {36, 259, 133, 291};
const RECT BUTTON_RECT = {292, 244, 356, 279};

HFONT messageFont = nullptr;
// One set of icons and one position are enough, because ShowConnectingDialog refuses a second
// dialog while the first is recorded.
HICON connectingIcons[CONNECTING_ICONS] = {};
int cyclePosition = 0;

// Creates the font on the first call and keeps it for later ones. LoginWindow::Destroy must not
// delete it, since it is shared and may be a stock object.
HFONT SharedMessageFont()
{
	if (messageFont != nullptr)
		return messageFont;
	// The 500-byte record leaves room for every version of the structure.
	alignas(NONCLIENTMETRICSW) unsigned char space[NONCLIENT_METRICS_SIZE] = {};
	NONCLIENTMETRICSW* metrics = reinterpret_cast<NONCLIENTMETRICSW*>(space);
	metrics->cbSize = sizeof(NONCLIENTMETRICSW);
	if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW), metrics, 0))
		messageFont = CreateFontIndirectW(&metrics->lfMessageFont);
	if (messageFont == nullptr)
		messageFont = static_cast<HFONT>(GetStockObject(DEVICE_DEFAULT_FONT));
	return messageFont;
}

// The halves of lParam are signed: with the mouse captured, a point just left of the window
// arrives as 0xFFFF, which has to become -1 and not 65535.
bool PointIn(const RECT& rect, LPARAM lParam)
{
	const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
	return PtInRect(&rect, p) != FALSE;
}

// RDW_UPDATENOW makes WM_PAINT run before this returns, so callers first set the state that is to
// be shown.
void RedrawNow(HWND window, const RECT& rect)
{
	RedrawWindow(window, &rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void DrawCell(HDC dc, const G3DBitmap& sheet, int sourceX, int sourceY, int x, int y)
{
	if (!sheet.HasPixels())
		return;
	StretchDIBits(dc, x, y, CELL_WIDTH, CELL_HEIGHT, sourceX, sourceY, CELL_WIDTH, CELL_HEIGHT, sheet.pixels,
		reinterpret_cast<const BITMAPINFO*>(sheet.infoHeader), DIB_RGB_COLORS, SRCCOPY);
}

void Paint(HWND window, LoginWindow& login)
{
	PAINTSTRUCT paint;
	HDC dc = BeginPaint(window, &paint);
	const RECT client = ClientRect(window);
	if (login.background.HasPixels()) {
		StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, login.background.width, login.background.height,
			login.background.pixels, reinterpret_cast<const BITMAPINFO*>(login.background.infoHeader), DIB_RGB_COLORS,
			SRCCOPY);
	}
	// A null focus must not match an edit handle that is still null.
	const HWND focus = GetFocus();
	if (focus != nullptr && focus == login.idEdit)
		DrawCell(dc, login.button, 0, 0, ID_HIGHLIGHT.left, ID_HIGHLIGHT.top);
	else if (focus != nullptr && focus == login.passwordEdit)
		DrawCell(dc, login.button, CELL_WIDTH, 0, PASSWORD_HIGHLIGHT.left, PASSWORD_HIGHLIGHT.top);
	if (login.LoginButtonState == 2)
		DrawCell(dc, login.button, 0, CELL_HEIGHT, BUTTON_RECT.left, BUTTON_RECT.top);
	else if (login.LoginButtonState == 1)
		DrawCell(dc, login.button, CELL_WIDTH, CELL_HEIGHT, BUTTON_RECT.left, BUTTON_RECT.top);
	EndPaint(window, &paint);
}

// Runs inside CreateWindowExW, so MainWindow must already be set by the message handler. The
// controls are created in the order server list, id, password, which is the order Tab and Enter
// follow.
void OnCreate(HWND window, LoginWindow& login)
{
	login.background.LoadW(L"kvaro/common/접속창.bmp");
	login.button.LoadW(L"kvaro/common/접속창버튼.bmp");
	LOGFONTW face = {};
	face.lfHeight = FONT_HEIGHT;
	face.lfWidth = FONT_WIDTH;
	face.lfWeight = FW_NORMAL;
	face.lfCharSet = HANGUL_CHARSET_ID;
	lstrcpynW(face.lfFaceName, Config.font.Count() > 0 ? Config.font.Data() : DEFAULT_FONT, LF_FACESIZE);
	login.font = CreateFontIndirectW(&face);
	login.serverCombo = CreateServerComboBox(109, 205, 150, 18, window);
	for (const ServerEntry& server : Config.serverList.servers)
		SendMessageW(login.serverCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(server.name.Data()));
	// A stored index outside the list leaves nothing selected; Submit then falls back to server 0.
	SendMessageW(login.serverCombo, CB_SETCURSEL, static_cast<WPARAM>(Config.selectServer), 0);
	login.idEdit = CreateLoginEdit(ES_CENTER, 109, 238, 150, 18, window);
	SendMessageW(login.idEdit, EM_LIMITTEXT, LOGIN_ID_LIMIT, 0);
	login.passwordEdit = CreateLoginEdit(ES_CENTER | ES_PASSWORD, 109, 265, 150, 18, window);
	SendMessageW(login.passwordEdit, EM_LIMITTEXT, LOGIN_PASSWORD_LIMIT, 0);
	login.editBrush = CreateSolidBrush(EDIT_BACKGROUND);
	login.blackBrush = CreateSolidBrush(RGB(0, 0, 0));
	const std::wstring id(Config.loginId.Data(), Config.loginId.Count());
	SetWindowTextW(login.idEdit, id.c_str());
	SendMessageW(login.idEdit, WM_SETFONT, reinterpret_cast<WPARAM>(login.font), 0);
	SendMessageW(login.passwordEdit, WM_SETFONT, reinterpret_cast<WPARAM>(login.font), 0);
	// WM_SETFOCUS passes the focus on by the length of the id, so the id text has to be in place
	// by now.
	SetFocus(MainWindow);
}

// Tracks hover and press. The mouse is captured on entry, because otherwise the move that leaves
// the window would not arrive and the button would stay lit. Dragging out with the button held
// shows state 2, and the capture is kept until a move without the button or a release outside.
void OnMouseMove(HWND window, LoginWindow& login, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t before = login.LoginButtonState;
	const bool held = (wParam & MK_LBUTTON) != 0;
	if (PointIn(BUTTON_RECT, lParam)) {
		login.LoginButtonState = held ? 1 : 2;
		if (before != 2 && GetCapture() != window) {
			SetCapture(window);
			login.captured = 1;
		}
	} else if (held) {
		login.LoginButtonState = 2;
	} else {
		login.LoginButtonState = 0;
		if (before != 0 && GetCapture() == window) {
			ReleaseCapture();
			login.captured = 0;
		}
	}
	if (login.LoginButtonState != before)
		RedrawNow(window, BUTTON_RECT);
}

LRESULT HandleLoginMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// CreateWindowExW has not returned yet when WM_CREATE arrives, so the handle is stored here
	// for OnCreate to use.
	if (message == WM_CREATE && MainWindow == nullptr)
		MainWindow = window;
	LoginWindow* login = TheLoginWindow;
	switch (message) {
	case WM_CREATE:
		if (login != nullptr)
			OnCreate(window, *login);
		break;
	case WM_DESTROY:
		// This deletes the object behind login, so nothing below may use that pointer for this
		// message.
		DestroyLoginWindow();
		PostQuitMessage(0);
		break;
	case WM_SETFOCUS:
		if (login != nullptr && LoginState != LoggedIn && LoginState != Greeted) {
			SetFocus(GetWindowTextLengthW(login->idEdit) == 0 ? login->idEdit : login->passwordEdit);
			return 1;
		}
		break;
	case WM_PAINT:
		if (login != nullptr) {
			Paint(window, *login);
			return 0;
		}
		break;
	case WM_COMMAND:
		if (login != nullptr && HIWORD(wParam) == EN_SETFOCUS &&
			(reinterpret_cast<HWND>(lParam) == login->idEdit || reinterpret_cast<HWND>(lParam) == login->passwordEdit)) {
			// The highlight leaves one edit as it reaches the other, so both areas are redrawn.
			RedrawNow(window, ID_HIGHLIGHT);
			RedrawNow(window, PASSWORD_HIGHLIGHT);
		}
		break;
	case WM_CTLCOLOREDIT:
		if (login != nullptr &&
			(reinterpret_cast<HWND>(lParam) == login->idEdit || reinterpret_cast<HWND>(lParam) == login->passwordEdit)) {
			HDC dc = reinterpret_cast<HDC>(wParam);
			SetBkColor(dc, EDIT_BACKGROUND);
			SetTextColor(dc, RGB(255, 255, 255));
			return reinterpret_cast<LRESULT>(login->editBrush);
		}
		break;
	case WM_MOUSEMOVE:
		if (login != nullptr)
			OnMouseMove(window, *login, wParam, lParam);
		break;
	case WM_LBUTTONDOWN:
	// CS_DBLCLKS turns the second of two quick presses into this message; it has to count as a
	// normal press.
	case WM_LBUTTONDBLCLK:
		if (login != nullptr) {
			if (PointIn(BUTTON_RECT, lParam)) {
				login->LoginButtonState = 1;
				RedrawNow(window, BUTTON_RECT);
			} else {
				// Any point outside the button drags the window.
				SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
			}
		}
		break;
	case WM_LBUTTONUP:
		if (login != nullptr) {
			if (PointIn(BUTTON_RECT, lParam)) {
				// The pointer still rests on the button after the release, so the state goes back
				// to hover and the capture is taken to notice when it leaves.
				login->LoginButtonState = 2;
				if (GetCapture() != window) {
					SetCapture(window);
					login->captured = 1;
				}
				RedrawNow(window, BUTTON_RECT);
				login->Submit();
				return 0;
			}
			login->LoginButtonState = 0;
			if (GetCapture() == window) {
				ReleaseCapture();
				login->captured = 0;
			}
			RedrawNow(window, BUTTON_RECT);
		}
		break;
	default:
		break;
	}
	return DefWindowProcW(window, message, wParam, lParam);
}

INT_PTR CALLBACK ConnectingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
	return kr::GuardCallback(FALSE, [&]() -> LRESULT {
		switch (message) {
		case WM_INITDIALOG: {
			HINSTANCE instance = GetModuleHandleW(nullptr);
			// Loads resources 136 to 139. They are not loaded as shared, so WM_DESTROY has to free
			// each one.
			for (int i = 0; i < CONNECTING_ICONS; ++i)
				connectingIcons[i] =
					static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(136 + i), IMAGE_ICON, 16, 16, 0));
			SetTimer(dialog, CONNECTING_TIMER, CONNECTING_PERIOD_MS, nullptr);
			SendDlgItemMessageW(dialog, CONNECTING_ICON_CONTROL, STM_SETICON,
				reinterpret_cast<WPARAM>(connectingIcons[ICON_CYCLE[0]]), 0);
			return TRUE;
		}
		case WM_TIMER:
			if (wParam == CONNECTING_TIMER) {
				cyclePosition = (cyclePosition + 1) % ICON_CYCLE_LENGTH;
				SendDlgItemMessageW(dialog, CONNECTING_ICON_CONTROL, STM_SETICON,
					reinterpret_cast<WPARAM>(connectingIcons[ICON_CYCLE[cyclePosition]]), 0);
			}
			return TRUE;
		case WM_COMMAND:
			if (LOWORD(wParam) == IDCANCEL) {
				// Cancel closes the whole main window and not just the dialog. With the login
				// window's procedure that leads through WM_DESTROY to LoginWindow::Destroy, which
				// removes the dialog too.
				SendMessageW(MainWindow, WM_CLOSE, 0, 0);
				return 1;
			}
			return FALSE;
		case WM_DESTROY:
			KillTimer(dialog, CONNECTING_TIMER);
			// The next dialog starts with ICON_CYCLE[0], so the position must match it.
			cyclePosition = 0;
			for (HICON& icon : connectingIcons) {
				if (icon != nullptr)
					DestroyIcon(icon);
				icon = nullptr;
			}
			return FALSE;
		default:
			return FALSE;
		}
	});
}

// GetWindowTextW counts the terminator in its buffer size: for 5 characters the buffer holds 6,
// the call returns 5 and the text is cut to that. An empty window or a failed call gives an empty
// string.
std::wstring WindowText(HWND window)
{
	const int n = GetWindowTextLengthW(window);
	std::wstring text(n > 0 ? n + 1 : 1, L'\0');
	const int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
	text.resize(got > 0 ? got : 0);
	return text;
}

void ShowBox(std::uint32_t textSlot, std::uint32_t captionSlot, UINT type)
{
	ShowMessageBox(GameTextTable.CText(textSlot), GameTextTable.CText(captionSlot), type);
}

}  // namespace

LRESULT CALLBACK LoginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return kr::GuardCallback(0, [&] { return HandleLoginMessage(window, message, wParam, lParam); });
}

LoginWindow::LoginWindow()
{
	// Set before the frame is created, because WM_CREATE arrives during that creation and builds
	// the controls only when it finds the object.
	TheLoginWindow = this;
	WNDCLASSW windowClass = {};
	windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
	windowClass.lpfnWndProc = &LoginWindowProc;
	windowClass.hInstance = GetModuleHandleW(nullptr);
	windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(104));
	windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
	windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
	windowClass.lpszClassName = CLASS_NAME;
	RegisterClassW(&windowClass);
	CreateLoginWindowFrame();
}

LoginWindow::~LoginWindow()
{
	Destroy();
	if (TheLoginWindow == this)
		TheLoginWindow = nullptr;
}

// Can run twice, by a direct call and then from the destructor, because each handle is set to null
// after its release. The controls go before the font they draw with.
void LoginWindow::Destroy()
{
	background.Free();
	button.Free();
	for (HWND* control : {&idEdit, &passwordEdit, &serverCombo, &connectingDialog}) {
		if (*control != nullptr && IsWindow(*control))
			DestroyWindow(*control);
		*control = nullptr;
	}
	if (font != nullptr)
		DeleteObject(font);
	if (editBrush != nullptr)
		DeleteObject(editBrush);
	if (blackBrush != nullptr)
		DeleteObject(blackBrush);
	font = nullptr;
	editBrush = blackBrush = nullptr;
	if (captured && MainWindow != nullptr && GetCapture() == MainWindow)
		ReleaseCapture();
	captured = 0;
}

void DestroyLoginWindow()
{
	LoginWindow* login = TheLoginWindow;
	// Cleared before the delete, because destroying the controls can send messages to the main
	// window, and their handler must find no object rather than one half taken apart. A second
	// call deletes null, which does nothing.
	TheLoginWindow = nullptr;
	delete login;
}

void SelectLoginIdText()
{
	if (TheLoginWindow == nullptr)
		return;
	SetFocus(TheLoginWindow->idEdit);
	SendMessageW(TheLoginWindow->idEdit, EM_SETSEL, 0, -1);
}

void ClearLoginPasswordField()
{
	if (TheLoginWindow != nullptr)
		SetWindowTextW(TheLoginWindow->passwordEdit, L"");
}

void WipeLoginPassword()
{
	// The characters are overwritten before the string is replaced, since freeing memory does not
	// erase it.
	for (wchar_t& c : Config.password)
		c = 0;
	Config.password = kr::WString();
	ClearLoginPasswordField();
}

void CreateLoginWindowFrame()
{
	const DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
	RECT frame = {0, 0, LOGIN_CLIENT_WIDTH, LOGIN_CLIENT_HEIGHT};
	AdjustWindowRect(&frame, style, FALSE);
	const RECT place = CenterOnCursorMonitor(frame.right - frame.left, frame.bottom - frame.top);
	MainWindow = CreateWindowExW(0, CLASS_NAME, TITLE, style, place.left, place.top, place.right - place.left,
		place.bottom - place.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Centres a window in the work area of the monitor under the cursor. A size beyond the work area
// is limited for the position only: in a work area from 0 to 1920 a width of 406 gives x = (1920 -
// 406) / 2 = 757, while 2000 gives x = 0, so the left edge stays visible and the excess runs off
// the right.
RECT CenterOnCursorMonitor(std::int32_t width, std::int32_t height)
{
	POINT cursor = {0, 0};
	GetCursorPos(&cursor);
	const RECT point = {cursor.x, cursor.y, cursor.x + 1, cursor.y + 1};
	MONITORINFO info = {};
	info.cbSize = sizeof info;
	GetMonitorInfoW(MonitorFromRect(&point, MONITOR_DEFAULTTONEAREST), &info);
	const RECT& work = info.rcWork;
	const std::int32_t workWidth = work.right - work.left;
	const std::int32_t workHeight = work.bottom - work.top;
	const std::int32_t x = (work.left + work.right - (workWidth < width ? workWidth : width)) / 2;
	const std::int32_t y = (work.top + work.bottom - (workHeight < height ? workHeight : height)) / 2;
	return RECT{x, y, x + width, y + height};
}

HWND CreateLoginEdit(DWORD style, int x, int y, int width, int height, HWND parent)
{
	HWND edit = CreateWindowExW(0, L"edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style, x, y, width,
		height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
	SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(SharedMessageFont()), 0);
	return edit;
}

HWND CreateServerComboBox(int x, int y, int width, int height, HWND parent)
{
	HWND combo = CreateWindowExW(0, L"combobox", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST,
		x, y, width, height, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(SERVER_COMBO_ID)),
		GetModuleHandleW(nullptr), nullptr);
	SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(SharedMessageFont()), 0);
	return combo;
}

void ShowConnectingDialog()
{
	LoginWindow* login = TheLoginWindow;
	if (login == nullptr || login->connectingDialog != nullptr)
		return;
	// The dialog is modeless: the call returns at once, and Submit goes on to connect while the
	// message loop drives the icons.
	login->connectingDialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(CONNECTING_DIALOG_ID),
		MainWindow, &ConnectingDialogProc, 0);
	if (login->connectingDialog == nullptr)
		return;
	const RECT owner = WindowRect(MainWindow);
	const RECT self = WindowRect(login->connectingDialog);
	const int x = (owner.left + owner.right - (self.right - self.left)) / 2;
	const int y = (owner.top + owner.bottom - (self.bottom - self.top)) / 2;
	SetWindowPos(login->connectingDialog, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
	ShowWindow(login->connectingDialog, SW_SHOW);
	UpdateWindow(login->connectingDialog);
}

void DestroyConnectingDialog()
{
	LoginWindow* login = TheLoginWindow;
	if (login == nullptr || login->connectingDialog == nullptr)
		return;
	DestroyWindow(login->connectingDialog);
	login->connectingDialog = nullptr;
}

// The entries go to Config first, where the network hooks LoginId and LoginPassword read them.
// Each failed check shows a box and returns, leaving the window ready for another try.
void LoginWindow::Submit()
{
	const std::wstring id = WindowText(idEdit);
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(id.data(), id.data() + id.size()));
	if (id.empty()) {
		ShowBox(2046, 2047, MB_OK);
		return;
	}
	std::wstring password = WindowText(passwordEdit);
	Config.password = kr::WString::FromRangeZ(kr::RangeW(password.data(), password.data() + password.size()));
	// Config holds the password now, so the local copy is overwritten before it is freed.
	for (wchar_t& c : password)
		c = 0;
	if (Config.password.Count() == 0) {
		ShowBox(2049, 2047, MB_OK);
		return;
	}
	// Two-byte characters can make the id and password too long for the login scrambler's
	// grid: refuse them here, before any connection, rather than send a login that cannot
	// be built. The password goes at once; the player corrects the id.
	std::wstring copy(Config.password.Data(), Config.password.Count());
	const bool fits = LoginTextFits(id, copy);
	for (wchar_t& c : copy)
		c = 0;
	if (!fits) {
		for (wchar_t& c : Config.password)
			c = 0;
		Config.password = kr::WString();
		SetWindowTextW(passwordEdit, L"");
		ShowBox(2046, 2047, MB_OK);
		SetFocus(idEdit);
		SendMessageW(idEdit, EM_SETSEL, 0, -1);
		return;
	}
	ShowConnectingDialog();
	// An open connection is used again: once greeted it takes the login now, and otherwise only
	// the dialog is shown and no second connection is opened.
	if (NameServerConnection.IsConnected()) {
		if (LoginState == Greeted)
			SendLogin();
		return;
	}
	const std::uint32_t servers = Config.serverList.servers.Count();
	const std::uint32_t ports = Config.serverList.ports.Count();
	if (servers == 0 || ports == 0) {
		// Without a server or a port (no usable "kvaro/netconfig.json") there is nothing to try.
		DestroyConnectingDialog();
		ShowBox(2054, 2051, MB_ICONWARNING);
		return;
	}
	// With no selection CB_GETCURSEL returns -1, which becomes 4294967295 as unsigned and so falls
	// to server 0 by the same test as an index that is too large.
	std::uint32_t index = static_cast<std::uint32_t>(SendMessageW(serverCombo, CB_GETCURSEL, 0, 0));
	if (index >= servers)
		index = 0;
	Config.selectServer = static_cast<std::int32_t>(index);
	// Picks a port by chance from the one list that serves every server: with 3 ports a random 41
	// gives index 2. The check above keeps the divisor from being 0.
	const std::uint16_t port = Config.serverList.ports[static_cast<std::uint32_t>(std::rand()) % ports];
	// On success the dialog stays up; the network side can take it down through its hook.
	if (!NameServerConnection.Connect(Config.serverList.servers[index].host.Data(), port)) {
		DestroyConnectingDialog();
		ShowBox(2054, 2051, MB_ICONWARNING);
	}
}

// Handles only Tab and Enter pressed in a control; true means that the key is used up here.
// Controls are walked in sibling order, and Tab wraps at both ends while Enter submits at the last
// one.
bool ZeltTranslatorType::Translate(MSG* msg)
{
	if (msg->message != WM_KEYDOWN || msg->hwnd == nullptr || msg->hwnd == MainWindow)
		return false;
	if (msg->wParam != VK_TAB && msg->wParam != VK_RETURN)
		return false;
	HWND control = msg->hwnd;
	// A key in the combo box's own edit part belongs to the combo box.
	if (GetParent(control) != MainWindow && GetParent(GetParent(control)) == MainWindow)
		control = GetParent(control);
	HWND target = nullptr;
	if (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0) {
		target = GetWindow(control, GW_HWNDPREV);
		if (target == nullptr) {
			target = control;
			for (HWND next = GetWindow(target, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT))
				target = next;
		}
	} else if (msg->wParam == VK_TAB) {
		target = GetWindow(control, GW_HWNDNEXT);
		if (target == nullptr) {
			target = control;
			for (HWND prev = GetWindow(target, GW_HWNDPREV); prev != nullptr; prev = GetWindow(prev, GW_HWNDPREV))
				target = prev;
		}
	} else {
		target = GetWindow(control, GW_HWNDNEXT);
		if (target == nullptr) {
			if (TheLoginWindow != nullptr)
				TheLoginWindow->Submit();
			return true;
		}
	}
	SetFocus(target);
	SendMessageW(target, EM_SETSEL, 0, -1);
	return true;
}

void AddTranslatorToChain()
{
	ZeltTranslator.LinkLast();
}
