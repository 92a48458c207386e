#pragma once
// Helpers of the shell tests: a game folder with the string and text tables and the login
// bitmaps, a child process runner, and a presser that answers every dialog and message
// box of a process tree so that no run ever waits on one.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/TempFolder.h"

namespace shell_test {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

inline std::string Utf8(const std::wstring& text)
{
	const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
	std::string out(n, '\0');
	WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
	return out;
}

// "strtbl.dat": 274 NUL-separated UTF-8 texts; text i of group 0 is "<tag> s<i>".
inline std::string StringTableBytes(const std::string& tag)
{
	std::string bytes;
	for (int i = 0; i < 274; ++i) {
		if (i > 0)
			bytes.push_back('\0');
		bytes += tag + " s" + std::to_string(i);
	}
	return bytes;
}

// "zttext.dat" with the slots the shell shows.
inline std::string TextTableBytes()
{
	std::string text;
	for (int slot : {1994, 1995, 2014, 2046, 2047, 2049, 2051, 2054})
		text += std::to_string(slot) + "\tt" + std::to_string(slot) + "\n";
	return text;
}

inline std::string Bmp(int width, int height, unsigned colour)
{
	const int stride = (width * 3 + 3) & ~3;
	std::string bytes(54 + stride * height, '\0');
	auto put32 = [&](int at, unsigned v) {
		for (int i = 0; i < 4; ++i)
			bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
	};
	bytes[0] = 'B';
	bytes[1] = 'M';
	put32(2, static_cast<unsigned>(bytes.size()));
	put32(10, 54);
	put32(14, 40);
	put32(18, static_cast<unsigned>(width));
	put32(22, static_cast<unsigned>(height));
	bytes[26] = 1;
	bytes[28] = 24;
	put32(34, static_cast<unsigned>(stride * height));
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			char* p = &bytes[54 + y * stride + x * 3];
			p[0] = static_cast<char>(colour & 0xFF);
			p[1] = static_cast<char>((colour >> 8) & 0xFF);
			p[2] = static_cast<char>((colour >> 16) & 0xFF);
		}
	}
	return bytes;
}

constexpr unsigned BACKGROUND_COLOUR = 0x2040A0;  // RGB as 0xRRGGBB
constexpr unsigned BUTTON_COLOUR = 0xC0C020;

// Fills the current folder as a game folder: tables, settings, a server list, the bitmaps.
inline void MakeGameFolder(const std::string& tag = "kr", bool stringTable = true)
{
	if (stringTable)
		WriteBytes("kvaro/kr/strtbl.dat", StringTableBytes(tag));
	WriteBytes("kvaro/kr/zttext.dat", TextTableBytes());
	WriteBytes("kvaro/netconfig.json",
		"{\"ports\": [1], \"server\": [{\"ipaddr\": \"127.0.0.1\", \"kr\": \"Test server\"}]}");
	WriteBytes(L"kvaro/common/접속창.bmp", Bmp(400, 310, BACKGROUND_COLOUR));
	WriteBytes(L"kvaro/common/접속창버튼.bmp", Bmp(128, 64, BUTTON_COLOUR));
	// Part descriptions: the start-up reads them after the text table (a missing file would
	// raise its error dialog in every start).
	WriteBytes("kvaro/kr/ztpartdesc.dat", "3\t0\tName\tText\r\n");
}

// A seen dialog: the process it belonged to, its caption and its controls' texts.
struct SeenDialog {
	DWORD process;
	std::wstring caption;
	std::wstring text;
};

inline bool IsInTree(DWORD process, DWORD root)
{
	if (process == root)
		return true;
	HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
	if (snapshot == INVALID_HANDLE_VALUE)
		return false;
	std::vector<std::pair<DWORD, DWORD>> parents;
	PROCESSENTRY32W entry = {};
	entry.dwSize = sizeof entry;
	for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
		parents.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
	CloseHandle(snapshot);
	for (int depth = 0; depth < 8; ++depth) {
		DWORD parent = 0;
		for (auto& pair : parents) {
			if (pair.first == process)
				parent = pair.second;
		}
		if (parent == 0 || parent == process)
			return false;
		if (parent == root)
			return true;
		process = parent;
	}
	return false;
}

