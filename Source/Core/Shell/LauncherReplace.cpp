/*
 * Confirms at start-up that the launcher started this client, and swaps in a new launcher when one
 * lies beside it. The launcher's window handle is read from the command line and must answer a
 * fixed message, or the client quits. A waiting launcher file passes a signature check, takes the
 * old one's place and is started, after which the client quits so that the new launcher takes
 * over. Old launchers that cannot be deleted go to the junk folder under rising numbers, and
 * kr::deleteTree can remove that folder later.
 */
#include <windows.h>

#include "Core/Shell/LauncherReplace.h"

#include <shellapi.h>

#include <cstring>
#include <cwchar>

#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/LauncherHandoff.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrFile.h"
#include "Core/Util/KrTrust.h"

namespace {

constexpr wchar_t LAUNCHER[] = L"ZeltAU.exe";
constexpr wchar_t NEW_LAUNCHER[] = L"ZeltAU._new";
constexpr wchar_t JUNK[] = L"junk";
constexpr std::size_t SHELL_PATH_UNITS = 261;  // the path, its NUL and the list's closing NUL
constexpr std::size_t COMMAND_UNITS = 260;

bool SystemSignatureCheck(const wchar_t* path)
{
	return kr::verifyProgramSignature(path);
}

ProgramSignatureCheck signatureCheck = &SystemSignatureCheck;

int HexValue(wchar_t c)
{
	if (c >= L'0' && c <= L'9')
		return c - L'0';
	if (c >= L'A' && c <= L'F')
		return c - L'A' + 10;
	if (c >= L'a' && c <= L'f')
		return c - L'a' + 10;
	return -1;
}

void ShowCodeBox(std::uint32_t stringIndex, DWORD code)
{
	const std::wstring text = FormatWithCode(GameStringTable.CText(0, stringIndex), code);
	MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
}

}  // namespace

void SetProgramSignatureCheck(ProgramSignatureCheck check)
{
	// Null restores the system check, so signatureCheck can be called without a null test.
	signatureCheck = check != nullptr ? check : &SystemSignatureCheck;
}

bool HasTrustedSignature(const wchar_t* path)
{
	return signatureCheck(path);
}

std::uint32_t ParseHexHandle(const wchar_t* text, std::uint32_t count)
{
	std::uint32_t value = 0;
	for (std::uint32_t i = 0; i < count; ++i) {
		const int digit = HexValue(text[i]);
		// "1A2" gives 1, then 26, then 418. Beyond eight digits the leading ones drop out of the
		// 32-bit value.
		if (digit >= 0)  // the launcher writes only digits; anything else is skipped
			value = value * 16 + static_cast<std::uint32_t>(digit);
	}
	return value;
}

std::uint32_t LauncherHandleFromCommandLine(const wchar_t* commandLine)
{
	if (commandLine == nullptr)
		return 0;
	const wchar_t* quote = std::wcsrchr(commandLine, L'"');
	if (quote == nullptr)
		return 0;
	const wchar_t* end = commandLine + std::wcslen(commandLine);
	// Skips the last quote and the one character after it, so a command line ending in
	// "client.exe" 1A2 leaves 1A2. When nothing follows the quote, the start is held at the end
	// and the result is 0, meaning no handle.
	const wchar_t* start = quote + 2 <= end ? quote + 2 : end;
	return ParseHexHandle(start, static_cast<std::uint32_t>(end - start));
}

void CheckLauncherHandoff()
{
	const std::uint32_t handle = LauncherHandleFromCommandLine(GetCommandLineW());
	DWORD_PTR answer = 0;
	// A timeout keeps a hung or foreign window from stopping the start for ever.
	const bool answered = handle != 0 &&
		SendMessageTimeoutW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)), LauncherHandoffMessage,
			LauncherHandoffWParam, LauncherHandoffLParam, SMTO_NORMAL, 10000, &answer) != 0;
	// A zero return from the send covers both a timeout and a dead handle, so answer is compared
	// only after a real reply.
	if (!answered || static_cast<std::uint32_t>(answer) != LauncherAck) {
		ShowErrorDialog(GameStringTable.CText(0, 5));
		throw kr::QuitException{0};
	}
}

