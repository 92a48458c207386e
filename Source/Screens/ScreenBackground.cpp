// The background that every menu screen but the battle and the guild square shares: the
// screen's picture, the main lobby's lamps, the channel ring, the chat window of the
// lobbies and the hover frame of the lobby and waiting-room buttons.
#include "Screens/ScreenSwitch.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Net/Chat/SceneChatView.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Screens/ChannelRing.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// The lamp frames of "Main-bt.bmp" and where each pair stands.
constexpr std::uint32_t LEFT_LAMP_FRAME = 2;
constexpr std::uint32_t RIGHT_LAMP_FRAME = 3;
constexpr std::int32_t LEFT_LAMP_X = 300, RIGHT_LAMP_X = 702, UPPER_LAMP_Y = 336, LOWER_LAMP_Y = 411;
// The area of the button row at the bottom whose hover frame the screen draws.
constexpr std::int32_t HOVER_LEFT = 397, HOVER_RIGHT = 627, HOVER_TOP = 691, HOVER_BOTTOM = 767;
constexpr std::int32_t HOVER_FRAME_X = 396, HOVER_FRAME_Y = 690;

bool MainLobby() { return ScreenState == SCREEN_LOBBY && ScreenMode == MODE_MENU; }

bool PointerOverButtonRow()
{
	const MousePoint p = MousePosition;
	return p.x >= HOVER_LEFT && p.x <= HOVER_RIGHT && p.y >= HOVER_TOP && p.y <= HOVER_BOTTOM;
}

void DrawLamps()
{
	LobbyLamp.Step(kr::world().tickCount());
	if (LobbyLamp.lamp == 1) {
		DrawUiSprite(UiSheet::MainBt, LEFT_LAMP_FRAME, LEFT_LAMP_X, UPPER_LAMP_Y, OPAQUE_WHITE);
		DrawUiSprite(UiSheet::MainBt, LEFT_LAMP_FRAME, LEFT_LAMP_X, LOWER_LAMP_Y, OPAQUE_WHITE);
	} else {
		DrawUiSprite(UiSheet::MainBt, RIGHT_LAMP_FRAME, RIGHT_LAMP_X, UPPER_LAMP_Y, OPAQUE_WHITE);
		DrawUiSprite(UiSheet::MainBt, RIGHT_LAMP_FRAME, RIGHT_LAMP_X, LOWER_LAMP_Y, OPAQUE_WHITE);
	}
}

}  // namespace

void DrawScreenBackground()
{
	TraceShellStep("DrawScreenBackground");
	ScreenBackground.Draw(0, 0, 1, 1, 255, 0, 0);
	if (MainLobby())
		DrawLamps();
	if (ScreenState == SCREEN_CHANNEL_SELECT || MainLobby())
		DrawChannelRing();
	if (ScreenState == SCREEN_LOBBY && (ScreenMode == MODE_BATTLE_LOBBY || ScreenMode == MODE_QUEST_LOBBY ||
										   ScreenMode == MODE_TRADE_LOBBY)) {
		// The overlay pass leaves the chat window to the lobbies' background.
		DrawChatWindowOnLobby();
		if (PointerOverButtonRow())
			DrawUiSprite(UiSheet::LobbyBt, 0, HOVER_FRAME_X, HOVER_FRAME_Y, OPAQUE_WHITE);
	}
	if (ScreenState == SCREEN_WAITING_ROOM && PointerOverButtonRow())
		DrawUiSprite(UiSheet::WaitingRoomBt, 0, HOVER_FRAME_X, HOVER_FRAME_Y, OPAQUE_WHITE);
}
