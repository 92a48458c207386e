// Stand-ins until the chat model and the chat input line arrive: no user has a name, an
// index or a mark, and nothing is opened.
#include "Net/ChatUserMenu.h"

void ChatUserAddRef(ChatUser*) {}
void ChatUserRelease(ChatUser*) {}
kr::RangeW ChatUserName(const ChatUser*)
{
	return kr::RangeW(L"");
}
std::int32_t ChatUserListIndex(const ChatUser*)
{
	return -1;
}
bool ChatUserIgnored(const ChatUser*)
{
	return false;
}
void ChatUserIgnore(ChatUser*) {}
void ChatUserUnignore(ChatUser*) {}
bool WhisperInputAllowed()
{
	return true;
}
void OpenWhisperInput(ChatUser*) {}
