/*
 * Tests the launcher's resources and dialogs against real Windows objects: loaded strings, a live
 * dialog window, pixels in a memory bitmap and executables copied to disk. Much of what they touch
 * belongs to the whole process, namely the string language and the current directory, so tests
 * that change either put it back or work inside a TempFolder. Text() is the shared probe for
 * string lookups. The error dialog test needs a second thread, because the dialog blocks the one
 * that opens it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "Afx.h"
#include "ColorButton.h"
#include "ErrorDlg.h"
#include "ExeVersion.h"
#include "LauncherTestSupport.h"
#include "ZeltAUDlg.h"
#include "resource.h"

using namespace launcher_test;

// The launcher's resources and dialogs in this process: the string table in its three
// languages, the error dialog from its template, and the owner-drawn button's bevel.
namespace {

std::wstring Text(UINT id)
{
	std::wstring text = L"<none>";
	AfxLoadString(id, text);
	return text;
}

}  // namespace

TEST(LauncherStrings, PicksTheVersionOfTheChosenLanguage)
{
	AfxSetStringLanguage(MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN));
	EXPECT_EQ(Text(IDS_DOWNLOAD_FAILED), L"다운로드 실패");
	EXPECT_EQ(Text(IDS_FINISH), L"완료");
	EXPECT_EQ(Text(IDS_SOCKET_FAILED), L"Windows socket reset failed.\"");
	EXPECT_EQ(Text(IDS_FILE_DELETED), L" .. <Delete File>\r\n");
	EXPECT_EQ(Text(IDS_READ_ONLY_TARGET), L"Cannot write the next file.\nCheck if file is read-only.\n\nFile name: %s");
	AfxSetStringLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK));
	EXPECT_EQ(Text(IDS_UNPACK_FAILED), L"Unpacking failed");
	EXPECT_EQ(Text(IDS_SERVER_DOWN), L"Update Server is down.\r\n");
	AfxSetStringLanguage(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
	EXPECT_EQ(Text(IDS_NOTICE), L"公告");
	// A language without a version of its own gets the Korean base.
	AfxSetStringLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
	EXPECT_EQ(Text(IDS_NOTICE), L"공지사항");
	// String tables store ids in blocks of 16: 104 and 105 both give 6 when divided by 16, so they
	// share a block, while 9999 falls in a different one.
	EXPECT_EQ(Text(104), L"1");
	// Ids without a string (also in a block that holds others) are not found.
	EXPECT_EQ(Text(105), L"<none>");
	EXPECT_EQ(Text(9999), L"<none>");
	// The language outlives the test, so it is reset for the tests that follow.
	AfxSetStringLanguage(0);
}

TEST(LauncherDialogs, TheErrorDialogShowsCodeSummaryAndDetail)
{
	AfxSetStringLanguage(MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN));
	std::wstring code;
	std::wstring summary;
	std::wstring detail;
	std::wstring caption;
	std::atomic<bool> done{false};
	// The dialog is modal: another thread reads its controls and closes it.
	std::thread closer([&] {
		// Gives up after 200 tries of 50 ms, about 10 seconds, or sooner if the dialog has already
		// returned.
		for (int i = 0; i < 200 && !done; ++i) {
			HWND dialog = FindWindowW(nullptr, L"오류 정보");
			// Checking for the control as well rules out another window with the same caption, or
			// a dialog whose controls do not exist yet.
			if (dialog != nullptr && GetDlgItem(dialog, IDC_ERROR_CODE) != nullptr) {
				// The window can be found before its texts are filled in, so wait a little before
				// reading.
				Sleep(100);
				wchar_t buffer[1024];
				GetDlgItemTextW(dialog, IDC_ERROR_CODE, buffer, 1024);
				code = buffer;
				GetDlgItemTextW(dialog, IDC_ERROR_SUMMARY, buffer, 1024);
				summary = buffer;
				GetDlgItemTextW(dialog, IDC_ERROR_DETAIL, buffer, 1024);
				detail = buffer;
				GetWindowTextW(dialog, buffer, 1024);
				caption = buffer;
				// Posted rather than sent, so this thread does not wait for the dialog to handle
				// its own closing.
				PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
				return;
			}
			Sleep(50);
		}
	});
	// The constructor runs the dialog, so this statement returns only once it is closed.
	CErrorDlg(1, IDS_DOWNLOAD_FAILED, IDS_DOWNLOAD_FAILED_DETAIL, nullptr);
	done = true;
	// The strings are plain shared variables; they may be read only after the join.
	closer.join();
	EXPECT_EQ(caption, L"오류 정보");
	EXPECT_EQ(code, L"1");
	EXPECT_EQ(summary, L"다운로드 실패");
	// Loaded again from the table, so the language must still be Korean here.
	EXPECT_EQ(detail, Text(IDS_DOWNLOAD_FAILED_DETAIL));
	EXPECT_NE(detail.find(L"\n"), std::wstring::npos);
	AfxSetStringLanguage(0);
}

TEST(LauncherDialogs, TheButtonBevelLightsTheUpperLeftAndPushesInward)
{
	HDC screen = GetDC(nullptr);
	HDC dc = CreateCompatibleDC(screen);
	// Made from the screen DC, since a new memory DC holds a monochrome bitmap and would lose the
	// grey shades.
	HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 20);
	ReleaseDC(nullptr, screen);
	HGDIOBJ previous = SelectObject(dc, bitmap);
	const RECT rect = {0, 0, 40, 20};
	HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
	FillRect(dc, &rect, black);
	CColorButton::DrawBevel(dc, rect, 2);
	EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));      // ring 0 light: 192 + 63
	EXPECT_EQ(GetPixel(dc, 39, 10), RGB(127, 127, 127));    // ring 0 dark: 255 / 2
	EXPECT_EQ(GetPixel(dc, 1, 5), RGB(223, 223, 223));      // ring 1 light: 192 + 31
	EXPECT_EQ(GetPixel(dc, 38, 10), RGB(85, 85, 85));       // ring 1 dark: 255 / 3
	// With two rings, x = 10 and y = 10 lie inside the bevel, so the fill must show through.
	EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
	// Refilled so that pixels of the previous bevel cannot satisfy the next checks.
	FillRect(dc, &rect, black);
	CColorButton::DrawBevel(dc, rect, -2);
	EXPECT_EQ(GetPixel(dc, 0, 0), RGB(127, 127, 127));      // pushed: dark upper left
	EXPECT_EQ(GetPixel(dc, 39, 10), RGB(255, 255, 255));
	EXPECT_EQ(GetPixel(dc, 38, 10), RGB(1, 1, 1));          // the innermost lower-right ring
	FillRect(dc, &rect, black);
	CColorButton::DrawBevel(dc, rect, -1);
	// 128 here but 127 at width -2: the pushed shades depend on the width.
	EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
	EXPECT_EQ(GetPixel(dc, 39, 10), RGB(255, 255, 255));
	DeleteObject(black);
	// A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
	SelectObject(dc, previous);
	DeleteObject(bitmap);
	DeleteDC(dc);
}

TEST(LauncherWindow, BuildsPathsFromTheGameAndSystemFolders)
{
	TempFolder folder;
	CZeltAUDlg dialog;
	EXPECT_FALSE(dialog.IsGameInstalled());
	EXPECT_EQ(std::wstring(dialog.GameFolder()), folder.Path());
	EXPECT_EQ(dialog.GetGameVersion(), "0, 0, 0, 0");
	// Presence alone counts as installed; a file without version data still reports zeros.
	WriteFileBytes(L"Zelt.exe", "not a program");
	EXPECT_TRUE(dialog.IsGameInstalled());
	EXPECT_EQ(dialog.GetGameVersion(), "0, 0, 0, 0");
	std::wstring probe = L"Z:" + Widen(ZELTAU_PROBE_EXE);
	for (wchar_t& c : probe)
		if (c == L'/') c = L'\\';
	// FALSE lets the copy overwrite the text file written above.
	ASSERT_TRUE(CopyFileW(probe.c_str(), L"Zelt.exe", FALSE));
	EXPECT_EQ(dialog.GetGameVersion(), "1, 0, 4, 3");

	std::wstring out;
	const std::wstring_view name = L"a.dll";
	wchar_t system[MAX_PATH];
	const UINT length = GetSystemDirectoryW(system, MAX_PATH);
	ASSERT_TRUE(dialog.BuildTargetPath(7, L"\\", &name, out));
	// Two separators are expected: one is the folder argument, the other is put before the name.
	EXPECT_EQ(out, std::wstring(system, length) + L"\\\\a.dll");
	const std::wstring_view escape = L"..\\..\\a.dll";
	EXPECT_FALSE(dialog.BuildTargetPath(1, L"\\", &escape, out));

	// A drive root: "C:\" loses its separator once connected, so paths are built from "C:".
	SetCurrentDirectoryW(L"C:\\");
	// Called for its effect on the stored game folder, which follows the current directory; the
	// result does not matter.
	dialog.IsGameInstalled();
	EXPECT_EQ(std::wstring(dialog.GameFolder()), L"C:\\");
	dialog.StripGameFolder();
	EXPECT_EQ(std::wstring(dialog.GameFolder()), L"C:");
	ASSERT_TRUE(dialog.GetGameExePath(out));
	EXPECT_EQ(out, L"C:\\Zelt.exe");
	ASSERT_TRUE(dialog.BuildTargetPath(0, L"\\", &name, out));
	EXPECT_EQ(out, L"C:\\\\a.dll");
	// Without a name only the folder part is built, so a single separator remains.
	ASSERT_TRUE(dialog.BuildTargetPath(0, L"\\", nullptr, out));
	EXPECT_EQ(out, L"C:\\");
	SetCurrentDirectoryW(folder.Path().c_str());
}

TEST(LauncherWindow, StatusIdsWithoutAStringChangeNothing)
{
	AfxSetStringLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
	CZeltAUDlg dialog;
	dialog.SetStatus(IDS_SERVER_ACCESSED);
	EXPECT_EQ(dialog.GetStatusText(), L"Server accessed.\r\n");
	// No string has this id, so the earlier status must survive.
	dialog.SetStatus(9999);
	EXPECT_EQ(dialog.GetStatusText(), L"Server accessed.\r\n");
	dialog.SetStatusText(L"a.dat");
	EXPECT_EQ(dialog.GetStatusText(), L"a.dat");
	AfxSetStringLanguage(0);
}

TEST(LauncherVersion, ReadsTheFileVersionOfTheLauncherInTheCurrentFolder)
{
	TempFolder folder;
	wchar_t version[128] = L"unchanged";
	// Without an application object the launcher's own name is used.
	EXPECT_FALSE(GetLauncherVersion(version, 128));
	std::wstring launcher = L"Z:" + Widen(ZELTAU_EXE);
	for (wchar_t& c : launcher)
		if (c == L'/') c = L'\\';
	ASSERT_TRUE(CopyFileW(launcher.c_str(), L"ZeltAU.exe", FALSE));
	ASSERT_TRUE(GetLauncherVersion(version, 128));
	EXPECT_STREQ(version, L"1.0.0.3");
	// The size includes the terminator: 4 leaves room for "1.0", and the cut version still counts
	// as success.
	ASSERT_TRUE(GetLauncherVersion(version, 4));
	EXPECT_STREQ(version, L"1.0");
}
