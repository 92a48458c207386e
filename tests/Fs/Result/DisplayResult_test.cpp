// The battle result scene on the real device: its records from the result messages, the own
// record's chat line, the page set-up of each page (stamp texts, grade columns, counting
// numbers), the page tabs, the close and save buttons and Esc through the input routing,
// the battle time, and the faults it must survive (a long stamp text, long names, columns
// of zeros, a replacement with twelve records held).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Fs/Result/DisplayResult.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/NetTestSupport.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

constexpr std::uint32_t CLEAR = 0xFF000000;
constexpr std::uint32_t CLEAR_RGB = 0;
// The pages' pictures: 32 x 32 of one colour each.
constexpr std::uint32_t PAGE_RGB[] = {0xC82828, 0x28C828, 0x2828C8};
constexpr std::int32_t WIDTHS[23] = {3, 3, 3, 3, 1, 3, 3, 2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 4, 4, 1, 2, 2, 1};

// The colour of frame i of the test's "DRButton.bmp".
std::uint32_t FrameRgb(std::uint32_t i) { return (30 + 20 * i) << 16 | (200 - 15 * i) << 8 | 100; }

std::vector<std::uint8_t> SolidPicture(std::uint32_t rgb)
{
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 32 * 32; ++i)
		pixels.insert(pixels.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
										static_cast<std::uint8_t>(rgb >> 16)});
	return MakeBmp(32, 32, 24, pixels);
}

// 256 x 128: ten frames of 60 x 28 on a 64 x 32 pitch, four to a line, each its own colour.
std::vector<std::uint8_t> ButtonSheet()
{
	std::vector<std::uint8_t> pixels;
	for (int y = 0; y < 128; ++y)
		for (int x = 0; x < 256; ++x) {
			const std::uint32_t frame = static_cast<std::uint32_t>(y / 32 * 4 + x / 64);
			const std::uint32_t rgb = frame < 10 && x % 64 < 60 && y % 32 < 28 ? FrameRgb(frame) : 0;
			pixels.insert(pixels.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
											static_cast<std::uint8_t>(rgb >> 16)});
		}
	return MakeBmp(256, 128, 24, pixels);
}

// A result message: name, then results 1..23 (result n is n unless given).
std::string ResultMessage(const std::string& name, const std::vector<std::pair<int, int>>& values = {})
{
	std::int32_t results[23];
	for (int i = 0; i < 23; ++i)
		results[i] = i + 1;
	for (const auto& [result, value] : values)
		results[result - 1] = value;
	std::string p = ">" + std::string(4, ' ') + D(static_cast<int>(name.size())) + name + " ";
	for (int i = 0; i < 23; ++i)
		p += N(static_cast<std::uint32_t>(results[i]), WIDTHS[i]);
	return p;
}

std::wstring StampText(const cStampBox& stamp) { return std::wstring(stamp.text, stamp.textLength); }

std::vector<std::string> spriteErrors;
void QuietSprites(const char* text)
{
	if (std::strstr(text, "DRButton") != nullptr)
		spriteErrors.emplace_back(text);
}

