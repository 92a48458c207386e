// The chat window drawn on the real device under Xvfb and read back: the list's text inside
// the list rectangle, the recount of lines counted before the fonts existed, the recent
// message overlay, and which pass draws the window on which screen.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Core/Shell/GameWindow.h"
#include "Core/Util/WorldCalls.h"
#include "Net/Chat/ChatPanelFrame.h"
#include "Net/Chat/SceneChatView.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Scenes/SceneRegistry.h"

namespace {

constexpr std::int32_t X = 100;
constexpr std::int32_t Y = 200;
constexpr std::int32_t H = 194;

SceneChatView& View()
{
	return SceneChatView::Instance();
}

bool Bright(std::uint32_t rgb)
{
	return ((rgb >> 16) & 0xFF) >= 0x80 || ((rgb >> 8) & 0xFF) >= 0x80 || (rgb & 0xFF) >= 0x80;
}

class ChatWindowDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		ClientSize = {1024, 768};
		SceneChatView::ClearMessages();
		SceneChatView::ResetWindowState();
		View().OnSizeChanged(1024, 768);
		ToggleChatWindow();
		View().Place(X, Y, SceneChatView::LIST_WIDTH, H);
	}
	void TearDown() override
	{
		SceneChatView::ClearMessages();
		SceneChatView::ResetWindowState();
		CloseChatLog();
		DestroyAllScenes();
		SceneRegistry.count = 0;
		ScreenState = 0;
		ScreenMode = 0;
		UiSpriteSet.Reset();  // the test sheets go with the renderer
		Render2DTest::TearDown();
	}
	// Bright pixels (text) in the rectangle [x1, x2) x [y1, y2).
	int BrightIn(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const
	{
		int n = 0;
		for (std::int32_t y = y1; y < y2; ++y) {
			for (std::int32_t x = x1; x < x2; ++x)
				n += Bright(At(x, y)) ? 1 : 0;
		}
		return n;
	}
	// Finishes the frame begun, then begins a cleared one.
	void NextFrame()
	{
		Finish();
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
};

}  // namespace

TEST_F(ChatWindowDevice, TheListDrawsItsTextInsideTheListRectangleOnly)
{
	// Added while the renderer has no fonts (before the game window's set-up): counted
	// again when first drawn with fonts.
	std::vector<G3DFont> fonts = std::move(renderer->fonts);
	renderer->fonts.clear();
	SceneChatView::AddMessage('&', nullptr, std::wstring(120, L'W').c_str());
	renderer->fonts = std::move(fonts);
	ASSERT_TRUE(View().linesNeedRecount);

	View().DrawWindow();
	EXPECT_FALSE(View().linesNeedRecount);
	const std::int32_t lines = static_cast<std::int32_t>(View().Newest()->lineCount);
	EXPECT_EQ(View().ContentHeight(), lines * 16);
	Finish();

	const std::int32_t right = X + SceneChatView::LIST_WIDTH;
	EXPECT_GT(BrightIn(X, Y, right, Y + 16), 0);               // the first line
	EXPECT_EQ(BrightIn(X - 18, Y - 10, X, Y + H), 0);          // left of the list
	EXPECT_EQ(BrightIn(right, Y, right + 35, Y + H), 0);       // right of it: clipped
	EXPECT_EQ(BrightIn(X, Y + lines * 16, right, Y + H), 0);   // below the lines
	// The backdrop is drawn around the list, nothing beyond it.
	EXPECT_NE(At(X - 10, Y - 40), CLEAR_RGB);
	EXPECT_EQ(At(X - 30, Y - 40), CLEAR_RGB);
	EXPECT_EQ(At(X + 400, Y + 100), CLEAR_RGB);
}

TEST_F(ChatWindowDevice, MinimisedTheRecentMessagesShowAcrossTheScreen)
{
	ToggleChatWindow();
	ASSERT_TRUE(View().minimised);
	auto message = std::make_unique<ChatMessage>('&', nullptr, L"RECENT NEWS");
	message->created = kr::world().tickCount();
	View().AppendMessage(std::move(message));
	View().DrawWindow();
	Finish();
	EXPECT_GT(BrightIn(20, 60, 1004, 76), 0);
	EXPECT_EQ(BrightIn(20, 76, 1004, 252), 0);
	// The icon's box at the minimised anchor (22, 54).
	EXPECT_NE(At(10, 20), CLEAR_RGB);
	EXPECT_EQ(At(50, 20), CLEAR_RGB);
}

TEST_F(ChatWindowDevice, TheOverlayPassDrawsTheRegisteredWindowOutsideTheLobbies)
{
	SceneChatView::AddMessage('&', nullptr, L"SHOWN");
	struct Case {
		bool registered;
		int state;
		int mode;
		bool byOverlay;
		bool byBackground;
	};
	const Case cases[] = {
		{false, SCREEN_LAB, 4, false, false},
		{true, SCREEN_LAB, 4, true, false},
		{true, SCREEN_LOBBY, 6, false, true},
		{true, SCREEN_LOBBY, 8, false, true},
		{true, SCREEN_WAITING_ROOM, 7, true, false},
		{true, SCREEN_LOBBY, 4, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.registered << " " << c.state << " " << c.mode);
		if (c.registered)
			View().Register();
		else
			DetachChatView();
		ScreenState = c.state;
		ScreenMode = c.mode;
		DrawChatWindowOverlay();
		NextFrame();
		EXPECT_EQ(At(X - 10, Y - 40) != CLEAR_RGB, c.byOverlay);
		DrawScreenBackground();
		NextFrame();
		EXPECT_EQ(At(X - 10, Y - 40) != CLEAR_RGB, c.byBackground);
	}
}

TEST_F(ChatWindowDevice, ThePanelBarSpansItsLengthBrightOrDim)
{
	G3DTexture* sheet = MakeSheet("waitingroom-bt.BMP", 256, 256, 0xFFFFFFFF);
	struct FrameRect frames[25] = {};
	frames[22] = {208, 128, 23, 4};  // top
	frames[23] = {208, 144, 23, 3};  // bottom
	frames[24] = {233, 128, 23, 1};  // the stretched middle row
	sheet->SetFrames(25, frames);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::WaitingRoomBt)] = sheet;
	DrawChatPanelFrame(300, 100, 50, true);
	DrawChatPanelFrame(400, 100, 30, false);
	Finish();
	EXPECT_EQ(FirstDrawnRow(305), 100);
	EXPECT_EQ(LastDrawnRow(305), 149);
	EXPECT_EQ(FirstDrawn(120), 299);
	EXPECT_EQ(LastDrawnRow(405), 129);
	EXPECT_EQ(At(305, 120), 0xFFFFFFu);
	EXPECT_NE(At(405, 120), 0xFFFFFFu);  // 0x96FFFFFF over the cleared frame
	EXPECT_NE(At(405, 120), CLEAR_RGB);
}
