// The battle console on the real device under Xvfb, read back: the resource bar's width
// and colour, and nothing of the screen while the result scene is registered.
#include <gtest/gtest.h>

#include <cstdint>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "FakeTick.h"
#include "Fs/LocalForces.h"
#include "Fs/BattleServices.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// A widget that counts its draws.
class Counted : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override { ++draws; }
	int draws = 0;
};

class SceneConsoleDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		ClientSize = {1024, 768};
		ScreenState = SCREEN_BATTLE;
		ResourceBarAlpha = ResourceBarPulse{};
		Config.skillBoxMode = 3;  // no skill box: the bar is all that is drawn there
	}
	void TearDown() override
	{
		ScreenState = 0;
		PlayerWatt = 0;
		PlayerMaxWatt = 0;
		ResetConfigDefaults();
		DestroyAllScenes();
		SceneRegistry.count = 0;
		CConsole::Clear();
		SkillBoxDragging = 0;
		SkillRestoreHover = 0;
		CurrentSkillDeck() = SkillDeck{};
		UiSpriteSet.Reset();  // the test sheets go with the renderer
		Render2DTest::TearDown();
	}
	// The last drawn column of row y between x0 and x1 (exclusive); x0 - 1 when none.
	std::int32_t LastDrawnIn(std::int32_t y, std::int32_t x0, std::int32_t x1) const
	{
		for (std::int32_t x = x1 - 1; x >= x0; --x) {
			if (At(x, y) != CLEAR_RGB)
				return x;
		}
		return x0 - 1;
	}
	FakeTick tick;
};

constexpr std::int32_t BAR_X = 295;
constexpr std::int32_t BAR_Y = 640;
constexpr std::int32_t BAR_FULL = 423;
constexpr std::int32_t TEXT_END = 40;  // four digits of the number font and more

}  // namespace

TEST_F(SceneConsoleDevice, TheResourceBarFillsItsShareOfTheFullWidth)
{
	struct Case {
		std::int32_t amount;
		std::int32_t maximum;
		std::int32_t width;
	};
	const Case cases[] = {
		{500, 0, 211},      // no maximum yet: out of 1000
		{300, 600, 211},
		{100, 1000, 42},
		{2000, 1000, 423},  // clamped to the full width
		{0, 1000, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.amount) + "/" + std::to_string(c.maximum));
		PlayerWatt = c.amount;
		PlayerMaxWatt = c.maximum;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawConsoleScreen();
		Finish();
		// Right of the amount text, which the console prints over the bar's left end.
		const std::int32_t from = BAR_X + TEXT_END;
		for (const std::int32_t row : {BAR_Y, BAR_Y + 6, BAR_Y + 12}) {
			EXPECT_EQ(LastDrawnIn(row, from, BAR_X + BAR_FULL + 20), c.width > TEXT_END ? BAR_X + c.width - 1 : from - 1)
				<< row;
		}
		EXPECT_EQ(At(BAR_X + 200, BAR_Y - 1), CLEAR_RGB);
		EXPECT_EQ(At(BAR_X + 200, BAR_Y + 13), CLEAR_RGB);
	}
	// The first frame's alpha 60 of 0x87F0B4 over the cleared frame.
	const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
	PlayerWatt = 1000;
	PlayerMaxWatt = 1000;
	ResourceBarAlpha = ResourceBarPulse{};
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	DrawConsoleScreen();
	Finish();
	const std::uint32_t p = At(BAR_X + 300, BAR_Y + 6);
	EXPECT_NEAR(channel(p, 16), (0x87 * 60 + 0x10 * 195) / 255, 3);
	EXPECT_NEAR(channel(p, 8), (0xF0 * 60 + 0x20 * 195) / 255, 3);
	EXPECT_NEAR(channel(p, 0), (0xB4 * 60 + 0x30 * 195) / 255, 3);
}

TEST_F(SceneConsoleDevice, WithTheResultSceneOnlyTheWidgetListIsDrawn)
{
	PlayerWatt = 1000;
	auto* widget = new Counted;
	CConsole::Append(widget);
	// What the list's own sweep does with the widget, as a control.
	SweepAndDrawWidgets();
	const int sweepDraws = widget->draws;
	widget->draws = 0;

	(new DisplayResult)->Register();
	SceneConsole console;
	console.Draw();
	Finish();
	for (std::int32_t y = 0; y < 768; y += 3) {
		for (std::int32_t x = 0; x < 1024; x += 3)
			ASSERT_EQ(At(x, y), CLEAR_RGB) << x << "," << y;
	}
	EXPECT_EQ(widget->draws, sweepDraws);  // the widget list was still swept and drawn
}

TEST_F(SceneConsoleDevice, TheSkillBoxPiecesLandWhereEachModePutsThem)
{
	// Every frame of the two sheets is a 6 x 6 square, so a piece shows at its corner.
	const auto install = [this](UiSheet slot, const char* name, std::uint32_t frames) {
		G3DTexture* sheet = MakeSheet(name, 8, 8, 0xFFFFFFFF);
		std::vector<struct FrameRect> rects(frames, {0, 0, 6, 6});
		sheet->SetFrames(frames, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	};
	install(UiSheet::SkillDeck, "skilldeck.bmp", 11);
	install(UiSheet::SkillIcon, "SkillIcon", 12);
	install(UiSheet::SkillShortcutBt, "restore.bmp", 2);
	CurrentSkillDeck().slots[0] = {1, 2};
	CurrentSkillDeck().slots[2] = {2, 3};  // slot 1 holds no skill
	Config.skillBoxX = 100;
	Config.skillBoxY = 50;
	Config.skillMinBoxX = 100;
	Config.skillMinBoxY = 50;
	struct Point {
		std::int32_t x, y;
	};
	struct Case {
		const char* what;
		std::int32_t mode;
		std::int32_t minBox;
		std::uint8_t dragging;
		std::vector<Point> drawn;
		std::vector<Point> clear;
	};
	const Case cases[] = {
		{"full", 1, 1, 0, {{100, 50}, {100, 69}, {119, 50}, {140, 50}, {273, 50}, {488, 50}},
			{{229, 54}, {186, 54}, {300, 50}}},
		{"full, dragged", 1, 1, 1, {{143, 54}, {229, 54}}, {{186, 54}}},
		{"small across, dragged", 2, 1, 1,
			{{100, 50}, {100, 61}, {111, 50}, {123, 50}, {219, 50}, {374, 50}, {127, 53}, {188, 53}},
			{{157, 53}, {100, 80}}},
		{"small down, dragged", 2, 2, 1,
			{{100, 50}, {111, 50}, {100, 61}, {100, 73}, {100, 169}, {100, 324}, {103, 77}, {103, 138}},
			{{103, 107}, {130, 50}}},
		{"hidden", 0, 1, 1, {{1024 - 58, 12}}, {{100, 50}, {143, 54}}},
		{"unknown mode", 5, 1, 1, {}, {{100, 50}, {1024 - 58, 12}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Config.skillBoxMode = c.mode;
		Config.skillMinBox = c.minBox;
		SkillBoxDragging = c.dragging;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawConsoleScreen();
		Finish();
		for (const Point& p : c.drawn)
			EXPECT_NE(At(p.x + 1, p.y + 1), CLEAR_RGB) << p.x << "," << p.y;
		for (const Point& p : c.clear)
			EXPECT_EQ(At(p.x + 1, p.y + 1), CLEAR_RGB) << p.x << "," << p.y;
	}
}
