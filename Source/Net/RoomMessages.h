#pragma once
// The room group of messages ('.'): the screen switch, the lobby's destinations, the
// waiting-room list, the users of a room, the room's settings, a room's title and the room
// notice. Payload byte 2 selects the message (OnRoomGroupMessage, Net/MessageHandlers.h).
// Each message is read whole before anything changes: a field past the payload's end, a
// negative length or a length that would run past the payload leaves everything as it was.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Net/PacketReader.h"

// The widgets these messages reach besides the lists.
constexpr std::int32_t COUNTDOWN_DIALOG_ID = 20062;
// The name a destination gets when the server's is 30 bytes or more; the destination ring
// refuses it like any name of more than 20 bytes.
constexpr std::string_view ROOM_NAME_ERROR_TEXT = "error wroom name len is too long";
// The name a leaving user gets when the server's is more than 79 bytes.
constexpr std::string_view ROOM_USER_NAME_ERROR_TEXT = std::string_view("error wroomUser name len is too long").substr(0, 26);

// The handlers, one per selector.
void OnRoomAdded(const Payload& payload);         // '!'
void OnRoomListEntry(const Payload& payload);     // '$'
void OnRoomListState(const Payload& payload);     // '%'
void OnRoomListModify(const Payload& payload);    // '&'
void OnRoomUserAdded(const Payload& payload);     // '*'
void OnRoomUserRemoved(const Payload& payload);   // '+'
void OnRoomUserUpdate(const Payload& payload);    // ','
void OnRoomSettings(const Payload& payload);      // '-'
void OnRoomTitle(const Payload& payload);         // '2'
void OnRoomNotice(const Payload& payload);        // '3'

// The decoded messages. Each Decode* returns nothing for a message the handler ignores
// (a length out of range) and throws kr::NotEnoughSourceException for a short one. The
// names and texts view the payload.

struct RoomAddedMessage {  // a destination of the main lobby
	std::int32_t number = 0;
	std::int32_t state = 0;
	std::string_view name;
};
std::optional<RoomAddedMessage> DecodeRoomAdded(const Payload& payload);

// Digits 9 and 23 + m of the record are not kept.
struct RoomListEntryMessage {
	std::int32_t roomNumber = 0;
	std::int32_t kind = 0;  // raw byte 7
	std::int32_t icon = 0;  // digit 8
	std::int32_t maxPlayers = 0;
	std::int32_t players = 0;
	std::string_view title;
	std::int32_t valueA = 0;  // 3 digits after the title
	std::int32_t valueB = 0;  // the next 3 digits
	std::int32_t password = 0;
	std::int32_t state = 0;
	std::int32_t mark1 = 0;  // the digit before the last mark
	std::int32_t mark2 = 0;  // the last digit before the running flag
	bool running = false;
};
std::optional<RoomListEntryMessage> DecodeRoomListEntry(const Payload& payload);

struct RoomListStateMessage {
	std::int32_t roomNumber = 0;
	std::int32_t action = 0;
	std::int32_t kind = 0;
};
RoomListStateMessage DecodeRoomListState(const Payload& payload);

struct RoomListModifyMessage {
	std::int32_t roomNumber = 0;
	std::int32_t subCode = 0;  // raw byte 7: which field
	std::int32_t kind = 0;     // raw byte 8: matched against the entry's kind
	std::int32_t value = 0;
};
RoomListModifyMessage DecodeRoomListModify(const Payload& payload);

struct RoomUserAddedMessage {
	std::int32_t id = 0;
	std::string_view name;
	std::int32_t guildMark = 0;  // P
	std::int32_t level = 0;      // Q
	std::int32_t value5 = 0;     // R
	std::int32_t masterMark = 0;
	std::int32_t grade = 0;      // S
	std::int32_t value2 = 0;     // T
	std::int32_t lastValue = 0;  // U
};
std::optional<RoomUserAddedMessage> DecodeRoomUserAdded(const Payload& payload);

// The leaving user's name (the error text for one of more than 79 bytes).
std::optional<std::string_view> DecodeRoomUserRemoved(const Payload& payload);

struct RoomUserUpdateMessage {
	std::string_view name;
	std::int32_t slotIcon = 0;  // a
	std::int32_t place = 0;     // b - 32
	bool keepsCountdown = false;  // b is '!'
};
std::optional<RoomUserUpdateMessage> DecodeRoomUserUpdate(const Payload& payload);

struct RoomSettingsMessage {
	std::int32_t battleType = 0;  // A
	std::int32_t stage = 0;       // B
	std::int32_t questId = 0;     // C
	std::int32_t check1 = 0;      // D
	std::int32_t check2 = 0;      // E
	std::string_view mapName;
	bool hasMaster = false;  // a master name of 1 to 12 bytes came
	std::string_view master;
};
std::optional<RoomSettingsMessage> DecodeRoomSettings(const Payload& payload);

struct RoomTitleMessage {
	std::int32_t roomNumber = 0;
	std::int32_t kind = 0;
	std::string_view text;
};
std::optional<RoomTitleMessage> DecodeRoomTitle(const Payload& payload);
