// Dialog 20054 as the system menu, the yes/no question and the exit confirmation: per type
// code, screen, prompt and key or button, the frames that reach the name server and the game
// server (two listening sockets of the test), whether the dialog closes or turns the page,
// what is left of the prompt state, and the close the window gets; the automatic decline of
// an unanswered request; and the window's close command through the menu screens' router.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/RequestPrompt.h"
#include "Net/SessionMessages.h"
#include "Net/Requests.h"
#include "Net/XSocket.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenPrompts.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/SystemMenuDialogs.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t DX = 400;  // where the tests open the dialog
constexpr std::int32_t DY = 300;
constexpr std::int32_t MENU_ID = 20054;
// Not a frame, just raw bytes that mark the end of what a case sent. It must not occur inside any
// request.
const std::string SENTINEL = "<end of case>";

std::string WithNul(const std::string& frame) { return frame + std::string(1, '\0'); }
// Writes v as fixed-width base-95 digits, highest first, with the space as zero. 96 in four digits
// is 0, 0, 1, 1, which gives two spaces and "!!". Digits that do not fit the width are dropped
// from the top.
std::string Base95(std::uint32_t v, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	for (int i = digits - 1; i >= 0; --i, v /= 95)
		out[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
	return out;
}
// The expected answer to a request or a picked player: digit 1 accepts and 2 declines, followed by
// the id in four digits.
std::string Answer(std::uint32_t id, int digit) { return WithNul(Frame('$', ":" + Base95(static_cast<std::uint32_t>(digit), 1) + Base95(id, 4))); }
// Which leave request is expected depends on the screen: the guild square sends its own one to the
// name server, the other screens tested here send this one to the game server.
const std::string LEAVE = WithNul(Frame('$', "6"));
const std::string LEAVE_GUILD_SQUARE = WithNul(Frame('$', "5 \""));
// Tree and skill go out counted from one. Skill(2, 40, 1) has the digits 3 and 41, so its body is
// ="#I, two spaces and "!" for the deck.
std::string Skill(int tree, int skill, int deck)
{
	return WithNul(Frame('$', "=\"" + Base95(static_cast<std::uint32_t>(tree + 1), 1)
		+ Base95(static_cast<std::uint32_t>(skill + 1), 1) + "  " + Base95(static_cast<std::uint32_t>(deck), 1)));
}

LPARAM At(std::int32_t x, std::int32_t y) { return MAKELPARAM(x, y); }

// The pending state a case sets up before the dialog opens. With None, the yes/no question is
// about leaving.
enum class Prompt { None, Skill, Request, UserAction };

struct Input {
	UINT message;
	WPARAM wParam;
	LPARAM lParam;
};
const Input ENTER = {WM_KEYDOWN, 13, 0};
const Input ESC = {WM_KEYDOWN, 27, 0};
// The dialog acts on the release, so a click is a lone WM_LBUTTONUP at an offset from the dialog's
// corner, with no press before it.
Input Click(std::int32_t dx, std::int32_t dy) { return {WM_LBUTTONUP, 0, At(DX + dx, DY + dy)}; }
const Input YES = Click(30, 70);
const Input NO = Click(80, 70);
// The same offset is between the buttons for the other questions, so this input also shows that
// the hit areas move only for the skill question.
const Input SKILL_YES = Click(55, 75);  // right of the drawn Yes: its hit area
const Input SKILL_NO = Click(105, 80);

// One row of the tables: the state before, one input, and everything it may change. toName and
// toGame are the exact bytes each server must get; an empty string demands silence.
struct Case {
	const char* what;
	std::int32_t code;    // 38 the stand-alone question, 39 a page of the system menu
	DialogKind kind;      // the page shown (for 39)
	int screen;
	Prompt prompt;
	bool exitAsked;
	Input input;
	int result;
	std::string toName;
	std::string toGame;
	bool closes;
	DialogKind kindAfter;
	int windowCloses;
};

// Connects both global connections to listening sockets of the fixture, so each case can tell
// which server a request went to. The prompts, login state, screen and widget list are globals
// too; they are reset on both sides of a test because the dialog chooses its meaning from them.
class SystemMenuTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ResetPrompts();
		// The exit question is centred in this size, which gives the positions checked further
		// down.
		ClientSize = {1024, 768};
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		ResetPrompts();
		LoginState = NotGreeted;
		ScreenState = 0;
		NameServerConnection.Close();
		GameServerConnection.Close();
		NetTest::TearDown();
	}
	static void ResetPrompts()
	{
		ExitRequested = 0;
		SkillConfirmPending = 0;
		PendingSkillTree = 0;
		PendingSkillIndex = 0;
		RequestPrompt = RequestPromptState{};
		UserPopupTarget = UserPopupTargetState{};
		LeavePromptKind = 0;
	}
	static void SetPrompt(Prompt prompt, std::uint32_t tick)
	{
		switch (prompt) {
		case Prompt::Skill:
			SkillConfirmPending = 1;
			PendingSkillTree = 2;
			PendingSkillIndex = 40;
			break;
		case Prompt::Request:
			RequestPrompt.pending = 1;
			RequestPrompt.setTick = tick;
			// 96 needs two base-95 digits, so a mistake in the digit order of the answer would
			// show.
			RequestPrompt.requestId = 96;
			std::snprintf(RequestPrompt.name, sizeof RequestPrompt.name, "asker");
			break;
		case Prompt::UserAction:
			UserPopupTarget.pending = 1;
			UserPopupTarget.userId = 7;
			std::snprintf(UserPopupTarget.name, sizeof UserPopupTarget.name, "picked");
			break;
		case Prompt::None:
			break;
		}
	}
	// What reached a server since the last call: a sentinel is sent behind it, so nothing
	// that was sent can be missed, and nothing is waited for beyond it.
	static std::string Drain(LoopbackServer& server, bool nameSide)
	{
		// The sentinel goes out through the client's own connection. TCP keeps the order, so all
		// that the dialog sent before it must arrive first.
		SendRaw(reinterpret_cast<const std::uint8_t*>(SENTINEL.data()), SENTINEL.size(), nameSide);
		std::string got;
		// Reads until the tail equals the sentinel. The limit of 50 rounds ends the loop if the
		// connection is gone.
		for (int i = 0; i < 50 && (got.size() < SENTINEL.size() || got.compare(got.size() - SENTINEL.size(), SENTINEL.size(), SENTINEL) != 0); ++i)
			got += server.Receive(1, 200);
		EXPECT_GE(got.size(), SENTINEL.size());
		// Without a sentinel the bytes read so far are returned as they are, so the caller's
		// comparison shows them.
		return got.size() >= SENTINEL.size() ? got.substr(0, got.size() - SENTINEL.size()) : got;
	}
	CDlgBox* Open(std::int32_t code, DialogKind kind)
	{
		// Code 38 goes through the confirmation's opener; everything else starts as the system
		// menu.
		CIS* widget = code == 38 ? OpenConfirmDialog(DX, DY) : OpenSystemMenu(DX, DY);
		auto* dialog = dynamic_cast<CDlgBox*>(widget);
		if (dialog == nullptr)
			return nullptr;
		// The confirmation moves itself on some screens; the tests place it.
		dialog->x = DX;
		dialog->y = DY;
		// A page of the menu is set directly instead of being clicked through. A plain code 38
		// keeps the kind its opener chose.
		if (code != 38 || kind == DialogKind::ExitConfirm)
			dialog->kind = kind;
		return dialog;
	}
	// Runs one row: state first, then the dialog, then the single input, then the checks. The
	// prompt and the exit flag are set before opening because the opener may read them.
	void Run(const Case& c)
	{
		SCOPED_TRACE(c.what);
		ResetPrompts();
		ScreenState = c.screen;
		// This deck number is the last digit of the skill request the tables expect.
		Config.curSkillDeck = 1;
		SetPrompt(c.prompt, world.tick);
		ExitRequested = c.exitAsked ? 1 : 0;
		CDlgBox* dialog = Open(c.code, c.kind);
		ASSERT_NE(dialog, nullptr);
		// Counting starts after the opening, so only closes caused by the input are seen.
		mainWindow.ResetCloses();
		EXPECT_EQ(dialog->OnMessage(mainWindow.Window(), c.input.message, c.input.wParam, c.input.lParam), c.result);
		EXPECT_EQ(Hex(Drain(name, true)), Hex(c.toName));
		// Both servers are drained in each case, so a request sent to the wrong one fails here
		// even if its bytes are right.
		EXPECT_EQ(Hex(Drain(game, false)), Hex(c.toGame));
		// Closing only sets this flag, and the object stays in the list until a sweep, so it can
		// still be read here.
		EXPECT_EQ(dialog->closeRequested, c.closes);
		EXPECT_EQ(dialog->kind, c.kindAfter);
		EXPECT_EQ(mainWindow.SentCloses(), c.windowCloses);
		CConsole::Clear();
	}

	LoopbackServer name;
	LoopbackServer game;
};

