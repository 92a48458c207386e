#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

#include "Core/TempFolder.h"
#include "Core/Util/KrFile.h"

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::string Pattern(size_t n, unsigned seed = 1)
{
	std::string bytes(n, '\0');
	for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7) & 0xFF);
	return bytes;
}

void* CreateForWriting(const wchar_t* path)
{
	return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void* OpenForReading(const wchar_t* path, DWORD access = GENERIC_READ)
{
	return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::uint64_t SizeOnDisk(const wchar_t* path)
{
	WIN32_FILE_ATTRIBUTE_DATA data;
	if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return ~0ull;
	return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

// What reaches the file at once and what stays buffered, for writes at and around the
// buffer's free room, with and without bytes already buffered.
TEST(FileWriter, BuffersUntilFullAndWritesWholePieces)
{
	TempFolder folder;
	struct Case {
		std::uint32_t first;
		std::uint32_t second;
		std::uint64_t onDisk;
		std::uint32_t buffered;
	};
	const Case cases[] = {
		{8191, 0, 0, 8191},          // one byte short of full stays buffered
		{8192, 0, 8192, 0},          // exactly the free room: written, buffer empty
		{8193, 0, 8192, 1},
		{20000, 0, 16384, 3616},     // buffer, one straight piece, the rest buffered
		{100, 8092, 8192, 0},        // exactly the remaining room
		{100, 8091, 0, 8191},
		{100, 8093, 8192, 1},
		{100, 24676, 24576, 200},    // buffer, two straight pieces, the rest buffered
		{0, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
		const std::string bytes = Pattern(c.first + c.second, c.first);
		{
			kr::FileWriter writer(CreateForWriting(L"out.bin"));
			ASSERT_NE(writer.Handle(), kr::INVALID_FILE);
			writer.Write(bytes.data(), c.first);
			writer.Write(bytes.data() + c.first, c.second);
			EXPECT_EQ(SizeOnDisk(L"out.bin"), c.onDisk);
			EXPECT_EQ(writer.Buffered(), c.buffered);
			EXPECT_EQ(ReadBytes("out.bin"), bytes.substr(0, c.onDisk));
			writer.Flush();
			EXPECT_EQ(writer.Buffered(), 0u);
			EXPECT_EQ(ReadBytes("out.bin"), bytes);
			writer.Flush();  // an empty flush writes nothing
			EXPECT_EQ(SizeOnDisk(L"out.bin"), bytes.size());
		}
	}
}

TEST(FileWriter, DestructionFlushesAndCloses)
{
	TempFolder folder;
	const std::string bytes = Pattern(5000);
	{
		kr::FileWriter writer(CreateForWriting(L"out.bin"));
		writer.Write(kr::RangeA(bytes.data(), bytes.size()));
		EXPECT_EQ(SizeOnDisk(L"out.bin"), 0u);
	}
	EXPECT_EQ(ReadBytes("out.bin"), bytes);
	// The handle is closed: the file can be deleted at once.
	EXPECT_TRUE(DeleteFileW(L"out.bin"));
}

// A handle without write access makes every write fail: the failing call throws, the
// destructor throws nothing more, and the handle is closed all the same.
TEST(FileWriter, FailedWritesThrowFileException)
{
	TempFolder folder;
	WriteBytes("ro.bin", "x");
	{
		kr::FileWriter writer(OpenForReading(L"ro.bin"));
		writer.Write("abc", 3);  // buffered, nothing written yet
		EXPECT_THROW(writer.Flush(), kr::FileException);
	}
	{
		kr::FileWriter writer(OpenForReading(L"ro.bin"));
		EXPECT_THROW(writer.Write(Pattern(9000).data(), 9000), kr::FileException);
		writer.Write("abc", 3);  // left buffered for the destructor, which must not throw
	}
	EXPECT_TRUE(DeleteFileW(L"ro.bin"));
}

TEST(ReadWholeFile, ReadsEverySizeCompletely)
{
	TempFolder folder;
	for (size_t n : {size_t{1}, size_t{8192}, size_t{100000}}) {
		SCOPED_TRACE(n);
		const std::string bytes = Pattern(n);
		WriteBytes("data.bin", bytes);
		kr::FileHandle file(OpenForReading(L"data.bin"));
		const kr::String read = kr::readWholeFile(file.Get());
		EXPECT_EQ(std::string(read.Data(), read.Count()), bytes);
	}
}

// A handle that may only query attributes shows whether a read is attempted: the empty file
// comes back empty without one, a non-empty file fails with kr::EofException.
TEST(ReadWholeFile, EmptyFileNeedsNoReadAndFailedReadIsEof)
{
	TempFolder folder;
	WriteBytes("empty.bin", "");
	WriteBytes("full.bin", "abc");
	{
		kr::FileHandle file(OpenForReading(L"empty.bin", FILE_READ_ATTRIBUTES));
		ASSERT_TRUE(file.IsOpen());
		const kr::String read = kr::readWholeFile(file.Get());
		EXPECT_EQ(read.Count(), 0u);
	}
	{
		kr::FileHandle file(OpenForReading(L"full.bin", FILE_READ_ATTRIBUTES));
		ASSERT_TRUE(file.IsOpen());
		EXPECT_THROW(kr::readWholeFile(file.Get()), kr::EofException);
	}
	{
		// Reading from the end of a file gets nothing: the array is not left with unread bytes.
		kr::FileHandle file(OpenForReading(L"full.bin"));
		SetFilePointer(file.Get(), 2, nullptr, FILE_BEGIN);
		EXPECT_THROW(kr::readWholeFile(file.Get()), kr::EofException);
	}
}

TEST(FileHandle, ClosesOnDestructionAndMove)
{
	TempFolder folder;
	WriteBytes("a.bin", "a");
	{
		kr::FileHandle first(OpenForReading(L"a.bin"));
		kr::FileHandle second(std::move(first));
		EXPECT_FALSE(first.IsOpen());
		EXPECT_TRUE(second.IsOpen());
		EXPECT_FALSE(DeleteFileW(L"a.bin"));  // still open, without delete sharing
	}
	EXPECT_TRUE(DeleteFileW(L"a.bin"));
}

TEST(DirIterator, SkipsDotEntriesAndEndsAtOnceWhenEmpty)
{
	TempFolder folder;
	CreateDirectoryW(L"empty", nullptr);
	{
		kr::DirIterator it(L"empty/*.*");
		EXPECT_FALSE(it.HasEntry());
		EXPECT_FALSE(it.Next());
	}
	{
		kr::DirIterator it(L"missing/*.*");
		EXPECT_FALSE(it.HasEntry());
		EXPECT_FALSE(it.Next());
	}

	WriteBytes("list/b.json", "b");
	WriteBytes("list/a.json", "a");
	WriteBytes("list/c.txt", "c");
	CreateDirectoryW(L"list/sub", nullptr);
	std::set<std::wstring> all, json, folders;
	for (kr::DirIterator it(L"list/*.*"); it.HasEntry(); it.Next()) {
		EXPECT_FALSE(it.IsDotEntry());
		all.insert(it.Name());
		if (it.IsDirectory()) folders.insert(it.Name());
	}
	for (kr::DirIterator it(L"list/*.json"); it.HasEntry(); it.Next()) json.insert(it.Name());
	EXPECT_EQ(all, (std::set<std::wstring>{L"a.json", L"b.json", L"c.txt", L"sub"}));
	EXPECT_EQ(json, (std::set<std::wstring>{L"a.json", L"b.json"}));
	EXPECT_EQ(folders, (std::set<std::wstring>{L"sub"}));
}

TEST(JsonFileSource, RefillReadsUpToRequestAndThrowsAtEnd)
{
	TempFolder folder;
	WriteBytes("s.json", "abcdef");
	kr::FileHandle file(OpenForReading(L"s.json"));
	JsonFileSource source{file.Get()};
	char buffer[8];
	EXPECT_EQ(JsonFileSource::Refill(&source, buffer, 0), 0u);
	EXPECT_EQ(JsonFileSource::Refill(&source, buffer, 4), 4u);
	EXPECT_EQ(std::string(buffer, 4), "abcd");
	EXPECT_EQ(JsonFileSource::Refill(&source, buffer, 8), 2u);
	EXPECT_THROW(JsonFileSource::Refill(&source, buffer, 8), kr::EofException);
	// A released source reads nothing more, even from a file that has more to give.
	SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
	source.Release();
	EXPECT_EQ(source.handle, nullptr);
	EXPECT_THROW(JsonFileSource::Refill(&source, buffer, 4), kr::EofException);
	EXPECT_TRUE(file.IsOpen());

	// A reader over the file, which stays open for its owner.
	WriteBytes("r.json", "{\"a\": 7}");
	kr::FileHandle json(OpenForReading(L"r.json"));
	JsonFileReader opened = JsonFileReader::Open(json.Get());
	int value = 0;
	opened.Reader().ForEachMember([&](kr::RangeA) { value = opened.Reader().ReadInt(); });
	EXPECT_EQ(value, 7);
	EXPECT_TRUE(json.IsOpen());
}
