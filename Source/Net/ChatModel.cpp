/*
 * Holds the chat state in file-level variables: one counted reference to the whisper partner, a
 * copy of the latest submitted line and a running count of submissions.
 */
#include "Net/ChatModel.h"

namespace {

ChatUser* currentPartner = nullptr;
kr::WString lastSubmitted;
std::uint32_t submittedCount = 0;

}  // namespace

ChatUser* ChatUser::Create(kr::RangeW name)
{
	return new ChatUser(name);
}

void ChatUser::Release()
{
	if (--references == 0)
		delete this;
}

ChatUser* CurrentWhisperPartner()
{
	return currentPartner;
}

void SetCurrentWhisperPartner(ChatUser* user)
{
	// The new reference comes first: setting the same user again could otherwise destroy it on the
	// release.
	if (user != nullptr)
		user->AddRef();
	ChatUser* previous = currentPartner;
	currentPartner = user;
	if (previous != nullptr)
		previous->Release();
}

ChatUser* NextWhisperPartner()
{
	return nullptr;
}

ChatUser* PrevWhisperPartner()
{
	return nullptr;
}

void SubmitChatLine(kr::RangeW text)
{
	lastSubmitted = kr::WString::FromRange(text);
	++submittedCount;
}

kr::RangeW LastSubmittedChatLine()
{
	return lastSubmitted.Range();
}

std::uint32_t SubmittedChatLineCount()
{
	return submittedCount;
}
