/*
 * Gives the screens' shared state its starting values and blinks the lobby lamps through timed
 * brightness steps.
 */
#include "Screens/ScreenState.h"

#include "Render/Images/G3DTiledPicture.h"

int ScreenState = SCREEN_CHANNEL_SELECT;
int ScreenMode = 0;
std::int32_t LastScreenChar = 0;
std::int32_t PendingScreenRequest = 0;
G3DTiledPicture ScreenBackground;
std::int32_t CurrentChannelKind = 0;
std::int32_t RingIconAvailable[RING_ICONS] = {};
std::int32_t ExchangeShopFlag = 0;
std::uint8_t SpecialRoomFlag = 0;
std::int32_t BeginnerNoticeOnce = 1;
std::int32_t ExchangeLobbyNoticePending = 1;
std::int32_t RemodelFromResourceShop = 0;
LobbyLampState LobbyLamp;

void LobbyLampState::Step(std::uint32_t now)
{
	constexpr std::int32_t STEP = 8;
	constexpr std::int32_t TOP = 250;
	constexpr std::int32_t BOTTOM = 10;
	constexpr std::uint32_t STEP_MS = 30;
	// Ticks compare by their signed difference, so the wrap of the tick count is harmless.
	if (static_cast<std::int32_t>(now - next) < 0)
		return;
	brightness += falling ? -STEP : STEP;
	// From 20 the climb overshoots to 252, then falls to 4; later swings repeat 252 and 4.
	if (brightness > TOP) {
		falling = true;
	} else if (brightness < BOTTOM) {
		falling = false;
		// Swaps once per low turn, since the next step rises from 4 to 12, above BOTTOM.
		lamp = lamp == 1 ? 0 : 1;
	}
	// Counted from now, so a late call makes one step without catching up.
	next = now + STEP_MS;
}
