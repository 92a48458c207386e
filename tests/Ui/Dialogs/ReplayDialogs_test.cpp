// The replay dialogs and information boxes: the name check that keeps a typed replay name a
// file name inside "replays/", what the save and open dialogs ask of the replay store, the
// typing that only a click on the name area lets through, the end-of-replay dialog's leave
// request on a socket of the test, and the information boxes that only their OK closes.
#include "Net/NetTestSupport.h"
#include "Ui/Notice.h"

#include "Ui/Dialogs/CDlgBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fs/Replay/ReplayFiles.h"
#include "Net/XSocket.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/ReplayDialogs.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// These are type codes for CConsole::CreateAppended, which picks the dialog's kind from them. The
// tests assert the pairing before going on: 45 gives ReplayEnd, 44 InfoBox and 56 ReplayFile.
constexpr std::int32_t REPLAY_END_CODE = 45;
constexpr std::int32_t INFO_BOX_CODE = 44;
constexpr std::int32_t REPLAY_FILE_CODE = 56;

// Packs a point the way mouse messages carry it, y in the high word and x in the low word, so
// (452, 459) becomes 0x01CB01C4. Nothing is masked, so x must lie in 0 to 65535; a negative x
// would overwrite y.
LPARAM At(std::int32_t x, std::int32_t y)
{
	return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
}

// ---- the name check -----------------------------------------------------------------------

TEST(ReplayName, RefusesNamesThatLeaveTheReplayFolderOrNameADevice)
{
	struct Case {
		std::wstring name;
		ReplayNameFault fault;
	};
	// Some rows fix the order and limits of the checks. "../evil" holds both a separator and a
	// parent step and must report the separator. Device names match in any case on the part before
	// the dot, with a trailing space ignored ("nul .x"), and only with digits 1 to 9, so "com10",
	// "lpt0" and "console" pass. A Hangul character counts as two bytes: 57 of them take 114 of
	// the 115 bytes left, 58 would take 116.
	const std::vector<Case> cases = {
		{L"battle 1", ReplayNameFault::None},
		{L"\xC804\xD22C", ReplayNameFault::None},
		{L"a.b.ztr", ReplayNameFault::None},
		{L"console", ReplayNameFault::None},
		{L"com10", ReplayNameFault::None},
		{L"lpt0", ReplayNameFault::None},
		{L"../evil", ReplayNameFault::Separator},
		{L"sub/name", ReplayNameFault::Separator},
		{L"sub\\name", ReplayNameFault::Separator},
		{L"\\\\host\\share\\x", ReplayNameFault::Separator},
		{L"c:evil", ReplayNameFault::DriveMark},
		{L"name:stream", ReplayNameFault::DriveMark},
		{L"..", ReplayNameFault::ParentStep},
		{L"a..b", ReplayNameFault::ParentStep},
		{L"CON", ReplayNameFault::DeviceName},
		{L"con", ReplayNameFault::DeviceName},
		{L"Prn.txt", ReplayNameFault::DeviceName},
		{L"aux.ztr", ReplayNameFault::DeviceName},
		{L"nUl", ReplayNameFault::DeviceName},
		{L"nul .x", ReplayNameFault::DeviceName},
		{L"COM1", ReplayNameFault::DeviceName},
		{L"com9.log", ReplayNameFault::DeviceName},
		{L"LPT1", ReplayNameFault::DeviceName},
		{L"lpt9", ReplayNameFault::DeviceName},
		{L"a*b", ReplayNameFault::BadCharacter},
		{L"a?b", ReplayNameFault::BadCharacter},
		{L"a<b>", ReplayNameFault::BadCharacter},
		{L"a|b", ReplayNameFault::BadCharacter},
		{L"a\"b", ReplayNameFault::BadCharacter},
		{L"a\tb", ReplayNameFault::BadCharacter},
		// "replays/" and ".ztr" take 12 of the 127 bytes.
		{std::wstring(115, L'a'), ReplayNameFault::None},
		{std::wstring(116, L'a'), ReplayNameFault::TooLong},
		{std::wstring(57, L'\xAC00'), ReplayNameFault::None},
		{std::wstring(58, L'\xAC00'), ReplayNameFault::TooLong},
		{std::wstring(4000, L'a'), ReplayNameFault::TooLong},
	};
	for (const Case& c : cases) {
		// The cut to 40 characters keeps the 4000-character case from flooding the failure output.
		SCOPED_TRACE(Narrow(c.name.substr(0, 40)));
		EXPECT_EQ(CheckReplayName(c.name), c.fault);
		// The two functions must agree: the path is empty exactly for the names the check refuses,
		// so a caller can take an empty path as a refusal.
		EXPECT_EQ(ReplayFilePath(c.name).empty(), c.fault != ReplayNameFault::None);
	}
}

