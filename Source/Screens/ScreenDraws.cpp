#include "Screens/ScreenDraws.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

MultiExchangeShop* TheMultiExchangeShop = nullptr;
RemodelScreen* TheRemodelScreen = nullptr;
ResourceShopScreen* TheResourceShopScreen = nullptr;
ExchangeShop* TheExchangeShop = nullptr;

// (DrawLabScreen is the lab screen's own: Screens/Lab/LabDraw.cpp.)
void DrawLabShopScreen() { TraceShellStep("DrawLabShopScreen"); }
void DrawRemodelShopScreen() { TraceShellStep("DrawRemodelShopScreen"); }
void DrawBaseShopScreen() { TraceShellStep("DrawBaseShopScreen"); }
void DrawBaseLabScreen() { TraceShellStep("DrawBaseLabScreen"); }

void MultiExchangeShop::RefreshOwnNameSlot()
{
	TraceShellStep("MultiExchangeShop::RefreshOwnNameSlot");
	++ownNameRefreshes;
}

void MultiExchangeShop::Draw() { TraceShellStep("MultiExchangeShop::Draw"); }
void RemodelScreen::Draw() { TraceShellStep("RemodelScreen::Draw"); }
void ExchangeShop::Draw() { TraceShellStep("ExchangeShop::Draw"); }
