// The chat input line: opening, placement, the focus it keeps, whisper partners, Enter
// through the menu screens' router, and the detach that never deletes it. A submitted
// line must reach the name-server connection, here a listening socket of the test.
#include "Net/NetTest_support.cpp"

#include <gtest/gtest.h>

#include <string>

#include "Core/Shell/GameWindow.h"
#include "FakeTick.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Net/XSocket.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/ProbeWidget.h"

namespace {

// Copies the range into a string of its own, so a later edit of the box cannot change the result.
std::wstring Text(const CEditBox& box)
{
	return std::wstring(box.GetText().from, box.GetText().to);
}

// The frame of an ordinary chat line in the lobby (class '$', type 0x22, mode ' ') with
// its trailing NUL.
std::string LobbyLineFrame(const std::string& text)
{
	// The byte before the text is its length plus 32, so "go" is preceded by 34. The NUL is added
	// outside the Frame call, after the framed body.
	return Frame('$', "\" " + std::string(1, static_cast<char>(text.size() + 32)) + text) + std::string(1, '\0');
}

// Connects the global name-server connection to a listening socket of the fixture, so a test can
// read back what a submitted line sends. The chat field is one shared instance that outlives each
// test, so its text, whisper partner and place in the widget list have to be undone in TearDown.
class ChatFieldTest : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		// The two screen variables do different work: ScreenState decides where the line is
		// placed, ScreenCode whether it may open. Tests vary one and leave the other at this lobby
		// default.
		ScreenState = SCREEN_LOBBY;
		CConsole::ScreenCode = '"';
		ClientSize = {1024, 768};
		ClearChatUserLists();
		ResetChatInputState();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
	}
	void TearDown() override
	{
		NameServerConnection.Close();
		ResetChatInputState();
		CConsole::DetachChatField();
		// The field holds a counted reference to its whisper partner; it is dropped here before
		// the user lists are cleared.
		field.SetWhisper(nullptr);
		ClearChatUserLists();
		ScreenState = 0;
		WidgetListTest::TearDown();
	}
	// Hands the characters straight to the field, past the router and the focus, so it also works
	// where routing is not what is tested.
	void Type(const std::wstring& text)
	{
		for (wchar_t unit : text)
			field.OnMessage(nullptr, WM_CHAR, unit, 0);
	}
	int Route(UINT message, WPARAM wParam) { return RouteScreenMessage(message, wParam, 0); }

	CUIChatField& field = CUIChatField::Instance();
	LoopbackServer server;
	FakeTick tick;
	FakeEditPlatform platform;
};

}  // namespace

TEST_F(ChatFieldTest, IsAStaticNotOwnedBoxOfNinetyColumns)
{
	EXPECT_EQ(field.id, 32);
	EXPECT_EQ(field.typeCode, 33);
	EXPECT_TRUE(field.notOwned);
	EXPECT_EQ(field.line.limit, 90u);
	EXPECT_FALSE(field.IsOpen());
	EXPECT_EQ(CConsole::DetachChatField(), nullptr);
}

// The odd x of 7 is a marker: a second Open that placed the line again would overwrite it, one
// that started afresh would lose the text, and one that linked it again would raise the widget
// count above 2.
TEST_F(ChatFieldTest, OpeningTwiceChangesNothing)
{
	Add("first", 5);
	ASSERT_TRUE(field.Open());
	EXPECT_EQ(CConsole::Head(), &field);
	EXPECT_EQ(CConsole::Focused(), &field);
	Type(L"hello");
	field.x = 7;
	ASSERT_TRUE(field.Open());
	EXPECT_EQ(Text(field), L"hello");
	EXPECT_EQ(field.x, 7);
	EXPECT_EQ(Widgets().size(), 2u);
}

// The menu screens centre the line: (1024 - 432) / 2 = 296 and (1280 - 432) / 2 = 424, each 78
// above the bottom edge. The other two rows use the narrower line, 224 above the bottom.
TEST_F(ChatFieldTest, PlacedByScreen)
{
	struct Case {
		int screen;
		std::int32_t w, h;
		ChatFieldPlace place;
	};
	const Case cases[] = {
		{SCREEN_LOBBY, 1024, 768, {296, 690, 432, 20}},
		{SCREEN_WAITING_ROOM, 1280, 1024, {424, 946, 432, 20}},
		{SCREEN_BATTLE, 1024, 768, {332, 544, 338, 20}},
		{SCREEN_GUILD_SQUARE, 1280, 1024, {460, 800, 338, 20}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.screen);
		// An open line keeps its place when opened again, so it must be detached before each row.
		CConsole::DetachChatField();
		ScreenState = c.screen;
		ClientSize = {c.w, c.h};
		ASSERT_TRUE(field.Open());
		EXPECT_EQ(field.x, c.place.x);
		EXPECT_EQ(field.y, c.place.y);
		EXPECT_EQ(field.width, c.place.width);
		EXPECT_EQ(field.height, c.place.height);
	}
}

