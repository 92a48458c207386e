#pragma once
// The menu screens as the console scene draws them: the shared background, each screen's
// own drawing, the screen objects that may not exist and the kind of the joined channel
// (the skill decks are in Screens/SkillLab/SkillDeck.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Screens/Exchange/ExchangeShop.h"
#include "Screens/Exchange/MultiExchangeShop.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ResourceShop.h"
#include "Screens/Remodel/RemodelScreen.h"
// --- the guild screen and the guild square's overlay ---
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"

void DrawLabScreen();
void DrawLabShopScreen();
void DrawRemodelShopScreen();
void DrawBaseShopScreen();
void DrawBaseLabScreen();

// The screen objects (null until they are made after the login).
extern ResourceShopScreen* TheResourceShopScreen;
