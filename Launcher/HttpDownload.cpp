#include "HttpDownload.h"

#include <commctrl.h>

#include <vector>

#include "Afx.h"
#include "DownloadProgress.h"
#include "LauncherMessages.h"
#include "LauncherPaths.h"
#include "Prompts.h"
#include "TemporaryFiles.h"
#include "resource.h"

namespace {

constexpr DWORD_PTR REQUEST_CONTEXT = 1;
constexpr DWORD REQUEST_FLAGS = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;

// WinINet's own error numbers, which the HTTP layer reports itself.
bool IsInternetError(DWORD error)
{
	return error >= INTERNET_ERROR_BASE && error <= INTERNET_ERROR_LAST;
}

void ShowFailureBox(const wchar_t* format, DWORD error)
{
	CString text;
	text.Format(format, static_cast<int>(error));
	LauncherMessageBox(nullptr, text.c_str(), L"Error", MB_OK);
}

}  // namespace

CHttpDownload::CHttpDownload(HWND fileBar, HWND sizeLabel, HWND speedLabel)
	: session(L"Zelt Update", REQUEST_CONTEXT), fileBar(fileBar), sizeLabel(sizeLabel), speedLabel(speedLabel)
{
}

CHttpDownload::~CHttpDownload()
{
	CloseRequest();
	connection.reset();
	session.Close();
}

void CHttpDownload::Connect(const wchar_t* host, std::uint16_t port)
{
	connection = session.GetHttpConnection(host, port);
}

void CHttpDownload::CloseRequest()
{
	request.reset();
}

