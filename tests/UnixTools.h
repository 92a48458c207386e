#pragma once
// For tests that run the python tools of tools/ (fake servers, generators) from inside
// Wine: Unix paths seen through drive Z:, the tools started as Unix processes, and their
// log files read back. Wine gives no handle to wait on for such a process, so tests wait
// for a line in its log instead. Header-only.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace unix_tools {

inline std::wstring Wide(const std::string& s)
{
	return std::wstring(s.begin(), s.end());
}

// A Unix path as Wine sees it through drive Z:.
inline std::wstring WinePath(const std::string& unixPath)
{
	std::wstring path = L"Z:" + Wide(unixPath);
	for (wchar_t& c : path) {
		if (c == L'/')
			c = L'\\';
	}
	return path;
}

// A Windows path as a Unix path (Wine's own conversion), for handing folders that a test
// made, such as its temporary folder, to the tools; the path unchanged outside Wine.
inline std::string UnixPathOf(const std::wstring& windowsPath)
{
	using GetUnixName = char*(CDECL*)(LPCWSTR);
	auto convert = reinterpret_cast<GetUnixName>(
		reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
	char* unix = convert != nullptr ? convert(windowsPath.c_str()) : nullptr;
	if (unix == nullptr) {
		std::string same;
		for (wchar_t c : windowsPath)
			same += static_cast<char>(c);
		return same;
	}
	std::string out(unix);
	HeapFree(GetProcessHeap(), 0, unix);
	return out;
}

// The whole file, empty when it does not exist (yet).
inline std::string ReadFile(const std::string& unixPath)
{
	std::ifstream in(WinePath(unixPath).c_str(), std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

inline void WriteFile(const std::string& unixPath, const std::string& text)
{
	std::ofstream out(WinePath(unixPath).c_str(), std::ios::binary);
	out << text;
}

// Starts python3 on a script of tools/ with the given arguments; it ends by itself.
inline bool StartTool(const std::string& script, const std::wstring& arguments)
{
	std::wstring command = L"/usr/bin/python3 " + Wide(std::string(ZELT_SOURCE_DIR) + "/tools/" + script) + L" " + arguments;
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process = {};
	if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
		return false;
	CloseHandle(process.hThread);
	CloseHandle(process.hProcess);
	return true;
}

// Starts a fake server on a port with a scenario file; it ends after the scenario's lifetime.
inline bool StartFake(const std::string& script, std::uint16_t port, const std::string& scenario, const std::string& log)
{
	return StartTool(script, L"--port " + std::to_wstring(port) + L" --scenario " + Wide(scenario) + L" --log " + Wide(log));
}

// Waits until the file holds the text, for at most waitMs.
inline bool WaitForText(const std::string& unixPath, const std::string& what, DWORD waitMs)
{
	const DWORD until = GetTickCount() + waitMs;
	while (static_cast<std::int32_t>(until - GetTickCount()) > 0) {
		if (ReadFile(unixPath).find(what) != std::string::npos)
			return true;
		Sleep(50);
	}
	return false;
}

}  // namespace unix_tools
