// The login window: Tab, Shift+Tab and Enter between its controls, the text limits, the
// painted button, the refusals of Submit, closing it; and the window of Zelt.exe started
// by the stand-in launcher, read back from the screen.
#include <gtest/gtest.h>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/LauncherHandoff.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Shell/ShellTestSupport.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"

namespace {

using namespace shell_test;

// Polls five times with 10 ms sleeps, about 50 ms in all, so that messages posted while one is
// handled are handled too before a test checks the result. A quit surfaces here as
// kr::QuitException, which TearDown has to catch.
void Pump()
{
	for (int i = 0; i < 5; ++i) {
		kr::MessageLoop::Poll(nullptr, 0);
		Sleep(10);
	}
}

// Changes the calling thread's own key table, not the real keyboard, so the window code must run
// on this thread to see it. The high bit, 0x80, marks a key as down; the other 255 entries are
// written back as read.
void SetShift(bool down)
{
	BYTE keys[256];
	GetKeyboardState(keys);
	keys[VK_SHIFT] = down ? 0x80 : 0;
	SetKeyboardState(keys);
}

void Key(HWND control, WPARAM key)
{
	// Posted rather than sent: a sent message goes straight to the window procedure and would
	// bypass whatever the message loop does with keys before dispatch.
	PostMessageW(control, WM_KEYDOWN, key, 1);
	Pump();
}

class ShellLogin : public ::testing::Test {
protected:
	void SetUp() override
	{
		MakeGameFolder("kr");
		LoadConfig();
		GameTextTable.Load();
		// Cleared before the window is made, because the tests that submit without typing an id
		// expect the empty id refusal.
		Config.loginId = kr::WString();
		basic = new kr::BasicTranslator;
		basic->LinkFirst();
		login = new LoginWindow;
		AddTranslatorToChain();
		SetForegroundWindow(MainWindow);
		Pump();
	}
	void TearDown() override
	{
		ZeltTranslator.Unlink();
		if (MainWindow != nullptr && IsWindow(MainWindow)) {
			// Destroying the window can end in a quit, which Pump throws; it is swallowed so that
			// the unlinking and the Shift reset below still happen.
			try {
				DestroyWindow(MainWindow);
				Pump();
			} catch (const kr::QuitException&) {
			}
		}
		MainWindow = nullptr;
		// Unlinked before the delete, or the translator chain would keep a pointer to freed
		// memory.
		basic->Unlink();
		delete basic;
		SetShift(false);
	}
	testing_support::TempFolder folder;
	kr::BasicTranslator* basic = nullptr;
	LoginWindow* login = nullptr;
};

TEST_F(ShellLogin, TabShiftTabAndEnterMoveAsTheTableSays)
{
	struct Step {
		// Pointers to members let the table name controls whose handles are read from the
		// fixture's window only as each step runs.
		HWND LoginWindow::*from;
		WPARAM key;
		bool shift;
		HWND LoginWindow::*to;
	} steps[] = {
		{&LoginWindow::idEdit, VK_RETURN, false, &LoginWindow::passwordEdit},
		{&LoginWindow::serverCombo, VK_RETURN, false, &LoginWindow::idEdit},
		{&LoginWindow::idEdit, VK_TAB, false, &LoginWindow::passwordEdit},
		{&LoginWindow::passwordEdit, VK_TAB, false, &LoginWindow::serverCombo},
		{&LoginWindow::serverCombo, VK_TAB, true, &LoginWindow::passwordEdit},
		{&LoginWindow::passwordEdit, VK_TAB, true, &LoginWindow::idEdit},
	};
	for (const Step& step : steps) {
		SetFocus(login->*step.from);
		SetShift(step.shift);
		Key(login->*step.from, step.key);
		EXPECT_EQ(GetFocus(), login->*step.to);
	}
}

TEST_F(ShellLogin, EditsHoldAtMost16And14Characters)
{
	// Twenty characters overrun both limits. They are sent as typing because an edit control's
	// limit does not bind text set by SetWindowTextW.
	for (int i = 0; i < 20; ++i) {
		SendMessageW(login->idEdit, WM_CHAR, 'a', 1);
		SendMessageW(login->passwordEdit, WM_CHAR, 'b', 1);
	}
	EXPECT_EQ(GetWindowTextLengthW(login->idEdit), LOGIN_ID_LIMIT);
	EXPECT_EQ(GetWindowTextLengthW(login->passwordEdit), LOGIN_PASSWORD_LIMIT);
}

TEST_F(ShellLogin, SubmitRefusesEmptyFieldsAndAnEmptyServerList)
{
	DialogPresser presser;
	// Enter in the password edit submits: the id is empty.
	SetFocus(login->passwordEdit);
	Key(login->passwordEdit, VK_RETURN);
	EXPECT_TRUE(presser.SawText(L"t2046")) << presser.Describe();
	// With the id filled and the password still empty, Submit gets one check further and gives a
	// different text.
	SetWindowTextW(login->idEdit, L"player");
	login->Submit();
	EXPECT_TRUE(presser.SawText(L"t2049")) << presser.Describe();
	// The id is stored in Config even though this Submit was refused.
	EXPECT_EQ(std::wstring(Config.loginId.Data(), Config.loginId.Count()), L"player");
	// No server to try must not divide by zero.
	Config.serverList.servers = kr::Array<ServerEntry>();
	SetWindowTextW(login->passwordEdit, L"secret");
	login->Submit();
	EXPECT_TRUE(presser.SawText(L"t2054")) << presser.Describe();
	EXPECT_EQ(login->connectingDialog, nullptr);
}

TEST_F(ShellLogin, PressInsideAndReleaseOutsideDoesNotSubmit)
{
	DialogPresser presser;
	SendMessageW(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 250));
	EXPECT_EQ(login->LoginButtonState, 1);
	SendMessageW(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
	EXPECT_EQ(login->LoginButtonState, 0);
	Pump();
	EXPECT_TRUE(presser.Seen().empty());
	// No new press comes before this release, so the release position alone decides; the empty id
	// then gives t2046.
	SendMessageW(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(300, 250));  // inside: submits
	Pump();
	EXPECT_TRUE(presser.SawText(L"t2046")) << presser.Describe();
}

TEST_F(ShellLogin, ClosingEndsWithTheQuitCode)
{
	PostMessageW(MainWindow, WM_CLOSE, 0, 0);
	// A value other than the expected 0, so the test fails if no quit arrives within the 50 polls.
	std::int32_t code = 99;
	try {
		for (int i = 0; i < 50; ++i) {
			kr::MessageLoop::Poll(nullptr, 0);
			Sleep(10);
		}
	} catch (const kr::QuitException& quit) {
		code = quit.code;
	}
	EXPECT_EQ(code, 0);
	EXPECT_EQ(TheLoginWindow, nullptr);
	MainWindow = nullptr;
}

TEST(ShellLoginProgram, ShowsItsBitmapsAndClosesWithASavedSettingsFile)
{
	testing_support::TempFolder folder;
	MakeGameFolder("kr");
	DialogPresser presser;
	Child launcher(LauncherCommand(LauncherAck));
	ASSERT_TRUE(launcher.Started());
	presser.SetRoot(launcher.Id());
	HWND window = FindWindowOf(0, L"ZELT2207");
	ASSERT_NE(window, nullptr);
	Sleep(500);
	RECT client;
	GetClientRect(window, &client);
	EXPECT_EQ(client.right, LOGIN_CLIENT_WIDTH);
	EXPECT_EQ(client.bottom, LOGIN_CLIENT_HEIGHT);
	POINT origin = {0, 0};
	// The screen's device context takes screen coordinates, so the client offsets are added to
	// this origin.
	ClientToScreen(window, &origin);
	HDC screen = GetDC(nullptr);
	// The background's colour away from the controls; the button sheet's colour where the
	// highlight cell of the focused edit is drawn (the saved id "ID" puts the focus into the
	// password edit).
	const COLORREF background = GetPixel(screen, origin.x + 5, origin.y + 5);
	const COLORREF highlight = GetPixel(screen, origin.x + 40, origin.y + 263);
	ReleaseDC(nullptr, screen);
	// The constants hold red in the high byte while COLORREF holds it in the low one: 0x112233
	// becomes RGB(0x11, 0x22, 0x33), stored as 0x332211.
	EXPECT_EQ(background, RGB((BACKGROUND_COLOUR >> 16) & 0xFF, (BACKGROUND_COLOUR >> 8) & 0xFF, BACKGROUND_COLOUR & 0xFF));
	EXPECT_EQ(highlight, RGB((BUTTON_COLOUR >> 16) & 0xFF, (BUTTON_COLOUR >> 8) & 0xFF, BUTTON_COLOUR & 0xFF));
	// Removed while the program runs, so finding the file after the exit proves that closing wrote
	// it.
	DeleteFileW(L"kvaro\\config.json");
	PostMessageW(window, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher.Wait(), 0u);
	EXPECT_NE(GetFileAttributesW(L"kvaro\\config.json"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
