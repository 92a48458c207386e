/*
 * Locates the settings file through the running program's own path and reads the update host from
 * it, with loopback as the fallback.
 */
#include "LauncherSettings.h"

#include <windows.h>

namespace {
constexpr const wchar_t* DEFAULT_HOST = L"127.0.0.1";
// Longer than any DNS name (253 characters).
constexpr DWORD MAX_HOST = 256;
}  // namespace

std::wstring ReadUpdateServerHost()
{
	wchar_t program[MAX_PATH];
	const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
	if (length == 0 || length >= MAX_PATH) return DEFAULT_HOST;
	std::wstring file(program, length);
	const std::size_t slash = file.find_last_of(L"\\/");
	file.erase(slash == std::wstring::npos ? 0 : slash + 1);
	file += L"ZeltAU.ini";
	wchar_t host[MAX_HOST] = {};
	GetPrivateProfileStringW(L"Update", L"UpdateServerHost", DEFAULT_HOST, host, MAX_HOST, file.c_str());
	// The default passed above covers a missing key; a key with an empty value yields empty text.
	if (host[0] == L'\0') return DEFAULT_HOST;
	return host;
}
