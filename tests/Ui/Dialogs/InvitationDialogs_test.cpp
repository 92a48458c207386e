// The room invitation and the room countdown: the server's 'B' and 'C' messages through the
// dispatcher open the dialogs with their record, or answer by themselves; the dialogs'
// buttons, keys and time-out answer with frames that must reach the game server, here a
// listening socket of the test, byte for byte; the countdown's time left and its bar across
// the tick count's wraps.
#include "Net/NetTestSupport.h"

#include "Ui/Dialogs/CDlgBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Net/Chat/SceneChatView.h"
#include "Net/DispatchPacket.h"
#include "Net/InvitationMessages.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Net/XSocket.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/InvitationDialogs.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// n base-95 digits, most significant first.
std::string N(std::uint32_t value, int n)
{
	std::string digits(static_cast<std::size_t>(n), ' ');
	for (int i = n - 1; i >= 0; --i) {
		digits[static_cast<std::size_t>(i)] = static_cast<char>(value % 95 + 32);
		value /= 95;
	}
	return digits;
}
std::string D(int value) { return std::string(1, static_cast<char>(value + 32)); }
std::string S(const std::string& text) { return D(static_cast<int>(text.size())) + text; }

struct Invitation {
	std::uint32_t room = 12;
	std::uint32_t key = 3456;
	std::string inviter = "Mira";
	std::uint32_t firstRate = 7;
	std::uint32_t secondRate = 104;
	std::string password = "sesame";
	std::string title = "Friday match";
	std::uint32_t countP = 2;
	std::uint32_t countQ = 8;
	std::uint32_t guildMark = 1234;
	int inviterLength = -100;  // when not -100, the length byte says this instead
	int passwordLength = -100;
	int titleLength = -100;
};

// The 'B' '@' payload as the server lays it out.
std::string InvitationPayload(const Invitation& in)
{
	const auto length = [](int forced, const std::string& text) {
		return D(forced != -100 ? forced : static_cast<int>(text.size()));
	};
	return "B@" + N(in.room, 4) + N(in.key, 4) + length(in.inviterLength, in.inviter) + in.inviter + N(in.firstRate, 3)
		+ N(in.secondRate, 3) + "x" + length(in.passwordLength, in.password) + in.password
		+ length(in.titleLength, in.title) + in.title + N(in.countP, 2) + N(in.countQ, 2) + "y" + N(in.guildMark, 2);
}

void Dispatch(const std::string& payload)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), PacketSource::GameServer);
}

// The frames the client must write: class '$', payload, end byte and NUL.
std::string Sent(const std::string& payload) { return Frame('$', payload) + std::string(1, '\0'); }
std::string DeclineFrame(const std::string& inviter) { return Sent("@A" + S(inviter) + " "); }
std::string BusyFrame(const std::string& inviter) { return Sent("@C" + S(inviter) + " "); }
std::string JoinFrame(std::uint32_t key, std::uint32_t room, const std::string& password)
{
	return Sent("5 !" + N(key, 4) + N(room, 4) + S(password));
}
const std::string QUICK_START_FRAME = Sent("5 !");

// A widget that only holds an id in the list.
void AddProbe(const char* name, std::int32_t id) { CConsole::Append(new Probe(name, id)); }

LPARAM Point(std::int32_t x, std::int32_t y) { return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x)); }

class InvitationDialogsTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		PendingInvitation = InvitationRecord{};
		SceneChatView::Instance().autoDecline = false;
		ResetCountdownMarker();
		ScreenMode = 6;
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		SceneChatView::Instance().autoDecline = false;
		PendingInvitation = InvitationRecord{};
		ResetCountdownMarker();
		NetTest::TearDown();
	}

	static CDlgBox* Dialog(std::int32_t id) { return dynamic_cast<CDlgBox*>(CConsole::Find(id)); }
	static int CountWidgets(std::int32_t id)
	{
		int n = 0;
		for (CIS* widget = CConsole::Head(); widget != nullptr; widget = widget->next)
			n += widget->id == id ? 1 : 0;
		return n;
	}
	// What the game server got within a short wait ("" when nothing).
	std::string Received(std::size_t expected, int waitMs = 500) { return Hex(game.Receive(expected, waitMs)); }
	void ExpectNothingSent() { EXPECT_EQ(Received(1, 50), ""); }

	// An invitation on screen, arrived at the test's tick.
	CDlgBox& OpenInvitation(const Invitation& in = {})
	{
		Dispatch(InvitationPayload(in));
		CDlgBox* dialog = Dialog(INVITATION_DIALOG_ID);
		EXPECT_NE(dialog, nullptr);
		static CDlgBox none;
		return dialog != nullptr ? *dialog : none;
	}

	LoopbackServer game;
};

}  // namespace

