#pragma once
// What the user, request, remodel, login-id, profile and label messages leave behind beyond
// the profile and the prompts: the limits that guard the login id the server may set. A
// battle's outcome leaves its kind of leave question in LeavePromptKind (Net/RequestPrompt.h).
// Main thread only.
#include <cstddef>
#include <cstdint>

// The login id becomes a setting saved in the settings file and a part of the crash
// report's file name: the server's value is taken only when it is 1 to 16 bytes (the
// login window's own limit) of letters, digits, '_', '-' and '.', not starting with '.'.
constexpr std::size_t SERVER_LOGIN_ID_LIMIT = 16;
bool IsAcceptableServerLoginId(const char* text, std::size_t length);
