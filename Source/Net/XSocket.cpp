/*
 * Runs two TCP connections over Winsock and the table of events that tells a waiting pump which of
 * them has something to read. Connect opens a socket with blocking calls, then registers it with
 * an event, which turns it non-blocking; from then on NextPacket cuts frames from the buffer and
 * calls Receive when bytes run short. Failures on the reading side leave as exceptions after
 * Close, while Send reports false and sets a mark that TakeDrop hands over once.
 */
#include "Net/XSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

#include "Core/Util/KrExceptions.h"

XSocket NameServerConnection(0);
XSocket GameServerConnection(1);
SocketWaitTable SocketWaits;

namespace {

// A blocked send (full socket buffer) is waited for this long before it counts as failed.
constexpr long SEND_WAIT_MS = 5000;

bool ResolveHost(const char* host, in_addr& out)
{
	if (host[0] >= '0' && host[0] <= '9') {
		out.s_addr = inet_addr(host);
		return out.s_addr != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0;
	}
	addrinfo hints = {};
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* found = nullptr;
	if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
		return false;
	out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
	freeaddrinfo(found);
	return true;
}

}  // namespace

XSocket::~XSocket() { Close(); }

bool XSocket::Connect(const char* host, std::uint16_t newPort)
{
	if (!host || newPort == 0)
		return false;
	port = newPort;
	Close();
	dropped = false;
	const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (s == INVALID_SOCKET)
		return false;
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(newPort);
	if (!ResolveHost(host, address.sin_addr)
		|| ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
		closesocket(s);
		socket = NO_SOCKET;
		return false;
	}
	socket = s;
	connected = true;
	// Bytes left from the previous connection must not be read as the start of this stream.
	readCursor = fillEnd = 0;
	// Registered after connect: the event selection makes the socket non-blocking, and a
	// non-blocking connect would return at once with WSAEWOULDBLOCK and count as a failure here.
	RegisterSocketEvent(waitSlot, socket);
	return true;
}

void XSocket::Close()
{
	if (!connected || socket == NO_SOCKET)
		return;
	closesocket(static_cast<SOCKET>(socket));
	if (SocketWaits.events[waitSlot]) {
		WSACloseEvent(SocketWaits.events[waitSlot]);
		SocketWaits.events[waitSlot] = nullptr;
	}
	SocketWaits.sockets[waitSlot] = NO_SOCKET;
	SocketWaits.count = std::min<std::uint32_t>(SocketWaits.count, static_cast<std::uint32_t>(waitSlot));
	connected = false;
	socket = NO_SOCKET;
}

void XSocket::Fail(std::int32_t code)
{
	Close();
	throw kr::SocketException{code};
}

void XSocket::Receive()
{
	if (!connected || socket == NO_SOCKET)
		Fail(WSAENOTCONN);
	const int room = static_cast<int>(BUFFER_SIZE - fillEnd);
	const int got = recv(static_cast<SOCKET>(socket), reinterpret_cast<char*>(buffer + fillEnd), room, 0);
	if (got > 0) {
		fillEnd += static_cast<std::size_t>(got);
		return;
	}
	if (got < 0) {
		const int error = WSAGetLastError();
		// Nothing has arrived yet: the connection stays open and the bytes received so far stay in
		// the buffer for a later call.
		if (error == WSAEWOULDBLOCK)
			throw kr::ThrowAbort{};
		Fail(error);
	}
	Fail(0);
}

PacketRange XSocket::NextPacket()
{
	for (;;) {
		PacketRange frame;
		switch (CutFrame(buffer, BUFFER_SIZE, readCursor, fillEnd, frame)) {
		case CutStep::Frame:
			return frame;
		case CutStep::TooLarge:
			Fail(0);
		case CutStep::NeedBytes:
			Receive();
			break;
		}
	}
}

bool XSocket::Send(const std::uint8_t* bytes, std::size_t n)
{
	if (!connected || socket == NO_SOCKET)
		return false;
	const SOCKET s = static_cast<SOCKET>(socket);
	while (n > 0) {
		const int sent = send(s, reinterpret_cast<const char*>(bytes), static_cast<int>(n), 0);
		if (sent > 0) {
			bytes += sent;
			n -= static_cast<std::size_t>(sent);
			continue;
		}
		if (WSAGetLastError() == WSAEWOULDBLOCK) {
			// The event selection makes the socket non-blocking: wait for room.
			fd_set writable;
			FD_ZERO(&writable);
			FD_SET(s, &writable);
			timeval wait = {SEND_WAIT_MS / 1000, (SEND_WAIT_MS % 1000) * 1000};
			// Each blocked send gets a fresh wait of 5 s (5000 / 1000, remainder 0), so a slow
			// peer that keeps taking some bytes is not dropped. Winsock ignores the first
			// argument.
			if (select(0, nullptr, &writable, nullptr, &wait) > 0)
				continue;
		}
		// A peer that takes nothing for that long, or a failed send: the rest of the frame
		// cannot follow, so the connection goes.
		Close();
		dropped = true;
		return false;
	}
	return true;
}

bool XSocket::TakeDrop()
{
	const bool was = dropped;
	dropped = false;
	return was;
}

void RegisterSocketEvent(int slot, std::uintptr_t socket)
{
	if (SocketWaits.events[slot])
		WSACloseEvent(SocketWaits.events[slot]);
	const WSAEVENT event = WSACreateEvent();
	// FD_WRITE is not selected, which is why Send waits for room with select instead of this
	// event.
	WSAEventSelect(static_cast<SOCKET>(socket), event, FD_READ | FD_CLOSE);
	SocketWaits.events[slot] = event;
	SocketWaits.sockets[slot] = socket;
	SocketWaits.count = std::max<std::uint32_t>(SocketWaits.count, static_cast<std::uint32_t>(slot + 1));
}

long EnumNetworkEvents(int slot)
{
	WSANETWORKEVENTS events = {};
	if (SocketWaits.sockets[slot] == XSocket::NO_SOCKET
		|| WSAEnumNetworkEvents(static_cast<SOCKET>(SocketWaits.sockets[slot]), SocketWaits.events[slot], &events) != 0)
		return 0;
	return events.lNetworkEvents;
}