// Short names that keep each row of the tables on one line.
constexpr int WR = SCREEN_WAITING_ROOM;
constexpr auto Y = DialogKind::YesNo;
constexpr auto M = DialogKind::SystemMenu;
constexpr auto X = DialogKind::ExitConfirm;

}  // namespace

TEST_F(SystemMenuTest, TheStandAloneQuestionAnswersWhatIsPending)
{
	// Enter confirms the skill and leave questions but is left unconsumed for a request or a
	// picked player, where a stray key must not answer somebody else. No on a request sends a
	// decline, while Esc only drops it. The answer about a picked player goes to the game server
	// on the exchange screen and to the name server in the waiting room.
	const Case cases[] = {
		{"skill: Enter learns", 38, Y, SCREEN_SKILL_LAB, Prompt::Skill, false, ENTER, 1, "", Skill(2, 40, 1), true, Y, 0},
		{"skill: Yes in its shifted hit area", 38, Y, SCREEN_SKILL_LAB, Prompt::Skill, false, SKILL_YES, 1, "", Skill(2, 40, 1), true, Y, 0},
		{"skill: inside the drawn Yes but left of its hit area", 38, Y, SCREEN_SKILL_LAB, Prompt::Skill, false, Click(12, 75), 1, "", "", false, Y, 0},
		{"skill: No", 38, Y, SCREEN_SKILL_LAB, Prompt::Skill, false, SKILL_NO, 1, "", "", true, Y, 0},
		{"skill: Esc", 38, Y, SCREEN_SKILL_LAB, Prompt::Skill, false, ESC, 1, "", "", true, Y, 0},
		{"request: Enter does not answer", 38, Y, WR, Prompt::Request, false, ENTER, 0, "", "", false, Y, 0},
		{"request: Yes accepts", 38, Y, WR, Prompt::Request, false, YES, 1, Answer(96, 1), "", true, Y, 0},
		{"request: No declines", 38, Y, WR, Prompt::Request, false, NO, 1, Answer(96, 2), "", true, Y, 0},
		{"request: Esc sends nothing", 38, Y, WR, Prompt::Request, false, ESC, 1, "", "", true, Y, 0},
		{"picked player: Enter does not answer", 38, Y, WR, Prompt::UserAction, false, ENTER, 0, "", "", false, Y, 0},
		{"picked player: Yes", 38, Y, WR, Prompt::UserAction, false, YES, 1, Answer(7, 1), "", true, Y, 0},
		{"picked player on the exchange: Yes goes to the game server", 38, Y, SCREEN_EXCHANGE_SHOP, Prompt::UserAction, false, YES, 1, "", Answer(7, 1), true, Y, 0},
		{"picked player: No sends nothing", 38, Y, WR, Prompt::UserAction, false, NO, 1, "", "", true, Y, 0},
		{"picked player: Esc sends nothing", 38, Y, WR, Prompt::UserAction, false, ESC, 1, "", "", true, Y, 0},
		{"leave: Enter leaves", 38, Y, WR, Prompt::None, false, ENTER, 1, "", LEAVE, true, Y, 0},
		{"leave: Yes on the guild square", 38, Y, SCREEN_GUILD_SQUARE, Prompt::None, false, YES, 1, LEAVE_GUILD_SQUARE, "", true, Y, 0},
		{"leave: No", 38, Y, WR, Prompt::None, false, NO, 1, "", "", true, Y, 0},
		{"click beside the buttons", 38, Y, WR, Prompt::None, false, Click(55, 70), 1, "", "", false, Y, 0},
		{"right button", 38, Y, WR, Prompt::None, false, {WM_RBUTTONUP, 0, At(DX + 30, DY + 70)}, 1, "", "", false, Y, 0},
		{"double click", 38, Y, WR, Prompt::None, false, {WM_LBUTTONDBLCLK, 0, At(DX + 30, DY + 70)}, 0, "", "", false, Y, 0},
		{"other key", 38, Y, WR, Prompt::None, false, {WM_KEYDOWN, 'A', 0}, 0, "", "", false, Y, 0},
		// A question opened while the exit is asked for is the exit question: its Yes quits.
		{"exit question made as 38: Yes closes the window", 38, X, WR, Prompt::None, true, YES, 1, "", "", false, X, 1},
		{"exit question made as 38: Esc closes it", 38, X, WR, Prompt::None, true, ESC, 1, "", "", true, X, 0},
	};
	for (const Case& c : cases)
		Run(c);
}

