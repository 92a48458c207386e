#include "Screens/ScreenInputs.h"

std::int32_t SkillLabBusy = 0;

// (LabInput is the lab screen's own: Screens/Lab/LabScreen.cpp.)
int LabShopInput(UINT, WPARAM, LPARAM) { return 0; }
int StatusScreenInput(UINT, WPARAM, LPARAM) { return 0; }
int MultiExchangeShopInput(UINT, WPARAM, LPARAM) { return 0; }
int RemodelInput(UINT, WPARAM, LPARAM) { return 0; }
int RemodelShopInput(UINT, WPARAM, LPARAM) { return 0; }
int GuildScreenInput(UINT, WPARAM, LPARAM) { return 0; }
int ExchangeShopInput(UINT, WPARAM, LPARAM) { return 0; }
// The base shop's and the base lab's inputs are theirs (Screens/Base).
// The resource shop's input is its own (Screens/Items/ResourceShop.cpp).
// The skill lab's input is the skill lab screen's own (Screens/SkillLab/SkillLab.cpp).
