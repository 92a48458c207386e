// The input dialogs: what OK, Enter and Cancel send for each dialog and typed text, as the
// frames that reach a listening socket of the test, which partner widgets they close, the
// refusals of empty texts, the choices that pick the request, the room number that is read
// from digits only, and the bounded formatting of their texts.
#include "Net/NetTestSupport.h"
#include "Ui/Notice.h"

#include "Ui/Dialogs/CDlgBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Sound/VoiceSet.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Net/XSocket.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/InputDialogs.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t INPUT_DIALOG_CODE = 41;
constexpr std::int32_t GUILD_SCREEN = 11;

// A text field of a frame: one byte holding the length plus 32, then the bytes. "Zelt" becomes
// "$Zelt" because 4 + 32 is '$', and an empty text is a single blank.
std::string S(const std::string& text)
{
	return std::string(1, static_cast<char>(text.size() + 32)) + text;
}

// A number field of fixed width: base-95 digits, highest first, each shifted by 32 into printable
// characters. 500 in five digits is 5 * 95 + 25, so it reads as three blanks, '%' (5 + 32) and '9'
// (25 + 32). A value too large for the width loses its highest digits.
std::string N(std::uint32_t v, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	for (int i = digits - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
		v /= 95;
	}
	return out;
}

// A frame as the client sends it, its NUL included.
std::string Sent(char cls, const std::string& payload)
{
	// The NUL is added as a one-character string because appending the literal "\0" would add
	// nothing.
	return Frame(cls, payload) + std::string(1, '\0');
}

// The frame sent after every action, so that "nothing sent" is seen without waiting.

LPARAM At(std::int32_t x, std::int32_t y)
{
	// Packs a point as mouse messages carry it, x in the low word and y in the high one. Both must
	// lie in 0 to 65535, since a larger or negative x would spill into y.
	return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
}

// Open uses the rectangle, Ok and Cancel use the two points. The points are absolute, so moving a
// dialog here means moving its button points along with it.
struct Geometry {
	std::int32_t id, x, y, w, h;
	std::int32_t okX, okY, cancelX, cancelY;  // absolute points inside the buttons
};

// The openers' rectangles, with a point inside each button.
Geometry GeometryOf(std::int32_t id)
{
	switch (id) {
	case 20055: return {id, 407, 224, 170, 320, 407 + 35, 224 + 295, 407 + 85, 224 + 295};
	case 20061: return {id, 407, 224, 154, 280, 407 + 35, 224 + 245, 407 + 85, 224 + 245};
	case 20064: return {id, 412, 314, 250, 200, 412 + 80, 314 + 174, 412 + 150, 314 + 173};
	case 20086:
	case 20087: return {id, 362, 234, 300, 220, 362 + 115, 234 + 100, 362 + 165, 234 + 100};
	case 20088: return {id, 412, 314, 200, 170, 412 + 60, 314 + 130, 412 + 110, 314 + 130};
	case 20112: return {id, 412, 214, 200, 280, 412 + 60, 214 + 180, 412 + 110, 214 + 180};
	case 20113: return {id, 412, 314, 200, 200, 412 + 60, 314 + 100, 412 + 110, 314 + 100};
	case 20115: return {id, 350, 300, 300, 140, 350 + 95, 300 + 100, 350 + 165, 300 + 100};
	// Serves 20084, 20085 and 20089, and also the password prompt 20063. That one is opened by its
	// own opener, not by Open, so its buttons must lie under these same points for Ok and Cancel
	// to hit them.
	default: return {id, 412, 314, 200, 140, 412 + 60, 314 + 100, 412 + 110, 314 + 100};
	}
}

// The lobby's room list window, opened at the head of the widget list with rooms 1 to 40
// but 13, all ordinary rooms of kind 0x22; room 31 has a password. Each room's title is
// "r" and its number, "x" for 7 and 9.
CWRoomMngr* OpenRoomList()
{
	auto* window = new CWRoomMngr(630, 124, 319, 488);
	CConsole::PushFront(window);
	for (std::int32_t n = 40; n >= 1; --n) {
		// Leaves a number inside the range that no room has, for the search that must find
		// nothing.
		if (n == 13)
			continue;
		auto* entry = new RoomListEntry(n, 4, 1, 0, 0x22, n == 31 ? 1 : 0, 0, 0, 0, 0, 0, false, "");
		// Two rooms share the "x" because a title search that brings fewer than two rooms forward
		// raises a notice; with 7 and 9 the plain search for "x" stays silent.
		const std::wstring title = n == 7 || n == 9 ? L"x" + std::to_wstring(n) : L"r" + std::to_wstring(n);
		entry->title.AssignRange(kr::RangeW(title.data(), title.size()));
		window->rooms.Insert(entry);
	}
	return window;
}

// Copies by count, so the comparison covers exactly the units held.
std::wstring Wide(const kr::FixedWString<LOBBY_SEARCH_UNITS>& text)
{
	return std::wstring(text.begin(), text.Count());
}

