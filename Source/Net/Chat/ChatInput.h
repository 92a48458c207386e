#pragma once
// What a finished chat line becomes: a slash command, a whisper, an amount transfer, or a
// chat message to the room, team, guild or all channels behind flood control; and the
// chat senders those use.
#include <cstdint>
#include <string_view>

#include "Core/Util/KrRange.h"

class CIS;

// While set, every ordinary line goes out as an all-channel message.
extern bool AllChannelMode;
// Set while the battle-room screen is shown.
extern bool InBattleRoom;
// Set by the chat window's "who" and "where" buttons: user-information answers are shown
// as chat lines; cleared when the invitation user list opens.
extern std::int32_t UserQueryToChat;

// A finished UTF-16 line from a chat input (empty: nothing).
void SubmitChatLine(kr::RangeW line);
// The text after the slash.
void RunChatCommand(kr::RangeW text);

// The letters and digits of a range read as base-10 digits ('a'..'z', 'A'..'Z' count
// 10..35; everything else skipped).
std::int32_t ParseIntW(const wchar_t* first, std::uint32_t count);

// The chat request records and their senders.
struct ChatTextRecord {
	std::uint8_t cls;
	std::uint8_t mode;
	std::string_view text;  // CP949
};
struct WhisperRecord {
	std::uint8_t cls;
	std::uint8_t mode;
	std::uint32_t digit;
	std::string_view name;  // CP949
	std::string_view text;  // CP949
};
struct UserQueryRecord {
	std::uint8_t cls;
	std::uint32_t mode;  // 0, 1 (by name) or 2
	std::string_view name;  // CP949, mode 1
	std::int32_t first;
	std::int32_t second;
};
void SendChatText(const ChatTextRecord& record, bool forceName);
void SendChatToChannel(std::uint8_t mode, kr::RangeW text);
void SendWhisper(const WhisperRecord& record);
void SendUserQuery(const UserQueryRecord& record);
// The line begins with the backslash: refused with a note unless "\name amount" with an
// amount of at most 10000000.
void SendTransferRequest(kr::RangeW line);

// The withdraw confirmation (dialog 20058) at the front of the widget list.
CIS* OpenWithdrawDialog();

// The flood-control and user-list state back at its start (a new run, and tests).
void ResetChatInputState();

// The text of the last SubmitChatLine and how many lines were submitted.
kr::RangeW LastSubmittedChatLine();
std::uint32_t SubmittedChatLineCount();
