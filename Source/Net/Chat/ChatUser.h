#pragma once
// The people named in chat: one counted ChatUser per name in a registry, the counted
// reference that every holder keeps, and the friend, ignore, whisper-partner and
// user-information lists.
#include <cstdint>
#include <vector>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"
#include "Net/Chat/WordFilter.h"

class ChatUser {
public:
	// One holder more.
	void AddRef() { ++references; }
	// One holder less; at 0 the user is destroyed (Destroy).
	void Release();
	std::uint32_t References() const { return references; }

	kr::RangeW Name() const { return name.Range(); }
	// True when the name has at least two units and begins with "GM" (case-sensitive).
	bool IsGameMaster() const;
	bool IsFriend() const { return listIndex != -1; }

	// Friend list: false when already a friend; else the friend position becomes the list's
	// length, the user is appended and AddFriend (not AddFriendQuietly) shows a 1500 ms
	// notice naming the user.
	bool AddFriend();
	bool AddFriendQuietly();
	// Ignore list: nothing when already (not) ignored; else joined (left) with a 1500 ms
	// notice naming the user.
	void Ignore();
	void Unignore();

	// The user's name tag at x, y: the guild mark (and 19 px more) unless the mark is 0, the
	// grade icon, the block and the name in the chat font at baseline y + 13. Returns the
	// width used, from x to the end of the name; 0 when nothing can draw text.
	std::int32_t DrawNameTag(std::int32_t x, std::int32_t y);

	// Leaves the registry (unless the registry is empty or gone, as at exit), then frees the
	// name and the record; only at count 0.
	void Destroy();

	WordCursor filterCursor = NO_WORD_CURSOR;  // where this user's previous line left the filter
	std::int32_t fourDigitValue = -1;
	std::int32_t oneDigitValue = -1;
	std::int32_t grade = 0;
	std::int32_t guildMark = -1;
	std::int32_t level = 0;
	// Friend position: the friend list's length when the user was added, -1 when not a
	// friend. Friends removed before it do not renumber it; only -1 is meaningful.
	std::int32_t listIndex = -1;
	bool ignored = false;

private:
	friend ChatUser* FindOrAddChatUser(kr::RangeW name);
	explicit ChatUser(kr::RangeW userName) : name(kr::WString::FromRange(userName)) {}
	~ChatUser() = default;
	kr::WString name;
	std::uint32_t references = 0;
};

// The user of a name, made (count 0) when absent. A user nobody takes stays registered.
ChatUser* FindOrAddChatUser(kr::RangeW name);
// The registered user of a name, or null; changes nothing.
ChatUser* FindChatUser(kr::RangeW name);
// How many users the registry holds.
std::uint32_t ChatUserCount();

// A counted reference to a ChatUser, or null.
class ChatUserRef {
public:
	ChatUserRef() = default;
	ChatUserRef(ChatUser* user) { Assign(user); }
	ChatUserRef(const ChatUserRef& other) { Assign(other.user); }
	ChatUserRef& operator=(const ChatUserRef& other) { return Assign(other.user); }
	ChatUserRef& operator=(ChatUser* other) { return Assign(other); }
	~ChatUserRef();

	// Takes the new user (null allowed), then lets the old one go, so that assigning the
	// user already held keeps it alive.
	ChatUserRef& Assign(ChatUser* newUser);
	ChatUser* Get() const { return user; }
	ChatUser* operator->() const { return user; }
	explicit operator bool() const { return user != nullptr; }

private:
	ChatUser* user = nullptr;
};

// Friends, in the order added.
const std::vector<ChatUserRef>& FriendList();
// Removes the friend at position with a 1500 ms notice naming it and clears its friend
// position. The position comes from the server (a byte - 32, so it can be negative): a
// negative one or one at or past the end does nothing.
void RemoveFriendAt(std::int32_t position);
// Ignored users, in the order added.
const std::vector<ChatUserRef>& IgnoreList();

// Whisper partners: at most 10, newest last, with a browse cursor.
constexpr std::uint32_t MAX_WHISPER_PARTNERS = 10;
// Moves the user to the newest place (dropping the oldest when 10 are held) and points the
// cursor at it. Null does nothing.
void PushWhisperPartner(ChatUser* user);
// The cursor one toward the newest (from the newest to the oldest), or null when empty.
ChatUser* NextWhisperPartner();
// The cursor one toward the oldest (from the oldest to the newest), or null when empty.
ChatUser* PrevWhisperPartner();
// The newest partner (the one Space fills in after the quote), or null.
ChatUser* CurrentWhisperPartner();
const std::vector<ChatUserRef>& WhisperPartners();

// User-information list: at most 10; the 11th empties it first. The invitation user list
// shows it and keeps its selection in SelectedUserInfoEntry (any value; readers check it).
constexpr std::uint32_t MAX_USER_INFO_ENTRIES = 10;
void AddUserInfoEntry(ChatUser* user);
// The name at index, or an empty range when index is not below the count.
kr::RangeW GetUserInfoName(std::uint32_t index);
std::uint32_t UserInfoCount();
extern std::int32_t SelectedUserInfoEntry;
// Each entry's name tag from x, y, 18 px apart downward.
void DrawUserInfoEntries(std::int32_t x, std::int32_t y);
void ReleaseUserInfoEntries();

// Empties every list above (for a new login and for tests); the registry keeps users that
// other holders still hold.
void ClearChatUserLists();
