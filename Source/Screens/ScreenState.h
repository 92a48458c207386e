#pragma once
// The state of the menu screens that the server drives: which screen is shown and in which
// mode, the screen character of the last switch, the local switch waiting for the next
// frame, the kind of the joined channel, the ring icons offered, and the flags the screens
// leave for each other. One instance each, main thread only. Portable: no Windows header.
#include <cstdint>

class G3DTiledPicture;

// The current screen and its mode (the crash report names both).
extern int ScreenState;
extern int ScreenMode;
// ScreenState values.
constexpr int SCREEN_CHANNEL_SELECT = 0;
constexpr int SCREEN_BATTLE = 1;
constexpr int SCREEN_LOBBY = 2;
constexpr int SCREEN_WAITING_ROOM = 3;
constexpr int SCREEN_LAB = 4;
constexpr int SCREEN_LAB_SHOP = 5;
constexpr int SCREEN_GUILD_SQUARE = 6;
constexpr int SCREEN_SKILL_LAB = 7;
constexpr int SCREEN_MULTI_EXCHANGE_SHOP = 8;
constexpr int SCREEN_REMODEL = 9;
constexpr int SCREEN_REMODEL_SHOP = 10;
constexpr int SCREEN_GUILD = 11;
constexpr int SCREEN_RESOURCE_SHOP = 12;
constexpr int SCREEN_EXCHANGE_SHOP = 13;
constexpr int SCREEN_BASE_SHOP = 14;
constexpr int SCREEN_BASE_LAB = 15;
// ScreenMode values of the menu screens: 4 channel select, the main lobby and every
// single-purpose screen; 5 the small lobby; 6 the battle lobby and battle room; 7 the quest
// lobby and waiting room; 8 the trade lobby.
constexpr int MODE_MENU = 4;
constexpr int MODE_SMALL_LOBBY = 5;
constexpr int MODE_BATTLE_LOBBY = 6;
constexpr int MODE_QUEST_LOBBY = 7;
constexpr int MODE_TRADE_LOBBY = 8;

// The screen character of the latest screen-change message (sign-extended).
extern std::int32_t LastScreenChar;
// A local screen switch for the next frame (0 none): 1 lab shop, 2 lab, 3 remodel shop,
// 4 remodel, 5 guild square, 6 resource shop, 7 base shop, 8 base lab, 9 skill lab.
extern std::int32_t PendingScreenRequest;
// The current screen's background bitmap; the builders load it, CConsole::Clear(true)
// frees it.
extern G3DTiledPicture ScreenBackground;
// The kind of the joined channel (0 none): 19 the special lobby, 11 the battle lobby.
extern std::int32_t CurrentChannelKind;
constexpr std::int32_t SPECIAL_CHANNEL_KIND = 19;
constexpr std::int32_t BATTLE_CHANNEL_KIND = 11;
// Which of the 8 icons of the channel-select and main-lobby ring are offered.
constexpr int RING_ICONS = 8;
extern std::int32_t RingIconAvailable[RING_ICONS];
// 1 after entering the single exchange shop, 0 after the two-sided one; the room handlers
// send user joins to the shop it names.
extern std::int32_t ExchangeShopFlag;
// Set while the battle room was entered through screen character '-'; the guild actions
// are refused meanwhile.
extern std::uint8_t SpecialRoomFlag;
// The main lobby's beginner notice has not been shown yet in this run.
extern std::int32_t BeginnerNoticeOnce;
// The trade lobby shows its notice dialog while set.
extern std::int32_t ExchangeLobbyNoticePending;
// The remodel screen was asked for from the resource shop and offers the way back.
extern std::int32_t RemodelFromResourceShop;

// The main lobby's two lamps: the brightness paces the blink, the lamp index says which
// pair is lit, next is the tick of the next step.
struct LobbyLampState {
	static constexpr std::int32_t START_BRIGHTNESS = 20;
	std::int32_t brightness = START_BRIGHTNESS;
	bool falling = false;
	std::int32_t lamp = 0;  // 0 or 1
	std::uint32_t next = 0;

	// At tick now: one step when the step time has come (8 up or down, turning above 250
	// and below 10, where the lamp index changes), the next 30 ms later.
	void Step(std::uint32_t now);
};
extern LobbyLampState LobbyLamp;
