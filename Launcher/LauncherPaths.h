#pragma once
// The launcher's file paths and command lines: where an update entry acts, where a download
// is written, the object name requested from the download server, the game's program path
// and command line, and the rules that keep server-named paths inside their base folder.
// Every builder refuses (returns false) instead of cutting a text that is too long.
// Portable: no Windows header.
#include <cstdint>
#include <string>
#include <string_view>

// Limits of the buffers the launcher's paths are built in (units, without the terminator).
constexpr std::size_t MAX_TARGET_PATH = 259;   // target paths, the game program and its command line
constexpr std::size_t MAX_LOCAL_PATH = 127;    // the local file of a download
constexpr std::size_t MAX_OBJECT_NAME = 255;   // the object name of a download request

// One path component that the file system would take for a device instead of a file: CON,
// NUL, AUX, PRN, COM0-COM9, LPT0-LPT9 (also with the superscript digits 1-3), CONIN$ and
// CONOUT$, in any case, with any extension, trailing dots and spaces ignored. Writing to
// such a name "succeeds" without any file being written.
bool IsReservedDeviceName(std::wstring_view component);

// A server-named relative name (an entry's path, a zip entry name, a download's file name):
// refused when it is absolute, names a drive or holds a ':' anywhere, begins with '/' or
// '\', has a component of dots (and spaces) with two or more dots, which the file system
// would take for the parent folder, a component that names a device, or one that carries
// the name of the launcher's own temporaries (LauncherTemporaries.h), which its start
// removes. Either separator counts. An empty name is allowed.
bool IsSafeRelativeName(std::wstring_view name);
// The same for names that must name something below the base (the file or folder an entry
// creates or removes): also refused when empty or made only of separators and "." parts,
// which would name the base folder itself.
bool IsSafeEntryName(std::wstring_view name);
// An entry's sub-folder, appended directly to its base folder: empty, or beginning with a
// separator (else it would extend the base folder's own name, "C:\G" + "x" = "C:\Gx"),
// and otherwise safe as above (devices included).
bool IsSafeSubFolder(std::wstring_view subFolder);

// The base folder with the sub-folder appended, then "\" and the name when one is given
// (name may be null). False when the sub-folder or name is refused or the result exceeds
// MAX_TARGET_PATH. The base is the game folder without its trailing '\' or the system folder.
bool BuildTargetPath(std::wstring_view base, std::wstring_view subFolder, const std::wstring_view* name, std::wstring& out);

// A game folder as used for building paths: one trailing '\' removed ("C:\" becomes "C:").
std::wstring StripTrailingBackslash(std::wstring_view folder);

// The local file of a download: the folder, '\' unless it already ends with '\' or '/', and
// the file name (the path's part after its last '/'). False when the file name is refused
// or the result exceeds MAX_LOCAL_PATH.
bool BuildLocalPath(std::wstring_view folder, std::wstring_view path, std::wstring& out);
// The object requested: the path when it begins with '/', else "/" and the path. False
// beyond MAX_OBJECT_NAME, and for a path holding control characters.
bool BuildObjectName(std::wstring_view path, std::wstring& out);

// The game folder, "\" and "Zelt.exe".
bool BuildGameExePath(std::wstring_view gameFolder, std::wstring& out);
// '"', the game program path, '"', ' ', and the window handle as eight upper-case
// hexadecimal digits.
bool BuildGameCommandLine(std::wstring_view gameExePath, std::uint32_t windowHandle, std::wstring& out);
// A program path in double quotes, for starting a downloaded program.
bool BuildQuotedCommandLine(std::wstring_view programPath, std::wstring& out);
