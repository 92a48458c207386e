// The main lobby's destination ring: which icons each channel kind offers, which entry
// decides a destination and what it says, and what a press and release over the ring's
// icons send, read byte for byte from real sockets standing in for both servers.
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Render/Scene/G3DFrame.h"
#include "Screens/ChannelRing.h"
#include "Screens/DestinationRing.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Lab/TestDesigns.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

// The NUL is built as a counted one-character string, because appending the literal "\0" would
// stop at its terminator and add nothing.
std::string Sent(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

// The ring works on globals: the icon frames' flags, the channel kind, the notice and the designs.
// The fixture therefore resets them before and after each test. Nothing is drawn here, so tests
// set the picked flag by hand where a pick pass would. The two servers take part only in tests
// that call Connect.
class DestinationRingTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		// The frames must exist before Reset, which writes to their flags through the pointers.
		CreateRingIconFrames();
		Reset();
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		CConsole::Clear();
		for (G3DFrame* frame : RingIconFrames)
			frame->flags &= ~G3DFrame::FLAG_PICKED;
		test_designs::ClearAll();
		CurrentChannelKind = 0;
		NoticeObject.Clear();
	}
	// A failed ASSERT leaves only this helper. The test is marked as failed, but its body runs on.
	void Connect()
	{
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", nameServer.Port()));
		ASSERT_TRUE(nameServer.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", gameServer.Port()));
		ASSERT_TRUE(gameServer.Accept());
	}
	// Clearing every flag first leaves at most one icon picked. A negative slot leaves none, which
	// stands for a pointer over nothing.
	static void PickOnly(std::int32_t slot)
	{
		for (G3DFrame* frame : RingIconFrames)
			frame->flags &= ~G3DFrame::FLAG_PICKED;
		if (slot >= 0)
			RingIconFrames[slot]->flags |= G3DFrame::FLAG_PICKED;
	}
	// The kind is also passed as the entry's value, so the number expected in a request matches
	// both.
	static void Entry(CIndexMngr& ring, std::int32_t kind, char state)
	{
		auto* entry = new cIndex;
		ASSERT_TRUE(entry->Set(kind, "name", kind, state));
		ring.AddEntry(entry);
	}
	// The message carries position 0,0 for every slot, so it is the picked flag that tells the
	// ring which icon is pressed.
	int Press(CIndexMngr& ring, std::int32_t slot)
	{
		PickOnly(slot);
		return ring.OnMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
	}
	int Release(CIndexMngr& ring, std::int32_t slot)
	{
		PickOnly(slot);
		return ring.OnMessage(nullptr, WM_LBUTTONUP, 0, 0);
	}
	// An empty expectation still tries to read one byte, with the limit 50 instead of 2000, so a
	// stray message shows up as a mismatch without a long wait.
	void ExpectSent(const std::string& name, const std::string& game)
	{
		EXPECT_EQ(Hex(nameServer.Receive(name.empty() ? 1 : name.size(), name.empty() ? 50 : 2000)), Hex(name));
		EXPECT_EQ(Hex(gameServer.Receive(game.empty() ? 1 : game.size(), game.empty() ? 50 : 2000)), Hex(game));
	}

	LoopbackServer nameServer;
	LoopbackServer gameServer;
};

}  // namespace

