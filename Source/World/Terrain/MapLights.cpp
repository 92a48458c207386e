#include "World/Terrain/MapLights.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Images/G3DTexture.h"

MapLightMap MapLights;

namespace {

// The leaders' textures filter linearly when magnified.
constexpr std::uint32_t TEXTURE_FLAGS = G3DTexture::FLAG_LINEAR_MAG;

using Unit = MapLightMap::light_unit_t;

// |now - then| as the tick difference, wide enough that no difference overflows.
std::int64_t TicksBetween(std::uint32_t now, std::uint32_t then)
{
	return std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(now - then)));
}

// seconds x 1000 ms as a comparable count; a damaged negative or NaN time is no time.
double Milliseconds(float seconds)
{
	return seconds > 0.0f ? static_cast<double>(seconds) * 1000.0 : 0.0;
}

// Reads one field; a short read leaves it as it is (zero in a fresh record).
template <class T>
void ReadField(BinFileIn& stream, T& field)
{
	T value{};
	if (stream.Read(&value, sizeof(value)))
		field = value;
}

// The part of a file's texture name after its last folder or drive separator: the name goes
// to the client's data-file lookup alone, so a name from a map file cannot reach a file
// outside the data folders. No CP949 trail byte is one of these separators.
const char* BaseNameOf(const char* name)
{
	const char* base = name;
	for (const char* p = name; *p != 0; ++p) {
		if (*p == '\\' || *p == '/' || *p == ':')
			base = p + 1;
	}
	return base;
}

std::uint8_t ChannelByte(double value)
{
	if (!(value > 0.0))
		return 0;
	if (value >= 255.0)
		return 255;
	return static_cast<std::uint8_t>(value);
}

// The leader's settings over every light of its group, itself included.
void SpreadGroupSettings(std::vector<Unit>& lights, const Unit& source)
{
	for (Unit& light : lights) {
		if (light.groupId != source.groupId)
			continue;
		light.pulseSteps = source.pulseSteps;
		light.pulseCounter = source.pulseCounter;
		light.fileColour = source.fileColour;
		light.pulsePeriod = source.pulsePeriod;
		light.radiusStep = source.radiusStep;
		light.baseRadius = source.baseRadius;
		light.texture = source.texture;
		light.onSeconds = source.onSeconds;
		light.offSeconds = source.offSeconds;
		light.chase = source.chase;
		light.chaseMode = source.chaseMode;
		light.colourPulse = source.colourPulse;
		light.colour = source.fileColour;
		std::memcpy(light.textureName, source.textureName, sizeof(light.textureName));
	}
}

void StartColour(Unit& light)
{
	light.colour = light.fileColour;
	const std::uint32_t red = (light.fileColour >> 16) & 0xFF;
	const std::uint32_t green = (light.fileColour >> 8) & 0xFF;
	const std::uint32_t blue = light.fileColour & 0xFF;
	const std::uint32_t m = std::max({red, green, blue});
	light.colourCounter = static_cast<std::uint8_t>(m);
	light.colourMax = static_cast<std::uint8_t>(m);
	light.colourMin = static_cast<std::uint8_t>(light.colourPulse == 1 ? m / 2 : 0);
	const double channels[3] = {static_cast<double>(red), static_cast<double>(green), static_cast<double>(blue)};
	for (int c = 0; c < 3; ++c) {
		light.colourStep[c] = m > 0 ? channels[c] / static_cast<double>(m) : 0.0;
		light.colourNow[c] = channels[c];
	}
}

void StartTimers(Unit& light, std::uint32_t now)
{
	light.onTick = now;
	light.offTick = now;
	light.pulseCounter = 0;
	light.chaseState = 0;
	light.lit = 0;
	light.pendingTokens = 0;
	light.tokens = 0;
	light.chaseDirection = light.chaseMode;
	light.colourFalling = 1;
	if (light.chase == 0)
		light.lit = 1;
	else if (light.startsLit != 0)
		light.tokens = 1;
}

void UpdatePulse(Unit& light, std::uint32_t now)
{
	if (light.pulseSteps == 0) {
		light.radius = light.baseRadius;
		return;
	}
	if (TicksBetween(now, light.pulseTick) >= static_cast<std::int64_t>(light.pulsePeriod) * 10) {
		if (light.pulseCounter == 0)
			light.pulseRising = 1;
		else if (light.pulseCounter == light.pulseSteps)
			light.pulseRising = 0;
		if (light.pulseRising != 0)
			++light.pulseCounter;
		else
			--light.pulseCounter;
		light.pulseTick = now;
	}
	light.radius = light.baseRadius - light.radiusStep * static_cast<float>(light.pulseCounter);
}

