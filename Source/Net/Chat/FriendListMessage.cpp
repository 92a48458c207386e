// The friend list the server keeps for the player (message type 'J'): the whole list after
// the login, one friend added, one removed by position.
#include "Core/Util/KrArray.h"
#include "Core/Util/TextConv.h"
#include "Net/Chat/ChatUser.h"
#include "Net/MessageHandlers.h"

namespace {

constexpr int LIST_ENTRIES = 20;
constexpr int MAX_ADDED_NAME = 20;

ChatUser* UserOf(const Payload& payload, std::size_t offset, std::size_t length)
{
	const kr::RangeA name(reinterpret_cast<const char*>(payload.Bytes(offset, length)), length);
	kr::WString wide;
	kr::WideView(name).AppendTo(wide);
	return FindOrAddChatUser(wide);
}

// ' ': from byte 3, 20 entries of a length byte, the name and one byte not read. The list
// stops at the payload's end should it end before the 20th entry; what came before stays.
void WholeList(const Payload& payload)
{
	std::size_t at = 3;
	for (int entry = 0; entry < LIST_ENTRIES && payload.Has(at); ++entry) {
		const int length = payload.Digit(at);
		const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
		if (n > payload.Size() - at - 1)
			return;
		if (n > 0)
			UserOf(payload, at + 1, n)->AddFriendQuietly();
		at += 1 + n + 1;
	}
}

}  // namespace

void OnFriendList(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case ' ':
		WholeList(payload);
		return;
	case '!': {
		// An empty name names nobody: added as nothing, like an empty entry of the list.
		const int n = payload.Digit(3);
		if (n <= 0 || n > MAX_ADDED_NAME)
			return;
		UserOf(payload, 4, static_cast<std::size_t>(n))->AddFriend();
		return;
	}
	case '"':
		// A position below 0 is refused like one past the end of the list.
		RemoveFriendAt(static_cast<std::int32_t>(payload.Byte(2)) - 32);
		return;
	default:
		return;
	}
}
