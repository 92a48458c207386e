// The channel ring drawn on the real device and read back: the icon models in their
// colours, the fill bars by fullness, and the pick pass marking the icon under the pointer,
// which then glows and is remembered as hovered.
#include <gtest/gtest.h>

#include <cstdint>

#include "Core/Shell/GameWindow.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "RingIconModels.h"
#include "Screens/ChannelRing.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t RED = 0xFF0000;

class ChannelRingDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		ClientSize = {1024, 768};
		ring_icon_models::WriteAll();
		CreateRingIconFrames();
		Clean();
		renderer->frameTick = 100000;  // long after any turn
	}
	void TearDown() override
	{
		DestroyAllScenes();
		Clean();
		Render2DTest::TearDown();
	}
	static void Clean()
	{
		for (std::int32_t& a : RingIconAvailable)
			a = 0;
		for (G3DFrame* frame : RingIconFrames)
			frame->flags &= ~G3DFrame::FLAG_PICKED;
		ChannelRing = ChannelRingState{};
		ScreenState = SCREEN_CHANNEL_SELECT;
	}
	static PacketMenuList Channel(std::int32_t kind, std::uint16_t users, std::uint16_t capacity)
	{
		PacketMenuList entry;
		entry.kind = kind;
		entry.users = users;
		entry.capacity = capacity;
		return entry;
	}
	G3DPointI Centre(std::int32_t slot) const { return RingSlotScreenCentre(slot, RingView(1024, 768), 1024, 768); }
	std::uint32_t Rgb(G3DPointI p) const { return At(p.x, p.y) & 0xFFFFFF; }
	static std::uint32_t Green(std::uint32_t rgb) { return rgb >> 8 & 0xFF; }
	// The texture's grey comes through the device's texture format within a few steps.
	static bool NearRgb(std::uint32_t a, std::uint32_t b)
	{
		for (int shift = 0; shift <= 16; shift += 8) {
			const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
			if (d < -8 || d > 8)
				return false;
		}
		return true;
	}
	// The colour over an icon's model: its colour bytes and alpha.
	static std::uint32_t LookOf(std::int32_t slot)
	{
		const G3DModelInfo* info = RingIconFrames[slot]->modelInfo;
		return static_cast<std::uint32_t>(info->alpha) << 24 | info->colour[2] << 16 | info->colour[1] << 8 | info->colour[0];
	}
	TempFolder folder;
};

}  // namespace

TEST_F(ChannelRingDevice, IconsFillBarsAndThePickAppear)
{
	SceneMainMenu* scene = CreateMainMenuScene();
	scene->AddChannel(Channel(11, 50, 50));   // slot 0, full
	scene->AddChannel(Channel(3, 25, 50));    // slot 1, half
	scene->AddChannel(Channel(7, 30, 50));    // slot 2
	scene->AddChannel(Channel(9, 0, 50));     // slot 4, empty
	MousePosition = {Centre(2).x, Centre(2).y};
	DrawChannelRing();
	Finish();

	// The pick marked the icon under the pointer, which is now the hovered one.
	EXPECT_EQ(PickedRingIcon(), 2);
	EXPECT_EQ(ChannelRing.hoveredIcon, 2);
	EXPECT_EQ(ChannelRing.highlight[2], 99);  // 100, then the pulse step

	// Available icons are drawn in their models' grey; unavailable ones much darker.
	const std::uint32_t available = Rgb(Centre(1));
	const std::uint32_t unavailable = Rgb(Centre(3));
	EXPECT_TRUE(NearRgb(available, ring_icon_models::ICON_GREY)) << std::hex << available;
	EXPECT_NE(unavailable, CLEAR_RGB);
	EXPECT_LT(Green(unavailable), 0x40u);
	EXPECT_NE(Rgb(Centre(8)), CLEAR_RGB);  // the centre model
	// Between the icons the background shows.
	EXPECT_EQ(At(512, 384 - 70) & 0xFFFFFF, CLEAR_RGB);

	// Slot 0's bar (above the centre, from x -2.5 to 2.5 units, y 12 to 13.5) is red and whole.
	EXPECT_EQ(At(512 - 15, 384 - 97) & 0xFFFFFF, RED);
	EXPECT_EQ(At(512 + 15, 384 - 97) & 0xFFFFFF, RED);
	// Slot 4's bar, turned half around below the centre, is empty: only its edge is drawn.
	EXPECT_EQ(At(512 - 10, 384 + 97) & 0xFFFFFF, CLEAR_RGB);
}