TEST_F(DestinationRingTest, IconsOfferedFollowTheChannelKind)
{
	struct Case {
		std::int32_t kind;
		std::int32_t available[RING_ICONS];
	};
	const Case cases[] = {
		{19, {1, 0, 0, 1, 0, 0, 1, 0}},
		{11, {1, 1, 1, 1, 0, 1, 1, 1}},
		{0, {1, 1, 1, 1, 1, 1, 1, 1}},
		{3, {1, 1, 1, 1, 1, 1, 1, 1}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		// Kind 19 starts from all ones, so its zeros must come from Init. The other kinds start
		// from all zeros, so their ones must.
		for (std::int32_t& a : RingIconAvailable)
			a = c.kind == 19 ? 1 : 0;  // whatever was there before
		CurrentChannelKind = c.kind;
		CIndexMngr ring;
		ring.pressedIcon = 4;
		ring.Init(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE);
		EXPECT_EQ(ring.id, DESTINATION_RING_ID);
		EXPECT_EQ(ring.typeCode, 36);
		EXPECT_EQ(ring.pressedIcon, -1);
		EXPECT_EQ(ring.hoveredIcon, -1);
		for (std::int32_t icon = 0; icon < RING_ICONS; ++icon)
			EXPECT_EQ(RingIconAvailable[icon], c.available[icon]) << icon;
	}
}

TEST_F(DestinationRingTest, IconDestinations)
{
	// Indexed by icon, so icon 5 leads to 4. Icon 0 gives 0, just like an index out of range, yet
	// a release over it is decided by the entry of kind 5, as the request test below shows.
	const std::int32_t kinds[] = {0, 3, 1, 8, 6, 4, 2, 7};
	for (std::int32_t icon = 0; icon < 8; ++icon)
		EXPECT_EQ(RingIconDestination(icon), kinds[icon]) << icon;
	EXPECT_EQ(RingIconDestination(8), 0);
	EXPECT_EQ(RingIconDestination(-1), 0);
}

TEST_F(DestinationRingTest, EntryStateDecidesWithItsNotice)
{
	struct Case {
		char state;
		bool complete;
		bool goes;
		std::wstring notice;
	};
	// Seven states go without a design, '%' and '\'' go only with one, and '&' is refused even
	// with one. The last three are refused without a notice.
	const Case cases[] = {
		{'!', false, true, L""}, {'"', false, true, L""}, {'#', false, true, L""}, {'$', false, true, L""},
		{'(', false, true, L""}, {')', false, true, L""}, {'*', false, true, L""},
		{'%', true, true, L""}, {'\'', true, true, L""},
		{'%', false, false, L"t1164"}, {'\'', false, false, L"t1164"},
		{'&', true, false, L"t1166"},
		{'+', true, false, L""}, {' ', true, false, L""}, {'0', true, false, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "state " << c.state << (c.complete ? " with" : " without") << " a design");
		// Without this, a design or notice left by the previous case would decide the next one.
		Reset();
		if (c.complete)
			test_designs::MakeCompleteDesign(4);
		CIndexMngr ring;
		Entry(ring, 4, c.state);
		EXPECT_EQ(ring.CanGo(4), c.goes);
		EXPECT_EQ(NoticeText(), c.notice);
	}
	// No entry of the kind: refused without a notice.
	Reset();
	CIndexMngr ring;
	Entry(ring, 4, '!');
	EXPECT_FALSE(ring.CanGo(5));
	EXPECT_EQ(NoticeText(), L"");
}

TEST_F(DestinationRingTest, CompleteDesignCountsOnlyInTheCurrentSet)
{
	// Design 13 counts in set 1 only, of the sets tried here, while designs 1 and 4 in the other
	// tests serve the set in force there.
	test_designs::MakeCompleteDesign(13);
	EXPECT_FALSE(HasCompleteAssembly());
	AssemblySet = 1;
	EXPECT_TRUE(HasCompleteAssembly());
	AssemblySet = 5;
	EXPECT_FALSE(HasCompleteAssembly());
}

TEST_F(DestinationRingTest, NewestEntryOfAKindDecides)
{
	CIndexMngr ring;
	Entry(ring, 6, '&');
	Entry(ring, 6, '!');
	EXPECT_TRUE(ring.CanGo(6));
	// Had the older '&' entry been consulted as well, its notice t1166 would be here.
	EXPECT_EQ(NoticeText(), L"");
	CIndexMngr other;
	Entry(other, 6, '!');
	Entry(other, 6, '&');
	EXPECT_FALSE(other.CanGo(6));
	EXPECT_EQ(NoticeText(), L"t1166");
}

TEST_F(DestinationRingTest, TooLongNameIsRefusedAndLeavesTheEntry)
{
	cIndex entry;
	ASSERT_TRUE(entry.Set(3, "twenty-bytes-exactly", 9, '!'));
	EXPECT_STREQ(entry.name, "twenty-bytes-exactly");
	// Each argument differs from what is stored, so a field written before the length is refused
	// would show in the checks below.
	EXPECT_FALSE(entry.Set(4, "twenty-one-bytes-long", 8, '&'));
	EXPECT_EQ(entry.kind, 3);
	EXPECT_EQ(entry.value, 9);
	EXPECT_EQ(entry.state, '!');
	EXPECT_STREQ(entry.name, "twenty-bytes-exactly");
	// The ring keeps only what is handed to it: a press and release never add entries.
	CIndexMngr ring;
	Connect();
	Press(ring, 2);
	Release(ring, 2);
	EXPECT_EQ(ring.entries, nullptr);
}

TEST_F(DestinationRingTest, PressAndReleaseOverOneIconSendTheRequest)
{
	Connect();
	struct Case {
		std::int32_t icon;
		std::int32_t kind;
		std::string name;  // sent to the name server
		std::string game;  // sent to the game server
	};
	// Kinds 3 and 7 go to the name server as short fixed payloads. The others go to the game
	// server with the kind and a zero, each four characters wide: icon 2 finds kind 1 and sends
	// N(1, 4), then N(0, 4).
	const Case cases[] = {
		{1, 3, Sent('$', "5 )"), ""},
		{7, 7, Sent('$', "5 +"), ""},
		{2, 1, "", Sent('$', "5 !" + N(1, 4) + N(0, 4))},
		{0, 5, "", Sent('$', "5 !" + N(5, 4) + N(0, 4))},
		{3, 8, "", Sent('$', "5 !" + N(8, 4) + N(0, 4))},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.icon);
		CIndexMngr ring;
		ring.Init(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE);
		Entry(ring, c.kind, '!');
		EXPECT_EQ(Press(ring, c.icon), 0);
		EXPECT_EQ(ring.pressedIcon, c.icon);
		EXPECT_EQ(Release(ring, c.icon), 1);
		EXPECT_EQ(ring.pressedIcon, -1);
		// This also reads the request off the socket, so the next case starts with nothing
		// pending.
		ExpectSent(c.name, c.game);
	}
}

