// The chat users: the registry and its counted references, the friend and ignore lists with
// their notices, the whisper partners and the user-information list.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Data/StringTable.h"
#include "Net/Chat/ChatUser.h"
#include "Net/NetTestSupport.h"
#include "Ui/Notice.h"

namespace {

constexpr const wchar_t* EXIT_CHILD_VARIABLE = L"ZELT_CHAT_EXIT_MARKER";

// A holder of a user in a static of this file. It is made before the registry (on the
// registry's first use, during the test), so it is destroyed after it: its release then
// finds the registry gone. Writes the marker file once it has let the user go.
struct ExitHolder {
	ChatUserRef user;
	~ExitHolder()
	{
		if (!user)
			return;
		user = nullptr;
		wchar_t marker[MAX_PATH] = {};
		if (GetEnvironmentVariableW(EXIT_CHILD_VARIABLE, marker, MAX_PATH) != 0) {
			if (FILE* file = _wfopen(marker, L"w")) {
				std::fputs("released", file);
				std::fclose(file);
			}
		}
	}
} exitHolder;

// The notice texts of group 0 hold the name's placeholder (U+0011 U+0001).
void WriteNoticeStrings()
{
	std::string strings;
	for (int i = 0; i < 274; ++i) {
		if (i > 0)
			strings.push_back('\0');
		if (i >= 81 && i <= 84)
			strings += "n" + std::to_string(i) + "<\x11\x01>";
		else
			strings += "s" + std::to_string(i);
	}
	testing_support::WriteBytes("kvaro/kr/strtbl.dat", strings);
	LoadStringTable();
}

class ChatUserTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ClearChatUserLists();
		NoticeObject.Clear();
		WriteNoticeStrings();
	}
	void TearDown() override
	{
		ClearChatUserLists();
		NoticeObject.Clear();
		NetTest::TearDown();
	}
	static std::wstring NameOf(const ChatUser* user) { return std::wstring(user->Name().begin(), user->Name().end()); }
	static std::vector<std::wstring> Names(const std::vector<ChatUserRef>& list)
	{
		std::vector<std::wstring> names;
		for (const ChatUserRef& user : list)
			names.push_back(NameOf(user.Get()));
		return names;
	}
	static ChatUser* User(const wchar_t* name) { return FindOrAddChatUser(kr::RangeW(name)); }
};

}  // namespace

TEST_F(ChatUserTest, TheRegistryKeepsOneUserPerNameAndForgetsItWithItsLastReference)
{
	const std::uint32_t before = ChatUserCount();
	ChatUser* kim = User(L"RegKim");
	EXPECT_EQ(User(L"RegKim"), kim);
	EXPECT_EQ(ChatUserCount(), before + 1);
	EXPECT_EQ(kim->References(), 0u);  // nobody took it: it stays, uncounted
	kim->AddFriendQuietly();
	kim->Ignore();
	kim->filterCursor = 5;
	kim->grade = 3;
	{
		ChatUserRef held(kim);
		ClearChatUserLists();
		EXPECT_EQ(kim->References(), 1u);
		EXPECT_EQ(FindChatUser(L"RegKim"), kim);
	}
	// The last reference went: the registry forgot the user, and the name makes a new one.
	EXPECT_EQ(FindChatUser(L"RegKim"), nullptr);
	EXPECT_EQ(ChatUserCount(), before);
	ChatUser* fresh = User(L"RegKim");
	EXPECT_EQ(fresh->References(), 0u);
	EXPECT_FALSE(fresh->IsFriend());
	EXPECT_FALSE(fresh->ignored);
	EXPECT_EQ(fresh->filterCursor, NO_WORD_CURSOR);
	EXPECT_EQ(fresh->grade, 0);
	EXPECT_EQ(fresh->guildMark, -1);
	EXPECT_EQ(fresh->fourDigitValue, -1);
	EXPECT_EQ(fresh->oneDigitValue, -1);
	ChatUserRef take(fresh);  // takes it and lets it go again at the end
}

TEST_F(ChatUserTest, AssigningTheHeldUserKeepsItAliveAndReassigningReleasesTheOld)
{
	ChatUserRef ref(User(L"SelfLee"));
	ChatUser* lee = ref.Get();
	ref = ref;
	ref.Assign(lee);
	ASSERT_EQ(FindChatUser(L"SelfLee"), lee);
	EXPECT_EQ(lee->References(), 1u);
	ChatUserRef copy = ref;
	EXPECT_EQ(lee->References(), 2u);
	copy = User(L"SelfPark");
	EXPECT_EQ(lee->References(), 1u);
	ref = nullptr;
	EXPECT_EQ(FindChatUser(L"SelfLee"), nullptr);
	EXPECT_NE(FindChatUser(L"SelfPark"), nullptr);
}

