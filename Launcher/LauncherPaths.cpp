#include "LauncherPaths.h"

#include <initializer_list>

#include "LauncherTemporaries.h"

namespace {

bool IsSeparator(wchar_t unit) { return unit == L'/' || unit == L'\\'; }

// A component made only of dots and spaces, with at least two dots: ".." itself and the
// forms ("...", ".. ") that the file system's name rules may turn into it.
bool IsParentLike(std::wstring_view component)
{
	int dots = 0;
	for (const wchar_t unit : component) {
		if (unit == L'.') ++dots;
		else if (unit != L' ') return false;
	}
	return dots >= 2;
}

wchar_t UpperAscii(wchar_t unit) { return unit >= L'a' && unit <= L'z' ? static_cast<wchar_t>(unit - L'a' + L'A') : unit; }

bool SameUpper(std::wstring_view text, std::wstring_view upper)
{
	if (text.size() != upper.size()) return false;
	for (std::size_t i = 0; i < text.size(); ++i)
		if (UpperAscii(text[i]) != upper[i]) return false;
	return true;
}

// The port digits the file system takes after COM and LPT: 0 to 9 and the superscripts 1-3.
bool IsPortDigit(wchar_t unit)
{
	return (unit >= L'0' && unit <= L'9') || unit == 0x00B9 || unit == 0x00B2 || unit == 0x00B3;
}

// Calls visit for each component between separators (empty ones included).
template <typename Visit>
bool AllComponents(std::wstring_view name, Visit visit)
{
	std::size_t start = 0;
	for (std::size_t i = 0; i <= name.size(); ++i) {
		if (i == name.size() || IsSeparator(name[i])) {
			if (!visit(name.substr(start, i - start))) return false;
			start = i + 1;
		}
	}
	return true;
}

// The checks shared by every server-named text; a leading separator is judged by the caller.
bool HasSafeComponents(std::wstring_view name)
{
	if (name.find(L':') != std::wstring_view::npos) return false;
	return AllComponents(name, [](std::wstring_view component) {
		return !IsParentLike(component) && !IsReservedDeviceName(component) && !IsLauncherTemporaryName(component);
	});
}

// A component made only of dots and spaces names nothing of its own: the file system drops
// trailing dots and spaces, so " " and ". " name the folder they stand in, as "." does.
bool NamesNothing(std::wstring_view component)
{
	return component.find_first_not_of(L". ") == std::wstring_view::npos;
}

bool Fits(const std::wstring& text, std::size_t limit) { return text.size() <= limit; }

}  // namespace

bool IsReservedDeviceName(std::wstring_view component)
{
	// The file system drops trailing dots and spaces, and takes the device from the part
	// before the first dot (trailing spaces dropped again): "nul.txt", "Com1 .dat." are NUL and COM1.
	while (!component.empty() && (component.back() == L'.' || component.back() == L' ')) component.remove_suffix(1);
	std::wstring_view base = component.substr(0, component.find(L'.'));
	while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
	for (const std::wstring_view device : {L"CON", L"NUL", L"AUX", L"PRN", L"CONIN$", L"CONOUT$"})
		if (SameUpper(base, device)) return true;
	return base.size() == 4 && (SameUpper(base.substr(0, 3), L"COM") || SameUpper(base.substr(0, 3), L"LPT")) && IsPortDigit(base[3]);
}

bool IsSafeRelativeName(std::wstring_view name)
{
	if (!name.empty() && IsSeparator(name.front())) return false;
	return HasSafeComponents(name);
}

bool IsSafeEntryName(std::wstring_view name)
{
	if (!IsSafeRelativeName(name)) return false;
	bool namesSomething = false;
	AllComponents(name, [&](std::wstring_view component) {
		if (!NamesNothing(component)) namesSomething = true;
		return true;
	});
	return namesSomething;
}

bool IsSafeSubFolder(std::wstring_view subFolder)
{
	if (!subFolder.empty() && !IsSeparator(subFolder.front())) return false;
	return HasSafeComponents(subFolder);
}

bool BuildTargetPath(std::wstring_view base, std::wstring_view subFolder, const std::wstring_view* name, std::wstring& out)
{
	if (!IsSafeSubFolder(subFolder)) return false;
	if (name != nullptr && !IsSafeEntryName(*name)) return false;
	std::wstring path(base);
	path += subFolder;
	if (name != nullptr) {
		path += L'\\';
		path += *name;
	}
	if (!Fits(path, MAX_TARGET_PATH)) return false;
	out = std::move(path);
	return true;
}

std::wstring StripTrailingBackslash(std::wstring_view folder)
{
	if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
	return std::wstring(folder);
}

bool BuildLocalPath(std::wstring_view folder, std::wstring_view path, std::wstring& out)
{
	std::wstring_view fileName = path;
	const std::size_t slash = path.rfind(L'/');
	if (slash != std::wstring_view::npos && slash + 1 != path.size()) fileName = path.substr(slash + 1);
	if (!IsSafeEntryName(fileName)) return false;
	std::wstring local(folder);
	if (local.empty() || !IsSeparator(local.back())) local += L'\\';
	local += fileName;
	if (!Fits(local, MAX_LOCAL_PATH)) return false;
	out = std::move(local);
	return true;
}

bool BuildObjectName(std::wstring_view path, std::wstring& out)
{
	// Control characters (a list field may hold CR and LF) have no place in a request line
	// and would end it early.
	for (const wchar_t unit : path)
		if (unit < 0x20 || unit == 0x7F) return false;
	std::wstring object;
	if (path.empty() || path.front() != L'/') object = L"/";
	object += path;
	if (!Fits(object, MAX_OBJECT_NAME)) return false;
	out = std::move(object);
	return true;
}

bool BuildGameExePath(std::wstring_view gameFolder, std::wstring& out)
{
	std::wstring path(gameFolder);
	path += L"\\Zelt.exe";
	if (!Fits(path, MAX_TARGET_PATH)) return false;
	out = std::move(path);
	return true;
}

bool BuildGameCommandLine(std::wstring_view gameExePath, std::uint32_t windowHandle, std::wstring& out)
{
	std::wstring line = L"\"";
	line += gameExePath;
	line += L"\" ";
	// Eight upper-case hexadecimal digits with leading zeros, as "%p" prints a 32-bit handle.
	for (int shift = 28; shift >= 0; shift -= 4) line += L"0123456789ABCDEF"[(windowHandle >> shift) & 0xFu];
	if (!Fits(line, MAX_TARGET_PATH)) return false;
	out = std::move(line);
	return true;
}

bool BuildQuotedCommandLine(std::wstring_view programPath, std::wstring& out)
{
	std::wstring line = L"\"";
	line += programPath;
	line += L"\"";
	if (!Fits(line, MAX_TARGET_PATH)) return false;
	out = std::move(line);
	return true;
}
