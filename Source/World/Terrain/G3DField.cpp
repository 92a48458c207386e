/*
 * Builds the terrain field from a file read into memory, then answers height and normal queries
 * and queues ripples on its grid of cells. Load releases the old field only once the new file is
 * read. Parse takes the sections in file order, the version word deciding which are present. The
 * terrain mesh is checked first, because the sizes of later arrays and reads follow from it.
 * Liquids are read before heights are smoothed, and the shadow map before lighting is computed,
 * since each later step tests what the earlier one left.
 */
#include "World/Terrain/G3DField.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Core/Data/DataFile.h"
#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "World/Effect/G3DEffect.h"
#include "World/Visual/Visual.h"

G3DField TerrainField;

namespace {

// The accepted version words; any other first word means a file without one (version 0).
constexpr std::uint32_t FIRST_VERSION = 0x20001113;
// The words 0x2000111A to 0x2000111F lie between the two accepted ranges, so a file starting with
// one is read as having no version word.
constexpr std::uint32_t LAST_EARLY_VERSION = 0x20001119;
constexpr std::uint32_t FIRST_LATE_VERSION = 0x20001120;
constexpr std::uint32_t LAST_VERSION = 0x20001123;
// What each version adds.
constexpr std::uint32_t VERSION_LIQUIDS = 0x20001114;
constexpr std::uint32_t VERSION_OBJECTS = 0x20001115;
// From here on the file stores heightGrid itself; for earlier files SmoothHeights derives it from
// the mesh.
constexpr std::uint32_t VERSION_HEIGHT_GRID = 0x20001119;
constexpr std::uint32_t VERSION_CELL_RECORDS = 0x20001120;
// Changes two sections at once: the coordinate layers gain a count, a mask and a word per cell,
// and ReadMaterials reads one layer word per material instead of one material byte per cell.
constexpr std::uint32_t VERSION_LAYER_SET = 0x20001122;
constexpr std::uint32_t VERSION_RESERVED = 0x20001123;

// 1 + 2 + 1 + 1 bytes, in the order Parse reads them. Parse tests this total once per cell and
// then ignores the results of the four reads, so a new member of the record must be added here
// too.
constexpr std::uint32_t CELL_RECORD_BYTES = 5;
// The fewest bytes a liquid record takes (type and cell count), to bound the count.
constexpr std::uint32_t MIN_LIQUID_RECORD_BYTES = 8;
// The width and height digits: more could wrap the 32-bit scan into the accepted range.
constexpr std::int32_t MAX_SIZE_DIGITS = 9;

bool IsAcceptedVersion(std::uint32_t v)
{
	return (v >= FIRST_VERSION && v <= LAST_EARLY_VERSION) || (v >= FIRST_LATE_VERSION && v <= LAST_VERSION);
}

// The cell of a world coordinate, truncated toward zero; false outside 0 .. count - 1
// (compared unsigned, so that anything at or below -2.5 is outside).
bool CellOf(float coordinate, std::int32_t count, std::int32_t& cell)
{
	// A cell is 2.5 units wide, so 0.4 turns units into cells: 6.0 gives 2.4 and thus cell 2. A
	// coordinate of -1.0 gives -0.4, which truncates to cell 0, so a strip just below zero still
	// counts as the first cell. The test below is written negated so that NaN fails it as well.
	const float scaled = coordinate * 0.4f;
	// Far outside any grid: never converted, so the conversion cannot overflow.
	if (!(scaled > -1.0f && scaled < 131072.0f))
		return false;
	cell = static_cast<std::int32_t>(scaled);
	return static_cast<std::uint32_t>(cell) < static_cast<std::uint32_t>(count);
}

// A decimal size followed by the letter d ("64d").
bool ScanSize(G3DXFile& file, std::int32_t& out)
{
	const std::int32_t start = file.Position();
	std::uint32_t value = 0;
	if (file.Scan("%u", &value) != 1)
		return false;
	// The literal's match is judged by the position alone: it must move on by exactly one
	// character. For "64d" read from position 0, the digits end at 2 and the scan at 3.
	const std::int32_t digitsEnd = file.Position();
	file.Scan("d", nullptr);
	// Ten digits could pass as a small size: 4294967360 is 2^32 + 64 and would wrap to 64. The
	// length counts whatever the number scan consumed.
	if (digitsEnd == start || digitsEnd - start > MAX_SIZE_DIGITS || file.Position() != digitsEnd + 1)
		return false;
	if (value < 1 || value > static_cast<std::uint32_t>(G3DField::MAX_SIDE))
		return false;
	out = static_cast<std::int32_t>(value);
	return true;
}

// A zero vector is left as it is, so a degenerate triangle or a vertex without cells yields a zero
// normal and no division by zero.
void Normalise(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

// The upward normal of the triangle a, b, c (3 floats each).
void TriangleNormal(const float* a, const float* b, const float* c, float out[3])
{
	const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
	const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
	out[0] = e1[1] * e2[2] - e1[2] * e2[1];
	out[1] = e1[2] * e2[0] - e1[0] * e2[2];
	out[2] = e1[0] * e2[1] - e1[1] * e2[0];
	// The flip makes the result independent of the winding, so callers may pass the corners in
	// either order. The flat triangle (0,0,0), (2.5,0,0), (0,0,2.5) first gives y = -6.25 and ends
	// as (0,1,0).
	if (out[1] < 0.0f) {
		out[0] = -out[0];
		out[1] = -out[1];
		out[2] = -out[2];
	}
	Normalise(out);
}

// Looks only at the first visual of the frame. Null is an ordinary answer when no field is loaded,
// and the accessors built on this pass it on.
const G3DMesh* FieldMesh(const G3DFrame* frame)
{
	if (frame == nullptr || frame->visuals == nullptr)
		return nullptr;
	return frame->visuals->mesh;
}

// Plain function with an untyped context, handed to the liquid areas as their ground callback. It
// asks for grid 0, the mesh heights, because heightGrid still holds zeros while ReadLiquids runs.
float MeshGroundHeight(const void* field, float x, float z)
{
	const float point[4] = {x, 0.0f, z, 1.0f};
	float out[4];
	return static_cast<const G3DField*>(field)->GetHeight(out, point, 0)[1];
}

}  // namespace

// A frame goes back only to the renderer that created it. If that renderer has since been replaced
// or is gone, the serial no longer matches and the pointer is not touched.
void FieldFrameRelease::operator()(G3DFrame* frame) const
{
	if (RendererInstance != nullptr && RendererInstance->serial == serial)
		RendererInstance->ReleaseFrame(frame);
}

void FieldLayerSet::Reset(std::uint32_t newMask, std::uint32_t cellsCovered)
{
	// Only the low four bits select layers. A selected layer is sized here to the exact number of
	// floats that Parse then reads into it, and the others stay empty.
	mask = newMask & 0xF;
	cellCount = cellsCovered;
	for (int k = 0; k < LAYER_COUNT; ++k) {
		layers[static_cast<std::size_t>(k)].clear();
		if (Has(k))
			layers[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(cellCount) * FLOATS_PER_CELL, 0.0f);
	}
	// The words exist for each covered cell whatever the mask says; ReadMaterials relies on that
	// when it stores a material byte in them.
	layerWord.assign(cellCount, NEW_WORD);
}

// ---- loading ----

bool G3DField::Load(const wchar_t* path)
{
	// Runs before the file is opened, so it takes effect even when the read fails and the old
	// field stays loaded.
	ClearEffects(1);

	G3DXFile file;
	std::FILE* stream = path != nullptr && *path != L'\0' ? OpenDataFile(path, L"rb") : nullptr;
	if (!file.ReadAll(stream)) {
		const std::wstring text = std::wstring(L"Field file load error(") + (path != nullptr ? path : L"") + L").";
		ShowErrorDialog(text.c_str());
		return false;
	}

	// Must wait until the file is in memory: up to here a failure leaves the previous field
	// usable, from here on it is gone.
	Release();
	if (Parse(file, path))
		return true;
	// A file that could not be read whole leaves no part of itself behind: every query
	// then answers as outside the field.
	Release();
	return false;
}

bool G3DField::Parse(G3DXFile& file, const wchar_t* path)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return false;

