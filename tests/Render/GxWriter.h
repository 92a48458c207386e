#pragma once
// Writes GX model files for the renderer's tests: the chunk grammar of the model files
// (decimal tag, number and end tokens around raw little-endian payloads), for every frame,
// mesh, material-list, texture-name, visual-object, keyframe-track and baked-animation kind.
// A fixture is built by nesting the chunk writers as the grammar nests the chunks; every
// field is written exactly as given, so broken files are made by giving broken values (or by
// cutting the bytes).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gx_writer {

// The chunk kinds (the low 16 bits of a tag).
enum Kind : std::uint32_t {
	TRACK = 0x0000,
	FRAME_OLDEST = 0x0001,
	MESH_OLDEST = 0x0002,
	MATERIALS_OLDEST = 0x0003,
	TEXTURE_TEXT = 0x0004,
	END = 0x0006,
	VISUAL_OLD = 0x0007,  // also the old material list inside a visual object
	MESH_16 = 0x0008,
	ANIMATION_TRANSPOSED = 0x0009,
	FRAME_TEXT = 0x000A,
	FRAME_TEXT_FLAGS = 0x000B,
	MESH_TABLE = 0x000C,
	VISUAL = 0x000D,
	MATERIALS = 0x000E,
	TEXTURE_RAW = 0x000F,
	FRAME = 0x0010,
	ANIMATION = 0x0011,
	FRAME_ONE_MATRIX = 0x0012,
	TEXTURE_AND_ALPHA = 0x0013,
	MESH_SHADOW = 0x0014,
	MESH_BOXED = 0x0015,
	ANIMATION_INDEXED = 0x0016,
	MATERIALS_NEW = 0x0017,
};

using Matrix = std::vector<float>;  // 16 floats, row-major (the renderer's convention)