void UpdateColourFade(Unit& light)
{
	if (light.colourPulse == 0)
		return;
	if (light.colourFalling != 0) {
		for (int c = 0; c < 3; ++c)
			light.colourNow[c] -= light.colourStep[c];
		--light.colourCounter;
		if (light.colourCounter == light.colourMin)
			light.colourFalling = 0;
	} else {
		for (int c = 0; c < 3; ++c)
			light.colourNow[c] += light.colourStep[c];
		++light.colourCounter;
		if (light.colourCounter == light.colourMax)
			light.colourFalling = 1;
	}
	light.colour = (light.colour & 0xFF000000u) | static_cast<std::uint32_t>(ChannelByte(light.colourNow[0])) << 16
		| static_cast<std::uint32_t>(ChannelByte(light.colourNow[1])) << 8 | ChannelByte(light.colourNow[2]);
}

}  // namespace

// ---- the byte stream ----

BinFileIn::~BinFileIn()
{
	if (file != nullptr)
		std::fclose(file);
}

bool BinFileIn::Open(const char* name)
{
	if (file != nullptr)
		return false;
	file = RendererOpenFileA(name, "rb");
	failed = false;
	return file != nullptr;
}

bool BinFileIn::Read(void* out, std::size_t size)
{
	if (file == nullptr || failed)
		return false;
	if (size == 0)
		return true;
	std::vector<unsigned char> buffer(size);
	if (std::fread(buffer.data(), 1, size, file) != size) {
		failed = true;
		return false;
	}
	std::memcpy(out, buffer.data(), size);
	return true;
}

bool BinFileIn::HasMore()
{
	if (file == nullptr || failed)
		return false;
	const int c = std::fgetc(file);
	if (c == EOF)
		return false;
	std::ungetc(c, file);
	return true;
}

// ---- the lights ----

MapLightMap::~MapLightMap()
{
	Clear();
}

void MapLightMap::Load(BinFileIn& stream)
{
	Clear();
	std::uint32_t count = 0;
	ReadField(stream, count);
	for (std::uint32_t i = 0; i < count && stream.HasMore(); ++i) {
		auto* light = new Unit{};
		loading.Add(light);
		ReadField(stream, light->groupId);
		ReadField(stream, light->groupIndex);
		ReadField(stream, light->follower);
		ReadField(stream, light->pulseSteps);
		ReadField(stream, light->pulsePeriod);
		ReadField(stream, light->radiusStep);
		ReadField(stream, light->baseRadius);
		ReadField(stream, light->x);
		ReadField(stream, light->y);
		ReadField(stream, light->z);
		std::uint8_t rgba[4] = {};
		if (stream.Read(rgba, sizeof(rgba))) {
			light->fileColour = static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16
				| static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
		}
		std::uint8_t nameLength = 0;
		ReadField(stream, nameLength);
		// At most 255 bytes: the name always keeps its terminator.
		stream.Read(light->textureName, nameLength);
		ReadField(stream, light->chase);
		ReadField(stream, light->onSeconds);
		ReadField(stream, light->offSeconds);
		ReadField(stream, light->startsLit);
		ReadField(stream, light->chaseMode);
		ReadField(stream, light->colourPulse);
	}
}

void MapLightMap::Place()
{
	Place(kr::world().tickCount());
}

void MapLightMap::Place(std::uint32_t now)
{
	std::vector<Unit> placed;
	placed.reserve(loading.Count());
	for (std::size_t i = 0; i < loading.Count(); ++i)
		placed.push_back(*loading.At(i));

	// Heights, leaders' textures and group settings, in file order. Each leader spreads the
	// values its own record carries, not those an earlier leader of the group spread over
	// it, so that the last leader of a group sets the group's values, texture included.
	const std::vector<Unit> fromFile = placed;
	G3D* const renderer = RendererInstance;
	for (std::size_t i = 0; i < placed.size(); ++i) {
		Unit& light = placed[i];
		float position[4] = {light.x, light.y, light.z, 0.0f};
		TerrainField.GetHeight(position, position, 0);
		light.y = position[1];
		Unit leader = fromFile[i];
		if (leader.follower != 0 || leader.textureName[0] == 0)
			continue;
		leader.texture = nullptr;
		const char* base = BaseNameOf(leader.textureName);
		if (renderer != nullptr && base[0] != 0) {
			if (textureReferences.Count() == 0)
				textureRenderer = renderer->serial;
			if (renderer->serial == textureRenderer) {
				G3DTexture* texture = renderer->LoadTexture(base, nullptr, 0, TEXTURE_FLAGS);
				// With a device, a texture without device data is one that failed to load.
				if (renderer->maxTextureSize != 0 && texture->texture == nullptr) {
					renderer->ReleaseTexture(texture);
				} else {
					textureReferences.Add(new G3DTexture*(texture));
					leader.texture = texture;
				}
			}
		}
		SpreadGroupSettings(placed, leader);
	}

	for (Unit& light : placed) {
		StartColour(light);
		StartTimers(light, now);
	}

	units = std::move(placed);
	unitCount = static_cast<std::uint32_t>(units.size());
	loading.Clear();
}