	// The version word, or none: then the file starts with the size.
	std::uint32_t word = 0;
	// A file too short for the word and one with an unknown word both become version 0, and the
	// rewind below lets the same bytes be scanned as the size text.
	version = file.ReadU32(word) && IsAcceptedVersion(word) ? word : 0;
	if (version == 0)
		file.Seek(0);
	// An equality test, which suffices while this is also LAST_VERSION. Accepting a later version
	// means deciding here whether its files carry these words too.
	if (version == VERSION_RESERVED) {
		for (std::int32_t& value : reserved) {
			std::uint32_t raw = 0;
			if (!file.ReadU32(raw))
				return false;
			value = static_cast<std::int32_t>(raw);
		}
	}
	std::int32_t w = 0;
	std::int32_t h = 0;
	if (!ScanSize(file, w) || !ScanSize(file, h))
		return false;

	// The terrain frame: its first mesh must be the corner grid with four corners per cell.
	G3DFrame* frame = renderer->CreateFrame("FIELD", G3DFrame::NO_TEMPLATE);
	// Owned by the field before anything is read into it, so the early returns below leave the
	// frame to the Release call in Load.
	fieldFrame = std::unique_ptr<G3DFrame, FieldFrameRelease>(frame, FieldFrameRelease{renderer->serial});
	if (!frame->ReadChunk(file))
		return false;
	frame->SetName("FIELD");
	frame->Prepare();
	// A 64 by 64 field has 4096 cells, 65 * 65 = 4225 corners and 16384 indices.
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h);
	const std::uint32_t cornerTotal = static_cast<std::uint32_t>(w + 1) * static_cast<std::uint32_t>(h + 1);
	const G3DMesh* mesh = FieldMesh(frame);
	if (mesh == nullptr || mesh->GetVertexCount(0) != cornerTotal || mesh->GetIndexCount(0) != cellTotal * 4 ||
		mesh->GetPositions(0) == nullptr || mesh->GetIndices(0) == nullptr)
		return false;
	// ComputeVertexLighting later uses these indices on the positions and normals without a check
	// of its own, so an index out of range has to be refused here.
	const std::uint16_t* indices = mesh->GetIndices(0);
	for (std::uint32_t i = 0; i < cellTotal * 4; ++i) {
		if (indices[i] >= cornerTotal)
			return false;
	}
	// Set only after the mesh has passed, and before the helpers below, which take their sizes
	// from these two members.
	width = w;
	height = h;

	// Per-cell and per-vertex arrays.
	inView.assign(cellTotal, 0);
	seen.assign(cellTotal, 0);
	heightGrid.assign(cornerTotal, 0.0f);
	const float* positions = mesh->GetPositions(0);
	// The height is the second of a vertex's three floats. The queries index this copy as row *
	// (width + 1) + column, so they depend on the mesh storing its corners row by row.
	vertexHeights.resize(cornerTotal);
	for (std::uint32_t v = 0; v < cornerTotal; ++v)
		vertexHeights[v] = positions[v * 3 + 1];
	projected.assign(static_cast<std::size_t>(cornerTotal) * 3, 0.0f);
	vertexColour.assign(cornerTotal, 0);
	baseLight.assign(cornerTotal, 0);
	currentLight.assign(cornerTotal, 0);
	targetLight.assign(cornerTotal, 0);
	// One element per 32 vertices, rounded up: 4225 corners need 133.
	visibleVertices.assign((cornerTotal + 31) / 32, 0);
	pickMarks.assign(cornerTotal, 0);

	// Cell records.
	cells.assign(cellTotal, FieldCell{});
	layerVertexTotal = 0;
	for (std::uint32_t c = 0; c < cellTotal; ++c) {
		FieldCell& cell = cells[c];
		if (version >= VERSION_CELL_RECORDS) {
			if (file.Left() < CELL_RECORD_BYTES)
				return false;
			file.ReadU8(cell.first);
			file.ReadU16(cell.second);
			file.ReadU8(cell.diagonal);
			file.ReadU8(cell.layerVertexCount);
		} else {
			// Files without records get four consecutive corners per cell, so cell 10 starts at
			// 40. The vertex count keeps the FieldCell default, which then decides how many
			// coordinate bytes are read below.
			cell.second = static_cast<std::uint16_t>(c * 4);
		}
		layerVertexTotal += cell.layerVertexCount;
	}

	// Texture-coordinate layers.
	if (version >= VERSION_LAYER_SET) {
		std::uint32_t count = 0;
		std::uint32_t mask = 0;
		// The stored count must match the mesh, since the layers are sized from it and later
		// indexed by cell.
		if (!file.ReadU32(count) || !file.ReadU32(mask) || count != cellTotal)
			return false;
		layers.Reset(mask, count);
		for (int k = 0; k < FieldLayerSet::LAYER_COUNT; ++k) {
			std::vector<float>& layer = layers.layers[static_cast<std::size_t>(k)];
			// A layer absent from the mask takes no bytes in the file, so reading it would shift
			// all that follows.
			if (layers.Has(k) && !file.Read(layer.data(), static_cast<std::uint32_t>(layer.size() * sizeof(float))))
				return false;
		}
		if (!file.Read(layers.layerWord.data(), count * 4))
			return false;
	} else {
		// Layer 0 holds four corners per cell: coordinates beyond those are skipped, not stored.
		layers.Reset(1, cellTotal);
		// Two floats per vertex. For 4096 cells with five vertices each this is 163840 bytes
		// against room for 131072, so 32768 are skipped. With fewer than four per cell the end of
		// the layer stays zero.
		const std::uint32_t bytes = layerVertexTotal * 8;
		const std::uint32_t room = static_cast<std::uint32_t>(layers.layers[0].size() * sizeof(float));
		const std::uint32_t kept = bytes < room ? bytes : room;
		// The bytes left are checked before the skip buffer is allocated, so a large vertex total
		// cannot ask for more memory than the file could fill.
		if (file.Left() < bytes || !file.Read(layers.layers[0].data(), kept))
			return false;
		std::vector<char> skipped(bytes - kept);
		if (!skipped.empty() && !file.Read(skipped.data(), static_cast<std::uint32_t>(skipped.size())))
			return false;
	}

	// Vertex colours.
	if (!file.Read(vertexColour.data(), cornerTotal * 4))
		return false;

	if (!ReadMaterials(file))
		return false;
	// Must run once per load, after the coordinates are read: they are changed in place, and a
	// second pass would shrink them again.
	ShrinkLayers();
	if (version >= VERSION_LIQUIDS && !ReadLiquids(file))
		return false;
	if (version >= VERSION_OBJECTS && !ReadObjects(file))
		return false;
	if (version >= VERSION_HEIGHT_GRID) {
		if (!file.Read(heightGrid.data(), cornerTotal * 4))
			return false;
	} else {
		SmoothHeights();
	}

	// Has to precede the lighting, which chooses its shading by whether shadowTexture is set.
	LoadShadowMap(path);
	ComputeVertexLighting();
	sightSourceCount = 0;
	visibilityReset = 1;
	meshLoaded = true;
	// The cell index buffer and the terrain passes' vertex buffer of this field's size.
	BuildBuffers();
	return true;
}

