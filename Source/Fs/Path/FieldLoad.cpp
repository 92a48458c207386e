/*
 * Makes a map current and loads its passability layers, terrain and lights into the global
 * objects, in that order. A failure in the layers or the terrain ends the load with false, but the
 * map stays selected and what was loaded before the failure stays in place. The lights have no say
 * in the result.
 */
#include "Fs/Path/FieldLoad.h"

#include <cstdio>
#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Path/PassabilityField.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"

const wchar_t* const GUILD_SQUARE_MAP = L"\uAE38\uB4DC23";

namespace {

// Closes the file on every way out of the block that opened it, so the early returns need no
// fclose of their own.
struct FileCloser {
	std::FILE* file;
	~FileCloser()
	{
		if (file != nullptr)
			std::fclose(file);
	}
};

void ReportMissingPassability(const std::wstring& name)
{
	// Group 0 holds the first 118 slots, so slot 101 is its 102nd text.
	const kr::RangeW text = GameStringTable.Text(0, PASSABILITY_MISSING_TEXT);
	std::wstring message = name + L"\r\n";
	message.append(text.from, text.to);
	ShowErrorDialog(message.c_str());
}

}  // namespace

bool LoadField(MAPINFO* entry)
{
	if (entry == nullptr)
		return false;
	SelectMap(entry);
	const std::wstring folder(entry->folder.from, entry->folder.to);
	const std::wstring name(entry->baseName.Data(), entry->baseName.Count());

	// The layers (kept as they are on the guild square).
	if (name != GUILD_SQUARE_MAP) {
		// The old layers go before the new file is opened, so after a failure the previous map's
		// layers are gone too.
		FieldPassability.Release();
		const std::wstring path = folder + name + L".pas";
		const FileCloser file{_wfopen(path.c_str(), L"rb")};
		if (file.file == nullptr) {
			ReportMissingPassability(name);
			return false;
		}
		// A file that opens but can't be read gives the same message as a missing one.
		if (FieldPassability.ReadPas(file.file) != PassabilityField::ReadResult::Read) {
			ReportMissingPassability(name);
			return false;
		}
	}

	// The terrain.
	const std::wstring terrain = folder + name + L".fld";
	if (!TerrainField.Load(terrain.c_str()))
		return false;

	// The lights: by the CP949 name alone, in the current folder.
	kr::String lights;
	kr::CP949View(kr::RangeW(name.data(), name.size())).AppendTo(lights);
	std::string lightPath(lights.Data(), lights.Count());
	lightPath += ".lmap";
	MapLights.LoadFile(lightPath.c_str(), kr::world().tickCount());
	return true;
}