TEST(ReplayName, PathIsTheLowerCasedNameInTheReplayFolder)
{
	EXPECT_EQ(ReplayFilePath(L"My Battle"), L"replays/my battle.ztr");
	// An extension typed in any case is not doubled; the result is not "old.ztr.ztr".
	EXPECT_EQ(ReplayFilePath(L"Old.ZTR"), L"replays/old.ztr");
	EXPECT_EQ(ReplayFilePath(L"\xC804\xD22C"), L"replays/\xC804\xD22C.ztr");
	// An empty name is not a fault and still gives a path.
	EXPECT_EQ(ReplayFilePath(L""), L"replays/.ztr");
}

// ---- the dialogs --------------------------------------------------------------------------

// The replay store: the paths it was asked about, and its answers.
class ReplayStoreDouble : public ReplayStore {
public:
	bool Exists(const std::wstring& path) override
	{
		// Each call is logged with its verb, so comparing one vector checks the operation, the
		// path and the order together.
		calls.push_back(L"exists " + path);
		return exists;
	}
	bool Save(const std::wstring& path) override
	{
		calls.push_back(L"save " + path);
		return saves;
	}
	void Open(const std::wstring& path) override { calls.push_back(L"open " + path); }

	// By default no file exists and saving succeeds, which is the plain save path.
	bool exists = false;
	bool saves = true;
	std::vector<std::wstring> calls;
};

// Puts the recording store in the place of the real one and opens dialogs directly through the
// widget list. The list, the store pointer and ScreenState are global, so TearDown has to put them
// back for the next test.
class ReplayDialogTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		SetReplayStore(&store);
	}
	void TearDown() override
	{
		// The store is a member of the fixture, so the global pointer must be dropped before the
		// fixture is destroyed.
		SetReplayStore(nullptr);
		CConsole::Clear();
		ScreenState = 0;
		NetTest::TearDown();
	}

	static CDlgBox* Open(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
	{
		// Gives null when the code does not make a CDlgBox, so callers that depend on the kind
		// assert the pointer first.
		return dynamic_cast<CDlgBox*>(CConsole::CreateAppended(id, code, x, y, w, h));
	}
	// A file dialog with its name box and file list, as the openers make them.
	static CDlgBox* OpenFileDialog(std::int32_t id, const std::wstring& name)
	{
		CDlgBox* d = Open(id, REPLAY_FILE_CODE, 352, 259, 320, 250);
		// The list and the name box are widgets of their own, which the dialog reaches by id. They
		// are not its children, so closing has to remove them separately.
		CConsole::CreateAppended(CListBox::REPLAY_LIST, CListBox::TYPE_CODE, 374, 302, 277, 108);
		if (CEditBox* box = AddEditBox(CListBox::REPLAY_NAME_BOX, 380, 445, 260, 22))
			box->SetText(name.data(), name.data() + name.size());
		return d;
	}
	static int Send(CDlgBox* d, UINT message, WPARAM wParam, LPARAM lParam) { return d->OnMessage(nullptr, message, wParam, lParam); }
	// Presses and releases at one point and returns only the result of the release, where the
	// buttons act.
	static int Click(CDlgBox* d, std::int32_t x, std::int32_t y)
	{
		Send(d, WM_LBUTTONDOWN, 0, At(x, y));
		return Send(d, WM_LBUTTONUP, 0, At(x, y));
	}
	// The partners leave the list at once when a dialog closes, while the dialog itself is only
	// flagged through closeRequested.
	static bool PartnersGone()
	{
		return CConsole::Find(CListBox::REPLAY_LIST) == nullptr && CConsole::Find(CListBox::REPLAY_NAME_BOX) == nullptr;
	}
	static std::wstring NameText()
	{
		// A missing box reads as "(none)", so it can't be mistaken for an empty one.
		const CEditBox* box = FindEditBox(CListBox::REPLAY_NAME_BOX);
		return box != nullptr ? std::wstring(box->GetText().begin(), box->GetText().end()) : L"(none)";
	}

	ReplayStoreDouble store;
	FakeEditPlatform platform;
	// Points inside the buttons and the name area, for a dialog opened at (352, 259). Both button
	// points also fall within the range of the name area, yet a click there must act as the
	// button.
	static constexpr std::int32_t OK_X = 352 + 120, OK_Y = 259 + 210;
	static constexpr std::int32_t CANCEL_X = 352 + 170, CANCEL_Y = 259 + 210;
	static constexpr std::int32_t NAME_X = 352 + 100, NAME_Y = 259 + 200;
};

