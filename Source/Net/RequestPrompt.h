#pragma once
// What the server asked of the player and the yes/no question shows: a request from another
// player waiting for its answer, and which place a leave question is about.
#include <cstdint>

// A request from another player (the request message, mode '@'): the yes/no question shows
// it until it is answered, dismissed, or declined by itself 3000 ms after it arrived.
struct RequestPromptState {
	static constexpr std::uint32_t NAME_BYTES = 128;
	std::int32_t pending = 0;
	std::uint32_t setTick = 0;           // GetTickCount when it arrived
	char name[NAME_BYTES] = {};          // the requester, CP949, NUL-ended
	std::uint32_t requestId = 0;         // sent back with the answer
};
extern RequestPromptState RequestPrompt;

// Which place the player is in (0 to 3), set by the login, screen-change and
// user-information handlers; it picks the wording of the leave question.
extern std::int32_t LeavePromptKind;