TEST_F(DestinationRingTest, ReleaseElsewhereSendsNothingAndClearsThePress)
{
	Connect();
	CIndexMngr ring;
	ring.Init(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE);
	// Icons 2 and 5 both have an open entry, so only the mismatch between press and release can
	// hold the request back.
	Entry(ring, 1, '!');
	Entry(ring, 4, '!');
	Press(ring, 2);
	EXPECT_EQ(Release(ring, 5), 1);
	EXPECT_EQ(ring.pressedIcon, -1);
	// A release over nothing ends the press too; a press over nothing presses nothing.
	Press(ring, 2);
	EXPECT_EQ(Release(ring, -1), 1);
	EXPECT_EQ(Press(ring, -1), 0);
	EXPECT_EQ(ring.pressedIcon, -1);
	EXPECT_EQ(Release(ring, 2), 1);
	// Nothing was read before this point, so the one check covers all three releases.
	ExpectSent("", "");
}

TEST_F(DestinationRingTest, RefusedDestinationKeepsThePressAndShowsItsNotice)
{
	Connect();
	CIndexMngr ring;
	ring.Init(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE);
	Entry(ring, 4, '%');  // icon 5
	Press(ring, 5);
	// In these tests a refused release returns 0 and keeps the press, while every other release
	// returns 1 and leaves no icon pressed.
	EXPECT_EQ(Release(ring, 5), 0);
	EXPECT_EQ(ring.pressedIcon, 5);
	EXPECT_EQ(NoticeText(), L"t1164");
	ExpectSent("", "");
	// Once a design is complete the same press goes through on the next release.
	test_designs::MakeCompleteDesign(1);
	EXPECT_EQ(Release(ring, 5), 1);
	EXPECT_EQ(ring.pressedIcon, -1);
	ExpectSent("", Sent('$', "5 !" + N(4, 4) + N(0, 4)));
	// No entry at all: the release is taken, nothing is sent or shown.
	NoticeObject.Clear();
	// Icon 6 leads to kind 2, and the ring holds only an entry of kind 4.
	Press(ring, 6);
	EXPECT_EQ(Release(ring, 6), 0);
	EXPECT_EQ(NoticeText(), L"");
	ExpectSent("", "");
}

TEST_F(DestinationRingTest, MoveRemembersTheHoveredIconAndThePointer)
{
	CIndexMngr ring;
	ring.Init(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE);
	PickOnly(3);
	// The pointer comes from the message, x in the low word and y in the high one, but the hovered
	// icon comes from the picked flag.
	EXPECT_EQ(ring.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(300, 410)), 0);
	EXPECT_EQ(ring.hoveredIcon, 3);
	EXPECT_EQ(ring.pointerX, 300);
	EXPECT_EQ(ring.pointerY, 410);
	PickOnly(-1);
	ring.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
	EXPECT_EQ(ring.hoveredIcon, -1);
	EXPECT_EQ(ring.OnMessage(nullptr, WM_KEYDOWN, VK_RETURN, 0), 0);
}

TEST_F(DestinationRingTest, FactoryMakesTheRingAndTheListFindsIt)
{
	CIS* widget = CConsole::CreateAtFront(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE, 10, 234, 1024, 303);
	ASSERT_NE(widget, nullptr);
	EXPECT_EQ(FindDestinationRing(), widget);
	// The ring is looked up in the live widget list, so emptying the list must make the search
	// return null.
	CConsole::Clear();
	EXPECT_EQ(FindDestinationRing(), nullptr);
}
