/*
 * Reads version resources through the Win32 version functions and starts programs. The launcher's
 * version comes from a text value in the resource, the game's from the binary fixed block, and
 * failures give an empty text, a fixed fallback or false instead of an exception.
 */
#include "ExeVersion.h"

#include "Afx.h"
#include "UpdateList.h"

CEXEVersion::CEXEVersion(const wchar_t* path)
{
	DWORD ignored = 0;
	const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
	if (size == 0) return;
	block.resize(size);
	// An unreadable block is dropped, so IsValid reports it like a missing one.
	if (!GetFileVersionInfoW(path, 0, size, block.data())) block.clear();
}

std::wstring CEXEVersion::GetFileVersion()
{
	if (block.empty()) return {};
	valueLength = 80;
	void* found = nullptr;
	if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\041204B0\\FileVersion", &found, &valueLength) || found == nullptr)
		return {};
	// This points into block, so it is valid only while block is unchanged.
	value = static_cast<const wchar_t*>(found);
	// The reported length counts the terminating zero; the text ends at the first zero anyway.
	std::wstring text(value, valueLength);
	const std::size_t zero = text.find(L'\0');
	if (zero != std::wstring::npos) text.resize(zero);
	return text;
}

bool GetLauncherVersion(wchar_t* buffer, std::size_t capacity)
{
	if (capacity == 0) return false;
	buffer[0] = L'\0';
	CWinApp* app = AfxGetApp();
	const std::wstring name = (app != nullptr ? app->m_pszAppName : std::wstring(L"ZeltAU")) + L".exe";
	CEXEVersion version(name.c_str());
	if (!version.IsValid()) return false;
	std::wstring text = version.GetFileVersion();
	// Leaves room for the terminator: with capacity 8, "1, 0, 0, 12" is stored as "1, 0, 0".
	if (text.size() >= capacity) text.resize(capacity - 1);
	text.copy(buffer, text.size());
	buffer[text.size()] = L'\0';
	return true;
}

std::string QueryGameVersion(const wchar_t* programPath)
{
	DWORD ignored = 0;
	const DWORD size = GetFileVersionInfoSizeW(programPath, &ignored);
	if (size == 0) return std::string(NO_GAME_VERSION);
	std::vector<unsigned char> block(size);
	if (!GetFileVersionInfoW(programPath, 0, size, block.data())) return std::string(NO_GAME_VERSION);
	void* found = nullptr;
	UINT length = 0;
	// The root path selects the fixed block, and the length check ensures a whole VS_FIXEDFILEINFO
	// is there before the cast.
	if (!VerQueryValueW(block.data(), L"\\", &found, &length) || found == nullptr || length < sizeof(VS_FIXEDFILEINFO))
		return std::string(NO_GAME_VERSION);
	const auto* info = static_cast<const VS_FIXEDFILEINFO*>(found);
	return FormatGameVersion(info->dwFileVersionMS, info->dwFileVersionLS);
}

HANDLE StartProcess(const std::wstring& commandLine, const wchar_t* workingFolder)
{
	// CreateProcessW may write into its command line, so it gets a modifiable, zero-terminated
	// copy.
	std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
	line.push_back(L'\0');
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process = {};
	if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder, &startup, &process)) return nullptr;
	CloseHandle(process.hThread);
	// The caller owns this handle and has to close it.
	return process.hProcess;
}