class ResultScene : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		if (HasFatalFailure())
			return;
		WriteTexts({});
		ClientSize = {1024, 768};
		WriteRendererSettings(ReadRendererSettings());
		renderer = std::make_unique<G3D>();
		renderer->SetDeviceWindow(TestWindow());
		renderer->Init(1024, 768);
		ASSERT_TRUE(renderer->HasDevice());
		MakeFolders("kvaro/common");
		for (int page = 0; page < 3; ++page)
			WriteFileBytes("kvaro/common/DResult0" + std::to_string(page + 1) + ".bmp", SolidPicture(PAGE_RGB[page]));
		WriteFileBytes("kvaro/common/DRButton.bmp", ButtonSheet());
		SetUiSpriteErrorSink(&QuietSprites);
		LoadUiSprites();
		ScreenState = SCREEN_LOBBY;
		ScreenMode = 0;
		ASSERT_TRUE(OwnNickname.Set("me", [] { return 0; }));
	}
	void TearDown() override
	{
		DeleteDisplayResult();
		CConsole::Clear();
		UiSpriteSet.Reset();
		SetUiSpriteErrorSink(nullptr);
		renderer.reset();
		ResetBattleTimer();
		NetTest::TearDown();
	}
	// The test's text table: slot n reads "t<n>" but for the given slots.
	void WriteTexts(const std::vector<std::pair<int, std::string>>& more)
	{
		std::vector<std::pair<int, std::string>> texts = {
			{1300, "grade \\v"}, {823, "B-mark"}, {824, "no-B"}, {825, "A-mark"}, {826, "no-A"}};
		texts.insert(texts.end(), more.begin(), more.end());
		std::string table;
		for (int slot = 0; slot < 3500; ++slot) {
			std::string text = "t" + std::to_string(slot);
			for (const auto& [n, t] : texts)
				if (n == slot)
					text = t;
			table += std::to_string(slot) + "\t" + text + "\n";
		}
		testing_support::WriteBytes("kvaro/kr/zttext.dat", table);
		ASSERT_TRUE(GameTextTable.Load());
	}
	// One frame of the scene, cleared, drawn and read back.
	void Frame()
	{
		ASSERT_NE(TheDisplayResult, nullptr);
		renderer->clearColor = CLEAR;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		TheDisplayResult->Draw();
		renderer->EndFrame();
		pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
	}
	// Frames 100 ms apart until every animation of the page has ended.
	void Settle()
	{
		for (int i = 0; i < 80; ++i) {
			world.tick += 100;
			Frame();
		}
	}
	// The picture's colour as the device keeps it: each channel within a few steps.
	static bool Near(std::uint32_t a, std::uint32_t b)
	{
		for (int shift : {0, 8, 16}) {
			const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
			if (d < -8 || d > 8)
				return false;
		}
		return true;
	}
	std::uint32_t At(std::int32_t x, std::int32_t y) const
	{
		return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xFFFFFF;
	}
	static void Click(std::int32_t x, std::int32_t y)
	{
		OnLButtonDownRouted(x, y);
		OnLButtonUpRouted(x, y);
	}
	static int WidgetsWithId(std::int32_t id)
	{
		int n = 0;
		for (CIS* w = CConsole::Head(); w != nullptr; w = w->next)
			n += w->id == id ? 1 : 0;
		return n;
	}

	std::unique_ptr<G3D> renderer;
	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
};

}  // namespace

TEST_F(ResultScene, ARecordPerNameTwelveAtMostAndAHeldNameIsReplacedEvenThen)
{
	Dispatch(ResultMessage("ann", {{1, 10}}));
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_EQ(SceneRegistry.slots[2], TheDisplayResult);  // outside the battle it is shown at once
	Dispatch(ResultMessage("ann", {{1, 20}}));
	ASSERT_EQ(TheDisplayResult->recordCount, 1u);
	EXPECT_EQ(TheDisplayResult->records[0].results[0], 20);
	EXPECT_STREQ(TheDisplayResult->displayNames[0], L"ann");

	for (int i = 1; i < 13; ++i)
		Dispatch(ResultMessage("p" + std::to_string(i)));
	ASSERT_EQ(TheDisplayResult->recordCount, 12u);  // the thirteenth player is refused
	EXPECT_STREQ(TheDisplayResult->records[11].name, "p11");
	EXPECT_FALSE(TheDisplayResult->HoldsName("p12"));
	// A held player's new record still replaces the old one.
	Dispatch(ResultMessage("p5", {{1, 77}}));
	EXPECT_EQ(TheDisplayResult->recordCount, 12u);
	EXPECT_EQ(TheDisplayResult->records[5].results[0], 77);
}