inline Matrix Identity()
{
	return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline Matrix Translation(float x, float y, float z)
{
	return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

inline Matrix Transposed(const Matrix& m)
{
	Matrix t(16);
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			t[c * 4 + r] = m[r * 4 + c];
	return t;
}

// One material of a material list.
struct Material {
	std::uint32_t colour1 = 0xFFFFFFFF;
	std::uint32_t colour2 = 0xFFFFFFFF;
	std::uint32_t colour4 = 0;
	float power = 0;
	std::uint32_t colour3 = 0;
	std::uint32_t flags = 0;  // written for the kinds from 0x0007 on
	// The texture tag after the material: TEXTURE_TEXT, TEXTURE_RAW, TEXTURE_AND_ALPHA,
	// END (ends the list at once) or 0 (no tag at all).
	std::uint32_t textureKind = TEXTURE_RAW;
	std::string texture;
	std::string alphaTexture;  // TEXTURE_AND_ALPHA only
};

// One mesh frame of a mesh; which arrays are written follows the mesh's per-frame flags.
struct MeshFrame {
	std::vector<float> positions;  // 3 per vertex
	std::vector<float> normals;    // 3 per normal
	std::vector<float> uvs;        // 2 per vertex
	std::vector<std::uint32_t> indices;
	std::vector<float> shadowVertices;  // 3 per vertex
	std::vector<std::uint16_t> shadowIndices;
	std::vector<float> box;                // 24 floats (0x0015 with positions)
	std::vector<float> faceNormals;        // 3 per triangle (0x0015)
	std::vector<float> shadowFaceNormals;  // 3 per shadow triangle (0x0015)
	// Counts as written; by default the arrays' own.
	std::int64_t vertexCount = -1;
	std::int64_t indexCount = -1;
	std::int64_t normalCount = -1;  // the oldest kinds only
};

struct Key {
	std::uint32_t frame;
	float values[4];
};

class Writer {
public:
	const std::string& Bytes() const { return out; }

	// ---- tokens ----
	Writer& Tag(std::uint32_t kind)
	{
		out += std::to_string(0xFFFF0000u + kind) + "d{";
		return *this;
	}
	Writer& Number(std::uint32_t value)
	{
		out += std::to_string(value) + "d";
		return *this;
	}
	Writer& End()
	{
		out += std::to_string(0xFFFF0000u + END) + "d";
		return *this;
	}
	Writer& TextFloat(float value)
	{
		// Digits and one point: what the reader's scanner skips after atof.
		char text[32];
		std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value < 0 ? -value : value));
		out += text;
		return *this;
	}
	Writer& U8(std::uint8_t v)
	{
		out += static_cast<char>(v);
		return *this;
	}
	Writer& U16(std::uint16_t v)
	{
		return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8));
	}
	Writer& U32(std::uint32_t v)
	{
		return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
	}
	Writer& F32(float v)
	{
		std::uint32_t bits;
		std::memcpy(&bits, &v, sizeof bits);
		return U32(bits);
	}
	Writer& Floats(const std::vector<float>& values)
	{
		for (float v : values)
			F32(v);
		return *this;
	}
	Writer& Raw(const std::string& bytes)
	{
		out += bytes;
		return *this;
	}

	// ---- chunks ----

	// A frame chunk's head: tag, name, matrix (transposed for the text kinds), the second
	// matrix where the kind has one, and the flags where it has them. The children and the
	// End() follow.
	Writer& FrameHead(std::uint32_t kind, const std::string& name, const Matrix& matrix, std::uint32_t flags = 0x210030)
	{
		Tag(kind);
		const bool text = kind == FRAME_OLDEST || kind == FRAME_TEXT || kind == FRAME_TEXT_FLAGS;
		if (text)
			Number(static_cast<std::uint32_t>(name.size()));
		else
			U32(static_cast<std::uint32_t>(name.size()));
		Raw(name);
		Floats(text ? Transposed(matrix) : matrix);
		if (kind != FRAME_ONE_MATRIX)
			Floats(Identity());
		if (kind == FRAME_TEXT_FLAGS || kind == FRAME || kind == FRAME_ONE_MATRIX)
			U32(flags);
		return *this;
	}

	// A keyframe track: kind 0 rotation, 1 scale, 2 position.
	Writer& Track(std::uint32_t trackKind, std::uint32_t lastFrame, const std::vector<Key>& keys)
	{
		Tag(TRACK).Number(trackKind).Number(lastFrame).Number(static_cast<std::uint32_t>(keys.size()));
		for (const Key& key : keys) {
			U32(key.frame);
			for (float v : key.values)
				F32(v);
		}
		return End();
	}

	// A baked animation (0x0009 stores its matrices transposed; 0x0016 adds the index table).
	Writer& Animation(std::uint32_t kind, const std::vector<Matrix>& matrices, const std::vector<std::uint16_t>& indices = {})
	{
		Tag(kind).Number(static_cast<std::uint32_t>(matrices.size()));
		for (const Matrix& m : matrices)
			Floats(kind == ANIMATION_TRANSPOSED ? Transposed(m) : m);
		if (kind == ANIMATION_INDEXED) {
			Number(static_cast<std::uint32_t>(indices.size()));
			for (std::uint16_t i : indices)
				U16(i);
		}
		return End();
	}

	// A material list of a kind; frameTable only for 0x000E and 0x0017.
	Writer& Materials(std::uint32_t kind, const std::vector<Material>& materials, const std::vector<std::uint32_t>& frameTable = {})
	{
		Tag(kind);
		const bool raw = kind == MATERIALS || kind == MATERIALS_NEW;
		if (raw) {
			U32(static_cast<std::uint32_t>(materials.size())).U32(static_cast<std::uint32_t>(frameTable.size()));
			for (std::uint32_t entry : frameTable)
				U32(entry);
		}
		for (const Material& m : materials) {
			U32(m.colour1).U32(m.colour2).U32(m.colour4);
			if (raw)
				F32(m.power);
			else
				TextFloat(m.power);
			U32(m.colour3);
			if (kind >= VISUAL_OLD)
				U32(m.flags);
			switch (m.textureKind) {
			case TEXTURE_TEXT: Tag(TEXTURE_TEXT).Number(static_cast<std::uint32_t>(m.texture.size())).Raw(m.texture); break;
			case TEXTURE_RAW: Tag(TEXTURE_RAW).U32(static_cast<std::uint32_t>(m.texture.size())).Raw(m.texture); break;
			case TEXTURE_AND_ALPHA:
				Tag(TEXTURE_AND_ALPHA).U32(static_cast<std::uint32_t>(m.texture.size())).Raw(m.texture);
				U32(static_cast<std::uint32_t>(m.alphaTexture.size())).Raw(m.alphaTexture);
				break;
			case END: End(); return *this;
			default: break;
			}
		}
		return End();
	}

	// A mesh of a kind. perFrameFlags and frameTable are written for 0x000C and above; the
	// older kinds have one mesh frame.
	Writer& Mesh(std::uint32_t kind, const std::vector<MeshFrame>& frames, std::uint8_t perFrameFlags = 0,
		const std::vector<std::uint32_t>& frameTable = {})
	{
		Tag(kind);
		const bool raw = kind >= MESH_TABLE;
		if (raw) {
			U8(perFrameFlags).U32(static_cast<std::uint32_t>(frames.size())).U32(static_cast<std::uint32_t>(frameTable.size()));
			for (std::uint32_t entry : frameTable)
				U32(entry);
		} else {
			Number(0);
		}
		for (std::size_t i = 0; i < frames.size(); ++i) {
			const MeshFrame& f = frames[i];
			const bool first = i == 0;
			const std::uint32_t vertices = static_cast<std::uint32_t>(f.vertexCount >= 0 ? f.vertexCount : f.positions.size() / 3);
			const std::uint32_t indices = static_cast<std::uint32_t>(f.indexCount >= 0 ? f.indexCount : f.indices.size());
			const std::uint32_t normals = static_cast<std::uint32_t>(f.normalCount >= 0 ? f.normalCount : f.normals.size() / 3);
			if (raw)
				U32(vertices).U32(indices);
			else
				Number(vertices).Number(indices).Number(normals).Number(0);
			if (first || (perFrameFlags & 2) != 0)
				Floats(f.positions);
			if (first || (perFrameFlags & 4) != 0)
				Floats(f.normals);
			if (first || (perFrameFlags & 1) != 0)
				Floats(f.uvs);
			if (first || (perFrameFlags & 8) != 0) {
				for (std::uint32_t index : f.indices) {
					if (kind == MESH_OLDEST)
						U32(index);
					else
						U16(static_cast<std::uint16_t>(index));
				}
			}
			if (kind >= MESH_SHADOW) {
				const std::uint32_t shadowVertices = static_cast<std::uint32_t>(f.shadowVertices.size() / 3);
				const std::uint32_t shadowIndices = static_cast<std::uint32_t>(f.shadowIndices.size());
				U32(shadowVertices).U32(shadowIndices);
				if (first || (perFrameFlags & 2) != 0) {
					Floats(f.shadowVertices);
					for (std::uint16_t index : f.shadowIndices)
						U16(index);
				}
			}
			if (kind == MESH_BOXED) {
				if (first || (perFrameFlags & 2) != 0)
					Floats(f.box);
				if (first || (perFrameFlags & (2 | 8)) != 0) {
					Floats(f.faceNormals);
					Floats(f.shadowFaceNormals);
				}
			}
		}
		return End();
	}

	// A visual object's head (0x0007 or 0x000D); then the caller writes an optional material
	// list, IgnoredNumber() where the next tag asks for it, and the mesh.
	Writer& VisualHead(std::uint32_t kind) { return Tag(kind); }
	// The number token a visual object reads and ignores before its mesh when the tag after
	// its own is 0xFFFF0007 or lower.
	Writer& IgnoredNumber(std::uint32_t value = 0) { return Number(value); }

private:
	std::string out;
};

// A unit quad in the z = 0 plane facing -z, one mesh frame of kind 0x0015 with its box and
// face normals, for the tests that draw a model.
inline MeshFrame Quad(float half)
{
	MeshFrame f;
	f.positions = {-half, -half, 0, half, -half, 0, half, half, 0, -half, half, 0};
	f.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
	f.uvs = {0, 1, 1, 1, 1, 0, 0, 0};
	f.indices = {0, 1, 2, 0, 2, 3};
	f.box = {-half, half, 0, half, half, 0, -half, half, 0, half, half, 0,
		-half, -half, 0, half, -half, 0, -half, -half, 0, half, -half, 0};
	f.faceNormals = {0, 0, -1, 0, 0, -1};
	return f;
}

}  // namespace gx_writer
