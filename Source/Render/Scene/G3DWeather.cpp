#include "Render/Scene/G3DWeather.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DSprite.h"
#include "World/View/CameraView.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

namespace {

constexpr float CELL_SIZE = 2.5f;
constexpr float CELLS_PER_UNIT = 0.4f;
constexpr float RANDOM_SCALE = 1.0f / 32767.0f;  // rand() / 32767
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

constexpr std::uint32_t RAIN_STREAK_COLOUR = 0xAFFFFFFF;
constexpr std::uint32_t SNOW_FLAKE_COLOUR = 0x83FFFFFF;
constexpr float RAIN_HALF_WIDTH = 0.1f;
constexpr float RAIN_HALF_LENGTH = 2.5f;
constexpr float RAIN_SPLASH_HALF = 0.6f;
constexpr float SNOW_HALF = 0.15f;
constexpr float LANDED_LIFT = 0.3f;

// The texture cells: (u, v) of corners 0 to 3. Falling particles use cells 0-3, landed
// rain cells 4-5, landed snow cells 4-7 (6 to 9 repeat 0 to 3).
constexpr float CELL_TABLE[G3DWeather::CELL_COUNT][4][2] = {
	{{0, 0}, {0, 0.5f}, {0.25f, 0}, {0.25f, 0.5f}},
	{{0.25f, 0}, {0.25f, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}},
	{{0, 0.5f}, {0, 1}, {0.25f, 0.5f}, {0.25f, 1}},
	{{0.25f, 0.5f}, {0.25f, 1}, {0.5f, 0.5f}, {0.5f, 1}},
	{{0.5f, 0}, {0.5f, 0.5f}, {1, 0}, {1, 0.5f}},
	{{0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f}, {1, 1}},
	{{0, 0}, {0, 0.5f}, {0.25f, 0}, {0.25f, 0.5f}},
	{{0.25f, 0}, {0.25f, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}},
	{{0, 0.5f}, {0, 1}, {0.25f, 0.5f}, {0.25f, 1}},
	{{0.25f, 0.5f}, {0.25f, 1}, {0.5f, 0.5f}, {0.5f, 1}},
	{{0.5f, 0}, {0.5f, 0.5f}, {0.75f, 0}, {0.75f, 0.5f}},
	{{0.75f, 0}, {0.75f, 0.5f}, {1, 0}, {1, 0.5f}},
	{{0.5f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}, {0.75f, 1}},
	{{0.75f, 0.5f}, {0.75f, 1}, {1, 0.5f}, {1, 1}},
};

struct Vec3 {
	float x, y, z;
};

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

Vec3 Cross(const Vec3& a, const Vec3& b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of v, or false when v has no usable length (so that no axis is NaN).
bool Normalise(const Vec3& v, Vec3& out)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	if (!(length > 1e-20f) || !std::isfinite(length))
		return false;
	out = {v.x / length, v.y / length, v.z / length};
	return true;
}

float Random01() { return static_cast<float>(kr::world().random()) * RANDOM_SCALE; }

// trunc(value) as an integer; values beyond the integer range (or NaN) give INT_MIN, which
// lies outside every cell rectangle, instead of an undefined conversion.
std::int32_t Truncate(float value)
{
	if (!(value > -2147483520.0f && value < 2147483520.0f))
		return INT_MIN;
	return static_cast<std::int32_t>(value);
}

// A byte of a time difference: clamped to 0..255 instead of wrapping, so that a late or
// early frame gives a faint particle rather than a bright one.
std::uint32_t ByteOf(std::int64_t value) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255)); }

