// The chat user menu's calls on the chat model's users and on the chat input line.
#include "Net/Chat/ChatUserMenu.h"

#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Screens/ScreenRouting.h"
#include "Ui/Widgets/ChatField.h"

void ChatUserAddRef(ChatUser* user)
{
	if (user != nullptr)
		user->AddRef();
}

void ChatUserRelease(ChatUser* user)
{
	// This may free the user, so the pointer is usable afterwards only while another reference is
	// held.
	if (user != nullptr)
		user->Release();
}

kr::RangeW ChatUserName(const ChatUser* user)
{
	// The literal lasts for the whole run, but a user's range is valid only while that user lives.
	return user != nullptr ? user->Name() : kr::RangeW(L"");
}

std::int32_t ChatUserListIndex(const ChatUser* user)
{
	return user != nullptr ? user->listIndex : -1;
}

bool ChatUserIgnored(const ChatUser* user)
{
	return user != nullptr && user->ignored;
}

void ChatUserIgnore(ChatUser* user)
{
	if (user != nullptr)
		user->Ignore();
}

void ChatUserUnignore(ChatUser* user)
{
	// The ignore list's reference may be the last one; the caller needs its own to use the user
	// afterwards.
	if (user != nullptr)
		user->Unignore();
}

bool WhisperInputAllowed()
{
	return CanOpenChatInput();
}

void OpenWhisperInput(ChatUser* user)
{
	if (user != nullptr)
		CUIChatField::Instance().OpenWhisper(user);
}
