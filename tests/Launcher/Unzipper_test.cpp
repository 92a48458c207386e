#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "LauncherTestSupport.h"
#include "Logger.h"
#include "Unzipper.h"

using namespace launcher_test;

// Zip installs on hand-built archives: folders, CP949 names, refused names, damaged entries,
// time stamps and files that cannot be replaced.
namespace {

// Collects the log lines of kr::Logger while it lives.
class LogCapture {
public:
	LogCapture() { kr::Logger::AddSink(&sink); }
	~LogCapture() { kr::Logger::RemoveSink(&sink); }
	std::string text;

private:
	kr::Logger::Sink sink{this, [](void* user, const char* bytes, std::uint32_t count) {
		static_cast<LogCapture*>(user)->text.append(bytes, count);
	}};
};

// The archive written as "a.zip" in the current folder, extracted into "<folder>\out\".
int Install(const TempFolder& folder, const ZipBuilder& zip, std::wstring& target)
{
	WriteFileBytes(folder.Path() + L"\\a.zip", zip.Build());
	target = folder.Path() + L"\\out\\";
	CreateDirectoryW(target.c_str(), nullptr);
	kr::Unzipper unzipper;
	if (!unzipper.Open((folder.Path() + L"\\a.zip").c_str())) return 12345;
	const int result = unzipper.ExtractAll(target.c_str());
	unzipper.Close();
	return result;
}

// "한글.txt" in CP949.
const std::string KOREAN_NAME = "\xC7\xD1\xB1\xDB.txt";

}  // namespace

TEST(Unzipper, ExtractsFoldersAndFilesAndLogsEachFullPath)
{
	TempFolder folder;
	LogCapture log;
	ZipBuilder zip;
	zip.AddFolder("maps/");
	zip.AddStored("maps/one.map", "first map");
	zip.AddStored("deep/er/two.txt", "two levels, no folder entries");
	zip.AddStored("top.txt", "");
	std::wstring target;
	ASSERT_EQ(Install(folder, zip, target), 0);
	EXPECT_EQ(ReadFileBytes(target + L"maps\\one.map"), "first map");
	EXPECT_EQ(ReadFileBytes(target + L"deep\\er\\two.txt"), "two levels, no folder entries");
	EXPECT_EQ(ReadFileBytes(target + L"top.txt"), "");
	const std::string prefix = "[zip] " + Utf8(target);
	EXPECT_NE(log.text.find(prefix + "maps/\r\n" + prefix + "maps/one.map\r\n"), std::string::npos) << log.text;
}

TEST(Unzipper, ReadsNamesAsCP949WhateverTheUtf8Flag)
{
	TempFolder folder;
	ZipBuilder zip;
	zip.AddStored(KOREAN_NAME, "plain");
	zip.AddStored("\xB1\xDB/" + KOREAN_NAME, "flagged", 0x800);
	std::wstring target;
	ASSERT_EQ(Install(folder, zip, target), 0);
	EXPECT_EQ(ReadFileBytes(target + L"한글.txt"), "plain");
	EXPECT_EQ(ReadFileBytes(target + L"글\\한글.txt"), "flagged");
}

TEST(Unzipper, RefusesNamesThatLeaveTheTargetBeforeWritingThem)
{
	const char* names[] = {"../evil.txt", "..\\evil.txt", "sub/../../evil.txt", "/evil.txt", "\\evil.txt", "C:/evil.txt",
		"C:evil.txt", "...\\evil.txt", "dir/COM1.dat", "nul.txt", "Aux/x.txt"};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		TempFolder folder;
		ZipBuilder zip;
		zip.AddStored("good.txt", "kept");
		zip.AddStored(name, "must not appear");
		zip.AddStored("after.txt", "never reached");
		std::wstring target;
		EXPECT_EQ(Install(folder, zip, target), kr::UNZIP_REFUSED_NAME);
		EXPECT_EQ(ReadFileBytes(target + L"good.txt"), "kept");
		EXPECT_FALSE(Exists(folder.Path() + L"\\evil.txt"));
		EXPECT_FALSE(Exists(target + L"after.txt"));
	}
	TempFolder folder;
	ZipBuilder zip;
	zip.AddStored(std::string(256, 'n'), "too long a name");
	std::wstring target;
	EXPECT_EQ(Install(folder, zip, target), kr::UNZIP_REFUSED_NAME);
}

