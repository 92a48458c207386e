#pragma once
// Sending requests: the connection rules every sender follows, the builder of hand-built
// frames, bounded formatting, and the community, guild, invitation, amount and dialog
// requests. Texts are CP949 bytes. Main thread only; a closed connection drops a request
// silently.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Game server when connected, else name server when connected, else dropped.
void SendGameFirst(const std::uint8_t* frame, std::size_t length);
// Name server when connected, else dropped.
void SendNameOnly(const std::uint8_t* frame, std::size_t length);
// An already built frame: to the name server when forceName is set or the game server is
// not connected, else to the game server.
void SendRaw(const std::uint8_t* frame, std::size_t length, bool forceName);

// A frame filled field by field in a fixed buffer: header, payload, end byte and NUL.
// Fields past the buffer are not written; Fits() then answers false and the frame must
// not be sent.
class HandBuiltFrame {
public:
	static constexpr std::size_t MAX_CAPACITY = 256;
	static constexpr std::size_t MAX_STRING_BYTES = 255 - 32;  // the most one length byte can say

	// capacity: the buffer the whole frame, NUL included, must fit (128 unless stated).
	HandBuiltFrame(std::uint8_t cls, std::uint8_t type, std::size_t capacity = 128);
	HandBuiltFrame& Byte(std::uint8_t b);
	HandBuiltFrame& Digit(std::uint32_t v);
	// n digits (2..5), wrapping like EncodeBase95_n.
	HandBuiltFrame& Number(std::uint32_t v, int n);
	// Length digit and bytes; not cut (a text of 95 bytes or more gives a length byte
	// above '~', as the servers expect of these frames). A text longer than one byte can
	// announce makes the frame unfit.
	HandBuiltFrame& String(std::string_view text);
	HandBuiltFrame& Raw(std::string_view bytes);

	bool Fits() const { return !overflow && size + 2 <= capacity; }
	// Writes the end byte and the NUL and the length digits; false when it does not fit.
	bool Close();
	const std::uint8_t* Data() const { return bytes; }
	std::size_t Size() const { return size; }

private:
	std::uint8_t bytes[MAX_CAPACITY] = {};
	std::size_t size = 0;
	std::size_t capacity;
	bool overflow = false;
};

// printf rules into a 128- or 100-byte buffer; the length written, or -1 with an empty
// buffer when the text would not fit (NUL included).
int Format128(char (&buffer)[128], const char* format, ...);
int Format100(char (&buffer)[100], const char* format, ...);

// Community, guild and amount requests.
void SendGuildWhere();
void SendGuildInfoRequest();
void SendGuildNotice(std::string_view text);
void SendGuildMemberCommand(std::string_view name, char mode, int digit);
void SendGuildCommand(std::string_view name, char mode);
void SendWithdrawAmount(std::string_view text);
void SendDepositAmount(std::string_view text);
void SendChatToggle(int flag);
void SendChatCommandEquals();
void SendUserInfoQuery(int user);
void SendListPageRequest(int start);

// Invitations, answers and dialog texts.
void SendInvite(std::string_view name, bool decline);
void SendInviteBusy(std::string_view inviter);
void SendInviteAnswer(std::uint32_t requestId, int answer);
void SendUserMenuRequest(int choice);
void SendUserMenuText(std::string_view name);
void SendDialogTextI(std::string_view text);
void SendDialogTextV(std::string_view text);
void SendDialogTexts(std::string_view first, std::string_view second);
void SendMReply(std::uint32_t n);
void SendRequestC();

// Room and lobby requests.
// Set while the room password prompt is open (the join request opened it); cleared when
// the password is sent or the prompt is closed.
extern std::uint8_t JoinPasswordPending;
// Leaving the current place: type '6', game-first.
void SendLeaveRequest();
// A lobby or place action: type '5', a blank and the caller's action byte ('"' leaves the
// guild square); name server only.
void SendLobbyAction(char action);
// The waiting room's current settings.
void SendRoomSettings();