TEST_F(ChatUserTest, GameMastersAreNamedWithAnUpperCaseGMPrefix)
{
	struct Case {
		const wchar_t* name;
		bool gm;
	} cases[] = {{L"GMkim", true}, {L"GM", true}, {L"G", false}, {L"gmkim", false}, {L"kimGM", false}, {L"", false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
		EXPECT_EQ(User(c.name)->IsGameMaster(), c.gm);
	}
}

TEST_F(ChatUserTest, AFriendIsAddedOnceWithANoticeNamingIt)
{
	ChatUser* kim = User(L"Kim");
	EXPECT_TRUE(kim->AddFriend());
	EXPECT_EQ(NoticeText(), L"n83<Kim>");
	EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + 1500);
	EXPECT_EQ(kim->listIndex, 0);
	NoticeObject.Clear();
	EXPECT_FALSE(kim->AddFriend());
	EXPECT_EQ(NoticeText(), L"");
	EXPECT_EQ(Names(FriendList()), std::vector<std::wstring>{L"Kim"});
	// The quiet form takes the next position and shows nothing.
	ChatUser* lee = User(L"Lee");
	EXPECT_TRUE(lee->AddFriendQuietly());
	EXPECT_FALSE(lee->AddFriendQuietly());
	EXPECT_EQ(lee->listIndex, 1);
	EXPECT_EQ(NoticeText(), L"");
	EXPECT_EQ(kim->References(), 1u);
}

TEST_F(ChatUserTest, RemoveFriendAtRefusesNegativePositionsAndPositionsPastTheEnd)
{
	User(L"Kim")->AddFriendQuietly();
	User(L"Lee")->AddFriendQuietly();
	// A server's position is a byte - 32: below 32 it is negative.
	for (std::int32_t position : {-1, -32, 2, 100}) {
		SCOPED_TRACE(position);
		RemoveFriendAt(position);
		EXPECT_EQ(Names(FriendList()), (std::vector<std::wstring>{L"Kim", L"Lee"}));
		EXPECT_EQ(NoticeText(), L"");
	}
	ChatUser* kim = FindChatUser(L"Kim");
	RemoveFriendAt(0);
	EXPECT_EQ(Names(FriendList()), std::vector<std::wstring>{L"Lee"});
	EXPECT_EQ(NoticeText(), L"n84<Kim>");
	// The list held the only reference: the user is gone with it.
	EXPECT_EQ(FindChatUser(L"Kim"), nullptr);
	(void)kim;
	ChatUserRef lee(FindChatUser(L"Lee"));
	RemoveFriendAt(0);
	EXPECT_FALSE(lee->IsFriend());
	EXPECT_TRUE(FriendList().empty());
}

TEST_F(ChatUserTest, IgnoringAndUnignoringChangeTheListOnceEachWithTheirNotices)
{
	ChatUserRef kim(User(L"Kim"));
	kim->Ignore();
	EXPECT_TRUE(kim->ignored);
	EXPECT_EQ(NoticeText(), L"n81<Kim>");
	NoticeObject.Clear();
	kim->Ignore();
	EXPECT_EQ(NoticeText(), L"");
	EXPECT_EQ(Names(IgnoreList()), std::vector<std::wstring>{L"Kim"});
	kim->Unignore();
	EXPECT_FALSE(kim->ignored);
	EXPECT_EQ(NoticeText(), L"n82<Kim>");
	EXPECT_TRUE(IgnoreList().empty());
	NoticeObject.Clear();
	kim->Unignore();
	EXPECT_EQ(NoticeText(), L"");
	// Unignoring a user only the list held still names it, then lets it go.
	User(L"Lee")->Ignore();
	FindChatUser(L"Lee")->Unignore();
	EXPECT_EQ(NoticeText(), L"n82<Lee>");
	EXPECT_EQ(FindChatUser(L"Lee"), nullptr);
}

TEST_F(ChatUserTest, WhisperPartnersMoveToTheNewestPlaceAndTheEleventhDropsTheOldest)
{
	EXPECT_EQ(NextWhisperPartner(), nullptr);
	EXPECT_EQ(PrevWhisperPartner(), nullptr);
	EXPECT_EQ(CurrentWhisperPartner(), nullptr);
	PushWhisperPartner(nullptr);
	EXPECT_TRUE(WhisperPartners().empty());
	for (const wchar_t* name : {L"a", L"b", L"c"})
		PushWhisperPartner(User(name));
	PushWhisperPartner(User(L"a"));
	EXPECT_EQ(Names(WhisperPartners()), (std::vector<std::wstring>{L"b", L"c", L"a"}));
	EXPECT_EQ(NameOf(CurrentWhisperPartner()), L"a");
	// Next after a push wraps from the newest to the oldest; Prev goes to the second newest.
	EXPECT_EQ(NameOf(NextWhisperPartner()), L"b");
	EXPECT_EQ(NameOf(NextWhisperPartner()), L"c");
	EXPECT_EQ(NameOf(NextWhisperPartner()), L"a");
	PushWhisperPartner(User(L"c"));
	EXPECT_EQ(NameOf(PrevWhisperPartner()), L"a");
	EXPECT_EQ(NameOf(PrevWhisperPartner()), L"b");
	EXPECT_EQ(NameOf(PrevWhisperPartner()), L"c");  // from the oldest to the newest
	EXPECT_EQ(NameOf(CurrentWhisperPartner()), L"c");

	for (int i = 0; i < 10; ++i)
		PushWhisperPartner(User(std::to_wstring(i).c_str()));
	ASSERT_EQ(WhisperPartners().size(), MAX_WHISPER_PARTNERS);
	EXPECT_EQ(NameOf(WhisperPartners().front().Get()), L"0");
	EXPECT_EQ(NameOf(CurrentWhisperPartner()), L"9");
	// The dropped partners were held by the list only.
	EXPECT_EQ(FindChatUser(L"a"), nullptr);
	PushWhisperPartner(User(L"x"));
	EXPECT_EQ(NameOf(WhisperPartners().front().Get()), L"1");
	EXPECT_EQ(NameOf(CurrentWhisperPartner()), L"x");
	EXPECT_EQ(NameOf(NextWhisperPartner()), L"1");
}