bool G3DField::ReadMaterials(G3DXFile& file)
{
	G3D* renderer = RendererInstance;
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
	// A file without a version has no count and must hold exactly MAX_MATERIALS sets; its layer
	// words keep the value that Reset gave them.
	std::uint32_t count = MAX_MATERIALS;
	if (version != 0) {
		if (!file.ReadU32(count) || count > MAX_MATERIALS)
			return false;
		if (version < VERSION_LAYER_SET) {
			for (std::uint32_t c = 0; c < cellTotal; ++c) {
				std::uint8_t material = 0;
				if (!file.ReadU8(material))
					return false;
				// Only the low byte is the material: 0xAABBCC00 with material 3 becomes
				// 0xAABBCC03.
				layers.layerWord[c] = (layers.layerWord[c] & 0xFFFFFF00u) | material;
			}
		} else {
			for (std::uint32_t m = 0; m < count; ++m) {
				if (!file.ReadU32(materialLayer[m]))
					return false;
			}
		}
	}
	for (std::uint32_t m = 0; m < count; ++m) {
		G3DMaterialSet* set = renderer->CreateMaterialSet();
		// The set is held and counted before its chunk is read, so one that fails halfway is still
		// dropped by Release.
		materials[m] = HoldMaterialSet(set);
		materialCount = m + 1;
		if (!set->ReadChunk(file))
			return false;
		// The cell lists of the terrain passes exist only for materials in use: a layer byte
		// naming a higher material finds none.
		materialCells[m].assign(cellTotal, 0);
	}
	return true;
}

