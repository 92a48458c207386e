// The liquids' per-frame work: culling against the view, the wave, drift and glow
// animation, and the drawing of the surfaces with their ripples, wakes and foam streaks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/Data/ClientConfig.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/LiquidArea.h"
#include "World/View/TransformState.h"

// Animates, culls and draws the liquid areas of a field and queues the wakes laid on them.
// CullLiquids has to come before a frame's draw calls: Cull writes the screen positions and
// visibility flags that Draw relies on for surface, decals and foam. Draw runs Animate itself, so
// new colours and texture coordinates show at once, while the wave heights put into worldPositions
// reach the screen with the next Cull. Water areas then read the field's ripple and wake queues,
// which DrawWater empties after its last area. LiquidShared holds the wave timer, clock and foam
// tick common to the areas.
LiquidSharedState LiquidShared;

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEGREES = PI / 180.0f;
constexpr std::uint32_t RENDER_MODE_LIQUID = 5;
constexpr std::uint32_t BLEND_ADDITIVE = 4;  // ONE, ONE
constexpr std::uint32_t ADDRESS_WRAP = 1;
constexpr std::uint32_t ADDRESS_CLAMP = 3;
// The terrain vertex buffer's capacity: decal quads go in batches of this size.
constexpr std::uint32_t BATCH_QUADS = 450;
constexpr float FOAM_AGEING = 0.15f;   // per second: a streak lives about 6.7 s
constexpr std::uint32_t FOAM_PERIOD_MS = 5000;  // shared among the emitters of an area

using Vertex = LiquidArea::Vertex;
static_assert(sizeof(Vertex) == G3DVertexBuffer::TEXTURED_STRIDE, "the vertices are drawn straight from memory");

// A texture of the effect art, loaded once for each renderer.
G3DTexture* CachedTexture(G3D& renderer, const char* name, G3DTexture*& texture, std::uint32_t& serial)
{
	// Each caller passes its own static pointer and serial. A renderer with another serial makes
	// the next call load again, so a pointer obtained from an earlier renderer is not handed out.
	if (serial != renderer.serial) {
		texture = renderer.LoadTexture(name);
		serial = renderer.serial;
	}
	return texture;
}

// The cell of a world coordinate, truncated toward zero; far values are cut first so that
// the conversion cannot overflow.
std::int32_t CellOfCoordinate(float value)
{
	// A cell is 2.5 units wide: 6.0 gives 2.4 and so cell 2. Truncation also puts coordinates
	// between -2.5 and 0 into cell 0.
	const float cell = value * 0.4f;
	// Written as a negation so that NaN, which fails every comparison, takes this branch too and
	// ends up far outside any field.
	if (!(cell > -1000000.0f))
		return -1000000;
	if (cell > 1000000.0f)
		return 1000000;
	return static_cast<std::int32_t>(cell);
}

// Quads collected for one decal pass, drawn whenever the batch is full and at the end.
class QuadBatch {
public:
	explicit QuadBatch(G3D& renderer) : renderer(renderer) {}
	QuadBatch(const QuadBatch&) = delete;
	QuadBatch& operator=(const QuadBatch&) = delete;
	// The last quads are drawn when the batch leaves its scope, so that scope must end before the
	// next pass changes texture or blending.
	~QuadBatch() { Flush(); }

	// The four vertices come back unset or holding an older quad. The caller must fill them all
	// before calling again, because the next call may draw the batch and reuse the memory.
	Vertex* Next()
	{
		if (quads == BATCH_QUADS)
			Flush();
		return vertices + static_cast<std::size_t>(quads++) * 4;
	}
	void Flush()
	{
		if (quads == 0)
			return;
		renderer.DrawIndexedUP(PrimitiveType::TriangleList, G3DVertexBuffer::TEXTURED_FVF, vertices, quads * 4,
			quads * 2, Indices(), G3DVertexBuffer::TEXTURED_STRIDE);
		quads = 0;
	}

private:
	// Every quad is (0, 2, 1), (1, 2, 3) of its four vertices.
	static const std::uint16_t* Indices()
	{
		static const auto table = [] {
			static std::uint16_t list[BATCH_QUADS * 6];
			for (std::uint32_t q = 0; q < BATCH_QUADS; ++q) {
				// The highest index is 450 * 4 - 1 = 1799, well within 16 bits.
				const auto b = static_cast<std::uint16_t>(q * 4);
				const std::uint16_t six[6] = {b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1),
					static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
				std::memcpy(list + q * 6, six, sizeof six);
			}
			return list;
		}();
		return table;
	}

	G3D& renderer;
	Vertex vertices[BATCH_QUADS * 4];
	std::uint32_t quads = 0;
};