TEST_F(SystemMenuTest, TheMenuAndItsPagesWalkAndAct)
{
	// The entries span x 0 to 150, so 150 still hits and 151 misses, and y = 25 falls in the gap
	// between the first two. Esc on the menu closes it yet returns 0, unlike Esc on its pages. On
	// the exit page, No and Esc depend on exitAsked: if the menu led there they return to it, and
	// if the window's close did, the dialog ends. The kind goes back to SystemMenu in both cases.
	const Case cases[] = {
		{"menu: Esc closes but is not consumed", 39, M, WR, Prompt::None, false, ESC, 0, "", "", true, M, 0},
		{"menu: entry 0 closes", 39, M, WR, Prompt::None, false, Click(75, 10), 1, "", "", true, M, 0},
		{"menu: entry 1 opens the options", 39, M, WR, Prompt::None, false, Click(0, 30), 1, "", "", false, DialogKind::GraphicsOptions, 0},
		{"menu: entry 2 in battle asks to leave", 39, M, SCREEN_BATTLE, Prompt::None, false, Click(150, 80), 1, "", "", false, Y, 0},
		{"menu: entry 2 on the guild square leaves it", 39, M, SCREEN_GUILD_SQUARE, Prompt::None, false, Click(10, 70), 1, LEAVE_GUILD_SQUARE, "", true, M, 0},
		{"menu: entry 2 in the lobby is grey and only consumed", 39, M, SCREEN_LOBBY, Prompt::None, false, Click(10, 70), 1, "", "", false, M, 0},
		{"menu: entry 3 asks to exit", 39, M, WR, Prompt::None, false, Click(10, 110), 1, "", "", false, X, 0},
		{"menu: between entries", 39, M, WR, Prompt::None, false, Click(10, 25), 1, "", "", false, M, 0},
		{"menu: right of the entries", 39, M, WR, Prompt::None, false, Click(151, 10), 1, "", "", false, M, 0},
		{"menu: pointer move", 39, M, WR, Prompt::None, false, {WM_MOUSEMOVE, 0, At(DX + 10, DY + 10)}, 0, "", "", false, M, 0},
		{"leave page: Yes leaves the battle", 39, Y, SCREEN_BATTLE, Prompt::None, false, YES, 1, "", LEAVE, true, Y, 0},
		{"leave page: Enter leaves the battle", 39, Y, SCREEN_BATTLE, Prompt::None, false, ENTER, 1, "", LEAVE, true, Y, 0},
		{"leave page: No goes back", 39, Y, SCREEN_BATTLE, Prompt::None, false, NO, 1, "", "", false, M, 0},
		{"leave page: Esc goes back", 39, Y, SCREEN_BATTLE, Prompt::None, false, ESC, 1, "", "", false, M, 0},
		{"exit page: Enter closes the window, the dialog stays", 39, X, WR, Prompt::None, false, ENTER, 1, "", "", false, X, 1},
		{"exit page: Yes closes the window", 39, X, WR, Prompt::None, true, YES, 1, "", "", false, X, 1},
		{"exit page: No goes back to the menu", 39, X, WR, Prompt::None, false, NO, 1, "", "", false, M, 0},
		{"exit page: No after the window's close ends the dialog", 39, X, WR, Prompt::None, true, NO, 1, "", "", true, M, 0},
		{"exit page: Esc after the window's close ends the dialog", 39, X, WR, Prompt::None, true, ESC, 1, "", "", true, M, 0},
	};
	for (const Case& c : cases)
		Run(c);
}