bool G3DField::ReadLiquids(G3DXFile& file)
{
	std::uint32_t count = 0;
	// Bounds the reserve below by the file itself: with 80 bytes left, at most 10 records are
	// believed.
	if (!file.ReadU32(count) || count > file.Left() / MIN_LIQUID_RECORD_BYTES)
		return false;
	LiquidFieldView view;
	view.width = width;
	view.height = height;
	// Borrowed from the terrain mesh, not copied, so the view is good only while fieldFrame holds
	// that mesh.
	view.vertexPositions = MeshPositions();
	view.groundHeight = &MeshGroundHeight;
	view.context = this;
	liquids.reserve(count);
	for (std::uint32_t i = 0; i < count; ++i) {
		LiquidArea area;
		switch (area.Read(file, version, view)) {
		case LiquidArea::ReadResult::Failed: return false;
		case LiquidArea::ReadResult::Dropped: continue;
		case LiquidArea::ReadResult::Kept: break;
		}
		if (area.type == LiquidArea::MAGMA)
			hasMagma = 1;
		// Built before the area is moved away, because it is derived from the area's cellMap. Both
		// lists grow together, so an index names the same area in liquidCells and liquids.
		std::vector<std::uint8_t> covered(area.cellMap.size(), 0);
		for (std::size_t c = 0; c < covered.size(); ++c)
			covered[c] = area.cellMap[c] != LiquidArea::NO_CELL ? 1 : 0;
		liquidCells.push_back(std::move(covered));
		liquids.push_back(std::move(area));
	}
	// Counts the areas kept, which can be fewer than the file announced.
	liquidCount = static_cast<std::uint32_t>(liquids.size());
	return true;
}

