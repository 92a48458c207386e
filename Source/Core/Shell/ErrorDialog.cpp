#include <windows.h>

#include "Core/Shell/ErrorDialog.h"

#include <shellapi.h>

#include <cwctype>
#include <string>

#include "Core/Shell/GameWindow.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Util/MessageLoop.h"

const wchar_t* HomePageAddress = L"https://www.zelt2207.example/";

// The procedure of both dialogs (lParam of WM_INITDIALOG: the text).
INT_PTR CALLBACK ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

DialogCaptureHook captureHook = nullptr;
MessageBoxCaptureHook boxHook = nullptr;

const wchar_t ERROR_CAPTION[] = L"젤트2207 : 오류";
const wchar_t NOTICE_CAPTION[] = L"젤트2207 : 알림";

bool HasPrefixNoCase(const wchar_t* text, const wchar_t* prefix)
{
	for (; *prefix != 0; ++text, ++prefix) {
		if (*text == 0 || std::towlower(*text) != *prefix)
			return false;
	}
	return true;
}

int ShowDialog(CapturedDialog kind, const wchar_t* text)
{
	if (text == nullptr)
		text = L"";
	if (captureHook != nullptr)
		return captureHook(kind, text);
	const int resource = kind == CapturedDialog::Error ? ERROR_DIALOG_ID : NOTICE_DIALOG_ID;
	HINSTANCE instance = GetModuleHandleW(nullptr);
	if (FindResourceW(instance, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(5)) == nullptr) {
		// A program built without the client's resources (a tool or a test) still tells.
		const wchar_t* caption = kind == CapturedDialog::Error ? ERROR_CAPTION : NOTICE_CAPTION;
		MessageBoxW(MainWindow, text, caption, MB_OK | MB_ICONERROR);
		return ERROR_DIALOG_CLOSE;
	}
	return static_cast<int>(DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), MainWindow, &ErrorDialogProc,
		reinterpret_cast<LPARAM>(text)));
}

}  // namespace

bool IsWebAddress(const wchar_t* address)
{
	return address != nullptr && (HasPrefixNoCase(address, L"http://") || HasPrefixNoCase(address, L"https://"));
}

std::wstring ExpandLineBreaks(const wchar_t* begin, const wchar_t* end)
{
	std::wstring shown;
	for (const wchar_t* p = begin; p < end; ++p) {
		if (*p == L'\\' && p + 1 < end && p[1] == L'n') {
			shown += L"\r\n";
			++p;
		} else {
			shown += *p;
		}
	}
	return shown;
}

INT_PTR CALLBACK ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
	return kr::GuardCallback(FALSE, [&]() -> LRESULT {
		switch (message) {
		case WM_INITDIALOG:
			SetDlgItemTextW(dialog, DIALOG_TEXT_EDIT, reinterpret_cast<const wchar_t*>(lParam));
			SetFocus(dialog);
			return FALSE;
		case WM_COMMAND: {
			const int id = LOWORD(wParam);
			if (id == DIALOG_HOME_PAGE_BUTTON) {
				// Only a web address is handed to the shell, so the button never starts a program.
				if (IsWebAddress(HomePageAddress))
					ShellExecuteW(nullptr, L"open", HomePageAddress, L"", L"", SW_SHOW);
				EndDialog(dialog, DIALOG_HOME_PAGE_BUTTON);
				return TRUE;
			}
			// Escape and the close box send IDCANCEL; without it the dialog could not be
			// closed that way, so it closes like the close button.
			if (id == IDOK || id == ERROR_DIALOG_CLOSE || id == IDCANCEL) {
				EndDialog(dialog, id == IDCANCEL ? ERROR_DIALOG_CLOSE : id);
				return TRUE;
			}
			return FALSE;
		}
		case WM_DESTROY:
			return TRUE;
		default:
			return FALSE;
		}
	});
}

void SetDialogCaptureHook(DialogCaptureHook hook)
{
	captureHook = hook;
}

void SetMessageBoxCaptureHook(MessageBoxCaptureHook hook)
{
	boxHook = hook;
}

int ShowMessageBox(const wchar_t* text, const wchar_t* caption, unsigned type)
{
	if (text == nullptr)
		text = L"";
	if (boxHook != nullptr)
		return boxHook(text, caption, type);
	return MessageBoxW(MainWindow, text, caption, type);
}

int ShowErrorDialog(const wchar_t* text)
{
	DisengageWindow();
	// The music waits while the player reads, also when a screen started it while the
	// window was not engaged; the next engage resumes it where it stopped.
	PauseMusic();
	return ShowDialog(CapturedDialog::Error, text);
}

void ShowNoticeDialog(const wchar_t* text)
{
	DisengageWindow();
	PauseMusic();
	ShowDialog(CapturedDialog::Notice, text);
}

int ShowErrorDialogA(const char* text)
{
	std::wstring wide;
	if (text != nullptr && text[0] != 0) {
		const int n = MultiByteToWideChar(949, 0, text, -1, nullptr, 0);
		if (n > 1) {
			wide.resize(n);
			MultiByteToWideChar(949, 0, text, -1, wide.data(), n);
			wide.resize(n - 1);
		}
	}
	// The edit control breaks lines only at CR LF; the texts write a break as backslash, n.
	const std::wstring shown = L"\r\n" + ExpandLineBreaks(wide.data(), wide.data() + wide.size());
	return ShowDialog(CapturedDialog::Error, shown.c_str());
}
