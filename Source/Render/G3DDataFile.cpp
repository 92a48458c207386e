// A local stand-in for the client's data-file lookup until the renderer is linked with it.
#include "Render/G3DDataFile.h"

#include <windows.h>

#include <string>

namespace {

// The first conversion call only measures, and its count includes the terminator, so 1 means no
// text and 0 a failed conversion; both come back as an empty string, as null does.
std::wstring FromCp949(const char* text)
{
	if (text == nullptr || text[0] == 0)
		return {};
	const int n = MultiByteToWideChar(949, 0, text, -1, nullptr, 0);
	if (n <= 1)
		return {};
	std::wstring out(n, L'\0');
	MultiByteToWideChar(949, 0, text, -1, out.data(), n);
	// Drops the terminator that a source length of -1 makes the call write, so that the string's
	// length covers the text alone.
	out.resize(n - 1);
	return out;
}

}  // namespace

std::FILE* RendererOpenDataFileW(const wchar_t* path, const wchar_t* mode)
{
	if (path == nullptr || path[0] == 0 || mode == nullptr)
		return nullptr;
	const std::wstring whole = path;
	const size_t slash = whole.rfind(L'\\');
	const std::wstring base = slash == std::wstring::npos ? whole : whole.substr(slash + 1);
	// For "ui\a.bmp" the base is "a.bmp" and the last try is the whole path; a path without a
	// backslash is its own base. The first place that opens wins.
	const std::wstring places[] = {L"kvaro/kr/" + base, L"kvaro/common/" + base, whole};
	for (const std::wstring& place : places) {
		if (std::FILE* file = _wfopen(place.c_str(), mode))
			return file;
	}
	return nullptr;
}

std::FILE* RendererOpenDataFileA(const char* path, const char* mode)
{
	const std::wstring widePath = FromCp949(path);
	const std::wstring wideMode = FromCp949(mode);
	if (widePath.empty())
		return nullptr;
	return RendererOpenDataFileW(widePath.c_str(), wideMode.c_str());
}

std::FILE* RendererOpenFileA(const char* path, const char* mode)
{
	const std::wstring widePath = FromCp949(path);
	const std::wstring wideMode = FromCp949(mode);
	if (widePath.empty())
		return nullptr;
	return _wfopen(widePath.c_str(), wideMode.c_str());
}
