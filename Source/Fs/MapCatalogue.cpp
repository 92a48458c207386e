// The catalogue's records, lookup and selection, and the reading of one description.
#include "Fs/MapCatalogue.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"

// Both folders end in a slash because SelectMap appends the base name directly.
const kr::RangeW MAP_DESCRIPTION_FOLDER(L"maps/");
const kr::RangeW MAP_TERRAIN_FOLDER(L"kvaro/maps/");

MAPINFO* SelectedMap = nullptr;
G3DTexture* SelectedMapMinimap = nullptr;

namespace {

constexpr std::uint32_t MINIMAP_SIZE = 128;
constexpr wchar_t MINIMAP_EXTENSION[] = L".mmp";

struct WideHash {
	std::size_t operator()(kr::RangeW key) const
	{
		// Hashes the bytes of the characters, not the two pointers, so equal text held at
		// different addresses finds the same entry.
		return kr::hashRange(kr::RangeA(reinterpret_cast<const char*>(key.from), reinterpret_cast<const char*>(key.to)));
	}
};
struct WideEqual {
	bool operator()(kr::RangeW a, kr::RangeW b) const { return kr::equalW(a, b); }
};

// Every record lives in the store until the next rebuild, also one that a later entry of
// the same base name replaced in the lookup: the list may still point at it, and the
// lookup's key may still point into its base name.
struct Catalogue {
	// Each record has its own allocation, so the raw pointers in the list and the lookup stay
	// valid while this vector grows.
	std::vector<std::unique_ptr<MAPINFO>> store;
	std::vector<MAPINFO*> selectable;
	std::unordered_map<kr::RangeW, MAPINFO*, WideHash, WideEqual> lookup{8};
};

Catalogue& TheCatalogue()
{
	static Catalogue catalogue;
	return catalogue;
}

MAPINFO* Keep(std::unique_ptr<MAPINFO> record)
{
	Catalogue& c = TheCatalogue();
	MAPINFO* kept = record.get();
	c.store.push_back(std::move(record));
	// The key is a view into the record's own text. For a repeated base name only the pointer is
	// replaced; the map keeps its first key, which views the older record.
	c.lookup[kept->baseName.Range()] = kept;
	return kept;
}

const kr::KeyIndexMap& DescriptionKeys()
{
	// Find's result is matched against DescriptionKey, so the order here must agree with that
	// enum.
	static const kr::KeyIndexMap keys{"name", "players"};
	return keys;
}
enum DescriptionKey { NAME = 0, PLAYERS = 1 };

}  // namespace

void ReadMapDescription(kr::JsonReader& reader, MAPINFO& map, kr::RangeA language)
{
	// Members are stored as they are met, so an exception can leave the record half filled; use it
	// only after a normal return.
	reader.ForEachMember([&](kr::RangeA key) {
		switch (DescriptionKeys().Find(key)) {
		case NAME:
			reader.ForEachMember([&](kr::RangeA code) {
				// The value of any other language still has to be consumed, or the reader would
				// not reach the next member.
				if (kr::rangeEqual(code, language)) {
					map.name = reader.ReadStringW();
					if (map.name.Count() > MAX_MAP_NAME)
						map.name = kr::WString::FromRange(kr::RangeW(map.name.Data(), MAX_MAP_NAME));
				} else
					reader.SkipValue();
			});
			break;
		case PLAYERS:
			map.players = reader.ReadInt();
			break;
		default:
			throw kr::InvalidSourceException{};
		}
	});
}

void ClearMapCatalogue()
{
	// The order matters: the selection points at a record and the lookup's keys view text inside
	// records, so both go before the store frees them.
	ReleaseSelectedMap();
	Catalogue& c = TheCatalogue();
	c.lookup = decltype(c.lookup){8};
	c.selectable.clear();
	c.store.clear();
}

