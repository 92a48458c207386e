/*
 * Keeps one record per chat name and frees it when its last counted reference goes. Names become
 * users through the registry, whose map does not keep them alive; the friend, ignore,
 * whisper-partner and user-information lists do, by holding references. A user's listIndex and
 * ignored marks mirror its place in the friend and ignore lists, so mark and list have to change
 * together. Code that takes a user out of a list and still needs it must hold a reference of its
 * own meanwhile.
 */
#include "Net/Chat/ChatUser.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"
#include "Fs/Roster/GuildMarks.h"
#include "Render/Device/G3D.h"
#include "Ui/Notice.h"

std::int32_t SelectedUserInfoEntry = 0;

namespace {

constexpr std::uint32_t NOTICE_MS = 1500;
// String-table texts of group 0; each takes the user's name.
constexpr std::uint32_t NOTICE_GROUP = 0;
constexpr std::uint32_t IGNORED_TEXT = 81;
constexpr std::uint32_t UNIGNORED_TEXT = 82;
constexpr std::uint32_t FRIEND_ADDED_TEXT = 83;
constexpr std::uint32_t FRIEND_REMOVED_TEXT = 84;

constexpr std::int32_t USER_INFO_ROW = 18;
constexpr std::uint32_t BLOCK_COLOUR = 0xFF367BA5;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t CHAT_FONT = 0;
constexpr std::uint32_t FULL_ALPHA = 255;

// Set once the registry has been destroyed at exit. A plain flag, so that it can still be
// read while the statics of other files that hold users are destroyed after it.
bool registryGone = false;

// The users by name. The key is a view of the user's own name, so an entry must leave
// before the name is freed. The map holds no reference.
struct UserRegistry {
	std::unordered_map<std::wstring_view, ChatUser*> users;

	// At exit: users that nobody holds are freed here; those still held elsewhere (by
	// statics destroyed later) are forgotten and free themselves without the registry.
	~UserRegistry()
	{
		registryGone = true;
		// Gathered first and freed only after the map is cleared, because the map's keys point
		// into the users' names. Destroy then sees registryGone and leaves the map alone.
		std::vector<ChatUser*> unheld;
		for (const auto& entry : users) {
			if (entry.second->References() == 0)
				unheld.push_back(entry.second);
		}
		users.clear();
		for (ChatUser* user : unheld)
			user->Destroy();
	}
};

UserRegistry& Registry()
{
	// Built at the first call, so a static of another file can ask for a user before this file's
	// own statics are set up.
	static UserRegistry registry;
	return registry;
}

std::wstring_view Key(kr::RangeW name)
{
	return std::wstring_view(name.begin(), name.Size());
}

std::vector<ChatUserRef> friends;
std::vector<ChatUserRef> ignoredUsers;
std::vector<ChatUserRef> partners;
std::size_t partnerCursor = 0;
std::vector<ChatUserRef> userInfo;

void RemoveUser(std::vector<ChatUserRef>& list, const ChatUser* user)
{
	list.erase(std::remove_if(list.begin(), list.end(), [user](const ChatUserRef& r) { return r.Get() == user; }),
		list.end());
}

// The string-table text with the name in its placeholder, shown for 1500 ms.
void ShowNameNotice(std::uint32_t text, kr::RangeW name)
{
	kr::TempWString line = kr::TempWString::InitReserved();
	kr::Formatter(GameStringTable.Text(NOTICE_GROUP, text), line).PutText(name).Finish();
	ShowNotice(NOTICE_MS, line.CStr());
}

}  // namespace

void ChatUser::Release()
{
	// A new user starts at 0, so each Release needs an earlier AddRef: from 0 the unsigned count
	// would wrap round instead of reaching 0.
	if (--references == 0)
		Destroy();
}

bool ChatUser::IsGameMaster() const
{
	return name.Count() >= 2 && name.Data()[0] == L'G' && name.Data()[1] == L'M';
}

bool ChatUser::AddFriend()
{
	if (!AddFriendQuietly())
		return false;
	ShowNameNotice(FRIEND_ADDED_TEXT, Name());
	return true;
}

bool ChatUser::AddFriendQuietly()
{
	if (listIndex != -1)
		return false;
	listIndex = static_cast<std::int32_t>(friends.size());
	friends.emplace_back(this);
	return true;
}

void ChatUser::Ignore()
{
	if (ignored)
		return;
	ignored = true;
	ignoredUsers.emplace_back(this);
	ShowNameNotice(IGNORED_TEXT, Name());
}

void ChatUser::Unignore()
{
	if (!ignored)
		return;
	ignored = false;
	// The list's reference may be the last one: keep the user for the notice.
	const ChatUserRef keep(this);
	RemoveUser(ignoredUsers, this);
	ShowNameNotice(UNIGNORED_TEXT, Name());
}

std::int32_t ChatUser::DrawNameTag(std::int32_t x, std::int32_t y)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return 0;
	const std::int32_t start = x;
	if (guildMark != 0) {
		DrawGuildMark(guildMark, x, y, FULL_ALPHA);
		x += 19;
	}
	DrawGradeIcon(grade, level, x, y, FULL_ALPHA);
	renderer->DrawRectI(x + 18, y + 2, x + 24, y + 14, BLOCK_COLOUR, true, false, BLEND_BY_ALPHA);
	G3DFont& font = renderer->GetFont(CHAT_FONT);
	font.SetBlendState();
	const kr::RangeW text = Name();
	const std::int32_t nameX = x + 26;
	// Without a guild mark the name starts 26 px from the given x, with one 19 + 26 = 45 px.
	// Subtracting start keeps the mark's 19 px in the result.
	return nameX + font.DrawTextI(nameX, y + 13, text.begin(), text.end()) - start;
}

