// The chat window without a device: its list and scroll, the hit regions, the toolbar's
// actions, drag, resize, wheel, the minimised icon and overlay, placement, the user menu and
// the whisper, and real mouse messages reaching it through the component routing.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Shell/GameWindow.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/NetTestSupport.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t X = 100;  // the open window's anchor in these tests
constexpr std::int32_t Y = 200;
constexpr std::int32_t W = SceneChatView::LIST_WIDTH;
constexpr std::int32_t H = 194;
constexpr std::int32_t B = Y + H;

// The centre of toolbar button k (2 to 10).
constexpr std::int32_t ButtonX(std::int32_t k)
{
	return X + 27 + 21 * (k - 2) + 10;
}
constexpr std::int32_t ROW_Y = Y - 25;

SceneChatView& View()
{
	return SceneChatView::Instance();
}

std::int32_t SumOfLines()
{
	std::int32_t sum = 0;
	for (const ChatMessage* m = View().Oldest(); m != nullptr; m = m->newer)
		sum += static_cast<std::int32_t>(m->lineCount) * SceneChatView::LINE_HEIGHT;
	return sum;
}

class ChatWindow : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ClientSize = {1024, 768};
		View().OnSizeChanged(1024, 768);
	}
	void TearDown() override
	{
		CUIChatField::Instance().SetWhisper(nullptr);
		CConsole::Clear();
		Interaction = ComponentInteraction{};
		InputState = SharedInputState{};
		CConsole::ScreenCode = 0;
		GuildState = 0;
		UserQueryToChat = 0;
		NetTest::TearDown();
	}
	// The window open at (X, Y), list 266 x 194.
	static void Open()
	{
		ToggleChatWindow();
		View().Place(X, Y, W, H);
	}
	static void AddLines(int n, ChatUser* sender = nullptr)
	{
		for (int i = 0; i < n; ++i)
			SceneChatView::AddMessage(' ', sender, std::to_wstring(i).c_str());
	}
	// A message created at tick `created`.
	static void AddAt(std::uint32_t created, const wchar_t* text)
	{
		auto message = std::make_unique<ChatMessage>('&', nullptr, text);
		message->created = created;
		View().AppendMessage(std::move(message));
	}
	static void Click(std::int32_t x, std::int32_t y)
	{
		View().OnLButtonDown(x, y);
		View().OnLButtonUp(x, y);
	}
};

}  // namespace

TEST_F(ChatWindow, KeepsTheNewest256LinesAndTheirHeight)
{
	SceneChatView::AddMessage('$', nullptr, L"first");
	SceneChatView::AddMessage('#', FindOrAddChatUser(L"bob"), L"hi");
	ASSERT_EQ(SceneChatView::Messages().size(), 2u);
	EXPECT_EQ(SceneChatView::Messages()[0].kind, '$');
	EXPECT_EQ(SceneChatView::Messages()[0].sender, L"");
	EXPECT_EQ(SceneChatView::Messages()[1].sender, L"bob");
	for (int i = 0; i < 300; ++i)
		SceneChatView::AddMessage('&', nullptr, std::to_wstring(i).c_str());
	ASSERT_EQ(SceneChatView::Messages().size(), SceneChatView::MAX_MESSAGES);
	EXPECT_EQ(View().MessageCount(), SceneChatView::MAX_MESSAGES);
	EXPECT_EQ(SceneChatView::Messages().front().text, L"44");
	EXPECT_EQ(SceneChatView::Messages().back().text, L"299");
	// The dropped lines left the content height: it is the sum of the kept ones.
	EXPECT_EQ(View().ContentHeight(), SumOfLines());
	EXPECT_GT(View().ContentHeight(), 0);
}

TEST_F(ChatWindow, WithoutADeviceEveryLineIsKeptAndNoMessageBoxOpens)
{
	ASSERT_EQ(RendererInstance, nullptr);
	SceneChatView::AddMessage(' ', FindOrAddChatUser(L"amy"), L"amy: early");
	SceneChatView::AddMessage('&', nullptr, L"note");
	AddInfoLineCP949("\xBE\xC8\xB3\xE7");  // CP949
	EXPECT_TRUE(modal.Shown().empty());
	ASSERT_EQ(SceneChatView::Messages().size(), 3u);
	EXPECT_EQ(SceneChatView::Messages()[2].kind, '&');
	EXPECT_EQ(SceneChatView::Messages()[2].text, L"\uC548\uB155");
	// Counted without fonts: counted again once the window is drawn with them.
	EXPECT_TRUE(View().linesNeedRecount);
}

