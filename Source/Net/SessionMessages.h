#pragma once
// The session state the server's messages set: who the player is in the current field,
// the own nickname, the server clock, the battle-start flags and the guild state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern std::uint32_t LocalPlayerId;
extern std::uint64_t ServerClock;      // server time in seconds as last received
extern std::uint32_t ServerClockTick;  // tick count when it was received
extern std::int32_t BattleStartFlag1;
extern std::int32_t BattleStartFlag2;
extern std::uint8_t OutOfField;
extern std::int32_t GuildState;  // 0: no guild

// The player's CP949 nickname from the profile, at most 20 bytes, kept plain and in a
// shifted second form (the rest of its 21 bytes random) from which the join request
// takes it back.
class OwnNicknameStore {
public:
	static constexpr std::size_t CAPACITY = 21;  // 20 bytes and the NUL
	static constexpr std::size_t MAX_LENGTH = CAPACITY - 1;

	// False, and nothing changed, for a name longer than MAX_LENGTH.
	bool Set(std::string_view name, int (*random)());
	std::string_view Plain() const { return {plain, length}; }
	// The nickname recovered from the shifted form.
	std::string FromShifted() const;
	std::size_t Length() const { return length; }

private:
	char plain[CAPACITY] = {};
	std::uint8_t shifted[CAPACITY] = {};
	std::size_t length = 0;
};
extern OwnNicknameStore OwnNickname;

// The join request's token for a challenge: high digit from the process id, low digit
// from the challenge, so that the server can check the latter.
std::uint32_t JoinToken(std::uint32_t challenge, std::uint32_t processId);

// What the client tells the player when the redirect's game server cannot be reached.
extern const wchar_t* const GAME_SERVER_UNREACHABLE_TEXT;

// --- bases: the production limit of the login profile ---
// The player's slot value from the login profile: 10 allows the tenth robot design in
// battle. Stored by the login profile; 0 until then.
extern std::int32_t ProfileSlotValue;