// Additive, blended, without depth writes: the state of the ripple, wake and foam passes.
void BeginAdditive(G3D& renderer, G3DTexture* texture)
{
	// Without a texture the previous one is unbound, or the pass would draw with whatever was
	// active before.
	if (texture != nullptr)
		texture->Activate();
	else
		renderer.ClearTexture();
	renderer.SetBlendMode(BLEND_ADDITIVE);
	renderer.SetAlphaBlend(true);
	renderer.SetZWrite(false);
}

}  // namespace

void LiquidArea::Cull()
{
	if (vertexCount == 0)
		return;
	ProjectPointsToScreen(vertexCount, worldPositions.data(), vertices.data());
	const G3D* renderer = RendererInstance;
	// With no renderer both sizes are 0, no position can lie above 0 and below 0 at once, and
	// every cell is marked hidden.
	const float width = renderer != nullptr ? renderer->halfViewport[0] * 2.0f : 0.0f;
	const float height = renderer != nullptr ? renderer->halfViewport[1] * 2.0f : 0.0f;
	const float left = renderer != nullptr ? static_cast<float>(renderer->viewportRect.x) : 0.0f;
	const float top = renderer != nullptr ? static_cast<float>(renderer->viewportRect.y) : 0.0f;
	for (std::uint32_t cell = 0; cell < cellCount; ++cell) {
		std::uint8_t visible = 0;
		for (int k = 0; k < 6 && visible == 0; ++k) {
			const Vertex& v = vertices[triangles[cell * 6 + static_cast<std::uint32_t>(k)]];
			const float x = v.x - left;
			const float y = v.y - top;
			if (x > 0.0f && x < width && y > 0.0f && y < height)
				visible = 1;
		}
		cellVisible[cell] = visible;
	}
}

void LiquidArea::Animate(std::uint32_t now)
{
	if (cellCount == 0 || cellMap.empty())
		return;

	// The time step, and the shared values once per frame tick.
	const float dt = static_cast<float>(now - lastTick) / 1000.0f;
	lastTick = now;
	LiquidSharedState& shared = LiquidShared;
	// The first area animated at a tick advances the shared values; later areas find lastTick
	// equal to now and skip this. The advanced flag is needed because a first tick of 0 would look
	// already handled.
	if (!shared.advanced || shared.lastTick != now) {
		const float sharedDt = static_cast<float>(now - shared.lastTick) / 1000.0f;
		shared.lastTick = now;
		shared.advanced = true;
		shared.waveTimer -= 10.0f * sharedDt;
		if (shared.waveTimer <= 0.0f)
			shared.waveTimer = static_cast<float>(std::rand() % 1000);
		shared.clock += sharedDt;
	}
	if (!shared.spawnStarted) {
		shared.spawnStarted = true;
		shared.spawnTick = now;
	}
	// A unit vector that turns one degree per second, a full circle in six minutes. It gives the
	// direction in which still surfaces shift their texture.
	const float drift[2] = {std::sin(shared.clock * DEGREES), std::cos(shared.clock * DEGREES)};

	if (type == MAGMA) {
		for (std::uint32_t i = 0; i < vertexCount; ++i) {
			Vertex& v = vertices[i];
			float* base = &uvBase[i * 2];
			const float* f = &flow[i * 2];
			// Flowing vertices store the moved coordinate back into uvBase, so the movement adds
			// up from step to step. Still vertices are computed afresh from an unchanged uvBase,
			// so their sway never accumulates.
			if (f[0] != 0.0f || f[1] != 0.0f) {
				for (int k = 0; k < 2; ++k) {
					base[k] += f[k] * dt;
					if (base[k] > 10.0f)
						base[k] -= 10.0f;
				}
				v.u = base[0];
				v.v = base[1];
			} else {
				const float x = worldPositions[i * 4];
				const float z = worldPositions[i * 4 + 2];
				const float wave = 0.02f * std::sin(0.4f * std::sqrt(x * x + z * z) * DEGREES);
				v.u = base[0] + wave * drift[0];
				v.v = base[1] + wave * drift[1];
			}
			// The glow runs the green and blue bytes between 255 and 95 and back.
			const std::uint32_t green = (v.colour >> 8) & 0xFFu;
			// The direction belongs to the whole area and carries over to the following vertices
			// and the next call. The upper turn needs exactly 255, so green has to be odd: 255,
			// 253 and so on down to 95, then 97 upwards.
			if (green == 255)
				glowDirection = -1;
			else if (green < 96)
				glowDirection = 1;
			// The step is 2 per call and not scaled by dt, so the glow's speed follows the frame
			// rate. Going down, -2 becomes a huge unsigned number, and the mask below brings the
			// sum back to a byte: 255 gives 253.
			const std::uint32_t step = static_cast<std::uint32_t>(2 * static_cast<std::int8_t>(glowDirection));
			const std::uint32_t g = (green + step) & 0xFFu;
			const std::uint32_t b = (((v.colour) & 0xFFu) + step) & 0xFFu;
			v.colour = (v.colour & 0xFFFF0000u) | (g << 8) | b;
		}
		return;
	}
	if (type != WATER)
		return;

	for (std::uint32_t i = 0; i < vertexCount; ++i) {
		Vertex& v = vertices[i];
		const float x = worldPositions[i * 4];
		const float z = worldPositions[i * 4 + 2];
		const float d = std::sqrt(x * x + z * z);
		// Rebuilt from baseHeight, so the 0.03 swing cannot creep. The distance term is in
		// radians, a wave about every 12.6 units; the timer term is in degrees, so a drop of 720,
		// or 72 seconds, is one full cycle.
		worldPositions[i * 4 + 1] = baseHeight[i] + 0.03f * std::sin(0.5f * d + 0.5f * shared.waveTimer * DEGREES);
		const float wave = 0.03f * std::sin(0.4f * d * DEGREES);
		v.u = uvBase[i * 2] + wave * drift[0];
		v.v = uvBase[i * 2 + 1] + wave * drift[1];
	}

	for (LiquidParticle& p : particles) {
		if (p.age >= 1.0f)
			continue;
		// Age runs from 0 to 1, so velocity is the whole distance covered in a lifetime, not a
		// speed per second. Once age reaches 1 the entry counts as free.
		for (int k = 0; k < 3; ++k)
			p.current[k] = p.start[k] + p.velocity[k] * p.age;
		p.age += FOAM_AGEING * dt;
	}

	if (!emitters.empty()) {
		// Four emitters give 1250 ms. The tick is shared, so a streak spawned by one area also
		// makes the others wait, and a call spawns at most one.
		const std::uint32_t period = FOAM_PERIOD_MS / static_cast<std::uint32_t>(emitters.size());
		if (now - shared.spawnTick > period) {
			shared.spawnTick = now;
			SpawnParticle(false);
		}
	}
}

