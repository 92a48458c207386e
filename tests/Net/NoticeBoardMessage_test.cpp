/*
 * Feeds hand-built notice-board payloads to the packet dispatcher and checks both results: the
 * parsed list in ReceivedNoticeList and the scroll dialog that shows it. EntryBytes and Board
 * encode the payloads, while the window helpers look the dialog up in the CConsole widget list and
 * click on it. List and widgets are global, so the fixture clears them around each test, and tests
 * that loop over cases clear them in between. The last test covers the short messages that end up
 * as chat lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/CategoryEntryList.h"
#include "Core/Shell/GameWindow.h"
#include "Net/Base95.h"
#include "Net/DispatchPacket.h"
#include "Net/NetTestSupport.h"
#include "Screens/NoticeDialog.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

// Marks the payload as coming from the game server, unlike the helper of the same name in
// net_test.
void Dispatch(const std::string& payload)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), PacketSource::GameServer);
}

struct Entry {
	int flag;
	int category;
	std::string text;
};

// Four header bytes come before the text, so {1, 33, "ok"} takes six. The length is a single
// base-95 digit, which holds up to 94; longer texts below have their length byte written by hand.
std::string EntryBytes(const Entry& e)
{
	return N(static_cast<std::uint32_t>(e.flag), 1) + N(static_cast<std::uint32_t>(e.category), 2)
		+ N(static_cast<std::uint32_t>(e.text.size()), 1) + e.text;
}

// A new board announcing count entries and carrying the given ones.
std::string Board(int count, const std::vector<Entry>& entries)
{
	std::string payload = "Z " + N(static_cast<std::uint32_t>(count), 1);
	for (const Entry& e : entries)
		payload += EntryBytes(e);
	return payload;
}

// Walks the whole list, because a lookup by id would not reveal a duplicate window.
int WindowsWithId(std::int32_t id)
{
	int n = 0;
	for (CIS* w = CConsole::Head(); w != nullptr; w = w->next)
		n += w->id == id ? 1 : 0;
	return n;
}

// Null both when no widget has the id and when the one found is of another type.
CScrollDlgBox* NoticeWindow()
{
	return dynamic_cast<CScrollDlgBox*>(CConsole::Find(CScrollDlgBox::NOTICE_LIST_ID));
}

// Calls the widget's handler directly with a press and a release at the same point; no real window
// takes part.
void Click(CIS& widget, std::int32_t x, std::int32_t y)
{
	widget.OnMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
	widget.OnMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

class NoticeBoardMessageTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
		saved = ClientSize;
		// A fixed client size makes the centred position predictable. The real value is kept and
		// put back in TearDown.
		ClientSize = {1024, 768};
	}
	void TearDown() override
	{
		Reset();
		ClientSize = saved;
		NetTest::TearDown();
	}
	static void Reset()
	{
		// The widgets go first because a dialog may still point to the list. Deleting a null list
		// does nothing.
		CConsole::Clear();
		delete ReceivedNoticeList;
		ReceivedNoticeList = nullptr;
	}
	WindowSize saved{};
};

}  // namespace

TEST_F(NoticeBoardMessageTest, ListIsReadUpToItsCountAndAtMostFifty)
{
	// count is what the message announces and carried is how many entries really follow; entries
	// and announced are the expected results.
	struct Case {
		const char* what;
		int count;
		int carried;
		std::size_t entries;
		std::int32_t announced;
	};
	const Case cases[] = {
		{"count 'T' reads 50 of 52", 'T' - 32, 52, 50, 50},
		{"exactly 50", 50, 50, 50, 50},
		{"fewer announced than carried", 3, 5, 3, 3},
		{"none", 0, 2, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Reset();
		std::vector<Entry> entries;
		// The categories cycle through 32 to 35, which the reader accepts; 36 is refused in a
		// later test.
		for (int i = 0; i < c.carried; ++i)
			entries.push_back({0, 32 + i % 4, "n" + std::to_string(i)});
		Dispatch(Board(c.count, entries));
		ASSERT_NE(ReceivedNoticeList, nullptr);
		EXPECT_EQ(ReceivedNoticeList->valid, 1);
		EXPECT_EQ(ReceivedNoticeList->entries.size(), c.entries);
		EXPECT_EQ(ReceivedNoticeList->announcedCount, c.announced);
		// An empty vector has no back(). With 52 carried the last text must be "n49", which proves
		// that the first fifty were kept.
		if (c.entries > 0) {
			EXPECT_EQ(std::string(ReceivedNoticeList->entries.back().text.Data(), ReceivedNoticeList->entries.back().text.Count()),
				"n" + std::to_string(c.entries - 1));
		}
		ASSERT_NE(NoticeWindow(), nullptr);
		EXPECT_EQ(NoticeWindow()->lineCount, c.announced);
	}
}

TEST_F(NoticeBoardMessageTest, EachFlaggedEntryIsCountedOnce)
{
	// Flags 1 and 5 count as two flagged entries, not six, and the stored flag of the third is
	// reduced to 1. Categories 100 and 101 are accepted as well.
	Dispatch(Board(3, {{1, 32, "a"}, {0, 100, "b"}, {5, 101, "c"}}));
	ASSERT_NE(ReceivedNoticeList, nullptr);
	EXPECT_EQ(ReceivedNoticeList->flaggedCount, 2);
	EXPECT_EQ(ReceivedNoticeList->announcedCount, 3);
	const NoticeEntry& second = ReceivedNoticeList->entries[1];
	EXPECT_EQ(second.category, 100);
	EXPECT_EQ(second.flag, 0);
	EXPECT_EQ(ReceivedNoticeList->entries[2].flag, 1);
	ASSERT_NE(NoticeWindow(), nullptr);
	EXPECT_EQ(NoticeWindow()->lineCount, 3);
}

TEST_F(NoticeBoardMessageTest, BadEntryStopsTheReadingAndMarksTheListInvalid)
{
	const std::string good = EntryBytes({1, 33, "ok"});
	struct Case {
		const char* what;
		std::string payload;
		std::size_t entries;
	};
	// '#' announces three entries and '!' one. Byte 0x1f means length -1, and N(20, 1) promises 20
	// bytes where five follow. "abc" is a separate string because its letters would otherwise be
	// read as part of the hex escape.
	const Case cases[] = {
		{"length below 0", "Z #" + good + N(0, 1) + N(32, 2) + "\x1f" + "abc", 1},
		{"length past the payload", "Z #" + good + N(0, 1) + N(32, 2) + N(20, 1) + "short", 1},
		{"cut inside the header", "Z #" + good + N(0, 1) + N(32, 1), 1},
		{"cut before an entry", "Z #" + good, 1},
		{"category not allowed", "Z #" + EntryBytes({0, 36, "x"}) + good, 0},
		{"length 223 past the end", "Z !" + N(0, 1) + N(32, 2) + "\xff" + "tiny", 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Reset();
		Dispatch(c.payload);
		ASSERT_NE(ReceivedNoticeList, nullptr);
		EXPECT_EQ(ReceivedNoticeList->valid, 0);
		// Entries read before the bad one stay in the list; a bad first entry leaves it empty even
		// though a good one follows.
		EXPECT_EQ(ReceivedNoticeList->entries.size(), c.entries);
		// The window opens for an invalid list too.
		EXPECT_EQ(WindowsWithId(CScrollDlgBox::NOTICE_LIST_ID), 1);
	}
	// The longest text a length byte can carry (223 bytes) is taken.
	Reset();
	// 0xff is 255 - 32 = 223 only when read as an unsigned byte; as a signed char it would be
	// negative.
	Dispatch("Z !" + N(0, 1) + N(34, 2) + "\xff" + std::string(223, 'q'));
	ASSERT_NE(ReceivedNoticeList, nullptr);
	EXPECT_EQ(ReceivedNoticeList->valid, 1);
	ASSERT_EQ(ReceivedNoticeList->entries.size(), 1u);
	EXPECT_EQ(ReceivedNoticeList->entries[0].text.Count(), 223u);
}

TEST_F(NoticeBoardMessageTest, WindowIsCreatedOnceCentred)
{
	Dispatch(Board(1, {{0, 32, "a"}}));
	EXPECT_EQ(WindowsWithId(CScrollDlgBox::NOTICE_LIST_ID), 1);
	CScrollDlgBox* window = NoticeWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->typeCode, CScrollDlgBox::TYPE_CODE);
	// Gives x 312 and y 219, which puts the OK button at 491, 509.
	EXPECT_EQ(window->x, (1024 - 400) / 2);
	EXPECT_EQ(window->y, (768 - 330) / 2);
	EXPECT_EQ(window->width, 400);
	EXPECT_EQ(window->height, 330);
	EXPECT_EQ(window->linesPerPage, 10);
	// Checked before the indexing below, which would insert a null button if the key were absent.
	ASSERT_EQ(window->okButtons.count(CScrollDlgBox::OK), 1u);
	EXPECT_EQ(window->okButtons[CScrollDlgBox::OK]->x, window->x + 200 - 21);
	EXPECT_EQ(window->okButtons[CScrollDlgBox::OK]->y, window->y + 330 - 40);
}

TEST_F(NoticeBoardMessageTest, SecondBoardReplacesTheFirst)
{
	Dispatch(Board(2, {{0, 32, "old1"}, {0, 32, "old2"}}));
	// Announces four but carries one, so the reading ends early; the line count still follows the
	// announced number.
	Dispatch(Board(4, {{1, 35, "new1"}}));
	EXPECT_EQ(WindowsWithId(CScrollDlgBox::NOTICE_LIST_ID), 1);
	CScrollDlgBox* window = NoticeWindow();
	ASSERT_NE(window, nullptr);
	CategoryEntryList* second = ReceivedNoticeList;
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->announcedCount, 4);
	EXPECT_EQ(window->shownList, second);
	EXPECT_EQ(window->lineCount, 4);

	// Its OK frees the list it shows and closes it.
	const CImageButton& ok = *window->okButtons[CScrollDlgBox::OK];
	Click(*window, ok.x + 5, ok.y + 5);
	// The click only requests the close, so the window can still be examined. The list has been
	// freed by then, and second must not be dereferenced any more.
	EXPECT_TRUE(window->closeRequested);
	EXPECT_EQ(ReceivedNoticeList, nullptr);
}

TEST_F(NoticeBoardMessageTest, WindowWhoseListWasReplacedFreesNoOther)
{
	// A list window left open by another way of opening keeps its own list only.
	Dispatch(Board(1, {{0, 32, "a"}}));
	// Has the notice id but was not opened by a board, so its OK must leave the received list
	// alone.
	CIS* stray = CConsole::CreateAppended(CScrollDlgBox::NOTICE_LIST_ID, CScrollDlgBox::TYPE_CODE, 0, 0, 400, 330);
	auto* strayDialog = dynamic_cast<CScrollDlgBox*>(stray);
	ASSERT_NE(strayDialog, nullptr);
	strayDialog->OnMessage(nullptr, WM_MOUSEMOVE, 0, 0);  // the button follows the rectangle
	const CImageButton& ok = *strayDialog->okButtons[CScrollDlgBox::OK];
	EXPECT_EQ(ok.y, 330 - 40);
	Click(*strayDialog, ok.x + 5, ok.y + 5);
	EXPECT_TRUE(strayDialog->closeRequested);
	EXPECT_NE(ReceivedNoticeList, nullptr);

	// A dialog with another id only closes.
	auto* other = dynamic_cast<CScrollDlgBox*>(CConsole::CreateAppended(777, CScrollDlgBox::TYPE_CODE, 0, 0, 400, 330));
	ASSERT_NE(other, nullptr);
	// Even when it shows the received list, a dialog with another id does not free it. Its OK
	// button also sits ten pixels lower, at 300 instead of 290.
	other->shownList = ReceivedNoticeList;
	other->OnMessage(nullptr, WM_MOUSEMOVE, 0, 0);
	const CImageButton& otherOk = *other->okButtons[CScrollDlgBox::OK];
	EXPECT_EQ(otherOk.y, 330 - 30);
	Click(*other, otherOk.x + 5, otherOk.y + 5);
	EXPECT_TRUE(other->closeRequested);
	EXPECT_NE(ReceivedNoticeList, nullptr);
}

TEST_F(NoticeBoardMessageTest, ShortNoticesBecomeChatLines)
{
	struct Case {
		std::string payload;
		std::string line;
	};
	// The test text table holds plain "t<n>" entries without placeholders, so the numbers sent
	// with some messages do not show in the line. Only the ZZ message prints its four values.
	const Case cases[] = {
		{"Z)" + N(7, 1), "& t2640"},
		{"Z*", "& t2641"},
		{"Z+", "& t2642"},
		{"Z," + N(1234, 4), "& t2780"},
		{"Z-", "& t2880"},
		{"Z.", "& t2900"},
		{"ZZ" + N(1, 4) + N(22, 4) + N(333, 4) + N(4444, 4), "& 1 22 333 4444"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.payload);
		// Removes the previous case's chat line, so exactly one line can be expected.
		ResetNetworkState();
		Dispatch(c.payload);
		EXPECT_EQ(ChatLines(), std::vector<std::string>{c.line});
	}
	// Cut short: nothing.
	ResetNetworkState();
	// One of the four numbers is there; the message is dropped rather than shown in part.
	Dispatch("ZZ" + N(1, 4));
	EXPECT_TRUE(ChatLines().empty());
}