TEST_F(ResultScene, TheOwnRecordsGradeIsAnnouncedInTheChat)
{
	struct Case {
		const char* name;
		int grade;
		std::vector<std::string> chat;
	};
	const Case cases[] = {
		{"me", 6, {"& t1299"}},
		{"me", 2, {"& grade A"}},
		{"me", 1, {"& grade S"}},
		{"me", 0, {}},
		{"other", 6, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.grade));
		SceneChatView::ClearMessages();
		DeleteDisplayResult();
		Dispatch(ResultMessage(c.name, {{9, c.grade}}));
		EXPECT_EQ(ChatLines(), c.chat);
		// The replacement of the same record is not announced again.
		Dispatch(ResultMessage(c.name, {{9, c.grade}}));
		EXPECT_EQ(ChatLines(), c.chat);
	}
}

TEST_F(ResultScene, TheFirstPagesStampShowsTheExperienceByModeAndLevel)
{
	struct Case {
		int mode, level, experience;
		const wchar_t* text;
	};
	const Case cases[] = {
		{0, 120, 55, L"55"}, {0, 99, 1000, L"Lvl Up"}, {0, 99, 55, L"55%"}, {2, 120, 55, L"55%"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.level) + " " + std::to_string(c.experience));
		DeleteDisplayResult();
		ScreenMode = c.mode;
		Dispatch(ResultMessage("ann", {{21, c.experience}, {22, c.level}}));
		Frame();
		const cStampBox& stamp = TheDisplayResult->Stamp(0, 0);
		EXPECT_EQ(StampText(stamp), c.text);
		EXPECT_EQ(stamp.x, 364);
		EXPECT_EQ(stamp.width, 86);
		EXPECT_EQ(stamp.y, 211);
		EXPECT_EQ(stamp.startTick, world.tick + 200);
		const std::wstring text = c.text;
		const std::int32_t w = renderer->GetFont(0).MeasureTextI(text.data(), text.data() + text.size());
		EXPECT_EQ(stamp.textX, 364 + (86 - w) / 2);
		EXPECT_EQ(stamp.textY, 227);
		EXPECT_EQ(TheDisplayResult->boxesPerRow, 3);
	}
}

TEST_F(ResultScene, TheSecondPageShowsTheGradeAndItsColumnOnlyForARowWithAGrade)
{
	Dispatch(ResultMessage("graded", {{9, 3}}));
	Dispatch(ResultMessage("plain", {{9, 0}}));
	Click(240, 100);  // the second tab
	ASSERT_EQ(TheDisplayResult->page, DisplayResult::PAGE_2);
	Settle();
	EXPECT_EQ(TheDisplayResult->boxesPerRow, 6);
	EXPECT_EQ(StampText(TheDisplayResult->Stamp(0, 0)), L"B");
	const std::int32_t graded = DisplayResult::RowY(0) + 1;
	const std::int32_t plain = DisplayResult::RowY(1) + 1;
	// Columns 1 to 5 (boxes at 362, 471, 693, 629, 582) on both rows.
	for (const std::int32_t x : {363, 472, 694, 630, 583}) {
		SCOPED_TRACE(x);
		EXPECT_NE(At(x, graded), CLEAR_RGB);
		EXPECT_NE(At(x, plain), CLEAR_RGB);
	}
	// Column 6 (774) and the grade stamp (876) on the graded row only.
	for (const std::int32_t x : {775, 877}) {
		SCOPED_TRACE(x);
		EXPECT_NE(At(x, graded), CLEAR_RGB);
		EXPECT_EQ(At(x, plain), CLEAR_RGB);
	}
}