TEST_F(InvitationDialogsTest, InvitationOpensTheDialogWithItsRecord)
{
	world.tick = 777000;
	Dispatch(InvitationPayload({}));
	CDlgBox* dialog = Dialog(INVITATION_DIALOG_ID);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->kind, DialogKind::Invitation);
	EXPECT_EQ(dialog->typeCode, INVITATION_DIALOG_CODE);
	EXPECT_EQ((std::vector<std::int32_t>{dialog->x, dialog->y, dialog->width, dialog->height}),
		(std::vector<std::int32_t>{445, 334, 64, 32}));
	const InvitationRecord& record = PendingInvitation;
	EXPECT_EQ(record.room, 12u);
	EXPECT_EQ(record.key, 3456u);
	EXPECT_EQ(record.Inviter(), "Mira");
	EXPECT_EQ(record.Title(), "Friday match");
	EXPECT_EQ(record.firstRate, 7u);
	EXPECT_EQ(record.secondRate, 104u);
	EXPECT_EQ(record.countP, 2u);
	EXPECT_EQ(record.countQ, 8u);
	EXPECT_EQ(record.guildMark, 1234u);
	EXPECT_EQ(record.passwordPending, 1);
	EXPECT_EQ(record.tick, 777000u);
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, InvitationIsIgnoredOutsideTheTwoInvitableModes)
{
	for (int mode : {0, 2, 5, 8}) {
		SCOPED_TRACE(mode);
		ScreenMode = mode;
		Dispatch(InvitationPayload({}));
		EXPECT_EQ(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
		EXPECT_EQ(PendingInvitation.room, 0u);
	}
	ScreenMode = 7;
	Dispatch(InvitationPayload({}));
	EXPECT_NE(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, InvitationThatCannotBeShownIsAnsweredAtOnce)
{
	struct Case {
		const char* what;
		std::function<void()> arrange;
		bool busy;
	};
	const Case cases[] = {
		{"auto-decline", [] { SceneChatView::Instance().autoDecline = true; }, false},
		{"password prompt open", [] { AddProbe("box", 38); }, false},
		{"guild invitation open", [] { AddProbe("guild", 20057); }, false},
		{"room popup open", [] { AddProbe("popup", 20108); }, false},
		{"last room popup open", [] { AddProbe("popup", 20111); }, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::Clear();
		PendingInvitation = InvitationRecord{};
		SceneChatView::Instance().autoDecline = false;
		c.arrange();
		Dispatch(InvitationPayload({}));
		EXPECT_EQ(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
		EXPECT_EQ(Received(DeclineFrame("Mira").size()), Hex(DeclineFrame("Mira")));
		// Nothing of it is kept: no password waits for a join.
		EXPECT_EQ(PendingInvitation.passwordPending, 0);
		EXPECT_EQ(PendingInvitation.Password(), "");
	}
}

TEST_F(InvitationDialogsTest, SecondInvitationIsAnsweredBusyAndLeavesTheShownOneAlone)
{
	world.tick = 5000;
	OpenInvitation();
	AddProbe("menu", 20054);
	Invitation second;
	second.inviter = "Oskar";
	second.room = 99;
	second.password = "other";
	world.tick = 6000;
	Dispatch(InvitationPayload(second));
	EXPECT_EQ(Received(BusyFrame("Oskar").size()), Hex(BusyFrame("Oskar")));
	EXPECT_EQ(CountWidgets(INVITATION_DIALOG_ID), 1);
	// The system menu gives way to an invitation even when it is then answered busy.
	EXPECT_EQ(CConsole::Find(20054), nullptr);
	// The dialog on screen still joins the room it shows, with that room's password.
	EXPECT_EQ(PendingInvitation.Inviter(), "Mira");
	EXPECT_EQ(PendingInvitation.room, 12u);
	EXPECT_EQ(PendingInvitation.tick, 5000u);
	EXPECT_EQ(PendingInvitation.Password(), "sesame");
}

TEST_F(InvitationDialogsTest, InvitationWithFieldsLongerThanTheirBuffersIsRefused)
{
	Invitation longInviter;
	longInviter.inviter = std::string(128, 'n');
	Invitation longPassword;
	longPassword.password = std::string(128, 'p');
	Invitation longTitle;
	longTitle.title = std::string(30, 't');
	Invitation negativeLength;
	negativeLength.inviterLength = -1;
	Invitation shortPayload;
	shortPayload.titleLength = 90;  // runs past the payload's end
	for (const Invitation* in : {&longInviter, &longPassword, &longTitle, &negativeLength, &shortPayload}) {
		Dispatch(InvitationPayload(*in));
		EXPECT_EQ(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
		EXPECT_EQ(PendingInvitation.room, 0u);
	}
	ExpectNothingSent();
	// The longest that fit are taken whole.
	Invitation longest;
	longest.inviter = std::string(127, 'n');
	longest.password = std::string(127, 'p');
	longest.title = std::string(29, 't');
	Dispatch(InvitationPayload(longest));
	EXPECT_NE(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
	EXPECT_EQ(PendingInvitation.Inviter(), longest.inviter);
	EXPECT_EQ(PendingInvitation.Title(), longest.title);
}

TEST_F(InvitationDialogsTest, InvitationWithoutPasswordOrTitleReadsTheLaterFieldsFromTheShiftedOffsets)
{
	// An absent text has the length byte 31 (-1), and that -1 also counts in every later
	// offset: with no password the title's length byte is the password's own, so the title
	// is absent too, and the counts and the mark follow six bytes on.
	const std::string payload = "B@" + N(12, 4) + N(3, 4) + S("Mira") + N(7, 3) + N(104, 3) + "x" + D(-1) + "  #  (";
	Dispatch(payload);
	ASSERT_NE(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
	EXPECT_EQ(PendingInvitation.passwordPending, 0);
	EXPECT_EQ(PendingInvitation.Title(), "");
	EXPECT_EQ(PendingInvitation.countQ, 3u);
	EXPECT_EQ(PendingInvitation.guildMark, 8u);
	// One byte less and the mark runs past the end: dropped.
	CConsole::Clear();
	PendingInvitation = InvitationRecord{};
	Dispatch(payload.substr(0, payload.size() - 1));
	EXPECT_EQ(CConsole::Find(INVITATION_DIALOG_ID), nullptr);
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, AnswersToTheOwnInvitationShowTheirNotices)
{
	Dispatch("BA" + N(1, 4) + N(2, 4) + S("Mira"));
	EXPECT_EQ(NoticeText(), T(1517));
	Dispatch("BB" + N(1, 4) + N(2, 4) + S(""));
	EXPECT_EQ(NoticeText(), T(1518));
	Dispatch("BC" + N(1, 4) + N(2, 4) + S(""));
	EXPECT_EQ(NoticeText(), T(1519));
	// None of them touches the invitation record.
	EXPECT_EQ(PendingInvitation.room, 0u);
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, YesJoinsTheRoomWithTheInvitationsPasswordOnce)
{
	CDlgBox& dialog = OpenInvitation();
	const LPARAM yes = Point(dialog.x + 20, dialog.y + 70);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_MOUSEMOVE, 0, yes), 1);
	EXPECT_EQ(dialog.okHover, 1);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONDOWN, 0, yes), 1);
	EXPECT_EQ(dialog.okPressed, 1);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, yes), 1);
	EXPECT_TRUE(dialog.closeRequested);
	EXPECT_EQ(dialog.okPressed, 1);  // the release leaves the pressed flag
	const std::string join = JoinFrame(3456, 12, "sesame");
	EXPECT_EQ(Received(join.size()), Hex(join));
	EXPECT_EQ(PendingInvitation.passwordPending, 0);
	EXPECT_EQ(PendingInvitation.Password(), "");
	// A second release on the closing dialog answers nothing more.
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, yes), 1);
	ExpectNothingSent();
	// A later join has no password left to send.
	SendJoinRoom(12, false, 3456);
	const std::string bare = JoinFrame(3456, 12, "");
	EXPECT_EQ(Received(bare.size()), Hex(bare));
}

