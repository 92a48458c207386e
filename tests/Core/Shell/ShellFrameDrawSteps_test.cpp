// The shell's draw steps on the real device: the pick's hover highlight and its restore,
// the cursor's animation under a scripted clock (at most one step a frame, only after more
// than 50 ms, never a frame outside its sequence), the HUD per screen and the overlay pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/TestObjects.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t FRIENDLY = 0xFF6C96FF;
constexpr std::uint32_t OTHER = 0xFFFF7A52;

struct ScriptedClock {
	static inline std::uint32_t now = 0;
	ScriptedClock()
	{
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
	}
	~ScriptedClock() { kr::setWorldCalls(nullptr); }
	kr::WorldCalls calls{};
};

class FrameDrawSteps : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		DestroyAllObjects();
		ClientSize = {1024, 768};
		LocalPlayerId = 4001;
		LocalAlliance = 1;  // a side of its own: other owners are not friendly
		BattleRoster.count = 0;
		savedUnitColour = Config.useUnitColor;
		Config.useUnitColor = false;  // the normal colouring is then no tint at all
		HoveredObjectId = 0;
		CursorKind = 0;
		CursorFrameIndex = 0;
		CursorFrameTick = 0;
		StatusMessageBoxFlag = 0;
		FrameHitTester.refresh = 0;
		UserProfile = UserProfileRecord{};
		MousePosition = {500, 300};
	}
	void TearDown() override
	{
		DestroyAllObjects();
		visuals.clear();
		LocalPlayerId = 0;
		LocalAlliance = 0;
		Config.useUnitColor = savedUnitColour;
		HoveredObjectId = 0;
		CursorKind = 0;
		CursorFrameIndex = 0;
		CursorFrameTick = 0;
		StatusMessageBoxFlag = 0;
		UserProfile = UserProfileRecord{};
		ScreenState = SCREEN_CHANNEL_SELECT;
		ScreenMode = 0;
		MousePosition = {0, 0};
		SceneChatView::ClearMessages();
		SceneChatView::ResetWindowState();
		CloseChatLog();
		DestroyAllScenes();
		SceneRegistry.count = 0;
		UiSpriteSet.Reset();  // the test sheets go with the renderer
		Render2DTest::TearDown();
	}

	// An object whose visual only carries a tint, and whose pick mark the test sets.
	cObject* AddObject(std::int32_t id, std::uint32_t owner)
	{
		auto visual = std::make_unique<cVisual>();
		visual->rootFrame = renderer->CreateFrame("unit", -1);
		visual->rootFrame->modelInfo = new G3DModelInfo;
		auto* object = NewTestObject(id);
		object->owner = owner;
		object->visual = visual.get();
		RegisterObject(object);
		visuals.push_back(std::move(visual));
		return object;
	}
	static void SetUnderPointer(cObject* object, bool under)
	{
		if (under)
			object->visual->rootFrame->flags |= G3DFrame::FLAG_PICKED;
		else
			object->visual->rootFrame->flags &= ~G3DFrame::FLAG_PICKED;
	}
	static std::uint32_t TintOf(const cObject* object)
	{
		const cVisual* v = object->visual;
		return (v->flags & cVisual::COLOURED) != 0 ? v->rootFrame->modelInfo->tint : 0;
	}
	void Pick(bool refresh)
	{
		FrameHitTester.refresh = refresh ? 1 : 0;
		FrameHitTester.Pick();
	}
	// Begins a cleared 2D frame after finishing the one under way.
	void NextFrame()
	{
		Finish();
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	// A 256 x 128 cursor sheet cut like the client's: frame i is filled with red 10 + 7i.
	void MakeCursorSheets()
	{
		G3DTexture* sheet = MakeSheet("mouseCursor.bmp", 256, 128, 0xFF000000);
		const UiSheetSpec& spec = UiSheetSpecOf(UiSheet::MouseCursor);
		std::vector<struct FrameRect> frames(spec.frameCount);
		for (std::uint32_t i = 0; i < spec.frameCount; ++i) {
			ASSERT_TRUE(UiSheetFrame(spec, i, frames[i]));
			sheet->Fill(FrameColour(i), frames[i].x, frames[i].y, frames[i].width, frames[i].height);
		}
		sheet->SetFrames(spec.frameCount, frames.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::MouseCursor)] = sheet;
		G3DTexture* parts = MakeSheet("part-in-use.bmp", 64, 64, 0xFF00FF00);
		struct FrameRect partFrames[6] = {};
		partFrames[5] = {0, 0, 20, 20};
		parts->SetFrames(6, partFrames);
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::PartInUse)] = parts;
	}
	static std::uint32_t FrameColour(std::uint32_t i) { return 0xFF000000u | ((10u + 7u * i) << 16); }
	// The cursor frame drawn at the pointer plus (dx, dy): its red level back to an index.
	std::int32_t DrawnFrame(std::int32_t dx, std::int32_t dy) const
	{
		const std::uint32_t rgb = At(MousePosition.x + dx + 4, MousePosition.y + dy + 4);
		const std::int32_t red = static_cast<std::int32_t>((rgb >> 16) & 0xFF);
		return (rgb & 0xFFFF) == 0 && red >= 10 && (red - 10) % 7 == 0 ? (red - 10) / 7 : -1;
	}

	std::vector<std::unique_ptr<cVisual>> visuals;
	bool savedUnitColour = true;
};

}  // namespace

