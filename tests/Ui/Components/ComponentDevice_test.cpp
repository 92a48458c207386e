// The component tree drawn on the real device: every component is clipped to its parent's
// viewport and draws in its own coordinates, and the tooltip stays on the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core/Shell/GameWindow.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Components/Painters.h"
#include "Ui/Components/ProbeComponent.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t RED_RGB = 0xFF0000;

class ComponentDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		Interaction = ComponentInteraction{};
		savedClient = ClientSize;
		ClientSize = {1024, 768};
	}
	void TearDown() override
	{
		while (RootComponent.firstChild != nullptr)
			RootComponent.firstChild->Detach();
		Interaction = ComponentInteraction{};
		ClientSize = savedClient;
		// The slots point into this renderer's cache, which goes with it.
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	WindowSize savedClient = {0, 0};
};

TEST_F(ComponentDevice, AChildIsDrawnOnlyInsideItsParentFromItsClippedCorner)
{
	struct Case {
		const char* what;
		G3DRect child;   // relative to the parent at client (100, 100), 200 x 100
		G3DRect drawn;   // client rectangle that must be red; width 0: nothing drawn
	};
	const Case cases[] = {
		{"inside", {20, 10, 50, 30}, {120, 110, 50, 30}},
		{"wider than the parent", {50, 10, 500, 50}, {150, 110, 150, 50}},
		{"at a negative x: from the left edge, its width kept", {-50, 10, 100, 50}, {100, 110, 100, 50}},
		{"at a negative y", {10, -30, 20, 40}, {110, 100, 20, 40}},
		{"unbounded", {120, 60, -1, -1}, {220, 160, 80, 40}},
		{"beyond the parent", {200, 10, 50, 50}, {0, 0, 0, 0}},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.what);
		ProbeComponent parent(100, 100, 200, 100);
		ProbeComponent child(k.child.x, k.child.y, static_cast<std::uint32_t>(k.child.width),
			static_cast<std::uint32_t>(k.child.height));
		int draws = 0;
		// The child floods far beyond its own rectangle: only the viewport can stop it.
		child.SetDrawFunction([&] {
			++draws;
			renderer->DrawRect(RED, true, false, 0, -2000, -2000, 4000, 4000);
		});
		parent.AddChild(&child);
		RootComponent.AddChild(&parent);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		DrawComponentTree();
		const G3DRect after = renderer->GetViewport();
		Finish();
		parent.Detach();

		EXPECT_EQ(after.x, 0);
		EXPECT_EQ(after.width, 1024);
		EXPECT_EQ(after.height, 768);
		EXPECT_EQ(draws, k.drawn.width == 0 ? 0 : 1);
		std::int32_t redInside = 0;
		std::int32_t redOutside = 0;
		for (std::int32_t y = 0; y < 768; ++y) {
			for (std::int32_t x = 0; x < 1024; ++x) {
				const bool inside = x >= k.drawn.x && x < k.drawn.x + k.drawn.width && y >= k.drawn.y &&
					y < k.drawn.y + k.drawn.height;
				const bool red = At(x, y) == RED_RGB;
				if (inside)
					redInside += red ? 1 : 0;
				else
					redOutside += red ? 1 : 0;
			}
		}
		EXPECT_EQ(redInside, k.drawn.width * k.drawn.height);
		EXPECT_EQ(redOutside, 0);
	}
}

TEST_F(ComponentDevice, TheTooltipIsShiftedLeftToEndAtTheClientWidth)
{
	ProbeComponent hover(0, 0, 1024, 768);
	hover.tooltip = L"Channel 3 (busy)";
	RootComponent.AddChild(&hover);
	Interaction.hover = &hover;
	const std::int32_t w = static_cast<std::int32_t>(
		renderer->fonts[0].MeasureText(hover.tooltip.data(), hover.tooltip.data() + hover.tooltip.size()));
	ASSERT_GT(w, 40);
	struct Case {
		std::int32_t pointerX;
		std::int32_t textX;
	};
	const Case cases[] = {{300, 300}, {1024 - w, 1024 - w}, {1000, 1024 - w}, {1023, 1024 - w}};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.pointerX);
		MousePosition = {k.pointerX, 400};
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		DrawComponentTree();
		Finish();
		// The box: 2 pixels either side of the text, 11 above the pointer's y to 3 below.
		const std::int32_t row = 400 - 9;
		EXPECT_NEAR(FirstDrawn(row), k.textX - 2, 1);
		EXPECT_NEAR(LastDrawn(row), std::min(k.textX + w + 2, 1023), 1);
		EXPECT_EQ(FirstDrawn(400 - 13), -1);
		EXPECT_EQ(FirstDrawn(400 + 5), -1);
		// White text inside the box, none right of the client width (there is no more).
		std::int32_t white = 0;
		for (std::int32_t y = 400 - 11; y <= 400 + 3; ++y) {
			for (std::int32_t x = k.textX; x < std::min(k.textX + w, 1024); ++x)
				white += At(x, y) == 0xFFFFFF ? 1 : 0;
		}
		EXPECT_GT(white, 20);
	}
}

