// Edit boxes on the real window and device: the password drawn without its glyphs, the
// composition's underlines bounded by the composition in the text, the real clipboard
// after Ctrl+C, and the input-method calls on a window without an input context.
#include "Render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <string>

#include "Core/Shell/GameWindow.h"
#include "FakeTick.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

std::wstring Text(const CEditBox& box)
{
	return std::wstring(box.GetText().from, box.GetText().to);
}

// Ctrl held in the thread's key state, as GetKeyState reads it, while it lives.
class CtrlHeld {
public:
	CtrlHeld()
	{
		GetKeyboardState(saved);
		BYTE keys[256];
		std::memcpy(keys, saved, sizeof keys);
		keys[VK_CONTROL] = 0x80;
		keys[VK_LCONTROL] = 0x80;
		SetKeyboardState(keys);
	}
	~CtrlHeld() { SetKeyboardState(saved); }
	CtrlHeld(const CtrlHeld&) = delete;
	CtrlHeld& operator=(const CtrlHeld&) = delete;

private:
	BYTE saved[256];
};

std::wstring ClipboardText()
{
	std::wstring text;
	if (!OpenClipboard(nullptr))
		return L"<not opened>";
	if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
		if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
			text = units;
			GlobalUnlock(data);
		}
	} else {
		text = L"<none>";
	}
	CloseClipboard();
	return text;
}

class EditBoxDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		CConsole::Clear();
		ActiveEditLine = nullptr;
		EditInputState.composing = false;
		EditInputState.attributes.Clear();
		EditInputState.clauses.Clear();
		savedWindow = MainWindow;
		MainWindow = TestWindow();
	}
	void TearDown() override
	{
		CConsole::Clear();
		ActiveEditLine = nullptr;
		MainWindow = savedWindow;
		Render2DTest::TearDown();
	}
	CEditBox* Box(std::int32_t id, std::int32_t x, std::int32_t y)
	{
		auto* box = dynamic_cast<CEditBox*>(CConsole::CreateAppended(id, 33, x, y, 200, 16));
		EXPECT_NE(box, nullptr);
		return box;
	}
	// The pixels of a rectangle of the frame read back.
	std::vector<std::uint32_t> Area(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
	{
		std::vector<std::uint32_t> area;
		for (std::int32_t row = y; row < y + h; ++row)
			for (std::int32_t col = x; col < x + w; ++col)
				area.push_back(At(col, row));
		return area;
	}
	void NextFrame()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}

	HWND savedWindow = nullptr;
	FakeTick tick;
};

}  // namespace

TEST_F(EditBoxDevice, APasswordShowsMasksNeverItsUnits)
{
	const std::wstring secret = L"가W";
	const std::wstring masks = L"**";
	// The password box and a plain room-title box (the same frame) side by side.
	CEditBox* password = Box(37, 100, 100);
	CEditBox* title = Box(35, 100, 300);
	CEditBox* plain = Box(35, 100, 500);
	password->SetText(secret.data(), secret.data() + secret.size());
	title->SetText(masks.data(), masks.data() + masks.size());
	plain->SetText(secret.data(), secret.data() + secret.size());
	ASSERT_EQ(Text(*password), secret);
	password->Draw();
	title->Draw();
	plain->Draw();
	Finish();
	const auto drawnPassword = Area(90, 95, 220, 30);
	EXPECT_EQ(drawnPassword, Area(90, 295, 220, 30));
	EXPECT_NE(drawnPassword, Area(90, 495, 220, 30));
	// Something was drawn over the cleared frame inside the box.
	size_t changed = 0;
	for (std::uint32_t pixel : Area(100, 100, 40, 20))
		changed += pixel != CLEAR_RGB;
	EXPECT_GT(changed, 0u);
}

TEST_F(EditBoxDevice, TheAttributeUnderlinesStopAtTheComposition)
{
	FakeEditPlatform platform;
	CEditBox* box = Box(41, 100, 100);
	ASSERT_TRUE(CConsole::MoveFocus(box));
	box->OnMessage(MainWindow, WM_IME_STARTCOMPOSITION, 0, 0);
	platform.composition = L"가";
	platform.attributes.assign(12, 1);  // far more attributes than composed units
	box->OnMessage(MainWindow, WM_IME_COMPOSITION, 0, 0x0008 | 0x0010);
	ASSERT_EQ(Text(*box), L"가");
	ASSERT_EQ(EditInputState.attributes.Count(), 12u);
	FakeTick::now = EditInputState.lastActivity + 600;  // the caret in its hidden half
	box->Draw();
	Finish();
	const G3DFont& font = renderer->GetFont(0);
	const std::int32_t row = 100 + font.cellHeight + 6;
	const float advance = renderer->GetFont(0).MeasureText(L"가", L"가" + 1);
	std::int32_t greenFrom = -1, greenTo = -1;
	for (std::int32_t x = 90; x < 320; ++x) {
		const std::uint32_t pixel = At(x, row);
		if ((pixel & 0xFF00) > 0xC000 && (pixel & 0xFF0000) < 0x400000) {
			if (greenFrom < 0)
				greenFrom = x;
			greenTo = x;
		}
	}
	ASSERT_GE(greenFrom, 0) << "no underline";
	EXPECT_GE(greenFrom, 100);
	EXPECT_LE(greenTo, 100 + static_cast<std::int32_t>(advance) + 1);
}

