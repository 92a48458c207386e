#pragma once
// The room invitation another player sent, as the invitation message stored it for the
// invitation dialog and the join request, and the room countdown's deadline. Portable: no
// Windows header. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct InvitationRecord {
	static constexpr std::size_t INVITER_BYTES = 128;   // a name of at most 127 bytes
	static constexpr std::size_t PASSWORD_BYTES = 128;  // a password of at most 127 bytes
	static constexpr std::size_t TITLE_BYTES = 30;      // a room title of at most 29 bytes

	// Set while the invitation's room password waits for the join request; the password is
	// only ever sent back in that request, never shown, logged or recorded.
	std::int32_t passwordPending = 0;
	std::uint32_t tick = 0;   // when the invitation arrived (tick count)
	std::uint32_t room = 0;   // the room number
	std::uint32_t key = 0;    // the second number, which the join request repeats
	std::uint32_t firstRate = 0;   // the inviter's grade icon: the grade ...
	std::uint32_t secondRate = 0;  // ... and the level
	std::uint32_t countP = 0;      // the room's two counts (0 .. 9024)
	std::uint32_t countQ = 0;
	std::uint32_t guildMark = 0;   // the inviter's guild mark
	char inviter[INVITER_BYTES] = {};  // CP949, NUL-ended
	char title[TITLE_BYTES] = {};      // CP949, NUL-ended
	char password[PASSWORD_BYTES] = {};

	std::string_view Inviter() const;
	std::string_view Title() const;
	std::string_view Password() const;
	// Forgets the password and its flag (the buffer is wiped, not just marked).
	void ClearPassword();
};

// The last invitation shown in the invitation dialog.
extern InvitationRecord PendingInvitation;

// The ids and the place of the two dialogs the messages open.
constexpr std::int32_t INVITATION_DIALOG_ID = 20056;
constexpr std::int32_t INVITATION_DIALOG_CODE = 40;
constexpr std::int32_t COUNTDOWN_DIALOG_ID = 20062;
constexpr std::int32_t COUNTDOWN_DIALOG_CODE = 53;
constexpr std::int32_t SERVER_DIALOG_X = 445;
constexpr std::int32_t SERVER_DIALOG_Y = 334;

// The countdown's deadline for the message's count n at tick now: now + (3n / 2 + 1) s,
// wrapping like the tick count.
std::uint32_t CountdownDeadline(std::uint32_t now, std::uint32_t n);
