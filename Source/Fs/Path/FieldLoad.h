#pragma once
// Entering a battle field's ground: the map's passability layers, its terrain and its lights,
// loaded for one entry of the map catalogue. Main thread only.
#include <cstdint>

struct MAPINFO;

// The StringTable slot shown under the map name when the passability file cannot be opened.
constexpr std::uint32_t PASSABILITY_MISSING_TEXT = 101;
// The guild square keeps the layers of the field entered before it.
extern const wchar_t* const GUILD_SQUARE_MAP;  // "길드23"

// Selects the entry (SelectMap), then, except on the guild square, rebuilds FieldPassability
// from the entry's folder + name + ".pas"; loads the terrain (folder + name + ".fld") into
// TerrainField and the lights (CP949 name + ".lmap", no folder) into MapLights. False, with
// the error dialog (name, CR LF, string-table text 101), when the passability file cannot be
// opened or declares a side beyond the terrain's limit; false when the terrain does not
// load (its loader reports it). A missing light file leaves the map without lights.
bool LoadField(MAPINFO* entry);