// Answers one question in each possible way, then opens a second one with nothing newly pending.
// If a pending flag survived, the second Yes would send an old answer instead of the leave
// request.
TEST_F(SystemMenuTest, EachAnswerLeavesNoStalePrompt)
{
	struct After {
		const char* what;
		Prompt prompt;
		Input input;
	};
	const After cases[] = {{"request Esc", Prompt::Request, ESC}, {"request No", Prompt::Request, NO},
		{"request Yes", Prompt::Request, YES}, {"picked Esc", Prompt::UserAction, ESC},
		{"picked No", Prompt::UserAction, NO}, {"picked Yes", Prompt::UserAction, YES},
		{"skill Esc", Prompt::Skill, ESC}, {"skill No", Prompt::Skill, SKILL_NO}, {"skill Yes", Prompt::Skill, SKILL_YES}};
	for (const After& c : cases) {
		SCOPED_TRACE(c.what);
		ResetPrompts();
		// The skill question is asked on the skill lab screen; the other two use the waiting room.
		ScreenState = c.prompt == Prompt::Skill ? SCREEN_SKILL_LAB : WR;
		SetPrompt(c.prompt, world.tick);
		CDlgBox* dialog = Open(38, Y);
		ASSERT_NE(dialog, nullptr);
		dialog->OnMessage(mainWindow.Window(), c.input.message, c.input.wParam, c.input.lParam);
		EXPECT_EQ(SkillConfirmPending, 0);
		EXPECT_EQ(RequestPrompt.pending, 0);
		EXPECT_EQ(UserPopupTarget.pending, 0);
		// Drops the frames of the first answer, so the checks below see only what the second
		// dialog sends.
		Drain(name, true);
		Drain(game, false);
		// A later question about leaving answers only the leave.
		CDlgBox* next = Open(38, Y);
		ASSERT_NE(next, nullptr);
		next->OnMessage(mainWindow.Window(), YES.message, YES.wParam, YES.lParam);
		EXPECT_EQ(Hex(Drain(name, true)), "");
		EXPECT_EQ(Hex(Drain(game, false)), Hex(LEAVE));
		CConsole::Clear();
	}
}

