#pragma once
// What the user, request, remodel, login-id, profile and label messages leave behind beyond
// the profile and the prompts: the user-info panel's state and the limits that guard the
// login id the server may set. Main thread only.
#include <cstddef>
#include <cstdint>

// Which user-information panel a battle's outcome opens (1 win, 2 loss, 3 draw; 0 none).
extern std::int32_t UserInfoPanelState;

// The login id becomes a setting saved in the settings file and a part of the crash
// report's file name: the server's value is taken only when it is 1 to 16 bytes (the
// login window's own limit) of letters, digits, '_', '-' and '.', not starting with '.'.
constexpr std::size_t SERVER_LOGIN_ID_LIMIT = 16;
bool IsAcceptableServerLoginId(const char* text, std::size_t length);
