#include "TemporaryFiles.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "LauncherTemporaries.h"
#include "Prompts.h"

namespace {

// The folders listed since the list was last removed, so that each is written once, and
// the list they were written to (the current folder's).
std::mutex listedLock;
std::vector<std::wstring> listed;
std::wstring listedIn;

std::wstring FullPath(const std::wstring& path)
{
	const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
	if (size == 0) return path;
	std::wstring full(size, L'\0');
	const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
	if (length == 0 || length >= size) return path;
	full.resize(length);
	return full;
}

// Appends the folder to the list, written through to the disk before the temporary exists.
// A list that cannot be written does not stop the update: only the cleaning after a kill is
// lost.
void ListFolder(const std::wstring& folder)
{
	std::lock_guard<std::mutex> hold(listedLock);
	const std::wstring list = FullPath(TEMPORARY_FOLDER_LIST);
	if (list != listedIn) {
		listed.clear();
		listedIn = list;
	}
	if (std::find(listed.begin(), listed.end(), folder) != listed.end()) return;
	HANDLE file = CreateFileW(list.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
		FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
	if (file == INVALID_HANDLE_VALUE) return;
	const std::string line = TemporaryFolderListLine(folder);
	DWORD written = 0;
	const bool ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size()
		&& FlushFileBuffers(file);
	CloseHandle(file);
	if (ok) listed.push_back(folder);
}

std::string ReadList()
{
	HANDLE list = CreateFileW(TEMPORARY_FOLDER_LIST, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (list == INVALID_HANDLE_VALUE) return {};
	std::string bytes;
	char buffer[4096];
	DWORD read = 0;
	while (ReadFile(list, buffer, sizeof buffer, &read, nullptr) && read != 0) bytes.append(buffer, read);
	CloseHandle(list);
	return bytes;
}

// Deletes the launcher temporaries directly in one folder; false when one stays.
bool CleanFolder(const std::wstring& folder)
{
	WIN32_FIND_DATAW found;
	const std::wstring pattern = folder + L"\\*";
	HANDLE search = FindFirstFileW(pattern.c_str(), &found);
	if (search == INVALID_HANDLE_VALUE) return true;
	bool clean = true;
	do {
		if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
		if (!IsLauncherTemporaryName(found.cFileName)) continue;
		const std::wstring path = folder + L"\\" + found.cFileName;
		LauncherTrace(L"stale-temporary " + path);
		if (!DeleteFileW(path.c_str())) clean = false;
	} while (FindNextFileW(search, &found));
	FindClose(search);
	return clean;
}

}  // namespace

HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary)
{
	temporary = TemporaryPathFor(target);
	// A target just below the path limit has a temporary beyond it: that one is named in the
	// long form, which every later call on it (write, move, delete) accepts.
	if (temporary.size() >= MAX_PATH) temporary = L"\\\\?\\" + FullPath(temporary);
	const std::wstring folder(FolderOf(FullPath(temporary)));
	if (!folder.empty()) ListFolder(folder);
	return CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool FinishTemporary(HANDLE file)
{
	const bool flushed = FlushFileBuffers(file) != FALSE;
	const DWORD error = GetLastError();
	CloseHandle(file);
	if (!flushed) SetLastError(error);
	return flushed;
}

bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target)
{
	LauncherTrace(L"replace " + target);
	return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void RemoveStaleTemporaries()
{
	std::lock_guard<std::mutex> hold(listedLock);
	bool clean = true;
	for (const std::wstring& folder : ParseTemporaryFolderList(ReadList()))
		if (!CleanFolder(folder)) clean = false;
	if (clean) DeleteFileW(TEMPORARY_FOLDER_LIST);
	listed.clear();
}
