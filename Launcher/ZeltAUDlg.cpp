/*
 * Runs the launcher window while a second thread does the update. OnInitDialog starts that thread
 * last; from then on the two share the status text under one mutex and the running download under
 * another, while changes to the buttons and the overall bar travel as posted messages that
 * OnMessage carries out. IsGameInstalled fills gameFolder, so it has to run before any path is
 * built from it. Start launches the game but leaves the window open, so that the game can send the
 * hand-off message that ends it.
 */
#include "ZeltAUDlg.h"

#include "Core/Shell/LauncherHandoff.h"
#include "ErrorDlg.h"
#include "ExeVersion.h"
#include "HttpDownload.h"
#include "LauncherMessages.h"
#include "LauncherPaths.h"
#include "Prompts.h"
#include "resource.h"

namespace {

constexpr COLORREF BUTTON_BACKGROUND = RGB(31, 49, 82);
constexpr COLORREF TEXT_COLOUR = RGB(37, 255, 254);
constexpr COLORREF DISABLED_TEXT = RGB(0, 128, 0);
constexpr COLORREF WINDOW_BACKGROUND = RGB(28, 28, 28);
constexpr COLORREF BAR_BACKGROUND = RGB(24, 41, 60);
constexpr int BUTTON_BEVEL = 2;
constexpr UINT_PTR STATUS_TIMER = 1;
constexpr UINT STATUS_TIMER_MS = 100;

}  // namespace

CZeltAUDlg::CZeltAUDlg(CWnd* parent) : CDialog(IDD_ZELTAU_DIALOG, parent)
{
	icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CZeltAUDlg::~CZeltAUDlg()
{
	if (backgroundBrush != nullptr) DeleteObject(backgroundBrush);
	if (background != nullptr) DeleteObject(background);
}

void CZeltAUDlg::SetStatus(UINT id)
{
	std::wstring text;
	if (!AfxLoadString(id, text)) return;
	SetStatusText(text);
}

void CZeltAUDlg::SetStatusText(const std::wstring& text)
{
	{
		std::lock_guard<std::mutex> hold(statusLock);
		statusText = text;
	}
	// The trace is written after the lock is released, so the window's timer never waits for it.
	LauncherTrace(L"status " + text);
}

std::wstring CZeltAUDlg::GetStatusText()
{
	std::lock_guard<std::mutex> hold(statusLock);
	return statusText;
}

bool CZeltAUDlg::IsGameInstalled()
{
	wchar_t folder[GAME_FOLDER_UNITS];
	const DWORD length = GetCurrentDirectoryW(GAME_FOLDER_UNITS, folder);
	// A current folder beyond the limit is not a game folder the launcher can build paths in.
	if (length == 0 || length >= GAME_FOLDER_UNITS) return false;
	std::wstring(folder, length).copy(gameFolder, length);
	// wstring::copy writes no terminator, so it is added here.
	gameFolder[length] = L'\0';
	const std::wstring program = std::wstring(gameFolder) + L"/Zelt.exe";
	return GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CZeltAUDlg::StripGameFolder()
{
	// The stripped text is a separate string, so gameFolder can be overwritten from it.
	const std::wstring stripped = StripTrailingBackslash(gameFolder);
	stripped.copy(gameFolder, stripped.size());
	gameFolder[stripped.size()] = L'\0';
}

bool CZeltAUDlg::GetGameExePath(std::wstring& out) const
{
	return BuildGameExePath(gameFolder, out);
}

std::string CZeltAUDlg::GetGameVersion() const
{
	std::wstring program;
	if (!GetGameExePath(program)) return std::string(NO_GAME_VERSION);
	return QueryGameVersion(program.c_str());
}

bool CZeltAUDlg::BuildTargetPath(std::int32_t selector, std::wstring_view subFolder, const std::wstring_view* name, std::wstring& out) const
{
	std::wstring base;
	// Selector 0 means the game folder; every other value means the Windows system folder.
	if (selector == 0) {
		base = StripTrailingBackslash(gameFolder);
	} else {
		wchar_t system[MAX_PATH];
		const UINT length = GetSystemDirectoryW(system, MAX_PATH);
		if (length == 0 || length >= MAX_PATH) return false;
		base = StripTrailingBackslash(std::wstring_view(system, length));
	}
	// The member hides the free function of the same name, so the :: is needed to reach the one
	// that joins and checks the path.
	return ::BuildTargetPath(base, subFolder, name, out);
}

void CZeltAUDlg::EnableStart(bool focus)
{
	LauncherTrace(focus ? L"start-enabled focus" : L"start-enabled");
	PostMessage(WM_LAUNCHER_ENABLE_START, TRUE, focus ? TRUE : FALSE);
}

void CZeltAUDlg::SetCancelCaption(UINT id)
{
	std::wstring text;
	if (!AfxLoadString(id, text)) return;
	LauncherTrace(L"cancel-caption " + text);
	PostControlText(m_hWnd, IDCANCEL, text);
}

void CZeltAUDlg::SetOverallRange(int count)
{
	// Only the low 16 bits are sent: 300 entries stay 300, while 65537 would become 1.
	LauncherTrace(L"overall-range 0 " + std::to_wstring(count & 0xFFFF));
	PostMessage(WM_LAUNCHER_OVERALL_RANGE, static_cast<WPARAM>(count & 0xFFFF));
}

void CZeltAUDlg::SetOverallPos(int position)
{
	LauncherTrace(L"overall-pos " + std::to_wstring(position));
	PostMessage(WM_LAUNCHER_OVERALL_POS, static_cast<WPARAM>(position));
}

void CZeltAUDlg::PressCancel()
{
	LauncherTrace(L"cancel-pressed");
	// Posted rather than called, so that OnCancel runs on the window's thread, as for a real
	// click.
	PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
}

void CZeltAUDlg::SetActiveDownload(CHttpDownload* download)
{
	// OnCancel holds this lock while it calls Cancel, so once this returns with null the update
	// thread can destroy its download. Clear the pointer before destroying the object.
	std::lock_guard<std::mutex> hold(downloadLock);
	activeDownload = download;
}

BOOL CZeltAUDlg::OnInitDialog()
{
	CDialog::OnInitDialog();
	SetIcon(icon, TRUE);
	SetIcon(icon, FALSE);
	cancelButton.Attach(IDCANCEL, this, BUTTON_BACKGROUND, TEXT_COLOUR, DISABLED_TEXT, BUTTON_BEVEL);
	startButton.Attach(IDOK, this, BUTTON_BACKGROUND, TEXT_COLOUR, DISABLED_TEXT, BUTTON_BEVEL);
	GotoDlgCtrl(::GetDlgItem(m_hWnd, IDOK));
	backgroundBrush = CreateSolidBrush(WINDOW_BACKGROUND);
	// The bars are bound to their controls in DoDataExchange, so colours can be set only after
	// that has run.
	fileProgress.SetBarColor(TEXT_COLOUR);
	fileProgress.SetBkColor(BAR_BACKGROUND);
	totalProgress.SetBarColor(TEXT_COLOUR);
	totalProgress.SetBkColor(BAR_BACKGROUND);
	background = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, 0));
	SetTimer(STATUS_TIMER, STATUS_TIMER_MS);
	LauncherTrace(L"window-ready " + std::to_wstring(reinterpret_cast<std::uintptr_t>(m_hWnd)));
	// Started last, because the thread uses the window handle, the bars and the labels straight
	// away.
	AfxBeginThread(&UpdateThreadProc, this, THREAD_PRIORITY_NORMAL);
	return TRUE;
}

