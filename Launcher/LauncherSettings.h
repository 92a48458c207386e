#pragma once
// The launcher's settings file beside its program: "ZeltAU.ini" in the program's folder,
// section "Update". Only the update server's host name lives there.
#include <string>

// The host named by "UpdateServerHost" (a DNS name or a dotted address), 127.0.0.1 when the
// file or the key is missing or empty.
std::wstring ReadUpdateServerHost();
