#pragma once
// The screen switch: the server's screen-change message, the builders that set up each
// menu screen (globals, scenes, background, chat placement, widgets, focus), the local
// switch that the frame loop runs, and the background every menu screen shares.
#include <cstdint>

namespace kr {
class PacketReader;
}

// The screen-change message ('.' ' ' screen sub): the replay recorder records (plays for
// '0'), LastScreenChar is set, the music chosen, the resets run and the builder called.
// payload is the whole message from its type byte; a short one does nothing.
void OnScreenChange(const std::uint8_t* payload, std::uint32_t length);

void ShowChannelSelectScreen(int state);
void LoadChannelIcons();
void BuildMainLobbyScreen();
// Battles (ScreenState 1) and the guild square (6), after the caller set ScreenState.
void BuildBattleScreen();
void BuildSmallLobbyScreen();
void BuildLobbyScreen(int variant);
void BuildLabScreen();
void BuildRemodelScreen();
void BuildResourceShopScreen();
void BuildGuildScreen();
void BuildWaitingRoomScreen();
void BuildExchangeShopScreen();
void BuildBattleRoomScreen();
void BuildSkillLabScreen();
void BuildRemodelShopScreen();
void BuildLabShopScreen();
void BuildBaseShopScreen();
void BuildBaseLabScreen();
void BuildMultiExShopScreen();
void BuildXLobbyScreen();

// Per frame, before anything is drawn: carries out PendingScreenRequest and clears it.
void RunPendingScreenRequest();
// The console background of every menu screen but battle and guild square.
void DrawScreenBackground();