void CZeltAUDlg::DoDataExchange(CDataExchange* exchange)
{
	CDialog::DoDataExchange(exchange);
	DDX_Control(exchange, IDC_FILE_PROGRESS, fileProgress);
	DDX_Control(exchange, IDC_TOTAL_PROGRESS, totalProgress);
	// Reads statusText without locking; the timer takes statusLock around UpdateData for this
	// reason.
	DDX_Text(exchange, IDC_STATUS, statusText);
}

void CZeltAUDlg::OnOK()
{
	std::wstring program;
	std::wstring commandLine;
	HANDLE process = nullptr;
	// Window handles have only 32 significant bits, even in a 64-bit process, so the cut loses
	// nothing.
	const auto handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_hWnd));
	if (GetGameExePath(program) && BuildGameCommandLine(program, handle, commandLine)) {
		LauncherTrace(L"start-game " + commandLine);
		process = StartProcess(commandLine, gameFolder);
	}
	// Null covers both a path or command line that could not be built and a process that did not
	// start. Closing the handle does not end the game.
	if (process != nullptr) {
		CloseHandle(process);
	} else {
		CErrorDlg(12, IDS_GAME_START_FAILED, IDS_CREATE_PROCESS_DETAIL, this);
		SetStatus(IDS_FAILED);
	}
	// Start is disabled after success and failure alike; only a later EnableStart message turns it
	// on again.
	GetDlgItem(IDOK).EnableWindow(FALSE);
	LauncherTrace(L"start-disabled");
}