// The dialogs answer through a socket and through globals, so the fixture supplies a connected
// name server and puts the globals back around each test. Dialogs and boxes are made in the widget
// list, and pointers to them must not be used after CConsole::Clear.
class InputDialogTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		// The connection has to be up and accepted before a dialog is opened, since what a button
		// sends is read back from the accepted end. A failure of either stops the test here.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
		ScreenState = GUILD_SCREEN;
		ResetChoices();
	}
	void TearDown() override
	{
		ResetChoices();
		RoomTitleFilter.Clear();
		ItemSearchText.Clear();
		// The entries were added for chat users, so they go before the user lists they were made
		// from.
		ReleaseUserInfoEntries();
		ClearChatUserLists();
		CConsole::Clear();
		ScreenState = 0;
		NetTest::TearDown();
	}
	// The choices are globals that outlive the dialog that set them. Tables of cases call this
	// before each case too, or a withdrawal chosen in one case would turn the next deposit into a
	// withdrawal.
	static void ResetChoices()
	{
		InviteByName = 0;
		GuildMoneyWithdraw = 0;
		GuildClassChoice = 0;
		GuildClassOption = 0;
		GuildChoice = 0;
		SelectedRoomNumber = 0;
		JoinPasswordPending = 0;
		CurrentVoiceSet = GetVoiceSet(0);
	}

	// Makes the dialog alone; the edit boxes and lists it works with are added by the test, which
	// is how a missing box can be tried. The result is null if the list made no CDlgBox. Closing
	// normally only sets closeRequested, so the dialog can still be read after OK or Cancel.
	static CDlgBox* Open(std::int32_t id)
	{
		const Geometry g = GeometryOf(id);
		return dynamic_cast<CDlgBox*>(CConsole::CreateAppended(id, INPUT_DIALOG_CODE, g.x, g.y, g.w, g.h));
	}
	// Each box gets the same rectangle, and the tests tell them apart by id alone. Focus is
	// optional because some dialogs pass typing on only to a focused box, or act by which box has
	// the focus.
	static CEditBox* Box(std::int32_t id, const std::wstring& text, bool focus = false)
	{
		CEditBox* box = AddEditBox(id, 440, 344, 150, 22);
		if (box != nullptr) {
			box->SetText(text.data(), text.data() + text.size());
			if (focus)
				CConsole::MoveFocus(box);
		}
		return box;
	}
	// Calls the handler directly, without a window or message queue, so its effects are complete
	// when this returns.
	static int Send(CDlgBox* d, UINT message, WPARAM wParam, LPARAM lParam) { return d->OnMessage(nullptr, message, wParam, lParam); }
	// A press and a release at a point; the release's answer.
	static int Click(CDlgBox* d, std::int32_t x, std::int32_t y)
	{
		// The press comes first because it sets the pressed flag and the choices, while the
		// buttons act on the release. Its own answer is dropped.
		Send(d, WM_LBUTTONDOWN, 0, At(x, y));
		return Send(d, WM_LBUTTONUP, 0, At(x, y));
	}
	static int Ok(CDlgBox* d)
	{
		const Geometry g = GeometryOf(d->id);
		return Click(d, g.okX, g.okY);
	}
	static int Cancel(CDlgBox* d)
	{
		const Geometry g = GeometryOf(d->id);
		return Click(d, g.cancelX, g.cancelY);
	}
	static int Enter(CDlgBox* d) { return Send(d, WM_KEYDOWN, VK_RETURN, 0); }

	// What reached the server, up to and including the marker sent now.
	std::string Received() { return ReceivedBeforeMarker(server); }

	LoopbackServer server;
	FakeEditPlatform platform;
};

// ---- the guild name, amount and text requests ------------------------------------------

struct NameCase {
	const char* what;
	std::int32_t id;
	// 47 for the money dialog, 46 for the others in this table.
	std::int32_t box;
	std::wstring typed;
	std::function<void()> choose;  // the choices made before OK
	bool byEnter;
	std::string frame;     // what is sent ("" nothing)
	// The dialog's answer to the release or to Enter: in this table 0 marks a refused empty text
	// and 1 everything else, even an Enter that does nothing.
	int result;
	// Stands for two effects, the dialog's closeRequested and the disappearance of its edit box; a
	// refusal must leave both alone so that the player can go on typing.
	bool closed;
	std::wstring notice;   // "" none
};

