// The waiting-room list: the insert rules of the room messages (front rooms, numbered rooms,
// replacements, empty slots), the state, modify and title messages, the lookups by
// position, the four view reorderings with the title search's notice, and the texts an
// entry takes from its message (the "%&" split, the string-table fallbacks, CP949 and the
// word filter).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Render/RenderTestSupport.h"
#include "RoomListTables.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomList.h"
#include "Ui/Notice.h"

namespace {

// The tests fill this by position, so the field order matters: {11, '"', 0, "second", 5, 6} means
// 5 players of at most 6. The entry's constructor takes the maximum before the players, and Make
// swaps the two.
struct RoomArgs {
	std::int32_t number;
	std::int32_t kind = '"';
	std::int32_t state = 0;
	std::string text = "";
	std::int32_t players = 1;
	std::int32_t maxPlayers = 8;
	bool running = false;
};

RoomListEntry* Make(const RoomArgs& s)
{
	// An empty text counts as not given and becomes "r" with the number, so this helper cannot
	// build a room whose message text is empty.
	const std::string text = s.text.empty() ? "r" + std::to_string(s.number) : s.text;
	return new RoomListEntry(s.number, s.maxPlayers, s.players, 0, s.kind, 0, s.state, 0, 0, 0, 0, s.running, text);
}

std::string Narrow(kr::RangeW text)
{
	std::string out;
	for (const wchar_t c : text)
		out += c < 128 ? static_cast<char>(c) : '?';
	return out;
}

// The list as "number" per entry, with the kind character for '*' and ',' and a leading
// '_' for an empty slot.
std::string Order(const RoomList& list)
{
	std::string out;
	for (const RoomListEntry* e = list.Head(); e != nullptr; e = e->next) {
		if (!out.empty())
			out += ' ';
		if (e->emptySlot != 0)
			out += '_';
		out += std::to_string(e->roomNumber);
		if (e->kind == '*' || e->kind == ',')
			out += static_cast<char>(e->kind);
	}
	return out;
}

// Follows the links instead of asking the list, so that a change which updates the links but not
// the stored count, or the reverse, shows up when the two are compared.
std::int32_t Walked(const RoomList& list)
{
	std::int32_t n = 0;
	for (const RoomListEntry* e = list.Head(); e != nullptr; e = e->next)
		++n;
	return n;
}

class RoomListTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		NoticeObject.Clear();
		RoomTitleFilter.Clear();
	}
	void TearDown() override
	{
		NoticeObject.Clear();
		RoomTitleFilter.Clear();
	}
	// One step of a sequence: insert the room, or (close) turn the room into an empty slot.
	struct Step {
		RoomArgs room;
		bool close = false;
	};
	static void Run(RoomList& list, const std::vector<Step>& steps)
	{
		for (const Step& step : steps) {
			// Closing finds the room by number and kind, so the step has to name the kind the room
			// was inserted with. The slot stays in the room's place.
			if (step.close)
				list.SetState(step.room.number, 1, step.room.kind);
			else
				list.Insert(Make(step.room));
		}
	}

	TempFolder folder;
	RoomListTables tables{{{1272, "few"}}};
};

RoomArgs Star(std::int32_t n, const std::string& text = "") { return {n, '*', 0, text}; }
RoomArgs Plain(std::int32_t n, const std::string& text = "") { return {n, '"', 0, text}; }

}  // namespace

