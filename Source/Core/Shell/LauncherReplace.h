#pragma once
// The client's side of the launcher: the hand-off check that refuses to run without the
// launcher's window, and the replacement of the launcher's executable by a new one that
// an update delivered as "ZeltAU._new".
#include <cstdint>
#include <string>

// Reads count units of hexadecimal digits, most significant first; other characters are
// skipped. 0 means no handle.
std::uint32_t ParseHexHandle(const wchar_t* text, std::uint32_t count);
// The launcher's window handle from a command line: the text from two units after its
// last quotation mark to the end; 0 without a quotation mark.
std::uint32_t LauncherHandleFromCommandLine(const wchar_t* commandLine);
// The first start-up step of the client: sends the hand-off message to the launcher's
// window and, without a handle or with any answer but LauncherAck, shows string-table
// text 5 of group 0 and throws kr::QuitException with code 0.
void CheckLauncherHandoff();

// Returns only when no "ZeltAU._new" waits; otherwise puts it in place of "ZeltAU.exe"
// (moving a locked old one into "junk"), starts it and throws kr::QuitException (0, or -1
// when the rename failed). A new launcher without a valid signature is deleted and start-up
// goes on with the old one.
void ReplaceLauncher();
// Moves "ZeltAU.exe" to "junk/<n>", n one more than the largest all-digit entry name.
bool moveToJunk();
// The number moveToJunk would use now.
std::uint32_t NextJunkNumber();
// The template with the code as unsigned decimal in place of its first placeholder.
std::wstring FormatWithCode(const wchar_t* templateText, std::uint32_t code);

// Whether a downloaded program carries a valid signature the system trusts. Tests replace
// the check (the test runner cannot judge signatures); null restores the system's check.
using ProgramSignatureCheck = bool (*)(const wchar_t* path);
void SetProgramSignatureCheck(ProgramSignatureCheck check);
bool HasTrustedSignature(const wchar_t* path);

namespace kr {
// Deletes a folder with its contents through the shell, silently; true when the shell
// reported an error (also for a path longer than 259 units).
bool deleteTree(const wchar_t* path);
}  // namespace kr
