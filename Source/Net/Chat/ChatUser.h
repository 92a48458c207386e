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

	// Friend list: false when already a friend; else appended, with a 1500 ms notice
	// naming the user (AddFriend only).
	bool AddFriend();
	bool AddFriendQuietly();
	// Ignore list: nothing when already (not) ignored; else joined (left) with a notice.
	void Ignore();
	void Unignore();

	// The user's name tag at x, y (guild mark, grade icon, block, name); the width used.
	std::int32_t DrawNameTag(std::int32_t x, std::int32_t y);

	// Leaves the registry, then frees the name and the record; only at count 0.
	void Destroy();

	WordCursor filterCursor = NO_WORD_CURSOR;  // where this user's previous line left the filter
	std::int32_t fourDigitValue = -1;
	std::int32_t oneDigitValue = -1;
	std::int32_t grade = 0;
	std::int32_t guildMark = -1;
	std::int32_t level = 0;
	std::int32_t listIndex = -1;  // friend position, -1 when not a friend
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

	// Takes the new user (null allowed), then lets the old one go.
	ChatUserRef& Assign(ChatUser* newUser);
	ChatUser* Get() const { return user; }
	ChatUser* operator->() const { return user; }
	explicit operator bool() const { return user != nullptr; }

private:
	ChatUser* user = nullptr;
};

// Friends, in the order added.
const std::vector<ChatUserRef>& FriendList();
// Removes the friend at position with a notice; a position past the end does nothing.
void RemoveFriendAt(std::uint32_t position);
// Ignored users, in the order added.
const std::vector<ChatUserRef>& IgnoreList();

// Whisper partners: at most 10, newest last, with a browse cursor.
void PushWhisperPartner(ChatUser* user);
ChatUser* NextWhisperPartner();
ChatUser* PrevWhisperPartner();
// The newest partner (the one Space fills in after the quote), or null.
ChatUser* CurrentWhisperPartner();
const std::vector<ChatUserRef>& WhisperPartners();

// User-information list: at most 10; the 11th empties it first.
void AddUserInfoEntry(ChatUser* user);
// The name at index, or an empty range when index is not below the count.
kr::RangeW GetUserInfoName(std::uint32_t index);
std::uint32_t UserInfoCount();
// Each entry's name tag from x, y, 18 px apart downward.
void DrawUserInfoEntries(std::int32_t x, std::int32_t y);
void ReleaseUserInfoEntries();

// Empties every list above (for a new login and for tests); the registry keeps users that
// other holders still hold.
void ClearChatUserLists();
