#include "Screens/ScreenInputs.h"

std::int32_t SkillLabBusy = 0;

// (LabInput is the lab screen's own: Screens/Lab/LabScreen.cpp.)
int LabShopInput(UINT, WPARAM, LPARAM) { return 0; }
int MultiExchangeShopInput(UINT, WPARAM, LPARAM) { return 0; }
int RemodelInput(UINT, WPARAM, LPARAM) { return 0; }
int RemodelShopInput(UINT, WPARAM, LPARAM) { return 0; }
int ExchangeShopInput(UINT, WPARAM, LPARAM) { return 0; }
int BaseShopInput(UINT, WPARAM, LPARAM) { return 0; }
int BaseLabInput(UINT, WPARAM, LPARAM) { return 0; }
// The resource shop's input is its own (Screens/Items/ResourceShop.cpp).
// The skill lab's input is the skill lab screen's own (Screens/SkillLab/SkillLab.cpp).