// Channel c (0 blue, 8 green, 16 red) of a colour.
std::int32_t Channel(std::uint32_t colour, int shift)
{
	return static_cast<std::int32_t>((colour >> shift) & 0xFF);
}

TEST_F(ComponentDevice, TheDialogFrameLaysItsCornersEdgesAndBackdropOverTheComponent)
{
	// A sheet whose corner, across and down frames show as red, green and blue.
	G3DTexture* sheet = MakeSheet("popup-1.BMP", 128, 128, 0xFF000000);
	sheet->Fill(0xFFFF0000, 0, 0, 67, 68);
	sheet->Fill(0xFF00FF00, 70, 0, 16, 3);
	sheet->Fill(0xFF0000FF, 90, 0, 2, 16);
	struct FrameRect frames[10] = {};
	for (std::uint32_t i = 4; i <= 7; ++i)
		frames[i] = {0, 0, 67, 68};
	frames[8] = {70, 0, 16, 3};
	frames[9] = {90, 0, 2, 16};
	sheet->SetFrames(10, frames);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Popup1)] = sheet;

	ProbeComponent dialog(100, 100, 300, 200);
	dialog.renderer = &DialogFramePainter;
	RootComponent.AddChild(&dialog);
	DrawComponentTree();
	Finish();
	const auto local = [&](std::int32_t x, std::int32_t y) { return At(100 + x, 100 + y); };
	// Corners at (0, 0), (0, h - 68), (w - 67, 0) and (w - 67, h - 68).
	for (const auto& [x, y] : {std::pair{0, 0}, {66, 67}, {0, 199}, {299, 0}, {299, 199}, {233, 132}})
		EXPECT_EQ(local(x, y), 0xFF0000u) << x << ", " << y;
	EXPECT_NE(local(232, 10), 0xFF0000u);
	// Edge tiles from x 68 every 16 pixels, through i = (300 - 136) / 16 = 10, top and bottom.
	EXPECT_EQ(local(70, 5), 0x00FF00u);
	EXPECT_EQ(local(230, 5), 0x00FF00u);
	EXPECT_EQ(local(150, 194), 0x00FF00u);
	// Down tiles at x 4 and w - 6 from y 68, through i = (200 - 136) / 16 = 4.
	EXPECT_EQ(local(4, 100), 0x0000FFu);
	EXPECT_EQ(local(295, 100), 0x0000FFu);
	// Between them the backdrop, 0xF0141E27 over the cleared frame; outside it nothing.
	const std::uint32_t backdrop = local(150, 100);
	EXPECT_NEAR(Channel(backdrop, 16), (0x14 * 0xF0 + 0x10 * 0x0F) / 0xFF, 2);
	EXPECT_NEAR(Channel(backdrop, 0), (0x27 * 0xF0 + 0x30 * 0x0F) / 0xFF, 2);
	EXPECT_EQ(local(2, 100), CLEAR_RGB);
	EXPECT_EQ(local(150, 2), CLEAR_RGB);
	EXPECT_EQ(At(99, 150), CLEAR_RGB);
	EXPECT_EQ(At(400, 150), CLEAR_RGB);
}

TEST_F(ComponentDevice, TheScrollBarBrightensWithItsState)
{
	G3DTexture* sheet = MakeSheet("waitingroom-bt.BMP", 64, 64, 0xFFFFFFFF);
	struct FrameRect frames[25] = {};
	frames[22] = {0, 0, 22, 4};
	frames[23] = {0, 0, 22, 3};
	frames[24] = {0, 0, 22, 1};
	sheet->SetFrames(25, frames);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::WaitingRoomBt)] = sheet;

	// A scroll bar component at client (200, 50), 100 pixels tall, in each state.
	ProbeComponent bar(200, 50, 30, 100);
	bar.renderer = &ScrollBarPainter;
	RootComponent.AddChild(&bar);
	std::int32_t previous = 0;
	for (const std::uint32_t state : {0u, 1u, 2u}) {
		SCOPED_TRACE(state);
		Interaction = ComponentInteraction{};
		if (state == 1)
			Interaction.hover = &bar;
		if (state == 2)
			Interaction.captured = &bar;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		DrawComponentTree();
		Finish();
		// White at alpha 151 + 52 x state over the cleared frame.
		const std::int32_t alpha = 151 + 52 * static_cast<std::int32_t>(state);
		const std::uint32_t p = At(205, 100);
		EXPECT_NEAR(Channel(p, 16), (0xFF * alpha + 0x10 * (255 - alpha)) / 255, 3);
		EXPECT_GT(Channel(p, 16), previous);
		previous = Channel(p, 16);
		// Cap, track and cap from the top to height pixels down; x - 1 is clipped away.
		EXPECT_NE(At(200, 50), CLEAR_RGB);
		EXPECT_NE(At(220, 149), CLEAR_RGB);
		EXPECT_EQ(At(222, 100), CLEAR_RGB);
		EXPECT_EQ(At(210, 49), CLEAR_RGB);
		EXPECT_EQ(At(210, 150), CLEAR_RGB);
	}
}

}  // namespace