TEST_F(ResultScene, CountingNumbersEndAtTheirShareOfTheColumnInTheirColour)
{
	// Column 1 of the first page (result 18, x 482, width 87): 100 is the maximum, 50 half.
	Dispatch(ResultMessage("top", {{18, 100}}));
	Dispatch(ResultMessage("half", {{18, 50}}));
	Dispatch(ResultMessage("none", {{18, 0}}));
	Frame();
	const cAnimationBox& top = TheDisplayResult->Counter(0, 0);
	EXPECT_EQ(top.barWidth, 0);  // the count starts 400 ms after the set-up, plus one interval
	EXPECT_EQ(top.lastStep, world.tick + 400);
	EXPECT_EQ(top.interval, 50);
	Settle();
	struct Row {
		std::uint32_t row;
		std::int32_t boxWidth;
		const char* text;
		bool blue;
	};
	const Row rows[] = {{0, 87, "100", true}, {1, 43, "50", false}, {2, 3, "0", false}};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.row);
		const cAnimationBox& counter = TheDisplayResult->Counter(r.row, 0);
		EXPECT_EQ(counter.barWidth, r.boxWidth);
		EXPECT_STREQ(counter.text, r.text);
		const std::int32_t y = DisplayResult::RowY(r.row) + 1;
		const std::uint32_t inside = At(482 + r.boxWidth - 2, y);
		EXPECT_NE(inside, CLEAR_RGB);
		EXPECT_EQ(At(482 + r.boxWidth + 2, y), CLEAR_RGB);
		// Blue at the column's maximum, red below it.
		const std::uint32_t red = inside >> 16 & 0xFF, blue = inside & 0xFF;
		EXPECT_EQ(blue > red, r.blue) << std::hex << inside;
	}
}

TEST_F(ResultScene, ATabReloadsAndRestartsOnlyAnotherPage)
{
	Dispatch(ResultMessage("ann", {{13, 1}, {14, 0}}));
	Click(340, 100);  // the third tab
	Frame();
	EXPECT_TRUE(Near(At(10, 10), PAGE_RGB[2])) << std::hex << At(10, 10);
	EXPECT_EQ(StampText(TheDisplayResult->Stamp(0, 3)), L"A-mark");
	EXPECT_EQ(StampText(TheDisplayResult->Stamp(0, 4)), L"no-B");
	const std::uint32_t shown = TheDisplayResult->Stamp(0, 0).startTick;

	// The same tab again: nothing is loaded or set up anew.
	world.tick += 1000;
	Click(340, 100);
	EXPECT_TRUE(TheDisplayResult->pageLoaded);
	EXPECT_TRUE(TheDisplayResult->pagePrepared);
	Frame();
	EXPECT_EQ(TheDisplayResult->Stamp(0, 0).startTick, shown);
	EXPECT_TRUE(Near(At(10, 10), PAGE_RGB[2])) << std::hex << At(10, 10);

	// The first tab: its picture, and the counting starts over from the new set-up.
	Click(120, 100);
	EXPECT_EQ(TheDisplayResult->page, DisplayResult::PAGE_1);
	EXPECT_FALSE(TheDisplayResult->pageLoaded);
	EXPECT_FALSE(TheDisplayResult->pagePrepared);
	world.tick += 1000;
	Frame();
	EXPECT_TRUE(Near(At(10, 10), PAGE_RGB[0])) << std::hex << At(10, 10);
	EXPECT_EQ(TheDisplayResult->Counter(0, 0).lastStep, world.tick + 400);
	EXPECT_EQ(TheDisplayResult->Counter(0, 0).barWidth, 0);
}

TEST_F(ResultScene, EscAndTheCloseButtonRemoveTheSceneAndTheNextRecordMakesANewOne)
{
	Dispatch(ResultMessage("ann"));
	Dispatch(ResultMessage("bob"));
	EXPECT_FALSE(RouteKeyDown('A'));  // other keys go on
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_TRUE(RouteKeyDown(VK_ESCAPE));
	EXPECT_EQ(TheDisplayResult, nullptr);
	EXPECT_EQ(SceneRegistry.slots[2], nullptr);

	Dispatch(ResultMessage("cy"));
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_EQ(TheDisplayResult->recordCount, 1u);
	EXPECT_STREQ(TheDisplayResult->records[0].name, "cy");
	Click(850, 620);
	EXPECT_EQ(TheDisplayResult, nullptr);
	EXPECT_EQ(SceneRegistry.slots[2], nullptr);
}

TEST_F(ResultScene, AReleaseBetweenTheFirstTwoTabsDoesNothing)
{
	Dispatch(ResultMessage("ann"));
	Frame();
	Click(186, 100);
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_EQ(TheDisplayResult->page, DisplayResult::PAGE_1);
	EXPECT_TRUE(TheDisplayResult->pageLoaded);
	EXPECT_TRUE(TheDisplayResult->pagePrepared);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::POINTER_NONE);
}