TEST_F(RoomListTest, InsertSequencesKeepTheListInOrder)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		std::string order;
		std::int32_t count;
	};
	// Front rooms (kind '*' or ',', or state 2) lead by number, numbers 1001 to 1020 follow in
	// arrival order, and the rest come after. In "3* 1005 1002 20 21" room 1002 goes behind 1005
	// but ahead of 20. An ordinary room first looks for its own number, then for the first empty
	// slot, and only then goes to the end. A front room does not fill a slot: it is put before it.
	const Case cases[] = {
		{"front rooms by ascending number", {{Star(5)}, {Star(2)}, {{3, ','}}, {Star(9)}}, "2* 3, 5* 9*", 4},
		{"a room in state 2 is a front room", {{Star(5)}, {{3, '"', 2}}, {Plain(1)}}, "3 5* 1", 3},
		{"a front room replaces the one of its number", {{Star(2)}, {Star(4)}, {Star(2, "new")}}, "2* 4*", 2},
		{"a front room goes in front of an ordinary head", {{Plain(10)}, {Plain(11)}, {Star(40)}}, "40* 10 11", 3},
		{"numbered rooms after the front rooms, in arrival order",
			{{Star(3)}, {Plain(20)}, {Plain(1005)}, {Plain(1002)}, {Plain(21)}}, "3* 1005 1002 20 21", 5},
		{"a numbered room after a list of front rooms only", {{Star(1)}, {Star(2)}, {Plain(1001)}}, "1* 2* 1001", 3},
		{"a numbered room heads a list of ordinary rooms", {{Plain(20)}, {Plain(1010)}}, "1010 20", 2},
		{"numbered rooms 1001 to 1020 only", {{Plain(20)}, {Plain(1000)}, {Plain(1021)}, {Plain(1020)}},
			"1020 20 1000 1021", 4},
		{"an ordinary room replaces its number in place", {{Plain(10)}, {Plain(11)}, {Plain(12)}, {Plain(11, "again")}},
			"10 11 12", 3},
		{"an ordinary room does not replace a front room", {{Star(7)}, {Plain(7)}}, "7* 7", 2},
		{"a closed room's slot takes the next room", {{Plain(10)}, {Plain(11)}, {Plain(12)}, {Plain(11), true}, {Plain(30)}},
			"10 30 12", 3},
		{"the first of two slots is taken", {{Plain(10)}, {Plain(11)}, {Plain(12)}, {Plain(12), true}, {Plain(11), true},
			{Plain(30)}}, "10 30 _12", 3},
		{"a room of a listed number replaces it, not the slot",
			{{Plain(10)}, {Plain(11)}, {Plain(10), true}, {Plain(11)}}, "_10 11", 2},
		// The list used to drop a front room while an empty slot led it.
		{"a front room before an empty slot", {{Plain(10)}, {Plain(10), true}, {Star(5)}}, "5* _10", 2},
		{"a front room before an empty slot among ordinary rooms",
			{{Plain(10)}, {Plain(11)}, {Plain(10), true}, {Star(6)}, {Star(5)}}, "5* 6* _10 11", 4},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RoomList list;
		Run(list, c.steps);
		EXPECT_EQ(Order(list), c.order);
		// Replacing a room or filling a slot leaves the count as it was, and an empty slot still
		// counts as an entry.
		EXPECT_EQ(list.Count(), c.count);
		EXPECT_EQ(Walked(list), c.count);
	}
}

TEST_F(RoomListTest, AReplacementTakesTheNewRoomsValues)
{
	RoomList list;
	Run(list, {{Star(2, "old")}, {Plain(11, "first")}, {Plain(12)}});
	list.Insert(Make(Star(2, "new")));
	list.Insert(Make({11, '"', 0, "second", 5, 6}));
	EXPECT_EQ(Narrow(list.Find(2, '*')->title.Range()), "new");
	const RoomListEntry* eleven = list.Find(11, '"');
	EXPECT_EQ(Narrow(eleven->title.Range()), "second");
	EXPECT_EQ(eleven->players, 5);
	EXPECT_EQ(eleven->maxPlayers, 6);
	EXPECT_EQ(Order(list), "2* 11 12");
}