TEST_F(SystemMenuTest, PointerAndPressFlagsFollowTheHitAreas)
{
	ScreenState = WR;
	CDlgBox* dialog = Open(38, Y);
	ASSERT_NE(dialog, nullptr);
	HWND w = mainWindow.Window();
	// (10, 60) is in Yes and (100, 80) in No, and the move itself is consumed.
	EXPECT_EQ(dialog->OnMessage(w, WM_MOUSEMOVE, 0, At(DX + 10, DY + 60)), 1);
	EXPECT_EQ(dialog->okHover, 1);
	EXPECT_EQ(dialog->cancelHover, 0);
	dialog->OnMessage(w, WM_MOUSEMOVE, 0, At(DX + 100, DY + 80));
	EXPECT_EQ(dialog->okHover, 0);
	EXPECT_EQ(dialog->cancelHover, 1);
	EXPECT_EQ(dialog->OnMessage(w, WM_LBUTTONDOWN, 0, At(DX + 100, DY + 80)), 1);
	EXPECT_EQ(dialog->cancelPressed, 1);
	// x + 55 is between the buttons. Each press sets both flags anew, so this one also clears the
	// No pressed before it.
	dialog->OnMessage(w, WM_LBUTTONDOWN, 0, At(DX + 55, DY + 70));
	EXPECT_EQ(dialog->okPressed + dialog->cancelPressed, 0);
	dialog->OnMessage(w, WM_LBUTTONDOWN, 0, At(DX + 50, DY + 60));
	EXPECT_EQ(dialog->okPressed, 1);
	// Pressed on Yes but released beside it: the flags clear and the question stays unanswered.
	dialog->OnMessage(w, WM_LBUTTONUP, 0, At(DX + 55, DY + 70));
	EXPECT_EQ(dialog->okPressed + dialog->cancelPressed, 0);
	EXPECT_FALSE(dialog->closeRequested);
}