void LiquidArea::ProjectQuad(const float matrix[16], const float* corners, Vertex* out)
{
	const G3D* renderer = RendererInstance;
	const float halfWidth = renderer != nullptr ? renderer->halfViewport[0] : 0.0f;
	const float halfHeight = renderer != nullptr ? renderer->halfViewport[1] : 0.0f;
	const float originX = renderer != nullptr ? renderer->origin2D[0] : 0.0f;
	const float originY = renderer != nullptr ? renderer->origin2D[1] : 0.0f;
	for (int k = 0; k < 4; ++k) {
		// The fourth float of each corner is ignored and taken as 1. Colour and texture
		// coordinates of out are left for the caller to set.
		const float p[4] = {corners[k * 4], corners[k * 4 + 1], corners[k * 4 + 2], 1.0f};
		float v[4];
		Vector4Transform(matrix, v, p);
		// A corner on the eye plane goes far off screen rather than dividing by zero.
		const float w = v[3] != 0.0f ? v[3] : 1e-6f;
		out[k].x = (v[0] / w + 1.0f) * halfWidth + originX;
		// Screen y grows downwards, hence the flip: v[1] / w = 1 lands on originY, the top edge,
		// and -1 lands two half heights below.
		out[k].y = (1.0f - v[1] / w) * halfHeight + originY;
		out[k].z = 0.0f;
		out[k].rhw = 1.0f / w;
	}
}

