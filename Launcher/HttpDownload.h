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

// Where a completed download ends up.
enum class DownloadMode {
	Replace,        // in place of the local file, in one step once it is complete
	KeepTemporary,  // left in the launcher's temporary beside the local file (a zip to install,
	                // or a program to check before it may take the local file's place)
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
	// A body shorter than its Content-Length fails (DOWNLOAD_HTTP_ERROR). The data goes into
	// a temporary beside the file; a download that fails or is cancelled deletes it and
	// leaves an existing file as it was.
	int Download(const wchar_t* path, const wchar_t* folder, DownloadMode mode = DownloadMode::Replace);
	void CloseRequest();
	// Called from the window thread: the running download stops at its next read.
	void Cancel() { cancelled = true; }
	// The file the last Download completed: the local file, or with KeepTemporary the
	// temporary, which the caller deletes or places. Empty after a failure.
	const std::wstring& WrittenFile() const { return writtenFile; }
	// The local file of the last Download that completed (with KeepTemporary: the file its
	// temporary stands for). Empty after a failure.
	const std::wstring& LocalFile() const { return localFile; }
	// Puts the temporary that the last Download kept (KeepTemporary) in its local file's
	// place, handling the local file as a Replace download does: a read-only one is made
	// writable, one that still refuses writing for lack of access ends the launcher after
	// telling the player. DOWNLOAD_OK with WrittenFile the local file; otherwise
	// DOWNLOAD_LOCAL_FILE_FAILED, the temporary deleted and the local file as it was.
	int PlaceKeptTemporary();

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
	std::wstring writtenFile;
	std::wstring localFile;
	// What the controls show: only this object changes them.
	int barShown = -1;
	std::wstring sizeShown;
	std::wstring speedShown;

	int Receive(HANDLE file, int low, int high, bool lengthKnown);
	// An existing local file is made writable; true when it may then be replaced. One that
	// still refuses writing for lack of access ends the launcher after telling the player
	// (and after deleting the temporary waiting to replace it, when one is given).
	bool CheckWritableTarget(const std::wstring& localPath, const std::wstring* waiting = nullptr);
	// The HTTP layer's own report of an error of the request: debugger output and a box.
	void ReportHttpError(DWORD error);
	// Post a label's text or the bar's position when it differs from what the control shows.
	void ShowLabel(HWND label, const wchar_t* kind, const std::wstring& text, std::wstring& shown);
	void ShowBar(int position);
};
