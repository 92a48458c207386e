#include "Screens/ScreenInputs.h"

std::int32_t SkillLabBusy = 0;

// Each screen's input entry lives with its screen: the lab (Screens/Lab/LabScreen.cpp), the
// skill lab (Screens/SkillLab), the shops (Screens/Shops/ShopScreenInput.cpp), the resource
// shop (Screens/Items/ResourceShop.cpp), the remodel screen (Screens/Remodel), the base
// screens (Screens/Base), the exchange shops (Screens/Exchange) and the guild screens
// (Screens/Guild).