bool G3DField::ReadObjects(G3DXFile& file)
{
	std::uint32_t count = 0;
	if (!file.ReadU32(count) || count > file.Left() / FieldObject::RECORD_BYTES)
		return false;
	for (std::uint32_t i = 0; i < count; ++i) {
		auto object = std::make_unique<FieldObject>();
		if (!object->ReadRecord(file))
			return false;
		// An object whose model cannot be found or placed is dropped.
		if (!object->CreateVisual())
			continue;
		// Placed objects cast no projected shadows.
		if (G3DFrame* root = object->visual->rootFrame) {
			// The root's flag is cleared directly, and direct children without a template go
			// through SetCastShadow. Children with a template id are left as they are.
			root->flags &= ~G3DFrame::FLAG_CAST_SHADOW;
			for (G3DFrame* child = root->firstChild; child != nullptr; child = child->next) {
				if (child->templateId == G3DFrame::NO_TEMPLATE)
					child->SetCastShadow(false, true);
			}
		}
		objects.push_back(std::move(object));
	}
	objectCount = static_cast<std::uint32_t>(objects.size());
	return true;
}

// Also runs on an empty field: a failing Load calls it before and after Parse. Clearing width and
// height makes the queries answer as outside the grid.
void G3DField::Release()
{
	objects.clear();
	objectCount = 0;
	ReleaseShadowMap();
	liquids.clear();
	liquidCells.clear();
	liquidCount = 0;
	vertexHeights.clear();
	heightGrid.clear();
	projected.clear();
	vertexColour.clear();
	baseLight.clear();
	currentLight.clear();
	targetLight.clear();
	visibleVertices.clear();
	pickMarks.clear();
	inView.clear();
	seen.clear();
	cells.clear();
	layerVertexTotal = 0;
	layers = FieldLayerSet{};
	for (std::uint32_t m = 0; m < MAX_MATERIALS; ++m) {
		materialCells[m].clear();
		materialCellCount[m] = 0;
		materialLayer[m] = 0;
		materials[m].reset();
	}
	materialCount = 0;
	fieldFrame.reset();
	ReleaseBuffers();
	meshLoaded = false;
	width = 0;
	height = 0;
	version = 0;
	for (std::int32_t& value : reserved)
		value = 0;
	for (std::int32_t& side : visibleRect)
		side = -1;
}