std::int32_t SignedDifference(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

// Projects a world point through the combined matrix onto the viewport. A point at or
// behind the eye plane has no screen position: false.
bool Project(const G3D& renderer, const Vec3& p, SpriteVertex& out)
{
	const float* c = TransformState.combined;
	const float x = c[0] * p.x + c[1] * p.y + c[2] * p.z + c[3];
	const float y = c[4] * p.x + c[5] * p.y + c[6] * p.z + c[7];
	const float z = c[8] * p.x + c[9] * p.y + c[10] * p.z + c[11];
	const float w = c[12] * p.x + c[13] * p.y + c[14] * p.z + c[15];
	if (!(w > 1e-6f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
		return false;
	const float rhw = 1.0f / w;
	out.x = static_cast<float>(renderer.viewportRect.x) + renderer.halfViewport[0] * (1.0f + x * rhw);
	out.y = static_cast<float>(renderer.viewportRect.y) + renderer.halfViewport[1] * (1.0f - y * rhw);
	out.z = z * rhw;
	out.rhw = rhw;
	return true;
}

// Writes one quad from its four world corners (corner order 0 to 3 of the texture cells).
// A quad with a corner that cannot be projected collapses to an invisible point, so that its
// four vertices never hold data of an earlier draw. A quad that would face away on screen
// is written the other way round: the device culls clockwise triangles, and a flat splash
// seen from the far side of the map would vanish.
void WriteQuad(const G3D& renderer, SpriteVertex* quad, const Vec3 (&corners)[4], std::uint32_t colour,
	const float (&cell)[4][2])
{
	bool projected = true;
	for (int k = 0; k < 4; ++k) {
		projected = Project(renderer, corners[k], quad[k]) && projected;
		quad[k].colour = colour;
		quad[k].u = cell[k][0];
		quad[k].v = cell[k][1];
	}
	if (!projected) {
		for (int k = 0; k < 4; ++k)
			quad[k] = SpriteVertex{0, 0, 0, 1, 0, 0, 0};
		return;
	}
	const float area = (quad[1].x - quad[0].x) * (quad[2].y - quad[0].y) - (quad[1].y - quad[0].y) * (quad[2].x - quad[0].x);
	if (area > 0)
		std::swap(quad[1], quad[2]);
}

// The four corners of a square lying flat around centre, corner order 0 to 3.
void FlatCorners(const Vec3& centre, float half, Vec3 (&out)[4])
{
	out[0] = {centre.x - half, centre.y, centre.z - half};
	out[1] = {centre.x - half, centre.y, centre.z + half};
	out[2] = {centre.x + half, centre.y, centre.z - half};
	out[3] = {centre.x + half, centre.y, centre.z + half};
}

}  // namespace

G3DWeather::G3DWeather() : indices(std::make_unique<std::uint16_t[]>(INDEX_COUNT))
{
	std::memcpy(cells, CELL_TABLE, sizeof(cells));
	for (std::uint32_t q = 0; q < QUAD_CAPACITY; ++q) {
		const auto first = static_cast<std::uint16_t>(q * 4);
		std::uint16_t* quad = indices.get() + q * 6;
		quad[0] = first;
		quad[1] = static_cast<std::uint16_t>(first + 1);
		quad[2] = static_cast<std::uint16_t>(first + 2);
		quad[3] = static_cast<std::uint16_t>(first + 2);
		quad[4] = static_cast<std::uint16_t>(first + 1);
		quad[5] = static_cast<std::uint16_t>(first + 3);
	}
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	setOwner = renderer;
	for (G3DMaterialSet** set : {&snowMaterials, &rainMaterials}) {
		*set = renderer->CreateMaterialSet();
		(*set)->SetColours(&WHITE, &WHITE, &WHITE, &WHITE);
		++(*set)->refCount;
	}
}

G3DWeather::~G3DWeather()
{
	// Once that renderer has shut down its list has freed the sets already.
	if (setOwner == nullptr || RendererInstance != setOwner)
		return;
	setOwner->ReleaseMaterialSet(snowMaterials);
	setOwner->ReleaseMaterialSet(rainMaterials);
}

std::uint32_t G3DWeather::LandedLifetime(std::int32_t type)
{
	switch (type) {
	case TYPE_RAIN:
	case TYPE_STORM:
		return 150;
	case TYPE_SNOW:
	case TYPE_HEAVY_SNOW:
		return 1020;
	default:
		return 0;
	}
}

float G3DWeather::RippleSize(std::uint32_t now, std::uint32_t deadline)
{
	const std::int64_t age = static_cast<std::int64_t>(SignedDifference(now, deadline)) + 100;
	if (age <= 0)
		return 0.0f;
	return static_cast<float>(age) * 0.003f;
}

void G3DWeather::Spawn(const float position[3])
{
	// The slot: a dead one while there is room, else the oldest by spawn count.
	std::uint32_t slot = spawnCounter % SLOT_COUNT;
	++spawnCounter;
	if (activeCount < SLOT_COUNT) {
		std::uint32_t dead = 0;
		while (dead < SLOT_COUNT && (particles[dead].state & STATE_ALIVE) != 0)
			++dead;
		if (dead == SLOT_COUNT)
			return;
		slot = dead;
		++activeCount;
	}

	const float r1 = Random01();
	const float r2 = Random01();
	const float r3 = Random01();
	Particle& p = particles[slot];
	switch (type) {
	case TYPE_RAIN:
	case TYPE_STORM: {
		const float speed = (type == TYPE_RAIN ? 50.0f : 100.0f) - 20.0f * r2;
		p.velocity[0] = windX * (1.5f + 1.5f * r3);
		p.velocity[1] = (windY - 1.0f) * speed;
		p.velocity[2] = windZ * (1.5f + 1.5f * r1);
		break;
	}
	case TYPE_SNOW:
	case TYPE_HEAVY_SNOW:
		p.velocity[0] = r3 - 0.5f;
		p.velocity[1] = r2 - 2.0f;
		p.velocity[2] = r1 - 0.5f;
		break;
	default:
		p.velocity[0] = 0.0f;
		p.velocity[1] = 1.0f;
		p.velocity[2] = 0.0f;
		break;
	}
	p.position[0] = position[0];
	p.position[1] = position[1];
	p.position[2] = position[2];
	p.state = static_cast<std::uint8_t>(STATE_ALIVE | (static_cast<std::uint32_t>(kr::world().random()) % 4));
	p.deadline = 0;
}

void G3DWeather::SpawnOver(const std::int32_t rect[4], std::int32_t count)
{
	for (std::int32_t i = 0; i < count; ++i) {
		const float left = static_cast<float>(rect[0]) * CELL_SIZE;
		const float top = static_cast<float>(rect[1]) * CELL_SIZE;
		const float widthUnits = static_cast<float>(rect[2] + 1 - rect[0]) * CELL_SIZE;
		const float heightUnits = static_cast<float>(rect[3] + 1 - rect[1]) * CELL_SIZE;
		float position[3];
		position[0] = left + Random01() * widthUnits;
		position[2] = top + Random01() * heightUnits;
		position[1] = 5.0f + Random01() * 15.0f;
		Spawn(position);
	}
}

bool G3DWeather::Simulate(std::uint32_t now, std::uint32_t dt)
{
	const std::int32_t dtMs = dt > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<std::int32_t>(dt);

	// Lightning: a running flash counts down; the storm starts a new one at random.
	if (lightningTimer > 0) {
		lightningTimer -= dtMs;
	} else if (type == TYPE_STORM && kr::world().random() % 10000 <= dtMs) {
		lightningTimer = LIGHTNING_MS;
	}

	spawnSeconds += static_cast<float>(dt) / 1000.0f;
	lastTick = now;

	// A new type waits until the last particle of the old one has gone.
	if (activeCount == 0 && requestedType != type) {
		type = requestedType;
		if (type == TYPE_RAIN || type == TYPE_SNOW)
			maxParticles = 200;
		else if (type == TYPE_STORM || type == TYPE_HEAVY_SNOW)
			maxParticles = 500;
	}

	const std::int32_t* visible = TerrainField.visibleRect;
	area[0] = visible[0] - AREA_MARGIN;
	area[1] = visible[1] - AREA_MARGIN;
	area[2] = visible[2] + AREA_MARGIN;
	area[3] = visible[3] + AREA_MARGIN;

	// Deaths and landings.
	const std::uint32_t activeBefore = activeCount;
	std::int32_t died = 0;
	for (Particle& p : particles) {
		if ((p.state & STATE_ALIVE) == 0)
			continue;
		const std::int32_t cellX = Truncate(p.position[0] * CELLS_PER_UNIT);
		const std::int32_t cellZ = Truncate(p.position[2] * CELLS_PER_UNIT);
		bool dies = cellX < area[0] || cellX > area[2] || cellZ < area[1] || cellZ > area[3];
		if (!dies && (p.state & STATE_LANDED) != 0) {
			// Deadline 0 marks a type that removes its particles on landing; tested apart
			// so that it holds whatever the tick count.
			dies = p.deadline == 0 || SignedDifference(now, p.deadline) > 0;
		} else if (!dies) {
			float ground[4] = {p.position[0], p.position[1], p.position[2], 1.0f};
			TerrainField.GetHeight(ground, ground, 0);
			if (ground[1] > p.position[1]) {
				p.position[1] = ground[1] + LANDED_LIFT;
				p.state = static_cast<std::uint8_t>(p.state | STATE_LANDED);
				const std::uint32_t lifetime = LandedLifetime(type);
				p.deadline = lifetime != 0 ? now + lifetime : 0;
			}
		}
		if (dies) {
			p.state = 0;
			--activeCount;
			++died;
		}
	}

	// Every particle that died is replaced at once over the grown area.
	if (activeBefore < maxParticles)
		SpawnOver(area, died);

	// Timed spawns over the visible rectangle itself.
	if (spawnSeconds > 1.0f) {
		if (type > TYPE_UNSEEN)
			return false;
		const float rate = (type == TYPE_STORM || type == TYPE_HEAVY_SNOW) ? 30.0f : type == TYPE_UNSEEN ? 1.0f : 10.0f;
		const std::int64_t room = static_cast<std::int64_t>(maxParticles) - activeCount;
		const std::int64_t wanted = Truncate(spawnSeconds * rate);
		const std::int64_t count = std::max<std::int64_t>(0, std::min(room, wanted));
		SpawnOver(visible, static_cast<std::int32_t>(count));
		spawnSeconds = 0.0f;
	}
	return true;
}

std::uint32_t G3DWeather::WriteQuads(G3D& renderer, SpriteVertex* vertices, std::uint32_t now, float seconds)
{
	float direction[4];
	CameraGetDirection(direction);
	const Vec3 towardCamera{-direction[0], -direction[1], -direction[2]};
	float billboard[16];
	GetBillboardMatrix(billboard);
	const Vec3 billboardX{billboard[0], billboard[4], billboard[8]};
	const Vec3 billboardY{billboard[1], billboard[5], billboard[9]};
	const Vec3 wind{windX, windY, windZ};
	const bool rain = type == TYPE_RAIN || type == TYPE_STORM;
	const bool snow = type == TYPE_SNOW || type == TYPE_HEAVY_SNOW;

	std::uint32_t quads = 0;
	for (Particle& p : particles) {
		if ((p.state & STATE_ALIVE) == 0)
			continue;
		SpriteVertex* quad = vertices + quads * 4;
		++quads;
		const std::uint32_t cell = p.state & 0x03u;
		const bool landed = (p.state & STATE_LANDED) != 0;
		Vec3 position{p.position[0], p.position[1], p.position[2]};
		Vec3 velocity{p.velocity[0], p.velocity[1], p.velocity[2]};
		Vec3 corners[4];

		if (rain && !landed) {
			position = position + velocity * seconds;
			// A streak along the fall, its width across the line of sight.
			Vec3 across;
			Vec3 along;
			if (!Normalise(Cross(velocity, towardCamera), across)
				&& !Normalise(Cross(Vec3{0, 1, 0}, towardCamera), across))
				across = {1, 0, 0};
			if (!Normalise(velocity, along))
				along = {0, -1, 0};
			static constexpr float OFFSETS[4][2] = {{-RAIN_HALF_WIDTH, RAIN_HALF_LENGTH},
				{-RAIN_HALF_WIDTH, -RAIN_HALF_LENGTH}, {RAIN_HALF_WIDTH, RAIN_HALF_LENGTH},
				{RAIN_HALF_WIDTH, -RAIN_HALF_LENGTH}};
			for (int k = 0; k < 4; ++k)
				corners[k] = position + across * OFFSETS[k][0] + along * OFFSETS[k][1];
			WriteQuad(renderer, quad, corners, RAIN_STREAK_COLOUR, cells[cell]);
		} else if (rain) {
			FlatCorners(position, RAIN_SPLASH_HALF, corners);
			const std::int64_t left = SignedDifference(p.deadline, now);
			WriteQuad(renderer, quad, corners, (ByteOf(left) << 24) | 0x00FFFFFFu, cells[4 + cell / 2]);
			const float size = RippleSize(now, p.deadline);
			if (size > 0.0f) {
				DiscDecal ripple;
				ripple.x = position.x;
				ripple.y = position.y;
				ripple.z = position.z;
				ripple.radius = size;
				ripple.colour = (ByteOf(left + 100) << 24) | 0x00FFFFFFu;
				TerrainField.QueueLiquidRipple(ripple);
			}
		} else if (snow && !landed) {
			const float sum = position.x + position.y + position.z;
			if (Truncate(sum) % 2 == 0) {
				velocity.x = -velocity.x;
				velocity.z = -velocity.z;
				p.velocity[0] = velocity.x;
				p.velocity[2] = velocity.z;
			}
			const float angle = -10.0f * sum * 0.017453292f;
			const float c = std::cos(angle);
			const float s = std::sin(angle);
			position = position + (velocity + wind) * seconds;
			static constexpr float OFFSETS[4][2] = {{-SNOW_HALF, SNOW_HALF}, {-SNOW_HALF, -SNOW_HALF},
				{SNOW_HALF, SNOW_HALF}, {SNOW_HALF, -SNOW_HALF}};
			for (int k = 0; k < 4; ++k) {
				const float bx = OFFSETS[k][0] * c - OFFSETS[k][1] * s;
				const float by = OFFSETS[k][0] * s + OFFSETS[k][1] * c;
				corners[k] = position + billboardX * bx + billboardY * by;
			}
			WriteQuad(renderer, quad, corners, SNOW_FLAKE_COLOUR, cells[cell]);
		} else if (snow) {
			FlatCorners(position, SNOW_HALF, corners);
			const std::int64_t left = SignedDifference(p.deadline, now);
			WriteQuad(renderer, quad, corners, (ByteOf(left / 4) << 24) | 0x00FFFFFFu, cells[4 + cell]);
		}
		p.position[0] = position.x;
		p.position[1] = position.y;
		p.position[2] = position.z;
	}
	return quads;
}

void G3DWeather::UpdateAndDraw()
{
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t now = renderer->frameTick;
	const std::uint32_t dt = lastTick == 0 ? 0 : now - lastTick;
	if (!Simulate(now, dt))
		return;

	// Move the particles and build their quads in the shared pre-transformed buffer.
	if (!renderer->quadBuffer)
		return;
	auto* const vertices = static_cast<SpriteVertex*>(renderer->quadBuffer->Lock(LOCKED_VERTICES));
	if (vertices == nullptr)
		return;
	const std::uint32_t quads = WriteQuads(*renderer, vertices, now, static_cast<float>(dt) / 1000.0f);
	renderer->quadBuffer->Unlock();
	if (quads == 0)
		return;

	renderer->SetBlendMode(2);
	// Only rain and snow write their quads; the unseen type's vertices were never filled
	// and hold whatever the buffer drew last, so it draws nothing at all.
	if (type > TYPE_HEAVY_SNOW)
		return;
	// The material of key 0 with its own blend mode; untextured, stage 0 draws the vertex
	// colour alone.
	G3DMaterialSet* set = type == TYPE_SNOW || type == TYPE_HEAVY_SNOW ? snowMaterials : rainMaterials;
	if (set != nullptr)
		set->ActivateFrame(0);
	renderer->SetAlphaBlend(true);
	renderer->DrawIndexedUP(PrimitiveType::TriangleList, G3DVertexBuffer::TEXTURED_FVF, vertices, quads * 4,
		quads * 2, indices.get(), G3DVertexBuffer::TEXTURED_STRIDE);
}
