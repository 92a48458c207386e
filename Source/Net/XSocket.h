#pragma once
// One TCP connection to a server with its 4096-byte receive buffer, in which the byte
// stream is cut into frames in place. Two exist for the whole run: the name server's and
// the game server's. Main thread only.
#include <cstddef>
#include <cstdint>

#include "Net/FrameCutter.h"

class XSocket {
public:
	static constexpr std::size_t BUFFER_SIZE = 4096;
	static constexpr std::uintptr_t NO_SOCKET = ~std::uintptr_t{0};

	explicit constexpr XSocket(int waitSlot) : waitSlot(waitSlot) {}
	virtual ~XSocket();
	XSocket(const XSocket&) = delete;
	XSocket& operator=(const XSocket&) = delete;

	// Connects, blocking; closes an open connection first. host is a dotted IPv4 address
	// when it starts with a digit, else a name to resolve. Every port 1..65535 is taken;
	// false (and closed) for a null host, port 0, an unknown name or a failed connect.
	bool Connect(const char* host, std::uint16_t port);
	void Close();
	// One non-blocking receive into the free end of the buffer. Nothing to read now throws
	// kr::ThrowAbort; a peer close, an error or a closed connection closes and throws
	// kr::SocketException with the Winsock error code (0 for a peer close).
	void Receive();
	// The payload of the next complete frame, skipping bytes between frames and false start
	// bytes. Throws what Receive throws; a frame larger than the buffer closes the
	// connection and throws kr::SocketException. The range stays valid until the next call.
	PacketRange NextPacket();
	// Sends all bytes, waiting a bounded time for room when the socket buffer is full. A
	// frame goes out whole or not at all on a usable connection: when the send fails or the
	// room does not come, the connection is closed (a server would take the next frame's
	// bytes for this one's rest) and marked dropped, and false is returned. False without
	// sending when not connected.
	bool Send(const std::uint8_t* bytes, std::size_t n);
	// True once after Send dropped the connection, for the pump to report it as it reports
	// a connection that the server closed; a new Connect clears the mark.
	bool TakeDrop();

	bool IsConnected() const { return connected; }
	std::uintptr_t Socket() const { return socket; }
	std::uint16_t Port() const { return port; }
	int WaitSlot() const { return waitSlot; }

private:
	// Closes and throws kr::SocketException with code.
	[[noreturn]] void Fail(std::int32_t code);

	std::uintptr_t socket = NO_SOCKET;
	std::size_t readCursor = 0;  // offsets into buffer: first unread byte, end of received bytes
	std::size_t fillEnd = 0;
	std::uint16_t port = 0xFFFF;
	bool connected = false;
	bool dropped = false;
	int waitSlot;
	std::uint8_t buffer[BUFFER_SIZE] = {};
};

extern XSocket NameServerConnection;  // wait slot 0
extern XSocket GameServerConnection;  // wait slot 1

// The events the pump waits on: per slot a WSA event and the socket it watches, plus the
// number of slots in use (0, 1 or 2).
struct SocketWaitTable {
	static constexpr int SLOTS = 2;
	void* events[SLOTS] = {};
	std::uintptr_t sockets[SLOTS] = {XSocket::NO_SOCKET, XSocket::NO_SOCKET};
	std::uint32_t count = 0;
};
extern SocketWaitTable SocketWaits;

// Creates the slot's event for FD_READ and FD_CLOSE of the socket; count >= slot + 1.
void RegisterSocketEvent(int slot, std::uintptr_t socket);
// Reads and resets the slot's pending network events; returns the FD_ bit mask.
long EnumNetworkEvents(int slot);