TEST_F(InvitationDialogsTest, JoinTakesAnInvitationPasswordOfAtMostFortyEightBytes)
{
	// Longer ones are not sent at all: cut, the server would only refuse them.
	for (const std::size_t length : {std::size_t{48}, std::size_t{49}, std::size_t{127}}) {
		SCOPED_TRACE(length);
		CConsole::Clear();
		Invitation in;
		in.password = std::string(length, 'p');
		CDlgBox& dialog = OpenInvitation(in);
		EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(dialog.x + 10, dialog.y + 60)), 1);
		EXPECT_TRUE(dialog.closeRequested);
		if (length <= 48) {
			const std::string join = JoinFrame(3456, 12, in.password);
			EXPECT_EQ(Received(join.size()), Hex(join));
		} else {
			ExpectNothingSent();
		}
		EXPECT_EQ(PendingInvitation.passwordPending, 0);
		EXPECT_EQ(PendingInvitation.Password(), "");
	}
}

TEST_F(InvitationDialogsTest, NoDeclinesAndForgetsThePassword)
{
	CDlgBox& dialog = OpenInvitation();
	const LPARAM no = Point(dialog.x + 60 + 40, dialog.y + 60 + 20);  // the hit area's far corner
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_MOUSEMOVE, 0, no), 1);
	EXPECT_EQ(dialog.cancelHover, 1);
	EXPECT_EQ(dialog.okHover, 0);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, no), 1);
	EXPECT_TRUE(dialog.closeRequested);
	EXPECT_EQ(Received(DeclineFrame("Mira").size()), Hex(DeclineFrame("Mira")));
	EXPECT_EQ(PendingInvitation.passwordPending, 0);
	EXPECT_EQ(PendingInvitation.Password(), "");
	// The decline time-out of the closing dialog's last frame sends no second answer.
	world.tick += 10000;
	dialog.Draw();
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, InvitationTakesOnlyTheMouseAndIgnoresClicksBesideTheButtons)
{
	CDlgBox& dialog = OpenInvitation();
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 0);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_CHAR, 'y', 0), 0);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONDBLCLK, 0, Point(dialog.x + 20, dialog.y + 70)), 0);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_RBUTTONDOWN, 0, Point(dialog.x + 20, dialog.y + 70)), 1);
	EXPECT_EQ(dialog.OnMessage(nullptr, WM_RBUTTONUP, 0, Point(dialog.x + 20, dialog.y + 70)), 1);
	// Between the two buttons and below them.
	for (const LPARAM beside : {Point(dialog.x + 55, dialog.y + 70), Point(dialog.x + 20, dialog.y + 81)}) {
		EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONDOWN, 0, beside), 1);
		EXPECT_EQ(dialog.okPressed + dialog.cancelPressed, 0);
		EXPECT_EQ(dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, beside), 1);
	}
	EXPECT_FALSE(dialog.closeRequested);
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, InvitationLeftAloneDeclinesAfterFiveSecondsAcrossTheTickWraps)
{
	// Arrival ticks just before the signed and the unsigned limits of the tick count.
	for (const std::uint32_t arrival : {100000u, 0x7FFFFFFFu - 2000, 0x7FFFFFFFu, 0xFFFFFFFFu - 2000, 0xFFFFFFFFu}) {
		SCOPED_TRACE(arrival);
		CConsole::Clear();
		PendingInvitation = InvitationRecord{};
		world.tick = arrival;
		CDlgBox& dialog = OpenInvitation();
		// Just after arrival and just before the time-out, whichever side of a wrap each is.
		for (const std::uint32_t after : {1u, 2500u, 4999u}) {
			world.tick = arrival + after;
			dialog.Draw();
			EXPECT_FALSE(dialog.closeRequested) << after;
		}
		EXPECT_FALSE(dialog.closeRequested);
		ExpectNothingSent();
		world.tick = arrival + 5000;
		dialog.Draw();
		EXPECT_TRUE(dialog.closeRequested);
		EXPECT_EQ(Received(DeclineFrame("Mira").size()), Hex(DeclineFrame("Mira")));
		EXPECT_EQ(PendingInvitation.Password(), "");
		dialog.Draw();
		ExpectNothingSent();
	}
}