void ChatUser::Destroy()
{
	// The entry first: its key is the name.
	if (!registryGone) {
		auto& users = Registry().users;
		if (!users.empty())
			users.erase(Key(Name()));
	}
	delete this;
}

ChatUser* FindOrAddChatUser(kr::RangeW name)
{
	auto& users = Registry().users;
	const auto found = users.find(Key(name));
	if (found != users.end())
		return found->second;
	ChatUser* user = new ChatUser(name);
	// Keyed by the user's own copy of the name, since the caller's range may not outlive the call.
	users.emplace(Key(user->Name()), user);
	return user;
}

ChatUser* FindChatUser(kr::RangeW name)
{
	if (registryGone)
		return nullptr;
	auto& users = Registry().users;
	const auto found = users.find(Key(name));
	return found != users.end() ? found->second : nullptr;
}

std::uint32_t ChatUserCount()
{
	return registryGone ? 0 : static_cast<std::uint32_t>(Registry().users.size());
}

ChatUserRef::~ChatUserRef()
{
	Assign(nullptr);
}

ChatUserRef& ChatUserRef::Assign(ChatUser* newUser)
{
	if (newUser != nullptr)
		newUser->AddRef();
	ChatUser* old = user;
	user = newUser;
	if (old != nullptr)
		old->Release();
	return *this;
}

const std::vector<ChatUserRef>& FriendList() { return friends; }

void RemoveFriendAt(std::int32_t position)
{
	if (position < 0 || static_cast<std::size_t>(position) >= friends.size())
		return;
	// Held across the erase: the list's reference may be the last, and the name and listIndex are
	// still used below.
	const ChatUserRef user = friends[static_cast<std::size_t>(position)];
	friends.erase(friends.begin() + position);
	ShowNameNotice(FRIEND_REMOVED_TEXT, user->Name());
	user->listIndex = -1;
}

const std::vector<ChatUserRef>& IgnoreList() { return ignoredUsers; }

void PushWhisperPartner(ChatUser* user)
{
	if (user == nullptr)
		return;
	// RemoveUser may drop the last reference, so this one keeps the user until it is appended
	// again.
	const ChatUserRef keep(user);
	// Done before the size test, so that pushing a partner already among the 10 leaves 9 and costs
	// the oldest nothing.
	RemoveUser(partners, user);
	if (partners.size() >= MAX_WHISPER_PARTNERS)
		partners.erase(partners.begin());
	partners.emplace_back(user);
	partnerCursor = partners.size() - 1;
}

ChatUser* NextWhisperPartner()
{
	if (partners.empty())
		return nullptr;
	partnerCursor = (partnerCursor + 1) % partners.size();
	return partners[partnerCursor].Get();
}

ChatUser* PrevWhisperPartner()
{
	if (partners.empty())
		return nullptr;
	// Adding size - 1 steps back without the unsigned value going below 0: with 3 partners, cursor
	// 0 gives (0 + 2) % 3 = 2. The min brings a cursor beyond the end back to the last partner.
	partnerCursor = (std::min(partnerCursor, partners.size() - 1) + partners.size() - 1) % partners.size();
	return partners[partnerCursor].Get();
}

ChatUser* CurrentWhisperPartner()
{
	return partners.empty() ? nullptr : partners.back().Get();
}

const std::vector<ChatUserRef>& WhisperPartners() { return partners; }

void AddUserInfoEntry(ChatUser* user)
{
	if (user == nullptr)
		return;
	// No search for duplicates is made, so a user added twice takes two of the 10 places.
	if (userInfo.size() >= MAX_USER_INFO_ENTRIES)
		userInfo.clear();
	userInfo.emplace_back(user);
}

kr::RangeW GetUserInfoName(std::uint32_t index)
{
	return index < userInfo.size() && userInfo[index] ? userInfo[index]->Name() : kr::RangeW();
}

std::uint32_t UserInfoCount() { return static_cast<std::uint32_t>(userInfo.size()); }

void DrawUserInfoEntries(std::int32_t x, std::int32_t y)
{
	for (const ChatUserRef& user : userInfo) {
		if (user)
			user->DrawNameTag(x, y);
		// Stepped for an empty reference too, so a row depends only on the index: the third entry
		// is at y + 36.
		y += USER_INFO_ROW;
	}
}

void ReleaseUserInfoEntries() { userInfo.clear(); }

void ClearChatUserLists()
{
	// The marks are reset while the lists still hold the users. After the clear some may be freed,
	// and those held elsewhere would go on answering as friends or ignored.
	for (const ChatUserRef& user : friends)
		user->listIndex = -1;
	for (const ChatUserRef& user : ignoredUsers)
		user->ignored = false;
	friends.clear();
	ignoredUsers.clear();
	partners.clear();
	partnerCursor = 0;
	userInfo.clear();
	SelectedUserInfoEntry = 0;
}
