#pragma once
// The hand-off between the launcher and the client: the window message the client sends to
// the launcher's window (whose handle the launcher put on the client's command line) and the
// fixed answer the launcher returns for it. Both programs include this header, so the two
// values are defined once. The answer is a hand-off constant, not a secret: it only tells the
// client that the window it talked to is the launcher's.
#include <cstdint>

// WM_USER + 10, sent by the client with wParam 1 and lParam 1.
constexpr std::uint32_t LauncherHandoffMessage = 0x40A;
constexpr std::uintptr_t LauncherHandoffWParam = 1;
constexpr std::intptr_t LauncherHandoffLParam = 1;

// What the launcher's window procedure returns for LauncherHandoffMessage.
constexpr std::uint32_t LauncherAck = 0x5A454C54u;  // "ZELT" in ASCII, read as a big-endian word
