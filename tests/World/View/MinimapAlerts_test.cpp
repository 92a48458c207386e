// The minimap alert pings: the slots the alert message writes, the drawings of a ping over
// its animation (waves, pulsing dot, marker) at chosen ticks, and the pings drawn on the
// real device at a scripted system tick and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Net/MessageHandlers.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/Camera.h"
#include "World/Terrain/G3DField.h"
#include "World/View/MinimapAlerts.h"

namespace {

std::vector<AlertDraw> Plan(int index, std::uint32_t start, std::uint32_t now, std::int32_t x = 100,
	std::int32_t y = 200)
{
	cAlert::Slot slot;
	slot.x = x;
	slot.y = y;
	slot.startTick = start;
	AlertDraw draws[cAlert::MAX_DRAWS_PER_SLOT];
	const int n = cAlert::PlanSlot(index, slot, now, draws);
	return {draws, draws + n};
}

void ExpectDraw(const AlertDraw& d, std::uint32_t frame, float x, float y, float angle, std::uint32_t alpha,
	float scale)
{
	EXPECT_EQ(d.frame, frame);
	EXPECT_EQ(d.x, x);
	EXPECT_EQ(d.y, y);
	EXPECT_FLOAT_EQ(d.angle, angle);
	EXPECT_EQ(d.alpha, alpha);
	EXPECT_NEAR(d.scale, scale, 1e-5f);
}

}  // namespace

TEST(MinimapAlerts, StartEmptyAndTheMessageKindsWriteTheirSlots)
{
	cAlert alerts;
	for (const cAlert::Slot& s : alerts.slots)
		EXPECT_EQ(s.startTick, 0u);
	EXPECT_EQ(alerts.lastAlert.pending, 0);
	// An unset slot draws nothing at any tick.
	EXPECT_TRUE(Plan(0, 0, 500).empty());

	struct Case {
		char kind;
		int slot;  // -1: nothing stored
	};
	const Case cases[] = {{'"', 0}, {'!', 1}, {' ', 2}, {'x', -1}, {'$', -1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		cAlert a;
		EXPECT_EQ(a.PlaceFromMessage(c.kind, 30, 40, 777), c.slot >= 0);
		for (int i = 0; i < cAlert::SLOT_COUNT; ++i) {
			const bool written = i == c.slot;
			EXPECT_EQ(a.slots[i].x, written ? 30 : 0);
			EXPECT_EQ(a.slots[i].startTick, written ? 777u : 0u);
		}
	}
	// A second alert of a kind moves and restarts it; the others run on.
	alerts.PlaceFromMessage('!', 1, 2, 100);
	alerts.PlaceFromMessage(' ', 5, 6, 150);
	alerts.PlaceFromMessage('!', 3, 4, 5000);
	EXPECT_EQ(alerts.slots[1].x, 3);
	EXPECT_EQ(alerts.slots[1].startTick, 5000u);
	EXPECT_EQ(alerts.slots[2].startTick, 150u);
	// '#' moves the base-attack slot but never starts it; the base-attack reaction's tick
	// is kept.
	EXPECT_TRUE(alerts.PlaceFromMessage('#', 9, 8, 6000));
	EXPECT_EQ(alerts.slots[3].x, 9);
	EXPECT_EQ(alerts.slots[3].y, 8);
	EXPECT_EQ(alerts.slots[3].startTick, 0u);
	alerts.slots[3].startTick = 4000;
	alerts.PlaceFromMessage('#', 11, 12, 7000);
	EXPECT_EQ(alerts.slots[3].startTick, 4000u);
}

TEST(MinimapAlerts, APingsDrawingsFollowItsTimeline)
{
	const std::uint32_t start = 50000;
	// 1020 ms in (step 25): three waves and the first marker step.
	{
		SCOPED_TRACE("1020 ms");
		const auto d = Plan(0, start, start + 1020);
		ASSERT_EQ(d.size(), 4u);
		ExpectDraw(d[0], 1, 100, 200, 0, 5, 0.9f);
		ExpectDraw(d[1], 1, 100, 200, 0, 130, 0.8f);
		ExpectDraw(d[2], 1, 100, 200, 0, 255, 0.7f);
		ExpectDraw(d[3], 0, 101, 201, 0, 0, 2.2f);
	}
	// The start: the first wave alone at full size and alpha.
	{
		SCOPED_TRACE("start");
		const auto d = Plan(0, start, start + 10);
		ASSERT_EQ(d.size(), 1u);
		ExpectDraw(d[0], 1, 100, 200, 0, 255, 1.2f);
	}
	// The dot swells in the first block and out in the second; the marker zooms meanwhile.
	{
		SCOPED_TRACE("dot in");
		const auto d = Plan(1, start, start + 46 * 40 + 5);
		ASSERT_EQ(d.size(), 2u);
		ExpectDraw(d[0], 3, 100, 200, 0, 75, 0.45f);
		ExpectDraw(d[1], 2, 101, 201, 8 * 14, 140, 2.2f - 0.068f * 14);
	}
	{
		SCOPED_TRACE("dot out");
		const auto d = Plan(2, start, start + 57 * 40 + 5);
		ASSERT_EQ(d.size(), 2u);
		ExpectDraw(d[0], 5, 100, 200, 0, 215, 0.45f);
		ExpectDraw(d[1], 4, 101, 201, 8 * 21, 210, 2.2f - 0.068f * 21);
	}
	// After the dot the marker alone, steady and then fading down to 10 at the end.
	{
		SCOPED_TRACE("steady marker");
		const auto d = Plan(3, start, start + 1000 + 60 * 100 + 30);
		ASSERT_EQ(d.size(), 1u);
		ExpectDraw(d[0], 0, 101, 201, 800, 255 - ((5 * 100 + 82) % 256), 0.5f);
	}
	{
		SCOPED_TRACE("last tick");
		const auto d = Plan(0, start, start + cAlert::ANIMATION_MS);
		ASSERT_EQ(d.size(), 1u);
		ExpectDraw(d[0], 0, 101, 201, 8 * 135, 10, 0.5f);
	}
	EXPECT_TRUE(Plan(0, start, start + cAlert::ANIMATION_MS + 1).empty());
	// A window is closed at both ends: on a step boundary both steps draw.
	EXPECT_EQ(Plan(0, start, start + 40).size(), 2u);
	// A start tick still ahead of now (the tick count wrapped or the slot was set late)
	// draws nothing rather than a far-off step.
	EXPECT_TRUE(Plan(0, start, start - 1).empty());
	// Ticks across the wrap of the counter.
	EXPECT_EQ(Plan(0, 0xFFFFFF00u, 0xFFFFFF00u + 1020).size(), 4u);
}

namespace {

std::uint32_t scriptedTick = 0;
std::uint32_t ScriptedTick() { return scriptedTick; }

// "alert.bmp" as a white sheet of six 8 x 8 frames in a row, installed in the sprite set.
class AlertDrawing : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		calls = kr::systemWorld();
		calls.tickCount = &ScriptedTick;
		kr::setWorldCalls(&calls);
		sheet = MakeSheet("alert.bmp", 64, 8, 0xFFFFFFFF);
		struct FrameRect frames[6];
		for (std::uint32_t i = 0; i < 6; ++i)
			frames[i] = {i * 8, 0, 8, 8};
		sheet->SetFrames(6, frames);
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Alert)] = sheet;
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		kr::setWorldCalls(nullptr);
		Render2DTest::TearDown();
	}
	kr::WorldCalls calls{};
	G3DTexture* sheet = nullptr;
};

}  // namespace