TEST_F(FrameDrawSteps, PickHighlightsTheHoveredObjectAndRestoresThePreviousOne)
{
	cObject* own = AddObject(110001, 4001);
	cObject* enemy = AddObject(110002, 5555);
	cObject* upgrading = AddObject(110003, 5555);
	upgrading->animState = 50;

	// Without the refresh flag the pick changes no colouring.
	SetUnderPointer(own, true);
	Pick(false);
	EXPECT_EQ(TintOf(own), 0u);
	EXPECT_EQ(HoveredObjectId, 0);
	EXPECT_EQ(FrameHitTester.hits.Count(), 1u);

	Pick(true);
	EXPECT_EQ(TintOf(own), FRIENDLY);
	EXPECT_EQ(HoveredObjectId, 110001);
	EXPECT_EQ(FrameHitTester.refresh, 0);

	// To the enemy: the own robot gets its colouring back first.
	SetUnderPointer(own, false);
	SetUnderPointer(enemy, true);
	Pick(true);
	EXPECT_EQ(TintOf(own), 0u);
	EXPECT_EQ(TintOf(enemy), OTHER);
	EXPECT_EQ(HoveredObjectId, 110002);

	// An object in state 50 is not highlighted but becomes the hovered one.
	SetUnderPointer(enemy, false);
	SetUnderPointer(upgrading, true);
	Pick(true);
	EXPECT_EQ(TintOf(enemy), 0u);
	EXPECT_EQ(TintOf(upgrading), 0u);
	EXPECT_EQ(HoveredObjectId, 110003);

	// Leaving it keeps its colouring as it is; nothing under the pointer keeps the id.
	const std::uint32_t kept = 0xFF123456;
	upgrading->visual->SetHighlight(&kept);
	SetUnderPointer(upgrading, false);
	Pick(true);
	EXPECT_EQ(TintOf(upgrading), kept);
	EXPECT_EQ(HoveredObjectId, 110003);
	EXPECT_EQ(FrameHitTester.hits.Count(), 0u);
}

TEST_F(FrameDrawSteps, TheCursorStepsAtMostOnceAFrameAfterFiftyMilliseconds)
{
	ScriptedClock clock;
	MakeCursorSheets();
	MousePosition = {200, 200};
	CursorFrameTick = 1000;
	struct Step {
		std::uint32_t now;
		std::int32_t frame;
	};
	const Step steps[] = {
		{1000, 0}, {1050, 0}, {1051, 1}, {1051, 1}, {1101, 1}, {1102, 2}, {90000, 3}, {90000, 3},
		{90051, 4}, {90102, 5}, {90153, 6}, {90204, 7}, {90255, 0},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.now);
		ScriptedClock::now = s.now;
		DrawAnimatedCursor();
		NextFrame();
		EXPECT_EQ(DrawnFrame(0, 0), s.frame);
	}
}