TEST_F(ChatWindow, ScrolledBackTheShownLinesStayAtTheTopTheNewestComesFirst)
{
	Open();
	AddLines(40);
	// At the top, every new message is the first visible one.
	EXPECT_EQ(View().ScrollPosition(), 0);
	EXPECT_EQ(View().FirstVisible(), View().Newest());

	View().ScrollTo(37);
	const ChatMessage* shown = View().FirstVisible();
	const std::int32_t offset = View().firstVisibleOffset;
	ASSERT_NE(shown, View().Newest());
	SceneChatView::AddMessage(' ', nullptr, L"new");
	EXPECT_EQ(View().FirstVisible(), shown);
	EXPECT_EQ(View().firstVisibleOffset, offset);
	EXPECT_EQ(View().ScrollPosition(), 37 + static_cast<std::int32_t>(View().Newest()->lineCount) * 16);

	// The position stays within 0 .. content - list height.
	View().ScrollBy(100000);
	EXPECT_EQ(View().ScrollPosition(), View().ContentHeight() - H);
	View().ScrollBy(-100000);
	EXPECT_EQ(View().ScrollPosition(), 0);
}

TEST_F(ChatWindow, HitRegionsOpenAndMinimised)
{
	struct Case {
		std::int32_t x;
		std::int32_t y;
		std::int32_t region;
		bool hit;
	};
	Open();
	const Case open[] = {
		{ButtonX(2), ROW_Y, 2, true}, {ButtonX(3), Y - 36, 3, true}, {ButtonX(4), Y - 15, 4, true},
		{ButtonX(5), ROW_Y, 5, true}, {ButtonX(6), ROW_Y, 6, true}, {ButtonX(7), ROW_Y, 7, true},
		{ButtonX(8), ROW_Y, 8, true}, {ButtonX(9), ROW_Y, 9, true}, {ButtonX(10), ROW_Y, 10, true},
		{X + 27, ROW_Y, 2, true},       // the button's first column
		{X + W + 10, Y, 11, true},      // scroll column: 16 px toward the newest
		{X + W + 10, ROW_Y, 13, true},  // a page toward the newest
		{X + W + 10, B - 30, 12, true}, // 16 px toward the oldest
		{X + W + 10, B - 10, 14, true}, // a page toward the oldest
		{X - 20, Y - 45, 15, true},     // the drag handle left of the buttons
		{X + 10, ROW_Y, 15, true},
		{X + W - 1, Y - 50, 15, true},
		{X + W, Y - 45, 0, true},       // not the handle any more, but inside the window
		{X + 50, Y + 50, 0, true},      // the list
		{X - 20, Y - 51, 0, true},      // above the regions, inside the window area
		{X + 50, Y - 56, 0, false},     // outside the window
		{X + W + 10, B + 6, 0, true},
		{X + W + 8, B + 27, 0, true},   // the grip
		{X + W + 41, Y, 0, false},
	};
	for (const Case& c : open) {
		SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
		EXPECT_EQ(View().RegionAt(c.x, c.y), c.region);
		EXPECT_EQ(View().HitTest(c.x, c.y), c.hit);
	}

	ToggleChatWindow();
	ASSERT_TRUE(View().minimised);
	const std::int32_t mx = SceneChatView::MINIMISED_X;
	const std::int32_t my = SceneChatView::MINIMISED_Y;
	const Case minimised[] = {
		{mx - 8, my - 36, 1, true},
		{mx + 13, my - 15, 1, true},
		{mx - 16, my - 20, 15, true},  // the handle takes no press while minimised
		{mx + 21, my - 20, 15, true},
		{mx + 22, my - 20, 0, false},
		{mx, my - 37, 0, true},        // the icon's box
		{mx + 50, my + 50, 0, false},  // where the open list would be
		{ButtonX(3), ROW_Y, 0, false},
	};
	for (const Case& c : minimised) {
		SCOPED_TRACE(testing::Message() << "minimised " << c.x << ", " << c.y);
		EXPECT_EQ(View().RegionAt(c.x, c.y), c.region);
		EXPECT_EQ(View().HitTest(c.x, c.y), c.hit);
	}
	// On the lobby modes only the window's own parts take the pointer.
	ToggleChatWindow();
	View().Place(X, Y, W, H);
	ScreenMode = 6;
	EXPECT_TRUE(View().HitTest(ButtonX(3), ROW_Y));
	EXPECT_FALSE(View().HitTest(X - 20, Y - 51));
}