void MapLightMap::Update()
{
	Update(kr::world().tickCount());
}

void MapLightMap::Update(std::uint32_t now)
{
	for (std::size_t i = 0; i < units.size(); ++i) {
		Unit& light = units[i];
		UpdatePulse(light, now);
		UpdateColourFade(light);
		if (light.follower == 0 && light.chase != 0)
			UpdateChase(i, now);
	}
}

void MapLightMap::UpdateChase(std::size_t leaderIndex, std::uint32_t now)
{
	Unit& leader = units[leaderIndex];
	const std::uint32_t group = leader.groupId;
	switch (leader.chaseState) {
	case 0:
		for (Unit& light : units) {
			if (light.groupId != group)
				continue;
			if (light.pendingTokens > 0) {
				--light.pendingTokens;
				++light.tokens;
			}
			light.lit = light.tokens > 0 ? 1 : 0;
		}
		if (static_cast<double>(TicksBetween(now, leader.onTick)) >= Milliseconds(leader.onSeconds)) {
			leader.chaseState = 1;
			leader.offTick = now;
		}
		break;
	case 1:
		if (static_cast<double>(TicksBetween(now, leader.offTick)) < Milliseconds(leader.offSeconds)) {
			for (Unit& light : units) {
				if (light.groupId == group && light.tokens > 0)
					light.lit = 0;
			}
		} else {
			leader.chaseState = 2;
		}
		break;
	case 2: {
		std::vector<std::size_t> members;
		for (std::size_t i = 0; i < units.size(); ++i) {
			if (units[i].groupId == group)
				members.push_back(i);
		}
		if (leader.chaseMode == CHASE_BACK_AND_FORTH) {
			if (leader.chaseDirection == CHASE_BACKWARD) {
				if (leader.tokens > 0)
					leader.chaseDirection = 0;
			} else if (units[members.back()].tokens > 0) {
				leader.chaseDirection = CHASE_BACKWARD;
			}
		}
		const bool backward = leader.chaseDirection == CHASE_BACKWARD;
		const std::size_t n = members.size();
		for (std::size_t m = 0; m < n; ++m) {
			Unit& holder = units[members[m]];
			if (holder.tokens == 0)
				continue;
			// The holder's place is that of the first group light with its key.
			std::size_t p = 0;
			while (units[members[p]].groupIndex != holder.groupIndex)
				++p;
			const std::size_t next = backward ? (p == 0 ? n - 1 : p - 1) : (p + 1 == n ? 0 : p + 1);
			++units[members[next]].pendingTokens;
			--holder.tokens;
		}
		leader.chaseState = 0;
		leader.onTick = now;
		break;
	}
	default:
		break;
	}
}

void MapLightMap::Clear()
{
	// Only the renderer that gave the references may take them back; one made since has its
	// own cache and never saw these textures.
	G3D* const renderer = RendererInstance;
	if (renderer != nullptr && renderer->serial == textureRenderer) {
		for (std::size_t i = 0; i < textureReferences.Count(); ++i)
			renderer->ReleaseTexture(*textureReferences.At(i));
	}
	textureReferences.Clear();
	units.clear();
	units.shrink_to_fit();
	unitCount = 0;
	loading.Clear();
}

bool MapLightMap::LoadFile(const char* path, std::uint32_t now)
{
	Clear();
	BinFileIn_forZelt stream;
	if (path == nullptr || !stream.Open(path))
		return false;
	Load(stream);
	Place(now);
	return true;
}

void DrawMapLights(MapLightMap& lights, std::uint32_t now, MapLightDrawer draw, void* context)
{
	lights.Update(now);
	if (draw == nullptr)
		return;
	const MapLightMap::light_unit_t* units = lights.Units();
	for (std::uint32_t i = 0; i < lights.UnitCount(); ++i) {
		const MapLightMap::light_unit_t& light = units[i];
		if (light.texture == nullptr || light.lit == 0)
			continue;
		const DiscDecal disc{light.x, light.y, light.z, light.radius, light.colour};
		draw(disc, light.texture, context);
	}
}
