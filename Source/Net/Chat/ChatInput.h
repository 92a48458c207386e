#pragma once
// What a finished chat line becomes: a slash command, a whisper, an amount transfer, or a
// chat message to the room, team, guild or all channels behind flood control; and the
// chat senders those use. Main thread only.
#include <cstdint>
#include <string>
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
// The CP949 guild name that the "guild" command asked to confirm; the confirmation
// dialog (20111) sends it when confirmed.
extern std::string PendingGuildName;

// A finished UTF-16 line from a chat input (empty: nothing).
void SubmitChatLine(kr::RangeW line);
// The text after the slash: a command word (English or the text table's alias, exact
// match) and its argument after the first blank. Unknown words are ignored.
void RunChatCommand(kr::RangeW text);

// The letters and digits of a range read as base-10 digits ('a'..'z', 'A'..'Z' count
// 10..35; everything else skipped); wraps at 32 bits.
std::int32_t ParseIntW(const wchar_t* first, std::uint32_t count);

// The chat request records and their senders (frames of a 1024-byte writer buffer; a
// text past the writer's string limit is cut to it).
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
// Type 0x22, the mode, the text: to the name server when forceName is set or the game
// server is not connected, else to the game server.
void SendChatText(const ChatTextRecord& record, bool forceName);
// A UTF-16 text to all channels (''') or the guild (')'): class '#', name server only.
void SendChatToChannel(std::uint8_t mode, kr::RangeW text);
// Type '#': name server only.
void SendWhisper(const WhisperRecord& record);
// Type '9': the name (mode 1) or a range of the user list; name server only.
void SendUserQuery(const UserQueryRecord& record);
// The line begins with the backslash: refused with a note unless "\name amount" with an
// amount of digits only and at most 10000000; then sent game-first.
void SendTransferRequest(kr::RangeW line);

// The withdraw confirmation (dialog 20058) at the front of the widget list; null while
// the dialog class makes nothing for its type code.
CIS* OpenWithdrawDialog();

// The flood control, the user-list cursor, the all-channel mode and the pending guild
// name back at their start (a new run, and tests).
void ResetChatInputState();
