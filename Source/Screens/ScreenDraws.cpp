#include "Screens/ScreenDraws.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

SkillDeck SkillDecks[SKILL_DECK_COUNT];
MultiExchangeShop* TheMultiExchangeShop = nullptr;
RemodelScreen* TheRemodelScreen = nullptr;
ResourceShopScreen* TheResourceShopScreen = nullptr;
ExchangeShop* TheExchangeShop = nullptr;

// (DrawLabScreen is the lab screen's own: Screens/Lab/LabDraw.cpp.)
void DrawLabShopScreen() { TraceShellStep("DrawLabShopScreen"); }
void DrawRemodelShopScreen() { TraceShellStep("DrawRemodelShopScreen"); }
void DrawGuildScreen() { TraceShellStep("DrawGuildScreen"); }
void DrawBaseShopScreen() { TraceShellStep("DrawBaseShopScreen"); }
void DrawBaseLabScreen() { TraceShellStep("DrawBaseLabScreen"); }
void DrawStatusScreen() { TraceShellStep("DrawStatusScreen"); }

void SkillDeck::Draw() { TraceShellStep("SkillDeck::Draw"); }

std::int32_t SkillDeck::SkillPointsAt(std::int32_t slot) const
{
	return slot >= 0 && slot < SLOTS ? slotPoints[slot] : 0;
}

std::int32_t SkillDeck::SkillWattAt(std::int32_t slot) const
{
	return slot >= 0 && slot < SLOTS ? slotWatts[slot] : 0;
}

void SkillDeck::UseSkill(std::int32_t slot)
{
	TraceShellStep("SkillDeck::UseSkill");
	usedSlot = slot;
}

void SkillDeck::LoadTreeTextures()
{
	TraceShellStep("SkillDeck::LoadTreeTextures");
	++treeTextureLoads;
}

void MultiExchangeShop::RefreshOwnNameSlot()
{
	TraceShellStep("MultiExchangeShop::RefreshOwnNameSlot");
	++ownNameRefreshes;
}

SkillDeck& CurrentSkillDeck()
{
	const std::int32_t deck = Config.curSkillDeck;
	return SkillDecks[deck >= 0 && deck < SKILL_DECK_COUNT ? deck : 0];
}

void MultiExchangeShop::Draw() { TraceShellStep("MultiExchangeShop::Draw"); }
void RemodelScreen::Draw() { TraceShellStep("RemodelScreen::Draw"); }
void ResourceShopScreen::Draw() { TraceShellStep("ResourceShopScreen::Draw"); }
void ExchangeShop::Draw() { TraceShellStep("ExchangeShop::Draw"); }
