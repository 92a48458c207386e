#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>

#include "Core/Util/KrExceptions.h"
#include "NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/ReplayRecording.h"
#include "Net/SessionMessages.h"

namespace {

struct Winsock {
	Winsock()
	{
		WSADATA data;
		WSAStartup(MAKEWORD(2, 2), &data);
	}
	~Winsock() { WSACleanup(); }
} winsock;

std::string Narrow(const wchar_t* text)
{
	std::string out;
	for (; text && *text; ++text)
		out += static_cast<char>(*text < 128 ? *text : '?');
	return out;
}

}  // namespace

std::string Describe(const TextId& text)
{
	switch (text.table) {
	case TextId::Table::Text: return "text:" + std::to_string(text.slot);
	case TextId::Table::String: return "string:" + std::to_string(text.slot);
	default: return "\"" + Narrow(text.literal) + "\"";
	}
}

RecordingHooks::RecordingHooks() { InstallNetHooks(this); }

RecordingHooks::~RecordingHooks() { InstallNetHooks(nullptr); }

bool RecordingHooks::Called(const std::string& call) const
{
	for (const std::string& c : calls) {
		if (c == call)
			return true;
	}
	return false;
}

int RecordingHooks::Random()
{
	return nextRandom < randoms.size() ? randoms[nextRandom++] : 7;
}

std::uint32_t RecordingHooks::WaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline)
{
	if (!realWait)
		return WAIT_TIMEOUT;
	// Live sockets: the real wait, with the test's tick replaced by the system's.
	const std::uint32_t now = GetTickCount();
	const std::int32_t remaining = static_cast<std::int32_t>(deadline - tick);
	return NetHooks::WaitUntil(handles, count, now + (remaining > 0 ? remaining : 0));
}

bool RecordingHooks::OfferToScene(int slot, std::uint8_t type, kr::PacketReader& reader)
{
	Log("Scene " + std::to_string(slot));
	return scenes[slot] && scenes[slot](type, reader);
}

void RecordingHooks::StartBattleField(const std::wstring& map, int mode)
{
	Log("StartBattleField " + Narrow(map.c_str()) + " " + std::to_string(mode));
}

void ResetNetworkState()
{
	NameServerConnection.Close();
	GameServerConnection.Close();
	NameServerConnection.TakeDrop();
	GameServerConnection.TakeDrop();
	LoginState = NotGreeted;
	LoginKey = 0;
	ReplayRecorder = ReplayRecorderState{};
	LocalPlayerId = 0;
	GuildState = 0;
	ServerClock = 0;
	PingSequence = 0;
	PingTime = 0;
	OwnNickname.Set("", [] { return 0; });
}

LoopbackServer::LoopbackServer()
{
	const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
	listen(s, 2);
	int length = sizeof address;
	getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
	port = ntohs(address.sin_port);
	listener = s;
	peer = INVALID_SOCKET;
}

LoopbackServer::~LoopbackServer()
{
	ClosePeer();
	closesocket(static_cast<SOCKET>(listener));
}

bool LoopbackServer::Accept()
{
	fd_set readable;
	FD_ZERO(&readable);
	FD_SET(static_cast<SOCKET>(listener), &readable);
	timeval wait = {2, 0};
	if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
		return false;
	peer = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
	return peer != INVALID_SOCKET;
}

void LoopbackServer::Send(const std::string& bytes)
{
	send(static_cast<SOCKET>(peer), bytes.data(), static_cast<int>(bytes.size()), 0);
}

std::string LoopbackServer::Receive(std::size_t expected, int waitMs)
{
	std::string out;
	const DWORD until = GetTickCount() + static_cast<DWORD>(waitMs);
	while (out.size() < expected && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(static_cast<SOCKET>(peer), &readable);
		timeval wait = {0, 20000};
		if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
			continue;
		char buffer[4096];
		const int n = recv(static_cast<SOCKET>(peer), buffer, sizeof buffer, 0);
		if (n <= 0)
			break;
		out.append(buffer, static_cast<std::size_t>(n));
	}
	return out;
}

void LoopbackServer::ClosePeer()
{
	if (peer != INVALID_SOCKET)
		closesocket(static_cast<SOCKET>(peer));
	peer = INVALID_SOCKET;
}

bool NextPacketWithin(XSocket& socket, PacketRange& out, int waitMs)
{
	const DWORD until = GetTickCount() + static_cast<DWORD>(waitMs);
	for (;;) {
		try {
			out = socket.NextPacket();
			return true;
		} catch (const kr::ThrowAbort&) {
			if (static_cast<std::int32_t>(until - GetTickCount()) <= 0)
				return false;
			::Sleep(5);
		}
	}
}

std::string Frame(char cls, const std::string& payload)
{
	const std::size_t n = payload.size();
	std::string frame = {'\x9E', static_cast<char>(n / 95 + 32), cls, static_cast<char>(n % 95 + 32)};
	return frame + payload + '\x9F';
}

std::string Hex(const std::string& bytes)
{
	std::string out;
	char two[4];
	for (const char c : bytes) {
		std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
		out += two;
	}
	return out;
}