TEST_F(ChatWindow, ToolbarButtonsAct)
{
	Open();
	// 9: auto-decline with its notes.
	Click(ButtonX(9), ROW_Y);
	EXPECT_TRUE(View().autoDecline);
	Click(ButtonX(9), ROW_Y);
	EXPECT_FALSE(View().autoDecline);
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t216", "& t217"}));
	SceneChatView::ClearMessages();

	// 10: guild chat, from team chat too, with its notices.
	ChatMode = 1;
	Click(ButtonX(10), ROW_Y);
	EXPECT_EQ(ChatMode, 2);
	EXPECT_EQ(NoticeText(), T(219));
	Click(ButtonX(10), ROW_Y);
	EXPECT_EQ(ChatMode, 0);
	EXPECT_EQ(NoticeText(), T(218));

	// 3 and 4: the user queries, whose answers then go to the chat.
	UserQueryToChat = 0;
	Click(ButtonX(3), ROW_Y);
	EXPECT_EQ(UserQueryToChat, 1);
	UserQueryToChat = 0;
	Click(ButtonX(4), ROW_Y);
	EXPECT_EQ(UserQueryToChat, 1);

	// 5: the channel query (its sender notes it).
	Click(ButtonX(5), ROW_Y);
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t1592"}));

	// 6: the chat toggle.
	Click(ButtonX(6), ROW_Y);
	EXPECT_TRUE(View().chatToggle);
	EXPECT_EQ(View().TooltipOf(6), T(227));

	// 8: the system menu at the centre (where the dialog widget can be made).
	Click(ButtonX(8), ROW_Y);
	if (CIS* menu = CConsole::Find(20054)) {
		EXPECT_EQ(menu->x, (1024 - 182) / 2);
		EXPECT_EQ(menu->y, (768 - 142) / 2);
	}

	// 7: nothing; 2: minimise.
	Click(ButtonX(7), ROW_Y);
	EXPECT_FALSE(View().minimised);
	Click(ButtonX(2), ROW_Y);
	EXPECT_TRUE(View().minimised);
	// 1: restore.
	Click(SceneChatView::MINIMISED_X, SceneChatView::MINIMISED_Y - 25);
	EXPECT_FALSE(View().minimised);
	EXPECT_EQ(View().anchorX, X);
	EXPECT_EQ(View().anchorY, Y);
}

TEST_F(ChatWindow, TheGuildSquareIgnoresAReleaseWhosePressBeganOutside)
{
	Open();
	ScreenState = SCREEN_GUILD_SQUARE;
	View().OnLButtonDown(X + 50, Y + 50);  // the list: no region
	View().OnLButtonUp(ButtonX(9), ROW_Y);
	EXPECT_FALSE(View().autoDecline);
	Click(ButtonX(9), ROW_Y);
	EXPECT_TRUE(View().autoDecline);
}

TEST_F(ChatWindow, ScrollButtonsMoveByLinesAndPages)
{
	Open();
	AddLines(60);
	Click(X + W + 10, B - 30);  // 12
	EXPECT_EQ(View().ScrollPosition(), 16);
	Click(X + W + 10, B - 10);  // 14
	EXPECT_EQ(View().ScrollPosition(), 16 + H);
	Click(X + W + 10, Y);  // 11
	EXPECT_EQ(View().ScrollPosition(), H);
	Click(X + W + 10, ROW_Y);  // 13
	EXPECT_EQ(View().ScrollPosition(), 0);
}

