#include "Net/Chat/ChatUser.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

std::unordered_map<std::wstring, ChatUser*>& Registry()
{
	static std::unordered_map<std::wstring, ChatUser*> users;
	return users;
}

std::vector<ChatUserRef> friends;
std::vector<ChatUserRef> ignored;
std::vector<ChatUserRef> partners;
std::size_t partnerCursor = 0;
std::vector<ChatUserRef> userInfo;

std::wstring Key(kr::RangeW name)
{
	return std::wstring(name.begin(), name.end());
}

}  // namespace

void ChatUser::Release()
{
	if (--references == 0)
		Destroy();
}

bool ChatUser::IsGameMaster() const
{
	return name.Count() >= 2 && name.Data()[0] == L'G' && name.Data()[1] == L'M';
}

bool ChatUser::AddFriend()
{
	return AddFriendQuietly();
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
	::ignored.emplace_back(this);
}

void ChatUser::Unignore()
{
	if (!ignored)
		return;
	ignored = false;
	auto& list = ::ignored;
	list.erase(std::remove_if(list.begin(), list.end(), [this](const ChatUserRef& r) { return r.Get() == this; }), list.end());
}

std::int32_t ChatUser::DrawNameTag(std::int32_t, std::int32_t)
{
	return 0;
}

void ChatUser::Destroy()
{
	auto& users = Registry();
	if (!users.empty())
		users.erase(Key(Name()));
	delete this;
}

ChatUser* FindOrAddChatUser(kr::RangeW name)
{
	auto& users = Registry();
	auto found = users.find(Key(name));
	if (found != users.end())
		return found->second;
	ChatUser* user = new ChatUser(name);
	users.emplace(Key(name), user);
	return user;
}

ChatUser* FindChatUser(kr::RangeW name)
{
	auto& users = Registry();
	auto found = users.find(Key(name));
	return found != users.end() ? found->second : nullptr;
}

std::uint32_t ChatUserCount()
{
	return static_cast<std::uint32_t>(Registry().size());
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

void RemoveFriendAt(std::uint32_t position)
{
	if (position >= friends.size())
		return;
	ChatUserRef user = friends[position];
	friends.erase(friends.begin() + position);
	user->listIndex = -1;
}

const std::vector<ChatUserRef>& IgnoreList() { return ignored; }

void PushWhisperPartner(ChatUser* user)
{
	ChatUserRef keep(user);
	partners.erase(std::remove_if(partners.begin(), partners.end(), [user](const ChatUserRef& r) { return r.Get() == user; }), partners.end());
	if (partners.size() >= 10)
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
	partnerCursor = (partnerCursor + partners.size() - 1) % partners.size();
	return partners[partnerCursor].Get();
}

ChatUser* CurrentWhisperPartner()
{
	return partners.empty() ? nullptr : partners.back().Get();
}

const std::vector<ChatUserRef>& WhisperPartners() { return partners; }

void AddUserInfoEntry(ChatUser* user)
{
	if (userInfo.size() >= 10)
		userInfo.clear();
	userInfo.emplace_back(user);
}

kr::RangeW GetUserInfoName(std::uint32_t index)
{
	return index < userInfo.size() ? userInfo[index]->Name() : kr::RangeW();
}

std::uint32_t UserInfoCount() { return static_cast<std::uint32_t>(userInfo.size()); }

void ReleaseUserInfoEntries() { userInfo.clear(); }

void ClearChatUserLists()
{
	for (const ChatUserRef& user : friends)
		user->listIndex = -1;
	for (const ChatUserRef& user : ignored)
		user->ignored = false;
	friends.clear();
	ignored.clear();
	partners.clear();
	partnerCursor = 0;
	userInfo.clear();
}
