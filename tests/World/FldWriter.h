#pragma once
// Writes terrain files (".fld") of every version for the field's tests: the version word,
// the sizes as text, the terrain frame as a GX chunk (through GxWriter.h), the cell records,
// the texture-coordinate layers, vertex colours, materials, liquid records, placed-object
// records and the height grid, each exactly as given, so that broken files are made by
// giving broken values or by cutting the bytes. Shadow maps (".smp") are BMP files:
// MakeBmp of the renderer tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Render/GxWriter.h"

namespace fld_writer {

constexpr std::uint32_t NO_VERSION = 0;
constexpr std::uint32_t VERSIONS[] = {0x20001113, 0x20001114, 0x20001115, 0x20001116, 0x20001117, 0x20001118,
	0x20001119, 0x20001120, 0x20001121, 0x20001122, 0x20001123};

inline bool HasCellRecords(std::uint32_t v) { return v >= 0x20001120; }
inline bool HasLayerSet(std::uint32_t v) { return v >= 0x20001122; }
inline bool HasLiquids(std::uint32_t v) { return v >= 0x20001114; }
inline bool HasObjects(std::uint32_t v) { return v >= 0x20001115; }
inline bool HasHeightGrid(std::uint32_t v) { return v >= 0x20001119; }
inline bool HasLiquidMaterial(std::uint32_t v) { return v >= 0x20001117; }
inline bool HasLiquidCellRecords(std::uint32_t v) { return v >= 0x20001116; }
inline bool HasEmitters(std::uint32_t v) { return v >= 0x20001121; }

// The terrain frame: a (w + 1) x (h + 1) corner grid of 2.5-unit cells, heights row-major,
// four corner numbers per cell in the mesh's order (the other order for a diagonal of 240).
inline std::string GridFrame(int w, int h, const std::vector<float>& heights, const std::vector<std::uint8_t>& diagonals = {},
	std::int64_t vertexCountOverride = -1, std::int64_t indexCountOverride = -1)
{
	gx_writer::MeshFrame f;
	const int stride = w + 1;
	for (int r = 0; r <= h; ++r) {
		for (int c = 0; c <= w; ++c) {
			const std::size_t at = static_cast<std::size_t>(r * stride + c);
			f.positions.insert(f.positions.end(), {c * 2.5f, at < heights.size() ? heights[at] : 0.0f, r * 2.5f});
			f.normals.insert(f.normals.end(), {0.0f, 1.0f, 0.0f});
			f.uvs.insert(f.uvs.end(), {static_cast<float>(c), static_cast<float>(r)});
		}
	}
	for (int r = 0; r < h; ++r) {
		for (int c = 0; c < w; ++c) {
			const std::uint32_t v00 = static_cast<std::uint32_t>(r * stride + c);
			const std::uint32_t v10 = v00 + 1;
			const std::uint32_t v01 = v00 + static_cast<std::uint32_t>(stride);
			const std::uint32_t v11 = v01 + 1;
			const std::size_t cell = static_cast<std::size_t>(r * w + c);
			if (cell < diagonals.size() && diagonals[cell] == 240)
				f.indices.insert(f.indices.end(), {v10, v00, v11, v01});
			else
				f.indices.insert(f.indices.end(), {v00, v01, v10, v11});
		}
	}
	f.vertexCount = vertexCountOverride;
	f.indexCount = indexCountOverride;
	gx_writer::Writer w2;
	w2.FrameHead(gx_writer::FRAME, "terrain", gx_writer::Identity());
	w2.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_TABLE, {f});
	w2.End();
	return w2.Bytes();
}

// A material list of one material with a texture name (empty: no texture tag).
inline std::string MaterialChunk(const std::string& texture = "", std::uint32_t colour = 0xFFFFFFFF)
{
	gx_writer::Material m;
	m.colour1 = colour;
	m.colour2 = colour;
	m.textureKind = texture.empty() ? 0u : static_cast<std::uint32_t>(gx_writer::TEXTURE_RAW);
	m.texture = texture;
	gx_writer::Writer w;
	w.Materials(gx_writer::MATERIALS_NEW, {m});
	return w.Bytes();
}

struct CellRecord {
	std::uint8_t first = 6;
	std::uint16_t second = 0;
	std::uint8_t diagonal = 0;
	std::uint8_t layerVertexCount = 4;
};

struct LiquidCell {
	std::uint8_t column = 0;
	std::uint8_t row = 0;
	float flowU = 0;
	float flowV = 0;
	float level = 0;
};

struct Emitter {
	float angle = 0;
	float speed = 0;
	float x = 0, y = 0, z = 0;
};

struct Liquid {
	std::int32_t type = 0;
	std::string material = MaterialChunk("water.bmp");  // versions from 0x20001117
	std::vector<LiquidCell> cells;
	std::int64_t cellCount = -1;  // as written; by default the cells'
	std::vector<Emitter> emitters;
	std::int64_t emitterCount = -1;
};