void CZeltAUDlg::OnCancel()
{
	{
		std::lock_guard<std::mutex> hold(downloadLock);
		// Nothing reached from Cancel may call SetActiveDownload: downloadLock is not recursive
		// and is held here. The window then closes without waiting for the update thread.
		if (activeDownload != nullptr) activeDownload->Cancel();
	}
	EndDialog(IDCANCEL);
}

LRESULT CZeltAUDlg::OnGameHandOff(WPARAM, LPARAM)
{
	LauncherTrace(L"hand-off");
	// This only queues the quit, so the acknowledgement below is still returned to the sender
	// before the message loop ends.
	PostQuitMessage(0);
	return static_cast<LRESULT>(LauncherAck);
}

void CZeltAUDlg::OnPaint()
{
	PAINTSTRUCT paint;
	HDC dc = BeginPaint(m_hWnd, &paint);
	SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
	RECT client;
	GetClientRect(m_hWnd, &client);
	// Centres the icon, with the added 1 rounding an odd gap up: a client width of 160 and an icon
	// of 32 give (160 - 32 + 1) / 2 = 64.
	const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
	const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
	DrawIcon(dc, x, y, icon);
	EndPaint(m_hWnd, &paint);
}

bool CZeltAUDlg::OnEraseBackground(HDC dc)
{
	if (background == nullptr) return false;
	RECT client;
	GetClientRect(m_hWnd, &client);
	HDC memory = CreateCompatibleDC(dc);
	HGDIOBJ previous = SelectObject(memory, background);
	BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, SRCCOPY);
	// The bitmap must be deselected before the memory DC goes, since it is kept for later erases
	// and deleted in the destructor.
	SelectObject(memory, previous);
	DeleteDC(memory);
	return true;
}

bool CZeltAUDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
	switch (message) {
	case WM_PAINT:
		// Only a minimised window is painted here, with its icon.
		if (!IsIconic(m_hWnd)) return false;
		OnPaint();
		return true;
	case WM_ERASEBKGND:
		if (!OnEraseBackground(reinterpret_cast<HDC>(wParam))) return false;
		result = TRUE;
		return true;
	case WM_QUERYDRAGICON:
		result = reinterpret_cast<LRESULT>(icon);
		return true;
	case WM_CTLCOLORSTATIC:
	case WM_CTLCOLORBTN:
	case WM_CTLCOLORDLG:
	case WM_CTLCOLOREDIT:
	case WM_CTLCOLORLISTBOX:
	case WM_CTLCOLORSCROLLBAR:
	case WM_CTLCOLORMSGBOX: {
		HDC dc = reinterpret_cast<HDC>(wParam);
		SetTextColor(dc, TEXT_COLOUR);
		SetBkMode(dc, TRANSPARENT);
		// The brush stays owned by the dialog. Transparent text mode lets it show behind the
		// letters.
		result = reinterpret_cast<LRESULT>(backgroundBrush);
		return true;
	}
	case WM_TIMER:
		if (wParam == STATUS_TIMER) {
			// UpdateData runs DoDataExchange under this lock, so nothing called from there may use
			// SetStatusText or GetStatusText, which would lock it again.
			std::lock_guard<std::mutex> hold(statusLock);
			UpdateData(FALSE);
		}
		return false;
	case WM_LBUTTONDOWN:
		// The window has no caption, so a click on its surface is passed on as a caption click,
		// which lets the user drag it.
		PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
		return false;
	case LauncherHandoffMessage:
		result = OnGameHandOff(wParam, lParam);
		return true;
	case WM_LAUNCHER_SET_TEXT: {
		auto* text = reinterpret_cast<std::wstring*>(lParam);
		::SetDlgItemTextW(m_hWnd, static_cast<int>(wParam), text->c_str());
		// The message carries ownership of the heap string, so the sender must not touch it after
		// posting.
		delete text;
		return true;
	}
	case WM_LAUNCHER_ENABLE_START: {
		HWND start = ::GetDlgItem(m_hWnd, IDOK);
		::EnableWindow(start, wParam != 0);
		// Focus comes after enabling, because a disabled window cannot take the keyboard focus.
		if (lParam != 0) GotoDlgCtrl(start);
		return true;
	}
	case WM_LAUNCHER_OVERALL_RANGE:
		totalProgress.SetRange(0, static_cast<short>(wParam));
		return true;
	case WM_LAUNCHER_OVERALL_POS:
		totalProgress.SetPos(static_cast<int>(wParam));
		return true;
	default:
		return false;
	}
}
