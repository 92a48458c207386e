/*
 * Tests the log hub, the update log file fed by it, and the shell helpers for folders, junk and
 * opening paths. Sinks and the shell open hook are process-wide, so a test that sets one takes it
 * back before it ends. The file tests use relative names and rely on TempFolder making its folder
 * the current one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrShell.h"
#include "LauncherTestSupport.h"
#include "Logger.h"
#include "UpdateLog.h"

using namespace launcher_test;

// The log hub and the update log file; the small file services of the launcher.
TEST(Logger, WritesCP949LinesToEverySinkInOrder)
{
	std::string first;
	std::string second;
	// The hub is given the sink's address and the sink points at the string, so both must live
	// until RemoveSink.
	kr::Logger::Sink a{&first, [](void* user, const char* bytes, std::uint32_t count) { static_cast<std::string*>(user)->append(bytes, count); }};
	kr::Logger::Sink b{&second, [](void* user, const char* bytes, std::uint32_t count) {
		static_cast<std::string*>(user)->append("B:").append(bytes, count);
	}};
	kr::Logger::AddSink(&a);
	kr::Logger::AddSink(&b);
	// Write takes plain text: %s and %d must come out as they are, while Printf below fills in its
	// %d.
	kr::Logger::Write("ZeltAU", kr::RangeW(L"한글 %s %d"));
	kr::Logger::Printf("zip", "error %d: create file failed", 5);
	kr::Logger::RemoveSink(&b);
	kr::Logger::Write("zip", kr::RangeA("after"));
	kr::Logger::RemoveSink(&a);
	kr::Logger::Write("zip", kr::RangeA("nobody"));
	EXPECT_EQ(first, "[ZeltAU] \xC7\xD1\xB1\xDB %s %d\r\n[zip] error 5: create file failed\r\n[zip] after\r\n");
	EXPECT_EQ(second, "B:[ZeltAU] \xC7\xD1\xB1\xDB %s %d\r\nB:[zip] error 5: create file failed\r\n");
}

TEST(Logger, TheUpdateLogIsCreatedAnewAndClosedWithItsLines)
{
	TempFolder folder;
	WriteFileBytes(L"UpdateLog.txt", "an old log that must go");
	{
		UpdateLog log(L"UpdateLog.txt");
		// The text brings its own CR LF and the hub adds another, hence the empty line in the
		// expected file.
		kr::Logger::Write("ZeltAU", kr::RangeW(L"directory a\r\n"));
		// Readable by others while it is written.
		HANDLE reader = CreateFileW(L"UpdateLog.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
		EXPECT_NE(reader, INVALID_HANDLE_VALUE);
		CloseHandle(reader);
		log.Close();
		kr::Logger::Write("ZeltAU", kr::RangeA("after close"));
	}
	EXPECT_EQ(ReadFileBytes(L"UpdateLog.txt"), "[ZeltAU] directory a\r\n\r\n");
	CreateDirectoryW(L"locked", nullptr);
	EXPECT_THROW(UpdateLog(L"locked"), kr::FileException);
}

TEST(KrShell, CreatesFoldersLevelByLevelOnSlashesOnly)
{
	TempFolder folder;
	EXPECT_TRUE(kr::createFolders(L"a/b/c"));
	EXPECT_TRUE(Exists(L"a\\b\\c"));
	EXPECT_TRUE(kr::createFolders(L"a/b/c"));
	// A backslash does not separate levels: the whole text is tried once, its result ignored.
	EXPECT_TRUE(kr::createFolders(L"x\\y\\z"));
	EXPECT_FALSE(Exists(L"x"));
	WriteFileBytes(L"file", "not a folder");
	EXPECT_FALSE(kr::createFolders(L"file/sub/deeper"));
}

TEST(KrShell, MovesFilesIntoTheNextFreeJunkNumber)
{
	TempFolder folder;
	WriteFileBytes(L"first", "1");
	EXPECT_TRUE(moveToJunk(L"first"));
	EXPECT_EQ(ReadFileBytes(L"junk\\1"), "1");
	// The next number follows the highest one, 7, and does not fill the gap at 2; a name that is
	// no number, or too large a one, does not count.
	WriteFileBytes(L"junk\\7", "7");
	WriteFileBytes(L"junk\\old", "old");
	WriteFileBytes(L"junk\\99999999999999", "huge");
	WriteFileBytes(L"second", "2");
	EXPECT_TRUE(moveToJunk(L"second"));
	EXPECT_EQ(ReadFileBytes(L"junk\\8"), "2");
	EXPECT_FALSE(moveToJunk(L"missing"));
}

TEST(KrShell, ShellOpenGoesToTheHookWhenOneIsSet)
{
	// The lambda captures nothing, so the string it fills must be static.
	static std::wstring opened;
	kr::setShellOpenHook([](const wchar_t* path) { opened = path; });
	kr::shellOpen(L"C:\\G");
	kr::setShellOpenHook(nullptr);
	EXPECT_EQ(opened, L"C:\\G");
}