TEST_F(InputDialogTest, OkSendsTheTypedTextByDialogOrRefusesAnEmptyOne)
{
	// A real function that does nothing, because the loop calls choose for each case and calling
	// an empty std::function throws.
	const auto none = [] {};
	// In the member class rows the character after 'A' comes from both choices: class 3 with
	// option 0 sends '3' and the name, class 2 with option 1 sends '5' and an empty name. The
	// amount 500 is sent as a five-digit number field, not as typed text.
	const std::vector<NameCase> cases = {
		{"new guild", 20084, 46, L"Zelt", none, false, Sent('#', "A!" + S("Zelt")), 1, true, L""},
		{"new guild, Korean name in CP949", 20084, 46, L"\xAC00", none, false, Sent('#', "A!" + S("\xB0\xA1")), 1, true, L""},
		{"new guild, empty", 20084, 46, L"", none, false, "", 0, false, T(348)},
		{"new guild, Enter does nothing", 20084, 46, L"Zelt", none, true, "", 1, false, L""},
		{"guild request '&'", 20085, 46, L"Ann", none, false, Sent('#', "A&" + S("Ann")), 1, true, L""},
		{"guild request '\"'", 20087, 46, L"Ann", none, false, Sent('#', "A\"" + S("Ann") + " "), 1, true, L""},
		{"guild request '\"', empty", 20087, 46, L"", none, false, "", 0, false, T(350)},
		{"guild request ','", 20089, 46, L"Ann", none, false, Sent('#', "A," + S("Ann")), 1, true, L""},
		{"guild request ',', empty", 20089, 46, L"", none, false, "", 0, false, T(353)},
		{"money deposits by default", 20088, 47, L"500", none, false, Sent('$', "A/" + N(500, 5)), 1, true, L""},
		{"money withdraws after the second choice", 20088, 47, L"500", [] { GuildMoneyWithdraw = 1; }, false,
			Sent('$', "A+" + N(500, 5)), 1, true, L""},
		{"money, empty", 20088, 47, L"", none, false, "", 0, false, T(352)},
		{"member class 0 with the name", 20112, 46, L"Ann", none, false, Sent('#', "A0" + S("Ann") + " "), 1, true, L""},
		{"member class 3 option 0", 20112, 46, L"Ann", [] { GuildClassChoice = 3; }, false,
			Sent('#', "A3" + S("Ann") + " "), 1, true, L""},
		{"member class 2 option 1 sends no name, whatever was typed", 20112, 46, L"Ann",
			[] { GuildClassChoice = 2; GuildClassOption = 1; }, false, Sent('#', "A5" + S("") + " "), 1, true, L""},
		{"member class 1, empty", 20112, 46, L"", [] { GuildClassChoice = 1; }, false, "", 0, false, T(355)},
		{"two-way choice 0", 20113, 46, L"Ann", none, false, Sent('#', "A7" + S("Ann") + " "), 1, true, L""},
		{"two-way choice 1", 20113, 46, L"Ann", [] { GuildChoice = 1; }, false, Sent('#', "A8" + S("Ann") + " "), 1, true, L""},
		{"two-way choice, empty", 20113, 46, L"", none, false, "", 0, false, T(355)},
		{"text request by OK", 20115, 46, L"hi 100%", none, false, Sent('$', "I" + S("hi 100%")), 1, true, L""},
		{"text request by Enter", 20115, 46, L"hello", none, true, Sent('$', "I" + S("hello")), 1, true, L""},
		{"text request, empty Enter", 20115, 46, L"", none, true, "", 0, false, T(354)},
	};
	for (const NameCase& c : cases) {
		SCOPED_TRACE(c.what);
		ResetChoices();
		// A notice left by the case before would otherwise be taken for this one's.
		NoticeObject.Clear();
		CDlgBox* d = Open(c.id);
		ASSERT_NE(d, nullptr);
		ASSERT_EQ(d->kind, DialogKind::InputDialog);
		ASSERT_NE(Box(c.box, c.typed), nullptr);
		// Made after the dialog and its box exist, so that nothing done while opening can undo the
		// choice before the button is used.
		c.choose();
		EXPECT_EQ(c.byEnter ? Enter(d) : Ok(d), c.result);
		// Reading up to the marker also empties the stream, so a frame sent by mistake is charged
		// to the case that sent it. Hex keeps the length bytes and the NUL visible when a
		// comparison fails.
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_EQ(d->closeRequested, c.closed);
		// The box is gone at once, while the dialog is only flagged for closing.
		EXPECT_EQ(FindEditBox(c.box) == nullptr, c.closed);
		EXPECT_EQ(NoticeText(), c.notice);
		// A box left over from a refusal would share its id with the next case's box and could be
		// found in its place.
		CConsole::Clear();
	}
}

TEST_F(InputDialogTest, CancelClosesWithTheBoxAndSendsNothing)
{
	for (const std::int32_t id : {20084, 20085, 20086, 20087, 20088, 20089, 20112, 20113, 20115}) {
		SCOPED_TRACE(id);
		// The money dialog reads box 47; with the wrong id the check that the box is gone would
		// prove nothing.
		const std::int32_t boxId = id == 20088 ? 47 : 46;
		CDlgBox* d = Open(id);
		Box(boxId, L"Ann");
		EXPECT_EQ(Cancel(d), 1);
		EXPECT_TRUE(d->closeRequested);
		EXPECT_EQ(FindEditBox(boxId), nullptr);
		EXPECT_EQ(Received(), "");
		CConsole::Clear();
	}
}

TEST_F(InputDialogTest, WithoutItsBoxOkOnlyCloses)
{
	// A missing box is not an empty one: here OK answers 1 and closes, whereas an empty box gets a
	// notice, the answer 0 and an open dialog.
	for (const std::int32_t id : {20084, 20086, 20088, 20112, 20113}) {
		SCOPED_TRACE(id);
		CDlgBox* d = Open(id);
		EXPECT_EQ(Ok(d), 1);
		EXPECT_TRUE(d->closeRequested);
		EXPECT_EQ(Received(), "");
		// Typing has nowhere to go.
		EXPECT_EQ(Send(d, WM_CHAR, 'a', 0), 0);
		CConsole::Clear();
	}
}