// While the line is open, MoveFocus refuses other widgets. Detaching clears the text and leaves
// nobody focused; the focus does not pass to the remaining widget by itself.
TEST_F(ChatFieldTest, KeepsTheFocusWhileOpenAndLetsItGoWhenDetached)
{
	Probe* other = Add("other", 5);
	ASSERT_TRUE(field.Open());
	EXPECT_FALSE(CConsole::MoveFocus(other));
	EXPECT_EQ(CConsole::Focused(), &field);
	Type(L"abc");
	EXPECT_EQ(CConsole::DetachChatField(), &field);
	EXPECT_FALSE(field.IsOpen());
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_EQ(Text(field), L"");
	EXPECT_EQ(Widgets(), std::vector<CIS*>{other});
	EXPECT_TRUE(CConsole::MoveFocus(other));
}

// The first Toggle opens the line at the given rectangle, the second submits and closes it. The
// text must be gone afterwards, or it would show up in the next line opened.
TEST_F(ChatFieldTest, ToggleSubmitsEvenAnEmptyLineAndCloses)
{
	for (const std::wstring& typed : {std::wstring(L""), std::wstring(L"hi there")}) {
		SCOPED_TRACE(std::string(typed.begin(), typed.end()));
		field.Toggle(10, 20, 300, 20);
		ASSERT_TRUE(field.IsOpen());
		EXPECT_EQ(field.x, 10);
		EXPECT_EQ(CConsole::Focused(), &field);
		Type(typed);
		field.Toggle(0, 0, 0, 0);
		// An empty line sends nothing.
		const std::string sent = typed.empty() ? std::string() : LobbyLineFrame(Narrow(typed));
		// For the empty line it asks for one byte with a short wait, so anything sent by mistake
		// would show up; for the typed line it waits longer for the full frame.
		EXPECT_EQ(Hex(server.Receive(sent.empty() ? 1 : sent.size(), sent.empty() ? 200 : 2000)), Hex(sent));
		EXPECT_FALSE(field.IsOpen());
		EXPECT_EQ(Text(field), L"");
	}
}

TEST_F(ChatFieldTest, ClearingTheListOnlyDetachesIt)
{
	ASSERT_TRUE(field.Open());
	Type(L"x");
	CConsole::Clear();
	// Reading the field after Clear depends on the list leaving this static object alone, since it
	// does not own it.
	EXPECT_FALSE(field.IsOpen());
	EXPECT_EQ(Text(field), L"");
	EXPECT_EQ(CConsole::Head(), nullptr);
}

TEST_F(ChatFieldTest, WhisperPartnersAfterAQuote)
{
	ChatUser* partner = FindOrAddChatUser(kr::RangeW(L"Kim"));
	PushWhisperPartner(partner);  // the chat model holds it now
	ASSERT_TRUE(field.Open());
	Type(L"\"");
	// The name is filled in because the text so far is just the opening quote.
	EXPECT_EQ(field.OnMessage(nullptr, WM_KEYDOWN, VK_SPACE, 0), 1);
	EXPECT_EQ(Text(field), L"\"Kim");
	EXPECT_EQ(field.Whisper(), partner);
	// One reference belongs to the whisper list, the other to the field.
	EXPECT_EQ(partner->References(), 2u);
	Type(L" hello");
	// Up and Down browse the partners: the only one fills its name in again.
	EXPECT_EQ(field.OnMessage(nullptr, WM_KEYDOWN, VK_UP, 0), 1);
	EXPECT_EQ(Text(field), L"\"Kim");
	Type(L" hello");
	// Space elsewhere fills nothing.
	EXPECT_EQ(field.OnMessage(nullptr, WM_KEYDOWN, VK_SPACE, 0), 1);
	EXPECT_EQ(Text(field), L"\"Kim hello");
	CConsole::DetachChatField();

	// A whisper opened from the chat window.
	ChatUserRef other = FindOrAddChatUser(kr::RangeW(L"Lee"));
	ASSERT_TRUE(field.OpenWhisper(other.Get()));
	EXPECT_EQ(Text(field), L"\"Lee ");
	EXPECT_EQ(field.Whisper(), other.Get());
	// Taking a new partner released the field's reference to the old one, leaving the whisper
	// list's.
	EXPECT_EQ(partner->References(), 1u);
	EXPECT_TRUE(field.CaretAfterSpace());
	// Enter's toggle opens without a partner.
	CConsole::DetachChatField();
	field.Toggle(0, 0, 10, 10);
	EXPECT_EQ(field.Whisper(), nullptr);
	// What remains is the test's own reference, so the detach and the plain opening kept none.
	EXPECT_EQ(other->References(), 1u);
}

