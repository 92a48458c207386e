#include "Screens/ScreenDraws.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

ResourceShopScreen* TheResourceShopScreen = nullptr;

// (DrawLabScreen is the lab screen's own: Screens/Lab/LabDraw.cpp.)

