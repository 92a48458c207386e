#pragma once
// CHttpDownload: fetches one file at a time over HTTP from the download server into a local
// folder, keeping the window's file bar, size label and speed label up to date (by posted
// messages, so the controls change on the window's thread). Made once per update run on the
// update thread; the window's Cancel sets its cancel flag from the window thread.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "AfxInet.h"

// Results of CHttpDownload::Download. 8 and 10 are never returned.
enum DownloadResult : int {
	DOWNLOAD_OK = 0,
	DOWNLOAD_OPEN_FAILED = 1,        // opening the request failed, or there is no connection
	DOWNLOAD_HEADERS_FAILED = 2,
	DOWNLOAD_SEND_FAILED = 3,
	DOWNLOAD_HTTP_ERROR = 4,         // the HTTP layer failed, or the body ended short of its length
	DOWNLOAD_STATUS_FAILED = 5,
	DOWNLOAD_UNAUTHORIZED = 6,       // 401 or 407
	DOWNLOAD_BAD_STATUS = 7,         // any other status than 200
	DOWNLOAD_LOCAL_FILE_FAILED = 9,  // creating or writing the local file failed, or its path is refused
	DOWNLOAD_CANCELLED = 11,
};

class CHttpDownload {
public:
	static constexpr DWORD READ_BYTES = 4096;
	static constexpr DWORD DRAIN_BYTES = 50;

	// The window's controls (any may be null: nothing is shown for it).
	CHttpDownload(HWND fileBar, HWND sizeLabel, HWND speedLabel);
	virtual ~CHttpDownload();
	CHttpDownload(const CHttpDownload&) = delete;
	CHttpDownload& operator=(const CHttpDownload&) = delete;

	// Makes the connection object for the host and port (0: the HTTP default); sends nothing.
	void Connect(const wchar_t* host, std::uint16_t port);
	// Downloads the server path into the folder under the path's file name; a DownloadResult.
	// A body shorter than its Content-Length fails (DOWNLOAD_HTTP_ERROR).
	int Download(const wchar_t* path, const wchar_t* folder);
	void CloseRequest();
	// Called from the window thread: the running download stops at its next read.
	void Cancel() { cancelled = true; }
	// The local file the last Download created or truncated, empty when it opened none: the
	// file a failed download leaves partly written.
	const std::wstring& OpenedLocalFile() const { return openedLocalFile; }

private:
	std::unique_ptr<CHttpFile> request;
	std::unique_ptr<CHttpConnection> connection;
	CInternetSession session;
	HWND fileBar;
	HWND sizeLabel;
	HWND speedLabel;
	std::uint32_t total = 0;
	std::uint32_t done = 0;
	std::atomic<bool> cancelled{false};
	DWORD windowStart = 0;
	std::uint32_t bytesAtLastUpdate = 0;
	std::wstring openedLocalFile;
	// What the controls show: only this object changes them.
	int barShown = -1;
	std::wstring sizeShown;
	std::wstring speedShown;

	int Receive(HANDLE file, int low, int high, bool lengthKnown);
	// The HTTP layer's own report of an error of the request: debugger output and a box.
	void ReportHttpError(DWORD error);
	// Post a label's text or the bar's position when it differs from what the control shows.
	void ShowLabel(HWND label, const wchar_t* kind, const std::wstring& text, std::wstring& shown);
	void ShowBar(int position);
};
