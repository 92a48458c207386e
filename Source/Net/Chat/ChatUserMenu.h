#pragma once
// What the chat user menu needs of the chat model and the chat input line: a chat user's
// name, list index and ignored mark, its counted reference, ignoring and unignoring it, and
// starting a whisper to it. Every call accepts null (and then does nothing or answers as
// for a user without name, index or mark).
#include <cstdint>

#include "Core/Util/KrRange.h"

class ChatUser;

// Takes and drops one counted reference; dropping the last destroys the user.
void ChatUserAddRef(ChatUser* user);
void ChatUserRelease(ChatUser* user);
// The user's UTF-16 name (empty for null).
kr::RangeW ChatUserName(const ChatUser* user);
// The user's friend position, -1 when the user is not a friend.
std::int32_t ChatUserListIndex(const ChatUser* user);
bool ChatUserIgnored(const ChatUser* user);
// Sets or clears the ignored mark, updating the ignore list and showing a notice.
void ChatUserIgnore(ChatUser* user);
void ChatUserUnignore(ChatUser* user);
// Whether the chat input line may open now (the screens' rule for opening it).
bool WhisperInputAllowed();
// Opens the chat input line as its own opening does when it is not open, and makes its text
// the quote character, the user's name and a blank.
void OpenWhisperInput(ChatUser* user);
