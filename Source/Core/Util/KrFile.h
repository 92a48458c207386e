#pragma once
// Low-level file access of the kr library: the owner that closes a Win32 file handle, the
// whole-file read, the buffered writer of the settings file and the update log, and the
// folder listing by wildcard, and the JSON reader over a file. Handles are kept as void* so
// that this header needs no Windows header; INVALID_FILE marks "no handle".
#include <cstdint>

#include "Core/Util/JsonReader.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

namespace kr {

// The value of a Win32 handle that failed to open (INVALID_HANDLE_VALUE).
inline void* const INVALID_FILE = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

// Owns one Win32 file handle and closes it with CloseHandle when destroyed, also while an
// exception passes. An owner of INVALID_FILE or null closes nothing.
class FileHandle {
public:
	FileHandle() = default;
	explicit FileHandle(void* handle) : handle(handle) {}
	~FileHandle();
	FileHandle(FileHandle&& other) noexcept : handle(other.Release()) {}
	FileHandle& operator=(FileHandle&& other) noexcept;
	FileHandle(const FileHandle&) = delete;
	FileHandle& operator=(const FileHandle&) = delete;

	void* Get() const { return handle; }
	bool IsOpen() const { return handle != INVALID_FILE && handle != nullptr; }
	// Gives the handle up without closing it.
	void* Release()
	{
		void* held = handle;
		handle = INVALID_FILE;
		return held;
	}
	// Closes the handle now (when open); the owner then holds nothing.
	void Close();

private:
	void* handle = INVALID_FILE;
};

// The largest file a whole-file read accepts: the count is 32-bit and must stay below 2^31 - 1.
constexpr std::uint64_t MAX_WHOLE_FILE = 0x7FFFFFFEu;

// The whole contents of an open file as a heap byte array whose count is the file size. An
// empty file gives the empty array without reading. Throws kr::TooBigException for a file
// above MAX_WHOLE_FILE and kr::EofException when the file ends (or a read fails) before
// size bytes arrived; the partly read array is freed then. Reads from the current position.
String readWholeFile(void* handle);

// Buffered output to a Win32 file handle that the writer owns: destroying it flushes what is
// buffered (reporting no failure, so a writer destroyed while a write failure propagates
// raises nothing more) and then closes the handle. Owners call Flush themselves at the end
// of a successful write.
class FileWriter {
public:
	static constexpr std::uint32_t BUFFER_SIZE = 8192;

	// Takes ownership of a handle opened for writing.
	explicit FileWriter(void* handle);
	~FileWriter();
	FileWriter(const FileWriter&) = delete;
	FileWriter& operator=(const FileWriter&) = delete;

	// Appends n bytes: they stay in the buffer while it has room, else the buffer is filled
	// and written, whole 8192-byte pieces go straight from the source, and the rest is
	// buffered. kr::FileException when a write fails; the unwritten bytes are lost.
	void Write(const void* bytes, std::uint32_t n);
	void Write(RangeA bytes) { Write(bytes.Data(), bytes.Size()); }
	// Writes the buffered bytes and empties the buffer; kr::FileException on failure.
	void Flush();
	// The bytes buffered and not yet written.
	std::uint32_t Buffered() const { return position; }
	void* Handle() const { return handle.Get(); }

private:
	FileHandle handle;
	char buffer[BUFFER_SIZE];
	std::uint32_t position = 0;

	// Writes all n bytes, continuing after short writes.
	void WriteAll(const char* bytes, std::uint32_t n);
};

// Lists the entries of a folder matching a UTF-16 wildcard pattern (for example
// "junk/*.*"), skipping "." and "..". Usage:
//   for (kr::DirIterator it(L"maps/*.json"); it.HasEntry(); it.Next()) use(it.Name());
class DirIterator {
public:
	// Positions on the first entry that is neither "." nor "..", if any.
	explicit DirIterator(const wchar_t* pattern);
	~DirIterator();
	DirIterator(const DirIterator&) = delete;
	DirIterator& operator=(const DirIterator&) = delete;

	// True while positioned on an entry.
	bool HasEntry() const { return hasEntry; }
	// Moves to the next entry that is neither "." nor ".."; false at the end.
	bool Next();
	// The current entry's file name as on disk, NUL-terminated (only valid with HasEntry).
	const wchar_t* Name() const;
	// True when the current entry is a folder.
	bool IsDirectory() const;
	// True when the current name is exactly "." or "..".
	bool IsDotEntry() const;

private:
	// Room for one WIN32_FIND_DATAW (checked against the real size in KrFile.cpp).
	static constexpr std::uint32_t FIND_DATA_SIZE = 592;
	alignas(4) unsigned char findData[FIND_DATA_SIZE];
	void* search = nullptr;  // null when the listing has ended or never started
	bool hasEntry = false;
};

}  // namespace kr

// The JSON source over an open Win32 file handle (the handle stays the caller's). Its refill
// reads up to the requested count; a request of 0 returns 0 without reading, and a read of 0
// bytes (the end of the file, or a failed read) throws kr::EofException.
struct JsonFileSource {
	void* handle;

	static std::uint32_t Refill(void* context, char* buffer, std::uint32_t capacity);
	// Ends the source when reading is done or has thrown: the handle is forgotten (never
	// closed: it is the caller's), and a later refill reads nothing and throws
	// kr::EofException.
	void Release() { handle = nullptr; }
};

// A kr::JsonReader over an open Win32 file handle; the handle stays the caller's, who
// closes it (also when reading throws).
class JsonFileReader {
public:
	explicit JsonFileReader(void* handle) : source{handle}, reader(&source, &JsonFileSource::Refill) {}
	// The reader over a handle, made in place in the caller's storage (the reader keeps the
	// address of its source, so it is never copied or moved).
	static JsonFileReader Open(void* handle) { return JsonFileReader(handle); }
	JsonFileReader(const JsonFileReader&) = delete;
	JsonFileReader& operator=(const JsonFileReader&) = delete;
	~JsonFileReader() { source.Release(); }

	kr::JsonReader& Reader() { return reader; }

private:
	JsonFileSource source;
	kr::JsonReader reader;
};