TEST_F(EditBoxDevice, CtrlCPutsTheSelectionOnTheRealClipboard)
{
	Finish();
	CEditBox* box = Box(35, 100, 100);
	ASSERT_TRUE(CConsole::MoveFocus(box));
	for (wchar_t unit : std::wstring(L"ab cd"))
		box->OnMessage(MainWindow, WM_CHAR, unit, 0);
	{
		const CtrlHeld ctrl;
		ASSERT_TRUE(CurrentEditPlatform().KeyHeld(VK_CONTROL));
		EXPECT_EQ(box->OnMessage(MainWindow, WM_KEYDOWN, 'A', 0), 1);
		EXPECT_EQ(box->OnMessage(MainWindow, WM_KEYDOWN, 'C', 0), 1);
	}
	EXPECT_EQ(ClipboardText(), L"ab cd");
	// A password box leaves the clipboard as it was.
	CEditBox* password = Box(38, 100, 200);
	ASSERT_TRUE(CConsole::MoveFocus(password));
	for (wchar_t unit : std::wstring(L"pw"))
		password->OnMessage(MainWindow, WM_CHAR, unit, 0);
	{
		const CtrlHeld ctrl;
		password->OnMessage(MainWindow, WM_KEYDOWN, 'A', 0);
		password->OnMessage(MainWindow, WM_KEYDOWN, 'C', 0);
		password->OnMessage(MainWindow, WM_KEYDOWN, 'X', 0);
	}
	EXPECT_EQ(ClipboardText(), L"ab cd");
	EXPECT_EQ(Text(*password), L"pw");
}

TEST_F(EditBoxDevice, WithoutAnInputContextTheInputMethodIsLeftAlone)
{
	Finish();
	HWND window = CreateWindowExW(0, L"STATIC", L"no input method", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
		GetModuleHandleW(nullptr), nullptr);
	ASSERT_NE(window, nullptr);
	HIMC previous = ImmAssociateContext(window, nullptr);
	MainWindow = window;
	EditPlatform& system = SystemEditPlatform();
	EXPECT_FALSE(system.HasInputContext());
	EXPECT_FALSE(system.IsInputOpen());
	EXPECT_LT(system.ReadComposition(CompositionPart::Composition, nullptr, 0), 0);

	CEditBox* first = Box(35, 100, 100);
	CEditBox* second = Box(41, 100, 200);
	ASSERT_TRUE(CConsole::MoveFocus(first));
	first->OnMessage(window, WM_CHAR, 'a', 0);
	first->OnMessage(window, WM_IME_STARTCOMPOSITION, 0, 0);
	first->OnMessage(window, WM_IME_COMPOSITION, 0, 0x0008 | 0x0010 | 0x0020 | 0x0080 | 0x0800);
	first->OnMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
	EXPECT_EQ(Text(*first), L"a");
	ASSERT_TRUE(CConsole::MoveFocus(second));  // activation and KillFocus skip the input method
	EXPECT_EQ(ActiveEditLine, &second->line);

	MainWindow = TestWindow();
	ImmAssociateContext(window, previous);
	DestroyWindow(window);
}

TEST_F(EditBoxDevice, TheChatLineDrawsItsFieldAndText)
{
	ClientSize = {1024, 768};
	CUIChatField& field = CUIChatField::Instance();
	field.Toggle(300, 600, 432, 20);
	for (wchar_t unit : std::wstring(L"hello"))
		field.OnMessage(MainWindow, WM_CHAR, unit, 0);
	CConsole::DetachChatField();
	field.Toggle(300, 600, 432, 20);
	EXPECT_EQ(Text(field), L"");
	field.OnMessage(MainWindow, WM_CHAR, 'x', 0);
	SweepAndDrawWidgets();
	Finish();
	// The field's fill under the text line, left of the text.
	const std::uint32_t fill = At(297, 612);
	EXPECT_NE(fill, CLEAR_RGB);
	CConsole::DetachChatField();
}

TEST_F(EditBoxDevice, ABroadcastOfOneFullLinePutsTheCaretMarkOnTheSecondRow)
{
	auto* box = new CBroadEditBox();
	box->x = 200;
	box->y = 100;
	box->width = 620;
	box->height = 120;
	CConsole::Append(box);
	const std::wstring line(93, L'a');
	box->inner.SetText(line.data(), line.data() + line.size());
	ASSERT_TRUE(CConsole::MoveFocus(box));
	TouchCaret();
	box->Draw();
	Finish();
	// The mark: a bar a little left of the box's x on the second row (baseline y + 38);
	// the first row holds the text from x on.
	auto inked = [&](std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
		size_t n = 0;
		for (std::int32_t yy = y0; yy < y0 + h; ++yy)
			for (std::int32_t xx = x0; xx < x0 + w; ++xx)
				n += (At(xx, yy) & 0xFF) > 0xA0;
		return n;
	};
	EXPECT_GT(inked(196, 126, 6, 13), 0u);  // the second row's mark
	EXPECT_EQ(inked(196, 146, 6, 13), 0u);  // no third row
	EXPECT_GT(inked(200, 106, 100, 13), 0u);  // the first row's text
}