void LiquidArea::Draw(G3DField& field)
{
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr || cellCount == 0 || !material)
		return;

	// The surface: the visible cells in one indexed draw, textures wrapped.
	Animate(renderer->frameTick);
	material->ActivateFrame(0);
	renderer->SetRenderMode(RENDER_MODE_LIQUID);
	std::uint32_t indexCount = 0;
	for (std::uint32_t cell = 0; cell < cellCount; ++cell) {
		if (cellVisible[cell] == 0)
			continue;
		// Packs the visible cells at the front of drawIndices. The indices still refer to the full
		// vertex array, which is why the draw passes vertexCount.
		std::memcpy(&drawIndices[indexCount], &triangles[cell * 6], 6 * sizeof(std::uint16_t));
		indexCount += 6;
	}
	if (indexCount > 0) {
		renderer->SetAddressU(ADDRESS_WRAP);
		renderer->SetAddressV(ADDRESS_WRAP);
		renderer->DrawIndexedUP(PrimitiveType::TriangleList, G3DVertexBuffer::TEXTURED_FVF, vertices.data(), vertexCount,
			indexCount / 3, drawIndices.data(), G3DVertexBuffer::TEXTURED_STRIDE);
		renderer->SetAddressU(ADDRESS_CLAMP);
		renderer->SetAddressV(ADDRESS_CLAMP);
		renderer->SetRenderMode(RENDER_MODE_LIQUID);
	}
	if (type != WATER)
		return;

	// The cells of a decal that are this area's and on screen, as quads of their vertices
	// with texture coordinates from each vertex's offset to the centre.
	const auto emitDecal = [&](QuadBatch& batch, float x, float z, float r, std::uint32_t colour, float sine,
							   float cosine) {
		// Also refuses a NaN radius, and keeps the division by 2r below from meeting zero.
		if (!(r > 0.0f) || field.width <= 0 || field.height <= 0)
			return;
		const std::int32_t firstColumn = std::max(CellOfCoordinate(x - r), 0);
		const std::int32_t lastColumn = std::min(CellOfCoordinate(x + r), field.width - 1);
		const std::int32_t firstRow = std::max(CellOfCoordinate(z - r), 0);
		const std::int32_t lastRow = std::min(CellOfCoordinate(z + r), field.height - 1);
		// Maps the decal's diameter onto 0 to 1. With centre 10 and radius 2, a vertex at 12 gets
		// 2 * 0.25 + 0.5 = 1, and one at 12.5 gets 1.125, which relies on the clamp addressing set
		// after the surface draw.
		const float scale = 1.0f / (2.0f * r);
		for (std::int32_t row = firstRow; row <= lastRow; ++row) {
			for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
				const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(field.width) +
									   static_cast<std::size_t>(column);
				if (at >= cellMap.size() || cellMap[at] == NO_CELL)
					continue;
				const std::uint32_t cell = cellMap[at];
				if (cellVisible[cell] == 0)
					continue;
				const std::uint16_t* t = &triangles[cell * 6];
				// Reordered to suit the batch's (0, 2, 1), (1, 2, 3) pattern: its first triangle
				// becomes t[0], t[1], t[2], the same as the cell's own.
				const std::uint16_t corner[4] = {t[0], t[2], t[1], t[5]};
				Vertex* out = batch.Next();
				for (int k = 0; k < 4; ++k) {
					const std::uint16_t i = corner[k];
					out[k] = vertices[i];
					// Position and depth are the surface's own, but a constant rhw makes the
					// texture run linearly across the screen without perspective correction.
					out[k].rhw = 1.0f;
					out[k].colour = colour;
					const float a = (worldPositions[i * 4] - x) * scale;
					const float b = (worldPositions[i * 4 + 2] - z) * scale;
					out[k].u = a * cosine - b * sine + 0.5f;
					out[k].v = b * cosine + a * sine + 0.5f;
				}
			}
		}
	};

	// Ripples and wakes: the queue holds an entry once for every area under its centre, side
	// by side; each area draws an entry once.
	if (field.rippleCount > 0) {
		static G3DTexture* ripple = nullptr;
		static std::uint32_t rippleSerial = 0;
		G3DTexture* texture = RippleTexture != nullptr ? RippleTexture
													   : CachedTexture(*renderer, "ripple.bmp", ripple, rippleSerial);
		BeginAdditive(*renderer, texture);
		QuadBatch batch(*renderer);
		const std::uint32_t count = std::min(field.rippleCount, G3DField::RIPPLE_QUEUE_CAPACITY);
		for (std::uint32_t i = 0; i < count; ++i) {
			const DiscDecal& d = field.rippleQueue[i];
			// Comparing with the neighbour is enough because copies of one decal are queued next
			// to each other.
			if (i > 0 && std::memcmp(&d, &field.rippleQueue[i - 1], sizeof d) == 0)
				continue;
			emitDecal(batch, d.x, d.z, d.radius, d.colour, 0.0f, 1.0f);
		}
	}
	if (field.wakeCount > 0) {
		static G3DTexture* wake = nullptr;
		static std::uint32_t wakeSerial = 0;
		BeginAdditive(*renderer, CachedTexture(*renderer, "dirripple.bmp", wake, wakeSerial));
		QuadBatch batch(*renderer);
		const std::uint32_t count = std::min(field.wakeCount, G3DField::RIPPLE_QUEUE_CAPACITY);
		for (std::uint32_t i = 0; i < count; ++i) {
			const RotatedDecal& d = field.wakeQueue[i];
			if (i > 0 && std::memcmp(&d, &field.wakeQueue[i - 1], sizeof d) == 0)
				continue;
			emitDecal(batch, d.x, d.z, d.radius, d.colour, d.sine, d.cosine);
		}
	}

	// Foam: flat streaks turned to their heading and laid on their current place.
	if (particles.empty())
		return;
	static G3DTexture* foam = nullptr;
	static std::uint32_t foamSerial = 0;
	BeginAdditive(*renderer, CachedTexture(*renderer, "waterside.bmp", foam, foamSerial));
	Vertex streaks[4];
	for (const LiquidParticle& p : particles) {
		if (p.age >= 1.0f)
			continue;
		const std::int32_t column = CellOfCoordinate(p.current[0]);
		const std::int32_t row = CellOfCoordinate(p.current[2]);
		if (column < 0 || row < 0 || column >= field.width || row >= field.height)
			continue;
		const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(field.width) +
							   static_cast<std::size_t>(column);
		if (at >= cellMap.size() || cellMap[at] == NO_CELL || cellVisible[cellMap[at]] == 0)
			continue;
		// Half the streak's length: the quad is 2 wide and grows from 1 to 5 long over its life.
		const float length = 0.5f + 2.0f * p.age;
		const float corners[16] = {-1, 0, -length, 1, -1, 0, length, 1, 1, 0, -length, 1, 1, 0, length, 1};
		// Turned about the vertical axis by minus the heading, then moved to the streak's place.
		const float s = std::sin(-p.angle * DEGREES);
		const float c = std::cos(-p.angle * DEGREES);
		const float place[16] = {c, 0, s, p.current[0], 0, 1, 0, p.current[1], -s, 0, c, p.current[2], 0, 0, 0, 1};
		float matrix[16];
		// The translation sits in the fourth column, so place acts on the corners first and the
		// camera's matrix after it.
		MatrixMultiply(TransformState.combined, matrix, place);
		ProjectQuad(matrix, corners, streaks);
		// Brightness climbs from 0 to 255 at half life and falls back: ages 0.25 and 0.75 both
		// give 127. The fade is in the colour because ONE, ONE blending ignores alpha, and black
		// adds nothing.
		const std::uint32_t g = p.age < 0.5f ? static_cast<std::uint32_t>(p.age * 510.0f)
											 : static_cast<std::uint32_t>(255.0f - (p.age - 0.5f) * 510.0f);
		const std::uint32_t grey = 0xFF000000u | ((g & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (g & 0xFFu);
		const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
		for (int k = 0; k < 4; ++k) {
			streaks[k].colour = grey;
			streaks[k].u = uv[k][0];
			streaks[k].v = uv[k][1];
		}
		renderer->DrawPrimitiveUP(PrimitiveType::TriangleStrip, G3DVertexBuffer::TEXTURED_FVF, streaks, 2,
			G3DVertexBuffer::TEXTURED_STRIDE);
	}
}

void G3DField::CullLiquids()
{
	for (LiquidArea& area : liquids)
		area.Cull();
}

void G3DField::DrawWater()
{
	if (!Config.mapDynamic)
		return;
	for (LiquidArea& area : liquids) {
		if (area.type == LiquidArea::WATER)
			area.Draw(*this);
	}
	// Every water area has drawn what falls on it.
	rippleCount = 0;
	wakeCount = 0;
}

// Draw returns after the surface for these types, so the ripple and wake queues stay untouched
// whichever of the two draw calls comes first.
void G3DField::DrawOtherLiquids()
{
	if (!Config.mapDynamic)
		return;
	for (LiquidArea& area : liquids) {
		if (area.type != LiquidArea::WATER)
			area.Draw(*this);
	}
}

// Needs no separate animation step, since Draw animates each area; it also empties the decal
// queues through DrawWater.
void G3DField::UpdateLiquids()
{
	DrawWater();
}

// Adds the wake once for each area that has liquid in the cell under its centre, so two
// overlapping areas give two adjacent copies, which Draw folds into one. A centre off the field or
// over dry cells queues nothing.
void G3DField::QueueLiquidWake(const RotatedDecal& wake)
{
	std::int32_t column = CellOfCoordinate(wake.x);
	std::int32_t row = CellOfCoordinate(wake.z);
	if (liquidCells.empty() || column < 0 || row < 0 || column >= width || row >= height)
		return;
	const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
	for (const std::vector<std::uint8_t>& area : liquidCells) {
		// When the queue is full the remaining copies are dropped.
		if (wakeCount >= RIPPLE_QUEUE_CAPACITY)
			return;
		if (cell < area.size() && area[cell] != 0)
			wakeQueue[wakeCount++] = wake;
	}
}
