#include "Screens/ScreenDraws.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

ResourceShopScreen* TheResourceShopScreen = nullptr;

// (DrawLabScreen is the lab screen's own: Screens/Lab/LabDraw.cpp.)
// (DrawLabShopScreen and DrawRemodelShopScreen are the shops' own: Screens/Shops/ShopPanelDraw.cpp.)
void DrawGuildScreen() { TraceShellStep("DrawGuildScreen"); }
// (DrawBaseShopScreen and DrawBaseLabScreen are the base screens' own: Screens/Base.)
void DrawStatusScreen() { TraceShellStep("DrawStatusScreen"); }

