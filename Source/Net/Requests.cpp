/*
 * Turns requests into byte frames and hands each one to the game server or the name server. A
 * sender checks its input where a limit applies, fills a HandBuiltFrame and passes it to a helper
 * that closes and sends it. Fields that do not fit only mark the frame, so a chain of appends
 * needs a single check, the one in Close. The helper chosen decides the route: game server first,
 * or name server only.
 */
#include "Net/Requests.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Data/TextTable.h"
#include "Net/Base95.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Net/Chat/SceneChatView.h"

namespace {

constexpr std::uint8_t CLASS_COMMUNITY = '#';
constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::size_t HEADER_SIZE = 4;
// The text limits count CP949 bytes, so a two-byte character uses up two.
constexpr std::size_t GUILD_NAME_MAX = 20;
constexpr std::size_t GUILD_NOTICE_MAX = 60;
constexpr std::size_t DIALOG_TEXT_I_LIMIT = 26;  // this many bytes or more are refused
constexpr std::size_t DIALOG_TEXT_V_MIN = 4;
constexpr std::size_t DIALOG_TEXT_V_MAX = 12;
constexpr long long AMOUNT_MIN = 1;
constexpr long long AMOUNT_MAX = 2000000000;

void SendFrameGameFirst(HandBuiltFrame& frame)
{
	// Close adds the lengths and the end bytes, so it must come before Data and Size are read.
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

void SendFrameNameOnly(HandBuiltFrame& frame)
{
	if (frame.Close())
		SendNameOnly(frame.Data(), frame.Size());
}

// vsnprintf returns the length it wanted, without the NUL: for a 128-byte buffer 127 is accepted,
// while 128 means the text was cut and is refused.
int FormatInto(char* buffer, std::size_t size, const char* format, va_list args)
{
	const int n = std::vsnprintf(buffer, size, format, args);
	if (n < 0 || static_cast<std::size_t>(n) >= size) {
		buffer[0] = '\0';
		return -1;
	}
	return n;
}

// The decimal number at the start of a typed amount (white space and a sign allowed).
long long ParseAmount(std::string_view text)
{
	// strtoll needs a NUL-ended text, which a string_view does not promise.
	const std::string copy(text);
	// strtoll sets errno only on failure, so an old ERANGE would spoil a good number.
	errno = 0;
	const long long value = std::strtoll(copy.c_str(), nullptr, 10);
	// Overflow becomes 0, as does a text without digits; SendAmount refuses both as below
	// AMOUNT_MIN. Trailing text is ignored: "12abc" gives 12.
	return errno == ERANGE ? 0 : value;
}

void SendAmount(std::string_view text, std::uint8_t mode, int rangeSlot)
{
	const int screen = ScreenState;
	if (screen != SCREEN_GUILD_SQUARE && screen != SCREEN_GUILD) {
		SceneChatView::AddMessage('$', nullptr, GameTextTable.CText(1547));
		return;
	}
	// The amount stays 64 bits wide until the range check has passed, so the cast below cannot
	// wrap.
	const long long amount = ParseAmount(text);
	if (amount < AMOUNT_MIN || amount > AMOUNT_MAX) {
		SceneChatView::AddMessage('$', nullptr, GameTextTable.CText(rangeSlot));
		return;
	}
	HandBuiltFrame frame(CLASS_GENERAL, 'A');
	frame.Byte(mode).Number(static_cast<std::uint32_t>(amount), 5);
	SendFrameNameOnly(frame);
}

}  // namespace

// SendJoinRoom sets this when it opens the prompt and clears it when it closes the prompt.
std::uint8_t JoinPasswordPending = 0;

void SendGameFirst(const std::uint8_t* frame, std::size_t length)
{
	if (GameServerConnection.IsConnected())
		GameServerConnection.Send(frame, length);
	else if (NameServerConnection.IsConnected())
		NameServerConnection.Send(frame, length);
}

void SendNameOnly(const std::uint8_t* frame, std::size_t length)
{
	if (NameServerConnection.IsConnected())
		NameServerConnection.Send(frame, length);
}

void SendRaw(const std::uint8_t* frame, std::size_t length, bool forceName)
{
	if (forceName || !GameServerConnection.IsConnected())
		SendNameOnly(frame, length);
	else
		GameServerConnection.Send(frame, length);
}

// Bytes 1 and 3 wait for Close, which knows the length. The type at index 4 already counts as
// payload, so size starts at 5.
HandBuiltFrame::HandBuiltFrame(std::uint8_t cls, std::uint8_t type, std::size_t capacity)
	: capacity(capacity < MAX_CAPACITY ? capacity : MAX_CAPACITY)
{
	bytes[0] = 0x9E;
	bytes[2] = cls;
	bytes[4] = type;
	size = HEADER_SIZE + 1;
}

// The overflow mark is never cleared: a later, shorter field may still be written, but the frame
// can no longer close.
HandBuiltFrame& HandBuiltFrame::Byte(std::uint8_t b)
{
	if (size + 1 > capacity)
		overflow = true;
	else
		bytes[size++] = b;
	return *this;
}

// 0 gives a blank, 1 gives '!' and 94 gives '~'; the range is not checked here.
HandBuiltFrame& HandBuiltFrame::Digit(std::uint32_t v) { return Byte(static_cast<std::uint8_t>(v + 32)); }

HandBuiltFrame& HandBuiltFrame::Number(std::uint32_t v, int n)
{
	// Encode is not told the capacity, so the whole field must be known to fit first.
	if (size + static_cast<std::size_t>(n) > capacity) {
		overflow = true;
		return *this;
	}
	base95::Encode(bytes + size, v, n);
	size += static_cast<std::size_t>(n);
	return *this;
}

HandBuiltFrame& HandBuiltFrame::String(std::string_view text)
{
	// A length byte past 255 would wrap and announce a short string: refuse the frame.
	if (text.size() > MAX_STRING_BYTES) {
		overflow = true;
		return *this;
	}
	// A 12-byte name gets the length byte 44, ','. If this byte does not fit, the mark it leaves
	// makes checking here unnecessary.
	Byte(static_cast<std::uint8_t>(text.size() + 32));
	return Raw(text);
}

HandBuiltFrame& HandBuiltFrame::Raw(std::string_view text)
{
	if (size + text.size() > capacity) {
		overflow = true;
		return *this;
	}
	for (const char c : text)
		bytes[size++] = static_cast<std::uint8_t>(c);
	return *this;
}

// The length runs from the type byte to the last field, without the end byte and NUL: 100 is sent
// as 1 and 5, the bytes '!' and '%'. Call this once, as a second call would count the end bytes as
// payload.
bool HandBuiltFrame::Close()
{
	if (!Fits())
		return false;
	const std::size_t length = size - HEADER_SIZE;
	bytes[1] = static_cast<std::uint8_t>(length / 95 + 32);
	bytes[3] = static_cast<std::uint8_t>(length % 95 + 32);
	bytes[size++] = 0x9F;
	bytes[size++] = 0;
	return true;
}

// Taking the array by reference keeps its size, so sizeof gives 128 and not the size of a pointer.
int Format128(char (&buffer)[128], const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const int n = FormatInto(buffer, sizeof buffer, format, args);
	va_end(args);
	return n;
}

int Format100(char (&buffer)[100], const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const int n = FormatInto(buffer, sizeof buffer, format, args);
	va_end(args);
	return n;
}

void SendGuildWhere()
{
	HandBuiltFrame frame(CLASS_COMMUNITY, '9');
	frame.Byte('"');
	SendFrameNameOnly(frame);
}

void SendGuildInfoRequest()
{
	HandBuiltFrame frame(CLASS_COMMUNITY, 'A');
	frame.Byte('%').Byte('$');
	SendFrameNameOnly(frame);
}

void SendGuildNotice(std::string_view text)
{
	if (GuildState == 0) {
		ShowNotice(1200, GameTextTable.CText(1556));
		return;
	}
	if (text.size() > GUILD_NOTICE_MAX) {
		ShowNotice(1200, GameTextTable.CText(1557));
		return;
	}
	HandBuiltFrame frame(CLASS_COMMUNITY, 'A');
	// The length goes as a two-digit number, so the text follows through Raw; String would add its
	// own one-byte length.
	frame.Byte('-').Number(static_cast<std::uint32_t>(text.size()), 2).Raw(text);
	SendFrameNameOnly(frame);
}

void SendGuildMemberCommand(std::string_view name, char mode, int digit)
{
	HandBuiltFrame frame(CLASS_COMMUNITY, 'A');
	frame.Byte(static_cast<std::uint8_t>(mode)).Digit(static_cast<std::uint32_t>(digit)).String(name);
	if (mode == '(')
		frame.Byte(' ');
	SendFrameNameOnly(frame);
}

void SendGuildCommand(std::string_view name, char mode)
{
	// The empty test must come before back(), which needs at least one byte. An empty name is
	// allowed through.
	if (name.size() > GUILD_NAME_MAX || (!name.empty() && name.back() == ' ')) {
		SceneChatView::AddMessage('$', nullptr, GameTextTable.CText(1558));
		return;
	}
	HandBuiltFrame frame(CLASS_COMMUNITY, 'A');
	const bool digitMode = mode >= '0' && mode <= '8';
	if (mode == '"' || mode == '$' || digitMode) {
		frame.Byte(static_cast<std::uint8_t>(mode)).String(name).Byte(' ');
	} else if (mode == '%') {
		// Mode '%' has a second byte that tells the two forms apart: '"' without a name, '#' with
		// one.
		if (name.empty())
			frame.Byte('%').Byte('"');
		else
			frame.Byte('%').Byte('#').String(name).Byte(' ');
	} else {
		// The remaining modes, '9' among them, send the name without a closing blank.
		frame.Byte(static_cast<std::uint8_t>(mode)).String(name);
	}
	SendFrameNameOnly(frame);
}

void SendWithdrawAmount(std::string_view text) { SendAmount(text, '+', 1548); }

void SendDepositAmount(std::string_view text) { SendAmount(text, '/', 1600); }

void SendChatToggle(int flag)
{
	HandBuiltFrame frame(CLASS_COMMUNITY, '"');
	frame.Byte('-').Digit(static_cast<std::uint32_t>(flag));
	SendFrameNameOnly(frame);
}

void SendChatCommandEquals()
{
	// The chat line appears even when no server is connected and the request is dropped.
	SceneChatView::AddMessage('&', nullptr, GameTextTable.CText(1592));
	HandBuiltFrame frame(CLASS_GENERAL, '"');
	frame.Byte(' ').String("=");
	SendFrameNameOnly(frame);
}

void SendUserInfoQuery(int user)
{
	char text[128];
	// User 7 gives "++user 7", 8 bytes, so String writes the length byte '('.
	if (Format128(text, "++user %d", user) < 0)
		return;
	HandBuiltFrame frame(CLASS_GENERAL, '"');
	frame.Byte(' ').String(text);
	if (ScreenMode == 8)
		SendFrameGameFirst(frame);
	else
		SendFrameNameOnly(frame);
}

void SendListPageRequest(int start)
{
	HandBuiltFrame frame(CLASS_COMMUNITY, 'F');
	// Two digits reach 9024 (95 * 95 - 1); a larger start wraps.
	frame.Byte(' ').Byte('!').Number(static_cast<std::uint32_t>(start), 2);
	SendFrameNameOnly(frame);
}

void SendInvite(std::string_view name, bool decline)
{
	HandBuiltFrame frame(CLASS_GENERAL, 0x40);
	// 0x40 is '@', here both the type and the mode of an invitation; 'A' declines, and
	// SendInviteBusy uses 'C'.
	frame.Byte(decline ? 'A' : 0x40).String(name).Byte(' ');
	SendFrameGameFirst(frame);
}

void SendInviteBusy(std::string_view inviter)
{
	HandBuiltFrame frame(CLASS_GENERAL, 0x40);
	frame.Byte('C').String(inviter).Byte(' ');
	SendFrameGameFirst(frame);
}

void SendInviteAnswer(std::uint32_t requestId, int answer)
{
	HandBuiltFrame frame(CLASS_GENERAL, ':');
	frame.Digit(static_cast<std::uint32_t>(answer)).Number(requestId, 4);
	// The exchange shop screens try the game server first; on other screens the answer goes to the
	// name server alone.
	const int screen = ScreenState;
	if (screen == SCREEN_MULTI_EXCHANGE_SHOP || screen == SCREEN_EXCHANGE_SHOP)
		SendFrameGameFirst(frame);
	else
		SendFrameNameOnly(frame);
}

void SendUserMenuRequest(int choice)
{
	HandBuiltFrame frame(CLASS_GENERAL, 'E');
	frame.Byte('"').Digit(static_cast<std::uint32_t>(choice));
	SendFrameNameOnly(frame);
}

void SendUserMenuText(std::string_view name)
{
	if (name.empty() || name.front() == ' ')
		return;
	// With 256 bytes the limit on the name is String's 223; the default 128 would stop at 118.
	HandBuiltFrame frame(CLASS_GENERAL, 'E', 256);
	frame.Byte('!').String(name).Byte(' ');
	SendFrameNameOnly(frame);
}

void SendDialogTextI(std::string_view text)
{
	// An empty text passes and is sent with length 0.
	if (text.size() >= DIALOG_TEXT_I_LIMIT) {
		ShowNotice(1000, GameTextTable.CText(1602));
		return;
	}
	HandBuiltFrame frame(CLASS_GENERAL, 'I');
	frame.String(text);
	SendFrameGameFirst(frame);
}

void SendDialogTextV(std::string_view text)
{
	if (text.size() > DIALOG_TEXT_V_MAX) {
		ShowNotice(1000, GameTextTable.CText(3232));
		return;
	}
	if (text.size() < DIALOG_TEXT_V_MIN) {
		ShowNotice(1000, GameTextTable.CText(3235));
		return;
	}
	HandBuiltFrame frame(CLASS_COMMUNITY, 'V');
	frame.String(text);
	SendFrameGameFirst(frame);
}

void SendDialogTexts(std::string_view first, std::string_view second)
{
	HandBuiltFrame frame(CLASS_COMMUNITY, 'W');
	// There is no notice for long texts: above 118 bytes together the frame does not close and
	// nothing is sent.
	frame.Byte('#').String(first).String(second);
	SendFrameGameFirst(frame);
}

void SendMReply(std::uint32_t n)
{
	HandBuiltFrame frame(CLASS_GENERAL, 'M');
	// Five digits hold any 32-bit value, since 95^5 is 7737809375.
	frame.Number(n, 5);
	SendFrameGameFirst(frame);
}

void SendRequestC()
{
	// The type byte is the whole payload, so the length is 1.
	HandBuiltFrame frame(CLASS_GENERAL, 'C');
	SendFrameNameOnly(frame);
}

void SendLeaveRequest()
{
	HandBuiltFrame frame(CLASS_GENERAL, '6');
	SendFrameGameFirst(frame);
}

void SendLobbyAction(char action)
{
	HandBuiltFrame frame(CLASS_GENERAL, '5');
	// SendJoinRoom sends the same type and blank with action '!', but game-first.
	frame.Byte(' ').Byte(static_cast<std::uint8_t>(action));
	SendFrameNameOnly(frame);
}