TEST_F(ChannelRingDevice, BarLengthFollowsTheFill)
{
	SceneMainMenu* scene = CreateMainMenuScene();
	scene->AddChannel(Channel(11, 25, 100));   // slot 0: a quarter
	scene->AddChannel(Channel(9, 150, 100));   // slot 4: above full
	MousePosition = {0, 0};
	DrawChannelRing();
	Finish();
	// Slot 0: a quarter of 5 units (about 9 pixels) from the left end at 512 - 19.
	EXPECT_EQ(At(512 - 15, 384 - 97) & 0xFFFFFF, GREEN);
	EXPECT_EQ(At(512 + 5, 384 - 97) & 0xFFFFFF, CLEAR_RGB);
	// Slot 4 runs from 512 + 19 leftwards, 7.5 units: past the full length's end at 512 - 19.
	EXPECT_EQ(At(512 - 25, 384 + 97) & 0xFFFFFF, GREEN);
	EXPECT_EQ(PickedRingIcon(), -1);
	EXPECT_EQ(ChannelRing.hoveredIcon, -1);
}

TEST_F(ChannelRingDevice, DestinationModeHasNoBarsAndHoverGlows)
{
	for (std::int32_t& a : RingIconAvailable)
		a = 1;
	ChannelRing.mode = RING_DESTINATION_MODE;
	ScreenState = SCREEN_LOBBY;
	MousePosition = {Centre(6).x, Centre(6).y};
	DrawChannelRing();  // picks icon 6
	renderer->EndFrame();
	renderer->Present();
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->frameTick = 100000;  // Present moved the clock on
	DrawChannelRing();  // draws it with its glow
	Finish();
	EXPECT_EQ(ChannelRing.hoveredIcon, 6);
	const std::uint32_t glowing = Rgb(Centre(6));
	const std::uint32_t plain = Rgb(Centre(5));
	EXPECT_TRUE(NearRgb(plain, ring_icon_models::ICON_GREY)) << std::hex << plain;
	EXPECT_GT(glowing & 0xFF, plain & 0xFF);  // blue added
	EXPECT_EQ(At(512 - 15, 384 - 97) & 0xFFFFFF, CLEAR_RGB);
	// Available icons loop their destination keys; the tick decides the key.
	EXPECT_EQ(RingIconFrames[0]->modelInfo->key, static_cast<std::int32_t>((100000 / 20) % 30));
}

TEST_F(ChannelRingDevice, AClickedChannelTurnsTheRingAboutItsIcon)
{
	SceneMainMenu* scene = CreateMainMenuScene();
	scene->AddChannel(Channel(4, 1, 10));  // slot 3
	ChannelRing.turnRequest = 1;
	MousePosition = {Centre(3).x, Centre(3).y};
	renderer->frameTick = 200000;
	DrawChannelRing();
	EXPECT_EQ(ChannelRing.mode, RING_DESTINATION_MODE);
	EXPECT_EQ(ChannelRing.turnStart, 200000u);
	EXPECT_EQ(ChannelRing.turnAnchor, 3);
	EXPECT_EQ(ChannelRing.turnRequest, 0);
	// 750 ms into the turn each icon l poses the slot (l + 3) mod 8 by the turn's rule.
	renderer->frameTick = 200000 + 750;
	DrawChannelRing();
	for (std::int32_t icon = 0; icon < RING_SLOTS; ++icon)
		EXPECT_EQ(RingIconFrames[(icon + 3) % 8]->modelInfo->key, RingTurnKey(RingTurnStep(750, icon), RING_DESTINATION_MODE)) << icon;
	// Once it has turned, the destination loop takes over; the hovered icon stays without a new turn.
	renderer->frameTick = 200000 + RING_TURN_MS;
	DrawChannelRing();
	EXPECT_EQ(RingIconFrames[3]->modelInfo->key, static_cast<std::int32_t>(((200000 + RING_TURN_MS) / 20) % 30));
	EXPECT_EQ(ChannelRing.turnAnchor, 3);
	Finish();
}

TEST_F(ChannelRingDevice, BarredChannelIsDarkenedUnlessTheSystemMenuIsOpen)
{
	SceneMainMenu* scene = CreateMainMenuScene();
	PacketMenuList barred = Channel(3, 1, 10);  // slot 1
	barred.levelMin = 50;
	scene->AddChannel(barred);
	MousePosition = {0, 0};
	DrawChannelRing();
	EXPECT_EQ(LookOf(1), 0x5A000000u);
	EXPECT_EQ(RingIconFrames[1]->modelInfo->key, 60);  // not admitted: rests on its first channel key
	EXPECT_EQ(LookOf(2), 0xC8000000u);
	Finish();
	EXPECT_LT(Green(Rgb(Centre(1))), 0xC0u);
	EXPECT_GT(Green(Rgb(Centre(1))), Green(Rgb(Centre(2))));
	// With the system menu open the available icons are left plain.
	ASSERT_NE(CConsole::CreateAppended(20054, 38, 400, 300, 64, 32), nullptr);
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	DrawChannelRing();
	renderer->EndFrame();
	renderer->Present();
	CConsole::Clear();
	EXPECT_EQ(LookOf(1), 0xFFFFFFFFu);
	EXPECT_EQ(RingIconFrames[1]->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
	EXPECT_EQ(LookOf(2), 0xC8000000u);
}