TEST_F(SystemMenuTest, AnUnansweredRequestIsDeclinedByTheDrawThreeSecondsLater)
{
	ScreenState = WR;
	SetPrompt(Prompt::Request, world.tick);
	CDlgBox* dialog = Open(38, Y);
	ASSERT_NE(dialog, nullptr);
	// The dialog measures the wait from setTick on the clock of the test and checks it while
	// drawing, with no timer message. At 2999 nothing happens; at 3000 the draw sends the decline
	// and closes.
	world.tick += 2999;
	dialog->Draw();
	EXPECT_FALSE(dialog->closeRequested);
	EXPECT_EQ(Hex(Drain(name, true)), "");
	world.tick += 1;
	dialog->Draw();
	EXPECT_TRUE(dialog->closeRequested);
	EXPECT_EQ(RequestPrompt.pending, 0);
	EXPECT_EQ(Hex(Drain(name, true)), Hex(Answer(96, 2)));
	// Dismissed with Esc, a request is never declined later.
	CConsole::Clear();
	SetPrompt(Prompt::Request, world.tick);
	dialog = Open(38, Y);
	ASSERT_NE(dialog, nullptr);
	dialog->OnMessage(mainWindow.Window(), ESC.message, ESC.wParam, ESC.lParam);
	// Well past the three seconds. Esc cleared the pending flag, so the draw finds nothing to
	// decline.
	world.tick += 5000;
	dialog->Draw();
	EXPECT_EQ(Hex(Drain(name, true)), "");
}

TEST_F(SystemMenuTest, TheSkillRequestGoesToTheNameServerWhenTheGameServerIsDown)
{
	// With this connection closed only the name server can be drained, so the request is checked
	// there.
	GameServerConnection.Close();
	ScreenState = SCREEN_SKILL_LAB;
	SetPrompt(Prompt::Skill, world.tick);
	// A deck other than the one in the tables shows that the number is read from the configuration
	// when the request is sent.
	Config.curSkillDeck = 2;
	CDlgBox* dialog = Open(38, Y);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->OnMessage(mainWindow.Window(), ENTER.message, ENTER.wParam, ENTER.lParam), 1);
	EXPECT_EQ(Hex(Drain(name, true)), Hex(Skill(2, 40, 2)));
	EXPECT_EQ(SkillConfirmPending, 0);
}

