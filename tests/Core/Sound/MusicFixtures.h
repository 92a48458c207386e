#pragma once
// MP3 test media: a WAVE tone encoded by tools/make-test-mp3.sh (Debian's lame), started
// from the test under Wine as a Unix process. Wine gives no handle to wait on for such a
// process, so the script renames its output when complete and the test waits for the
// file, for a bounded time. Wine splits the command line by the Windows rules (double
// quotes) and hands the words to the Unix program as they are. Header-only.
#include <windows.h>

#include <string>

#include "Core/Sound/SoundFixtures.h"

namespace fixture {

// The Unix path of a Windows path, through Wine's own converter; empty elsewhere.
inline std::string UnixPath(const std::string& windowsPath)
{
	using Converter = char*(__cdecl*)(const wchar_t*);
	const auto convert = reinterpret_cast<Converter>(
		reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
	if (!convert)
		return {};
	const std::wstring wide(windowsPath.begin(), windowsPath.end());
	char* unix = convert(wide.c_str());
	if (!unix)
		return {};
	std::string result = unix;
	HeapFree(GetProcessHeap(), 0, unix);
	return result;
}

// Encodes options as an MP3 at path (a Windows path); false when it did not appear in time.
inline bool MakeMp3(const std::string& path, const WaveOptions& options, int kbps = 64)
{
	constexpr DWORD WAIT_LIMIT_MS = 20000;
	const std::string wave = path + ".wav";
	if (!WriteBytes(wave, MakeWave(options)))
		return false;
	DeleteFileA(path.c_str());
	char full[MAX_PATH];
	if (!GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr))
		return false;
	const std::string unixOut = UnixPath(full);
	const std::string unixIn = UnixPath(std::string(full) + ".wav");
	if (unixOut.empty() || unixIn.empty())
		return false;
	std::wstring command = L"/bin/sh " + std::wstring(ZELT_SOURCE_DIR, ZELT_SOURCE_DIR + sizeof(ZELT_SOURCE_DIR) - 1) +
		L"/tools/make-test-mp3.sh \"" + std::wstring(unixIn.begin(), unixIn.end()) + L"\" \"" +
		std::wstring(unixOut.begin(), unixOut.end()) + L"\" " + std::to_wstring(kbps);
	STARTUPINFOW startup{};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process{};
	if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
		return false;
	if (process.hProcess)
		CloseHandle(process.hProcess);
	if (process.hThread)
		CloseHandle(process.hThread);
	for (DWORD waited = 0; waited < WAIT_LIMIT_MS; waited += 20) {
		if (FileExists(path)) {
			DeleteFileA(wave.c_str());
			return true;
		}
		Sleep(20);
	}
	return false;
}

// Polls done() every 10 ms until it holds or limitMs have passed; its last answer.
template <class Condition>
bool WaitFor(Condition done, DWORD limitMs = 8000)
{
	for (DWORD waited = 0; waited < limitMs; waited += 10) {
		if (done())
			return true;
		Sleep(10);
	}
	return done();
}

}  // namespace fixture
