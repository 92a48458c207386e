// The mesh and material-list chunks of the model files. Every count is checked against the
// bytes the file has left before anything is allocated (products in 64 bits), every table
// entry and triangle index against its target once the chunk is read: a chunk that fails a
// check is refused, never read out of bounds later.
#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"

namespace {

// The order of these values matters: ReadChunk takes kinds from KIND_MESH_TABLE up as having raw
// counts and a frame table, from KIND_MESH_SHADOW up as having a shadow mesh, and KIND_MESH_BOXED
// alone as storing its box and face normals. A new kind must fit that ordering. The two lower
// kinds write their counts as text and hold one mesh frame.
constexpr std::uint32_t KIND_MESH_OLDEST = 0x0002;
constexpr std::uint32_t KIND_MESH_16 = 0x0008;
constexpr std::uint32_t KIND_MESH_TABLE = 0x000C;
constexpr std::uint32_t KIND_MESH_SHADOW = 0x0014;
constexpr std::uint32_t KIND_MESH_BOXED = 0x0015;

// The first two hold a single material whose power is text; the other two have raw counts and a
// frame table. KIND_MATERIALS_OLDEST stores no flags.
constexpr std::uint32_t KIND_MATERIALS_OLDEST = 0x0003;
constexpr std::uint32_t KIND_MATERIALS_OLD = 0x0007;
constexpr std::uint32_t KIND_MATERIALS = 0x000E;
constexpr std::uint32_t KIND_MATERIALS_NEW = 0x0017;
constexpr std::uint32_t KIND_TEXTURE_TEXT = 0x0004;
constexpr std::uint32_t KIND_TEXTURE_RAW = 0x000F;
constexpr std::uint32_t KIND_TEXTURE_AND_ALPHA = 0x0013;

// A name over its limit makes the chunk fail; it is not cut short.
constexpr std::uint32_t TEXTURE_NAME_MAX = 259;
constexpr std::uint32_t PAIRED_NAME_MAX = 254;
constexpr std::uint32_t TEXTURE_FILTER_FLAGS = 0x3000;  // linear magnification and minification

// The smallest bytes a mesh frame and a material take in the file.
constexpr std::uint64_t MESH_FRAME_MIN_BYTES = 8;
// Four colours and the power, 4 bytes each; the flags come on top.
constexpr std::uint64_t MATERIAL_MIN_BYTES = 20;

// The subtraction is unsigned, so a tag below the base wraps to a large value and matches no kind.
std::uint32_t KindOf(std::uint32_t tag) { return tag - G3DXFile::TAG_BASE; }

// Callers pass the count in 64 bits, so a large one cannot wrap into a small product that seems to
// fit.
bool Fits(const G3DXFile& reader, std::uint64_t count, std::uint64_t unitBytes)
{
	return count * unitBytes <= reader.Left();
}

// n values of 4 bytes each (u32 or f32) into a new array; null (and false) when they do not
// fit the file.
template <typename T>
bool ReadArray32(G3DXFile& reader, std::uint64_t n, T*& out)
{
	static_assert(sizeof(T) == 4, "32-bit values");
	// Zero values count as success and leave out untouched, so the caller's pointer must already
	// be null.
	if (n == 0 || !Fits(reader, n, 4))
		return n == 0;
	out = new T[static_cast<std::size_t>(n)];
	// The narrowing loses nothing: the byte count was just checked against what is left, and a
	// file stays below 2^31 bytes.
	return reader.Read(out, static_cast<std::uint32_t>(n * 4));
}

bool ReadIndices16(G3DXFile& reader, std::uint64_t n, std::uint16_t*& out)
{
	if (n == 0 || !Fits(reader, n, 2))
		return n == 0;
	out = new std::uint16_t[static_cast<std::size_t>(n)];
	return reader.Read(out, static_cast<std::uint32_t>(n * 2));
}

bool Skip(G3DXFile& reader, std::uint64_t bytes)
{
	// Seek clamps instead of failing, so a skip past the end has to be caught here, before the
	// cast to a signed offset.
	if (bytes > reader.Left())
		return false;
	reader.Seek(reader.Position() + static_cast<std::int32_t>(bytes));
	return true;
}

// A texture name as the file holds it, only its base name: textures are looked up in the
// game's data folders, never at a path a model file names.
std::string BaseName(const std::string& name)
{
	// Cuts after the last slash, backslash or colon: "art/wood.bmp" gives "wood.bmp", and a name
	// without any of them is returned whole.
	const std::size_t slash = name.find_last_of("/\\:");
	return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool ReadName(G3DXFile& reader, std::uint32_t length, std::uint32_t limit, std::string& out)
{
	// Both checks come before the string is sized, so a corrupt length cannot cause a huge
	// allocation. The name has exactly length bytes, with no terminator read; length 0 gives an
	// empty name and succeeds.
	if (length > limit || length > reader.Left())
		return false;
	out.assign(length, '\0');
	return length == 0 || reader.Read(out.data(), length);
}

}  // namespace

bool G3DMesh::ReadChunk(G3DXFile& reader)
{
	const std::uint32_t kind = KindOf(reader.ScanTag());
	if (kind != KIND_MESH_OLDEST && kind != KIND_MESH_16 && kind != KIND_MESH_TABLE && kind != KIND_MESH_SHADOW &&
		kind != KIND_MESH_BOXED) {
		ShowErrorDialogA("Mesh Load Error.");
		return false;
	}
	// Reached only for a known kind, so a refused tag leaves the old mesh intact. The pointers and
	// counts are reset before reading because the early returns below would otherwise leave them
	// naming freed arrays.
	delete[] meshFrames;
	delete[] frameTable;
	meshFrames = nullptr;
	frameTable = nullptr;
	meshFrameCount = 0;
	frameTableCount = 0;
	perFrameFlags = 0;

	const bool raw = kind >= KIND_MESH_TABLE;
	std::uint32_t frames = 1;
	if (raw) {
		std::uint32_t tableCount = 0;
		if (!reader.ReadU8(perFrameFlags) || !reader.ReadU32(frames) || !reader.ReadU32(tableCount))
			return false;
		// Each mesh frame has at least its two 4-byte counts. A claim of 1,000,000 frames with
		// 4,000,000 bytes left needs 8,000,000 and is refused before the array is allocated.
		if (frames == 0 || !Fits(reader, frames, MESH_FRAME_MIN_BYTES))
			return false;
		if (!ReadArray32(reader, tableCount, frameTable))
			return false;
		frameTableCount = tableCount;
	} else {
		// The text kinds have one number here that is read only to move past it.
		reader.ScanNumber();
	}
	meshFrames = new G3DMeshFrame[frames];
	meshFrameCount = frames;

	std::uint32_t storedNormals0 = 0;
	for (std::uint32_t i = 0; i < frames; ++i) {
		G3DMeshFrame& f = meshFrames[i];
		const bool first = i == 0;
		std::uint32_t vertices = 0;
		std::uint32_t indices = 0;
		std::uint32_t normals = 0;
		if (raw) {
			if (!reader.ReadU32(vertices) || !reader.ReadU32(indices))
				return false;
			// Raw kinds store no separate normal count, so the mismatch branch below can run only
			// for the text kinds.
			normals = vertices;
		} else {
			vertices = reader.ScanNumber();
			indices = reader.ScanNumber();
			normals = reader.ScanNumber();
			reader.ScanNumber();
		}
		if (vertices == 0 || indices == 0)
			return false;
		f.vertexCount = vertices;
		f.indexCount = indices;
		// Mesh frame 0 has all the arrays; later ones have just those flagged, and the others stay
		// null. The product is 64-bit because 1431655766 * 3 would wrap to 2 in 32 bits and pass
		// the size check.
		if (first || (perFrameFlags & PER_FRAME_POSITIONS) != 0) {
			if (!ReadArray32(reader, std::uint64_t{vertices} * 3, f.positions))
				return false;
		}
		if (first || (perFrameFlags & PER_FRAME_NORMALS) != 0) {
			if (normals == vertices) {
				if (!ReadArray32(reader, std::uint64_t{vertices} * 3, f.normals))
					return false;
			} else {
				// The stored normals cannot be matched to the vertices, so their 12 bytes each are
				// stepped over and a zeroed array of the right length stands in until
				// RepairNormals runs.
				if (!Skip(reader, std::uint64_t{normals} * 12))
					return false;
				f.normals = new float[static_cast<std::size_t>(vertices) * 3]();
			}
			if (first)
				storedNormals0 = normals;
		}
		if (first || (perFrameFlags & PER_FRAME_UVS) != 0) {
			if (!ReadArray32(reader, std::uint64_t{vertices} * 2, f.uvs))
				return false;
		}
		if (first || (perFrameFlags & PER_FRAME_INDICES) != 0) {
			if (kind == KIND_MESH_OLDEST) {
				std::uint32_t* wide = nullptr;
				if (!ReadArray32(reader, indices, wide))
					return false;
				f.indices = new std::uint16_t[indices];
				for (std::uint32_t k = 0; k < indices; ++k)
					f.indices[k] = static_cast<std::uint16_t>(wide[k]);
				delete[] wide;
			} else if (!ReadIndices16(reader, indices, f.indices)) {
				return false;
			}
		}
		if (kind >= KIND_MESH_SHADOW) {
			// The shadow counts are in the file for each mesh frame, even where the shadow arrays
			// are not, so they must be read to stay in step.
			if (!reader.ReadU32(f.shadowVertexCount) || !reader.ReadU32(f.shadowIndexCount))
				return false;
			if (first || (perFrameFlags & PER_FRAME_POSITIONS) != 0) {
				if (!ReadArray32(reader, std::uint64_t{f.shadowVertexCount} * 3, f.shadowVertices) ||
					!ReadIndices16(reader, f.shadowIndexCount, f.shadowIndices))
					return false;
			}
		}
		if (kind == KIND_MESH_BOXED) {
			if (f.positions != nullptr && !reader.Read(f.box, sizeof f.box))
				return false;
			// There is one normal of 3 floats per triangle: 36 indices give 12 triangles and 36
			// floats. They are stored again when either positions or indices change, since both
			// shape the triangles.
			if (first || (perFrameFlags & (PER_FRAME_POSITIONS | PER_FRAME_INDICES)) != 0) {
				if (!ReadArray32(reader, std::uint64_t{indices / 3} * 3, f.faceNormals) ||
					!ReadArray32(reader, std::uint64_t{f.shadowIndexCount / 3} * 3, f.shadowFaceNormals))
					return false;
			}
		}
	}
	if (reader.ScanTag() != G3DXFile::END_TAG)
		return false;

	// The repair needs positions and indices in place, and it comes before BuildNormals and the
	// final check.
	if (kind == KIND_MESH_OLDEST || kind == KIND_MESH_16) {
		for (std::uint32_t i = 0; i < frames; ++i) {
			if (meshFrames[i].normals != nullptr)
				RepairNormals(i, i == 0 ? storedNormals0 : meshFrames[i].vertexCount);
		}
	}
	if (kind < KIND_MESH_BOXED)
		BuildNormals();
	return IsValid();
}

bool G3DMaterialSet::ReadChunk(G3DXFile& reader)
{
	const std::uint32_t kind = KindOf(reader.ScanTag());
	if (kind != KIND_MATERIALS_OLDEST && kind != KIND_MATERIALS_OLD && kind != KIND_MATERIALS && kind != KIND_MATERIALS_NEW)
		return false;
	delete[] materials;
	delete[] frameTable;
	materials = nullptr;
	frameTable = nullptr;
	count = 0;
	frameCount = 0;

	const bool raw = kind == KIND_MATERIALS || kind == KIND_MATERIALS_NEW;
	std::uint32_t n = 1;
	if (raw) {
		std::uint32_t tableCount = 0;
		if (!reader.ReadU32(n) || !reader.ReadU32(tableCount))
			return false;
		// The count is checked before the materials are allocated. A count of 0 passes, leaves the
		// array null and still needs the end tag.
		if (!Fits(reader, n, MATERIAL_MIN_BYTES) || !ReadArray32(reader, tableCount, frameTable))
			return false;
		frameCount = tableCount;
	}
	if (n != 0)
		materials = new G3DMaterial[n];
	count = n;

	// Without a renderer the names are still parsed, keeping the reader in step, but no texture is
	// loaded.
	G3D* renderer = RendererInstance;
	for (std::uint32_t i = 0; i < n; ++i) {
		G3DMaterial& m = materials[i];
		// The file order is colour1, colour2, colour4, power, colour3, then the flags; reordering
		// these reads would shift the values that follow.
		if (!reader.ReadU32(m.colour1) || !reader.ReadU32(m.colour2) || !reader.ReadU32(m.colour4))
			return false;
		if (raw) {
			if (!reader.ReadF32(m.power))
				return false;
		} else {
			reader.Scan("%f", nullptr, &m.power);
		}
		if (!reader.ReadU32(m.colour3))
			return false;
		if (kind >= KIND_MATERIALS_OLD && !reader.ReadU32(m.flags))
			return false;
		if (kind == KIND_MATERIALS) {
			// The V addressing follows U in these files.
			if ((m.flags & 0x10000) != 0)
				m.flags |= 0x40000;
			// The V bit is the U bit shifted left by two: flags of 0x20000 become 0xA0000.
			if ((m.flags & 0x20000) != 0)
				m.flags |= 0x80000;
		}

		const std::uint32_t textureTag = reader.ScanTag();
		std::string name;
		std::string alpha;
		bool named = false;
		switch (KindOf(textureTag)) {
		case KIND_TEXTURE_TEXT:
			named = ReadName(reader, reader.ScanNumber(), TEXTURE_NAME_MAX, name);
			if (!named)
				return false;
			break;
		case KIND_TEXTURE_RAW: {
			std::uint32_t length = 0;
			if (!reader.ReadU32(length) || !ReadName(reader, length, TEXTURE_NAME_MAX, name))
				return false;
			named = true;
			break;
		}
		case KIND_TEXTURE_AND_ALPHA: {
			std::uint32_t length = 0;
			if (!reader.ReadU32(length) || !ReadName(reader, length, PAIRED_NAME_MAX, name))
				return false;
			// Without a first name the second is skipped and no texture is loaded.
			if (length != 0) {
				std::uint32_t alphaLength = 0;
				if (!reader.ReadU32(alphaLength) || !ReadName(reader, alphaLength, PAIRED_NAME_MAX, alpha))
					return false;
				named = true;
			}
			break;
		}
		// This return bypasses the end of the loop, so colour2 is adjusted here too. The count
		// stays n, and the materials after this one remain as constructed.
		case 0x0006:
			// The end token in a texture slot ends the whole list.
			m.colour2 |= 0x00FFFFFF;
			return IsValid();
		default:
			// No texture tag: the scan stays where it stopped.
			break;
		}
		if (named && !name.empty() && renderer != nullptr) {
			const std::string base = BaseName(name);
			const std::string alphaBase = BaseName(alpha);
			m.texture = renderer->LoadTexture(base.c_str(), alphaBase.empty() ? nullptr : alphaBase.c_str(), 0,
				TEXTURE_FILTER_FLAGS);
		}
		// Keeps the top byte and sets the other three: 0x80123456 becomes 0x80FFFFFF.
		m.colour2 |= 0x00FFFFFF;
	}
	if (reader.ScanTag() != G3DXFile::END_TAG)
		return false;
	return IsValid();
}
