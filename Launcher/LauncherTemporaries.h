#pragma once
// The names of the launcher's own temporary files and the list of folders that may hold
// them. A download or an extracted file is written beside its target under the target's
// name and TEMPORARY_SUFFIX, then put in the target's place in one step; the folders are
// listed first, so that the launcher's next start can find what a killed update left.
// Server-named paths may not use the suffix, so a file that carries it is always the
// launcher's own. Portable: no Windows header.
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::wstring_view TEMPORARY_SUFFIX = L".~zeltau.tmp";
// The list of folders, in the current folder of the launcher (its game folder).
inline constexpr const wchar_t* TEMPORARY_FOLDER_LIST = L"ZeltAU.unfinished";

// The temporary of a target: the target's path with the suffix.
std::wstring TemporaryPathFor(std::wstring_view target);
// Whether a file name (one component) is of the launcher's temporaries: it ends with the
// suffix in any case, trailing dots and spaces ignored as the file system ignores them.
bool IsLauncherTemporaryName(std::wstring_view component);
// The folder part of a path: the text before its last '\' or '/', empty when it has none.
std::wstring_view FolderOf(std::wstring_view path);

// One line of the folder list: the folder's UTF-16 units (little-endian) and a line feed.
std::string TemporaryFolderListLine(std::wstring_view folder);
// The folders of a list file's bytes, each once, in order. A last line without its line
// feed (cut off by a kill while it was written) and lines holding control characters are
// left out.
std::vector<std::wstring> ParseTemporaryFolderList(std::string_view bytes);
