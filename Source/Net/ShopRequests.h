#pragma once
// The shop and remodel requests the confirmation dialogs send: game server first, else the
// name server, else dropped. Main thread only.
#include <cstdint>

// Type '8': the mode and slot bytes, the item number (4 digits), the count of number box
// 20090 (2 digits, 0 when the box is absent) and one digit. Mode and slot are raw bytes
// (' ' buy and '!' sell in the base shop, '!' the lab-shop and remodel-shop action, '#' the
// resource purchase).
void SendShopAction(char mode, char slot, std::int32_t item, int digit);
// Type 'B': the remodel selection's category byte, its part and its material (4 digits each).
void SendRemodelRequest();