void AddDescribedMap(MAPINFO map)
{
	if (map.players == 0)
		return;
	Catalogue& c = TheCatalogue();
	auto record = std::make_unique<MAPINFO>(std::move(map));
	record->folder = MAP_DESCRIPTION_FOLDER;
	// Taken before the append, so it equals the slot the record is about to get: 0 for the first
	// map, 1 for the second.
	record->index = static_cast<std::int32_t>(c.selectable.size());
	c.selectable.push_back(Keep(std::move(record)));
}

void AddTerrainMap(kr::RangeW baseName)
{
	auto record = std::make_unique<MAPINFO>();
	record->folder = MAP_TERRAIN_FOLDER;
	record->baseName = kr::WString::FromRange(baseName);
	record->index = -1;
	record->players = -1;
	Keep(std::move(record));
}

std::uint32_t MapCount()
{
	return static_cast<std::uint32_t>(TheCatalogue().selectable.size());
}

MAPINFO* MapAt(std::uint32_t index)
{
	const auto& list = TheCatalogue().selectable;
	return index < list.size() ? list[index] : nullptr;
}

MAPINFO* FindMapByName(kr::RangeW baseName)
{
	const auto& lookup = TheCatalogue().lookup;
	const auto found = lookup.find(baseName);
	return found != lookup.end() ? found->second : nullptr;
}

bool SelectMap(MAPINFO* map)
{
	// Releasing drops the minimap but destroys no record, so map may be the current selection
	// itself.
	ReleaseSelectedMap();
	SelectedMap = map;
	if (map == nullptr)
		return false;
	G3D* renderer = RendererInstance;
	if (renderer != nullptr) {
		kr::WString wide;
		wide.Append(map->folder).Append(map->baseName.Range()).Append(MINIMAP_EXTENSION);
		kr::String path;
		// The texture loader takes narrow text, so the path is converted to code page 949 and
		// copied to gain a terminating zero.
		kr::CP949View(wide.Range()).AppendTo(path);
		const std::string zeroEnded(path.Data(), path.Count());
		SelectedMapMinimap = renderer->LoadTexture(zeroEnded.c_str());
		const FrameRect whole{0, 0, MINIMAP_SIZE, MINIMAP_SIZE};
		SelectedMapMinimap->SetFrames(1, &whole);
	}
	return true;
}

void SelectNextMap()
{
	const std::int32_t count = static_cast<std::int32_t>(MapCount());
	// With three maps, index 2 steps to 3 and wraps to 0. A selected terrain entry has index -1
	// and so also leads to 0.
	std::int32_t index = SelectedMap != nullptr ? SelectedMap->index + 1 : 0;
	if (index < 0 || index >= count)
		index = 0;
	SelectMap(count > 0 ? MapAt(static_cast<std::uint32_t>(index)) : nullptr);
}

void SelectPreviousMap()
{
	const std::int32_t count = static_cast<std::int32_t>(MapCount());
	// With three maps, index 0 steps to -1 and wraps to 2. With nothing selected this starts at
	// the first map, not the last.
	std::int32_t index = SelectedMap != nullptr ? SelectedMap->index - 1 : 0;
	if (index < 0 || index >= count)
		index = count - 1;
	// An empty list leaves index at -1 here, so the count is tested before the cast to unsigned.
	SelectMap(count > 0 ? MapAt(static_cast<std::uint32_t>(index)) : nullptr);
}

void DrawSelectedMinimap(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
	std::uint32_t colour)
{
	G3DTexture* minimap = SelectedMapMinimap;
	if (minimap == nullptr || RendererInstance == nullptr)
		return;
	// The source area is the texture's own full size, independent of the frame set in SelectMap.
	minimap->DrawRegion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
		static_cast<float>(height), 0, 0, static_cast<float>(minimap->width), static_cast<float>(minimap->height),
		colour);
}

void ReleaseSelectedMap()
{
	// Both pointers are cleared even without a renderer, so a repeated call releases nothing
	// twice.
	if (SelectedMapMinimap != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseTexture(SelectedMapMinimap);
	SelectedMapMinimap = nullptr;
	SelectedMap = nullptr;
}
