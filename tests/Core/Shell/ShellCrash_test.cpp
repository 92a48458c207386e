// The crash report and the fatal stops: the report's lines and minidump after a real
// fault in a child program, the exit code -1, the file name of the report, the buffered
// writer and the report's number layouts; the stack walker of the critical stop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <dbghelp.h>

#include "Core/Crash/CrashReport.h"
#include "Core/Crash/StackWalker.h"
#include "Core/Shell/ShellTestSupport.h"

namespace {

using namespace shell_test;

std::filesystem::path OnlyFile(const char* extension)
{
	std::filesystem::path found;
	int count = 0;
	for (const auto& entry : std::filesystem::directory_iterator("dump")) {
		if (entry.path().extension() == extension) {
			found = entry.path();
			++count;
		}
	}
	EXPECT_EQ(count, 1) << extension;
	return found;
}

DWORD RunProbe(const std::wstring& arguments, DialogPresser& presser)
{
	Child child(Quoted(CrashProbe()) + L" " + arguments);
	EXPECT_TRUE(child.Started());
	presser.SetRoot(child.Id());
	return child.Wait();
}

TEST(ShellCrash, AccessViolationLeavesReportAndMinidump)
{
	struct Case {
		const wchar_t* mode;
		const char* line;
	} cases[] = {
		{L"fault-write", "Write to location 00000010 caused an access violation.\r\n"},
		{L"fault-read", "Read from location 00000010 caused an access violation.\r\n"},
	};
	for (const Case& c : cases) {
		testing_support::TempFolder folder;
		DialogPresser presser;
		// The login id comes from the server: its path characters must not reach the name.
		EXPECT_EQ(RunProbe(std::wstring(c.mode) + L" ..\\a/b:c*d", presser), 0xFFFFFFFFu);
		const std::filesystem::path report = OnlyFile(".txt");
		const std::string name = report.filename().string();
		EXPECT_EQ(name.substr(0, 5), "Crash");
		EXPECT_EQ(name.substr(13), "_AR_..abcd.txt");
		const std::string text = ReadBytes(report);
		EXPECT_EQ(text.rfind("state=0 fieldstate=0.\r\nShellCrashProbe caused an Access Violation (0xC0000005) \r\n"
							 "in module ShellCrashProbe.exe at 00",
					  0),
			0u)
			<< text;
		EXPECT_NE(text.find("Error occurred at "), std::string::npos);
		EXPECT_NE(text.find("Operating system: Windows"), std::string::npos);
		EXPECT_NE(text.find("processor(s), type"), std::string::npos);
		EXPECT_NE(text.find("MBytes user address space free.\r\n"), std::string::npos);
		EXPECT_EQ(text.substr(text.size() - std::strlen(c.line)), c.line);
		EXPECT_GT(std::filesystem::file_size(OnlyFile(".dmp")), 0u);
	}
}

TEST(ShellCrash, EscapingExceptionAndFatalStopsEndWithMinusOne)
{
	{
		testing_support::TempFolder folder;
		DialogPresser presser;
		EXPECT_EQ(RunProbe(L"throw", presser), 0xFFFFFFFFu);
		const std::string text = ReadBytes(OnlyFile(".txt"));
		EXPECT_NE(text.find("caused a Program Exception (0xE06D7363)"), std::string::npos) << text;
		// Empty login id: the names end in "_AR_" directly.
		EXPECT_NE(OnlyFile(".txt").filename().string().find("_AR_.txt"), std::string::npos);
	}
	{
		testing_support::TempFolder folder;
		DialogPresser presser;
		EXPECT_EQ(RunProbe(L"fatal", presser), 0xFFFFFFFFu);
		EXPECT_TRUE(presser.SawText(L"fatal\r\nstop")) << presser.Describe();
	}
	// The critical stop, also when the symbol handler cannot start: the walk still runs
	// and the process still ends with -1.
	for (const wchar_t* mode : {L"critical", L"critical-no-symbols"}) {
		SCOPED_TRACE(std::string(mode, mode + std::wcslen(mode)));
		testing_support::TempFolder folder;
		DialogPresser presser;
		EXPECT_EQ(RunProbe(mode, presser), 0xFFFFFFFFu);
		EXPECT_TRUE(presser.SawText(L"치명적 프로그램 오류")) << presser.Describe();
		EXPECT_TRUE(presser.SawText(L"5")) << presser.Describe();
	}
}

int symbolStartups = 0;

BOOL WINAPI FailingSymbolStartup(HANDLE, PCSTR, BOOL)
{
	++symbolStartups;
	SetLastError(ERROR_MOD_NOT_FOUND);
	return FALSE;
}

// A walker that keeps its lines.
class RecordingWalker : public kr::StackWalker {
public:
	void OnOutput(const char* text) override { lines.push_back(text); }
	std::vector<std::string> lines;
};

TEST(ShellCrash, AWalkerWhoseSymbolsCannotStartReportsItOnItsFirstWalk)
{
	kr::StackWalker::symbolStartup = &FailingSymbolStartup;
	symbolStartups = 0;
	{
		// Building it neither starts the symbols nor reports: its failure report would need
		// the derived walker's OnOutput, which does not exist while the base is built.
		RecordingWalker walker;
		EXPECT_EQ(symbolStartups, 0);
		EXPECT_TRUE(walker.lines.empty());
		walker.ShowCallstack();
		EXPECT_EQ(symbolStartups, 1);
		ASSERT_FALSE(walker.lines.empty());
		EXPECT_EQ(walker.lines[0], "ERROR: SymInitialize, GetLastError: 126 (Address: 00000000)\n");
		// The next walk tries again, and reports again.
		const size_t first = walker.lines.size();
		walker.ShowCallstack();
		ASSERT_GT(walker.lines.size(), first);
		EXPECT_EQ(walker.lines[first], walker.lines[0]);
	}
	kr::StackWalker::symbolStartup = &SymInitialize;
}

TEST(ShellCrash, FileNameKeepsOnlySafeCharacters)
{
	struct Case {
		const wchar_t* id;
		const wchar_t* safe;
	} cases[] = {
		{L"player1", L"player1"},
		{L"..\\..\\Windows\\x", L"....Windowsx"},
		{L"a:b*c?d\"e<f>g|h/i", L"abcdefghi"},
		{L"..", L""},
		{L"한글id", L"한글id"},
		{L"tab\there", L"tabhere"},
	};
	for (const Case& c : cases) {
		const std::wstring id = c.id;
		EXPECT_EQ(FileNameSafeId(id.data(), id.data() + id.size()), c.safe);
	}
	const std::wstring longId(200, L'x');
	EXPECT_EQ(FileNameSafeId(longId.data(), longId.data() + longId.size()).size(), CRASH_NAME_ID_LIMIT);
}

TEST(ShellCrash, ReportNumbersAndLongTextKeepTheirForm)
{
	testing_support::TempFolder folder;
	ResetCrashReportOnce();
	EXCEPTION_RECORD record = {};
	record.ExceptionCode = 0x123;
	record.ExceptionAddress = reinterpret_cast<void*>(0x401000);
	CONTEXT context = {};
	context.SegCs = 0x1B;
	context.Eip = 0x41A2C3;
	EXCEPTION_POINTERS pointers = {&record, &context};
	EXPECT_EQ(WriteCrashReport(&pointers, L"report.txt"), 1);
	const std::string text = ReadBytes("report.txt");
	EXPECT_NE(text.find("caused an Unknown exception type (0x00000123) \r\nin module "), std::string::npos) << text;
	EXPECT_NE(text.find(" at 001B:0041A2C3.\r\n\r\n"), std::string::npos) << text;
	// Only the first crash of a run writes a text report.
	EXPECT_EQ(WriteCrashReport(&pointers, L"second.txt"), 0);
	EXPECT_EQ(GetFileAttributesW(L"second.txt"), INVALID_FILE_ATTRIBUTES);

	// Text longer than the 8192-byte buffer reaches the file whole and in order.
	HANDLE file = CreateFileW(L"long.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
	std::string expected;
	for (int i = 0; i < 3000; ++i) {
		const std::string piece = std::to_string(i) + ";";
		WriteFileText(file, piece.data(), static_cast<std::uint32_t>(piece.size()));
		expected += piece;
	}
	const std::string big(9000, 'z');
	WriteFileText(file, big.data(), static_cast<std::uint32_t>(big.size()));
	expected += big;
	WriteFileFormat(file, "%d%%", 42);
	expected += "42%";
	FlushCrashReportBuffer(file);
	CloseHandle(file);
	EXPECT_EQ(ReadBytes("long.txt"), expected);
	EXPECT_STREQ(ExceptionName(0xC0000094), L"an Integer Divide by Zero");
}

}  // namespace