struct Object {
	std::string name;
	bool terminated = true;  // false fills all 260 bytes without a zero
	float position[3] = {0, 0, 0};
	float direction[3] = {0, 0, 1};
	float up[3] = {0, 1, 0};
	float scale[3] = {1, 1, 1};
};

struct Field {
	std::uint32_t version = 0x20001123;  // NO_VERSION writes no version word
	std::int32_t reserved[4] = {1, 2, 3, 4};
	int width = 2;
	int height = 2;
	std::string sizeText;  // replaces "<width>d<height>d" when set
	std::vector<float> heights;  // mesh heights, (width + 1) x (height + 1); zeros by default
	std::string frame;           // replaces the grid frame when set
	std::vector<CellRecord> cells;  // by default width x height plain records
	// The layer set (from 0x20001122): cellCount (-1: width x height), mask, layer arrays (8
	// floats per cell; by default each cell's corners (0,0), (0,1), (1,0), (1,1)) and words.
	std::int64_t layerCellCount = -1;
	std::uint32_t layerMask = 1;
	std::vector<std::vector<float>> layers;
	std::vector<std::uint32_t> layerWords;  // by default 0x80808000
	// Before 0x20001122: the layer-0 coordinates, (sum of the cells' layer vertex counts) x 2 floats.
	std::vector<float> oldLayer;
	std::vector<std::uint32_t> vertexColours;  // by default 0xFFFFFFFF each
	std::int64_t materialCount = -1;           // as written; by default the materials'
	std::vector<std::string> materials = {MaterialChunk("grass.bmp")};
	std::vector<std::uint8_t> cellMaterials;  // before 0x20001122: one per cell
	std::vector<std::uint32_t> materialLayers;  // from 0x20001122: one per material
	std::vector<Liquid> liquids;
	std::int64_t liquidCount = -1;
	std::vector<Object> objects;
	std::int64_t objectCount = -1;
	std::vector<float> heightGrid;  // from 0x20001119; by default the mesh heights
};

class Bytes {
public:
	std::string out;
	void U8(std::uint8_t v) { out += static_cast<char>(v); }
	void U16(std::uint16_t v)
	{
		U8(static_cast<std::uint8_t>(v));
		U8(static_cast<std::uint8_t>(v >> 8));
	}
	void U32(std::uint32_t v)
	{
		U16(static_cast<std::uint16_t>(v));
		U16(static_cast<std::uint16_t>(v >> 16));
	}
	void F32(float v)
	{
		std::uint32_t bits;
		std::memcpy(&bits, &v, sizeof bits);
		U32(bits);
	}
};

inline std::uint32_t CornerCount(const Field& f) { return static_cast<std::uint32_t>((f.width + 1) * (f.height + 1)); }
inline std::uint32_t CellCount(const Field& f) { return static_cast<std::uint32_t>(f.width * f.height); }

// The default corner coordinates of one cell in the layer arrays.
inline void PushCellCorners(std::vector<float>& layer)
{
	layer.insert(layer.end(), {0, 0, 0, 1, 1, 0, 1, 1});
}

