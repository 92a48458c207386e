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
