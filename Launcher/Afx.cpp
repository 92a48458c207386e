/*
 * Runs the program and its modal dialogs on plain Win32 calls and finds their localized strings.
 * AfxWinMain hands control to the registered application object; DoModal passes the dialog's own
 * pointer to DialogProc, which stores it in the window and sends later messages through Dispatch.
 * After initialisation, registered owner-drawn buttons are served first, then the class's
 * OnMessage, then the OK and Cancel defaults. DoDataExchange moves data between controls and
 * members, and UpdateData sets the direction. The string language and application pointer are
 * shared program-wide, and an application object must exist before AfxWinMain runs.
 */
#include "Afx.h"

#include <process.h>

#include <cwchar>
#include <memory>
#include <vector>

#include "Prompts.h"

namespace {

LANGID chosenLanguage = 0;
CWinApp* application = nullptr;

// The strings of one 16-string block in one language: the block's string index of id.
bool FindString(UINT id, LANGID language, std::wstring& out)
{
	HMODULE module = GetModuleHandleW(nullptr);
	// Blocks are numbered from 1 and hold 16 strings each: id 37 gives block 37 / 16 + 1 = 3 and
	// entry 37 % 16 = 5, so five entries are skipped below.
	HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
	if (found == nullptr) return false;
	HGLOBAL loaded = LoadResource(module, found);
	if (loaded == nullptr) return false;
	const auto* at = static_cast<const WCHAR*>(LockResource(loaded));
	const DWORD bytes = SizeofResource(module, found);
	if (at == nullptr) return false;
	const WCHAR* end = at + bytes / sizeof(WCHAR);
	// Each entry is a length unit followed by that many units; the block's size bounds both.
	for (UINT index = 0; index < id % 16; ++index) {
		if (at >= end) return false;
		at += 1 + *at;
	}
	// A zero length marks an unused id and counts as not found, which lets AfxLoadString go on to
	// Korean. out is written only once these checks pass.
	if (at >= end || *at == 0 || at + 1 + *at > end) return false;
	out.assign(at + 1, *at);
	return true;
}

// The table's versions: Korean (the base), English and simplified Chinese.
LANGID TableLanguageFor(LANGID wanted)
{
	switch (PRIMARYLANGID(wanted)) {
	case LANG_ENGLISH: return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
	case LANG_CHINESE: return MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
	default: return MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
	}
}

// For these messages the dialog manager takes the dialog procedure's return value itself as the
// answer, such as the brush for WM_CTLCOLORSTATIC. Other results travel through DWLP_MSGRESULT.
bool IsDirectResultMessage(UINT message)
{
	switch (message) {
	case WM_CTLCOLORMSGBOX:
	case WM_CTLCOLOREDIT:
	case WM_CTLCOLORLISTBOX:
	case WM_CTLCOLORBTN:
	case WM_CTLCOLORDLG:
	case WM_CTLCOLORSCROLLBAR:
	case WM_CTLCOLORSTATIC:
	case WM_QUERYDRAGICON:
	case WM_COMPAREITEM:
	case WM_VKEYTOITEM:
	case WM_CHARTOITEM:
		return true;
	default:
		return false;
	}
}

struct ThreadStart {
	AFX_THREADPROC routine;
	void* parameter;
};

unsigned __stdcall ThreadTrampoline(void* raw)
{
	// Takes ownership of the block AfxBeginThread allocated, so it is freed whether the routine
	// returns or throws.
	std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
	try {
		return start->routine(start->parameter);
	} catch (...) {
		OutputDebugStringW(L"ZeltAU: an exception ended a worker thread\n");
		return 1;
	}
}

}  // namespace

bool AfxLoadString(UINT id, std::wstring& out)
{
	const LANGID wanted = chosenLanguage != 0 ? chosenLanguage : GetUserDefaultUILanguage();
	if (FindString(id, TableLanguageFor(wanted), out)) return true;
	return FindString(id, MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN), out);
}

void AfxSetStringLanguage(LANGID language)
{
	chosenLanguage = language;
}

bool CString::LoadString(UINT id)
{
	std::wstring text;
	if (!AfxLoadString(id, text)) return false;
	assign(text);
	return true;
}

void CString::Format(const wchar_t* format, ...)
{
	va_list args;
	va_start(args, format);
	va_list measure;
	// Measuring consumes an argument list, so it works on a copy and leaves args fresh for the
	// real formatting.
	va_copy(measure, args);
	const int length = _vscwprintf(format, measure);
	va_end(measure);
	if (length < 0) {
		va_end(args);
		clear();
		return;
	}
	// One unit more than the text, for the terminator. Since the result is built here first, an
	// argument may point into this string's own text.
	std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
	_vsnwprintf(buffer.data(), buffer.size(), format, args);
	va_end(args);
	assign(buffer.data(), static_cast<std::size_t>(length));
}

CString CWnd::GetWindowText(int capacity) const
{
	// A capacity of zero or less becomes 1, room for the terminator alone, so the result is empty.
	std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity > 0 ? capacity : 1));
	const int length = ::GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
	return CString(std::wstring(buffer.data(), static_cast<std::size_t>(length > 0 ? length : 0)));
}

int CWnd::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type)
{
	return LauncherMessageBox(m_hWnd, text, caption, type);
}

INT_PTR CDialog::DoModal()
{
	HINSTANCE instance = GetModuleHandleW(nullptr);
	HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
	// The last argument reaches DialogProc as the lParam of WM_INITDIALOG. The call blocks until
	// the dialog ends, so this object outlives its window.
	return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
	CDataExchange exchange{this, saveAndValidate != FALSE};
	DoDataExchange(&exchange);
	return TRUE;
}