std::wstring FormatWithCode(const wchar_t* templateText, std::uint32_t code)
{
	std::wstring text = templateText != nullptr ? templateText : L"";
	// Replaces the first two-character marker 0x11 0x01 with the code in decimal; a text without
	// the marker comes back unchanged.
	const std::size_t at = text.find(L"\x11\x01");
	if (at != std::wstring::npos)
		text.replace(at, 2, std::to_wstring(code));
	return text;
}

std::uint32_t NextJunkNumber()
{
	// One above the largest all-digit name: 3, 7 and old.txt give 8, and an empty folder gives 1.
	// Gaps are not filled, and names with any other character, the dot entries included, are
	// passed over.
	std::uint32_t largest = 0;
	for (kr::DirIterator entry(L"junk/*.*"); entry.HasEntry(); entry.Next()) {
		const wchar_t* name = entry.Name();
		if (name[0] == 0)
			continue;
		std::uint32_t value = 0;
		bool digits = true;
		for (const wchar_t* p = name; *p != 0; ++p) {
			if (*p < L'0' || *p > L'9') {
				digits = false;
				break;
			}
			value = value * 10 + static_cast<std::uint32_t>(*p - L'0');
		}
		if (digits && value > largest)
			largest = value;
	}
	return largest + 1;
}

bool moveToJunk()
{
	CreateDirectoryW(JUNK, nullptr);
	const std::wstring target = L"junk/" + std::to_wstring(NextJunkNumber());
	// Windows lets a running program's file be renamed although it cannot be deleted, so this
	// works while the old launcher is still open.
	return MoveFileW(LAUNCHER, target.c_str()) != FALSE;
}

void ReplaceLauncher()
{
	if (GetFileAttributesW(NEW_LAUNCHER) == INVALID_FILE_ATTRIBUTES)
		return;
	// The launcher refuses to start downloaded programs that are not signed; the client
	// applies the same rule before it puts a new launcher in place and starts it.
	if (!HasTrustedSignature(NEW_LAUNCHER)) {
		OutputDebugStringW(L"ZeltAU._new has no trusted signature; deleted\r\n");
		DeleteFileW(NEW_LAUNCHER);
		return;
	}
	// MoveFileW does not overwrite, so the old file has to leave first. The result of moveToJunk
	// is not needed: if the old file is still there, the move below fails and reports it.
	if (!DeleteFileW(LAUNCHER))
		moveToJunk();
	if (!MoveFileW(NEW_LAUNCHER, LAUNCHER)) {
		ShowCodeBox(2, GetLastError());
		throw kr::QuitException{-1};
	}
	MessageBoxW(nullptr, GameTextTable.CText(1995), GameTextTable.CText(1994), MB_ICONINFORMATION);
	// CreateProcessW may write into its command line, so it gets a local array and not the
	// constant.
	wchar_t command[COMMAND_UNITS];
	std::wcscpy(command, LAUNCHER);
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process = {};
	if (CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
		CloseHandle(process.hThread);
		CloseHandle(process.hProcess);
	} else {
		ShowCodeBox(3, GetLastError());
	}
	// Quits with code 0 even when the new launcher could not be started; its file is in place by
	// now.
	throw kr::QuitException{0};
}

namespace kr {

bool deleteTree(const wchar_t* path)
{
	const std::size_t n = path != nullptr ? std::wcslen(path) : 0;
	// The shell expects a list of paths closed by a second NUL. At most 259 characters fit in the
	// zeroed 261, which leaves room for both NULs.
	if (n == 0 || n > SHELL_PATH_UNITS - 2)
		return true;
	wchar_t from[SHELL_PATH_UNITS] = {};
	std::wmemcpy(from, path, n);
	SHFILEOPSTRUCTW operation = {};
	operation.wFunc = FO_DELETE;
	operation.pFrom = from;
	operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
	return SHFileOperationW(&operation) != 0;
}

}  // namespace kr
