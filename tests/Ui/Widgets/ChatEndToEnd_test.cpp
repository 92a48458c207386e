// The chat input line in the logged-in client, through the real game window: after a
// login against the scripted fake servers, Enter opens the line with the focus, typed
// characters and a Korean composition fill it, Ctrl+C puts it on the real clipboard and
// Enter again hands it to the chat submission and closes the line. The input method is
// the one thing fed by the test (Wine under Xvfb has none); its messages still come
// through the window.
#include "Net/NetTest_support.cpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Net/ChatModel.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DSettings.h"
#include "UnixTools.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t CLOCK = 1700000000;
constexpr int WELCOME_SLOT = 1452;
constexpr LPARAM COMPSTR = 0x0008;
constexpr LPARAM RESULTSTR = 0x0800;

void IgnoreWidgetLine(const char*) {}

// The settings the renderer starts with, as the device tests write them.
void UseRendererSettings()
{
	const G3DSettings settings = ReadRendererSettings();
	Config.filtering = settings.filtering;
	Config.specialEffect = settings.specialEffect;
	Config.shadowDetail = settings.shadowDetail;
	Config.highTexture = settings.highTexture;
	Config.fullScreen = settings.fullScreen;
	Config.refreshRate = settings.refreshRate;
	Config.font = kr::WString::FromRange(kr::RangeW(settings.font.data(), settings.font.data() + settings.font.size()));
}

// Back buffer 0 as 0x00RRGGBB values, row by row.
std::vector<std::uint32_t> BackBufferPixels(G3D& renderer, std::uint32_t& width)
{
	std::vector<std::uint32_t> pixels;
	IDirect3DDevice9* device = renderer.Device();
	IDirect3DSurface9* target = nullptr;
	if (device == nullptr || FAILED(device->GetRenderTarget(0, &target)))
		return pixels;
	D3DSURFACE_DESC desc = {};
	target->GetDesc(&desc);
	IDirect3DSurface9* copy = nullptr;
	if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
		D3DLOCKED_RECT locked = {};
		if (SUCCEEDED(device->GetRenderTargetData(target, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
			pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
			for (UINT y = 0; y < desc.Height; ++y) {
				const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
				for (UINT x = 0; x < desc.Width; ++x)
					pixels[y * desc.Width + x] = row[x] & 0xFFFFFF;
			}
			copy->UnlockRect();
			width = desc.Width;
		}
		copy->Release();
	}
	target->Release();
	return pixels;
}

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

class ChatEndToEnd : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		UseRendererSettings();
		renderer = std::make_unique<G3D>();
		const DWORD pid = GetCurrentProcessId();
		fakes = "/tmp/zelt-chatline-" + std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(unix_tools::WinePath(fakes).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		namePort = static_cast<std::uint16_t>(20000 + (pid % 1500) * 4);  // below the ephemeral ports
		gamePort = static_cast<std::uint16_t>(namePort + 1);
		SetWidgetLogSink(&IgnoreWidgetLine);
	}
	void TearDown() override
	{
		SetWidgetLogSink(nullptr);
		WindowEngaged = 0;
		CConsole::DetachChatField();
		ResetNetworkState();
		DestroyAllScenes();
		CConsole::Clear();
		NoticeObject.Clear();
		renderer.reset();
		NetTest::TearDown();
	}
	void LogIn()
	{
		Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"tester"));
		Config.password = kr::WString::FromRangeZ(kr::RangeW(L"secret"));
		unix_tools::WriteFile(fakes + "/name.json", "{\"key\": 4660, \"account\": {\"id\": \"tester\", \"password\": \"secret\"},"
			" \"profile\": {\"nickname\": \"Nick\", \"unit_decks\": 3, \"skill_decks\": 2},"
			" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
			" \"lifetime\": 15, \"stop_when_idle\": true}");
		unix_tools::WriteFile(fakes + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": "
			+ std::to_string(CLOCK) + ", \"notices\": {\"code\": \"'\", \"every\": 0.5}, \"lifetime\": 15,"
			" \"stop_when_idle\": true}");
		const std::string nameLog = fakes + "/name.log";
		const std::string gameLog = fakes + "/game.log";
		DeleteFileW(unix_tools::WinePath(nameLog).c_str());
		DeleteFileW(unix_tools::WinePath(gameLog).c_str());
		ASSERT_TRUE(unix_tools::StartFake("fake_name_server.py", namePort, fakes + "/name.json", nameLog));
		ASSERT_TRUE(unix_tools::StartFake("fake_game_server.py", gamePort, fakes + "/game.json", gameLog));
		ASSERT_TRUE(unix_tools::WaitForText(nameLog, "\"listening\"", 8000));
		ASSERT_TRUE(unix_tools::WaitForText(gameLog, "\"listening\"", 8000));
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
		const DWORD until = GetTickCount() + 10000;
		while (NoticeText() != T(WELCOME_SLOT) && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = world.tick + 50;
			PumpNetwork();
		}
		ASSERT_EQ(NoticeText(), T(WELCOME_SLOT)) << unix_tools::ReadFile(gameLog);
		ASSERT_TRUE(renderer->HasDevice());
	}
	// One frame as the frame loop draws it, read back.
	std::vector<std::uint32_t> Frame()
	{
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		DrawComponentTree();
		renderer->EndFrame();
		std::vector<std::uint32_t> pixels = BackBufferPixels(*renderer, width);
		renderer->Present();
		return pixels;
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

	std::unique_ptr<G3D> renderer;
	std::string fakes;
	std::uint16_t namePort = 0;
	std::uint16_t gamePort = 0;
	std::uint32_t width = 0;
};

}  // namespace

TEST_F(ChatEndToEnd, EnterOpensTheLineTypingFillsItCtrlCCopiesItAndEnterSubmitsIt)
{
	LogIn();
	if (HasFatalFailure())
		return;
	CUIChatField& field = CUIChatField::Instance();
	WindowEngaged = 1;
	const std::vector<std::uint32_t> closed = Frame();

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
	const std::vector<std::uint32_t> open = Frame();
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

	const std::uint32_t before = SubmittedChatLineCount();
	Enter();
	EXPECT_EQ(SubmittedChatLineCount(), before + 1);
	EXPECT_EQ(std::wstring(LastSubmittedChatLine().from, LastSubmittedChatLine().to), L"ab 가나");
	EXPECT_EQ(CConsole::Find(32), nullptr);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_EQ(std::wstring(field.GetText().from, field.GetText().to), L"");
}
