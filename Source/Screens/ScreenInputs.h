#pragma once
// The input handlers of the menu screens that the screen routing gives each message to
// first, one per screen state. Each takes the window message and its parameters and
// returns non-zero when it handled the message; only the lab's answer stops the routing.
#include <windows.h>

#include <cstdint>

#include "Screens/Guild/GuildInputs.h"

int LabInput(UINT message, WPARAM wParam, LPARAM lParam);
int LabShopInput(UINT message, WPARAM wParam, LPARAM lParam);
// (StatusScreenInput and GuildScreenInput are the guild screens' own: Screens/Guild/GuildInputs.h.)
// The skill lab on the current skill deck; not asked while SkillLabBusy is set.
int SkillLabInput(UINT message, WPARAM wParam, LPARAM lParam);
int MultiExchangeShopInput(UINT message, WPARAM wParam, LPARAM lParam);
int RemodelInput(UINT message, WPARAM wParam, LPARAM lParam);
int RemodelShopInput(UINT message, WPARAM wParam, LPARAM lParam);
int ResourceShopInput(UINT message, WPARAM wParam, LPARAM lParam);
int ExchangeShopInput(UINT message, WPARAM wParam, LPARAM lParam);
int BaseShopInput(UINT message, WPARAM wParam, LPARAM lParam);
int BaseLabInput(UINT message, WPARAM wParam, LPARAM lParam);

// Set while the skill lab waits for the server's answer to one of its requests.
extern std::int32_t SkillLabBusy;
