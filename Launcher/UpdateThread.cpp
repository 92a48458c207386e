// The update thread: the conversation with the update server (the list of entries the
// installed versions need), then the entries' actions one after the other.
#include <objbase.h>

#include <cerrno>
#include <cstdio>
#include <list>
#include <memory>
#include <string>

#include "AfxSock.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrShell.h"
#include "Core/Util/TextConv.h"
#include "ErrorDlg.h"
#include "ExeVersion.h"
#include "HttpDownload.h"
#include "LauncherPaths.h"
#include "LauncherSettings.h"
#include "Logger.h"
#include "Prompts.h"
#include "TemporaryFiles.h"
#include "TrustCheck.h"
#include "UpdateList.h"
#include "UpdateLog.h"
#include "UpdateSenders.h"
#include "Unzipper.h"
#include "ZeltAUDlg.h"
#include "resource.h"

namespace {

constexpr std::uint16_t UPDATE_SERVER_PORT = 5006;
constexpr int DOWNLOAD_SERVER_BYTES = 127;
constexpr int LINE_BYTES = 255;
constexpr const char* LOG_NAME = "ZeltAU";
constexpr const wchar_t* NOT_INSTALLED = L"젤트2207가 제대로 설치되어있지 않습니다.";
constexpr const wchar_t* UPDATE_LOG_FILE = L"UpdateLog.txt";
// Exit codes of the failures the launcher reports before ending on its own.
constexpr int EXIT_NO_VERSION = 2;
constexpr int EXIT_PROGRAM_NOT_STARTED = 3;
// The error number shown for an entry whose path is refused (EINVAL).
constexpr int REFUSED_PATH_ERROR = EINVAL;

// What a failed conversation step leaves: the connection closed, the no-server statuses and
// Start enabled, so the player can still play without updating.
void ConversationFailed(CZeltAUDlg& dialog, CSocket& connection)
{
	connection.Close();
	dialog.SetStatus(IDS_SERVER_DOWN);
	dialog.SetStatus(IDS_SERVER_DOWN_NO_ACCESS);
	dialog.EnableStart(false);
}

// One receive of at most `count` bytes; false on a close or an error. A zero byte follows.
bool ReceiveText(CSocket& connection, char* buffer, int count, int& received)
{
	received = connection.Receive(buffer, count);
	if (received <= 0) return false;
	buffer[received] = '\0';
	return true;
}

void LogText(const std::wstring& text)
{
	kr::Logger::Write(LOG_NAME, kr::RangeW(text.data(), text.size()));
}

std::wstring CurrentFolder()
{
	wchar_t folder[MAX_TARGET_PATH + 1];
	const DWORD length = GetCurrentDirectoryW(MAX_TARGET_PATH + 1, folder);
	if (length == 0 || length > MAX_TARGET_PATH) return {};
	return std::wstring(folder, length);
}

// The second half of the thread: the entries' actions. Holds what one run shares.
class UpdateRun {
public:
	UpdateRun(CZeltAUDlg& dialog, const std::list<UpdateEntry>& entries, const DownloadServer& server)
		: dialog(dialog), entries(entries), server(server)
	{
	}

	void Process();

private:
	CZeltAUDlg& dialog;
	const std::list<UpdateEntry>& entries;
	const DownloadServer& server;
	std::unique_ptr<CHttpDownload> download;
	std::unique_ptr<UpdateLog> log;
	std::wstring currentFolder;

	// Each action: true to go on with the next entry, false when the thread ends.
	bool RunProgram(const UpdateEntry& entry);
	bool DownloadFile(const UpdateEntry& entry);
	bool MakeFolder(const UpdateEntry& entry);
	bool DeleteEntryFile(const UpdateEntry& entry);
	bool RemoveFolder(const UpdateEntry& entry);
	bool Unzip(const UpdateEntry& entry);
	bool ShowNotice(const UpdateEntry& entry);
	bool Carry(const UpdateEntry& entry);