TEST_F(AlertDrawing, ASetSlotDrawsAtItsPointUntilItsAnimationIsOver)
{
	cAlert alerts;
	alerts.PlaceFromMessage('"', 100, 100, 20000);
	alerts.slots[1] = {300, 100, 0};  // never set: draws nothing
	scriptedTick = 20000;
	alerts.Draw();
	Finish();
	// The first wave: the 8 x 8 ring frame at scale 1.2, centred on the slot's point.
	EXPECT_NE(At(100, 100), CLEAR_RGB);
	EXPECT_NE(At(97, 97), CLEAR_RGB);
	EXPECT_EQ(At(110, 100), CLEAR_RGB);
	EXPECT_EQ(At(100, 90), CLEAR_RGB);
	EXPECT_GE(FirstDrawn(100), 94);
	EXPECT_LE(LastDrawn(100), 105);
	EXPECT_NEAR((FirstDrawn(100) + LastDrawn(100)) / 2.0, 100.0, 1.0);
	EXPECT_EQ(FirstDrawnRow(300), -1);
	// The scratch slot holds the slot drawn last.
	EXPECT_EQ(alerts.scratch.x, 100);

	// Once the animation is over nothing is drawn.
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	scriptedTick = 20000 + cAlert::ANIMATION_MS + 1;
	alerts.Draw();
	Finish();
	EXPECT_EQ(FirstDrawn(100), -1);
}

