/*
 * Fills the port and server lists by streaming the JSON file through a reader. LoadServerList
 * opens the file, ReadNetConfig dispatches on each top-level key, and ReadServer handles one array
 * element. Everything goes straight into the caller's list, so an exception midway leaves what was
 * already appended.
 */
#include "Core/Data/ServerList.h"

#include <windows.h>

namespace {

// The values must match the positions of the names in NetConfigKeys, since the result of Find is
// switched on them.
enum NetConfigKey { PORTS = 0, SERVER = 1 };

const kr::KeyIndexMap& NetConfigKeys()
{
	static const kr::KeyIndexMap keys{"ports", "server"};
	return keys;
}

// One element of "server": an entry with both texts empty, filled by its members.
void ReadServer(kr::JsonReader& reader, ServerList& list, kr::RangeA language)
{
	list.servers.PushBack(ServerEntry{});
	// The reference holds because nothing is appended to list.servers while the members are read.
	ServerEntry& entry = list.servers[list.servers.Count() - 1];
	reader.ForEachMember([&](kr::RangeA key) {
		if (kr::rangeEqual(key, kr::RangeA("ipaddr"))) {
			entry.host = reader.ReadStringA();
			entry.host.CStr();
		} else if (kr::rangeEqual(key, language)) {
			entry.name = reader.ReadStringW();
			entry.name.CStr();
		} else {
			reader.SkipValue();
		}
	});
}

}  // namespace

kr::FileHandle openConfigFileA()
{
	kr::FileHandle file(CreateFileA("kvaro/netconfig.json", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, nullptr));
	if (!file.IsOpen()) throw kr::FileException{};
	return file;
}

void ReadNetConfig(kr::JsonReader& reader, ServerList& list, kr::RangeA language)
{
	reader.ForEachMember([&](kr::RangeA key) {
		switch (NetConfigKeys().Find(key)) {
		case PORTS: {
			const std::uint8_t saved = reader.Begin('[', ']');
			while (reader.Pending() != 0) list.ports.PushBack(static_cast<std::uint16_t>(reader.ReadInt()));
			reader.Restore(saved);
			reader.Next();
			break;
		}
		case SERVER: {
			const std::uint8_t saved = reader.Begin('[', ']');
			while (reader.Pending() != 0) ReadServer(reader, list, language);
			reader.Restore(saved);
			reader.Next();
			break;
		}
		default:
			reader.SkipValue();
			break;
		}
	});
}

void LoadServerList(ServerList& list, kr::RangeA language)
{
	const kr::FileHandle file = openConfigFileA();
	// Declared after the handle, so the reader is destroyed before the file it reads is closed.
	JsonFileReader source(file.Get());
	ReadNetConfig(source.Reader(), list, language);
}