inline std::string Write(const Field& f)
{
	Bytes b;
	const std::uint32_t v = f.version;
	const std::uint32_t cells = CellCount(f);
	const std::uint32_t corners = CornerCount(f);
	std::vector<float> heights = f.heights;
	heights.resize(corners, 0.0f);

	if (v != NO_VERSION)
		b.U32(v);
	if (v == 0x20001123) {
		for (std::int32_t r : f.reserved)
			b.U32(static_cast<std::uint32_t>(r));
	}
	b.out += f.sizeText.empty() ? std::to_string(f.width) + "d" + std::to_string(f.height) + "d" : f.sizeText;

	std::vector<CellRecord> records = f.cells;
	if (records.empty())
		records.assign(cells, CellRecord{});
	std::vector<std::uint8_t> diagonals;
	for (const CellRecord& r : records)
		diagonals.push_back(r.diagonal);
	b.out += f.frame.empty() ? GridFrame(f.width, f.height, heights, diagonals) : f.frame;

	std::uint32_t layerVertexTotal = 0;
	if (HasCellRecords(v)) {
		for (const CellRecord& r : records) {
			b.U8(r.first);
			b.U16(r.second);
			b.U8(r.diagonal);
			b.U8(r.layerVertexCount);
			layerVertexTotal += r.layerVertexCount;
		}
	} else {
		layerVertexTotal = cells * 4;
	}

	if (HasLayerSet(v)) {
		const std::uint32_t count = f.layerCellCount >= 0 ? static_cast<std::uint32_t>(f.layerCellCount) : cells;
		b.U32(count);
		b.U32(f.layerMask);
		for (int k = 0, present = 0; k < 4; ++k) {
			if ((f.layerMask & (1u << k)) == 0)
				continue;
			std::vector<float> layer;
			if (static_cast<std::size_t>(present) < f.layers.size())
				layer = f.layers[static_cast<std::size_t>(present)];
			else
				for (std::uint32_t c = 0; c < count; ++c)
					PushCellCorners(layer);
			++present;
			for (float x : layer)
				b.F32(x);
		}
		std::vector<std::uint32_t> words = f.layerWords;
		words.resize(count, 0x80808000u);
		for (std::uint32_t w : words)
			b.U32(w);
	} else {
		std::vector<float> layer = f.oldLayer;
		if (layer.empty())
			for (std::uint32_t c = 0; c < layerVertexTotal / 4; ++c)
				PushCellCorners(layer);
		layer.resize(static_cast<std::size_t>(layerVertexTotal) * 2, 0.0f);
		for (float x : layer)
			b.F32(x);
	}

	std::vector<std::uint32_t> colours = f.vertexColours;
	colours.resize(corners, 0xFFFFFFFFu);
	for (std::uint32_t c : colours)
		b.U32(c);

	if (v != NO_VERSION) {
		b.U32(f.materialCount >= 0 ? static_cast<std::uint32_t>(f.materialCount) : static_cast<std::uint32_t>(f.materials.size()));
		if (!HasLayerSet(v)) {
			std::vector<std::uint8_t> m = f.cellMaterials;
			m.resize(cells, 0);
			for (std::uint8_t x : m)
				b.U8(x);
		} else {
			std::vector<std::uint32_t> l = f.materialLayers;
			l.resize(f.materials.size(), 0);
			for (std::uint32_t x : l)
				b.U32(x);
		}
	}
	for (const std::string& m : f.materials)
		b.out += m;

	if (HasLiquids(v)) {
		b.U32(f.liquidCount >= 0 ? static_cast<std::uint32_t>(f.liquidCount) : static_cast<std::uint32_t>(f.liquids.size()));
		for (const Liquid& l : f.liquids) {
			b.U32(static_cast<std::uint32_t>(l.type));
			if (HasLiquidMaterial(v))
				b.out += l.material;
			const std::uint32_t count = l.cellCount >= 0 ? static_cast<std::uint32_t>(l.cellCount) : static_cast<std::uint32_t>(l.cells.size());
			b.U32(count);
			if (count == 0)
				continue;
			std::uint8_t minC = 255, minR = 255, maxC = 0, maxR = 0;
			for (const LiquidCell& c : l.cells) {
				minC = c.column < minC ? c.column : minC;
				minR = c.row < minR ? c.row : minR;
				maxC = c.column > maxC ? c.column : maxC;
				maxR = c.row > maxR ? c.row : maxR;
			}
			if (HasLiquidCellRecords(v)) {
				for (int i = 0; i < 16; ++i)
					b.U8(i == 0 ? minC : i == 1 ? minR : 0);
				for (int i = 0; i < 16; ++i)
					b.U8(i == 0 ? maxC : i == 1 ? maxR : 0);
				for (const LiquidCell& c : l.cells) {
					b.U8(c.column);
					b.U8(c.row);
					b.U16(0);
					b.F32(c.flowU);
					b.F32(c.flowV);
					b.F32(c.level);
				}
			} else {
				b.U8(minC);
				b.U8(minR);
				b.U8(maxC);
				b.U8(maxR);
				for (const LiquidCell& c : l.cells) {
					b.U8(c.column);
					b.U8(c.row);
				}
			}
			if (HasEmitters(v)) {
				b.U32(l.emitterCount >= 0 ? static_cast<std::uint32_t>(l.emitterCount) : static_cast<std::uint32_t>(l.emitters.size()));
				for (const Emitter& e : l.emitters) {
					b.F32(e.angle);
					b.F32(e.speed);
					b.F32(e.x);
					b.F32(e.y);
					b.F32(e.z);
				}
			}
		}
	}

	if (HasObjects(v)) {
		b.U32(f.objectCount >= 0 ? static_cast<std::uint32_t>(f.objectCount) : static_cast<std::uint32_t>(f.objects.size()));
		for (const Object& o : f.objects) {
			std::string name = o.name;
			name.resize(260, o.terminated ? '\0' : 'x');
			b.out += name;
			for (const float* group : {o.position, o.direction, o.up, o.scale})
				for (int i = 0; i < 3; ++i)
					b.F32(group[i]);
		}
	}

	if (HasHeightGrid(v)) {
		std::vector<float> grid = f.heightGrid.empty() ? heights : f.heightGrid;
		grid.resize(corners, 0.0f);
		for (float x : grid)
			b.F32(x);
	}
	return b.out;
}

}  // namespace fld_writer