TEST_F(ResultScene, TheSaveButtonOpensTheReplaySaveDialogOnceAndNotInAQuestBattle)
{
	Dispatch(ResultMessage("ann"));
	Click(200, 620);
	EXPECT_EQ(TheDisplayResult, nullptr);
	struct Window {
		std::int32_t id, code, x, y, w, h;
	};
	for (const Window& w : {Window{20066, 56, 352, 259, 320, 250}, Window{20105, 51, 374, 302, 277, 108},
			 Window{45, 33, 377, 429, 327, 50}}) {
		SCOPED_TRACE(w.id);
		const CIS* widget = CConsole::Find(w.id);
		ASSERT_NE(widget, nullptr);
		EXPECT_EQ(widget->typeCode, w.code);
		EXPECT_EQ(widget->x, w.x);
		EXPECT_EQ(widget->y, w.y);
		EXPECT_EQ(widget->width, w.w);
		EXPECT_EQ(widget->height, w.h);
	}
	EXPECT_EQ(dynamic_cast<CEditBox*>(CConsole::Find(45))->line.limit, 30u);

	// With the dialog open, a second save closes the scene and opens nothing more.
	Dispatch(ResultMessage("ann"));
	Click(200, 620);
	EXPECT_EQ(TheDisplayResult, nullptr);
	EXPECT_EQ(WidgetsWithId(20066), 1);
	EXPECT_EQ(WidgetsWithId(45), 1);

	// A quest battle has no save: the button neither lights nor acts.
	CConsole::Clear();
	ScreenMode = 2;
	Dispatch(ResultMessage("ann"));
	TheDisplayResult->OnCapturedMouseMove(200, 620);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::POINTER_NONE);
	Click(200, 620);
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_EQ(CConsole::Find(20066), nullptr);
}

TEST_F(ResultScene, RowFramesByMarksAndTheButtonsLightUnderThePointer)
{
	ASSERT_NE(UiSpriteSet.Sheet(UiSheet::DrButton), nullptr) << (spriteErrors.empty() ? "" : spriteErrors.back());
	Dispatch(ResultMessage("both", {{13, 1}, {14, 1}}));
	Dispatch(ResultMessage("a", {{13, 1}, {14, 0}}));
	Dispatch(ResultMessage("b", {{13, 0}, {14, 1}}));
	Dispatch(ResultMessage("none", {{13, 0}, {14, 0}}));
	TheDisplayResult->OnCapturedMouseMove(850, 620);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::CLOSE_HOVERED);
	Frame();
	const std::uint32_t frames[] = {FrameRgb(5), FrameRgb(6), FrameRgb(7), CLEAR_RGB};
	for (std::uint32_t row = 0; row < 4; ++row) {
		SCOPED_TRACE(row);
		EXPECT_TRUE(Near(At(130, DisplayResult::RowY(row) + 5), frames[row])) << std::hex << At(130, DisplayResult::RowY(row) + 5);
		EXPECT_NE(At(200, DisplayResult::RowY(row) + 1), CLEAR_RGB);  // the name's box
	}
	EXPECT_TRUE(Near(At(809, 608), FrameRgb(3))) << std::hex << At(809, 608);

	TheDisplayResult->OnLButtonDown(200, 620);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::SAVE_PRESSED);
	Frame();
	EXPECT_TRUE(Near(At(155, 611), FrameRgb(9))) << std::hex << At(155, 611);
	EXPECT_EQ(At(809, 608), CLEAR_RGB);
	// A tab lights only when it is not the page shown.
	TheDisplayResult->OnCapturedMouseMove(120, 100);
	Frame();
	EXPECT_EQ(At(104, 106), CLEAR_RGB);
	TheDisplayResult->OnCapturedMouseMove(240, 100);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::PAGE_2);
	Frame();
	EXPECT_TRUE(Near(At(207, 106), FrameRgb(1))) << std::hex << At(207, 106);
	TheDisplayResult->OnCapturedMouseMove(500, 400);
	EXPECT_EQ(TheDisplayResult->pointerState, DisplayResult::POINTER_NONE);
}

