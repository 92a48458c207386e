// The error and notice dialogs from the client's resources: the text in edit 1052, Escape
// and the close box closing like the close button, the CP949 variant's line breaks, and
// the home-page button's address rule.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "Core/Shell/ErrorDialog.h"

namespace {

// The tests open the real dialogs on the test's own thread, which stays blocked until the dialog
// is answered. A worker thread therefore polls for a visible dialog window of that thread, copies
// its edit text and posts a button click to end it. The line break test needs no worker, because a
// capture hook takes the text instead.
BOOL CALLBACK FindDialog(HWND window, LPARAM param)
{
	wchar_t name[16];
	if (IsWindowVisible(window) && GetClassNameW(window, name, 16) && std::wstring(name) == L"#32770") {
		*reinterpret_cast<HWND*>(param) = window;
		return FALSE;
	}
	return TRUE;
}

// Finds this process's dialog, reads its edit and answers it with button.
class Answerer {
public:
	explicit Answerer(WORD button) : button(button), worker([this] { Run(); }) {}
	~Answerer() { worker.join(); }
	std::wstring text;

private:
	void Run()
	{
		// Gives up after 200 tries of 30 ms, about 6 seconds, leaving text empty.
		for (int i = 0; i < 200; ++i) {
			HWND found = nullptr;
			EnumThreadWindows(mainThread, &FindDialog, reinterpret_cast<LPARAM>(&found));
			if (found != nullptr) {
				wchar_t edit[512] = {};
				GetDlgItemTextW(found, DIALOG_TEXT_EDIT, edit, 512);
				text = edit;
				// The text is stored before this post, because the click releases the test thread,
				// which reads text before the worker is joined.
				PostMessageW(found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
				return;
			}
			Sleep(30);
		}
	}
	WORD button;
	// Initialised on the constructing thread, and declared before worker so that it is set when
	// Run starts.
	DWORD mainThread = GetCurrentThreadId();
	std::thread worker;
};

TEST(ShellDialog, EscapeAndTheCloseBoxCloseTheErrorDialog)
{
	for (WORD button : {WORD(IDCANCEL), WORD(ERROR_DIALOG_CLOSE), WORD(IDOK)}) {
		int result = 0;
		std::wstring shown;
		{
			Answerer answerer(button);
			result = ShowErrorDialog(L"line one\r\nline two");
			Sleep(50);
			shown = answerer.text;
		}
		// Cancel comes back as the close button's id; the other two buttons return their own.
		EXPECT_EQ(result, button == IDCANCEL ? ERROR_DIALOG_CLOSE : button);
		EXPECT_EQ(shown, L"line one\r\nline two");
	}
}

TEST(ShellDialog, NoticeDialogClosesOnItsButtons)
{
	const wchar_t* saved = HomePageAddress;
	HomePageAddress = L"C:\\windows\\notepad.exe";  // never handed to the shell
	for (WORD button : {WORD(DIALOG_HOME_PAGE_BUTTON), WORD(IDCANCEL)}) {
		Answerer answerer(button);
		ShowNoticeDialog(L"notice");
	}
	HomePageAddress = saved;
}

std::wstring captured;
int Capture(CapturedDialog, const wchar_t* text)
{
	captured = text;
	return ERROR_DIALOG_CLOSE;
}

TEST(ShellDialog, NarrowTextGetsItsLineBreaks)
{
	SetDialogCaptureHook(&Capture);
	// The \\n here is a backslash and a letter, which becomes a real CR LF; another CR LF is put
	// in front.
	ShowErrorDialogA("[\xC5\xD7\xBD\xBA\xC6\xAE] File Load Error.\\nnext");
	EXPECT_EQ(captured, L"\r\n[테스트] File Load Error.\r\nnext");
	ShowErrorDialogA("plain");
	EXPECT_EQ(captured, L"\r\nplain");
	SetDialogCaptureHook(nullptr);
	EXPECT_EQ(ExpandLineBreaks(L"a\\nb\\", nullptr), L"");
	const std::wstring text = L"a\\nb\\";
	// A backslash at the very end, with no n after it, is kept.
	EXPECT_EQ(ExpandLineBreaks(text.data(), text.data() + text.size()), L"a\r\nb\\");
}

TEST(ShellDialog, OnlyWebAddressesAreOpened)
{
	EXPECT_TRUE(IsWebAddress(L"http://zelt.example/"));
	EXPECT_TRUE(IsWebAddress(L"HTTPS://zelt.example/news"));
	EXPECT_FALSE(IsWebAddress(L"file:///C:/windows/system32/calc.exe"));
	EXPECT_FALSE(IsWebAddress(L"calc.exe"));
	EXPECT_FALSE(IsWebAddress(L"http:"));
	EXPECT_FALSE(IsWebAddress(nullptr));
}

}  // namespace