// The close command of the window while logged in opens the exit question centred; Enter
// on it closes the window with WM_CLOSE, which the router lets through to the default
// handling (that destroys the window and quits) instead of asking again.
TEST_F(SystemMenuTest, TheWindowsCloseCommandAsksAndEnterClosesForGood)
{
	ScreenState = SCREEN_LOBBY;
	CConsole::ScreenCode = '"';
	// The question is asked only after login; with an earlier state the command is passed on.
	LoginState = LoggedIn;
	EXPECT_EQ(RouteScreenMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 1);
	EXPECT_EQ(ExitRequested, 1);
	auto* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(MENU_ID));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->kind, DialogKind::ExitConfirm);
	EXPECT_EQ(dialog->typeCode, 39);
	// The page is 182 by 142, so in a 1024 by 768 client area its corner is at (421, 313).
	EXPECT_EQ(dialog->x, (1024 - 182) / 2);
	EXPECT_EQ(dialog->y, (768 - 142) / 2);
	// Asked again while it is open: still the one dialog.
	EXPECT_EQ(RouteScreenMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 1);
	EXPECT_EQ(CConsole::Find(MENU_ID), dialog);
	// The dialog is still the last widget, so the second command did not append another behind it.
	EXPECT_EQ(dialog->next, nullptr);

	mainWindow.ResetCloses();
	// Enter goes through the router here, not straight to the dialog, so this also shows that the
	// key reaches it.
	EXPECT_EQ(RouteScreenMessage(WM_KEYDOWN, 13, 0), 1);
	EXPECT_EQ(mainWindow.SentCloses(), 1);
	// Confirming clears the flag. The WM_CLOSE that follows must find no question to ask, or the
	// window could never close.
	EXPECT_EQ(ExitRequested, 0);
	// The close itself is not taken by the screens or the dialog: the default handles it.
	EXPECT_EQ(RouteScreenMessage(WM_CLOSE, 0, 0), 0);
	EXPECT_EQ(ExitRequested, 0);
	EXPECT_EQ(CConsole::Find(MENU_ID), dialog);
	EXPECT_EQ(dialog->kind, DialogKind::ExitConfirm);
}

// A result of 0 leaves the command to the default handling, so before login the window closes
// without a question.
TEST_F(SystemMenuTest, TheCloseCommandIsNotAskedBeforeLogin)
{
	for (LoginStates state : {NotGreeted, Greeted}) {
		SCOPED_TRACE(state);
		LoginState = state;
		EXPECT_EQ(RouteScreenMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 0);
		EXPECT_EQ(ExitRequested, 0);
		EXPECT_EQ(CConsole::Find(MENU_ID), nullptr);
	}
}

TEST_F(SystemMenuTest, NoOnTheAskedExitClosesTheDialogAndTheNextMenuIsAMenuAgain)
{
	LoginState = LoggedIn;
	ScreenState = SCREEN_LOBBY;
	ASSERT_EQ(RouteScreenMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 1);
	auto* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(MENU_ID));
	ASSERT_NE(dialog, nullptr);
	// The dialog was centred by its opener, so the click is placed from its actual corner and not
	// from DX and DY.
	const std::int32_t x = dialog->x;
	const std::int32_t y = dialog->y;
	EXPECT_EQ(dialog->OnMessage(mainWindow.Window(), WM_LBUTTONUP, 0, At(x + 80, y + 70)), 1);
	EXPECT_TRUE(dialog->closeRequested);
	EXPECT_EQ(ExitRequested, 0);
	// The sweep removes the flagged dialog from the list. Without it, the old dialog would still
	// hold the id when the menu is opened.
	SweepAndDrawWidgets();
	EXPECT_EQ(CConsole::Find(MENU_ID), nullptr);
	auto* menu = dynamic_cast<CDlgBox*>(OpenSystemMenu(x, y));
	ASSERT_NE(menu, nullptr);
	// ExitRequested is 0 again, so the new dialog starts on the menu and not on the exit question.
	EXPECT_EQ(menu->kind, DialogKind::SystemMenu);
}

namespace {

// A user-information message naming the player with sub-type s (the record's numbers are
// all zero digits).
std::string OwnOutcome(char s)
{
	const std::string me = "me";
	// For the two-letter name the body is 60 characters: '6' at index 0, the length at 5, the name
	// at 6 and 7, and the sub-type at 8. The rest stays as spaces.
	std::string body(me.size() + 58, ' ');
	body[0] = '6';
	body.replace(5, 1, net_test::D(static_cast<int>(me.size())));
	body.replace(6, me.size(), me);
	body[6 + me.size()] = s;
	return body;
}
// The screen character is at index 3 and the sub-type at index 4.
std::string ScreenChange(char screen, char sub) { return std::string(".  ") + screen + sub; }
// A fixed source of numbers for the nickname's setter, so that each run stores it in the same way.
int NoRandom() { return 0; }

}  // namespace