// ---- queries ----

const float* G3DField::MeshPositions() const
{
	// The pointer belongs to the mesh and ends with it when Release resets the frame.
	const G3DMesh* mesh = FieldMesh(fieldFrame.get());
	return mesh != nullptr ? mesh->GetPositions(0) : nullptr;
}

const std::uint16_t* G3DField::MeshIndices(std::uint32_t& count) const
{
	const G3DMesh* mesh = FieldMesh(fieldFrame.get());
	count = mesh != nullptr ? mesh->GetIndexCount(0) : 0;
	return mesh != nullptr ? mesh->GetIndices(0) : nullptr;
}

std::uint32_t G3DField::GetVertexCount() const
{
	const G3DMesh* mesh = FieldMesh(fieldFrame.get());
	return mesh != nullptr ? mesh->GetVertexCount(0) : 0;
}

// Interpolates over the triangle under the point. out may be the same array as position, since x
// and z are read first and the incoming y is never used. Outside the field the height is 0, which
// a caller cannot tell from ground at 0.
float* G3DField::GetHeight(float* out, const float* position, std::int32_t grid) const
{
	const float x = position[0];
	const float z = position[2];
	out[0] = position[0];
	out[2] = position[2];
	out[3] = position[3];
	const std::vector<float>& heights = grid != 0 ? heightGrid : vertexHeights;
	std::int32_t column = 0;
	std::int32_t row = 0;
	const std::size_t corners = static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
	if (width <= 0 || height <= 0 || heights.size() < corners || !CellOf(x, width, column) || !CellOf(z, height, row)) {
		out[1] = 0.0f;
		return out;
	}
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const auto at = [&](std::int32_t c, std::int32_t r) {
		return heights[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)];
	};
	const float h00 = at(column, row);
	const float h10 = at(column + 1, row);
	const float h01 = at(column, row + 1);
	const float h11 = at(column + 1, row + 1);
	const float fx = x - static_cast<float>(column) * CELL_SIZE;
	const float fz = z - static_cast<float>(row) * CELL_SIZE;
	const float u = fx * 0.4f;
	const float v = fz * 0.4f;
	// The cell is split from its +x corner to its +z corner. At x = 3.5, z = 1 the cell is column
	// 1, row 0, with fx = fz = 1 and u = v = 0.4, so the first triangle applies; heights h00 = 0,
	// h10 = 1, h01 = 2 give 1.2. Both formulas agree on the shared edge, so the ground has no step
	// there.
	if (CELL_SIZE - fx >= fz)
		out[1] = h00 + (h10 - h00) * u + (h01 - h00) * v;
	else
		out[1] = h01 + (h11 - h01) * u + (h10 - h11) * (1.0f - v);
	return out;
}