TEST_F(ChatUserTest, TheEleventhUserInformationEntryEmptiesTheListAndBecomesTheOnlyEntry)
{
	AddUserInfoEntry(nullptr);
	EXPECT_EQ(UserInfoCount(), 0u);
	for (int i = 0; i < 10; ++i)
		AddUserInfoEntry(User((L"u" + std::to_wstring(i)).c_str()));
	ASSERT_EQ(UserInfoCount(), MAX_USER_INFO_ENTRIES);
	EXPECT_EQ(std::wstring(GetUserInfoName(9).begin(), GetUserInfoName(9).end()), L"u9");
	EXPECT_TRUE(GetUserInfoName(10).IsEmpty());
	AddUserInfoEntry(User(L"eleventh"));
	ASSERT_EQ(UserInfoCount(), 1u);
	EXPECT_EQ(std::wstring(GetUserInfoName(0).begin(), GetUserInfoName(0).end()), L"eleventh");
	EXPECT_TRUE(GetUserInfoName(1).IsEmpty());
	EXPECT_EQ(FindChatUser(L"u0"), nullptr);  // released with the list
	ReleaseUserInfoEntries();
	EXPECT_EQ(UserInfoCount(), 0u);
	EXPECT_EQ(FindChatUser(L"eleventh"), nullptr);
}

// Run only as the child of the test below: leaves users in every list, in the static holder
// and in the registry without any holder, and lets the program end with them.
TEST(ChatUserExit, LeavesUsersInEveryListAtExit)
{
	if (GetEnvironmentVariableW(EXIT_CHILD_VARIABLE, nullptr, 0) == 0)
		GTEST_SKIP() << "only as the child of ExitsCleanlyWithUsersStillHeld";
	ChatUser* kim = FindOrAddChatUser(L"ExitKim");
	kim->AddFriendQuietly();
	kim->Ignore();
	PushWhisperPartner(kim);
	AddUserInfoEntry(kim);
	exitHolder.user = kim;
	exitHolder.user = FindOrAddChatUser(L"ExitLee");
	PushWhisperPartner(FindOrAddChatUser(L"ExitPark"));
	FindOrAddChatUser(L"ExitNobody");
	EXPECT_EQ(kim->References(), 4u);
}

TEST(ChatUserExit, ExitsCleanlyWithUsersStillHeld)
{
	if (GetEnvironmentVariableW(EXIT_CHILD_VARIABLE, nullptr, 0) != 0)
		GTEST_SKIP() << "the child runs the other test only";
	wchar_t temp[MAX_PATH];
	GetTempPathW(MAX_PATH, temp);
	const std::wstring marker = std::wstring(temp) + L"zelt_chat_exit_marker.txt";
	DeleteFileW(marker.c_str());
	wchar_t self[MAX_PATH];
	ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
	std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=ChatUserExit.LeavesUsersInEveryListAtExit";
	ASSERT_TRUE(SetEnvironmentVariableW(EXIT_CHILD_VARIABLE, marker.c_str()));
	STARTUPINFOW startup{};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process{};
	const BOOL started =
		CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
	SetEnvironmentVariableW(EXIT_CHILD_VARIABLE, nullptr);
	ASSERT_TRUE(started);
	const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
	DWORD code = 1;
	GetExitCodeProcess(process.hProcess, &code);
	if (waited != WAIT_OBJECT_0)
		TerminateProcess(process.hProcess, 1);
	CloseHandle(process.hThread);
	CloseHandle(process.hProcess);
	ASSERT_EQ(waited, WAIT_OBJECT_0);
	EXPECT_EQ(code, 0u);
	std::string written;
	if (FILE* file = _wfopen(marker.c_str(), L"r")) {
		char buffer[32] = {};
		written.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
		std::fclose(file);
	}
	EXPECT_EQ(written, "released");
	DeleteFileW(marker.c_str());
}