TEST(Unzipper, RefusesFileNamesThatNameTheirOwnFolder)
{
	// The file system drops trailing dots and spaces: these name the target folder (or a
	// folder in it), which creating the file would have moved into "junk" whole.
	const char* names[] = {".", " ", ". ", "sub/.", "sub/ ", "sub\\ ."};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		TempFolder folder;
		ZipBuilder zip;
		zip.AddStored("sub/good.txt", "kept");
		zip.AddStored(name, "must not appear");
		std::wstring target;
		EXPECT_EQ(Install(folder, zip, target), kr::UNZIP_REFUSED_NAME);
		EXPECT_EQ(ReadFileBytes(target + L"sub\\good.txt"), "kept");
		EXPECT_FALSE(Exists(folder.Path() + L"\\junk"));
	}
}

TEST(Unzipper, ADamagedEntryFailsAndLeavesNoFile)
{
	TempFolder folder;
	LogCapture log;
	ZipBuilder zip;
	// Block type 3 does not exist: inflation fails at once.
	zip.AddDeflatedRaw("broken.bin", std::string(64, '\xFF'), 1000, 0x12345678);
	std::wstring target;
	const int result = Install(folder, zip, target);
	EXPECT_LT(result, 0);
	EXPECT_FALSE(Exists(target + L"broken.bin"));
	EXPECT_NE(log.text.find("[zip] error " + std::to_string(result) + ": unzReadCurrentFile failed\r\n"), std::string::npos) << log.text;

	// Data that inflates but does not match its checksum is refused as well.
	TempFolder other;
	ZipBuilder bad;
	bad.AddStored("ok.txt", "fine");
	std::string bytes = bad.Build();
	bytes[30 + 6] = 'X';  // "fine" -> "fiXe" in the local entry's data
	WriteFileBytes(other.Path() + L"\\a.zip", bytes);
	const std::wstring out = other.Path() + L"\\";
	kr::Unzipper unzipper;
	ASSERT_TRUE(unzipper.Open((other.Path() + L"\\a.zip").c_str()));
	EXPECT_NE(unzipper.ExtractAll(out.c_str()), 0);
	unzipper.Close();
	EXPECT_FALSE(Exists(out + L"ok.txt"));
}

TEST(Unzipper, AFailedEntryLeavesTheOldFileWholeAndNoTemporary)
{
	TempFolder folder;
	const std::wstring target = folder.Path() + L"\\out\\";
	CreateDirectoryW(target.c_str(), nullptr);
	WriteFileBytes(target + L"first.txt", "old first");
	WriteFileBytes(target + L"broken.bin", "old broken");
	ZipBuilder zip;
	zip.AddStored("first.txt", "new first");
	zip.AddDeflatedRaw("broken.bin", std::string(64, '\xFF'), 1000, 0x12345678);
	WriteFileBytes(folder.Path() + L"\\a.zip", zip.Build());
	kr::Unzipper unzipper;
	ASSERT_TRUE(unzipper.Open((folder.Path() + L"\\a.zip").c_str()));
	EXPECT_LT(unzipper.ExtractAll(target.c_str()), 0);
	unzipper.Close();
	EXPECT_EQ(ReadFileBytes(target + L"first.txt"), "new first");
	EXPECT_EQ(ReadFileBytes(target + L"broken.bin"), "old broken");
	EXPECT_FALSE(Exists(target + L"first.txt.~zeltau.tmp"));
	EXPECT_FALSE(Exists(target + L"broken.bin.~zeltau.tmp"));
	// An entry named like the launcher's temporaries is refused: the next start would remove it.
	ZipBuilder own;
	own.AddStored("x.bin.~zeltau.tmp", "not ours to write");
	WriteFileBytes(folder.Path() + L"\\b.zip", own.Build());
	kr::Unzipper second;
	ASSERT_TRUE(second.Open((folder.Path() + L"\\b.zip").c_str()));
	EXPECT_EQ(second.ExtractAll(target.c_str()), kr::UNZIP_REFUSED_NAME);
	second.Close();
	EXPECT_FALSE(Exists(target + L"x.bin.~zeltau.tmp"));
}