// One row: the dialog and typed name, the answers the store will give, and what must follow. An id
// of 20066 saves and 20067 opens; overwriteAsked means that dialog 20065 appears.
struct FileCase {
	const char* what;
	std::int32_t id;
	std::wstring name;
	bool exists, saves;
	bool byEnter;
	std::vector<std::wstring> calls;
	int result;
	bool closed;
	bool overwriteAsked;
	std::wstring notice;
};

TEST_F(ReplayDialogTest, OkSavesOrOpensTheNamedReplay)
{
	const std::wstring refused = REFUSED_REPLAY_NAME_NOTICE;
	// Three outcomes keep the dialog open, and the result tells them apart. An existing file
	// returns 1 after the exists call alone, a refused name returns 1 with a notice and no store
	// call, and a failed save returns 0. Opening doesn't ask whether the file exists.
	const std::vector<FileCase> cases = {
		{"save a new name", 20066, L"Battle1", false, true, false,
			{L"exists replays/battle1.ztr", L"save replays/battle1.ztr"}, 1, true, false, L""},
		{"save by Enter", 20066, L"Battle1", false, true, true,
			{L"exists replays/battle1.ztr", L"save replays/battle1.ztr"}, 1, true, false, L""},
		{"save over an existing file asks first", 20066, L"Battle1", true, true, false,
			{L"exists replays/battle1.ztr"}, 1, false, true, L""},
		{"Enter over an existing file asks first", 20066, L"Battle1", true, true, true,
			{L"exists replays/battle1.ztr"}, 1, false, true, L""},
		{"a failed save keeps the dialog", 20066, L"Battle1", false, false, false,
			{L"exists replays/battle1.ztr", L"save replays/battle1.ztr"}, 0, false, false, L""},
		{"open", 20067, L"Old.ztr", false, true, false, {L"open replays/old.ztr"}, 1, true, false, L""},
		{"save a path", 20066, L"..\\..\\Zelt.exe", false, true, false, {}, 1, false, false, refused},
		{"save a device", 20066, L"CON", false, true, false, {}, 1, false, false, refused},
		{"save into a drive", 20066, L"C:x", false, true, true, {}, 1, false, false, refused},
		{"open a path", 20067, L"../../kvaro/config.json", false, true, false, {}, 1, false, false, refused},
		{"open a device", 20067, L"lpt1.ztr", false, true, false, {}, 1, false, false, refused},
	};
	for (const FileCase& c : cases) {
		SCOPED_TRACE(c.what);
		// Assigning over the member clears the log but keeps its address, which is the one
		// registered in SetUp.
		store = ReplayStoreDouble{};
		store.exists = c.exists;
		store.saves = c.saves;
		// A refusal notice from the previous row would otherwise be read as this row's.
		NoticeObject.Clear();
		CDlgBox* d = OpenFileDialog(c.id, c.name);
		ASSERT_NE(d, nullptr);
		ASSERT_EQ(d->kind, DialogKind::ReplayFile);
		EXPECT_EQ(c.byEnter ? Send(d, WM_KEYDOWN, VK_RETURN, 0) : Click(d, OK_X, OK_Y), c.result);
		EXPECT_EQ(store.calls, c.calls);
		EXPECT_EQ(d->closeRequested, c.closed);
		// While the overwrite question is open, the list and the name box must still be there, as
		// the name is needed if the player agrees.
		EXPECT_EQ(PartnersGone(), c.closed);
		auto* confirm = dynamic_cast<CDlgBox*>(CConsole::Find(20065));
		EXPECT_EQ(confirm != nullptr, c.overwriteAsked);
		if (confirm != nullptr) {
			EXPECT_EQ(confirm->kind, DialogKind::ActionConfirm);
			EXPECT_EQ(confirm->x, 445);
			EXPECT_EQ(confirm->y, 334);
		}
		EXPECT_EQ(NoticeText(), c.notice);
		CConsole::Clear();
	}
}

TEST_F(ReplayDialogTest, WithoutTheNameBoxOkDoesNothing)
{
	// Only the dialog is opened here. Without the box there is no name to read, so both ways of
	// confirming must fall through unconsumed instead of using a null box.
	for (const std::int32_t id : {20066, 20067}) {
		SCOPED_TRACE(id);
		CDlgBox* d = Open(id, REPLAY_FILE_CODE, 352, 259, 320, 250);
		EXPECT_EQ(Click(d, OK_X, OK_Y), 0);
		EXPECT_EQ(Send(d, WM_KEYDOWN, VK_RETURN, 0), 0);
		EXPECT_FALSE(d->closeRequested);
		EXPECT_TRUE(store.calls.empty());
		CConsole::Clear();
	}
}