// Whether the line may open depends on the screen code together with the widgets present: 20115
// does not hinder it on '"' but blocks it on '#'. The query and Open itself must agree on every
// row.
TEST_F(ChatFieldTest, MayOpenOnlyWhereTheScreenAllows)
{
	struct Case {
		std::int32_t code;
		std::int32_t openWidget;  // 0: none
		bool may;
	};
	const Case cases[] = {
		{'"', 0, true}, {0x27, 0, true}, {'#', 0, true}, {' ', 0, false},
		{'"', 20054, false}, {0x27, 20123, false},
		{'"', 20115, true}, {0x27, 20127, true},
		{'#', 20115, false}, {'#', 20127, false}, {'#', 20069, false}, {'#', 20062, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.code << " " << c.openWidget);
		CConsole::Clear();
		CConsole::ScreenCode = c.code;
		// A probe with the right id is enough to stand for the real widget, since the check goes
		// by id.
		if (c.openWidget != 0)
			Add("open", c.openWidget);
		EXPECT_EQ(CanOpenChatInput(), c.may);
		EXPECT_EQ(field.Open(), c.may);
		EXPECT_EQ(field.IsOpen(), c.may);
		CConsole::DetachChatField();
	}
}

// Enter is taken before the focused widget sees it and answers 1 even where the line may not open.
// A second Enter submits what was typed in between.
TEST_F(ChatFieldTest, EnterOpensAndSubmitsThroughTheRouterBeforeAnyWidget)
{
	struct Case {
		std::int32_t code;
		std::int32_t openWidget;
		bool opens;
	};
	const Case cases[] = {
		{'"', 0, true}, {'"', 20108, false}, {0x27, 0, true}, {' ', 0, false},
		{'#', 0, true}, {'#', 20060, false}, {'#', 20127, true}, {'#', 20054, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.code << " " << c.openWidget);
		CConsole::Clear();
		CConsole::ScreenCode = c.code;
		Probe* focused = Add("focused", 5);
		if (c.openWidget != 0)
			Add("open", c.openWidget);
		ASSERT_TRUE(CConsole::MoveFocus(focused));
		Journal().clear();
		EXPECT_EQ(Route(WM_CHAR, 13), 1);
		// The focused probe may learn that it lost the focus, which happens when the line opens,
		// but must not receive the key itself.
		EXPECT_EQ(Journal().empty() || Journal() == std::vector<std::string>{"focused:killfocus"}, true);
		EXPECT_EQ(field.IsOpen(), c.opens);
		if (!c.opens)
			continue;
		EXPECT_EQ(CConsole::Focused(), &field);
		// Other messages reach the modal routing, which hands typing to the line.
		for (wchar_t unit : std::wstring(L"go"))
			Route(WM_CHAR, unit);
		EXPECT_EQ(Text(field), L"go");
		EXPECT_EQ(Route(WM_CHAR, 13), 1);
		EXPECT_FALSE(field.IsOpen());
		EXPECT_EQ(Hex(server.Receive(LobbyLineFrame("go").size())), Hex(LobbyLineFrame("go")));
	}
}

// With no widget to route to, an ordinary key is left unhandled with 0. Enter still answers 1,
// even on a screen that does not let the line open.
TEST_F(ChatFieldTest, WithAnEmptyListOnlyEnterIsTaken)
{
	EXPECT_EQ(Route(WM_KEYDOWN, 'Q'), 0);
	CConsole::ScreenCode = ' ';
	EXPECT_EQ(Route(WM_CHAR, 13), 1);
	EXPECT_FALSE(field.IsOpen());
}
