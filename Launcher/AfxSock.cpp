/*
 * Wraps one blocking Winsock TCP connection. AfxSocketInit must succeed first; then Create makes
 * the socket, Connect resolves and joins the host, and Send and Receive move bytes until Close.
 * The timeout is shared by the process and read when a socket is created.
 */
#include "AfxSock.h"

#include <ws2tcpip.h>

#include <atomic>
#include <string>

namespace {
std::atomic<std::uint32_t> socketTimeout{CSocket::DEFAULT_TIMEOUT_MS};
}

bool AfxSocketInit()
{
	// A static local is initialised once even when several threads arrive together, and later
	// calls return the first outcome, failure included.
	static const bool started = [] {
		WSADATA data;
		return WSAStartup(MAKEWORD(2, 2), &data) == 0;
	}();
	return started;
}

void CSocket::SetTimeout(std::uint32_t milliseconds)
{
	socketTimeout = milliseconds;
}

bool CSocket::Create()
{
	// Releases an earlier socket, so the object can be created again for a new connection.
	Close();
	handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (handle == INVALID_SOCKET) return false;
	const DWORD timeout = socketTimeout;
	setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
	setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
	return true;
}

bool CSocket::Connect(const wchar_t* host, std::uint16_t port)
{
	if (handle == INVALID_SOCKET) return false;
	ADDRINFOW hints = {};
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	hints.ai_protocol = IPPROTO_TCP;
	ADDRINFOW* found = nullptr;
	const std::wstring service = std::to_wstring(port);
	if (GetAddrInfoW(host, service.c_str(), &hints, &found) != 0 || found == nullptr) return false;
	bool connected = false;
	for (const ADDRINFOW* at = found; at != nullptr && !connected; at = at->ai_next)
		connected = connect(handle, at->ai_addr, static_cast<int>(at->ai_addrlen)) == 0;
	FreeAddrInfoW(found);
	return connected;
}

int CSocket::Send(const void* bytes, int count)
{
	if (handle == INVALID_SOCKET) return SOCKET_ERROR;
	const char* at = static_cast<const char*>(bytes);
	int sent = 0;
	// One message is one send call; the loop only finishes a send the stack cut short.
	while (sent < count) {
		const int n = send(handle, at + sent, count - sent, 0);
		// Bytes sent before the failure are not reported, so the caller cannot resume the message
		// at a known point.
		if (n == SOCKET_ERROR || n == 0) return SOCKET_ERROR;
		// If 600 of 1000 bytes were taken, the next round sends the remaining 400 from offset 600.
		sent += n;
	}
	return sent;
}

int CSocket::Receive(void* buffer, int count)
{
	if (handle == INVALID_SOCKET) return SOCKET_ERROR;
	// TCP keeps no message boundaries, so fewer bytes than count may arrive and a caller needing
	// an exact amount must repeat the call.
	return recv(handle, static_cast<char*>(buffer), count, 0);
}

void CSocket::Close()
{
	if (handle != INVALID_SOCKET) {
		closesocket(handle);
		handle = INVALID_SOCKET;
	}
}
