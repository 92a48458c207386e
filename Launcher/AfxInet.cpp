/*
 * Performs HTTP GET requests through WinINet in three steps: a session opens a connection, which
 * opens a request. A failed step yields null, so callers check each pointer before going on. On
 * the request, headers are added first, then it is sent, and only then can status, numeric headers
 * and body be read.
 */
#include "AfxInet.h"

void CInternetHandle::Close()
{
	// Clearing the handle makes a second Close, including the destructor's, do nothing.
	if (handle != nullptr) {
		InternetCloseHandle(handle);
		handle = nullptr;
	}
}

bool CHttpFile::AddRequestHeaders(const wchar_t* headers, DWORD flags)
{
	// A length of -1 tells WinINet that the header text is zero-terminated.
	if (HttpAddRequestHeadersW(request.Get(), headers, static_cast<DWORD>(-1), flags)) return true;
	lastError = GetLastError();
	return false;
}

bool CHttpFile::SendRequest()
{
	if (HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return true;
	lastError = GetLastError();
	return false;
}

bool CHttpFile::QueryInfoStatusCode(DWORD& status)
{
	return QueryInfo(HTTP_QUERY_STATUS_CODE, status);
}

bool CHttpFile::QueryInfo(DWORD query, DWORD& value)
{
	DWORD size = sizeof value;
	// The number flag makes WinINet convert the header to a DWORD, matching the size passed in.
	if (HttpQueryInfoW(request.Get(), query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return true;
	lastError = GetLastError();
	return false;
}

bool CHttpFile::Read(void* buffer, DWORD count, DWORD& read)
{
	read = 0;
	if (InternetReadFile(request.Get(), buffer, count, &read)) return true;
	lastError = GetLastError();
	return false;
}

std::unique_ptr<CHttpFile> CHttpConnection::OpenRequest(const wchar_t* objectName, DWORD flags, DWORD_PTR context)
{
	// A session that failed to open shows up here as null from GetHttpConnection, and a closed
	// connection stops in the same way.
	if (connection.Get() == nullptr) return nullptr;
	HINTERNET request = HttpOpenRequestW(connection.Get(), L"GET", objectName, nullptr, nullptr, nullptr, flags, context);
	if (request == nullptr) return nullptr;
	return std::make_unique<CHttpFile>(request);
}

CInternetSession::CInternetSession(const wchar_t* agent, DWORD_PTR context)
	: session(InternetOpenW(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)), context(context)
{
}

std::unique_ptr<CHttpConnection> CInternetSession::GetHttpConnection(const wchar_t* host, std::uint16_t port)
{
	if (session.Get() == nullptr) return nullptr;
	HINTERNET connection = InternetConnectW(session.Get(), host, port == 0 ? INTERNET_DEFAULT_HTTP_PORT : port, nullptr,
		nullptr, INTERNET_SERVICE_HTTP, 0, context);
	if (connection == nullptr) return nullptr;
	return std::make_unique<CHttpConnection>(connection);
}
