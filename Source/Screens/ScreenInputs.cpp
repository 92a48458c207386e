#include "Screens/ScreenInputs.h"

std::int32_t SkillLabBusy = 0;

// (LabInput is the lab screen's own: Screens/Lab/LabScreen.cpp.)
// The lab shop's and the remodel shop's inputs are their own (Screens/Shops/ShopScreenInput.cpp).
// The base shop's and the base lab's inputs are theirs (Screens/Base).
// The two-sided trade's input is its own (Screens/Exchange/MultiExchangeShop.cpp).
// The resource shop's input is its own (Screens/Items/ResourceShop.cpp).
// The remodel screen's input is its own (Screens/Remodel/RemodelScreen.cpp).
// The exchange shop's input is its own (Screens/Exchange/ExchangeShop.cpp).
// The skill lab's input is the skill lab screen's own (Screens/SkillLab/SkillLab.cpp).
