// The room user list: a user's record from its message (the "NameErr" name, the master
// mark of -1), removal and updates by name, the master marks, the room master's mark that
// the list's draw sets, and the clicks that open the user popup (and the ones that open
// nothing but are still taken).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Screens/RoomOptions.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// OwnNickname.Set takes a source of random numbers; a constant one keeps the runs alike.
int NoRandom() { return 0; }

// Grade 3, no guild mark and level 10 are fillers; the tests that use this helper depend on the
// id, the name and the master value.
std::unique_ptr<cWRUser> User(std::int32_t id, const std::string& name, std::int32_t master = 0)
{
	auto user = std::make_unique<cWRUser>();
	user->Set(id, name, 3, 0, 10, 0, master, 0, 0);
	return user;
}

// Walks the chain from the first user, so the result shows order and duplicates, which a lookup by
// id would hide.
std::string Names(const CWRUserMngr& list)
{
	std::string out;
	for (const cWRUser* u = list.First(); u != nullptr; u = u->next.get())
		out += std::string(out.empty() ? "" : " ") + u->name;
	return out;
}

// The list reads and writes globals: the own nickname, the master flag, the popup's target and the
// client size. Each test starts from known values, and the widgets are cleared first on the way
// out.
class RoomUsersTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		IsRoomMaster = 0;
		UserPopupTarget = UserPopupTargetState{};
		ScreenState = SCREEN_WAITING_ROOM;
		RoomOptionFlag1 = 0;
		RoomOptionFlag2 = 0;
		savedSize = ClientSize;
		// The user popup is centred in the client area, so its expected place needs a fixed size.
		ClientSize = {1024, 768};
		ASSERT_TRUE(OwnNickname.Set("Nick", NoRandom));
	}
	void TearDown() override
	{
		CConsole::Clear();
		IsRoomMaster = 0;
		UserPopupTarget = UserPopupTargetState{};
		ScreenState = 0;
		ClientSize = savedSize;
		OwnNickname.Set("", NoRandom);
	}
	// The list as the room builders open it, at (650, 150).
	CWRUserMngr* OpenList(std::initializer_list<std::pair<std::int32_t, const char*>> users)
	{
		// The widget list owns the new object, so tests do not delete it and must not use the
		// pointer after CConsole::Clear. The cast relies on kind 35 creating a CWRUserMngr.
		auto* list = static_cast<CWRUserMngr*>(CConsole::CreateAtFront(ROOM_USER_LIST_ID, 35, 650, 150, 268, 420));
		for (const auto& [id, name] : users)
			list->AddUser(User(id, name));
		return list;
	}
	// x 700 is inside the list, which spans 650 to 918, so the cases differ by y and by message
	// alone.
	static int ReleaseAt(CWRUserMngr& list, std::int32_t py, UINT message = WM_LBUTTONUP)
	{
		return list.OnMessage(nullptr, message, 0, MAKELPARAM(700, py));
	}

	WindowSize savedSize{};
};

}  // namespace

