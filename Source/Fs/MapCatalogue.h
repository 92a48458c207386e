#pragma once
// The map catalogue: the battle maps described in "maps/" (display name in the configured
// language and player count) in the order the folder listing gives them, every terrain
// file of "kvaro/maps/" entered by its base name as well, the map selected for the room and
// that map's minimap picture. Rebuilt whenever a battle room is built and when the battle
// field is entered. Main thread only.
#include <cstdint>

#include "Core/Util/JsonReader.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

class G3DTexture;

// One catalogue entry.
struct MAPINFO {
	kr::RangeW folder;  // MAP_DESCRIPTION_FOLDER or MAP_TERRAIN_FOLDER
	kr::WString name;      // display name; empty for terrain entries or when no language matched
	kr::WString baseName;  // the file name up to its last '.', as listed
	std::int32_t index = -1;   // position in the selectable list; -1 for terrain entries
	std::int32_t players = 0;  // 0 when absent; -1 for terrain entries
};

extern const kr::RangeW MAP_DESCRIPTION_FOLDER;  // "maps/"
extern const kr::RangeW MAP_TERRAIN_FOLDER;      // "kvaro/maps/"

// The selected map (null for none) and its minimap (null without one). Valid until the
// next selection or rebuild.
extern MAPINFO* SelectedMap;
extern G3DTexture* SelectedMapMinimap;

// The longest display name kept (UTF-16 units); a longer one is cut. Names travel in the
// room-settings frame and are drawn on one line, so a file cannot make either unbounded.
constexpr std::uint32_t MAX_MAP_NAME = 255;

// The chat line kind of a note about an invalid description file.
constexpr char MAP_FILE_NOTE_KIND = 36;
// The StringTable slot of that note: the file name and the line number are filled in.
constexpr std::uint32_t INVALID_MAP_FILE_TEXT = 86;

// Rebuilds the catalogue from "maps/*.json" and "kvaro/maps/*.fld" (releasing the selection
// first). An invalid description (bad syntax, an unknown key, a truncated file or a value
// too long to hold) adds one chat note naming the file and the line and is skipped. A
// description file that cannot be opened throws kr::FileException with the catalogue
// built up to that file. A missing folder gives no entries from it.
void LoadMapCatalogue();

// Reads one description object into a record (name and players) by the member rules:
// "name" an object of language codes (the member equal to language, byte for byte, is
// taken, the last match winning, cut to MAX_MAP_NAME units), "players" an integer; any other key throws
// kr::InvalidSourceException. Portable: the file edge passes the reader.
void ReadMapDescription(kr::JsonReader& reader, MAPINFO& map, kr::RangeA language);

// The catalogue as the file edge fills it: forgets every entry (after releasing the
// selection); enters a described map (appended to the selectable list when its players
// value is not 0, else dropped) or a terrain entry. The lookup takes the latest entry of a
// base name.
void ClearMapCatalogue();
void AddDescribedMap(MAPINFO map);
void AddTerrainMap(kr::RangeW baseName);

// The selectable list.
std::uint32_t MapCount();
MAPINFO* MapAt(std::uint32_t index);  // null beyond the list
// The entry of a base name (letter case as listed), or null.
MAPINFO* FindMapByName(kr::RangeW baseName);

// Releases the selection, then selects map (null: none, and false) and loads its minimap,
// folder + base name + ".mmp", with one 128 x 128 frame (only while a renderer exists).
bool SelectMap(MAPINFO* map);
// The next selectable map, wrapping to the first; none when the list is empty.
void SelectNextMap();
// The previous selectable map, wrapping to the last; none when the list is empty.
void SelectPreviousMap();
// The whole minimap stretched into (x, y, width, height), when one is held.
void DrawSelectedMinimap(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
	std::uint32_t colour);
// Drops the minimap's reference (while the renderer exists) and clears the selection.
void ReleaseSelectedMap();

// --- the field entry's rebuild --------------------------------------------------------
// LoadMapCatalogue as the field entry needs it: a description file that cannot be opened
// (locked by another program, no read access) is skipped with one line to the catalogue's
// log instead of ending the rebuild, so that one bad file in "maps/" cannot keep the player
// out of a battle that the server has already started. Everything else as LoadMapCatalogue.
// Returns how many files were skipped.
std::uint32_t LoadMapCatalogueSkippingUnreadable();
// Where the catalogue's log lines go (UTF-16, no line end): the debugger's trace by default;
// tests install their own. Null restores the default.
using MapCatalogueLogSink = void (*)(const wchar_t* text);
void SetMapCatalogueLogSink(MapCatalogueLogSink sink);
