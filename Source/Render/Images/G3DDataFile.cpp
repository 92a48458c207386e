/*
 * Hands the renderer's data-file opens to the client's lookup, and opens a CP949 path directly by
 * converting path and mode to UTF-16.
 */
#include "Render/Images/G3DDataFile.h"

#include <windows.h>

#include <string>

#include "Core/Data/DataFile.h"

std::FILE* RendererOpenDataFileW(const wchar_t* path, const wchar_t* mode)
{
	return OpenDataFile(path, mode);
}

std::FILE* RendererOpenDataFileA(const char* path, const char* mode)
{
	return OpenDataFileA(path, mode);
}

std::FILE* RendererOpenFileA(const char* path, const char* mode)
{
	if (path == nullptr || path[0] == 0 || mode == nullptr)
		return nullptr;
	const int pathUnits = MultiByteToWideChar(949, 0, path, -1, nullptr, 0);
	const int modeUnits = MultiByteToWideChar(949, 0, mode, -1, nullptr, 0);
	// A count of 1 is the terminator alone and 0 a failed conversion, so no empty path or mode
	// gets as far as the open.
	if (pathUnits <= 1 || modeUnits <= 1)
		return nullptr;
	std::wstring widePath(pathUnits, L'\0');
	std::wstring wideMode(modeUnits, L'\0');
	MultiByteToWideChar(949, 0, path, -1, widePath.data(), pathUnits);
	MultiByteToWideChar(949, 0, mode, -1, wideMode.data(), modeUnits);
	return _wfopen(widePath.c_str(), wideMode.c_str());
}