// Answers every dialog box of the process tree under root (the connecting dialog, which
// the login window owns, is left alone) with its default button, recording what it said.
class DialogPresser {
public:
	explicit DialogPresser(DWORD root = GetCurrentProcessId()) : root(root), worker([this] { Run(); }) {}
	~DialogPresser()
	{
		stop = true;
		worker.join();
	}
	std::vector<SeenDialog> Seen()
	{
		std::lock_guard<std::mutex> hold(lock);
		return seen;
	}
	void SetRoot(DWORD process) { root = process; }
	bool SawText(const std::wstring& part)
	{
		for (const SeenDialog& dialog : Seen()) {
			if (dialog.text.find(part) != std::wstring::npos || dialog.caption.find(part) != std::wstring::npos)
				return true;
		}
		return false;
	}
	// Everything seen, for failure messages.
	std::string Describe()
	{
		std::wstring all;
		for (const SeenDialog& dialog : Seen())
			all += L"[" + dialog.caption + L"|" + dialog.text + L"] ";
		return std::string(all.begin(), all.end());
	}

private:
	static BOOL CALLBACK CollectChild(HWND child, LPARAM param)
	{
		// WM_GETTEXT is carried across processes; GetWindowTextW is not, for edit controls.
		wchar_t text[2048] = {};
		DWORD_PTR got = 0;
		if (SendMessageTimeoutW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &got) &&
			got > 0) {
			auto* out = reinterpret_cast<std::wstring*>(param);
			*out += text;
			*out += L"\n";
		}
		return TRUE;
	}
	static BOOL CALLBACK Visit(HWND window, LPARAM param)
	{
		auto* self = reinterpret_cast<DialogPresser*>(param);
		wchar_t className[64];
		if (!IsWindowVisible(window) || GetClassNameW(window, className, 64) == 0 ||
			std::wstring(className) != L"#32770")
			return TRUE;
		if (GetDlgItem(window, 1043) != nullptr)
			return TRUE;  // the connecting dialog
		DWORD process = 0;
		GetWindowThreadProcessId(window, &process);
		if (!IsInTree(process, self->root))
			return TRUE;
		// A dialog pressed before it was ready stays open: press it again after a while.
		for (auto& done : self->pressed) {
			if (done.first == window) {
				if (static_cast<int>(GetTickCount() - done.second) > 1000) {
					done.second = GetTickCount();
					PostMessageW(window, WM_COMMAND, MAKEWPARAM(self->Button(window), BN_CLICKED), 0);
				}
				return TRUE;
			}
		}
		SeenDialog dialog{process, L"", L""};
		wchar_t caption[512] = {};
		DWORD_PTR got = 0;
		SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG, 1000, &got);
		dialog.caption = caption;
		EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&dialog.text));
		{
			std::lock_guard<std::mutex> hold(self->lock);
			self->seen.push_back(dialog);
		}
		PostMessageW(window, WM_COMMAND, MAKEWPARAM(self->Button(window), BN_CLICKED), 0);
		self->pressed.emplace_back(window, GetTickCount());
		return TRUE;
	}
	WORD Button(HWND window)
	{
		DWORD_PTR answer = 0;
		SendMessageTimeoutW(window, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
		return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
	}
	void Run()
	{
		while (!stop) {
			EnumWindows(&Visit, reinterpret_cast<LPARAM>(this));
			Sleep(40);
		}
	}

	std::atomic<DWORD> root;
	std::atomic<bool> stop{false};
	std::mutex lock;
	std::vector<SeenDialog> seen;
	std::vector<std::pair<HWND, DWORD>> pressed;
	std::thread worker;
};

// One child process started in the current folder.
class Child {
public:
	explicit Child(const std::wstring& commandLine)
	{
		std::wstring command = commandLine;
		STARTUPINFOW startup = {};
		startup.cb = sizeof startup;
		started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
			&startup, &info) != FALSE;
		if (started) {
			// The children die with the test process, also when a run is cut short.
			AssignProcessToJobObject(Job(), info.hProcess);
			ResumeThread(info.hThread);
			CloseHandle(info.hThread);
		}
	}
	~Child()
	{
		if (started) {
			if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
				TerminateProcess(info.hProcess, 99);
			CloseHandle(info.hProcess);
		}
	}
	Child(const Child&) = delete;
	Child& operator=(const Child&) = delete;

	bool Started() const { return started; }
	DWORD Id() const { return info.dwProcessId; }
	// The exit code, or 0x7FFFFFFF when the process did not end within ms.
	DWORD Wait(DWORD ms = 20000)
	{
		if (!started || WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
			return 0x7FFFFFFF;
		DWORD code = 0;
		GetExitCodeProcess(info.hProcess, &code);
		return code;
	}
	bool Running() const { return started && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }

	static HANDLE Job()
	{
		static HANDLE job = [] {
			HANDLE made = CreateJobObjectW(nullptr, nullptr);
			JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
			limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
			SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
			return made;
		}();
		return job;
	}

private:
	PROCESS_INFORMATION info = {};
	bool started = false;
};

struct WindowSearch {
	DWORD root;
	const wchar_t* className;
	HWND found;
};

inline BOOL CALLBACK VisitForSearch(HWND window, LPARAM param)
{
	auto* s = reinterpret_cast<WindowSearch*>(param);
	wchar_t name[64];
	DWORD process = 0;
	GetWindowThreadProcessId(window, &process);
	if (GetClassNameW(window, name, 64) && std::wstring(name) == s->className && IsWindowVisible(window) &&
		(s->root == 0 || IsInTree(process, s->root))) {
		s->found = window;
		return FALSE;
	}
	return TRUE;
}

// The top-level window of a class in a process tree, waiting up to ms for it.
inline HWND FindWindowOf(DWORD root, const wchar_t* className, DWORD ms = 15000)
{
	WindowSearch search{root, className, nullptr};
	const DWORD until = GetTickCount() + ms;
	while (search.found == nullptr && static_cast<int>(until - GetTickCount()) > 0) {
		EnumWindows(&VisitForSearch, reinterpret_cast<LPARAM>(&search));
		if (search.found == nullptr)
			Sleep(50);
	}
	return search.found;
}

inline std::wstring Quoted(const std::wstring& path)
{
	return L"\"" + path + L"\"";
}

}  // namespace shell_test

namespace shell_test {

// A build path (a Unix path under Wine) as a Windows path.
inline std::wstring WinPath(const char* path)
{
	std::wstring out;
	if (path[0] == '/')
		out = L"Z:";
	for (const char* p = path; *p != 0; ++p)
		out += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
	return out;
}

inline std::wstring ZeltExe() { return WinPath(ZELT_EXE_PATH); }
inline std::wstring LauncherStub() { return WinPath(LAUNCHER_STUB_PATH); }
inline std::wstring CrashProbe() { return WinPath(CRASH_PROBE_PATH); }

// The stand-in launcher starting the client and answering the hand-off with answer.
inline std::wstring LauncherCommand(unsigned answer)
{
	wchar_t hex[16];
	std::swprintf(hex, 16, L"%X", answer);
	return Quoted(LauncherStub()) + L" " + Quoted(ZeltExe()) + L" " + hex;
}

}  // namespace shell_test
