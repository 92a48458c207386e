#pragma once
// Small file and shell services shared by the launcher and the client: creating the folders
// along a path, opening a folder in the shell for the player, and moving a file that cannot
// be replaced into the numbered "junk" folder. UTF-16 paths; no Windows header here.
#include <cstdint>

namespace kr {

// Creates every folder along a path, one level after the other: for each '/' the text
// before it, an existing folder being no error; then the whole path (its result ignored).
// Only '/' separates levels. False as soon as a level fails for another reason.
bool createFolders(const wchar_t* path);

// Asks the shell to open a folder (verb "open", shown normally) so that the player sees it
// after a failure. A thread calling it must have initialised COM.
void shellOpen(const wchar_t* path);

// Replaces what shellOpen does (tests record the folder instead of starting the shell);
// null restores the shell.
using ShellOpenHook = void (*)(const wchar_t* path);
void setShellOpenHook(ShellOpenHook hook);

}  // namespace kr

// Moves a file into the folder "junk" of the current folder (made when missing) under the
// next free number: one more than the largest name of "junk" made only of decimal digits, 1
// when there is none. True when the move succeeded.
bool moveToJunk(const wchar_t* path);