void CHttpDownload::ReportHttpError(DWORD error)
{
	wchar_t* text = nullptr;
	FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
		GetModuleHandleW(L"wininet.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
	CString message;
	if (text != nullptr) {
		message = text;
		LocalFree(text);
	} else {
		message.Format(L"Internet error %d", static_cast<int>(error));
	}
	OutputDebugStringW(message.c_str());
	LauncherMessageBox(nullptr, message.c_str(), L"Error", MB_OK | MB_ICONEXCLAMATION);
}

void CHttpDownload::ShowLabel(HWND label, const wchar_t* kind, const std::wstring& text, std::wstring& shown)
{
	// Every read recomputes the label; only a change is posted, so that a large download
	// does not queue one message per read for the window thread to work through.
	if (text == shown) return;
	shown = text;
	LauncherTrace(std::wstring(kind) + L" " + text);
	if (label != nullptr) PostControlText(GetParent(label), GetDlgCtrlID(label), text);
}

void CHttpDownload::ShowBar(int position)
{
	if (position == barShown) return;
	barShown = position;
	LauncherTrace(L"file-bar " + std::to_wstring(position));
	if (fileBar != nullptr) PostMessageW(fileBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int CHttpDownload::Download(const wchar_t* path, const wchar_t* folder, DownloadMode mode)
{
	writtenFile.clear();
	localFile.clear();

	// 1. The file bar's range (never set by the launcher: the control's 0..100) and position 0.
	int low = 0;
	int high = 100;
	if (fileBar != nullptr) {
		PBRANGE range = {0, 100};
		DWORD_PTR ignored = 0;
		if (SendMessageTimeoutW(fileBar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range), SMTO_ABORTIFHUNG, 2000, &ignored)) {
			low = range.iLow;
			high = range.iHigh;
		}
	}
	ShowBar(0);

	// 2-3. The request.
	std::wstring objectName;
	if (connection == nullptr || !BuildObjectName(path, objectName)) return DOWNLOAD_OPEN_FAILED;
	request = connection->OpenRequest(objectName.c_str(), REQUEST_FLAGS, REQUEST_CONTEXT);
	if (request == nullptr) return DOWNLOAD_OPEN_FAILED;

	// 4-5. Headers and sending; errors of the HTTP layer itself are reported by its own box.
	if (!request->AddRequestHeaders(L"Accept: */*\r\nUser-Agent: Zelt_Updater\r\n", HTTP_ADDREQ_FLAG_ADD_IF_NEW)) {
		const DWORD error = request->LastError();
		CloseRequest();
		if (IsInternetError(error)) {
			ReportHttpError(error);
			return DOWNLOAD_HTTP_ERROR;
		}
		ShowFailureBox(L"AddRequestHeaders failed: %d", error);
		return DOWNLOAD_HEADERS_FAILED;
	}
	if (!request->SendRequest()) {
		const DWORD error = request->LastError();
		CloseRequest();
		if (IsInternetError(error)) {
			ReportHttpError(error);
			return DOWNLOAD_HTTP_ERROR;
		}
		ShowFailureBox(L"SendRequest failed: %d", error);
		return DOWNLOAD_SEND_FAILED;
	}

	// 6-9. The status.
	total = 0;
	done = 0;
	DWORD status = 0;
	if (!request->QueryInfoStatusCode(status)) {
		CloseRequest();
		return DOWNLOAD_STATUS_FAILED;
	}
	if (status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ) {
		char drain[DRAIN_BYTES];
		DWORD read = 0;
		while (request->Read(drain, DRAIN_BYTES, read) && read != 0) {
		}
		CloseRequest();
		return DOWNLOAD_UNAUTHORIZED;
	}
	if (status != HTTP_STATUS_OK) {
		CloseRequest();
		return DOWNLOAD_BAD_STATUS;
	}

	// 10. The length, when the server names one.
	DWORD length = 0;
	const bool lengthKnown = request->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length);
	if (lengthKnown) total = length;

	// 11-13. The local file: its old version stays whole until the new one is complete.
	std::wstring localPath;
	if (!BuildLocalPath(folder, path, localPath)) {
		CloseRequest();
		return DOWNLOAD_LOCAL_FILE_FAILED;
	}
	if (mode == DownloadMode::Replace && !CheckWritableTarget(localPath)) {
		CloseRequest();
		return DOWNLOAD_LOCAL_FILE_FAILED;
	}
	std::wstring temporary;
	HANDLE file = CreateTemporaryBeside(localPath, temporary);
	if (file == INVALID_HANDLE_VALUE) {
		CloseRequest();
		return DOWNLOAD_LOCAL_FILE_FAILED;
	}

	// 14-16. The body, then the file in its place.
	windowStart = GetTickCount();
	bytesAtLastUpdate = 0;
	int result = Receive(file, low, high, lengthKnown);
	if (result != DOWNLOAD_CANCELLED) CloseRequest();
	if (result == DOWNLOAD_OK) {
		if (!FinishTemporary(file)) result = DOWNLOAD_LOCAL_FILE_FAILED;
		else if (mode == DownloadMode::Replace && !ReplaceWithTemporary(temporary, localPath)) result = DOWNLOAD_LOCAL_FILE_FAILED;
	} else {
		CloseHandle(file);
	}
	if (result != DOWNLOAD_OK) {
		// A download that did not complete leaves nothing of itself: the old file is as it was.
		DeleteFileW(temporary.c_str());
		return result;
	}
	writtenFile = mode == DownloadMode::Replace ? localPath : temporary;
	localFile = localPath;
	return DOWNLOAD_OK;
}

int CHttpDownload::PlaceKeptTemporary()
{
	// Only a kept temporary is placed: after a Replace download the file is in place already.
	if (writtenFile.empty() || writtenFile == localFile) return DOWNLOAD_LOCAL_FILE_FAILED;
	const std::wstring temporary = writtenFile;
	writtenFile.clear();
	if (!CheckWritableTarget(localFile, &temporary) || !ReplaceWithTemporary(temporary, localFile)) {
		DeleteFileW(temporary.c_str());
		return DOWNLOAD_LOCAL_FILE_FAILED;
	}
	writtenFile = localFile;
	return DOWNLOAD_OK;
}

bool CHttpDownload::CheckWritableTarget(const std::wstring& localPath, const std::wstring* waiting)
{
	const DWORD attributes = GetFileAttributesW(localPath.c_str());
	if (attributes == INVALID_FILE_ATTRIBUTES) return true;
	if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(localPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
	// Opened, not truncated: the old version stays until the new one replaces it.
	HANDLE probe = CreateFileW(localPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (probe != INVALID_HANDLE_VALUE) {
		CloseHandle(probe);
		return true;
	}
	if (GetLastError() == ERROR_ACCESS_DENIED) {
		CString format;
		format.LoadString(IDS_READ_ONLY_TARGET);
		CString text;
		text.Format(format.c_str(), localPath.c_str());
		CString caption;
		caption.LoadString(IDS_WRITE_ERROR);
		CWinApp* app = AfxGetApp();
		HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
		LauncherMessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
		CloseRequest();
		if (waiting != nullptr) DeleteFileW(waiting->c_str());
		LauncherExitProcess(-1);
	}
	return false;
}

int CHttpDownload::Receive(HANDLE file, int low, int high, bool lengthKnown)
{
	std::vector<char> buffer(READ_BYTES);
	do {
		if (cancelled) return DOWNLOAD_CANCELLED;
		DWORD read = 0;
		if (!request->Read(buffer.data(), READ_BYTES, read)) return DOWNLOAD_HTTP_ERROR;
		if (read == 0) break;
		DWORD written = 0;
		if (!WriteFile(file, buffer.data(), read, &written, nullptr) || written != read) return DOWNLOAD_LOCAL_FILE_FAILED;
		done += read;

		const DWORD now = GetTickCount();
		if (now - windowStart > SPEED_WINDOW_MS) {
			windowStart = now;
			ShowLabel(speedLabel, L"speed", FormatSpeed(done - bytesAtLastUpdate), speedShown);
			bytesAtLastUpdate = done;
		}
		if (lengthKnown) {
			ShowBar(BarPosition(low, high, total, done));
			ShowLabel(sizeLabel, L"size", FormatSize(done, total), sizeShown);
		}
	} while (done != total);
	// The server stopped before the announced length: what arrived is not the file.
	if (lengthKnown && done < total) return DOWNLOAD_HTTP_ERROR;
	return DOWNLOAD_OK;
}
