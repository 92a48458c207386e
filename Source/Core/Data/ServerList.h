#pragma once
// The name servers the client may log in to and the ports to try, read once at start-up
// from "kvaro/netconfig.json": "ports" (an array of integers) and "server" (an array of
// objects with the host in "ipaddr" and one display name per language code).
#include <cstdint>

#include "Core/Util/JsonReader.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrFile.h"

struct ServerEntry {
	kr::String host;   // "ipaddr" as stored, a zero byte kept after it
	kr::WString name;  // the name in the current language, a zero unit kept after it
};

struct ServerList {
	kr::Array<std::uint16_t> ports;  // file order
	kr::Array<ServerEntry> servers;  // file order
};

// Opens "kvaro/netconfig.json" by that fixed path for reading (no language or common folder
// is tried); kr::FileException when it cannot be opened.
kr::FileHandle openConfigFileA();

// Reads the file's top object into the lists, appending to what they hold. Members named
// exactly `language` give the display names; every other member is skipped. Each port keeps
// the low 16 bits of its 32-bit value. Syntax errors throw kr::InvalidSourceException or
// kr::EofException with what was read before them kept.
void ReadNetConfig(kr::JsonReader& reader, ServerList& list, kr::RangeA language);

// openConfigFileA and ReadNetConfig over it; the handle is closed in every case.
void LoadServerList(ServerList& list, kr::RangeA language);