TEST_F(InvitationDialogsTest, PasswordIsNeverShownNorWrittenToTheChat)
{
	Invitation in;
	in.password = "hunter2";
	CDlgBox& dialog = OpenInvitation(in);
	Dispatch("BA" + N(1, 4) + N(2, 4) + S("Mira"));
	world.tick += 6000;
	dialog.Draw();
	EXPECT_EQ(Received(DeclineFrame("Mira").size()), Hex(DeclineFrame("Mira")));
	EXPECT_EQ(NoticeText().find(L"hunter2"), std::wstring::npos);
	for (const std::string& line : ChatLines())
		EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(InvitationDialogsTest, CountdownOpensOnceAndRewritesItsDeadline)
{
	world.tick = 200000;
	Dispatch("C" + N(4, 2));  // 4: 3 * 4 / 2 + 1 = 7 seconds
	CDlgBox* dialog = Dialog(COUNTDOWN_DIALOG_ID);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->kind, DialogKind::RoomCountdown);
	EXPECT_EQ((std::vector<std::int32_t>{dialog->x, dialog->y, dialog->width, dialog->height}),
		(std::vector<std::int32_t>{445, 334, 64, 32}));
	EXPECT_EQ(Narrow(std::wstring(dialog->text.Data(), dialog->text.Count())), "207000");
	world.tick = 201000;
	Dispatch("C" + N(3, 2));  // 3 * 3 / 2 = 4, + 1
	EXPECT_EQ(CountWidgets(COUNTDOWN_DIALOG_ID), 1);
	EXPECT_EQ(Narrow(std::wstring(dialog->text.Data(), dialog->text.Count())), "206000");
	// Near the top of the tick count the deadline wraps past 0.
	world.tick = 0xFFFFF000u;
	Dispatch("C" + N(0, 2));
	EXPECT_EQ(Narrow(std::wstring(dialog->text.Data(), dialog->text.Count())), std::to_string(0xFFFFF000u + 1000u));
	world.tick = 0xFFFFFC18u;
	Dispatch("C" + N(2, 2));
	EXPECT_EQ(Narrow(std::wstring(dialog->text.Data(), dialog->text.Count())), "3000");
	ExpectNothingSent();
}

