#pragma once
// The replay files the replay dialogs save and open: the check that a typed name stays a
// plain file name inside "replays/", the path a name gives, and the three file operations,
// which hand checked paths to the replay store that writes and reads the files. Portable:
// no Windows header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why a typed replay name cannot be a file name inside "replays/".
enum class ReplayNameFault {
	None,
	Separator,      // '/' or '\\': the name would reach another folder
	DriveMark,      // ':': a drive or an alternate data stream
	ParentStep,     // "..": a step out of the folder
	DeviceName,     // CON, PRN, AUX, NUL, COM1..9, LPT1..9, with or without extension
	BadCharacter,   // a control character or one of < > " | ? *, which no file name holds
	TooLong,        // the path would not fit MAX_REPLAY_PATH_BYTES
};

// The longest replay path, in code page 949 bytes: short enough to stay well inside the
// 260-character limit of a Windows path once joined to the game folder.
constexpr std::size_t MAX_REPLAY_PATH_BYTES = 127;

// The fault of a typed name (UTF-16), or None for a name that may be used.
ReplayNameFault CheckReplayName(std::wstring_view name);
// "replays/" followed by the name, lower-cased, with ".ztr" appended unless it already ends
// so; empty when CheckReplayName refuses the name.
std::wstring ReplayFilePath(std::wstring_view name);

// What reads and writes the replay files; the battle's replay code installs it.
class ReplayStore {
public:
	virtual ~ReplayStore() = default;
	// True when the file opens for reading.
	virtual bool Exists(const std::wstring& path) = 0;
	// Writes the recorded battle to the file (creating "replays/" first); false on failure.
	virtual bool Save(const std::wstring& path) = 0;
	// Checks the file and sends its description as the replay request.
	virtual void Open(const std::wstring& path) = 0;
	// A name refused for saving or opening: the player is told as for a file that cannot be
	// made or found (nothing by default).
	virtual void RefuseSave() {}
	virtual void RefuseOpen() {}
};
// The store the operations below use; null (the start) is the files on disk
// (Fs/Replay/ReplayFileStore.h).
void SetReplayStore(ReplayStore* store);

// True when the replay of that name exists; false for a refused name.
bool ReplayExists(std::wstring_view name);
// Saves the recorded battle under the name; false for a refused name or a failed write.
bool SaveReplay(std::wstring_view name);
// Opens the replay of a code page 949 name (NUL-terminated; null is empty); a refused
// name opens nothing.
void OpenReplay(const char* name);