float* G3DField::GetNormal(float* out, const float* position) const
{
	// Straight up is the answer outside the field. It is written before position is read, so here
	// out must not overlap position, unlike in GetHeight.
	out[0] = 0.0f;
	out[1] = 1.0f;
	out[2] = 0.0f;
	out[3] = 0.0f;
	std::int32_t column = 0;
	std::int32_t row = 0;
	const std::size_t corners = static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
	if (width <= 0 || height <= 0 || vertexHeights.size() < corners || !CellOf(position[0], width, column) ||
		!CellOf(position[2], height, row))
		return out;
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const auto corner = [&](std::int32_t dc, std::int32_t dr, float p[3]) {
		p[0] = static_cast<float>(dc) * CELL_SIZE;
		p[1] = vertexHeights[static_cast<std::size_t>(row + dr) * stride + static_cast<std::size_t>(column + dc)];
		p[2] = static_cast<float>(dr) * CELL_SIZE;
	};
	float p00[3], p10[3], p01[3], p11[3];
	corner(0, 0, p00);
	corner(1, 0, p10);
	corner(0, 1, p01);
	corner(1, 1, p11);
	const float fx = position[0] - static_cast<float>(column) * CELL_SIZE;
	const float fz = position[2] - static_cast<float>(row) * CELL_SIZE;
	// The same split as in GetHeight, so the normal belongs to the triangle the height was taken
	// from.
	if (CELL_SIZE - fx >= fz)
		TriangleNormal(p00, p10, p01, out);
	else
		TriangleNormal(p10, p11, p01, out);
	return out;
}

void G3DField::SmoothHeights()
{
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const std::size_t corners = stride * static_cast<std::size_t>(height + 1);
	if (width <= 0 || height <= 0 || vertexHeights.size() < corners)
		return;
	heightGrid.assign(corners, 0.0f);
	const auto mesh = [&](std::int32_t c, std::int32_t r) {
		return vertexHeights[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)];
	};
	for (std::int32_t r = 0; r <= height; ++r) {
		for (std::int32_t c = 0; c <= width; ++c) {
			// The mean of the corner and its direct neighbours: five samples inside, four on an
			// edge, three at a field corner. A lone peak of 5 among zeros becomes 1. Reading from
			// vertexHeights and writing to heightGrid keeps smoothed values out of later sums.
			float sum = mesh(c, r);
			int n = 1;
			if (c > 0) { sum += mesh(c - 1, r); ++n; }
			if (c < width) { sum += mesh(c + 1, r); ++n; }
			if (r > 0) { sum += mesh(c, r - 1); ++n; }
			if (r < height) { sum += mesh(c, r + 1); ++n; }
			float value = sum / static_cast<float>(n);
			// Under water the grid follows the surface, so that things float on it.
			float level = 0.0f;
			// Only the first liquid area is asked. There is one more corner than cells each way,
			// so the last row and column use the last cell: with width 64, corner 64 asks cell 63.
			if (!liquids.empty() &&
				liquids.front().FindCell(c == width ? width - 1 : c, r == height ? height - 1 : r, level) && level > value)
				value = level;
			heightGrid[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)] = value;
		}
	}
}