TEST_F(ChatWindow, DraggingKeepsTheAnchorInsideTheClient)
{
	struct Case {
		std::int32_t toX;
		std::int32_t toY;
		std::int32_t anchorX;
		std::int32_t anchorY;
	};
	const Case cases[] = {
		{-30, -60, 16, 12},
		{0, 0, 16, 45},
		{-500, 300, 16, 345},
		{2000, 2000, 1024 - 16, 768 - 12},
		{300, 400, 310, 445},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.toX << ", " << c.toY);
		SceneChatView::ResetWindowState();
		Open();
		View().OnLButtonDown(X - 10, Y - 45);  // the handle: the pointer is 10, 45 off the anchor
		EXPECT_TRUE(View().dragging);
		View().OnCapturedMouseMove(c.toX, c.toY);
		EXPECT_EQ(View().anchorX, c.anchorX);
		EXPECT_EQ(View().anchorY, c.anchorY);
		View().OnLButtonUp(c.toX, c.toY);
		EXPECT_FALSE(View().dragging);
	}
	// Minimised, or placed by the screen, the handle does not drag.
	SceneChatView::ResetWindowState();
	View().OnLButtonDown(SceneChatView::MINIMISED_X - 14, SceneChatView::MINIMISED_Y - 20);
	EXPECT_FALSE(View().dragging);
}

TEST_F(ChatWindow, ResizingKeepsTheListHeightWithinItsLimits)
{
	struct Case {
		std::int32_t v;
		std::int32_t height;
	};
	const Case cases[] = {{119, 100}, {120, 100}, {121, 101}, {300, 280}, {558, 538}, {559, 538}, {900, 538}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.v);
		SceneChatView::ResetWindowState();
		Open();
		const std::int32_t pressY = B + 27;
		View().OnLButtonDown(X + W + 8, pressY);  // the grip
		ASSERT_TRUE(View().resizing);
		const std::int32_t offset = H - pressY + 20;
		View().OnCapturedMouseMove(X + W + 8, c.v - offset);
		EXPECT_EQ(View().listHeight, c.height);
		// The release ends the resize and does nothing else, even over a button.
		View().OnLButtonUp(ButtonX(9), ROW_Y);
		EXPECT_FALSE(View().resizing);
		EXPECT_FALSE(View().autoDecline);
	}
}

TEST_F(ChatWindow, TheThumbFollowsThePointer)
{
	Open();
	AddLines(100);
	const std::int32_t content = View().ContentHeight();
	const std::int32_t top = View().ThumbTop();
	ASSERT_EQ(top, Y + 13);
	EXPECT_EQ(View().ThumbHeight(), (H - 61) * H / content);
	View().OnLButtonDown(X + W + 5, top + 2);
	ASSERT_TRUE(View().thumbDragging);
	View().OnCapturedMouseMove(X + W + 5, top + 2 + 40);
	EXPECT_EQ(View().ScrollPosition(), 40 * content / (H - 61));
	View().OnLButtonUp(X + W + 5, top + 42);
	EXPECT_FALSE(View().thumbDragging);
}

TEST_F(ChatWindow, TheWheelScrolls48PixelsANotchOverTheList)
{
	Open();
	AddLines(60);
	View().OnWheel(X + 50, Y + 50, -120);
	EXPECT_EQ(View().ScrollPosition(), 48);
	View().OnWheel(X + 50, Y + 50, -240);
	EXPECT_EQ(View().ScrollPosition(), 144);
	View().OnWheel(X + 50, Y + 50, 60);
	EXPECT_EQ(View().ScrollPosition(), 120);
	View().OnWheel(X + 20, Y + 50, -120);  // left of the wheel's area
	EXPECT_EQ(View().ScrollPosition(), 120);
	View().OnWheel(X + 50, Y + 50, 100000);
	EXPECT_EQ(View().ScrollPosition(), 0);
	ToggleChatWindow();  // minimised: the scroll is back at the top and the wheel does nothing
	View().OnWheel(X + 50, Y + 50, -120);
	EXPECT_EQ(View().ScrollPosition(), 0);
}