// Dialog 20086 sends nothing itself. It hands the typed name to the question 20114 through that
// dialog's text, and the request goes out only when the question is answered with yes.
TEST_F(InputDialogTest, ExpelOpensTheConfirmationWithTheName)
{
	CDlgBox* d = Open(20086);
	Box(46, L"Bob");
	EXPECT_EQ(Ok(d), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(Received(), "");
	auto* confirm = dynamic_cast<CDlgBox*>(CConsole::Find(20114));
	ASSERT_NE(confirm, nullptr);
	EXPECT_EQ(confirm->kind, DialogKind::GuildConfirm);
	EXPECT_EQ(std::wstring(confirm->text.begin(), confirm->text.end()), L"Bob");
	EXPECT_EQ(confirm->x, 445);
	EXPECT_EQ(confirm->y, 354);
}

TEST_F(InputDialogTest, ChoiceAreasSetTheChoices)
{
	struct Case {
		std::int32_t id, x, y;
		// Points at the global that the click must change, so one loop can check four different
		// choices.
		std::int32_t* value;
		std::int32_t expected;
	};
	// Absolute points for dialogs opened at their usual places. In 20112 the class is picked by
	// height, y 305 giving 1 and y 356 giving 3, while the option below and the choices of 20088
	// and 20113 are picked by x.
	const std::vector<Case> cases = {
		{20088, 530, 405, &GuildMoneyWithdraw, 1}, {20088, 561, 416, &GuildMoneyWithdraw, 1},
		{20088, 465, 400, &GuildMoneyWithdraw, 0}, {20112, 465, 305, &GuildClassChoice, 1},
		{20112, 476, 356, &GuildClassChoice, 3}, {20112, 530, 425, &GuildClassOption, 1},
		{20112, 460, 436, &GuildClassOption, 0}, {20113, 540, 390, &GuildChoice, 1},
		{20113, 470, 380, &GuildChoice, 0},
	};
	for (const Case& c : cases) {
		// Before the press the choice gets 1 - expected, which differs from the expected value for
		// each row: 1 starts at 0, 0 at 1 and 3 at -2. A press that misses its area therefore
		// fails the case.
		SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
		*c.value = 1 - c.expected;
		CDlgBox* d = Open(c.id);
		// Only the press is sent: a choice is made on button down, unlike OK and Cancel, which
		// wait for the release.
		EXPECT_EQ(Send(d, WM_LBUTTONDOWN, 0, At(c.x, c.y)), 1);
		EXPECT_EQ(*c.value, c.expected);
		CConsole::Clear();
	}
}

TEST_F(InputDialogTest, HoverAndPressFollowTheButtonAreas)
{
	CDlgBox* d = Open(20084);
	EXPECT_EQ(Send(d, WM_MOUSEMOVE, 0, At(412 + 55, 314 + 95)), 1);
	EXPECT_EQ(d->okHover, 1);
	EXPECT_EQ(d->cancelHover, 0);
	// Cancel's area is 55 pixels wide, OK's 40.
	Send(d, WM_MOUSEMOVE, 0, At(412 + 105 + 55, 314 + 115));
	EXPECT_EQ(d->okHover, 0);
	EXPECT_EQ(d->cancelHover, 1);
	// OK's area starts at 55 and is 40 wide with its last column counted, so it ends at 95. Column
	// 96 is the first one past it, in the gap before Cancel starts at 105.
	Send(d, WM_MOUSEMOVE, 0, At(412 + 96, 314 + 95));
	EXPECT_EQ(d->okHover, 0);
	EXPECT_EQ(d->cancelHover, 0);
	Send(d, WM_LBUTTONDOWN, 0, At(412 + 60, 314 + 100));
	EXPECT_EQ(d->okPressed, 1);
	// A release elsewhere leaves the flag set; a press outside both clears it.
	EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(300, 300)), 1);
	EXPECT_EQ(d->okPressed, 1);
	Send(d, WM_LBUTTONDOWN, 0, At(300, 300));
	EXPECT_EQ(d->okPressed, 0);
	// Mouse buttons are answered with 1 even outside the button areas, so they go no further; a
	// message the dialog has no use for gets 0.
	EXPECT_EQ(Send(d, WM_RBUTTONDOWN, 0, At(300, 300)), 1);
	EXPECT_EQ(Send(d, WM_TIMER, 0, 0), 0);
	EXPECT_FALSE(d->closeRequested);
}

TEST_F(InputDialogTest, TypingGoesToTheDialogsBox)
{
	CDlgBox* d = Open(20115);
	CEditBox* box = Box(46, L"", true);
	// The box takes the character and lets it go on, as it does outside dialogs.
	EXPECT_EQ(Send(d, WM_CHAR, 'a', 0), 0);
	EXPECT_EQ(std::wstring(box->GetText().begin(), box->GetText().end()), L"a");
	// The dialog must give the box's own answer for a key. Backspace is delivered twice here,
	// through the dialog and directly, in an order the language leaves open, so the answer may not
	// depend on whether the "a" is still there.
	EXPECT_EQ(Send(d, WM_KEYDOWN, VK_BACK, 0), box->OnMessage(nullptr, WM_KEYDOWN, VK_BACK, 0));
}