BOOL CDialog::OnInitDialog()
{
	// DDX_Control binds handles in either direction, so this first exchange also attaches the
	// control members. An override that skips this base version leaves them unbound until a later
	// UpdateData.
	UpdateData(FALSE);
	return TRUE;
}

void CDialog::OnOK()
{
	// The controls must be read while the window still exists, hence before EndDialog.
	UpdateData(TRUE);
	EndDialog(IDOK);
}

void CDialog::OnCancel()
{
	EndDialog(IDCANCEL);
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
	return false;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_INITDIALOG) return OnInitDialog();
	if (message == WM_DRAWITEM) {
		// For WM_DRAWITEM wParam is the control's id. The map holds plain pointers, so a
		// registered button must live as long as the dialog can be drawn.
		const auto found = ownerDrawn.find(static_cast<int>(wParam));
		if (found != ownerDrawn.end()) {
			found->second->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
			return TRUE;
		}
	}
	LRESULT result = 0;
	if (OnMessage(message, wParam, lParam, result)) {
		if (IsDirectResultMessage(message)) return static_cast<INT_PTR>(result);
		// The result has to be stored last, just before returning TRUE, because a nested message
		// could overwrite this slot.
		SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
		return TRUE;
	}
	// Reached only when OnMessage declined the message, so a derived class can replace these
	// defaults. Enter and Escape also arrive here as IDOK and IDCANCEL.
	if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
		if (LOWORD(wParam) == IDOK) {
			OnOK();
			return TRUE;
		}
		if (LOWORD(wParam) == IDCANCEL) {
			OnCancel();
			return TRUE;
		}
	}
	return FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	CDialog* self;
	if (message == WM_INITDIALOG) {
		self = reinterpret_cast<CDialog*>(lParam);
		// Later messages carry no object pointer, so it is kept in the window, and m_hWnd is set
		// before OnInitDialog needs it.
		SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
		self->m_hWnd = window;
	} else {
		self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
	}
	// Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored
	// yet.
	if (self == nullptr) return FALSE;
	try {
		return self->Dispatch(message, wParam, lParam);
	} catch (...) {
		// No exception may cross the system's frames; the message counts as not handled.
		OutputDebugStringW(L"ZeltAU: an exception reached the dialog procedure\n");
		return FALSE;
	}
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
	control.m_hWnd = ::GetDlgItem(exchange->window->m_hWnd, id);
}

void DDX_Text(CDataExchange* exchange, int id, CString& text)
{
	HWND control = ::GetDlgItem(exchange->window->m_hWnd, id);
	if (exchange->saveAndValidate) text = CWnd(control).GetWindowText(4096);
	else ::SetWindowTextW(control, text.c_str());
}

BOOL CButton::SubclassDlgItem(int id, CDialog* parent)
{
	// The window procedure stays as it was; drawing reaches the button only through the dialog's
	// WM_DRAWITEM, which Windows sends for controls with the owner-draw style.
	m_hWnd = ::GetDlgItem(parent->m_hWnd, id);
	if (m_hWnd == nullptr) return FALSE;
	parent->RegisterOwnerDraw(id, this);
	return TRUE;
}

void CProgressCtrl::GetRange(int& lower, int& upper)
{
	// Preset to the control's default range, which remains the answer if the message fills nothing
	// in.
	PBRANGE range = {0, 100};
	SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
	lower = range.iLow;
	upper = range.iHigh;
}

CWinApp::CWinApp()
{
	application = this;
}

HICON CWinApp::LoadIcon(UINT id) const
{
	return ::LoadIconW(m_hInstance != nullptr ? m_hInstance : GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}

CWinApp* AfxGetApp()
{
	return application;
}

int AfxWinMain(HINSTANCE instance)
{
	CWinApp* app = AfxGetApp();
	if (app == nullptr) return -1;
	app->m_hInstance = instance;
	wchar_t path[MAX_PATH];
	const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
	// A length of MAX_PATH means the path was cut, and the name is then left empty. Otherwise
	// "C:\Game\Start.exe" becomes "Start".
	std::wstring name(path, length < MAX_PATH ? length : 0);
	const std::size_t slash = name.find_last_of(L"\\/");
	if (slash != std::wstring::npos) name.erase(0, slash + 1);
	const std::size_t dot = name.rfind(L'.');
	if (dot != std::wstring::npos) name.erase(dot);
	app->m_pszAppName = name;
	// No message loop follows and the result is not consulted, so the program's work has to happen
	// inside this call.
	app->InitInstance();
	return app->ExitInstance();
}

bool AfxBeginThread(AFX_THREADPROC routine, void* parameter, int priority)
{
	auto* start = new ThreadStart{routine, parameter};
	// Created suspended so that the priority applies before the routine's first instruction.
	const uintptr_t thread = _beginthreadex(nullptr, 0, &ThreadTrampoline, start, CREATE_SUSPENDED, nullptr);
	if (thread == 0) {
		// The trampoline never ran, so the block still belongs to this function.
		delete start;
		return false;
	}
	HANDLE handle = reinterpret_cast<HANDLE>(thread);
	SetThreadPriority(handle, priority);
	ResumeThread(handle);
	// Closing the handle does not stop the thread; it only gives up the means to wait for it.
	CloseHandle(handle);
	return true;
}

int AfxMessageBox(UINT stringId, UINT type)
{
	std::wstring text;
	// An id without a string leaves the text empty, and the box is still shown.
	AfxLoadString(stringId, text);
	return AfxMessageBox(text.c_str(), type);
}

int AfxMessageBox(const wchar_t* text, UINT type)
{
	CWinApp* app = AfxGetApp();
	HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
	const wchar_t* caption = app != nullptr ? app->m_pszAppName.c_str() : L"";
	return LauncherMessageBox(owner, text, caption, type);
}