TEST_F(ReplayDialogTest, CancelAndEscCloseWithThePartners)
{
	CDlgBox* d = OpenFileDialog(20066, L"x");
	EXPECT_EQ(Click(d, CANCEL_X, CANCEL_Y), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_TRUE(PartnersGone());
	CConsole::Clear();
	d = OpenFileDialog(20067, L"x");
	EXPECT_EQ(Send(d, WM_KEYDOWN, VK_ESCAPE, 0), 1);
	EXPECT_TRUE(d->closeRequested);
	EXPECT_TRUE(PartnersGone());
	EXPECT_TRUE(store.calls.empty());
}

TEST_F(ReplayDialogTest, TypingReachesTheNameBoxOnlyAfterAClickOnTheNameArea)
{
	CDlgBox* d = OpenFileDialog(20066, L"");
	EXPECT_EQ(Send(d, WM_CHAR, 'a', 0), 0);
	EXPECT_EQ(NameText(), L"");
	// The name area is strictly inside x + 25 .. x + 349, y + 179 .. y + 229.
	EXPECT_EQ(Click(d, 352 + 25, NAME_Y), 1);
	// x + 25 is the edge itself and does not count as inside; the click is consumed but typing
	// stays off.
	EXPECT_EQ(d->editActive, 0);
	EXPECT_EQ(Click(d, NAME_X, NAME_Y), 1);
	EXPECT_EQ(d->editActive, 1);
	EXPECT_EQ(CConsole::Focused(), FindEditBox(CListBox::REPLAY_NAME_BOX));
	Send(d, WM_CHAR, 'a', 0);
	Send(d, WM_CHAR, 'b', 0);
	EXPECT_EQ(NameText(), L"ab");
	// A character 13 does nothing.
	EXPECT_EQ(Send(d, WM_CHAR, 13, 0), 1);
	// Enter confirms through WM_KEYDOWN. The character 13 that follows it must be swallowed and
	// not end up in the name.
	EXPECT_EQ(NameText(), L"ab");
	// Any press stops the typing until the name area is clicked again.
	Send(d, WM_LBUTTONDOWN, 0, At(400, 300));
	EXPECT_EQ(d->editActive, 0);
	EXPECT_EQ(Send(d, WM_CHAR, 'c', 0), 0);
	EXPECT_EQ(NameText(), L"ab");
	EXPECT_FALSE(d->closeRequested);
}

TEST_F(ReplayDialogTest, FileButtonsHoverPressAndRelease)
{
	CDlgBox* d = OpenFileDialog(20066, L"x");
	// The dialog spans x 352 to 672 and y 259 to 509; this point is in OK, and the next one is in
	// Cancel.
	EXPECT_EQ(Send(d, WM_MOUSEMOVE, 0, At(352 + 118, 259 + 208)), 1);
	EXPECT_EQ(d->okHover, 1);
	EXPECT_EQ(d->cancelHover, 0);
	Send(d, WM_MOUSEMOVE, 0, At(352 + 208, 259 + 228));
	EXPECT_EQ(d->okHover, 0);
	EXPECT_EQ(d->cancelHover, 1);
	Send(d, WM_LBUTTONDOWN, 0, At(352 + 200, 259 + 220));
	EXPECT_EQ(d->cancelPressed, 1);
	// The release clears both flags wherever it is.
	EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(700, 700)), 1);
	// (700, 700) is outside the dialog, so the press is dropped without cancelling.
	EXPECT_EQ(d->cancelPressed, 0);
	EXPECT_EQ(Send(d, WM_RBUTTONDOWN, 0, At(700, 700)), 1);
	EXPECT_EQ(Send(d, WM_TIMER, 0, 0), 0);
	EXPECT_FALSE(d->closeRequested);
}