// ---- invitation ---------------------------------------------------------------------------

TEST_F(InputDialogTest, InviteSendsTheListsPlayerOrTheTypedName)
{
	// The order matters: Ann becomes entry 0 and Bob entry 1, so the selection of 1 below must
	// invite Bob.
	AddUserInfoEntry(FindOrAddChatUser(kr::RangeW(L"Ann")));
	AddUserInfoEntry(FindOrAddChatUser(kr::RangeW(L"Bob")));
	const Geometry g = GeometryOf(20055);

	// The list's player.
	SelectedUserInfoEntry = 1;
	CDlgBox* d = Open(20055);
	// The name box has the focus on purpose: typing must be held back by the unset choice, not by
	// a missing focus.
	CEditBox* nameBox = Box(41, L"", true);
	CConsole::CreateAppended(CListBox::PLAYER_LIST, CListBox::TYPE_CODE, 429, 257, 127, 196);
	EXPECT_EQ(Send(d, WM_CHAR, 'x', 0), 0);
	EXPECT_EQ(nameBox->GetText().Size(), 0u) << "typing does nothing while the name is not chosen";
	EXPECT_EQ(Ok(d), 1);
	EXPECT_EQ(Hex(Received()), Hex(Sent('$', "@@" + S("Bob") + " ")));
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(FindEditBox(41), nullptr);
	// The player list is a partner of the dialog as much as the name box is, and OK removes both.
	EXPECT_EQ(CConsole::Find(CListBox::PLAYER_LIST), nullptr);
	CConsole::Clear();

	// A selection past the players sends nothing but closes.
	SelectedUserInfoEntry = 5;
	d = Open(20055);
	EXPECT_EQ(Ok(d), 1);
	EXPECT_EQ(Received(), "");
	EXPECT_TRUE(d->closeRequested);
	CConsole::Clear();

	// The typed name, after the check box.
	d = Open(20055);
	// Made without focus, so that the focus found after the click can only have come from the
	// check box.
	CEditBox* box = Box(41, L"");
	EXPECT_EQ(Click(d, g.x + 27, g.y + 245), 1);
	EXPECT_EQ(InviteByName, 1);
	EXPECT_EQ(CConsole::Focused(), box);
	Send(d, WM_CHAR, 'C', 0);
	Send(d, WM_CHAR, 'y', 0);
	EXPECT_EQ(std::wstring(box->GetText().begin(), box->GetText().end()), L"Cy");
	EXPECT_EQ(Enter(d), 1);
	EXPECT_EQ(Hex(Received()), Hex(Sent('$', "@@" + S("Cy") + " ")));
	EXPECT_TRUE(d->closeRequested);
	// Sending clears the choice, so the next invitation starts from the list again.
	EXPECT_EQ(InviteByName, 0);
	CConsole::Clear();

	// An empty typed name: a notice, the press undone, the dialog stays.
	InviteByName = 1;
	d = Open(20055);
	Box(41, L"");
	Send(d, WM_LBUTTONDOWN, 0, At(g.okX, g.okY));
	// A refusal here is answered with 1, not with the 0 that the guild dialogs give for an empty
	// text; only the notice and the open dialog show it.
	EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(g.okX, g.okY)), 1);
	EXPECT_EQ(NoticeText(), T(346));
	EXPECT_EQ(d->okPressed, 0);
	EXPECT_FALSE(d->closeRequested);
	EXPECT_EQ(InviteByName, 1);
	// The check box again clears the choice and takes the focus from the box.
	Click(d, g.x + 27, g.y + 245);
	EXPECT_EQ(InviteByName, 0);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_EQ(Cancel(d), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(Received(), "");
}