// Checks the wording in two steps: a dispatched message sets LeavePromptKind, then ChooseYesNoLine
// combines that kind with the screen and the pending prompt to pick the text slot and its shift.
TEST_F(SystemMenuTest, TheQuestionIsWordedByWhereTheMessagesLeftThePlayer)
{
	struct Case {
		const char* what;
		std::string message;  // dispatched first; empty: none
		int screen;           // the screen the question is asked on (after the message)
		bool picked;          // a player picked from a list is pending
		std::int32_t kind;    // LeavePromptKind afterwards
		YesNoWording wording;
		std::uint32_t slot;
		std::int32_t dx;
	};
	// On the exchange screens a picked player is asked about only when the kind is 3. The shop of
	// no side leaves the kind at 0, so the same pick still gets the leave wording. The waiting
	// room ignores the kind.
	const Case cases[] = {
		{"nothing said yet", "", SCREEN_LOBBY, false, 0, YesNoWording::Leave, 418, 11},
		{"a battle's outcome ' '", OwnOutcome(' '), SCREEN_BATTLE, false, 2, YesNoWording::Leave, 425, -11},
		{"a battle's outcome '!'", OwnOutcome('!'), SCREEN_BATTLE, false, 1, YesNoWording::Leave, 439, -8},
		{"a battle's outcome '%'", OwnOutcome('%'), SCREEN_BATTLE, false, 3, YesNoWording::Leave, 432, -8},
		{"the two-sided exchange shop", ScreenChange('+', ' '), SCREEN_MULTI_EXCHANGE_SHOP, false, 3, YesNoWording::Leave, 432, -8},
		{"the two-sided exchange shop, a player picked", ScreenChange('+', ' '), SCREEN_MULTI_EXCHANGE_SHOP, true, 3,
			YesNoWording::PickedPlayer, 416, -38},
		{"the own exchange shop, a player picked", ScreenChange('2', ' '), SCREEN_EXCHANGE_SHOP, true, 3,
			YesNoWording::PickedPlayer, 416, -38},
		{"a visited exchange shop, a player picked", ScreenChange('2', '!'), SCREEN_EXCHANGE_SHOP, true, 3,
			YesNoWording::PickedPlayer, 416, -38},
		{"an exchange shop of no side changes nothing", ScreenChange('2', 'x'), SCREEN_EXCHANGE_SHOP, true, 0,
			YesNoWording::Leave, 418, 11},
		{"the waiting room asks about the picked player whatever the kind", "", WR, true, 0, YesNoWording::PickedPlayer, 416, -38},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ResetPrompts();
		CConsole::Clear();
		ScreenState = SCREEN_LOBBY;
		// The outcome messages name "me", so the player must carry that nickname for them to count
		// as the player's own.
		OwnNickname.Set("me", NoRandom);
		if (!c.message.empty())
			net_test::Dispatch(c.message);
		EXPECT_EQ(LeavePromptKind, c.kind);
		// The screen is set by hand after the message, so the choice depends on the row and not on
		// what the dispatch did to ScreenState.
		ScreenState = c.screen;
		SetPrompt(c.picked ? Prompt::UserAction : Prompt::None, world.tick);
		const YesNoLine line = ChooseYesNoLine();
		EXPECT_EQ(line.wording, c.wording);
		EXPECT_EQ(line.slot, c.slot);
		EXPECT_EQ(line.dx, c.dx);
	}
	CConsole::Clear();
	// Kinds 0 to 3 have a wording; these are the nearest values on either side and must give none.
	for (std::int32_t outside : {-1, 4}) {
		LeavePromptKind = outside;
		EXPECT_EQ(ChooseYesNoLine().wording, YesNoWording::None);
	}
	// The kind is global, so the value outside the range must not reach code that runs later.
	LeavePromptKind = 0;
}