TEST_F(ReplayDialogTest, ReplayEndLeavesThePlaceOnOk)
{
	LoopbackServer server;
	// The listening socket queues the connection, so connecting before accepting works on a single
	// thread.
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
	ASSERT_TRUE(server.Accept());
	CDlgBox* d = Open(20068, REPLAY_END_CODE, 412, 314, 200, 140);
	ASSERT_EQ(d->kind, DialogKind::ReplayEnd);

	// The pointer's move sets the hover flag but is not consumed.
	EXPECT_EQ(Send(d, WM_MOUSEMOVE, 0, At(412 + 75, 314 + 95)), 0);
	EXPECT_EQ(d->okHover, 1);
	Send(d, WM_MOUSEMOVE, 0, At(412 + 116, 314 + 95));
	EXPECT_EQ(d->okHover, 0);
	// A release outside the button is not consumed and leaves nothing.
	EXPECT_EQ(Send(d, WM_LBUTTONDOWN, 0, At(412 + 80, 314 + 100)), 1);
	EXPECT_EQ(d->okPressed, 1);
	EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(300, 300)), 0);
	EXPECT_EQ(d->okPressed, 0);
	// Keys are consumed; only Esc closes.
	EXPECT_EQ(Send(d, WM_KEYDOWN, 'A', 0), 1);
	EXPECT_FALSE(d->closeRequested);

	EXPECT_EQ(Click(d, 412 + 80, 314 + 100), 1);
	// The request is one frame and a closing zero byte, seven bytes in all. Both sides are
	// compared as hex so that unprintable bytes show in a failure.
	EXPECT_EQ(Hex(server.Receive(7)), Hex(Frame('$', "6") + std::string(1, '\0')));
	EXPECT_FALSE(d->closeRequested) << "the screen change removes it";
	EXPECT_EQ(Send(d, WM_KEYDOWN, VK_ESCAPE, 0), 1);
	EXPECT_TRUE(d->closeRequested);
	NameServerConnection.Close();
}

TEST_F(ReplayDialogTest, InformationBoxesCloseOnlyByTheirOk)
{
	struct Case {
		std::int32_t id, x, y, w, h;
	};
	for (const Case c : {Case{20075, 192, 224, 640, 320}, Case{20078, 242, 274, 540, 220}}) {
		SCOPED_TRACE(c.id);
		CDlgBox* d = Open(c.id, INFO_BOX_CODE, c.x, c.y, c.w, c.h);
		ASSERT_EQ(d->kind, DialogKind::InfoBox);
		// The OK row starts 40 above the bottom edge: 224 + 320 - 40 = 504 for the first box and
		// 274 + 220 - 40 = 454 for the second.
		const std::int32_t okY = c.y + c.h - 40;
		for (const UINT key : {WM_KEYDOWN, WM_CHAR})
			for (const WPARAM code : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}, WPARAM{'A'}})
				EXPECT_EQ(Send(d, key, code, 0), 0);
		// Both boxes are centred on x = 512, so one set of x values fits both. 491 and 533 are
		// inside the button and 534 is outside.
		EXPECT_EQ(Send(d, WM_MOUSEMOVE, 0, At(491, okY)), 0);
		EXPECT_EQ(d->okHover, 1);
		EXPECT_EQ(Send(d, WM_MOUSEMOVE, 0, At(534, okY)), 0);
		EXPECT_EQ(d->okHover, 0);
		EXPECT_EQ(Send(d, WM_LBUTTONDOWN, 0, At(533, okY + 20)), 0);
		EXPECT_EQ(d->okPressed, 1);
		// One pixel below the last row that counts: the press is cleared, but the box stays open.
		EXPECT_EQ(Send(d, WM_LBUTTONUP, 0, At(533, okY + 21)), 0);
		EXPECT_EQ(d->okPressed, 0);
		EXPECT_FALSE(d->closeRequested);
		EXPECT_EQ(Click(d, 500, okY + 5), 1);
		EXPECT_TRUE(d->closeRequested);
		CConsole::Clear();
	}
}

TEST(InfoBoxColour, CyclesThroughTheHues)
{
	struct Case {
		std::uint32_t tick, colour;
	};
	// Tick 0xFFFFFFFF: u = 495, v = 242, magenta's rise: (242, 0, 255).
	for (const Case c : {Case{0, 0xFFFF0000}, Case{50, 0xFFFF7F00}, Case{100, 0xFFFFFF00}, Case{200, 0xFF00FF00},
			 Case{300, 0xFF00FFFF}, Case{400, 0xFF0000FF}, Case{500, 0xFFFF00FF}, Case{599, 0xFFFF0003},
			 Case{600, 0xFFFF0000}, Case{0xFFFFFFFF, 0xFFF200FF}}) {
		SCOPED_TRACE(c.tick);
		// The cycle is 600 ticks in six stretches of 100, each moving one channel by v = step *
		// 255 / 100 in whole numbers. Tick 50 gives green 127 (0x7F); tick 599 has v = 252, which
		// leaves blue at 255 - 252 = 3; tick 600 starts again at red.
		EXPECT_EQ(CyclingLineColour(c.tick), c.colour);
	}
}

}  // namespace
