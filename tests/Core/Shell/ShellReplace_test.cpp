// Putting a new launcher in place: the junk numbering, the replacement and start of a
// signed "ZeltAU._new", a locked old launcher, a failed rename, and an unsigned file.
#include <gtest/gtest.h>

#include "Core/Shell/LauncherReplace.h"
#include "Core/Shell/ShellTestSupport.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"

namespace {

using namespace shell_test;

// Signed and Unsigned stand in for the signature check and ignore the path, so the outcome does
// not depend on how the test files are really signed.
bool Signed(const wchar_t*) { return true; }
bool Unsigned(const wchar_t*) { return false; }

// Turns both ways out of ReplaceLauncher into one number: the code of a thrown QuitException, or
// 12345 for a normal return, which differs from the 0 and -1 expected of a quit.
std::int32_t QuitCodeOfReplace()
{
	try {
		ReplaceLauncher();
	} catch (const kr::QuitException& quit) {
		return quit.code;
	}
	return 12345;  // returned normally
}

bool WaitForFile(const wchar_t* name)
{
	// 200 tries 50 ms apart give the file about ten seconds to appear.
	for (int i = 0; i < 200; ++i) {
		if (GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES)
			return true;
		Sleep(50);
	}
	return false;
}

class ShellReplace : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The tables must be on disk before the two loads below read them.
		MakeGameFolder("kr");
		GameTextTable.Load();
		LoadStringTable();
		SetProgramSignatureCheck(&Signed);
	}
	// The check is set program-wide, so it is reset here to keep Signed or Unsigned from reaching
	// later tests.
	void TearDown() override { SetProgramSignatureCheck(nullptr); }
	testing_support::TempFolder folder;
};

TEST_F(ShellReplace, JunkNumberFollowsTheLargestDigitName)
{
	WriteBytes("junk/1", "a");
	WriteBytes("junk/7", "b");
	WriteBytes("junk/old", "c");
	WriteBytes("junk/12x", "d");
	// Only 1 and 7 count, giving 7 + 1 = 8; reading "12x" as 12 would give 13.
	EXPECT_EQ(NextJunkNumber(), 8u);
	WriteBytes("ZeltAU.exe", "old launcher");
	EXPECT_TRUE(moveToJunk());
	EXPECT_EQ(ReadBytes("junk/8"), "old launcher");
	// The false result goes with success here: the folder is gone afterwards.
	EXPECT_FALSE(kr::deleteTree(L"junk"));
	EXPECT_EQ(GetFileAttributesW(L"junk"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShellReplace, NoNewLauncherReturns)
{
	EXPECT_EQ(QuitCodeOfReplace(), 12345);
}

TEST_F(ShellReplace, SignedNewLauncherIsPutInPlaceAndStarted)
{
	// ReplaceLauncher runs in this process and its dialog would block the test, so the presser's
	// thread must already be running to answer it.
	DialogPresser presser;
	WriteBytes("ZeltAU.exe", "old launcher");
	CopyFileW(LauncherStub().c_str(), L"ZeltAU._new", FALSE);
	EXPECT_EQ(QuitCodeOfReplace(), 0);
	EXPECT_EQ(GetFileAttributesW(L"ZeltAU._new"), INVALID_FILE_ATTRIBUTES);
	EXPECT_TRUE(WaitForFile(L"started.txt"));  // the new launcher ran
	EXPECT_TRUE(presser.SawText(L"t1995")) << presser.Describe();
}

TEST_F(ShellReplace, LockedOldLauncherFailsTheRenameWithMinusOne)
{
	DialogPresser presser;
	WriteBytes("ZeltAU.exe", "old launcher");
	CopyFileW(LauncherStub().c_str(), L"ZeltAU._new", FALSE);
	// Held open without sharing: it can be neither deleted nor moved.
	HANDLE held = CreateFileW(L"ZeltAU.exe", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(held, INVALID_HANDLE_VALUE);
	EXPECT_EQ(QuitCodeOfReplace(), -1);
	CloseHandle(held);
	EXPECT_NE(GetFileAttributesW(L"ZeltAU._new"), INVALID_FILE_ATTRIBUTES);  // kept for the next try
	// Text 2 of the string table that SetUp wrote with the tag "kr".
	EXPECT_TRUE(presser.SawText(L"kr s2")) << presser.Describe();
}

TEST_F(ShellReplace, UnsignedNewLauncherIsDeletedAndStartGoesOn)
{
	// Replaces the Signed check from SetUp. No presser runs here, so a message box would leave the
	// test waiting.
	SetProgramSignatureCheck(&Unsigned);
	WriteBytes("ZeltAU.exe", "old launcher");
	WriteBytes("ZeltAU._new", "not signed");
	EXPECT_EQ(QuitCodeOfReplace(), 12345);
	EXPECT_EQ(GetFileAttributesW(L"ZeltAU._new"), INVALID_FILE_ATTRIBUTES);
	EXPECT_EQ(ReadBytes("ZeltAU.exe"), "old launcher");
}

TEST(ShellReplaceText, CodeTakesThePlaceholder)
{
	// The two characters 0x11 0x01 are replaced together, and the largest 32-bit value must print
	// unsigned, not as -1.
	EXPECT_EQ(FormatWithCode(L"code \x11\x01 end", 4294967295u), L"code 4294967295 end");
	EXPECT_EQ(FormatWithCode(L"no placeholder", 5), L"no placeholder");
}

}  // namespace
