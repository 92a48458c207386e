#include "Net/Chat/ChatInput.h"

#include "Core/Util/KrArray.h"

bool AllChannelMode = false;
bool InBattleRoom = false;
std::int32_t UserQueryToChat = 0;

namespace {

kr::WString lastSubmitted;
std::uint32_t submittedCount = 0;

}  // namespace

void SubmitChatLine(kr::RangeW text)
{
	lastSubmitted = kr::WString::FromRange(text);
	++submittedCount;
}

void RunChatCommand(kr::RangeW) {}

std::int32_t ParseIntW(const wchar_t*, std::uint32_t)
{
	return 0;
}

void SendChatText(const ChatTextRecord&, bool) {}
void SendChatToChannel(std::uint8_t, kr::RangeW) {}
void SendWhisper(const WhisperRecord&) {}
void SendUserQuery(const UserQueryRecord&) {}
void SendTransferRequest(kr::RangeW) {}

CIS* OpenWithdrawDialog()
{
	return nullptr;
}

void ResetChatInputState() {}

kr::RangeW LastSubmittedChatLine()
{
	return lastSubmitted.Range();
}

std::uint32_t SubmittedChatLineCount()
{
	return submittedCount;
}
