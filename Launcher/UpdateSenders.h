#pragma once
// The launcher's side of the update-server conversation on the wire: one sender per request
// (each one send of the message bytes, no terminator, no length, no line end) and the read
// of a reply whose content is not used. The bytes themselves are built in UpdateList.
#include <cstdint>
#include <string_view>

#include "AfxSock.h"

// "%4" and the protocol number in network byte order, as a signed decimal. False when the
// connection did not take every byte.
bool SendProtocolNumber(CSocket& connection, std::int32_t number);
// "%1" and the launcher's version text, each UTF-16 unit cut to one byte.
bool SendLauncherVersion(CSocket& connection, std::wstring_view version);
// "%2" and the game's version text.
bool SendGameVersion(CSocket& connection, std::string_view version);
// "%3": the request for the next reply (the download server, then each list line).
bool SendNext(CSocket& connection);
// One receive of at most 128 bytes, discarded; false when the server closed or failed.
bool ReadReply(CSocket& connection);
