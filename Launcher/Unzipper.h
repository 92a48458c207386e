#pragma once
// kr::Unzipper: installs a zip archive into a target folder over minizip. Archives are
// opened by UTF-16 paths through kr::zipFileFunctions; entry names are CP949 (the archive's
// UTF-8 flag is not consulted). Each entry is logged to kr::Logger under "zip". Runs on the
// update thread only (its copy buffer comes from that thread's scratch pool).
#include <cstdint>

namespace kr {

// Returned for an entry name that would lead outside the target folder, or that is too long
// to read whole; negative like minizip's own codes, and outside their range.
constexpr int UNZIP_REFUSED_NAME = -200;
// Entry names are read into this many bytes; a name that does not fit is refused.
constexpr std::uint32_t UNZIP_NAME_BYTES = 256;
// Entry data moves through one buffer of this size.
constexpr std::uint32_t UNZIP_COPY_BYTES = 8192;

class Unzipper {
public:
	Unzipper() = default;
	// Releasing the object does not close the archive; Close does.
	virtual ~Unzipper() = default;
	Unzipper(const Unzipper&) = delete;
	Unzipper& operator=(const Unzipper&) = delete;

	// True when minizip opened the archive at the path.
	bool Open(const wchar_t* path);
	// Extracts every entry into the folder (which must end with '\': names are appended to
	// it directly). 0 when all succeeded, else the first error: a minizip code (negative),
	// UNZIP_REFUSED_NAME, or a system error code (positive).
	int ExtractAll(const wchar_t* folder);
	// Extracts the entry the archive is positioned at; 0 or an error as above. The data is
	// written into the launcher's temporary beside the file and put in the file's place
	// once complete: an entry that fails leaves the old file as it was and no temporary.
	int ExtractCurrentFile(const wchar_t* folder);
	// Copies the open entry's data into the open file (a Win32 handle), flushes it when the
	// copy succeeded, and closes the file. The last read result (0 at the end of the data,
	// negative on a read error), or a positive system error code when a write or the flush
	// failed.
	int CopyCurrentFile(void* file);
	// Closes the current entry and the archive.
	void Close();
	bool IsOpen() const { return archive != nullptr; }

private:
	void* archive = nullptr;  // the minizip handle, null when closed
};

// Sets a file's creation and last-write times from a DOS date (high 16 bits) and time (low
// 16 bits) taken as local time; the last-access time stays. False when it could not.
bool setFileTimeFromDos(const wchar_t* path, std::uint32_t dosDateTime);

}  // namespace kr