TEST_F(ResultScene, TheBattleTimeIsTheTimersAtTheSetUp)
{
	// The time the timer showed when the battle ended: '/' set it, then it stopped.
	SetBattleCounter('/', 3725);
	StopBattleTimer();
	Dispatch(ResultMessage("ann"));
	Frame();
	EXPECT_STREQ(TheDisplayResult->hourText, "01");
	EXPECT_STREQ(TheDisplayResult->minuteText, "02");
	EXPECT_STREQ(TheDisplayResult->secondText, "05");
}

TEST_F(ResultScene, AStampTextTooLongIsRefusedAndThePageStillSetsUp)
{
	WriteTexts({{825, std::string(201, 'x')}});
	Dispatch(ResultMessage("ann", {{13, 1}, {14, 0}}));
	Click(340, 100);
	Frame();
	EXPECT_TRUE(TheDisplayResult->pagePrepared);
	EXPECT_EQ(TheDisplayResult->Stamp(0, 3).textLength, 0u);
	EXPECT_EQ(StampText(TheDisplayResult->Stamp(0, 4)), L"no-B");
	EXPECT_EQ(StampText(TheDisplayResult->Stamp(0, 5)), L"12");

	cStampBox stamp;
	const std::wstring longest(200, L'y');
	stamp.SetText(kr::RangeW(longest.data(), longest.size()));
	EXPECT_EQ(stamp.textLength, 200u);
	const std::wstring tooLong(201, L'z');
	EXPECT_THROW(stamp.SetText(kr::RangeW(tooLong.data(), tooLong.size())), kr::NotEnoughSpaceException);
	EXPECT_EQ(stamp.textLength, 200u);
	EXPECT_EQ(stamp.text[0], L'y');
}

TEST_F(ResultScene, NamesAreBoundedAndColumnsOfZerosCountAsOnes)
{
	RESULTINFO record = {};
	std::memset(record.name, 'n', RESULTINFO::NAME_BYTES - 1);
	ShowDisplayResult()->AddRecord(record);
	ASSERT_EQ(TheDisplayResult->recordCount, 1u);
	EXPECT_EQ(std::strlen(TheDisplayResult->records[0].name), 20u);
	EXPECT_EQ(std::wcslen(TheDisplayResult->displayNames[0]), DisplayResult::NAME_UNITS);
	// Every number 0: each column's maximum counts as 1.
	for (const int tab : {120, 240}) {
		SCOPED_TRACE(tab);
		Click(tab, 100);
		Settle();
		for (std::uint32_t column = 0; column < 3; ++column) {
			EXPECT_EQ(TheDisplayResult->Counter(0, column).barWidth, 3);
			EXPECT_STREQ(TheDisplayResult->Counter(0, column).text, "0");
		}
	}
}

TEST_F(ResultScene, TheBattleEndMakesTheSceneButForAReplayAndShowsItAtOnceInAQuestBattle)
{
	struct Case {
		int mode;
		ReplayMode recorder;
		bool made, shown;
	};
	const Case cases[] = {
		{0, ReplayMode::Record, true, false},
		{2, ReplayMode::Record, true, true},
		{0, ReplayMode::Play, false, false},
		{2, ReplayMode::Play, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(static_cast<int>(c.recorder)));
		DeleteDisplayResult();
		ScreenState = SCREEN_BATTLE;
		ScreenMode = c.mode;
		ReplayRecorder::mode = c.recorder;
		Dispatch(" .");
		EXPECT_EQ(TheDisplayResult != nullptr, c.made);
		EXPECT_EQ(GetDisplayResultScene() != nullptr, c.shown);
		// The results that follow in the battle only collect in the scene made.
		if (c.made) {
			Dispatch(ResultMessage("ann"));
			EXPECT_EQ(TheDisplayResult->recordCount, 1u);
			EXPECT_EQ(GetDisplayResultScene() != nullptr, c.shown);
		}
	}
}
