/*
 * Runs one frame's socket work for both connections and times the ping round trip. PumpNetwork
 * waits on the socket events and hands a signalled connection to its own handler, which reads
 * frames into DispatchPacket. While LoginState is NotGreeted, name-server data goes to
 * AcceptGreeting instead; a match there sends the login, and from then on the same socket is read
 * as frames. SendPing and OnPingReply meet only through PingStamps, indexed by the sequence digit.
 */
#include "Net/NetworkPump.h"

#include <winsock2.h>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Net/DispatchPacket.h"
#include "Net/Login.h"
#include "Net/MessageHandlers.h"
#include "Net/PacketWriter.h"
#include "Net/XSocket.h"

LoginStates LoginState = NotGreeted;
std::uint32_t LoginKey = 0;
std::uint32_t NetworkDeadline = 0;
std::uint8_t PingSequence = 0;
std::int64_t PingStamps[PING_SEQUENCES] = {};
std::int64_t PingTime = 0;

namespace {

constexpr std::string_view GREETING_PREFIX = "U R Connected 2 NS ";
constexpr std::string_view GREETING_VERSION = "1.6";
constexpr int GREETING_SIZE = 1024;
constexpr std::int32_t STALE_DEADLINE_MS = 500;
constexpr std::uint32_t WAIT_TIMED_OUT = 0x102;
constexpr int LOST_CONNECTION_SLOT = 1390;

void LostNameServer()
{
	FatalError(GameTextTable.CText(LOST_CONNECTION_SLOT));
}

// Reads and dispatches frames until the connection has nothing more (kr::ThrowAbort).
// Returns false when the connection failed (kr::SocketException).
bool ReadFrames(XSocket& connection, PacketSource source)
{
	try {
		for (;;) {
			const PacketRange payload = connection.NextPacket();
			DispatchPacket(payload.begin, payload.Size(), source);
		}
	} catch (const kr::ThrowAbort&) {
		return true;
	} catch (const kr::SocketException&) {
		return false;
	}
}

// The greeting is read straight from the socket, not through the frame buffer.
void ReadGreeting()
{
	std::uint8_t bytes[GREETING_SIZE];
	int n = 0;
	if (NameServerConnection.IsConnected()) {
		n = recv(static_cast<SOCKET>(NameServerConnection.Socket()), reinterpret_cast<char*>(bytes), GREETING_SIZE, 0);
		// A recv error counts as zero bytes, which AcceptGreeting turns down.
		if (n < 0)
			n = 0;
	}
	if (AcceptGreeting(bytes, static_cast<std::size_t>(n)) && !ReadFrames(NameServerConnection, PacketSource::NameServer))
		LostNameServer();
}

// Returns false when the name server was lost.
bool NameServerEvents()
{
	const long events = EnumNetworkEvents(0);
	// Reading comes before the close check, so data that arrived ahead of the close is still
	// dispatched.
	if (events & FD_READ) {
		if (LoginState == NotGreeted) {
			ReadGreeting();
		} else if (!ReadFrames(NameServerConnection, PacketSource::NameServer)) {
			LostNameServer();
			return false;
		}
	}
	if (events & FD_CLOSE) {
		LostNameServer();
		return false;
	}
	return true;
}

void GameServerEvents()
{
	const long events = EnumNetworkEvents(1);
	if (events & FD_READ)
		ReadFrames(GameServerConnection, PacketSource::GameServer);
	if (events & FD_CLOSE)
		GameServerConnection.Close();
}

}  // namespace

const std::uint8_t* FindLastChar(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t c)
{
	// p is lowered before it is read, so end itself is never touched and an empty range gives
	// null.
	for (const std::uint8_t* p = end; p != begin;) {
		if (*--p == c)
			return p;
	}
	return nullptr;
}

bool RangeEquals(const std::uint8_t* begin, const std::uint8_t* end, std::string_view literal)
{
	if (static_cast<std::size_t>(end - begin) != literal.size())
		return false;
	for (std::size_t i = 0; i < literal.size(); ++i) {
		if (begin[i] != static_cast<std::uint8_t>(literal[i]))
			return false;
	}
	return true;
}

