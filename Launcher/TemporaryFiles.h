#pragma once
// Writing a file so that a kill at any moment (machine off, launcher ended) leaves either
// its old or its new version: the data goes into the launcher's temporary beside the
// target, is flushed, and then takes the target's place in one write-through move. The
// folders that receive temporaries are listed (LauncherTemporaries.h) before the first one
// is made, and the stale temporaries of a killed update are removed at the next start.
// Used by the update thread only (and by tests on their own thread).
#include <windows.h>

#include <string>

// Creates (or truncates) the temporary of a target for writing, shared for reading, after
// listing its folder; INVALID_HANDLE_VALUE with the system's error when it cannot. The
// temporary's path may be in the long form ("\\?\") when the target's is near the limit.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary);
// Flushes and closes a temporary's handle; false (with the system's error) when the flush
// failed, so that the data cannot be trusted to be on the disk.
bool FinishTemporary(HANDLE file);
// Moves a complete temporary over its target (replacing an existing one) in one step that
// is on the disk when it returns; false with the system's error when refused.
bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target);
// Deletes every launcher temporary in the listed folders, then the list (kept when some
// temporary could not be deleted, to try again next time). Other files are never touched.
void RemoveStaleTemporaries();
