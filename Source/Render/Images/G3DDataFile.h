#pragma once
// The client's data-file lookup as the renderer's loaders use it: a name is tried in the
// language folder, then in "kvaro/common/" (both by its part after the last backslash),
// then as given. Null when no place opens.
#include <cstdio>

std::FILE* RendererOpenDataFileA(const char* path, const char* mode);
std::FILE* RendererOpenDataFileW(const wchar_t* path, const wchar_t* mode);

// Opens a CP949 path exactly as given, without the lookup.
std::FILE* RendererOpenFileA(const char* path, const char* mode);