TEST(Unzipper, ExtractsAFileWhosePathIsJustWithinTheLimit)
{
	TempFolder folder;
	const std::wstring target = folder.Path() + L"\\out\\";
	CreateDirectoryW(target.c_str(), nullptr);
	// A full path of 259 units: its temporary is longer than the path limit, which Windows
	// (not Wine) enforces for paths that are not in the long form.
	const std::size_t nameUnits = 259 - target.size() - 4;
	ASSERT_LT(nameUnits, 240u);
	const std::string name = "sub/" + std::string(nameUnits, 'n');
	ZipBuilder zip;
	zip.AddStored(name, "at the limit");
	WriteFileBytes(folder.Path() + L"\\a.zip", zip.Build());
	kr::Unzipper unzipper;
	ASSERT_TRUE(unzipper.Open((folder.Path() + L"\\a.zip").c_str()));
	EXPECT_EQ(unzipper.ExtractAll(target.c_str()), 0);
	unzipper.Close();
	const std::wstring path = target + L"sub\\" + std::wstring(nameUnits, L'n');
	ASSERT_EQ(path.size(), 259u);
	EXPECT_EQ(ReadFileBytes(path), "at the limit");
	EXPECT_FALSE(Exists(L"\\\\?\\" + path + L".~zeltau.tmp"));
}

TEST(Unzipper, GivesFilesTheArchiveTimeAsLocalTime)
{
	TempFolder folder;
	ZipBuilder zip;
	zip.AddStored("dated.txt", "x");
	std::wstring target;
	ASSERT_EQ(Install(folder, zip, target), 0);
	HANDLE file = CreateFileW((target + L"dated.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(file, INVALID_HANDLE_VALUE);
	FILETIME created;
	FILETIME accessed;
	FILETIME written;
	ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
	CloseHandle(file);
	for (const FILETIME& time : {created, written}) {
		FILETIME local;
		SYSTEMTIME parts;
		ASSERT_TRUE(FileTimeToLocalFileTime(&time, &local));
		ASSERT_TRUE(FileTimeToSystemTime(&local, &parts));
		EXPECT_EQ(parts.wYear, 2021);
		EXPECT_EQ(parts.wMonth, 3);
		EXPECT_EQ(parts.wDay, 4);
		EXPECT_EQ(parts.wHour, 5);
		EXPECT_EQ(parts.wMinute, 6);
		EXPECT_EQ(parts.wSecond, 8);
	}
}

TEST(Unzipper, MovesAFileThatCannotBeReplacedIntoJunk)
{
	TempFolder folder;
	CreateDirectoryW(L"junk", nullptr);
	WriteFileBytes(L"junk\\1", "a");
	WriteFileBytes(L"junk\\7", "b");
	WriteFileBytes(L"junk\\old", "c");
	ZipBuilder zip;
	zip.AddStored("locked.dll", "new contents");
	const std::wstring target = folder.Path() + L"\\out\\";
	CreateDirectoryW(target.c_str(), nullptr);
	WriteFileBytes(target + L"locked.dll", "old contents");
	// A running program holds its file like this: readable, movable, not writable.
	HANDLE held = CreateFileW((target + L"locked.dll").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(held, INVALID_HANDLE_VALUE);
	WriteFileBytes(folder.Path() + L"\\a.zip", zip.Build());
	kr::Unzipper unzipper;
	ASSERT_TRUE(unzipper.Open((folder.Path() + L"\\a.zip").c_str()));
	EXPECT_EQ(unzipper.ExtractAll(target.c_str()), 0);
	unzipper.Close();
	CloseHandle(held);
	EXPECT_EQ(ReadFileBytes(target + L"locked.dll"), "new contents");
	EXPECT_EQ(ReadFileBytes(L"junk\\8"), "old contents");
}

TEST(Unzipper, HandlesEmptyAndMissingArchives)
{
	TempFolder folder;
	// minizip cannot find an end record at offset 0, so the bare 22-byte empty archive does
	// not open; one with a leading stub (as self-extracting archives have) does.
	WriteFileBytes(L"empty.zip", "S" + ZipBuilder().Build());
	kr::Unzipper empty;
	ASSERT_TRUE(empty.Open(L"empty.zip"));
	EXPECT_EQ(empty.ExtractAll((folder.Path() + L"\\").c_str()), 0);
	empty.Close();
	kr::Unzipper unzipper;
	EXPECT_FALSE(unzipper.Open(L"missing.zip"));
	WriteFileBytes(L"junk.zip", "this is no archive");
	EXPECT_FALSE(unzipper.Open(L"junk.zip"));
	EXPECT_FALSE(unzipper.IsOpen());
}
