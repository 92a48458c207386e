#pragma once
// The map's decorative ground lights: the ".lmap" reader, the placing of the lights on the
// terrain with their group settings and textures, their per-frame animation (radius pulse,
// colour fade, chasing groups) and the hand-over of every lit light as a light decal to
// whoever draws the ground. Main thread only.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "World/Terrain/G3DField.h"

class G3DTexture;

// An owning list of pointers to elements: the list deletes what it holds.
template <class T>
class ListManager {
public:
	ListManager() = default;
	ListManager(const ListManager&) = delete;
	ListManager& operator=(const ListManager&) = delete;
	virtual ~ListManager() { ListManager::Clear(); }

	// Deletes every element and empties the list.
	virtual void Clear()
	{
		for (T* element : elements)
			delete element;
		elements.clear();
	}
	// Takes ownership of element.
	void Add(T* element) { elements.push_back(element); }
	std::size_t Count() const { return elements.size(); }
	T* At(std::size_t i) const { return elements[i]; }
	bool Contains(const T& value) const
	{
		for (const T* element : elements) {
			if (*element == value)
				return true;
		}
		return false;
	}

private:
	std::vector<T*> elements;
};

// A raw byte input file. Once a read comes up short the stream has failed and every later
// read fails too.
class BinFileIn {
public:
	BinFileIn() = default;
	BinFileIn(const BinFileIn&) = delete;
	BinFileIn& operator=(const BinFileIn&) = delete;
	virtual ~BinFileIn();

	// False when the stream is already open; else opens the CP949-named file, exactly as
	// named, for untranslated byte input and tells whether it is open.
	virtual bool Open(const char* name);
	bool IsOpen() const { return file != nullptr; }
	// Copies size bytes into out; false (out untouched) when fewer than size bytes are left.
	bool Read(void* out, std::size_t size);
	// True while the stream is open, has not failed and has at least one byte left.
	bool HasMore();

private:
	std::FILE* file = nullptr;
	bool failed = false;
};

// The light file's stream as the map loader opens it.
class BinFileIn_forZelt : public BinFileIn {
public:
	bool Open(const char* name) override { return BinFileIn::Open(name); }
};

class MapLightMap {
public:
	// One map light. The record is zeroed before it is filled.
	struct light_unit_t {
		float x = 0;
		float y = 0;  // the terrain height once placed
		float z = 0;
		float radius = 0;           // current radius of the lit disc
		std::uint32_t colour = 0;   // current ARGB colour
		G3DTexture* texture = nullptr;
		char textureName[260] = {};
		std::uint32_t pulseSteps = 0;   // 0: no pulse
		std::uint32_t pulsePeriod = 0;  // per step, in units of 10 ms
		std::uint32_t pulseTick = 0;
		std::uint32_t pulseCounter = 0;  // 0 to pulseSteps
		float baseRadius = 0;
		float radiusStep = 0;  // lost per step
		std::uint8_t pulseRising = 0;
		std::uint32_t groupId = 0;
		std::uint8_t follower = 0;  // 0: leads its group
		std::uint32_t groupIndex = 0;
		std::uint8_t startsLit = 0;
		std::uint8_t lit = 0;  // drawn this frame
		std::uint8_t chase = 0;
		float onSeconds = 0;
		float offSeconds = 0;
		std::uint32_t onTick = 0;
		std::uint32_t offTick = 0;
		std::uint32_t chaseMode = 0;       // 2: back and forth; else forward
		std::uint32_t chaseDirection = 0;  // 1: backward; else forward
		std::uint32_t chaseState = 0;      // 0 lit phase, 1 dark phase, 2 move tokens
		std::uint32_t pendingTokens = 0;
		std::uint32_t tokens = 0;
		std::uint32_t fileColour = 0;
		double colourStep[3] = {};  // red, green, blue per frame
		double colourNow[3] = {};
		std::uint8_t colourFalling = 0;
		std::uint8_t colourPulse = 0;  // 0 steady; 1 full to half; other full to black
		std::uint8_t colourCounter = 0;
		std::uint8_t colourMin = 0;
		std::uint8_t colourMax = 0;
	};

	// A record's fixed bytes; the texture name adds its length.
	static constexpr std::size_t RECORD_FIXED_BYTES = 57;
	static constexpr std::uint32_t CHASE_BACK_AND_FORTH = 2;
	static constexpr std::uint32_t CHASE_BACKWARD = 1;

	MapLightMap() = default;
	MapLightMap(const MapLightMap&) = delete;
	MapLightMap& operator=(const MapLightMap&) = delete;
	virtual ~MapLightMap();

	// Clears the lights, then reads the file's records into the loading list. A record is
	// begun only while the stream has bytes left, so a damaged count makes no more records
	// than the file can hold; fields after a short read stay zero.
	void Load(BinFileIn& stream);
	// Puts the loaded lights on the terrain (TerrainField heights), loads the leaders'
	// textures through the renderer's texture cache by base name, spreads the leaders'
	// settings over their groups and starts the timers at now (the system tick count).
	void Place(std::uint32_t now);
	void Place();
	// One animation step of every light at now (the system tick count).
	void Update(std::uint32_t now);
	void Update();
	// Hands the texture references back, frees the lights and empties the loading list.
	void Clear();
	// The whole load of a map's lights: the previous map's lights are cleared first, so a
	// map without a light file has none. path is the map's CP949 name with ".lmap".
	// True when the file opened.
	bool LoadFile(const char* path, std::uint32_t now);

	std::size_t LoadingCount() const { return loading.Count(); }
	const light_unit_t& LoadingAt(std::size_t i) const { return *loading.At(i); }
	const light_unit_t* Units() const { return units.data(); }
	std::uint32_t UnitCount() const { return unitCount; }

private:
	void UpdateChase(std::size_t leader, std::uint32_t now);

	ListManager<light_unit_t> loading;
	std::vector<light_unit_t> units;
	std::uint32_t unitCount = 0;
	// Every texture reference taken by Place, once per load, each handed back once.
	ListManager<G3DTexture*> textureReferences;
	std::uint32_t textureRenderer = 0;  // serial of the renderer that gave them
};

// The program's map lights.
extern MapLightMap MapLights;

// Receives one lit light as a light decal (kind 0): its position, radius and colour, with
// its own texture. context is the caller's.
using MapLightDrawer = void (*)(const DiscDecal& disc, G3DTexture* texture, void* context);

// The terrain render's light step: advances the lights at now (the system tick count) and
// hands every lit light that has a texture to draw, in array order.
void DrawMapLights(MapLightMap& lights, std::uint32_t now, MapLightDrawer draw, void* context);