TEST_F(ChatWindow, TheMinimisedIconBlinksEvery300MsUntilRestored)
{
	const std::uint32_t t = world.tick;
	const std::uint32_t still = View().AdvanceBlink(t);
	EXPECT_EQ(View().AdvanceBlink(t + 1000), still);  // nothing new: no blink
	SceneChatView::AddMessage(' ', nullptr, L"while away");
	EXPECT_TRUE(View().newWhileMinimised);
	EXPECT_EQ(View().AdvanceBlink(t + 299), still);
	const std::uint32_t lit = View().AdvanceBlink(t + 300);
	EXPECT_NE(lit, still);
	EXPECT_EQ(View().AdvanceBlink(t + 599), lit);
	EXPECT_EQ(View().AdvanceBlink(t + 600), still);
	EXPECT_EQ(View().AdvanceBlink(t + 900), lit);
	ToggleChatWindow();  // restored: the blink stops
	EXPECT_FALSE(View().newWhileMinimised);
	ToggleChatWindow();
	EXPECT_EQ(View().AdvanceBlink(t + 1200), still);
	EXPECT_EQ(View().AdvanceBlink(t + 1500), still);
	// An open window does not blink.
	ToggleChatWindow();
	SceneChatView::AddMessage(' ', nullptr, L"seen");
	EXPECT_FALSE(View().newWhileMinimised);
}

TEST_F(ChatWindow, TheOverlayShowsTheMessagesOfTheLast7SecondsIn192Pixels)
{
	const std::uint32_t t = world.tick;
	AddAt(t - 8000, L"old");
	AddAt(t - 100, L"a");
	AddAt(t, L"b");
	auto shown = View().RecentMessages(t);
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_EQ(std::wstring(shown[0]->Text().begin(), shown[0]->Text().end()), L"b");
	EXPECT_EQ(View().RecentMessages(t + 6899).size(), 2u);
	EXPECT_EQ(View().RecentMessages(t + 6900).size(), 1u);
	EXPECT_TRUE(View().RecentMessages(t + 7000).empty());
	// At most 192 pixels of them.
	for (int i = 0; i < 20; ++i)
		AddAt(t, L"many");
	std::int32_t used = 0;
	shown = View().RecentMessages(t);
	for (const ChatMessage* m : shown)
		used += static_cast<std::int32_t>(m->lineCount) * 16;
	EXPECT_GE(used, 192);
	EXPECT_LT(used - static_cast<std::int32_t>(shown.back()->lineCount) * 16, 192);
}

TEST_F(ChatWindow, ThePlacementIsStoredAndRestoredWithTheMinimisedState)
{
	// Minimised at the start; the lobby keeps the placement and shows the window open.
	StoreChatPlacement();
	EXPECT_FALSE(View().placed);
	EXPECT_FALSE(View().minimised);
	View().Place(105, 160, 273, 470);
	ToggleChatWindow();  // not placed: F1 does nothing
	EXPECT_FALSE(View().minimised);
	StoreChatPlacement();  // already stored: nothing
	RestoreChatPlacement();
	EXPECT_TRUE(View().placed);
	EXPECT_TRUE(View().minimised);
	EXPECT_EQ(View().anchorX, SceneChatView::MINIMISED_X);
	EXPECT_EQ(View().listHeight, 194);
	EXPECT_EQ(View().listWidth, 266);
	ToggleChatWindow();
	EXPECT_EQ(View().anchorX, SceneChatView::START_X);
	EXPECT_EQ(View().anchorY, SceneChatView::START_Y);
	// The battle minimises; minimising again changes nothing.
	MinimiseChatWindow();
	MinimiseChatWindow();
	ToggleChatWindow();
	EXPECT_EQ(View().anchorX, SceneChatView::START_X);
}

TEST_F(ChatWindow, TooltipsFollowTheState)
{
	Open();
	EXPECT_EQ(std::wstring(View().TooltipOf(1)), L"MSG");
	EXPECT_EQ(View().TooltipOf(2), T(220));
	EXPECT_EQ(View().TooltipOf(3), T(221));
	EXPECT_EQ(View().TooltipOf(4), T(223));
	EXPECT_EQ(View().TooltipOf(5), T(225));
	EXPECT_EQ(View().TooltipOf(6), T(226));
	EXPECT_EQ(View().TooltipOf(7), T(224));
	EXPECT_EQ(View().TooltipOf(8), T(222));
	EXPECT_EQ(View().TooltipOf(9), T(229));
	EXPECT_EQ(View().TooltipOf(10), T(231));
	View().autoDecline = true;
	ChatMode = 2;
	EXPECT_EQ(View().TooltipOf(9), T(228));
	EXPECT_EQ(View().TooltipOf(10), T(230));
	for (int region : {0, 11, 12, 13, 14, 15})
		EXPECT_EQ(View().TooltipOf(region), nullptr);
	StoreChatPlacement();
	EXPECT_EQ(View().TooltipOf(2), nullptr);
}

