#pragma once
// The launcher's small application framework over Win32 dialogs and controls: the classes
// and members an MFC dialog program of this kind uses (CString, CWnd, CDialog with data
// exchange, CButton, CProgressCtrl, CWinApp, AfxBeginThread, AfxMessageBox) and nothing more.
// Message maps are a virtual message handler; no exception leaves a dialog procedure or
// thread routine.
#include <windows.h>
#include <commctrl.h>

#include <cstdarg>
#include <map>
#include <string>

// A UTF-16 string with the two loaders the launcher uses.
class CString : public std::wstring {
public:
	CString() = default;
	CString(const wchar_t* text) : std::wstring(text != nullptr ? text : L"") {}
	CString(std::wstring text) : std::wstring(std::move(text)) {}

	// Loads a string of the launcher's table in the user-interface language (see
	// AfxLoadString); false, and the string unchanged, when the id has none.
	bool LoadString(UINT id);
	// printf-style formatting of a UTF-16 format.
	void Format(const wchar_t* format, ...);
	operator const wchar_t*() const { return c_str(); }
};

// Finds string id in the launcher's string table: the version of the chosen language (the
// user-interface language unless AfxSetStringLanguage chose one), else Korean, the base
// language. False when no version holds the id.
bool AfxLoadString(UINT id, std::wstring& out);
// Makes the string lookup use that language (0 returns to the user-interface language).
void AfxSetStringLanguage(LANGID language);

class CWnd;

// The direction of a data exchange.
struct CDataExchange {
	CWnd* window;
	bool saveAndValidate;  // true: controls to members; false: members to controls
};

class CWnd {
public:
	HWND m_hWnd = nullptr;

	CWnd() = default;
	explicit CWnd(HWND window) : m_hWnd(window) {}
	virtual ~CWnd() = default;

	HWND GetSafeHwnd() const { return m_hWnd; }
	CWnd GetDlgItem(int id) const { return CWnd(::GetDlgItem(m_hWnd, id)); }
	BOOL EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
	BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
	void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
	// At most capacity - 1 units, as GetWindowTextW.
	CString GetWindowText(int capacity = 512) const;
	BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::PostMessageW(m_hWnd, message, wParam, lParam); }
	LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageW(m_hWnd, message, wParam, lParam); }
	// A message box owned by this window, through the launcher's prompt hooks.
	int MessageBox(const wchar_t* text, const wchar_t* caption, UINT type);
};

class CButton;

// A modal dialog from a template of the program's resources.
class CDialog : public CWnd {
public:
	CDialog(UINT templateId, CWnd* parent) : templateId(templateId), parent(parent) {}

	// Runs the dialog until EndDialog; the result given to EndDialog, or -1 when the dialog
	// could not be made. A WM_QUIT posted by a handler also ends it (the system re-posts the
	// quit message and returns).
	INT_PTR DoModal();
	void EndDialog(int result) { ::EndDialog(m_hWnd, result); }
	// Controls to members (save) or members to controls.
	BOOL UpdateData(BOOL saveAndValidate = TRUE);
	// Moves the keyboard focus to a control (also callable from another thread: it posts).
	void GotoDlgCtrl(HWND control) { ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE); }
	void SetIcon(HICON icon, BOOL big) { ::SendMessageW(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)); }
	UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
	// Owner-drawn buttons register here to receive WM_DRAWITEM for their control.
	void RegisterOwnerDraw(int id, CButton* button) { ownerDrawn[id] = button; }

protected:
	// First framework initialisation (data exchange towards the controls), then true.
	virtual BOOL OnInitDialog();
	virtual void DoDataExchange(CDataExchange*) {}
	virtual void OnOK();
	virtual void OnCancel();
	// The message map: handles a message and sets its result; false passes it to the
	// default dialog handling. Called inside a catch-all edge.
	virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
	UINT templateId;
	CWnd* parent;
	std::map<int, CButton*> ownerDrawn;

	INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
	static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// Binds a control to its member (the window handle of a control object).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// Exchanges a control's text with a string member.
void DDX_Text(CDataExchange* exchange, int id, CString& text);

class CButton : public CWnd {
public:
	// Takes over the dialog's control: its owner-draw requests come to DrawItem.
	BOOL SubclassDlgItem(int id, CDialog* parent);
	virtual void DrawItem(LPDRAWITEMSTRUCT item) { (void)item; }
};

class CProgressCtrl : public CWnd {
public:
	COLORREF SetBarColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, color)); }
	COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, color)); }
	// The 16-bit range message.
	void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
	int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
	void GetRange(int& lower, int& upper);
};

// The one application object of the program.
class CWinApp {
public:
	CWnd* m_pMainWnd = nullptr;
	std::wstring m_pszAppName;  // the program file's name without extension
	HINSTANCE m_hInstance = nullptr;

	CWinApp();
	virtual ~CWinApp() = default;

	// False ends the program after it returns.
	virtual BOOL InitInstance() { return FALSE; }
	// The exit code.
	virtual int ExitInstance() { return 0; }
	HICON LoadIcon(UINT id) const;
};

// The application object (the last CWinApp made).
CWinApp* AfxGetApp();
// Runs the application: names it, InitInstance, then ExitInstance's code.
int AfxWinMain(HINSTANCE instance);

using AFX_THREADPROC = UINT (*)(void* parameter);
// Starts a worker thread at the given priority; false when it could not start. The routine
// runs inside a catch-all edge.
bool AfxBeginThread(AFX_THREADPROC routine, void* parameter, int priority = THREAD_PRIORITY_NORMAL);

// A message box with the application name as caption, owned by the main window.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);
