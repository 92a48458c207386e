#include "Core/Util/KrFile.h"

#include <windows.h>

#include <cstring>

namespace kr {

static_assert(sizeof(WIN32_FIND_DATAW) <= 592, "DirIterator keeps the find data inline");

FileHandle::~FileHandle()
{
	Close();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
	if (this != &other) {
		Close();
		handle = other.Release();
	}
	return *this;
}

void FileHandle::Close()
{
	if (IsOpen()) CloseHandle(handle);
	handle = INVALID_FILE;
}

String readWholeFile(void* handle)
{
	LARGE_INTEGER size;
	if (!GetFileSizeEx(handle, &size)) throw EofException{};
	if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > MAX_WHOLE_FILE) throw TooBigException{};
	String bytes;
	const auto total = static_cast<std::uint32_t>(size.QuadPart);
	if (total == 0) return bytes;

	// One ReadFile normally returns everything; a short read continues where it stopped, so
	// the array never holds bytes that were not read. A file that shrank meanwhile, or a
	// failed read, ends with kr::EofException (the array is freed on the way out).
	char* data = bytes.Extend(total);
	std::uint32_t done = 0;
	while (done < total) {
		DWORD got = 0;
		if (!ReadFile(handle, data + done, total - done, &got, nullptr) || got == 0) throw EofException{};
		done += got;
	}
	return bytes;
}

FileWriter::FileWriter(void* handle) : handle(handle) {}

FileWriter::~FileWriter()
{
	try {
		Flush();
	} catch (const FileException&) {
		// The bytes are lost; the handle is closed all the same.
	}
}

void FileWriter::WriteAll(const char* bytes, std::uint32_t n)
{
	while (n > 0) {
		DWORD written = 0;
		// A write that reports success but takes nothing would repeat forever.
		if (!WriteFile(handle.Get(), bytes, n, &written, nullptr) || written == 0 || written > n)
			throw FileException{};
		bytes += written;
		n -= written;
	}
}

void FileWriter::Write(const void* source, std::uint32_t n)
{
	const char* bytes = static_cast<const char*>(source);
	const std::uint32_t room = BUFFER_SIZE - position;
	if (n < room) {
		std::memcpy(buffer + position, bytes, n);
		position += n;
		return;
	}
	// Fill the buffer and write it whole; after a failure nothing stays buffered, so the
	// destructor's flush cannot repeat it.
	std::memcpy(buffer + position, bytes, room);
	position = 0;
	WriteAll(buffer, BUFFER_SIZE);
	bytes += room;
	n -= room;
	while (n >= BUFFER_SIZE) {
		WriteAll(bytes, BUFFER_SIZE);
		bytes += BUFFER_SIZE;
		n -= BUFFER_SIZE;
	}
	std::memcpy(buffer, bytes, n);
	position = n;
}

void FileWriter::Flush()
{
	const std::uint32_t n = position;
	position = 0;
	WriteAll(buffer, n);
}

namespace {

WIN32_FIND_DATAW& FindData(unsigned char* storage)
{
	return *reinterpret_cast<WIN32_FIND_DATAW*>(storage);
}

bool IsDotName(const wchar_t* name)
{
	return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

}  // namespace

DirIterator::DirIterator(const wchar_t* pattern)
{
	std::memset(findData, 0, sizeof findData);
	if (pattern == nullptr) return;
	HANDLE found = FindFirstFileW(pattern, &FindData(findData));
	if (found == INVALID_HANDLE_VALUE) return;
	search = found;
	while (IsDotEntry()) {
		if (!FindNextFileW(search, &FindData(findData))) {
			FindClose(search);
			search = nullptr;
			return;
		}
	}
	hasEntry = true;
}

DirIterator::~DirIterator()
{
	if (search != nullptr) FindClose(search);
}

bool DirIterator::Next()
{
	if (search == nullptr || !hasEntry) return false;
	do {
		if (!FindNextFileW(search, &FindData(findData))) {
			hasEntry = false;
			return false;
		}
	} while (IsDotEntry());
	return true;
}

const wchar_t* DirIterator::Name() const
{
	return FindData(const_cast<unsigned char*>(findData)).cFileName;
}

bool DirIterator::IsDirectory() const
{
	return (FindData(const_cast<unsigned char*>(findData)).dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DirIterator::IsDotEntry() const
{
	return IsDotName(Name());
}

}  // namespace kr

std::uint32_t JsonFileSource::Refill(void* context, char* buffer, std::uint32_t capacity)
{
	if (capacity == 0) return 0;
	const auto* source = static_cast<const JsonFileSource*>(context);
	if (source->handle == nullptr) throw kr::EofException{};
	DWORD got = 0;
	if (!ReadFile(source->handle, buffer, capacity, &got, nullptr) || got == 0) throw kr::EofException{};
	return got;
}