TEST_F(RoomListTest, EntryTextsFromTheMessage)
{
	const std::string thirty(30, 't');
	// The title holds 30 UTF-16 units and the second text 59. They are counted after the
	// conversion, so 30 double-byte characters still fit although they are 60 bytes in the
	// message.
	const std::string fiftyNine(59, 'u');
	const std::string badWord = "\xBE\xBE\xB9\xDF";  // a word of the filter's list
	struct Case {
		const char* what;
		std::int32_t kind;
		std::string text;
		std::wstring title;
		std::wstring second;
	};
	// "s93" to "s95" are the table's texts 93 to 95. A part that is too long is dropped, not cut:
	// outside kind '0' the title stays empty and text 95 goes into the second text, while in kind
	// '0' each part is judged on its own and a long second text becomes text 94. The filtered
	// title's literal is split before the b, which would otherwise be read as one more hex digit
	// of the escape.
	const Case cases[] = {
		{"the whole text is the title", '"', "hello", L"hello", L""},
		{"\"%&\" means nothing outside kind '0'", '"', "a%&b", L"a%&b", L""},
		{"kind '0' splits at \"%&\"", '0', "abc%&def", L"abc", L"def"},
		{"only at the first \"%&\"", '0', "a%&b%&c", L"a", L"b%&c"},
		{"kind '0' without \"%&\"", '0', "abc", L"s93", L"s94"},
		{"30 units fit", '"', thirty, std::wstring(30, L't'), L""},
		{"31 units do not", '"', thirty + "x", L"", L"s95"},
		{"kind '0' with a long title keeps its second part", '0', thirty + "x%&def", L"", L"def"},
		{"59 units of second text fit", '0', "a%&" + fiftyNine, L"a", std::wstring(59, L'u')},
		{"60 do not", '0', "a%&" + fiftyNine + "u", L"a", L"s94"},
		{"both too long", '0', thirty + "x%&" + fiftyNine + "u", L"", L"s94"},
		{"CP949 converted", '"', "\xB9\xE6\xB0\xA1", L"\xBC29\xAC00", L""},
		{"30 double-byte characters are 30 units", '"', [] {
			 std::string s;
			 for (int i = 0; i < 30; ++i)
				 s += "\xB0\xA1";
			 return s;
		 }(), std::wstring(30, L'\xAC00'), L""},
		{"a filtered title", '"', "a" + badWord + "b", L"a\xBFC5\xBFC5" L"b", L""},
		{"a filtered second text", '0', "x%&" + badWord, L"x", L"\xBFC5\xBFC5"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const RoomListEntry entry(7, 8, 1, 0, c.kind, 0, 0, 0, 0, 0, 0, false, c.text);
		EXPECT_EQ(std::wstring(entry.title.begin(), entry.title.end()), c.title);
		EXPECT_EQ(std::wstring(entry.secondText.begin(), entry.secondText.end()), c.second);
		EXPECT_EQ(entry.emptySlot, 0);
		EXPECT_EQ(entry.next, nullptr);
	}
}

TEST_F(RoomListTest, EntryValuesInTheirFields)
{
	// The four values before the flag differ so that a swap would show: the constructor takes
	// mark2 before mark1.
	const RoomListEntry entry(321, 8, 3, 4, '$', 1, 2, 55, 66, 77, 88, true, "t");
	EXPECT_EQ(entry.roomNumber, 321);
	EXPECT_EQ(entry.maxPlayers, 8);
	EXPECT_EQ(entry.players, 3);
	EXPECT_EQ(entry.icon, 4);
	EXPECT_EQ(entry.kind, '$');
	EXPECT_EQ(entry.password, 1);
	EXPECT_EQ(entry.state, 2);
	EXPECT_EQ(entry.valueA, 55);
	EXPECT_EQ(entry.valueB, 66);
	EXPECT_EQ(entry.mark2, 77);
	EXPECT_EQ(entry.mark1, 88);
	EXPECT_EQ(entry.running, 1);
}

TEST(RoomListTexts, LongTableTextsAreCutToTheirField)
{
	TempFolder folder;
	// Gives texts 93 and 94 more units than their fields hold. A table text is cut to fit, 40
	// units to 30 and 70 to 59, where a message text of that length would be dropped.
	const RoomListTables tables({}, {{93, std::string(40, 'T')}, {94, std::string(70, 'S')}});
	const RoomListEntry entry(7, 8, 1, 0, '0', 0, 0, 0, 0, 0, 0, false, "no mark");
	EXPECT_EQ(std::wstring(entry.title.begin(), entry.title.end()), std::wstring(30, L'T'));
	EXPECT_EQ(std::wstring(entry.secondText.begin(), entry.secondText.end()), std::wstring(59, L'S'));
}

TEST_F(RoomListTest, StateActions)
{
	struct Case {
		const char* what;
		std::int32_t number;
		std::int32_t action;
		std::int32_t kind;
		bool running;  // room 11 afterwards
		bool empty;
	};
	const Case cases[] = {
		{"0 marks the room running", 11, 0, '"', true, false},
		{"1 closes it", 11, 1, '"', false, true},
		{"other actions change nothing", 11, 2, '"', false, false},
		{"another kind is another room", 11, 1, '$', false, false},
		{"another number too", 12, 1, '"', false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RoomList list;
		// The fields that closing clears all start non-zero here, so one that was forgotten would
		// show.
		list.Insert(new RoomListEntry(11, 8, 3, 4, '"', 1, 3, 55, 66, 77, 88, false, "title"));
		list.SetState(c.number, c.action, c.kind);
		const RoomListEntry* e = list.Head();
		EXPECT_EQ(e->running != 0, c.running);
		EXPECT_EQ(e->emptySlot != 0, c.empty);
		if (c.empty) {
			EXPECT_EQ(Narrow(e->title.Range()), "s96");
			EXPECT_EQ(e->kind, '"');
			EXPECT_EQ(e->players + e->maxPlayers + e->icon + e->password + e->state, 0);
			EXPECT_EQ(e->valueA + e->valueB + e->mark1 + e->mark2, 0);
			// The entry keeps its number and kind, and Remove can still find the slot by that
			// number. The lookups by position hide both behind -1, as if no room stood there.
			EXPECT_EQ(e->roomNumber, 11);
			EXPECT_EQ(list.RoomNumberAt(0), -1);
			EXPECT_EQ(list.KindAt(0), -1);
		} else {
			EXPECT_EQ(Narrow(e->title.Range()), "title");
		}
		EXPECT_EQ(list.Count(), 1);
	}
}

TEST_F(RoomListTest, StateSkipsEmptySlotsOfTheSameRoom)
{
	RoomList list;
	Run(list, {{Plain(10)}, {Plain(11)}, {Plain(11), true}});
	// The state message of a closed room finds no room.
	list.SetState(11, 0, '"');
	EXPECT_EQ(list.At(1)->running, 0);
	EXPECT_EQ(list.At(1)->emptySlot, 1);
}

TEST_F(RoomListTest, ModifyFields)
{
	struct Case {
		const char* what;
		std::int32_t kind;
		std::int32_t subCode;
		std::int32_t value;
		std::int32_t wantKind, wantMax, wantPlayers;
	};
	// The kind in the message has to be the one the room has now, so '*' changes nothing for an
	// ordinary room. Sub-code ' ' replaces that kind.
	const Case cases[] = {
		{"' ' the kind", '"', ' ', '$', '$', 8, 3},
		{"'\"' the maximum", '"', '"', 6, '"', 6, 3},
		{"'#' the players", '"', '#', 5, '"', 8, 5},
		{"'!' nothing shown", '"', '!', 5, '"', 8, 3},
		{"'$' nothing shown", '"', '$', 5, '"', 8, 3},
		{"another kind", '*', '#', 5, '"', 8, 3},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RoomList list;
		list.Insert(Make({11, '"', 0, "", 3, 8}));
		list.Modify(11, c.kind, c.subCode, c.value);
		EXPECT_EQ(list.Head()->kind, c.wantKind);
		EXPECT_EQ(list.Head()->maxPlayers, c.wantMax);
		EXPECT_EQ(list.Head()->players, c.wantPlayers);
	}
	// An empty slot keeps its kind and counts.
	RoomList list;
	Run(list, {{Plain(11)}, {Plain(11), true}});
	list.Modify(11, '"', '#', 5);
	list.Modify(11, '"', ' ', '*');
	EXPECT_EQ(list.Head()->players, 0);
	EXPECT_EQ(list.Head()->kind, '"');
}

TEST_F(RoomListTest, TitleMessages)
{
	struct Case {
		const char* what;
		std::int32_t kind;
		std::string text;
		bool throws;
		std::string title;
	};
	const std::string thirty(30, 'n');
	// Unlike the constructor, SetTitle uses no table text: without "%&" the title becomes empty,
	// and 31 units raise after the old title is already gone. What follows the mark is ignored, so
	// the second text stays "second" even for "new%&rest".
	const Case cases[] = {
		{"the part before \"%&\"", '0', "new%&rest", false, "new"},
		{"30 units fit", '0', thirty + "%&", false, thirty},
		{"without \"%&\" the title is empty", '0', "plain", false, ""},
		{"an empty part", '0', "%&x", false, ""},
		{"31 units raise and leave it empty", '0', thirty + "n%&", true, ""},
		{"another kind is another room", '"', "new%&", false, "a"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RoomList list;
		list.Insert(Make({5, '0', 0, "a%&second"}));
		if (c.throws)
			EXPECT_THROW(list.SetTitle(5, c.kind, c.text), kr::NotEnoughSpaceException);
		else
			list.SetTitle(5, c.kind, c.text);
		EXPECT_EQ(Narrow(list.Head()->title.Range()), c.title);
		EXPECT_EQ(Narrow(list.Head()->secondText.Range()), "second");
	}
	RoomList list;
	Run(list, {{Plain(5)}, {Plain(5), true}});
	// The slot keeps text 96, which closing gave it, because a title message does not reach an
	// empty slot.
	list.SetTitle(5, '"', "x%&");
	EXPECT_EQ(Narrow(list.Head()->title.Range()), "s96");
}

TEST_F(RoomListTest, RemoveFindAndPositions)
{
	RoomList list;
	Run(list, {{Star(3)}, {Plain(10)}, {Plain(11)}, {Plain(12)}, {Plain(11), true}});
	EXPECT_EQ(list.Find(3, '*'), list.Head());
	EXPECT_EQ(list.Find(3, '"'), nullptr);
	// The entries are 3*, 10, the slot of 11, and 12. The slot and the positions 4 and 5 past the
	// end all give -1, so a caller cannot tell a slot from the end of the list by this value.
	const std::int32_t numbers[] = {3, 10, -1, 12, -1, -1};
	const std::int32_t kinds[] = {'*', '"', -1, '"', -1, -1};
	for (std::int32_t i = 0; i < 6; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(list.RoomNumberAt(i), numbers[i]);
		EXPECT_EQ(list.KindAt(i), kinds[i]);
	}
	EXPECT_EQ(list.RoomNumberAt(-1), -1);
	EXPECT_EQ(list.KindAt(-1), -1);
	// Remove goes by the number alone: below it takes a slot, a front room and an ordinary one,
	// and a number not in the list changes nothing.
	list.Remove(10);
	EXPECT_EQ(Order(list), "3* _11 12");
	EXPECT_EQ(list.Count(), 3);
	list.Remove(99);
	EXPECT_EQ(list.Count(), 3);
	list.Remove(11);  // the slot goes too
	list.Remove(3);
	list.Remove(12);
	EXPECT_EQ(list.Head(), nullptr);
	EXPECT_EQ(list.Count(), 0);
}

TEST_F(RoomListTest, JoinableFirstMovesFullAndRunningRoomsToTheEnd)
{
	RoomList list;
	// Room 14 is closed only after 13 has arrived, or 13 would take its slot. With 9 players of 8,
	// room 13 counts as full too.
	Run(list, {{{1, '*', 0, "", 8, 8}}, {{10, '"', 0, "", 8, 8}}, {{11, '"', 0, "", 1, 8, true}}, {Plain(12)},
		{{1005, '"', 0, "", 8, 8}}, {Plain(14)}, {{13, '"', 0, "", 9, 8}}, {Plain(14), true}});
	ASSERT_EQ(Order(list), "1* 1005 10 11 12 _14 13");
	list.Page(ROOM_VIEW_JOINABLE);
	// Rooms 1 and 1005 are full but stay, since front and numbered rooms do not move. Rooms 10, 11
	// and 13 end up behind 12 in their old order, and the slot of 14 is dropped, which takes the
	// count from 7 to 6.
	EXPECT_EQ(Order(list), "1* 1005 12 10 11 13");
	EXPECT_EQ(list.Count(), 6);
	EXPECT_EQ(Walked(list), 6);
}

TEST_F(RoomListTest, StateViewBringsStatesOneAndThreeForward)
{
	RoomList list;
	Run(list, {{Star(2)}, {Plain(30)}, {{25, '"', 1}}, {Plain(10)}, {{20, '"', 3}}, {{15, '"', 4}}, {Plain(40)},
		{Plain(40), true}});
	list.Page(ROOM_VIEW_STATE);
	// Rooms 20 (state 3) and 25 (state 1) go behind the front room and are sorted by number. The
	// others keep their order 30, 10, 15, as state 4 is not brought forward, and the slot of 40 is
	// dropped.
	EXPECT_EQ(Order(list), "2* 20 25 30 10 15");
	EXPECT_EQ(list.Count(), 6);
	// One state room and no front room: moved, nothing to sort.
	RoomList alone;
	Run(alone, {{Plain(30)}, {{25, '"', 1}}});
	alone.Page(ROOM_VIEW_STATE);
	EXPECT_EQ(Order(alone), "25 30");
}

TEST_F(RoomListTest, TitleSearch)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		std::string order;
		bool notice;
	};
	// The text may stand anywhere in a title. Matches go behind the front rooms, sorted by number,
	// and the others keep their order; empty slots stay, unlike in the joinable and state views.
	// The notice, table text 1272, appears for no match or a single one, but not in the case where
	// a front room leads the list.
	const Case cases[] = {
		{"matches first, sorted", {{Plain(30, "xab")}, {Plain(11, "zz")}, {Plain(12, "abc")}}, "12 30 11", false},
		{"two matches, sorted", {{Plain(30, "zz")}, {Plain(20, "ab")}, {Plain(10, "ab?")}}, "10 20 30", false},
		{"exactly one match", {{Plain(30, "zz")}, {Plain(20, "yy")}, {Plain(10, "-ab-")}}, "10 30 20", true},
		{"no match", {{Plain(30, "zz")}, {Plain(20, "yy")}}, "30 20", true},
		{"one match with a front room", {{Star(50, "zz")}, {Plain(30, "zz")}, {Plain(20, "ab")}}, "50* 20 30", false},
		{"an empty slot is no match", {{Plain(30, "zz")}, {Plain(20, "ab")}, {Plain(30), true}}, "20 _30", true},
	};
	RoomTitleFilter.AssignRange(kr::RangeW(L"ab"));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A notice left over from the case before would make a case that expects none fail.
		NoticeObject.Clear();
		RoomList list;
		Run(list, c.steps);
		list.Page(ROOM_VIEW_TITLE);
		EXPECT_EQ(Order(list), c.order);
		EXPECT_EQ(NoticeObject.Active(), c.notice);
		EXPECT_EQ(NoticeObject.Text(), c.notice ? L"few" : L"");
	}
}

