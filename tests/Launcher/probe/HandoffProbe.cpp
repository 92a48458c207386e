// A stand-in for the client's side of the launcher hand-off, started by the launcher as
// "Zelt.exe": it reads the launcher's window handle after the last quotation mark of its
// command line, sends the hand-off message, and writes what happened to
// "handoff_probe.txt" in its working folder. Exit code 0 when the answer was LauncherAck.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Core/Shell/LauncherHandoff.h"

namespace {

std::uint32_t ParseHexHandle(const wchar_t* text)
{
	std::uint32_t value = 0;
	for (; *text != L'\0'; ++text) {
		const wchar_t c = *text;
		std::uint32_t digit;
		if (c >= L'0' && c <= L'9') digit = static_cast<std::uint32_t>(c - L'0');
		else if (c >= L'A' && c <= L'F') digit = static_cast<std::uint32_t>(c - L'A' + 10);
		else if (c >= L'a' && c <= L'f') digit = static_cast<std::uint32_t>(c - L'a' + 10);
		else break;
		value = value * 16 + digit;
	}
	return value;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
	const wchar_t* line = GetCommandLineW();
	const wchar_t* quote = wcsrchr(line, L'"');
	std::uint32_t handle = 0;
	std::wstring handleText;
	if (quote != nullptr && quote[1] != L'\0') {
		handleText = quote + 2;
		handle = ParseHexHandle(quote + 2);
	}
	DWORD_PTR answer = 0;
	bool sent = false;
	if (handle != 0) {
		sent = SendMessageTimeoutW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)), LauncherHandoffMessage,
			LauncherHandoffWParam, LauncherHandoffLParam, SMTO_NORMAL, 10000, &answer) != 0;
	}
	const bool acknowledged = sent && static_cast<std::uint32_t>(answer) == LauncherAck;
	wchar_t folder[MAX_PATH] = {};
	GetCurrentDirectoryW(MAX_PATH, folder);
	FILE* out = _wfopen(L"handoff_probe.txt", L"wb");
	if (out != nullptr) {
		std::fprintf(out, "command=%ls\nfolder=%ls\nhandle=%ls\nsent=%d\nanswer=%08lX\nacknowledged=%d\n", line, folder,
			handleText.c_str(), sent ? 1 : 0, static_cast<unsigned long>(answer), acknowledged ? 1 : 0);
		std::fclose(out);
	}
	return acknowledged ? 0 : 1;
}
