/*
 * Names temporaries by suffix, recognises such names again, and converts the folder list to and
 * from bytes. The writer ends each folder with a line feed, and the parser accepts a folder only
 * on reaching that line feed, so a half-written last line drops out.
 */
#include "LauncherTemporaries.h"

#include <algorithm>

namespace {

wchar_t LowerAscii(wchar_t unit) { return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit - L'A' + L'a') : unit; }

}  // namespace

std::wstring TemporaryPathFor(std::wstring_view target)
{
	std::wstring path(target);
	path += TEMPORARY_SUFFIX;
	return path;
}

bool IsLauncherTemporaryName(std::wstring_view component)
{
	while (!component.empty() && (component.back() == L'.' || component.back() == L' ')) component.remove_suffix(1);
	// Keeps the subtraction below from wrapping around on a short name.
	if (component.size() < TEMPORARY_SUFFIX.size()) return false;
	const std::wstring_view end = component.substr(component.size() - TEMPORARY_SUFFIX.size());
	// Only the name is lowered, as the suffix is already lower-case.
	return std::equal(end.begin(), end.end(), TEMPORARY_SUFFIX.begin(), [](wchar_t a, wchar_t b) { return LowerAscii(a) == b; });
}

std::wstring_view FolderOf(std::wstring_view path)
{
	const std::size_t separator = path.find_last_of(L"\\/");
	if (separator == std::wstring_view::npos) return {};
	return path.substr(0, separator);
}

std::string TemporaryFolderListLine(std::wstring_view folder)
{
	std::string bytes;
	bytes.reserve((folder.size() + 1) * 2);
	auto put = [&](wchar_t unit) {
		// Low byte first: 'A' (0x0041) becomes 41 00.
		bytes.push_back(static_cast<char>(unit & 0xFF));
		bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
	};
	for (const wchar_t unit : folder) put(unit);
	put(L'\n');
	return bytes;
}

std::vector<std::wstring> ParseTemporaryFolderList(std::string_view bytes)
{
	std::vector<std::wstring> folders;
	std::wstring line;
	bool usable = true;
	// An odd byte left at the end is never read as half a unit.
	for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
		const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
		if (unit != L'\n') {
			// One control character spoils the whole line, until the next line feed resets the
			// flag.
			if (unit < 0x20) usable = false;
			line.push_back(unit);
			continue;
		}
		if (usable && !line.empty() && std::find(folders.begin(), folders.end(), line) == folders.end()) folders.push_back(line);
		line.clear();
		usable = true;
	}
	return folders;
}
