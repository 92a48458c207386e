#include "Screens/ScreenDraws.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

MultiExchangeShop* TheMultiExchangeShop = nullptr;
RemodelScreen* TheRemodelScreen = nullptr;
ResourceShopScreen* TheResourceShopScreen = nullptr;
ExchangeShop* TheExchangeShop = nullptr;

// (DrawLabScreen is the lab screen's own: Screens/Lab/LabDraw.cpp.)
// (DrawLabShopScreen and DrawRemodelShopScreen are the shops' own: Screens/Shops/ShopPanelDraw.cpp.)
void DrawGuildScreen() { TraceShellStep("DrawGuildScreen"); }
void DrawBaseShopScreen() { TraceShellStep("DrawBaseShopScreen"); }
void DrawBaseLabScreen() { TraceShellStep("DrawBaseLabScreen"); }
void DrawStatusScreen() { TraceShellStep("DrawStatusScreen"); }

void MultiExchangeShop::RefreshOwnNameSlot()
{
	TraceShellStep("MultiExchangeShop::RefreshOwnNameSlot");
	++ownNameRefreshes;
}

void MultiExchangeShop::Draw() { TraceShellStep("MultiExchangeShop::Draw"); }
void RemodelScreen::Draw() { TraceShellStep("RemodelScreen::Draw"); }
void ExchangeShop::Draw() { TraceShellStep("ExchangeShop::Draw"); }

// A sold own item of a kind leaves the exchange screens' own lists.
void MultiExchangeShop::OnOwnItemRemoved(std::int32_t) { TraceShellStep("MultiExchangeShop::OnOwnItemRemoved"); }
void ExchangeShop::OnOwnItemRemoved(std::int32_t) { TraceShellStep("ExchangeShop::OnOwnItemRemoved"); }