TEST_F(RoomUsersTest, SetKeepsTheMessagesValues)
{
	struct Case {
		const char* what;
		std::string name;
		std::int32_t master;
		std::string stored;
		std::int32_t place;
		std::int32_t mark;
	};
	// The master value fills two fields: -1 becomes place -1 with mark 0, and the other values
	// tried go to the mark unchanged with place 0. A name of 21 bytes is replaced whole, not cut
	// to 20, and Set still returns true.
	const Case cases[] = {
		{"a plain user", "Alice", 0, "Alice", 0, 0},
		{"the master", "Bob", 1, "Bob", 0, 1},
		{"master mark -1: a bright line without mark", "Carl", -1, "Carl", -1, 0},
		{"another mark is kept", "Dan", 5, "Dan", 0, 5},
		{"20 bytes fit", std::string(20, 'n'), 0, std::string(20, 'n'), 0, 0},
		{"21 do not", std::string(21, 'n'), 0, "NameErr", 0, 0},
		{"an empty name", "", 0, "", 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		cWRUser user;
		// A leftover value, so that the 0 expected at the end proves that Set resets the icon.
		user.slotIcon = 9;
		EXPECT_TRUE(user.Set(77, c.name, 12, 345, 67, 12345, c.master, 89, 4));
		EXPECT_EQ(std::string(user.name), c.stored);
		EXPECT_EQ(user.place, c.place);
		EXPECT_EQ(user.masterMark, c.mark);
		EXPECT_EQ(user.id, 77);
		EXPECT_EQ(user.grade, 12);
		EXPECT_EQ(user.guildMark, 345);
		EXPECT_EQ(user.level, 67);
		EXPECT_EQ(user.value5, 12345);
		EXPECT_EQ(user.value2, 89);
		EXPECT_EQ(user.lastValue, 4);
		EXPECT_EQ(user.slotIcon, 0);
	}
}

TEST_F(RoomUsersTest, RemovedAndUpdatedByName)
{
	// Two users share the name "Ben", which tells apart the calls that stop at the first match
	// from those that would touch both.
	CWRUserMngr* list = OpenList({{1, "Ann"}, {2, "Ben"}, {3, "Cid"}, {4, "Ben"}});
	EXPECT_EQ(FindRoomUserList(), list);
	EXPECT_EQ(list->FindUser(3)->name, std::string("Cid"));
	EXPECT_EQ(list->FindUser(9), nullptr);
	list->UpdateUser("Cid", 3, 4);
	EXPECT_EQ(list->FindUser(3)->slotIcon, 3);
	EXPECT_EQ(list->FindUser(3)->place, 4);
	list->UpdateUser("Ben", 1, 2);
	EXPECT_EQ(list->FindUser(2)->place, 2);
	EXPECT_EQ(list->FindUser(4)->place, 0) << "only the first of the name";
	list->UpdateUser("Nobody", 1, 2);
	list->UpdateFromRoomSettings("Ben");
	EXPECT_EQ(list->FindUser(2)->masterMark, 1);
	EXPECT_EQ(list->FindUser(4)->masterMark, 0);
	list->UpdateFromRoomSettings("Nobody");
	list->ClearMasterMarks();
	EXPECT_EQ(list->FindUser(2)->masterMark, 0);
	// Removes id 2 and leaves id 4, so the second "Ben" is the one found by name from here on.
	list->RemoveUser("Ben");
	EXPECT_EQ(Names(*list), "Ann Cid Ben");
	EXPECT_EQ(list->FindUser(4)->name, std::string("Ben"));
	list->RemoveUser("");
	list->RemoveUser("Nobody");
	// Names are compared whole: "An" must not remove "Ann".
	list->RemoveUser("An");
	EXPECT_EQ(Names(*list), "Ann Cid Ben");
	list->RemoveUser("Ann");
	list->RemoveUser("Ben");
	list->RemoveUser("Cid");
	EXPECT_EQ(list->First(), nullptr);
	// Removing from an empty list and adding null are both harmless, and the list takes a new user
	// afterwards.
	list->RemoveUser("Cid");
	list->AddUser(nullptr);
	list->AddUser(User(5, "Eve"));
	EXPECT_EQ(Names(*list), "Eve");
}

TEST_F(RoomUsersTest, ASecondNameErrHidesTheFirstFromRemoval)
{
	CWRUserMngr* list = OpenList({{1, "Ann"}});
	const std::string longName(21, 'x');
	list->AddUser(User(2, longName));
	list->AddUser(User(3, "NameErr"));
	// The long name was stored as "NameErr", and asking for its 21 bytes removes neither of the
	// two entries.
	list->RemoveUser(longName);
	EXPECT_EQ(Names(*list), "Ann NameErr NameErr");
	list->UpdateUser("NameErr", 4, 3);
	EXPECT_EQ(list->FindUser(2)->place, 3);
	EXPECT_EQ(list->FindUser(3)->place, 0);
	// The user who is really named so leaves, and the long-named one goes in its place.
	list->RemoveUser("NameErr");
	EXPECT_EQ(list->FindUser(2), nullptr);
	EXPECT_NE(list->FindUser(3), nullptr);
}

TEST_F(RoomUsersTest, TheDrawMarksTheMasterWhenThePlayerIsFirst)
{
	struct Case {
		const char* what;
		const char* first;
		std::int32_t before;
		std::int32_t after;
	};
	// Only the first user counts. "Nick" is in the list as the second user in each case, and that
	// alone does not set the flag.
	const Case cases[] = {
		{"the player first", "Nick", 0, 1},
		{"another player first", "Ann", 0, 0},
		{"never cleared here", "Ann", 1, 1},
		{"the name compares whole", "Nic", 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::Clear();
		CWRUserMngr* list = OpenList({{1, c.first}, {2, "Nick"}});
		IsRoomMaster = c.before;
		list->Draw();
		EXPECT_EQ(IsRoomMaster, c.after);
	}
	CConsole::Clear();
	CWRUserMngr* empty = OpenList({});
	// The flag is still 0 from the last case, so this shows that drawing an empty list does not
	// set it.
	empty->Draw();
	EXPECT_EQ(IsRoomMaster, 0);
}

TEST_F(RoomUsersTest, TheMastersClickOpensTheUserPopup)
{
	struct Case {
		const char* what;
		std::int32_t master;     // IsRoomMaster
		const char* nickname;
		std::int32_t py;
		std::int32_t blocking;   // a window open meanwhile, 0 none
		UINT message;
		int handled;
		const char* target;      // "" for no popup
		std::int32_t targetId;
	};
	// Lines: "Nick" (5) at 150, "Other" (7) at 186, "Ghost" (-1) at 222.
	const Case cases[] = {
		{"another player's line", 1, "Nick", 190, 0, WM_LBUTTONUP, 1, "Other", 7},
		{"the line's last pixel", 1, "Nick", 221, 0, WM_LBUTTONUP, 1, "Other", 7},
		{"not the master", 0, "Nick", 190, 0, WM_LBUTTONUP, 1, "", 0},
		{"one's own line", 1, "Nick", 160, 0, WM_LBUTTONUP, 1, "", 0},
		{"a line that cannot be clicked", 1, "Nick", 230, 0, WM_LBUTTONUP, 1, "", 0},
		{"past the last line", 1, "Nick", 260, 0, WM_LBUTTONUP, 1, "", 0},
		{"above the first line counts as it", 1, "Someone", 120, 0, WM_LBUTTONUP, 1, "Nick", 5},
		{"20057 open", 1, "Nick", 190, 20057, WM_LBUTTONUP, 0, "", 0},
		{"20055 open", 1, "Nick", 190, 20055, WM_LBUTTONUP, 0, "", 0},
		{"a press", 1, "Nick", 190, 0, WM_LBUTTONDOWN, 0, "", 0},
		{"a right release", 1, "Nick", 190, 0, WM_RBUTTONUP, 0, "", 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::Clear();
		UserPopupTarget = UserPopupTargetState{};
		ASSERT_TRUE(OwnNickname.Set(c.nickname, NoRandom));
		IsRoomMaster = c.master;
		CWRUserMngr* list = OpenList({{5, "Nick"}, {7, "Other"}, {-1, "Ghost"}});
		if (c.blocking != 0) {
			// Without this check a window that failed to open would let the case run with nothing
			// blocking.
			ASSERT_NE(CConsole::CreateAppended(c.blocking, 44, 10, 10, 50, 50), nullptr);
		}
		EXPECT_EQ(ReleaseAt(*list, c.py, c.message), c.handled);
		// The pending mark and window 20054 belong together: a click either sets the target and
		// opens the window or does neither.
		const bool opened = *c.target != '\0';
		EXPECT_EQ(UserPopupTarget.pending, opened ? 1 : 0);
		EXPECT_EQ(std::string(UserPopupTarget.name), c.target);
		EXPECT_EQ(UserPopupTarget.userId, c.targetId);
		CIS* dialog = CConsole::Find(20054);
		ASSERT_EQ(dialog != nullptr, opened);
		if (opened) {
			EXPECT_EQ(dialog->typeCode, 38);
			EXPECT_EQ(dialog->x, (1024 - 182) / 2);
			EXPECT_EQ(dialog->y, (768 - 142) / 2);
		}
	}
}

TEST_F(RoomUsersTest, TheExchangeShopsMoveThePopup)
{
	ScreenState = SCREEN_EXCHANGE_SHOP;
	ClientSize = {1280, 1024};
	IsRoomMaster = 1;
	CWRUserMngr* list = OpenList({{5, "Nick"}, {7, "Other"}});
	ReleaseAt(*list, 190);
	const CIS* dialog = CConsole::Find(20054);
	ASSERT_NE(dialog, nullptr);
	// In the exchange shop the popup is 20 pixels right of the centre, (1280 - 182) / 2 + 20 =
	// 569, while its height stays centred.
	EXPECT_EQ(dialog->x, (1280 - 182) / 2 + 20);
	EXPECT_EQ(dialog->y, (1024 - 142) / 2);
}

TEST_F(RoomUsersTest, ALongListIsFreedWithTheWindow)
{
	// A server that never stops adding users makes a list far longer than any room.
	std::unique_ptr<cWRUser> chain;
	for (std::int32_t i = 0; i < 200000; ++i) {
		std::unique_ptr<cWRUser> user = User(i, "u");
		// Each new user goes in front, which spares a walk to the end; id 199999 ends up first and
		// id 0 last.
		user->next = std::move(chain);
		chain = std::move(user);
	}
	CWRUserMngr* list = OpenList({});
	list->AddUser(std::move(chain));
	// Id 0 is the last of the chain, so finding it shows that AddUser took the whole chain, not
	// just its head.
	EXPECT_NE(list->FindUser(0), nullptr);
	// Left to default destruction, a chain of owning pointers nests one destructor call per user,
	// and 200000 of them can exhaust the stack. The list has to release its users one after
	// another.
	CConsole::Clear();
	EXPECT_EQ(FindRoomUserList(), nullptr);
}
