// The JSON reader as the settings and the server list use it: every input is read as the
// settings object (through the registry of ClientConfig) and as the server list, from
// memory in refills of varying sizes; every eighth input also goes the whole road of
// start-up, as "kvaro/config.json" and "kvaro/netconfig.json" through LoadConfig, and is
// saved and read back. Dialogs are captured, never shown.
#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/DataFile.h"
#include "Core/Data/ServerList.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Util/JsonReader.h"
#include "Core/Util/KrExceptions.h"
#include "FuzzHarness.h"

namespace {

constexpr std::uint32_t FILE_ROAD_EVERY = 8;

struct MemorySource {
	const std::uint8_t* data;
	std::size_t size;
	std::size_t position;
	std::uint32_t pattern;
};

// Hands out the bytes in pieces of 1 to 8192 bytes, as a file read would at its end.
std::uint32_t Refill(void* context, char* buffer, std::uint32_t capacity)
{
	auto& source = *static_cast<MemorySource*>(context);
	if (source.position == source.size)
		throw kr::EofException{};
	source.pattern = source.pattern * 1103515245u + 12345u;
	const std::size_t piece = (source.pattern >> 16) % 3 == 0 ? capacity : 1 + (source.pattern >> 16) % 64;
	const std::size_t n = std::min({piece, static_cast<std::size_t>(capacity), source.size - source.position});
	std::memcpy(buffer, source.data + source.position, n);
	source.position += n;
	return static_cast<std::uint32_t>(n);
}

int dialogs = 0;
int CaptureDialog(CapturedDialog, const wchar_t*)
{
	++dialogs;
	return ERROR_DIALOG_CLOSE;
}

void SetUp()
{
	SetDialogCaptureHook(CaptureDialog);
	FuzzMakeFolder(L"kvaro");
}

// What start-up promises of the settings after its corrections.
void CheckCorrected()
{
	const ClientConfig& c = Config;
	for (std::int32_t volume : {c.volume, c.effectVolume, c.voiceVolume, c.buttonVolume})
		FuzzCheck(volume >= -5000 && volume <= 0, "a volume is out of range after the corrections");
	FuzzCheck(c.curUnitDeck >= 0 && c.curUnitDeck <= 2 && c.curSkillDeck >= 0 && c.curSkillDeck <= 2,
		"a deck is out of range after the corrections");
	for (std::int32_t mode : {c.battleRoomMode, c.questRoomMode, c.tradeRoomMode})
		FuzzCheck(mode == 1 || mode == 2, "a room mode is out of range after the corrections");
	FuzzCheck(c.gamma >= 70 && c.gamma <= 200, "gamma is out of range after the corrections");
	FuzzCheck(IsPlainFolderName(c.language.Range()), "the language is not a plain folder name");
}

void CheckServerList(const ServerList& list)
{
	for (const ServerEntry& entry : list.servers) {
		FuzzCheck(entry.host.IsEmpty() || entry.host.Data()[entry.host.Count()] == 0, "a host lacks its zero byte");
		FuzzCheck(entry.name.IsEmpty() || entry.name.Data()[entry.name.Count()] == 0, "a name lacks its zero unit");
	}
}

// The registry's own values, saved and read back, must come back the same (floats are
// saved with two decimals and the font is not the file's to choose, so both are left out).
struct Snapshot {
	std::string language;
	std::wstring loginId;
	std::int32_t ints[6];
	bool bools[4];

	static Snapshot Of(const ClientConfig& c)
	{
		return {std::string(c.language.Data(), c.language.Count()), std::wstring(c.loginId.Data(), c.loginId.Count()),
			{c.scrollSpeed, c.selectServer, c.refreshRate, c.gamma, c.volume, c.skillBoxX},
			{c.cameraFix, c.fullScreen, c.filtering, c.useBgm}};
	}
	bool operator==(const Snapshot& other) const
	{
		return language == other.language && loginId == other.loginId && std::equal(ints, ints + 6, other.ints)
			&& std::equal(bools, bools + 4, other.bools);
	}
};

void FileRoad(const std::uint8_t* data, std::size_t size)
{
	FuzzWriteFile(L"kvaro\\config.json", data, size);
	FuzzWriteFile(L"kvaro\\netconfig.json", data, size);
	ResetConfigDefaults();
	Config.serverList = ServerList{};
	LoadConfig();
	CheckCorrected();
	CheckServerList(Config.serverList);

	// Whatever start-up accepted, its save must read back without a syntax error.
	const Snapshot before = Snapshot::Of(Config);
	SaveConfig();
	ResetConfigDefaults();
	try {
		ConfigRegistry().Load();
	} catch (const kr::FileException&) {
		FuzzFail("the saved settings file cannot be opened");
	} catch (const kr::EofException&) {
		FuzzFail("the saved settings file is truncated");
	} catch (const kr::InvalidSourceException&) {
		FuzzFail("the saved settings file is invalid");
	}
	FuzzCheck(Snapshot::Of(Config) == before, "the saved settings read back differently");
	Config.serverList = ServerList{};
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "json";
		d.maxInput = 4096;
		d.dictionary = {"{", "}", "[", "]", ":", ",", "\"", "'", "\\", "\\\"", "0x", "-", ".", "true", "false",
			"\"ports\"", "\"server\"", "\"ipaddr\"", "\"kr\"", "\"language\"", "\"loginId\"", "\"zoom\"", "\"gamma\"",
			"\"volume\"", "\"font\"", "\"curSkillDeck\"", "\xEF\xBB\xBF", "\\u00", "2147483648", "4294967296"};
		d.setUp = SetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	std::uint32_t hash = 2166136261u;
	for (std::size_t i = 0; i < size; ++i)
		hash = (hash ^ data[i]) * 16777619u;

	// The settings object, read as start-up reads it, then corrected.
	ResetConfigDefaults();
	{
		MemorySource source{data, size, 0, hash};
		kr::JsonReader reader(&source, Refill);
		try {
			ConfigRegistry().Read(reader);
		} catch (const kr::EofException&) {
		} catch (const kr::InvalidSourceException&) {
		}
	}
	CorrectConfig();
	CheckCorrected();

	// The server list, in the language the settings chose.
	{
		ServerList list;
		MemorySource source{data, size, 0, hash ^ 0x5555u};
		kr::JsonReader reader(&source, Refill);
		try {
			ReadNetConfig(reader, list, Config.language.Range());
		} catch (const kr::EofException&) {
		} catch (const kr::InvalidSourceException&) {
		}
		CheckServerList(list);
	}

	static std::uint32_t count = 0;
	if (count++ % FILE_ROAD_EVERY == 0)
		FileRoad(data, size);
}