namespace {

// The console's minimap box (148 x 148 at design 16, 605) on a given client size and field.
class MinimapMapping : public ::testing::Test {
protected:
	void SetUp() override
	{
		savedSize = ClientSize;
		savedCamera = Camera;
		ClientSize = {1024, 768};
		calls = kr::systemWorld();
		calls.tickCount = &ScriptedTick;
		kr::setWorldCalls(&calls);
		MinimapAlerts = cAlert();
	}
	void TearDown() override
	{
		kr::setWorldCalls(nullptr);
		ClientSize = savedSize;
		Camera = savedCamera;
		TerrainField = G3DField();
		MinimapAlerts = cAlert();
	}
	static void Field(std::int32_t w, std::int32_t h)
	{
		TerrainField.width = w;
		TerrainField.height = h;
	}

	WindowSize savedSize{};
	CameraState savedCamera;
	kr::WorldCalls calls{};
};

}  // namespace

TEST_F(MinimapMapping, WorldPointsMapOntoTheLetterboxedMinimap)
{
	struct Case {
		const char* name;
		std::int32_t fieldW, fieldH;
		WindowSize client;
		float x, z;
		std::int32_t px, py;
	};
	const Case cases[] = {
		{"square", 64, 64, {1024, 768}, 80, 80, 90, 679},
		{"wide: bands above and below", 64, 32, {1024, 768}, 80, 40, 90, 679},
		{"wide, corner", 64, 32, {1024, 768}, 0, 0, 16, 642},
		{"tall: bands left and right", 32, 64, {1024, 768}, 40, 80, 90, 679},
		{"larger client: centred and moved down", 64, 32, {1224, 868}, 80, 40, 190, 779},
		{"square on a larger client", 64, 64, {1224, 868}, 0, 0, 116, 705},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Field(c.fieldW, c.fieldH);
		ClientSize = c.client;
		std::int32_t px = -1, py = -1;
		ASSERT_TRUE(MinimapPixelOf(c.x, c.z, px, py));
		EXPECT_EQ(px, c.px);
		EXPECT_EQ(py, c.py);
	}
	// Without a field there is nothing to map onto.
	Field(0, 0);
	std::int32_t px = -1, py = -1;
	EXPECT_FALSE(MinimapPixelOf(10, 10, px, py));
	EXPECT_EQ(px, -1);
}

TEST_F(MinimapMapping, TheMapPingMessagePlacesItsSlotAndGlidesTheCamera)
{
	Field(64, 32);
	Camera.targetLookAt[0] = 20;
	Camera.targetLookAt[1] = 20;
	scriptedTick = 123456;
	auto send = [](const std::string& text) {
		OnMapPing(Payload(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
	};
	// Camera flag '!', x = 100 and z = 50 in base 95 (times 0.8333333), kind '"'.
	send(std::string("D!") + " !%" + "  R" + "\"");
	EXPECT_NEAR(Camera.targetLookAt[0], 83.33333f, 1e-4f);
	EXPECT_NEAR(Camera.targetLookAt[1], 41.66667f, 1e-4f);
	// x: 16 + trunc(148 / 64 x 33.33) = 93; z: 605 + 37 + trunc(74 / 32 x 16.67) = 680; then + 4.
	EXPECT_EQ(MinimapAlerts.slots[0].x, 97);
	EXPECT_EQ(MinimapAlerts.slots[0].y, 684);
	EXPECT_EQ(MinimapAlerts.slots[0].startTick, 123456u);

	// A blank camera flag leaves the camera; '#' moves the base-attack slot without a tick.
	CameraSetTarget(30, 30);
	send(std::string("D ") + " !%" + "  R" + "#");
	EXPECT_EQ(Camera.targetLookAt[0], 30.0f);
	EXPECT_EQ(MinimapAlerts.slots[3].x, 97);
	EXPECT_EQ(MinimapAlerts.slots[3].startTick, 0u);
	send(std::string("D ") + " !%" + "  R" + " ");
	EXPECT_EQ(Camera.targetLookAt[0], 30.0f);
	EXPECT_EQ(MinimapAlerts.slots[2].x, 97);
	EXPECT_EQ(MinimapAlerts.slots[2].startTick, 123456u);

	// A message cut short is refused before anything changes.
	const cAlert before = MinimapAlerts;
	EXPECT_THROW(send("D! !%  R"), kr::NotEnoughSourceException);
	EXPECT_EQ(Camera.targetLookAt[0], 30.0f);
	for (int i = 0; i < cAlert::SLOT_COUNT; ++i)
		EXPECT_EQ(MinimapAlerts.slots[i].startTick, before.slots[i].startTick);
}