	void ErrorBox(int code, UINT summary, UINT detail) { CErrorDlg(code, summary, detail, &dialog); }
	void End();
};

void UpdateRun::End()
{
	dialog.SetActiveDownload(nullptr);
	if (log) log->Close();
	log.reset();
	download.reset();
	// Every file of the run is in place or given up by now: what is left of temporaries (and
	// their list) goes.
	RemoveStaleTemporaries();
}

void UpdateRun::Process()
{
	// 1-3. The download object, the overall bar and the connection.
	download = std::make_unique<CHttpDownload>(dialog.FileBar(), dialog.SizeLabel(), dialog.SpeedLabel());
	dialog.SetActiveDownload(download.get());
	dialog.SetOverallRange(static_cast<int>(entries.size()));
	dialog.SetOverallPos(0);
	const kr::TempWString host = kr::toWideCP949(server.host.c_str());
	const std::wstring hostText(host.Data(), host.Count());
	download->Connect(hostText.c_str(), server.port);

	// 4-5. The log (none when it cannot be created) and the current folder.
	try {
		log = std::make_unique<UpdateLog>(UPDATE_LOG_FILE);
	} catch (const kr::FileException&) {
		log.reset();
	}
	currentFolder = CurrentFolder();

	// 6. The entries.
	int handled = 0;
	for (const UpdateEntry& entry : entries) {
		dialog.SetStatusText(EntryFileName(entry.Path()));
		dialog.SetOverallPos(handled);
		if (!Carry(entry)) {
			End();
			return;
		}
		++handled;
	}

	// 7. All done.
	dialog.SetActiveDownload(nullptr);
	dialog.SetStatus(IDS_UPDATE_COMPLETED);
	dialog.SetCancelCaption(IDS_FINISH);
	dialog.EnableStart(true);
	End();
}

bool UpdateRun::Carry(const UpdateEntry& entry)
{
	switch (entry.action) {
	case static_cast<std::int32_t>(UpdateAction::Run): return RunProgram(entry);
	case static_cast<std::int32_t>(UpdateAction::Download): return DownloadFile(entry);
	case static_cast<std::int32_t>(UpdateAction::MakeFolder): return MakeFolder(entry);
	case static_cast<std::int32_t>(UpdateAction::DeleteFile): return DeleteEntryFile(entry);
	case static_cast<std::int32_t>(UpdateAction::RemoveFolder): return RemoveFolder(entry);
	case static_cast<std::int32_t>(UpdateAction::Unzip): return Unzip(entry);
	case static_cast<std::int32_t>(UpdateAction::Notice): return ShowNotice(entry);
	default: return true;
	}
}

bool UpdateRun::RunProgram(const UpdateEntry& entry)
{
	const std::wstring path(entry.Path());
	// The program stays in the launcher's temporary until its signature is checked: an
	// untrusted one must not take the place of the installed program it would replace. A
	// download that fails leaves no partly written file (it removes its own temporary).
	if (download->Download(path.c_str(), currentFolder.c_str(), DownloadMode::KeepTemporary) != DOWNLOAD_OK) {
		ErrorBox(1, IDS_DOWNLOAD_FAILED, IDS_DOWNLOAD_FAILED_DETAIL);
		return false;
	}
	const std::wstring temporary = download->WrittenFile();
	if (!VerifyTrustedProgram(temporary.c_str())) {
		DeleteFileW(temporary.c_str());
		LauncherTrace(L"untrusted " + download->LocalFile());
		ErrorBox(1, IDS_DOWNLOAD_FAILED, IDS_UNTRUSTED_PROGRAM_DETAIL);
		return false;
	}
	// Checked, it replaces the old program as any download does, and is started from there.
	if (download->PlaceKeptTemporary() != DOWNLOAD_OK) {
		ErrorBox(1, IDS_DOWNLOAD_FAILED, IDS_DOWNLOAD_FAILED_DETAIL);
		return false;
	}
	const std::wstring program = download->WrittenFile();
	std::wstring commandLine;
	HANDLE process = nullptr;
	DWORD startError = ERROR_FILENAME_EXCED_RANGE;
	if (BuildQuotedCommandLine(program, commandLine)) {
		LauncherTrace(L"run " + commandLine);
		process = StartProcess(commandLine, currentFolder.c_str());
		startError = GetLastError();
	}
	End();
	if (process == nullptr) {
		ErrorBox(static_cast<int>(startError), IDS_PROGRAM_START_FAILED, IDS_CREATE_PROCESS_DETAIL);
		LauncherExitProcess(EXIT_PROGRAM_NOT_STARTED);
		return false;
	}
	CloseHandle(process);
	LauncherExitProcess(0);
	return false;
}

bool UpdateRun::DownloadFile(const UpdateEntry& entry)
{
	std::wstring folder;
	const std::wstring path(entry.Path());
	if (!dialog.BuildTargetPath(entry.selector, entry.SubFolder(), nullptr, folder)
		|| download->Download(path.c_str(), folder.c_str()) != DOWNLOAD_OK) {
		ErrorBox(1, IDS_DOWNLOAD_FAILED, IDS_DOWNLOAD_FAILED_DETAIL);
		return false;
	}
	dialog.SetStatus(IDS_COMPLETED);
	return true;
}

bool UpdateRun::MakeFolder(const UpdateEntry& entry)
{
	std::wstring target;
	const std::wstring_view name = entry.Path();
	int error = REFUSED_PATH_ERROR;
	if (dialog.BuildTargetPath(entry.selector, entry.SubFolder(), &name, target)) {
		if (_wmkdir(target.c_str()) == 0 || errno == EEXIST) {
			dialog.SetStatus(IDS_FOLDER_CREATED);
			return true;
		}
		error = errno;
	}
	dialog.SetStatus(IDS_TERMINATING);
	ErrorBox(error, IDS_FOLDER_CREATE_FAILED, IDS_FOLDER_CREATE_FAILED_DETAIL);
	return false;
}

bool UpdateRun::DeleteEntryFile(const UpdateEntry& entry)
{
	std::wstring target;
	const std::wstring_view name = entry.Path();
	int error = REFUSED_PATH_ERROR;
	if (dialog.BuildTargetPath(entry.selector, entry.SubFolder(), &name, target)) {
		if (_wunlink(target.c_str()) == 0 || errno == ENOENT) {
			dialog.SetStatus(IDS_FILE_DELETED);
			return true;
		}
		error = errno;
	}
	if (error == EACCES) {
		ErrorBox(error, IDS_FILE_DELETE_FAILED, IDS_FILE_READ_ONLY_DETAIL);
	} else {
		kr::shellOpen(currentFolder.c_str());
		ErrorBox(error, IDS_FILE_DELETE_FAILED, IDS_FILE_DELETE_FAILED_DETAIL);
	}
	dialog.SetStatus(IDS_FAILED);
	return false;
}

bool UpdateRun::RemoveFolder(const UpdateEntry& entry)
{
	std::wstring target;
	const std::wstring_view name = entry.Path();
	int error = REFUSED_PATH_ERROR;
	if (dialog.BuildTargetPath(entry.selector, entry.SubFolder(), &name, target)) {
		if (_wrmdir(target.c_str()) == 0 || errno == ENOENT) {
			dialog.SetStatus(IDS_FOLDER_DELETED);
			return true;
		}
		error = errno;
	}
	ErrorBox(error, IDS_FOLDER_DELETE_FAILED, error == ENOTEMPTY ? IDS_FOLDER_NOT_EMPTY_DETAIL : IDS_FOLDER_DELETE_FAILED_DETAIL);
	dialog.SetStatus(IDS_FAILED);
	return false;
}

bool UpdateRun::Unzip(const UpdateEntry& entry)
{
	const std::wstring path(entry.Path());
	// 1-2. The archive into the current folder. It stays in the launcher's temporary beside
	// its name until it is installed and deleted, so that an update killed in between leaves
	// nothing the next start does not remove.
	LogText(path + L"를 " + currentFolder + L"에 받습니다.");
	if (download->Download(path.c_str(), currentFolder.c_str(), DownloadMode::KeepTemporary) != DOWNLOAD_OK) {
		ErrorBox(1, IDS_DOWNLOAD_FAILED, IDS_DOWNLOAD_FAILED_DETAIL);
		dialog.SetStatus(IDS_FAILED);
		return false;
	}
	const std::wstring archivePath = download->WrittenFile();
	dialog.SetStatus(IDS_UNPACKING);

	// 4-5. The target folder and the archive's name.
	std::wstring target;
	const bool targetBuilt = dialog.BuildTargetPath(entry.selector, entry.SubFolder(), nullptr, target);
	LogText(L"directory " + path + L"\r\n");
	const std::wstring name = ArchiveName(path);
	if (name.empty()) {
		ErrorBox(2, IDS_UNPACK_FAILED, IDS_ARCHIVE_NAME_DETAIL);
		dialog.SetStatus(IDS_FAILED);
		DeleteFileW(archivePath.c_str());
		if (targetBuilt) kr::shellOpen(target.c_str());
		return false;
	}
	if (!targetBuilt) {
		ErrorBox(4, IDS_UNPACK_FAILED, IDS_UNPACK_FAILED_DETAIL);
		dialog.SetStatus(IDS_FAILED);
		DeleteFileW(archivePath.c_str());
		LogText(L"error " + std::to_wstring(REFUSED_PATH_ERROR) + L": extract " + name + L" failed");
		return false;
	}
	LogText(L"extract " + name + L"\r\n");

	// 7. Open.
	kr::Unzipper unzipper;
	if (!unzipper.Open(archivePath.c_str())) {
		ErrorBox(3, IDS_UNPACK_FAILED, IDS_ARCHIVE_OPEN_DETAIL);
		dialog.SetStatus(IDS_FAILED);
		DeleteFileW(archivePath.c_str());
		LogText(L"create " + name + L" failed");
		kr::shellOpen(target.c_str());
		return false;
	}
	// 8. Extract.
	const int result = unzipper.ExtractAll(target.c_str());
	if (result != 0) {
		ErrorBox(4, IDS_UNPACK_FAILED, IDS_UNPACK_FAILED_DETAIL);
		dialog.SetStatus(IDS_FAILED);
		unzipper.Close();
		DeleteFileW(archivePath.c_str());
		LogText(L"error " + std::to_wstring(result) + L": extract " + name + L" failed");
		kr::shellOpen(target.c_str());
		return false;
	}
	// 9. Done.
	unzipper.Close();
	DeleteFileW(archivePath.c_str());
	dialog.SetStatus(IDS_COMPLETED);
	return true;
}

bool UpdateRun::ShowNotice(const UpdateEntry& entry)
{
	std::wstring caption;
	AfxLoadString(IDS_NOTICE, caption);
	const std::wstring text = NoticeText(entry.Path());
	LauncherMessageBox(dialog.m_hWnd, text.c_str(), caption.c_str(), MB_OK);
	dialog.PressCancel();
	return false;
}

// Steps 1 to 14 of the conversation; the list is filled when it returns true.
bool Converse(CZeltAUDlg& dialog, std::list<UpdateEntry>& entries, DownloadServer& server)
{
	// 1-2. Socket services and the game's presence.
	if (!AfxSocketInit()) {
		AfxMessageBox(IDS_SOCKET_FAILED);
		return false;
	}
	if (!dialog.IsGameInstalled()) {
		CWinApp* app = AfxGetApp();
		LauncherMessageBox(dialog.m_hWnd, NOT_INSTALLED, app != nullptr ? app->m_pszAppName.c_str() : L"", MB_OK | MB_ICONERROR);
		return false;
	}

	// 3-4. The connection.
	CSocket connection;
	if (!connection.Create()) {
		dialog.SetStatus(IDS_SOCKET_FAILED);
		return false;
	}
	const std::wstring host = ReadUpdateServerHost();
	if (!connection.Connect(host.c_str(), UPDATE_SERVER_PORT)) {
		ConversationFailed(dialog, connection);
		return false;
	}
	dialog.StripGameFolder();
	dialog.SetStatus(IDS_SERVER_ACCESSED);

	// 7. The protocol number.
	std::wstring numberText;
	AfxLoadString(IDS_PROTOCOL_NUMBER, numberText);
	const std::string numberBytes(numberText.begin(), numberText.end());
	if (!SendProtocolNumber(connection, ParseSignedDecimal(numberBytes.c_str())) || !ReadReply(connection)) {
		ConversationFailed(dialog, connection);
		return false;
	}

	// 8. The launcher's version: a launcher file without one cannot take part in updates.
	wchar_t version[128];
	if (!GetLauncherVersion(version, 128)) {
		connection.Close();
		CErrorDlg(0, IDS_NO_VERSION, IDS_NO_VERSION_DETAIL, &dialog);
		LauncherExitProcess(EXIT_NO_VERSION);
		return false;
	}
	if (!SendLauncherVersion(connection, version) || !ReadReply(connection)) {
		ConversationFailed(dialog, connection);
		return false;
	}

	// 9-10. The game's version.
	if (!SendGameVersion(connection, dialog.GetGameVersion())) {
		ConversationFailed(dialog, connection);
		return false;
	}
	dialog.SetStatus(IDS_RETRIEVING);

	// 11-12. The download server.
	char reply[DOWNLOAD_SERVER_BYTES + 1];
	int received = 0;
	if (!ReceiveText(connection, reply, DOWNLOAD_SERVER_BYTES, received)) {
		ConversationFailed(dialog, connection);
		return false;
	}
	server = ParseDownloadServer(std::string_view(reply, static_cast<std::size_t>(received)));
	if (!SendNext(connection)) {
		ConversationFailed(dialog, connection);
		return false;
	}

	// 13. The list, one line per receive, until the end line.
	for (;;) {
		char line[LINE_BYTES + 1];
		if (!ReceiveText(connection, line, LINE_BYTES, received)) {
			entries.clear();
			ConversationFailed(dialog, connection);
			return false;
		}
		UpdateEntry entry;
		const int parsed = CZeltAUDlg::ParseUpdateLine(line, entry);
		if (parsed == PARSE_END_OF_LIST) break;
		if (parsed == PARSE_ENTRY) entries.push_back(entry);
		if (!SendNext(connection)) {
			entries.clear();
			ConversationFailed(dialog, connection);
			return false;
		}
	}
	connection.Close();
	return true;
}

}  // namespace

UINT UpdateThreadProc(void* window)
{
	auto& dialog = *static_cast<CZeltAUDlg*>(window);
	// The shell (opened after some failures) wants COM on this thread.
	const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
	std::list<UpdateEntry> entries;
	DownloadServer server;
	if (Converse(dialog, entries, server)) {
		if (entries.empty()) {
			dialog.SetStatus(IDS_LATEST_INSTALLED);
			dialog.EnableStart(false);
		} else {
			UpdateRun run(dialog, entries, server);
			run.Process();
		}
	}
	LauncherTrace(L"update-thread-end");
	if (SUCCEEDED(com)) CoUninitialize();
	return 0;
}