// Letters count as 10 to 35 whatever the base; other characters add nothing and do not scale. In
// base 10, "7x" goes 7, 70, 70 + 33 = 103, and "1234\n" ends as 12340 because the 4 is still
// followed by a character.
std::uint32_t ParseIntA(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t base)
{
	std::uint32_t value = 0;
	for (const std::uint8_t* p = begin; p != end; ++p) {
		const std::uint8_t c = *p;
		bool added = true;
		if (c >= '0' && c <= '9')
			value += c - '0';
		else if (c >= 'A' && c <= 'Z')
			value += c - 'A' + 10u;
		else if (c >= 'a' && c <= 'z')
			value += c - 'a' + 10u;
		else
			added = false;
		// The scale-up happens before the next character is looked at, whatever it is.
		if (added && p + 1 != end)
			value *= base;
	}
	return value;
}

bool AcceptGreeting(const std::uint8_t* bytes, std::size_t n)
{
	const std::uint8_t* end = bytes + n;
	// The last dot parts the key from the version, and the last blank before it parts the version
	// from the prefix: "U R Connected 2 NS 1.6.1234" gives version 1.6 and key 1234.
	const std::uint8_t* dot = FindLastChar(bytes, end, '.');
	const std::uint8_t* blank = dot ? FindLastChar(bytes, dot, ' ') : nullptr;
	if (blank) {
		LoginKey = ParseIntA(dot + 1, end, 10);
		if (RangeEquals(bytes, blank + 1, GREETING_PREFIX)) {
			if (!RangeEquals(blank + 1, dot, GREETING_VERSION)) {
				ShowMessageBox(GameTextTable.CText(2066), GameTextTable.CText(2067), MB_OK);
				PostCloseToMainWindow();
				return false;
			}
			// LoginKey must be stored by now, since SendLogin scrambles with it. The greeting
			// counts as valid even if SendLogin sends nothing.
			LoginState = Greeted;
			SendLogin();
			return true;
		}
	}
	ShowMessageBox(GameTextTable.CText(2068), L"No Server Found", MB_OK);
	return false;
}

void PumpNetwork()
{
	const kr::WorldCalls& world = kr::world();
	const std::uint32_t now = world.tickCount();
	// The signed difference stays right when the tick count wraps. With deadline 1000, now 1500
	// gives 0 and keeps it, while 1501 gives -1 and moves it to 1501.
	if (static_cast<std::int32_t>(NetworkDeadline + STALE_DEADLINE_MS - now) < 0)
		NetworkDeadline = now;
	// A connection that a send had to drop since the last turn is lost like one the server
	// closed: fatal for the name server, quiet for the game server.
	if (NameServerConnection.TakeDrop()) {
		LostNameServer();
		return;
	}
	GameServerConnection.TakeDrop();
	for (;;) {
		// Every pass uses the same deadline, so a handled event does not restart the wait. Results
		// 0 and 1 are handle indexes: name server, then game server.
		const std::uint32_t result = world.waitUntil(SocketWaits.events, SocketWaits.count, NetworkDeadline);
		if (result == WAIT_TIMED_OUT)
			return;
		if (result == 0) {
			if (!NameServerEvents())
				return;
		} else if (result == 1) {
			GameServerEvents();
		} else if (static_cast<std::int32_t>(NetworkDeadline - world.tickCount()) <= 0) {
			return;  // a failed wait must not spin past the deadline
		}
	}
}

void SendPing()
{
	const std::uint8_t sequence = PingSequence;
	PingSequence = static_cast<std::uint8_t>((sequence + 1) % PING_SEQUENCES);
	std::uint8_t buffer[512];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('"', '&');
	writer.PutDigit(sequence);
	writer.End();
	// Stamped before the send, so the send itself counts in the round trip.
	PingStamps[sequence] = kr::world().performanceCounter();
	if (NameServerConnection.IsConnected())
		NameServerConnection.Send(writer.Frame(), writer.FrameSize());
}

void OnPingReply(kr::PacketReader& reader)
{
	const std::uint8_t sequence = reader.GetDigit();
	// A larger digit would index outside PingStamps.
	if (sequence >= PING_SEQUENCES)
		return;
	PingTime = kr::world().performanceCounter() - PingStamps[sequence];
}
