#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "LauncherPaths.h"
#include "LauncherTemporaries.h"
#include "LauncherTestSupport.h"
#include "TemporaryFiles.h"

using namespace launcher_test;

// The launcher's own temporaries: their names, the list of folders that may hold them, and
// the cleaning of what a killed update left.
TEST(LauncherTemporaries, TellsItsOwnNamesAndRefusesThemFromTheServer)
{
	struct {
		const wchar_t* name;
		bool own;
	} const cases[] = {
		{L"a.dat.~zeltau.tmp", true}, {L"A.DAT.~ZeltAU.TMP", true}, {L".~zeltau.tmp", true}, {L"x.~zeltau.tmp. ", true},
		{L"x.~zeltau.tmp..", true}, {L"a.dat", false}, {L"a.tmp", false}, {L"a.~zeltau", false}, {L"a.~zeltau.tmpx", false},
		{L"a~zeltau.tmp", false}, {L"", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(Utf8(c.name));
		EXPECT_EQ(IsLauncherTemporaryName(c.name), c.own);
		// A list path, a zip entry or a sub-folder of that name could be taken for a stale
		// temporary and removed: the server may not name one.
		if (c.own) {
			EXPECT_FALSE(IsSafeRelativeName(c.name));
			EXPECT_FALSE(IsSafeRelativeName(std::wstring(L"dir/") + c.name + L"/x"));
			std::wstring out;
			EXPECT_FALSE(BuildLocalPath(L"C:\\G", std::wstring(L"files/") + c.name, out));
		}
	}
	EXPECT_EQ(TemporaryPathFor(L"C:\\G\\a.dat"), L"C:\\G\\a.dat.~zeltau.tmp");
	EXPECT_EQ(FolderOf(L"C:\\G\\sub/a.dat"), L"C:\\G\\sub");
	EXPECT_EQ(FolderOf(L"a.dat"), L"");
}

TEST(LauncherTemporaries, ReadsOnlyCompleteLinesOfTheFolderList)
{
	const std::string list = TemporaryFolderListLine(L"C:\\G") + TemporaryFolderListLine(L"C:\\G\\한글") + TemporaryFolderListLine(L"C:\\G")
		+ TemporaryFolderListLine(L"") + TemporaryFolderListLine(L"C:\\bad\tname");
	const std::vector<std::wstring> expected = {L"C:\\G", L"C:\\G\\한글"};
	EXPECT_EQ(ParseTemporaryFolderList(list), expected);
	// A line cut off by a kill is not a folder, whichever byte it ends at.
	const std::string cut = list + TemporaryFolderListLine(L"C:\\G\\later");
	for (std::size_t drop = 1; drop <= 4; ++drop) {
		SCOPED_TRACE(drop);
		EXPECT_EQ(ParseTemporaryFolderList(std::string_view(cut).substr(0, cut.size() - drop)), expected);
	}
	EXPECT_TRUE(ParseTemporaryFolderList("").empty());
	EXPECT_TRUE(ParseTemporaryFolderList("x").empty());
}

TEST(TemporaryFiles, RemovesStaleTemporariesOfListedFoldersOnly)
{
	TempFolder folder;
	CreateDirectoryW(L"listed", nullptr);
	CreateDirectoryW(L"listed\\deeper", nullptr);
	CreateDirectoryW(L"other", nullptr);
	// What a killed update leaves: temporaries of its own beside their targets.
	std::wstring temporary;
	for (const wchar_t* target : {L"listed\\a.dat", L"listed\\b.zip"}) {
		HANDLE file = CreateTemporaryBeside(folder.Path() + L"\\" + target, temporary);
		ASSERT_NE(file, INVALID_HANDLE_VALUE);
		EXPECT_TRUE(FinishTemporary(file));
	}
	const std::vector<std::wstring> kept = {L"listed\\a.dat", L"listed\\a.tmp", L"listed\\a.dat.part", L"listed\\deeper\\x.~zeltau.tmp",
		L"other\\y.~zeltau.tmp", L"top.~zeltau.tmp"};
	for (const std::wstring& file : kept) WriteFileBytes(file, "not in a listed folder, or not of the launcher's name");
	CreateDirectoryW(L"listed\\dir.~zeltau.tmp", nullptr);
	ASSERT_TRUE(Exists(TEMPORARY_FOLDER_LIST));

	RemoveStaleTemporaries();
	EXPECT_FALSE(Exists(L"listed\\a.dat.~zeltau.tmp"));
	EXPECT_FALSE(Exists(L"listed\\b.zip.~zeltau.tmp"));
	for (const std::wstring& file : kept) EXPECT_EQ(ReadFileBytes(file), "not in a listed folder, or not of the launcher's name") << Utf8(file);
	EXPECT_TRUE(Exists(L"listed\\dir.~zeltau.tmp"));
	EXPECT_FALSE(Exists(TEMPORARY_FOLDER_LIST));

	// The list is written again for the next temporary, and a start without a list does nothing.
	HANDLE file = CreateTemporaryBeside(folder.Path() + L"\\other\\z.dat", temporary);
	ASSERT_NE(file, INVALID_HANDLE_VALUE);
	EXPECT_TRUE(FinishTemporary(file));
	EXPECT_EQ(ParseTemporaryFolderList(ReadFileBytes(TEMPORARY_FOLDER_LIST)), std::vector<std::wstring>{folder.Path() + L"\\other"});
	EXPECT_TRUE(ReplaceWithTemporary(temporary, folder.Path() + L"\\other\\z.dat"));
	RemoveStaleTemporaries();
	EXPECT_TRUE(Exists(L"other\\z.dat"));
	// Now that its folder is listed, a file of the launcher's name there is taken for its own.
	EXPECT_EQ(ReadFileBytes(L"other\\y.~zeltau.tmp"), "<missing>");
	RemoveStaleTemporaries();
}
