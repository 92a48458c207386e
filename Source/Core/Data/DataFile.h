#pragma once
// The data-file lookup: a data file is looked for in the language folder ("kvaro/" + the
// `language` setting + "/"), then in "kvaro/common/", then in a third place, either as a
// Win32 handle or as a C run-time stream, and the whole-file read of the string table.
// Names that could leave the game folder (a ".." component, a drive, a leading separator)
// are refused.
#include <cstdio>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrFile.h"

// Opens a data file for reading by its UTF-16 relative name, trying the language folder,
// then "kvaro/common/", then "kvaro/" + name. kr::FileException when none opens, or when
// the name is refused.
kr::FileHandle OpenDataFileHandle(const wchar_t* name);

// The whole data file as a heap byte array (empty for an empty file). kr::FileException
// when it cannot be opened; kr::TooBigException and kr::EofException as for
// kr::readWholeFile. The handle is closed in every case.
kr::String ReadDataFileBytes(const wchar_t* name);

// Opens a data stream with a C run-time mode ("rb", "rt"). The language folder and
// "kvaro/common/" are tried with the part of the path after its last backslash (a forward
// slash does not separate), then the path unchanged. A base name that would leave its folder
// gives null; a whole path that would leave the game folder (a drive, a leading separator, a
// ".." component) is not opened unchanged, but its base name is still looked for in the two
// folders. Null for an empty path, or when no place opens; never throws.
std::FILE* OpenDataFile(const wchar_t* path, const wchar_t* mode);
// The same for a CP949 path and mode.
std::FILE* OpenDataFileA(const char* path, const char* mode);

// True when text can stand as the `language` setting, that is as one folder name: 1 to 32
// ASCII letters, digits, '_' or '-'.
bool IsPlainFolderName(kr::RangeA text);
