// The timed notice on the real device: its box and text land at the screen centre, over
// what was drawn before, and its hidden phase draws nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FakeTick.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Draw2D/G3DFont.h"
#include "Net/SessionMessages.h"
#include "Ui/Notice.h"

namespace {

class NoticeDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		NoticeObject.Clear();
		Render2DTest::SetUp();
	}
	void TearDown() override
	{
		NoticeObject.Clear();
		Render2DTest::TearDown();
	}
	FakeTick tick;
};

TEST_F(NoticeDevice, TheBoxAndTextSitAtTheScreenCentre)
{
	const std::wstring text = L"Team chat on";
	FakeTick::now = 0xFFFFFF80;  // the blink crosses the tick count's wrap
	ShowNotice(500, text.c_str());
	const std::int32_t w = static_cast<std::int32_t>(renderer->fonts[0].MeasureText(text.data(), text.data() + text.size()));
	ASSERT_GT(w, 20);
	EXPECT_EQ(NoticeObject.Width(), w);
	const std::int32_t x = (1024 - w) / 2;
	const std::int32_t y = 768 / 2;
	NoticeObject.Update();
	Finish();
	ASSERT_EQ(width, 1024u);

	// The box: from 18 left of the text to 10 right of its end, 20 above the baseline to 9
	// below (a pixel of tolerance for the rasteriser's edge rule).
	const std::int32_t row = y - 15;  // above the glyphs
	EXPECT_NEAR(FirstDrawn(row), x - 18, 1);
	EXPECT_NEAR(LastDrawn(row), x + w + 10, 1);
	EXPECT_NEAR(FirstDrawnRow(x - 10), y - 20, 1);
	EXPECT_NEAR(LastDrawnRow(x - 10), y + 9, 1);
	// Its colour is the box colour blended by its alpha over the cleared frame.
	const std::uint32_t box = At(x - 10, y);
	const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
	EXPECT_NEAR(channel(box, 16), (0x06 * 0xC0 + 0x10 * 0x3F) / 0xFF, 3);
	EXPECT_NEAR(channel(box, 8), (0x13 * 0xC0 + 0x20 * 0x3F) / 0xFF, 3);
	EXPECT_NEAR(channel(box, 0), (0x2F * 0xC0 + 0x30 * 0x3F) / 0xFF, 3);
	// The text in the notice colour, inside the box over the text's own width.
	std::int32_t pink = 0;
	std::int32_t pinkOutside = 0;
	for (std::int32_t r = y - 20; r <= y + 9; ++r) {
		for (std::int32_t c = x - 18; c <= x + w + 10; ++c) {
			const std::uint32_t p = At(c, r);
			const bool isPink = channel(p, 16) > 0xC0 && channel(p, 8) > 0x50 && channel(p, 0) > 0xC0;
			if (!isPink)
				continue;
			if (c >= x - 1 && c <= x + w + 1)
				++pink;
			else
				++pinkOutside;
		}
	}
	EXPECT_GT(pink, 20);
	EXPECT_EQ(pinkOutside, 0);
	// Nothing outside the box.
	EXPECT_EQ(At(x - 21, y), CLEAR_RGB);
	EXPECT_EQ(At(x + w + 13, y), CLEAR_RGB);
	EXPECT_EQ(At(512, y - 23), CLEAR_RGB);
	EXPECT_EQ(At(512, y + 12), CLEAR_RGB);

	// 700 ms later the hidden phase draws nothing and the notice, expired, ends.
	FakeTick::now += 700;
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	NoticeObject.Update();
	Finish();
	EXPECT_FALSE(NoticeObject.Active());
	std::int32_t drawn = 0;
	for (const std::uint32_t p : pixels)
		drawn += p != CLEAR_RGB ? 1 : 0;
	EXPECT_EQ(drawn, 0);
}

TEST_F(NoticeDevice, ATextWiderThanTheScreenStaysCentred)
{
	std::wstring text;
	while (renderer->fonts[0].MeasureText(text.data(), text.data() + text.size()) < 1200)
		text += L"WWWWWWWWWW";
	FakeTick::now = 5;
	ShowNotice(1000, text.c_str());
	const std::int32_t w = NoticeObject.Width();
	ASSERT_GT(w, 1024);
	NoticeObject.Update();
	Finish();
	// x is negative: the box covers the whole row, and the text runs off both sides.
	const std::int32_t x = (1024 - w) / 2;
	ASSERT_LT(x, 0);
	const std::int32_t y = 768 / 2;
	EXPECT_EQ(FirstDrawn(y - 15), 0);
	EXPECT_EQ(LastDrawn(y - 15), 1023);
}

TEST_F(NoticeDevice, TheServerClockIsDrawnRightAlignedOnlyForAScreenshot)
{
	ServerClock = 1454663220;  // any server time: the text's layout is tested beside it
	ServerClockTick = FakeTick::now = 1000;
	for (const bool requested : {false, true}) {
		SCOPED_TRACE(requested);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		ScreenShotObject.requested = requested ? 1 : 0;
		ScreenShotObject.DrawServerClock();
		Finish();
		// White glyphs end at x 1024 - 21 and sit on the baseline 768 - 21; nothing else.
		std::int32_t white = 0;
		std::int32_t elsewhere = 0;
		for (std::int32_t r = 0; r < 768; ++r) {
			for (std::int32_t c = 0; c < 1024; ++c) {
				const std::uint32_t p = At(c, r);
				if (p == CLEAR_RGB)
					continue;
				if (c >= 1024 - 21 - 120 && c <= 1024 - 21 + 1 && r >= 768 - 21 - 16 && r <= 768 - 21 + 4)
					white += p == 0xFFFFFF ? 1 : 0;
				else
					++elsewhere;
			}
		}
		EXPECT_EQ(white > 20, requested);
		EXPECT_EQ(elsewhere, 0);
	}
	ScreenShotObject.requested = 0;
}

}  // namespace
