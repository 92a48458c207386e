/*
 * Opens list boxes through the widget factory, where the id decides whether one is a replay,
 * player, voice or user menu list, then clicks, double-clicks or scrolls them. Results are read
 * from the list's fields, the replay name box, or which widgets are still in the console. The rows
 * of a replay list come from files, so these have to be written before the list is opened. A
 * double click can delete the list while it handles the message, and from then on the tests look
 * widgets up by id instead of using the old pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/TempFolder.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/CListBox.h"
#include "Core/Util/TextConv.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/RoomWidgetFixture.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

// The replay name box (edit box 45) and its text as CP949, as the rows hold it.
CEditBox* AddNameBox()
{
	return AddEditBox(CListBox::REPLAY_NAME_BOX, 352, 440, 200, 16);
}

// A missing box gives a marker text, so that it cannot be mistaken for an empty one.
std::string NameBoxText()
{
	CEditBox* box = FindEditBox(CListBox::REPLAY_NAME_BOX);
	if (box == nullptr)
		return "<no box>";
	kr::TempString cp949;
	kr::CP949View(box->GetText()).AppendTo(cp949);
	return std::string(cp949.Data(), cp949.Count());
}

std::string RowText(const CListBox* list, std::int32_t i)
{
	return std::string(list->Row(i).begin(), list->Row(i).end());
}

constexpr std::int32_t ARROW_X = 277 - 10;  // inside the arrow column of the replay list

class ListBox : public RoomWidgetTest {
protected:
	void SetUp() override
	{
		RoomWidgetTest::SetUp();
	}
	static void MakeReplays(int n)
	{
		for (int i = 0; i < n; ++i) {
			char name[32];
			// Two digits keep the bare names at seven characters, from r00.ztr to r59.ztr, which
			// the test of the row names relies on.
			std::snprintf(name, sizeof name, "replays/r%02d.ztr", i);
			WriteBytes(name, "x");
		}
		// A file with another extension, which must not turn up as a row.
		WriteBytes("replays/notes.txt", "not a replay");
	}
	static CListBox* OpenReplayList()
	{
		// The height of 108 holds six rows of 18. The cast gives null if the factory made another
		// kind of widget.
		return dynamic_cast<CListBox*>(
			CConsole::CreateAppended(CListBox::REPLAY_LIST, CListBox::TYPE_CODE, 374, 302, 277, 108));
	}
	static CListBox* OpenList(std::int32_t id, std::int32_t h = 180)
	{
		return dynamic_cast<CListBox*>(CConsole::CreateAppended(id, CListBox::TYPE_CODE, 429, 257, 127, h));
	}

	TempFolder folder;
};

}  // namespace

TEST_F(ListBox, TheReplayListTakesAtMost50FilesAndShowsAtLeastSixRows)
{
	struct Case {
		int files;
		std::int32_t count;
		int named;
	};
	// 60 files are cut to 50, and 3 files are filled up to six rows, of which only three have a
	// name.
	for (const Case& c : {Case{60, 50, 50}, Case{3, 6, 3}, Case{0, 6, 0}, Case{8, 8, 8}}) {
		SCOPED_TRACE(c.files);
		// Files left from the case before would be listed again.
		std::filesystem::remove_all("replays");
		MakeReplays(c.files);
		CListBox* list = OpenReplayList();
		ASSERT_NE(list, nullptr);
		EXPECT_EQ(list->count, c.count);
		std::set<std::string> names;
		// Runs over all the slots, not just up to count, so the filler rows and the unused slots
		// are checked to be empty.
		for (int i = 0; i < CListBox::ROW_SLOTS; ++i) {
			const kr::RangeA row = list->Row(i);
			if (i < c.named) {
				const std::string name(row.begin(), row.end());
				EXPECT_EQ(name.size(), 7u) << i;
				EXPECT_EQ(name.substr(name.size() - 4), ".ztr");
				// A set, so that a file listed twice would make the final number too small.
				names.insert(name);
			} else {
				EXPECT_EQ(row.Size(), 0u) << i;
			}
		}
		EXPECT_EQ(names.size(), static_cast<size_t>(c.named));
		CConsole::Clear();
	}
}

TEST_F(ListBox, AClickOnAReplayRowHandsItsNameToTheNameBox)
{
	MakeReplays(3);
	AddNameBox();
	CListBox* list = OpenReplayList();
	// Rows are 18 high, so y 27 is the middle of row 1.
	EXPECT_EQ(LeftClick(list, 20, 18 + 9), 1);
	EXPECT_EQ(list->selected, 1);
	// Compared with the list's own row and not with r01.ztr, since the order in which a folder
	// lists its files is not relied on.
	EXPECT_EQ(NameBoxText(), RowText(list, 1));
	// Rows 3 to 5 are empty: the box is emptied.
	LeftClick(list, 20, 4 * 18 + 9);
	EXPECT_EQ(list->selected, 4);
	EXPECT_EQ(NameBoxText(), "");
	// Below the sixth row the selection stays on the last row.
	LeftClick(list, 20, 107);
	EXPECT_EQ(list->selected, 5);
}

TEST_F(ListBox, TheWheelAndTheArrowsScrollOnlyWhileRowsRemain)
{
	MakeReplays(8);
	AddNameBox();
	CListBox* list = OpenReplayList();
	std::vector<std::int32_t> scrolls;
	// The wheel distance is the high word of the parameter, signed: -120 is one notch down.
	const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-120));
	const WPARAM up = MAKEWPARAM(0, 120);
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(Send(list, WM_MOUSEWHEEL, 0, 0, down), 1);
		scrolls.push_back(list->scroll);
	}
	for (int i = 0; i < 3; ++i) {
		Send(list, WM_MOUSEWHEEL, 0, 0, up);
		scrolls.push_back(list->scroll);
	}
	// Eight files in six visible rows leave room to scroll by 2. The four notches down stop there,
	// and the three up stop at 0.
	EXPECT_EQ(scrolls, (std::vector<std::int32_t>{1, 2, 2, 2, 1, 0, 0}));
	// Every scroll hands the row under the selection to the box.
	EXPECT_EQ(NameBoxText(), RowText(list, 0));
	// The arrows: the selection stays where it was.
	list->selected = 3;
	// The list is already at the top, so the upper arrow has nothing to scroll.
	LeftClick(list, ARROW_X, 10);
	EXPECT_EQ(list->scroll, 0);
	EXPECT_EQ(list->selected, 3);
	LeftClick(list, ARROW_X, 100);
	LeftClick(list, ARROW_X, 100);
	LeftClick(list, ARROW_X, 100);
	EXPECT_EQ(list->scroll, 2);
	EXPECT_EQ(list->selected, 3);
	// The selection counts visible rows, so the file is selected plus scroll: 3 + 2 is row 5.
	EXPECT_EQ(NameBoxText(), RowText(list, 5));
	// Between the arrows nothing changes and the click is not taken.
	FindEditBox(CListBox::REPLAY_NAME_BOX)->SetText(L"kept", L"kept" + 4);
	EXPECT_EQ(LeftClick(list, ARROW_X, 50), 0);
	EXPECT_EQ(list->scroll, 2);
	EXPECT_EQ(list->selected, 3);
	EXPECT_EQ(NameBoxText(), "kept");
	// Hover and press flags follow the arrows; a release clears them.
	Send(list, WM_MOUSEMOVE, ARROW_X, 10);
	EXPECT_EQ(list->hoverUp, 1);
	Send(list, WM_LBUTTONDOWN, ARROW_X, 100);
	EXPECT_EQ(list->pressedDown, 1);
	// The press does not work out the hover anew, so the flag from the move to the upper arrow is
	// still set.
	EXPECT_EQ(list->hoverUp, 1);
	Send(list, WM_LBUTTONUP, ARROW_X, 100);
	EXPECT_EQ(list->pressedDown + list->hoverUp, 0);
	// Other lists ignore the wheel.
	CListBox* voices = OpenList(CListBox::VOICE_LIST);
	EXPECT_EQ(Send(voices, WM_MOUSEWHEEL, 0, 0, down), 0);
	EXPECT_EQ(Send(list, WM_LBUTTONDBLCLK, 20, 10), 0);
}

TEST_F(ListBox, TheReplayRoomPutsTheFirstFileInTheNameBox)
{
	MakeReplays(2);
	AddNameBox();
	OpenReplayList();
	EXPECT_EQ(NameBoxText(), "");
	// Set before the list is opened, because opening is what fills the name box; no click follows.
	ReplayRecorder::mode = ReplayMode::Play;
	CListBox* list = OpenReplayList();
	EXPECT_EQ(NameBoxText(), RowText(list, 0));
}

TEST_F(ListBox, ThePlayerListSelectsAndADoubleClickInvitesOnlyAListedPlayer)
{
	AddUserInfoEntry(FindOrAddChatUser(L"one"));
	AddUserInfoEntry(FindOrAddChatUser(L"two"));
	Add("invite dialog", 20055);
	Add("name box", 41);
	CListBox* list = OpenList(CListBox::PLAYER_LIST);
	EXPECT_EQ(LeftClick(list, 20, 18 + 5), 1);
	EXPECT_EQ(SelectedUserInfoEntry, 1);
	// Below the last player a double click only selects.
	EXPECT_EQ(Send(list, WM_LBUTTONDBLCLK, 20, 5 * 18 + 5), 1);
	EXPECT_EQ(list->selected, 5);
	EXPECT_NE(CConsole::Find(20055), nullptr);
	EXPECT_NE(CConsole::Find(CListBox::PLAYER_LIST), nullptr);
	Send(list, WM_LBUTTONDBLCLK, 20, 5);  // the list is deleted here
	// The pointer is no longer valid here, so the list is looked up by id. The name box and the
	// invite dialog have gone with it.
	EXPECT_EQ(CConsole::Find(CListBox::PLAYER_LIST), nullptr);
	EXPECT_EQ(CConsole::Find(41), nullptr);
	EXPECT_EQ(CConsole::Find(20055), nullptr);
}

TEST_F(ListBox, TheVoiceListClosesWithItsDialogOnADoubleClick)
{
	Add("voice dialog", 20061);
	CListBox* list = OpenList(CListBox::VOICE_LIST);
	LeftClick(list, 20, 3 * 18 + 2);
	EXPECT_EQ(list->selected, 3);
	EXPECT_FALSE(list->closeRequested);
	Send(list, WM_LBUTTONDBLCLK, 20, 5);
	EXPECT_EQ(CConsole::Find(CListBox::VOICE_LIST), nullptr);
	EXPECT_EQ(CConsole::Find(20061), nullptr);
	// A double click acts on its second press, so a button release is still to come after the list
	// has gone; this flag is set for it.
	EXPECT_EQ(LabSwallowNextRelease, 1);
}

TEST_F(ListBox, TheUserMenuOffersItsRowsByGuildRank)
{
	struct Case {
		std::int32_t rank;
		std::vector<std::uint32_t> slots;
	};
	// Ranks 1 and 2 get all seven rows, 3 and 4 a part of the guild rows, and any other rank, -1
	// included, just four. Slot 614 is last in each case, so its row moves: it is row 3 for rank
	// 0, while row 3 for rank 3 is slot 609.
	const Case cases[] = {
		{1, {605, 606, 608, 609, 610, 611, 614}},
		{2, {605, 606, 608, 609, 610, 611, 614}},
		{3, {605, 606, 608, 609, 614}},
		{4, {605, 606, 608, 611, 614}},
		{0, {605, 606, 608, 614}},
		{5, {605, 606, 608, 614}},
		{-1, {605, 606, 608, 614}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.rank);
		std::uint32_t slots[MAX_USER_MENU_ROWS];
		const std::int32_t n = UserMenuRows(c.rank, slots);
		// The function fills the caller's array and returns how many entries it wrote; those
		// behind are not set, so only the first n are compared.
		EXPECT_EQ(std::vector<std::uint32_t>(slots, slots + n), c.slots);
	}
}

TEST_F(ListBox, UserMenuRowsActOrStayOpenAsTheyShould)
{
	struct Case {
		const char* what;
		std::int32_t rank;
		bool restricted;
		std::int32_t row;
		bool closes;
		bool note;
	};
	const Case cases[] = {
		{"whisper", 0, false, 0, true, false},
		{"information stays open", 0, false, 1, false, false},
		{"guild invitation", 0, false, 2, true, false},
		{"guild invitation in the restricted room: a note", 0, true, 2, false, true},
		{"expel in the restricted room: a note", 3, true, 3, false, true},
		{"ignore", 0, false, 3, true, false},
		{"beyond the last row", 0, false, 4, false, false},
		{"far beyond", 1, false, 200, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		SceneChatView::ClearMessages();
		// Rank and restriction are set before the menu is opened, since the rank decides which
		// action a row number means.
		LocalGuildRank = c.rank;
		SpecialRoomFlag = c.restricted;
		CListBox* menu = OpenList(CListBox::USER_MENU, 18 * 7);
		// The menu takes the click even beyond its last row: row 200 is far below the box and
		// still returns 1, without closing it.
		EXPECT_EQ(LeftClick(menu, 20, 18 * c.row + 5), 1);
		// A single click only asks for the close and does not delete the menu, so its pointer can
		// still be read.
		EXPECT_EQ(menu->closeRequested, c.closes);
		EXPECT_EQ(SceneChatView::Messages().size(), c.note ? 1u : 0u);
		if (c.note) {
			EXPECT_EQ(SceneChatView::Messages()[0].kind, '$');
		}
		CConsole::Clear();
	}
}