TEST_F(InvitationDialogsTest, CountdownLineByTimeLeft)
{
	struct Case {
		std::int32_t left;
		std::uint32_t slot;
		std::int32_t minutes, tens, units;
	};
	const Case cases[] = {
		{59900, 514, 0, 5, 9},
		{59250, 515, 0, 5, 9},
		{59300, 514, 0, 5, 9},
		{61000, 515, 1, 0, 1},
		{754300, 514, 12, 3, 4},
		{0, 515, 0, 0, 0},
		{-999, 515, 0, 0, 0},
		{-1000, 513, 0, 0, 0},
		{-5000000, 513, 0, 0, 0},
	};
	// The same distances before and after the tick count passes 2^31 and 2^32.
	for (const std::uint32_t now : {1000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::to_string(now) + " " + std::to_string(c.left));
			const std::wstring deadline = std::to_wstring(static_cast<std::uint32_t>(now + static_cast<std::uint32_t>(c.left)));
			const CountdownLine line = CountdownLineAt(kr::RangeW(deadline.data(), deadline.size()), now);
			EXPECT_EQ(line.slot, c.slot);
			EXPECT_EQ(line.timeUp, c.slot == 513);
			if (!line.timeUp) {
				EXPECT_EQ((std::vector<std::int32_t>{line.minutes, line.tens, line.units}),
					(std::vector<std::int32_t>{c.minutes, c.tens, c.units}));
			}
		}
	}
	// An empty or unreadable deadline is 0: long past at any ordinary tick.
	EXPECT_EQ(CountdownLineAt(kr::RangeW(L"", std::size_t{0}), 100000).slot, 513u);
	EXPECT_EQ(CountdownLineAt(kr::RangeW(L"--", 2), 100000).slot, 513u);
}