TEST_F(ChatWindow, RightClickOpensTheUserMenuAndDoubleClickAWhisper)
{
	Open();
	ChatUser* bob = FindOrAddChatUser(L"bob");
	SceneChatView::AddMessage(' ', bob, L"bob: hi");
	SceneChatView::AddMessage('&', nullptr, L"no sender");
	// The newest (no sender) is at the top, bob's line below it.
	const std::int32_t bobY = Y + static_cast<std::int32_t>(View().Newest()->lineCount) * 16 + 4;
	ASSERT_EQ(View().MessageAt(X + 10, bobY)->Sender(), bob);
	View().OnRButtonUp(X + 10, Y + 4);
	EXPECT_EQ(CConsole::Find(SceneChatView::USER_MENU_ID), nullptr);

	for (const auto& [state, menuHeight] : {std::pair{0, 72}, std::pair{1, 134}, std::pair{2, 134}, std::pair{3, 90},
			 std::pair{4, 90}}) {
		SCOPED_TRACE(state);
		GuildState = state;
		View().OnRButtonUp(X + 10, bobY);
		auto* menu = dynamic_cast<CListBox*>(CConsole::Find(SceneChatView::USER_MENU_ID));
		ASSERT_NE(menu, nullptr);
		EXPECT_EQ(menu->User(), bob);
		EXPECT_EQ(menu->typeCode, CListBox::TYPE_CODE);
		EXPECT_EQ(menu->x, X + 10);
		EXPECT_EQ(menu->y, bobY);
		EXPECT_EQ(menu->width, 132);  // no fonts: the name measures 0
		EXPECT_EQ(menu->height, menuHeight);
		EXPECT_EQ(SceneChatView::OpenUserMenu(), menu);
		EXPECT_EQ(View().menuUser.Get(), bob);
	}
	// While it is open the window takes the pointer everywhere, and a key closes it.
	EXPECT_TRUE(View().HitTest(900, 700));
	EXPECT_TRUE(View().OnKeyDown(VK_RETURN));
	EXPECT_EQ(CConsole::Find(SceneChatView::USER_MENU_ID), nullptr);
	EXPECT_FALSE(View().OnKeyDown(VK_RETURN));

	// A double click on bob's line opens the chat line as a whisper to him.
	CConsole::ScreenCode = 0x22;
	View().OnDoubleClick(X + 10, bobY);
	ASSERT_TRUE(CUIChatField::Instance().IsOpen());
	const kr::RangeW text = CUIChatField::Instance().GetText();
	EXPECT_EQ(std::wstring(text.begin(), text.end()), L"\"bob ");
}

// --- real mouse messages through the component routing ---------------------------------

namespace {

LRESULT CALLBACK RoutingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	try {
		if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
			RouteInputToComponents(message, wParam, lParam);
			return 0;
		}
	} catch (...) {
		ADD_FAILURE() << "an exception left the routing";
		return 0;
	}
	return DefWindowProcW(window, message, wParam, lParam);
}

HWND RoutingWindow()
{
	static HWND window = [] {
		WNDCLASSW wc = {};
		wc.style = CS_DBLCLKS;
		wc.lpfnWndProc = RoutingProc;
		wc.hInstance = GetModuleHandleW(nullptr);
		wc.lpszClassName = L"ChatWindowRoutingTest";
		RegisterClassW(&wc);
		return CreateWindowExW(0, wc.lpszClassName, L"chat routing", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr,
			wc.hInstance, nullptr);
	}();
	return window;
}