TEST_F(RoomListTest, SortNeverMovesFixedRooms)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		std::string order;
	};
	// Front rooms and rooms above 1000 hold their place, and the sort does not carry a room across
	// them: in "40 1500 5" the 5 stays behind 1500 although it is the lowest. An empty slot is
	// sorted by the number it keeps, so the slot of 40 ends up behind 20.
	const Case cases[] = {
		{"ordinary rooms by number", {{Plain(30)}, {Plain(10)}, {Plain(20)}}, "10 20 30"},
		{"front and numbered rooms stay", {{Star(9)}, {Plain(30)}, {Plain(1005)}, {Plain(20)}, {Plain(10)}},
			"9* 1005 10 20 30"},
		{"a room above 1000 is a barrier", {{Plain(40)}, {Plain(1500)}, {Plain(5)}}, "40 1500 5"},
		{"empty slots are sorted as rooms", {{Plain(40)}, {Plain(20)}, {Plain(40), true}}, "20 _40"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RoomList list;
		Run(list, c.steps);
		list.Page(ROOM_VIEW_SORT);
		EXPECT_EQ(Order(list), c.order);
	}
	// A room that turned into a front room in the middle of the list holds its place.
	RoomList list;
	Run(list, {{Plain(40)}, {Plain(30)}, {Plain(10)}});
	// Modify changes the kind where the room stands and does not bring it to the front. Room 30
	// then separates 40 from 10, and with one room on each side there is nothing left to sort.
	list.Modify(30, '"', ' ', '*');
	list.Page(ROOM_VIEW_SORT);
	EXPECT_EQ(Order(list), "40 30* 10");
	// There is no empty slot in this list, so the count has to stay at 3.
	list.RemoveEmptySlots();
	EXPECT_EQ(list.Count(), 3);
}
