// Start-up and exit of Zelt.exe as a child process: the launcher hand-off, the string-table
// places, the single instance, the settings saved on every way out.
#include <gtest/gtest.h>

#include "Core/Shell/LauncherHandoff.h"
#include "Core/Shell/LauncherReplace.h"
#include "Core/Shell/ShellTestSupport.h"

namespace {

using namespace shell_test;

TEST(ShellStartup, RefusesWithoutLauncherOrWithAWrongAnswer)
{
	testing_support::TempFolder folder;
	MakeGameFolder("kr");
	struct Case {
		const char* name;
		std::wstring command;
	} cases[] = {
		{"no handle", Quoted(ZeltExe())},
		{"no quotation mark", ZeltExe()},  // a bare path: no quotation mark at all
		{"wrong answer", LauncherCommand(LauncherAck ^ 1)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		DeleteFileW(L"kvaro\\config.json");
		DialogPresser presser;
		Child child(c.command);
		ASSERT_TRUE(child.Started());
		presser.SetRoot(child.Id());
		EXPECT_EQ(child.Wait(), 0u);
		EXPECT_TRUE(presser.SawText(L"kr s5")) << presser.Describe();  // string-table text 5 of group 0
		EXPECT_NE(GetFileAttributesW(L"kvaro\\config.json"), INVALID_FILE_ATTRIBUTES);
	}
}

TEST(ShellStartup, FindsTheStringTableInEachPlaceOrEnds)
{
	testing_support::TempFolder folder;
	MakeGameFolder("kr", false);
	struct Case {
		const char* file;
		const wchar_t* expected;
	} cases[] = {
		{"kvaro/common/strtbl.dat", L"common s5"},
		{"kvaro/strtbl.dat", L"bare s5"},
		{nullptr, L"String table file missing"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file ? c.file : "none");
		DeleteFileW(L"kvaro\\common\\strtbl.dat");
		DeleteFileW(L"kvaro\\strtbl.dat");
		if (c.file != nullptr)
			WriteBytes(c.file, StringTableBytes(std::string(c.file).find("common") != std::string::npos ? "common" : "bare"));
		DialogPresser presser;
		Child child(Quoted(ZeltExe()));
		ASSERT_TRUE(child.Started());
		presser.SetRoot(child.Id());
		EXPECT_EQ(child.Wait(), 0u);
		EXPECT_TRUE(presser.SawText(c.expected)) << presser.Describe();
	}
}

TEST(ShellStartup, SecondInstanceEndsWith183WhileTheFirstRuns)
{
	testing_support::TempFolder folder;
	MakeGameFolder("kr");
	DialogPresser presser;
	Child first(LauncherCommand(LauncherAck));
	ASSERT_TRUE(first.Started());
	presser.SetRoot(first.Id());
	HWND login = FindWindowOf(0, L"ZELT2207");
	ASSERT_NE(login, nullptr);
	DeleteFileW(L"kvaro\\config.json");
	{
		DialogPresser secondPresser;
		Child second(LauncherCommand(LauncherAck));
		ASSERT_TRUE(second.Started());
		secondPresser.SetRoot(second.Id());
		EXPECT_EQ(second.Wait(), 183u);
		EXPECT_TRUE(secondPresser.SawText(L"kr s1")) << secondPresser.Describe();
	}
	// The second copy still saved the settings on its way out.
	EXPECT_NE(GetFileAttributesW(L"kvaro\\config.json"), INVALID_FILE_ATTRIBUTES);
	EXPECT_TRUE(first.Running());
	DeleteFileW(L"kvaro\\config.json");
	// Closing the login window ends the program with the quit code 0 and saves.
	PostMessageW(login, WM_CLOSE, 0, 0);
	EXPECT_EQ(first.Wait(), 0u);
	EXPECT_NE(GetFileAttributesW(L"kvaro\\config.json"), INVALID_FILE_ATTRIBUTES);
}

TEST(ShellStartup, HandleIsTheHexAfterTheLastQuotationMark)
{
	EXPECT_EQ(LauncherHandleFromCommandLine(L"\"C:\\game\\Zelt.exe\" 0001A2BC"), 0x1A2BCu);
	EXPECT_EQ(LauncherHandleFromCommandLine(L"\"C:\\a\" \"C:\\b\" ff"), 0xFFu);
	EXPECT_EQ(LauncherHandleFromCommandLine(L"C:\\game\\Zelt.exe 0001A2BC"), 0u);
	EXPECT_EQ(LauncherHandleFromCommandLine(L"\"C:\\game\\Zelt.exe\""), 0u);
	EXPECT_EQ(ParseHexHandle(L"00aBcD", 6), 0xABCDu);
}

}  // namespace