TEST_F(InputDialogTest, PointerMessagesOverTheListGoToIt)
{
	struct Case {
		std::int32_t dialog, list;
		bool byName;
		std::int32_t x, y;
		bool toList;
	};
	// The edges count as inside. The player list is made at 429, 257 with 127 x 196, so 556 and
	// 453 are its last column and row, and 427 shows that the area begins a little left of it. For
	// the voice list the last ones are 429 + 101 = 530 and 257 + 180 = 437. With the name chosen,
	// the player list gets nothing.
	const std::vector<Case> cases = {
		{20055, 20102, false, 427, 257, true}, {20055, 20102, false, 556, 453, true},
		{20055, 20102, false, 557, 300, false}, {20055, 20102, true, 440, 300, false},
		{20061, 20103, false, 530, 437, true}, {20061, 20103, false, 531, 300, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
		InviteByName = c.byName ? 1 : 0;
		CDlgBox* d = Open(c.dialog);
		auto* list = new Probe("list", c.list);
		// An answer that the dialog does not give by itself, so a 7 coming back proves that the
		// list's answer was passed on and not replaced.
		list->answer = 7;
		CConsole::Append(list);
		// Drops whatever adding the probe may have written, leaving only the messages under test.
		Journal().clear();
		EXPECT_EQ(Send(d, WM_LBUTTONDOWN, 0, At(c.x, c.y)), c.toList ? 7 : 1);
		EXPECT_EQ(Send(d, WM_MOUSEWHEEL, 0, At(c.x, c.y)), c.toList ? 7 : 0);
		// 513 is WM_LBUTTONDOWN and 522 is WM_MOUSEWHEEL, in the order they were sent.
		const std::vector<std::string> expected = c.toList
			? std::vector<std::string>{"list:message 513", "list:message 522"} : std::vector<std::string>{};
		EXPECT_EQ(Journal(), expected);
		// Keys never go to the list.
		Journal().clear();
		Send(d, WM_KEYDOWN, 'A', At(c.x, c.y));
		EXPECT_TRUE(Journal().empty());
		CConsole::Clear();
		Journal().clear();
	}
}

// ---- voice set ----------------------------------------------------------------------------

TEST_F(InputDialogTest, VoiceSetOkPicksTheSetOfTheSelectedRow)
{
	struct Case {
		std::int32_t row;
		unsigned set;
	};
	// The set is one more than the row, and the last row, 9, stands for set 0. The rows tried are
	// both ends, one in the middle and the one before the wrap.
	for (const Case c : {Case{0, 1}, Case{2, 3}, Case{8, 9}, Case{9, 0}}) {
		SCOPED_TRACE(c.row);
		// Set 5 is the result of none of the cases, so an OK that leaves the set alone cannot
		// pass.
		CurrentVoiceSet = GetVoiceSet(5);
		CDlgBox* d = Open(20061);
		auto* list = dynamic_cast<CListBox*>(
			CConsole::CreateAppended(CListBox::VOICE_LIST, CListBox::TYPE_CODE, 429, 257, 101, 180));
		ASSERT_NE(list, nullptr);
		ASSERT_EQ(FindListBox(CListBox::VOICE_LIST), list);
		list->selected = c.row;
		EXPECT_EQ(Ok(d), 1);
		EXPECT_EQ(CurrentVoiceSet, GetVoiceSet(c.set));
		EXPECT_TRUE(d->closeRequested);
		EXPECT_EQ(CConsole::Find(CListBox::VOICE_LIST), nullptr);
		CConsole::Clear();
	}
	// Enter closes without choosing.
	CurrentVoiceSet = GetVoiceSet(5);
	CDlgBox* d = Open(20061);
	EXPECT_EQ(Enter(d), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(CurrentVoiceSet, GetVoiceSet(5));
	// The id does exist at this point, so the lookup has to check the kind of widget as well as
	// the id before it hands out a list.
	EXPECT_EQ(FindListBox(20061), nullptr) << "a dialog is no list";
}

// ---- room password ------------------------------------------------------------------------

TEST_F(InputDialogTest, PasswordOkJoinsWithTheTypedPassword)
{
	SelectedRoomNumber = 77;
	// Opens the prompt 20063 together with its password box 38. Unlike Open, it leaves no box for
	// the test to add.
	OpenShortInputDialog();
	JoinPasswordPending = 1;
	auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20063));
	ASSERT_NE(d, nullptr);
	FindEditBox(38)->SetText(L"pw", L"pw" + 2);
	EXPECT_EQ(Enter(d), 1) << "Enter does nothing here";
	EXPECT_EQ(Received(), "");
	// OK destroys the dialog itself through the join request.
	EXPECT_EQ(Ok(d), 1);
	// The room number goes out as a four-digit field, 77 giving three blanks and 'm' (77 + 32),
	// followed by the password as a text field.
	EXPECT_EQ(Hex(Received()), Hex(Sent('$', "5 !" + N(0, 4) + N(77, 4) + S("pw"))));
	EXPECT_EQ(CConsole::Find(20063), nullptr);
	EXPECT_EQ(FindEditBox(38), nullptr);
	EXPECT_EQ(JoinPasswordPending, 0);
}

TEST_F(InputDialogTest, PasswordCancelClosesAndForgetsThePrompt)
{
	OpenShortInputDialog();
	JoinPasswordPending = 1;
	auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20063));
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(Cancel(d), 1);
	// Cancel only flags the dialog, so d is still valid here, which it would not be after OK.
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(FindEditBox(38), nullptr);
	EXPECT_EQ(JoinPasswordPending, 0);
	EXPECT_EQ(Received(), "");
}

// ---- lobby search -------------------------------------------------------------------------

struct SearchCase {
	const char* what;
	std::int32_t focusedBox;  // 0: none
	std::wstring typed;
	std::string frame;
	std::wstring filter;      // the room-title filter afterwards
	std::wstring itemText;    // the item-search text afterwards
	bool itemSearchOpen;      // the item search window 20123 was opened
	bool closed;
	std::wstring notice;
	std::int32_t selectedRoom;
};