TEST_F(FrameDrawSteps, EachCursorKindDrawsItsOwnFrames)
{
	ScriptedClock clock;
	MakeCursorSheets();
	MousePosition = {300, 300};
	ScriptedClock::now = 5000;
	struct Case {
		std::int32_t kind;
		std::uint32_t index;
		std::int32_t frame;  // of the cursor sheet at the pointer minus 16
	};
	const Case cases[] = {
		{1, 0, 8}, {1, 5, 13}, {2, 3, 17}, {3, 3, 24}, {4, 2, 27},
		{4, 7, 25},  // an index left by a longer sequence starts this one again
		{2, 6, 14},  // one past its last frame
		{5, 3, 29},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.kind << " " << c.index);
		CursorKind = c.kind;
		CursorFrameIndex = c.index;
		CursorFrameTick = ScriptedClock::now;  // no step in this frame
		DrawAnimatedCursor();
		NextFrame();
		EXPECT_EQ(DrawnFrame(-16, -16), c.frame);
		EXPECT_EQ(At(300 - 16 - 2, 300 - 16 - 2), CLEAR_RGB);  // it begins 16 pixels up and left
	}
	// Kind 6: frame 5 of the part-in-use sheet.
	CursorKind = 6;
	DrawAnimatedCursor();
	NextFrame();
	EXPECT_EQ(At(300 - 16 + 4, 300 - 16 + 4), 0x00FF00u);
	// Any index at all names a frame inside the kind's sequence.
	for (std::int32_t kind = 0; kind < 5; ++kind) {
		for (std::uint32_t index : {0u, 3u, 7u, 8u, 100u, 0xFFFFFFFFu}) {
			CursorFrame frame{};
			ASSERT_TRUE(AnimatedCursorFrame(kind, index, frame));
			EXPECT_LT(frame.frame, 29u);
			EXPECT_NE(frame.frame, 20u);
		}
	}
	CursorFrame unused{};
	EXPECT_FALSE(AnimatedCursorFrame(5, 0, unused));
	EXPECT_FALSE(AnimatedCursorFrame(-1, 0, unused));
}

TEST_F(FrameDrawSteps, TheHudByScreen)
{
	G3DTexture* expButton = MakeSheet("exp-bt.bmp", 64, 64, 0xFFFFFFFF);
	struct FrameRect frames[2] = {{0, 0, 10, 10}, {0, 0, 20, 10}};
	expButton->SetFrames(2, frames);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::ExpBt)] = expButton;
	UserProfile.statusLoaded = 1;
	UserProfile.level = 100;
	UserProfile.experience = 5000;  // a bar of 450 pixels
	UserProfile.expButtonFlag = 1;
	struct Case {
		const char* what;
		int screen;
		bool bar;
		std::uint32_t colour;  // the text colour left, 0: the level indicator's
	};
	const Case cases[] = {
		{"channel select: nothing", SCREEN_CHANNEL_SELECT, false, 0xFF000001},
		{"battle: only the clock", SCREEN_BATTLE, false, 0xFF9AA8BB},
		{"lobby: the status bar", SCREEN_LOBBY, true, 0},
		{"lab: the status bar", SCREEN_LAB, true, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = c.screen;
		renderer->textColor = 0xFF000001;
		DrawScreenHud();
		NextFrame();
		if (c.colour != 0) {
			EXPECT_EQ(renderer->textColor, c.colour);
		}
		EXPECT_EQ(At(62 + 200, 45) != CLEAR_RGB, c.bar);
		EXPECT_EQ(At(615, 12) == 0xFFFFFFu, c.bar);  // the pressed experience button
	}
	UserProfile.expButtonFlag = 0;
	ScreenState = SCREEN_LOBBY;
	DrawScreenHud();
	NextFrame();
	EXPECT_NE(At(615, 12), 0xFFFFFFu);
}

TEST_F(FrameDrawSteps, OverlaysHideTheChatWindowInTheLobbiesAndShowTheMessageBoxByItsFlag)
{
	constexpr std::int32_t X = 100, Y = 200;
	SceneChatView::ClearMessages();
	SceneChatView::ResetWindowState();
	SceneChatView::Instance().OnSizeChanged(1024, 768);
	ToggleChatWindow();
	SceneChatView::Instance().Place(X, Y, SceneChatView::LIST_WIDTH, 194);
	SceneChatView::Instance().Register();
	SceneChatView::AddMessage('&', nullptr, L"SHOWN");
	struct Case {
		int state;
		int mode;
		bool chat;
	};
	const Case cases[] = {
		{SCREEN_LAB, 4, true},
		{SCREEN_LOBBY, 6, false},
		{SCREEN_LOBBY, 7, false},
		{SCREEN_LOBBY, 8, false},
		{SCREEN_WAITING_ROOM, 7, true},
		{SCREEN_WAITING_ROOM, 6, true},
		{SCREEN_LOBBY, 5, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.state << " " << c.mode);
		ScreenState = c.state;
		ScreenMode = c.mode;
		renderer->textColor = 0xFF000001;
		DrawOverlays();
		NextFrame();
		EXPECT_EQ(At(X - 10, Y - 40) != CLEAR_RGB, c.chat);
		EXPECT_EQ(At(600, 450), CLEAR_RGB);  // no message box
	}
	StatusMessageBoxFlag = 1;
	DrawOverlays();
	NextFrame();
	EXPECT_NE(At(600, 450), CLEAR_RGB);
}
