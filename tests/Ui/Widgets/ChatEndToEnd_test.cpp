// The chat input line in the logged-in client, through the real game window: after a
// login against the scripted fake servers, Enter opens the line with the focus, typed
// characters and a Korean composition fill it, Ctrl+C puts it on the real clipboard and
// Enter again closes the line and sends it to the fake name server, which logs it. The
// input method is the one thing fed by the test (Wine under Xvfb has none); its messages
// still come through the window.
#include "Net/NetTest_support.cpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/LoggedInGame.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr LPARAM COMPSTR = 0x0008;
constexpr LPARAM RESULTSTR = 0x0800;

void IgnoreWidgetLine(const char*) {}

// The system's clipboard and keyboard, with a composition the test sets.
class ComposingPlatform : public EditPlatform {
public:
	ComposingPlatform() { SetEditPlatform(this); }
	~ComposingPlatform() override { SetEditPlatform(nullptr); }
	ComposingPlatform(const ComposingPlatform&) = delete;
	ComposingPlatform& operator=(const ComposingPlatform&) = delete;

	bool HasInputContext() override { return true; }
	bool IsInputOpen() override { return true; }
	void SetInputOpen(bool) override {}
	void CompleteComposition() override {}
	std::int32_t ReadComposition(CompositionPart part, void* buffer, std::uint32_t bytes) override
	{
		const std::wstring* text = part == CompositionPart::Result ? &result
			: part == CompositionPart::Composition                 ? &composition
																	: nullptr;
		if (text == nullptr)
			return 0;
		const auto size = static_cast<std::uint32_t>(text->size() * sizeof(wchar_t));
		if (buffer != nullptr && size != 0)
			std::memcpy(buffer, text->data(), std::min(size, bytes));
		return static_cast<std::int32_t>(size);
	}
	bool CopyText(kr::RangeW text) override { return SystemEditPlatform().CopyText(text); }
	bool KeyHeld(int key) override { return SystemEditPlatform().KeyHeld(key); }

	std::wstring result, composition;
};

std::wstring ClipboardText()
{
	std::wstring text = L"<none>";
	if (!OpenClipboard(nullptr))
		return L"<not opened>";
	if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
		if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
			text = units;
			GlobalUnlock(data);
		}
	}
	CloseClipboard();
	return text;
}

class ChatEndToEnd : public LoggedInGame {
protected:
	ChatEndToEnd() : LoggedInGame("chatline", 20000) {}
	void SetUp() override
	{
		LoggedInGame::SetUp();
		SetWidgetLogSink(&IgnoreWidgetLine);
		ResetChatInputState();
	}
	void TearDown() override
	{
		SetWidgetLogSink(nullptr);
		CConsole::DetachChatField();
		LoggedInGame::TearDown();
	}
	static void Enter()
	{
		SendMessageW(MainWindow, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
		SendMessageW(MainWindow, WM_CHAR, 13, 1 | 0x1C << 16);
	}
	static void Char(wchar_t unit) { SendMessageW(MainWindow, WM_CHAR, unit, 1); }
	// A held Ctrl and one key through the window, with its real scan code.
	static void CtrlKey(WPARAM key, UINT scan)
	{
		BYTE saved[256];
		GetKeyboardState(saved);
		BYTE keys[256];
		std::memcpy(keys, saved, sizeof keys);
		keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
		SetKeyboardState(keys);
		SendMessageW(MainWindow, WM_KEYDOWN, key, 1 | scan << 16);
		SendMessageW(MainWindow, WM_KEYUP, key, 1 | scan << 16 | 0xC0000000u);
		SetKeyboardState(saved);
	}
};

}  // namespace

TEST_F(ChatEndToEnd, EnterOpensTheLineTypingFillsItCtrlCCopiesItAndEnterSubmitsIt)
{
	LogIn();
	if (HasFatalFailure())
		return;
	CUIChatField& field = CUIChatField::Instance();
	WindowEngaged = 1;
	// Channel select takes no chat: the player goes on to the main lobby.
	BuildMainLobbyScreen();
	Frame();
	const std::vector<std::uint32_t> closed = pixels;

	Enter();
	ASSERT_EQ(CConsole::Find(32), &field);
	EXPECT_EQ(CConsole::Focused(), &field);
	EXPECT_EQ(CConsole::Head(), &field);

	for (wchar_t unit : std::wstring(L"ab "))
		Char(unit);
	// Korean arrives from the input method; the same units as plain characters are dropped.
	Char(L'가');
	ComposingPlatform platform;
	SendMessageW(MainWindow, WM_IME_STARTCOMPOSITION, 0, 0);
	platform.composition = L"가";
	SendMessageW(MainWindow, WM_IME_COMPOSITION, 0, COMPSTR);
	platform.result = L"가";
	platform.composition = L"나";
	SendMessageW(MainWindow, WM_IME_COMPOSITION, 0, RESULTSTR | COMPSTR);
	platform.result = L"나";
	SendMessageW(MainWindow, WM_IME_COMPOSITION, 0, RESULTSTR);
	SendMessageW(MainWindow, WM_IME_ENDCOMPOSITION, 0, 0);
	EXPECT_EQ(std::wstring(field.GetText().from, field.GetText().to), L"ab 가나");

	// The open line is drawn with the frame.
	Frame();
	const std::vector<std::uint32_t>& open = pixels;
	ASSERT_EQ(open.size(), closed.size());
	ASSERT_FALSE(open.empty());
	size_t differing = 0;
	for (std::int32_t y = field.y; y < field.y + 22; ++y)
		for (std::int32_t x = field.x - 6; x < field.x + field.width; ++x)
			differing += open[static_cast<size_t>(y) * width + x] != closed[static_cast<size_t>(y) * width + x];
	EXPECT_GT(differing, 0u);

	CtrlKey('A', 0x1E);
	CtrlKey('C', 0x2E);
	EXPECT_EQ(ClipboardText(), L"ab 가나");

	Enter();
	// The line reaches the name server as a room line in CP949: type 0x22, mode ' ', the
	// 7 bytes "ab " 0xB0A1 0xB3AA.
	EXPECT_TRUE(unix_tools::WaitForText(fakes + "/name.log",
		"\"cls\": 36, \"kind\": \"chat_text\", \"payload\": \"222027616220b0a1b3aa\"", 5000))
		<< unix_tools::ReadFile(fakes + "/name.log") << unix_tools::ReadFile(fakes + "/game.log");
	EXPECT_EQ(CConsole::Find(32), nullptr);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_EQ(std::wstring(field.GetText().from, field.GetText().to), L"");
}