TEST_F(InputDialogTest, LobbySearchActsByTheFocusedBox)
{
	// The three boxes fail differently. An empty title or item name gets a notice and keeps the
	// dialog open; a number that names no listed room closes it without a word or a request. A
	// one-unit item name is refused too, yet the search text already holds it. The title that
	// matches nothing keeps its filter and closes with a notice.
	const std::vector<SearchCase> cases = {
		{"room title", 42, L"x", "", L"x", L"", false, true, L"", 0},
		// No title holds 30 x's, and a search that brings fewer than two rooms forward says so.
		{"room title cut to 30 units", 42, std::wstring(40, L'x'), "", std::wstring(30, L'x'), L"", false, true,
			L"t1272", 0},
		{"room title, empty", 42, L"", "", L"", L"", false, false, T(232), 0},
		{"room number of a room without password", 43, L"12", Sent('$', "5 !" + N(0, 4) + N(12, 4) + S("")), L"", L"",
			false, true, L"", 12},
		{"room number with blanks around", 43, L" 12 ", Sent('$', "5 !" + N(0, 4) + N(12, 4) + S("")), L"", L"", false,
			true, L"", 12},
		{"room number not in the list", 43, L"13", "", L"", L"", false, true, L"", 0},
		// Read with letters as digits "1a" would be room 20, which the list has.
		{"room number with a letter", 43, L"1a", "", L"", L"", false, true, L"", 0},
		{"room number in full-width digits", 43, L"\xFF11\xFF12", "", L"", L"", false, true, L"", 0},
		{"room number zero", 43, L"0", "", L"", L"", false, true, L"", 0},
		{"room number past the list", 43, L"99", "", L"", L"", false, true, L"", 0},
		{"room number too long", 43, L"1234567890", "", L"", L"", false, true, L"", 0},
		{"item name", 44, L"sword", Sent('$', "U*" + S("sword") + "%"), L"", L"sword", true, true, L"", 0},
		{"item name of one unit", 44, L"s", "", L"", L"s", false, false, T(3217), 0},
		{"item name, empty", 44, L"", "", L"", L"", false, false, T(232), 0},
		{"no box focused", 0, L"abc", "", L"", L"", false, false, L"", 0},
	};
	for (const SearchCase& c : cases) {
		SCOPED_TRACE(c.what);
		// The searches leave their results in these globals, so each case starts them empty;
		// otherwise a filter from the first case would show up in the ones after it.
		SelectedRoomNumber = 0;
		RoomTitleFilter.Clear();
		ItemSearchText.Clear();
		NoticeObject.Clear();
		CWRoomMngr* window = OpenRoomList();
		OpenTripleInputDialog();
		auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20064));
		ASSERT_NE(d, nullptr);
		// Empties the boxes the opener made, so that the only text present is what the case types.
		for (const std::int32_t id : {42, 43, 44})
			FindEditBox(id)->SetText(nullptr, nullptr);
		if (c.focusedBox != 0) {
			CEditBox* box = FindEditBox(c.focusedBox);
			// The focus decides which search runs: 42 is the title, 43 the room number, 44 the
			// item name.
			CConsole::MoveFocus(box);
			// Past the boxes' own column limits, to reach the dialog's bounds.
			box->line.limit = UNLIMITED_COLUMNS;
			box->SetText(c.typed.data(), c.typed.data() + c.typed.size());
		} else {
			// Takes the focus from whichever widget has it, to reach the case where OK has no box
			// to act on.
			ReleaseFocus(CConsole::Focused());
		}
		// The answer is 1 for refusals as well, so only the flags, notices and boxes below tell
		// the outcomes apart.
		EXPECT_EQ(Ok(d), 1);
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_EQ(Wide(RoomTitleFilter), c.filter);
		EXPECT_EQ(Wide(ItemSearchText), c.itemText);
		EXPECT_EQ(CConsole::Find(20123) != nullptr, c.itemSearchOpen);
		EXPECT_EQ(d->closeRequested, c.closed);
		// The three boxes go or stay together, whichever of them was used.
		for (const std::int32_t id : {42, 43, 44})
			EXPECT_EQ(FindEditBox(id) == nullptr, c.closed);
		EXPECT_EQ(NoticeText(), c.notice);
		EXPECT_EQ(SelectedRoomNumber, c.selectedRoom);
		// Compared as a string because two char pointers would compare addresses, not text.
		if (c.what == std::string("room title")) {
			// The title search brings the matching rooms to the front of the list.
			ASSERT_NE(window->rooms.Head(), nullptr);
			EXPECT_EQ(window->rooms.Head()->title[0], L'x');
		}
		CConsole::Clear();
	}
}

TEST_F(InputDialogTest, LobbySearchJoinsARoomWithPasswordThroughThePrompt)
{
	OpenRoomList();
	OpenTripleInputDialog();
	auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20064));
	CEditBox* box = FindEditBox(43);
	CConsole::MoveFocus(box);
	box->SetText(L"31", L"31" + 2);
	EXPECT_EQ(Ok(d), 1);
	// The join request has to wait for the password. Until then the room is only remembered as
	// selected and the join marked as pending, and the prompt opens while the search dialog
	// closes.
	EXPECT_EQ(Received(), "");
	EXPECT_EQ(SelectedRoomNumber, 31);
	EXPECT_EQ(JoinPasswordPending, 1);
	EXPECT_NE(CConsole::Find(20063), nullptr);
	EXPECT_NE(FindEditBox(38), nullptr);
	EXPECT_TRUE(d->closeRequested);
}