class ChatWindowRouting : public ChatWindow {
protected:
	void SetUp() override
	{
		ChatWindow::SetUp();
		ASSERT_NE(RoutingWindow(), nullptr);
		probeWindow = MainWindow;
		MainWindow = RoutingWindow();
		WindowEngaged = 1;
		Interaction = ComponentInteraction{};
		View().Register();
		Open();
	}
	void TearDown() override
	{
		ReleaseCapture();
		WindowEngaged = 0;
		MainWindow = probeWindow;
		ChatWindow::TearDown();
	}
	static void Mouse(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam = 0)
	{
		SendMessageW(RoutingWindow(), message, wParam, MAKELPARAM(x, y));
	}
	static void Wheel(std::int32_t delta, std::int32_t x, std::int32_t y)
	{
		POINT p = {x, y};
		ClientToScreen(RoutingWindow(), &p);
		SendMessageW(RoutingWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
			MAKELPARAM(p.x, p.y));
	}
	HWND probeWindow = nullptr;
};

}  // namespace

TEST_F(ChatWindowRouting, ButtonsDragWheelAndMenuAnswerRealMouseMessages)
{
	ASSERT_EQ(SceneRegistry.slots[SceneChatView::ID], &View());
	// A click on button 9.
	Mouse(WM_MOUSEMOVE, ButtonX(9), ROW_Y);
	EXPECT_EQ(Interaction.hover, &View());
	EXPECT_EQ(View().hoveredRegion, 9);
	Mouse(WM_LBUTTONDOWN, ButtonX(9), ROW_Y, MK_LBUTTON);
	EXPECT_EQ(View().pressedRegion, 9);
	Mouse(WM_LBUTTONUP, ButtonX(9), ROW_Y);
	EXPECT_TRUE(View().autoDecline);
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t216"}));

	// The wheel over the list.
	SceneChatView::ClearMessages();
	ChatUser* bob = FindOrAddChatUser(L"bob");
	AddLines(60, bob);
	Wheel(-120, X + 50, Y + 50);
	EXPECT_EQ(View().ScrollPosition(), 48);
	Wheel(120, X + 50, Y + 50);
	EXPECT_EQ(View().ScrollPosition(), 0);

	// A right click on a line opens the user menu; a double click whispers.
	Mouse(WM_RBUTTONDOWN, X + 10, Y + 4, MK_RBUTTON);
	Mouse(WM_RBUTTONUP, X + 10, Y + 4);
	auto* menu = dynamic_cast<CListBox*>(CConsole::Find(SceneChatView::USER_MENU_ID));
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->User(), bob);
	Mouse(WM_RBUTTONDOWN, 900, 700, MK_RBUTTON);  // anywhere: the open menu makes the window take it
	Mouse(WM_RBUTTONUP, 900, 700);
	EXPECT_EQ(CConsole::Find(SceneChatView::USER_MENU_ID), nullptr);
	CConsole::ScreenCode = 0x22;
	Mouse(WM_LBUTTONDOWN, X + 10, Y + 4, MK_LBUTTON);
	Mouse(WM_LBUTTONUP, X + 10, Y + 4);
	Mouse(WM_LBUTTONDBLCLK, X + 10, Y + 4, MK_LBUTTON);
	Mouse(WM_LBUTTONUP, X + 10, Y + 4);
	ASSERT_TRUE(CUIChatField::Instance().IsOpen());
	EXPECT_EQ(CUIChatField::Instance().Whisper(), bob);

	// The drag: pressed on the handle, moved out of the client, released.
	Mouse(WM_LBUTTONDOWN, X - 10, Y - 45, MK_LBUTTON);
	EXPECT_EQ(Interaction.captured, &View());
	Mouse(WM_MOUSEMOVE, 0, 0, MK_LBUTTON);
	EXPECT_EQ(View().anchorX, 16);
	EXPECT_EQ(View().anchorY, 45);
	Mouse(WM_MOUSEMOVE, -30, -60, MK_LBUTTON);
	EXPECT_EQ(View().anchorX, 16);
	EXPECT_EQ(View().anchorY, 12);
	Mouse(WM_LBUTTONUP, -30, -60);
	EXPECT_FALSE(View().dragging);
	EXPECT_EQ(Interaction.captured, nullptr);

	// Away from the window the pointer passes through to what lies below.
	Mouse(WM_MOUSEMOVE, 900, 700);
	EXPECT_NE(Interaction.hover, &View());
}
