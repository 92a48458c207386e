#pragma once
// The launcher's blocking TCP socket (CSocket) and the start of the socket services
// (AfxSocketInit). Unlike a bare blocking socket, every send and receive gives up after
// a generous timeout, so a stalled server cannot hold the launcher forever.
#include <winsock2.h>

#include <cstdint>

// Starts Winsock 2.2 once per process; false when it cannot.
bool AfxSocketInit();

class CSocket {
public:
	// How long one send or receive may wait (the update server answers at once).
	static constexpr std::uint32_t DEFAULT_TIMEOUT_MS = 60000;
	// Replaces the timeout of sockets created afterwards (tests use short ones).
	static void SetTimeout(std::uint32_t milliseconds);

	CSocket() = default;
	~CSocket() { Close(); }
	CSocket(const CSocket&) = delete;
	CSocket& operator=(const CSocket&) = delete;

	// A blocking IPv4 stream socket with the send and receive timeout.
	bool Create();
	// Resolves the host (a DNS name or a dotted address) and connects to the first address
	// that accepts.
	bool Connect(const wchar_t* host, std::uint16_t port);
	// One send of all the bytes; the bytes sent, or SOCKET_ERROR.
	int Send(const void* bytes, int count);
	// One receive of at most count bytes: the bytes received, 0 when the peer closed, or
	// SOCKET_ERROR (also on a timeout).
	int Receive(void* buffer, int count);
	void Close();

private:
	SOCKET handle = INVALID_SOCKET;
};