TEST_F(InputDialogTest, LobbySearchWithoutTheRoomListOnlyCloses)
{
	OpenTripleInputDialog();
	auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20064));
	CEditBox* box = FindEditBox(42);
	CConsole::MoveFocus(box);
	box->SetText(L"x", L"x" + 1);
	EXPECT_EQ(Ok(d), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_EQ(FindEditBox(42), nullptr);
	// The filter is not set either: with no room list there is nothing to search, although the box
	// held a valid title.
	EXPECT_EQ(RoomTitleFilter.Count(), 0u);
	EXPECT_EQ(Received(), "");
}

TEST_F(InputDialogTest, LobbySearchRowsMoveTheFocusAndEmptyTheOtherBoxes)
{
	OpenTripleInputDialog();
	auto* d = dynamic_cast<CDlgBox*>(CConsole::Find(20064));
	for (const std::int32_t id : {42, 43, 44})
		FindEditBox(id)->SetText(L"ab", L"ab" + 2);
	// A release alone moves the focus here. The box that gains it keeps its text while the other
	// two are emptied, so just one search text remains.
	EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(500, 380)), 1);
	EXPECT_EQ(CConsole::Focused(), FindEditBox(43));
	EXPECT_EQ(FindEditBox(42)->GetText().Size(), 0u);
	EXPECT_EQ(FindEditBox(44)->GetText().Size(), 0u);
	EXPECT_EQ(FindEditBox(43)->GetText().Size(), 2u);
	// The item row reaches further right than the other two.
	Send(d, WM_LBUTTONUP, 0, At(610, 410));
	EXPECT_EQ(CConsole::Focused(), FindEditBox(44));
	// At x 610 the title row no longer reacts, so the focus stays on the item box that the release
	// before gave it to.
	Send(d, WM_LBUTTONUP, 0, At(610, 350));
	EXPECT_EQ(CConsole::Focused(), FindEditBox(44));
	EXPECT_FALSE(d->closeRequested);
}

// ---- formatting ---------------------------------------------------------------------------

TEST(FormatDialogText, FillsConversionsAndPlaceholdersWithoutPrintf)
{
	struct Case {
		std::wstring templateText;
		std::vector<WideTextArg> args;
		std::wstring expected;
	};
	// A conversion is filled only by an argument of its own type and otherwise stays as written.
	// Once the arguments run out the rest stays too: "%s%s%s%s" with one text gives "a%s%s%s". The
	// control units 0x11 and 0x01 together take one number, and -1 under %u reads as 4294967295.
	const std::vector<Case> cases = {
		{L"room %d", {77}, L"room 77"},
		{L"room %4d|%-4d|%04d", {7, 8, 9}, L"room    7|8   |0009"},
		{L"%+d %i %u %x %X", {5, -3, -1, 255, 255}, L"+5 -3 4294967295 ff FF"},
		{L"\x0011\x0001 rooms", {12}, L"12 rooms"},
		{L"name %s.", {L"Ann"}, L"name Ann."},
		{L"%.2s", {L"Ann"}, L"An"},
		{L"100%% sure", {}, L"100% sure"},
		{L"%d without value", {}, L"%d without value"},
		{L"%s given a number", {5}, L"%s given a number"},
		{L"%d given a text", {L"x"}, L"%d given a text"},
		{L"%n %p %", {7}, L"%n %p %"},
		{L"%d %d", {1}, L"1 %d"},
		{L"%s%s%s%s", {L"a"}, L"a%s%s%s"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.templateText));
		std::wstring out;
		// The argument list is a braced list whose length is fixed when compiling, so each count
		// needs its own call.
		switch (c.args.size()) {
		case 0: out = FormatDialogText(c.templateText, {}); break;
		case 1: out = FormatDialogText(c.templateText, {c.args[0]}); break;
		case 3: out = FormatDialogText(c.templateText, {c.args[0], c.args[1], c.args[2]}); break;
		// Reads exactly five arguments. A new case with two or four would land here and run past
		// the end of its vector, so it needs a label of its own.
		default: out = FormatDialogText(c.templateText, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
		}
		EXPECT_EQ(out, c.expected);
	}
}

TEST(FormatDialogText, StaysWithinItsBuffer)
{
	// A wide field, a long text and a long template all stop at 255 units.
	EXPECT_EQ(FormatDialogText(L"%99999d", {1}).size(), DIALOG_TEXT_UNITS - 1);
	// The view refers to a temporary string, which lives until the end of this full expression and
	// so outlasts the call.
	EXPECT_EQ(FormatDialogText(L"%s", {std::wstring_view(std::wstring(1000, L'a'))}).size(), DIALOG_TEXT_UNITS - 1);
	EXPECT_EQ(FormatDialogText(std::wstring(1000, L'b'), {}).size(), DIALOG_TEXT_UNITS - 1);
	// The optional last argument is the capacity with the NUL counted: 4 leaves three units, and 0
	// gives an empty text instead of wrapping round to a huge limit.
	EXPECT_EQ(FormatDialogText(L"abcdef", {}, 4), L"abc");
	EXPECT_EQ(FormatDialogText(L"abc", {}, 0), L"");
	// A cut never leaves half a surrogate pair.
	EXPECT_EQ(FormatDialogText(L"ab\xD83D\xDE00", {}, 4), L"ab");
}

}  // namespace