void G3DField::ComputeVertexLighting()
{
	const std::uint32_t count = static_cast<std::uint32_t>(vertexHeights.size());
	const float* positions = MeshPositions();
	std::uint32_t indexCount = 0;
	const std::uint16_t* indices = MeshIndices(indexCount);
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(cells.size());
	std::vector<float> normals(static_cast<std::size_t>(count) * 3, 0.0f);

	// Vertex normals: the sum of the normals of the cells around, each the normalised sum of
	// its two drawn triangles.
	if (positions != nullptr && indices != nullptr && indexCount >= cellTotal * 4) {
		for (std::uint32_t c = 0; c < cellTotal; ++c) {
			const std::uint16_t* q = indices + static_cast<std::size_t>(c) * 4;
			const float* p[4];
			for (int i = 0; i < 4; ++i)
				p[i] = positions + static_cast<std::size_t>(q[i]) * 3;
			float a[3], b[3];
			TriangleNormal(p[0], p[1], p[2], a);
			TriangleNormal(p[2], p[1], p[3], b);
			float n[3] = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
			// Gives each cell the same weight at its corners, however much its two triangles
			// differ in direction.
			Normalise(n);
			for (int i = 0; i < 4; ++i) {
				float* vn = &normals[static_cast<std::size_t>(q[i]) * 3];
				vn[0] += n[0];
				vn[1] += n[1];
				vn[2] += n[2];
			}
		}
	}

	const float lx = LIGHT_DIRECTION[0];
	const float ly = LIGHT_DIRECTION[1];
	const float lz = LIGHT_DIRECTION[2];
	const float lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
	baseLight.assign(count, 0);
	for (std::uint32_t v = 0; v < count; ++v) {
		float* n = &normals[static_cast<std::size_t>(v) * 3];
		Normalise(n);
		// Dividing by the light's length makes this a plain cosine, so LIGHT_DIRECTION need not be
		// a unit vector. Without mesh data the normals are zero and so is l.
		const float l = (n[0] * lx + n[1] * ly + n[2] * lz) / lightLength;
		// Under a shadow map the map carries the shading.
		float value = shadowTexture != nullptr ? 0.5f : l - 0.3f;
		if (fullBright != 0)
			value = 1.0f;
		// Needed before the conversion, since l - 0.3 can be negative and a byte cannot hold that.
		// A cosine of 0.8 gives 0.5 and is stored as 127; one facing the light fully reaches 178,
		// and only fullBright gives 255.
		value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
		baseLight[v] = static_cast<std::uint8_t>(value * 255.0f);
	}
	// All three start equal, so a newly loaded field has no difference between current and target
	// light.
	currentLight = baseLight;
	targetLight = baseLight;
}

void G3DField::ShrinkLayers()
{
	for (int k = 0; k < FieldLayerSet::LAYER_COUNT; ++k) {
		if (!layers.Has(k))
			continue;
		std::vector<float>& layer = layers.layers[static_cast<std::size_t>(k)];
		const std::size_t cellsCovered = layer.size() / FieldLayerSet::FLOATS_PER_CELL;
		for (std::size_t c = 0; c < cellsCovered; ++c) {
			float* uv = &layer[c * FieldLayerSet::FLOATS_PER_CELL];
			// Corners 0 and 3 are taken as opposite, so their midpoint is the centre. Centre and
			// step are computed before the loop because it overwrites the corners they come from.
			const float cs = (uv[0] + uv[6]) * 0.5f;
			const float ct = (uv[1] + uv[7]) * 0.5f;
			const float ds = std::fabs(uv[6] - uv[0]) * 0.011f;
			const float dt = std::fabs(uv[7] - uv[1]) * 0.011f;
			for (int corner = 0; corner < 4; ++corner) {
				float& s = uv[corner * 2];
				float& t = uv[corner * 2 + 1];
				// Each coordinate moves toward the centre by 1.1 percent of the cell's extent: a
				// range of 0 to 1 becomes 0.011 to 0.989. With no extent the step is 0 and nothing
				// moves.
				s += cs > s ? ds : -ds;
				t += ct > t ? dt : -dt;
			}
		}
	}
}

void G3DField::QueueLiquidRipple(const DiscDecal& ripple)
{
	std::int32_t column = 0;
	std::int32_t row = 0;
	if (liquidCells.empty() || !CellOf(ripple.x, width, column) || !CellOf(ripple.z, height, row))
		return;
	// Cells are numbered row by row: with width 64, column 3 of row 2 is 131.
	const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
	for (const std::vector<std::uint8_t>& area : liquidCells) {
		// Tested before each write, since one ripple is queued once for each area covering its
		// cell and may fill the queue midway. What no longer fits is dropped.
		if (rippleCount >= RIPPLE_QUEUE_CAPACITY)
			return;
		if (cell < area.size() && area[cell] != 0)
			rippleQueue[rippleCount++] = ripple;
	}
}

