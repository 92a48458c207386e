#pragma once
// The launcher's HTTP classes over WinINet: the Internet session, one HTTP connection and
// one request (CInternetSession, CHttpConnection, CHttpFile). Each owns its WinINet handle.
// Failures come back as false with the system's last error in the object, not as exceptions.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <memory>

class CInternetHandle {
public:
	CInternetHandle() = default;
	explicit CInternetHandle(HINTERNET handle) : handle(handle) {}
	~CInternetHandle() { Close(); }
	CInternetHandle(const CInternetHandle&) = delete;
	CInternetHandle& operator=(const CInternetHandle&) = delete;

	HINTERNET Get() const { return handle; }
	void Close();

private:
	HINTERNET handle = nullptr;
};

class CHttpFile {
public:
	explicit CHttpFile(HINTERNET request) : request(request) {}

	bool AddRequestHeaders(const wchar_t* headers, DWORD flags);
	bool SendRequest();
	bool QueryInfoStatusCode(DWORD& status);
	// A numeric header (HTTP_QUERY_CONTENT_LENGTH); false when absent or unreadable.
	bool QueryInfo(DWORD query, DWORD& value);
	// Up to count bytes into the buffer; false on a read error. 0 bytes: the end.
	bool Read(void* buffer, DWORD count, DWORD& read);
	void Close() { request.Close(); }
	// The system's error of the last failed call.
	DWORD LastError() const { return lastError; }

private:
	CInternetHandle request;
	DWORD lastError = 0;
};

class CHttpConnection {
public:
	explicit CHttpConnection(HINTERNET connection) : connection(connection) {}

	// A GET request for the object; null when it cannot be opened.
	std::unique_ptr<CHttpFile> OpenRequest(const wchar_t* objectName, DWORD flags, DWORD_PTR context);
	void Close() { connection.Close(); }

private:
	CInternetHandle connection;
};

class CInternetSession {
public:
	// InternetOpen with the agent, the system's preconfigured proxy settings and no flags.
	CInternetSession(const wchar_t* agent, DWORD_PTR context);
	// The connection to host and port (0: the HTTP default port); null when it cannot be made.
	std::unique_ptr<CHttpConnection> GetHttpConnection(const wchar_t* host, std::uint16_t port);
	void Close() { session.Close(); }

private:
	CInternetHandle session;
	DWORD_PTR context;
};
