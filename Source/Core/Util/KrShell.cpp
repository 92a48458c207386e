/*
 * File-system and shell helpers that work on paths relative to the current directory unless given
 * absolute ones. An installed hook replaces the shell launch completely; passing null restores it.
 */
#include "Core/Util/KrShell.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "Core/Util/KrFile.h"

namespace kr {
namespace {

ShellOpenHook shellOpenHook = nullptr;

bool CreateLevel(const std::wstring& folder)
{
	return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool createFolders(const wchar_t* path)
{
	const std::wstring text(path);
	// Creates the parents from the outside in, because CreateDirectoryW makes one level at a time:
	// a/b/c tries a, then a/b. Only forward slashes separate levels.
	for (std::size_t slash = text.find(L'/'); slash != std::wstring::npos; slash = text.find(L'/', slash + 1)) {
		if (!CreateLevel(text.substr(0, slash))) return false;
	}
	// The last level's result is not examined, so true vouches for the parents alone.
	CreateDirectoryW(text.c_str(), nullptr);
	return true;
}

void shellOpen(const wchar_t* path)
{
	if (shellOpenHook != nullptr) {
		shellOpenHook(path);
		return;
	}
	ShellExecuteW(nullptr, L"open", path, L"", L"", SW_SHOWNORMAL);
}

void setShellOpenHook(ShellOpenHook hook)
{
	shellOpenHook = hook;
}

}  // namespace kr

bool moveToJunk(const wchar_t* path)
{
	CreateDirectoryW(L"junk", nullptr);
	// Numbers far beyond any real count of moved files are ignored rather than overflowed.
	constexpr std::uint64_t LARGEST_NUMBER = 0x7FFFFFFE;
	std::uint64_t largest = 0;
	for (kr::DirIterator it(L"junk/*.*"); it.HasEntry(); it.Next()) {
		const wchar_t* name = it.Name();
		std::uint64_t value = 0;
		bool digits = *name != L'\0';
		for (const wchar_t* p = name; *p != L'\0' && digits; ++p) {
			if (*p < L'0' || *p > L'9') digits = false;
			else if (value <= LARGEST_NUMBER) value = value * 10 + static_cast<std::uint64_t>(*p - L'0');
		}
		if (digits && value <= LARGEST_NUMBER && value > largest) largest = value;
	}
	// One above the largest all-digit name is free among the counted entries: with 3, 12 and
	// notes.txt present, the target is junk/13.
	const std::wstring target = L"junk/" + std::to_wstring(largest + 1);
	return MoveFileW(path, target.c_str()) != FALSE;
}
