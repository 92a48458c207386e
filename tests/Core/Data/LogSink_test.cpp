/*
 * Checks the sink that writes exception text to numbered files in the current folder, and the
 * screen sink that hands its text to a hook. The fixture makes a folder for the test and moves the
 * process into it, so the relative file names used below all land there. Tests create obstacles or
 * old files first, then write through a LogFile and compare what is on disk. ExpectHeaderThen
 * splits such a file into its fixed header and the text that must follow.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "Core/Data/LogSink.h"

namespace {

// Runs each test in a fresh temporary folder named after it, since the sink writes into
// the current folder.
class LogSinkTest : public testing::Test {
protected:
	// Clears what an interrupted earlier run may have left, because CreateDirectoryA fails on a
	// folder that exists. The old current folder is stored before the switch so that TearDown can
	// go back to it.
	void SetUp() override
	{
		char temp[MAX_PATH];
		ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
		folder = std::string(temp) + "Core_LogSink_test_" + testing::UnitTest::GetInstance()->current_test_info()->name();
		RemoveFolder();
		ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
		char here[MAX_PATH];
		GetCurrentDirectoryA(MAX_PATH, here);
		previous = here;
		ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
	}

	// The process has to leave the folder first, since Windows does not remove a folder that is
	// some process's current one.
	void TearDown() override
	{
		SetCurrentDirectoryA(previous.c_str());
		RemoveFolder();
	}

	static std::string ReadFile(const char* name)
	{
		std::ifstream in(name);
		return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	}

	static bool Exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

private:
	// Goes one level deep: RemoveDirectoryA takes only empty folders, which is enough for the
	// empty ones that the tests create as obstacles.
	void RemoveFolder()
	{
		WIN32_FIND_DATAA found;
		const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
		if (search != INVALID_HANDLE_VALUE) {
			do {
				const std::string path = folder + "\\" + found.cFileName;
				const std::string entry = found.cFileName;
				if (entry == "." || entry == "..")
					continue;
				// DeleteFileA refuses read-only files, and one test sets that attribute.
				SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
				if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
					RemoveDirectoryA(path.c_str());
				else
					DeleteFileA(path.c_str());
			} while (FindNextFileA(search, &found));
			FindClose(search);
		}
		RemoveDirectoryA(folder.c_str());
	}

	std::string folder;
	std::string previous;
};

// The five header lines, with the time and date checked for their shape only.
void ExpectHeaderThen(const std::string& contents, const std::string& text)
{
	std::istringstream lines(contents);
	std::vector<std::string> header(5);
	for (std::string& line : header)
		std::getline(lines, line);
	const std::string dashes(42, '-');
	EXPECT_EQ(header[0], "System: ");
	EXPECT_EQ(header[1], dashes);
	EXPECT_TRUE(std::regex_match(header[2], std::regex(R"(Time: \d\d:\d\d:\d\d\t\tDate: \d{4}\.\d\d\.\d\d)")))
		<< header[2];
	EXPECT_EQ(header[3], dashes);
	EXPECT_EQ(header[4], "");
	// Takes everything after the fifth line unformatted, so line breaks inside the logged text are
	// compared too.
	const std::string rest(std::istreambuf_iterator<char>(lines), {});
	EXPECT_EQ(rest, text);
}

}  // namespace

TEST_F(LogSinkTest, FileNamesCountFromOne)
{
	EXPECT_STREQ(LogFileName(0), "program_Exception1.log");
	EXPECT_STREQ(LogFileName(499), "program_Exception500.log");
}

TEST_F(LogSinkTest, FirstWriteCreatesTheFileWithItsHeaderAndLaterWritesFollow)
{
	{
		// The old text must be gone after the first write: the header is expected at the very
		// start of the file, so appending would fail the comparison.
		std::ofstream old("program_Exception1.log");
		old << "stale contents of an earlier run\n";
	}
	{
		LogFile sink;
		EXPECT_TRUE(Exists("program_Exception1.log"));  // the stale one
		sink.Write("first text");
		sink.Write("second\ntext");
		// Flushed at each write: readable while the sink is still open.
		ExpectHeaderThen(ReadFile("program_Exception1.log"), "first textsecond\ntext");
	}
	// A file that merely exists is no reason to move on to the next number.
	EXPECT_FALSE(Exists("program_Exception2.log"));
}

TEST_F(LogSinkTest, AFirstFileThatCannotBeWrittenMakesItUseTheNextNumber)
{
	enum class Block { ReadOnly, HeldOpen, Folder };
	for (const Block block : {Block::ReadOnly, Block::HeldOpen, Block::Folder}) {
		SCOPED_TRACE(int(block));
		const char* first = "program_Exception1.log";
		HANDLE held = INVALID_HANDLE_VALUE;
		if (block == Block::Folder) {
			ASSERT_TRUE(CreateDirectoryA(first, nullptr));
		} else {
			{
				std::ofstream locked(first);
				locked << "kept";
			}
			if (block == Block::ReadOnly) {
				// Wine run as root shows the read-only attribute but does not enforce it
				// (root may write anything): the case is then left out.
				ASSERT_TRUE(SetFileAttributesA(first, FILE_ATTRIBUTE_READONLY));
				const HANDLE probe = CreateFileA(first, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
				if (probe != INVALID_HANDLE_VALUE) {
					CloseHandle(probe);
					SetFileAttributesA(first, FILE_ATTRIBUTE_NORMAL);
					DeleteFileA(first);
					continue;
				}
			} else {
				// A share mode of 0 keeps every other open of the file from succeeding while this
				// handle lives.
				held = CreateFileA(first, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
				ASSERT_NE(held, INVALID_HANDLE_VALUE);
			}
		}
		{
			LogFile sink;
			sink.Write("text");
			ExpectHeaderThen(ReadFile("program_Exception2.log"), "text");
		}
		// Has to come before ReadFile and DeleteFileA below, which the unshared handle would block
		// as well.
		if (held != INVALID_HANDLE_VALUE)
			CloseHandle(held);
		if (block == Block::Folder) {
			RemoveDirectoryA(first);
		} else {
			EXPECT_EQ(ReadFile(first), "kept");
			SetFileAttributesA(first, FILE_ATTRIBUTE_NORMAL);
			DeleteFileA(first);
		}
		// Each round starts without log files; a leftover would take a name that the next round
		// expects to be free.
		DeleteFileA("program_Exception2.log");
	}
}

TEST_F(LogSinkTest, WritesAreDroppedWhileNoNameOpensAndTheNextWriteTriesAgain)
{
	// A folder under each candidate name leaves the sink nothing to open. Removing the one for
	// index 499 then frees exactly one name, program_Exception500.log.
	for (int i = 0; i < LogFile::MAX_FILE_NUMBERS; ++i)
		ASSERT_TRUE(CreateDirectoryA(LogFileName(i), nullptr));
	LogFile sink;
	sink.Write("dropped");
	ASSERT_TRUE(RemoveDirectoryA("program_Exception500.log"));
	sink.Write("kept");
	// Only "kept" follows the header, so the earlier text was not held back for later, and the
	// header is written by the write that finally opens the file.
	ExpectHeaderThen(ReadFile("program_Exception500.log"), "kept");
}

TEST_F(LogSinkTest, ASinkThatNeverWritesCreatesNoFile)
{
	{
		LogFile sink;
	}
	EXPECT_FALSE(Exists("program_Exception1.log"));
}

TEST_F(LogSinkTest, ScreenSinkShowsTheTextThroughTheHook)
{
	// Being static, the vector can be used by a lambda that captures nothing; it is cleared
	// because it outlives a single run of the test.
	static std::vector<std::string> shown;
	shown.clear();
	LogScreenShowHook = [](const char* text) { shown.emplace_back(text); };
	Log& sink = ExceptionLogScreen;
	sink.Write("something went wrong");
	// The hook is global and would otherwise stay set for later tests.
	LogScreenShowHook = nullptr;
	EXPECT_EQ(shown, std::vector<std::string>{"something went wrong"});
}