TEST_F(InvitationDialogsTest, CountdownBarMarkerSwingsBetweenItsEndsAcrossTheTickWraps)
{
	// 4, 10, ..., 94, 88, ..., 10, 4, 10, ...: what each step shows, from the start.
	std::vector<std::int32_t> expected;
	for (std::int32_t p = 10, direction = 6; expected.size() < 41; p += direction) {
		expected.push_back(p);
		if (p > 92)
			direction = -6;
		else if (p < 10)
			direction = 6;
	}
	for (const std::uint32_t start : {1000u, 0x7FFFFFFFu - 400, 0xFFFFFFFFu - 400}) {
		SCOPED_TRACE(start);
		CConsole::Clear();
		ResetCountdownMarker();
		Dispatch("C" + N(9, 2));
		CDlgBox* dialog = Dialog(COUNTDOWN_DIALOG_ID);
		ASSERT_NE(dialog, nullptr);
		std::vector<std::int32_t> shown;
		for (std::uint32_t i = 0; i < 40; ++i) {
			world.tick = start + 51 * i;
			dialog->Draw();
			shown.push_back(CountdownMarkerOffset());
			// Within the step's 50 ms it stays.
			world.tick += 50;
			dialog->Draw();
			EXPECT_EQ(CountdownMarkerOffset(), shown.back());
		}
		EXPECT_EQ(shown, std::vector<std::int32_t>(expected.begin(), expected.begin() + 40));
	}
	// A new countdown goes on from where the last one left the marker.
	CConsole::Clear();
	Dispatch("C" + N(9, 2));
	world.tick += 1;
	Dialog(COUNTDOWN_DIALOG_ID)->Draw();
	EXPECT_EQ(CountdownMarkerOffset(), expected[40]);
}

TEST_F(InvitationDialogsTest, CountdownCancelsByEscapeOrItsButton)
{
	Dispatch("C" + N(9, 2));
	CDlgBox* dialog = Dialog(COUNTDOWN_DIALOG_ID);
	ASSERT_NE(dialog, nullptr);
	const std::int32_t bx = dialog->x + dialog->width / 2 + 12;
	const std::int32_t by = dialog->y + 60;
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_KEYDOWN, 'A', 0), 0);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_CHAR, 27, 0), 0);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(bx + 40, by + 20)), 1);
	EXPECT_EQ(dialog->okHover, 1);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(bx + 41, by)), 1);
	EXPECT_EQ(dialog->okHover, 0);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_RBUTTONDOWN, 0, Point(bx, by)), 1);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_LBUTTONUP, 0, Point(bx - 1, by)), 1);
	EXPECT_FALSE(dialog->closeRequested);
	ExpectNothingSent();
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 1);
	EXPECT_TRUE(dialog->closeRequested);
	EXPECT_EQ(Received(QUICK_START_FRAME.size()), Hex(QUICK_START_FRAME));
	// Closing already: the button does not ask again.
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_LBUTTONUP, 0, Point(bx, by)), 1);
	ExpectNothingSent();

	CConsole::Clear();
	Dispatch("C" + N(9, 2));
	dialog = Dialog(COUNTDOWN_DIALOG_ID);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(bx, by)), 1);
	EXPECT_EQ(dialog->okPressed, 1);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_LBUTTONUP, 0, Point(bx, by)), 1);
	EXPECT_EQ(dialog->okPressed, 1);
	EXPECT_TRUE(dialog->closeRequested);
	EXPECT_EQ(Received(QUICK_START_FRAME.size()), Hex(QUICK_START_FRAME));
}

TEST_F(InvitationDialogsTest, QuickStartIsNotAskedWhileTheRoomOptionsDialogIsOpen)
{
	AddProbe("options", 20055);
	Dispatch("C" + N(9, 2));
	CDlgBox* dialog = Dialog(COUNTDOWN_DIALOG_ID);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->OnMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 1);
	EXPECT_TRUE(dialog->closeRequested);
	ExpectNothingSent();
}
