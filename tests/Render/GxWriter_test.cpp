// The model-file writer of the renderer's tests writes the grammar's tokens and payloads
// byte for byte, so the reader's tests can trust the fixtures they build with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GxWriter.h"

using namespace gx_writer;

namespace {

float FloatAt(const std::string& bytes, std::size_t at)
{
	float v;
	std::memcpy(&v, bytes.data() + at, sizeof v);
	return v;
}

}  // namespace

TEST(GxWriter, TokensAreDecimalTagsNumbersAndTheBracelessEnd)
{
	Writer w;
	w.Tag(FRAME_OLDEST).Number(42).End();
	EXPECT_EQ(w.Bytes(), "4294901761d{42d4294901766d");
	Writer raw;
	raw.U8(1).U16(0x0302).U32(0x07060504).F32(1.0f);
	EXPECT_EQ(raw.Bytes(), std::string("\x01\x02\x03\x04\x05\x06\x07\x00\x00\x80\x3F", 11));
}

TEST(GxWriter, FrameKindsDifferInNameLengthMatricesAndFlags)
{
	const Matrix m = Translation(1, 2, 3);
	struct Case {
		std::uint32_t kind;
		std::size_t size;        // bytes of the head for the name "ab"
		std::size_t matrixAt;    // where the first matrix starts
		bool transposed;
	};
	const std::string tag = "42949017xxd{";
	const Case cases[] = {
		{FRAME_OLDEST, tag.size() + 2 + 2 + 128, tag.size() + 2 + 2, true},
		{FRAME_TEXT_FLAGS, tag.size() + 2 + 2 + 128 + 4, tag.size() + 2 + 2, true},
		{FRAME, tag.size() + 4 + 2 + 128 + 4, tag.size() + 4 + 2, false},
		{FRAME_ONE_MATRIX, tag.size() + 4 + 2 + 64 + 4, tag.size() + 4 + 2, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		Writer w;
		w.FrameHead(c.kind, "ab", m, 0x30);
		EXPECT_EQ(w.Bytes().size(), c.size);
		// The translation x sits in float 3 as stored, float 12 when transposed.
		EXPECT_EQ(FloatAt(w.Bytes(), c.matrixAt + 4 * (c.transposed ? 12 : 3)), 1.0f);
	}
}

TEST(GxWriter, AMeshRepeatsOnlyTheArraysItsPerFrameFlagsName)
{
	MeshFrame f = Quad(1.0f);
	// Kind 0x000C, positions per frame, three mesh frames: three position arrays, one set of
	// normals, texture coordinates and indices.
	Writer w;
	w.Mesh(MESH_TABLE, {f, f, f}, 2, {0, 1, 2});
	const std::size_t head = std::string("4294901772d{").size() + 1 + 4 + 4 + 3 * 4;
	const std::size_t counts = 3 * 8;
	const std::size_t positions = 3 * 12 * 4;
	const std::size_t once = 12 * 4 + 8 * 4 + 6 * 2;
	EXPECT_EQ(w.Bytes().size(), head + counts + positions + once + std::string("4294901766d").size());
}

TEST(GxWriter, AMaterialWhoseTextureSlotHoldsTheEndTokenEndsTheList)
{
	Material first;
	first.textureKind = END;
	Material second;
	Writer w;
	w.Materials(MATERIALS_NEW, {first, second});
	// The tag, the counts, one material of 24 bytes, and the end token it stopped at.
	EXPECT_EQ(w.Bytes().size(), std::string("4294901783d{").size() + 8 + 24 + std::string("4294901766d").size());
}
