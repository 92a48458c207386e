// The model-file reader's tokens and raw reads over files the model writer makes: tags and
// numbers as the grammar writes them, the braceless end token, numbers cut by the end of
// the file, text floats at the end of the buffer, raw values that would run past the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GxWriter.h"
#include "Render/Model/G3DXFile.h"

using namespace gx_writer;

namespace {

G3DXFile Over(const std::string& bytes)
{
	G3DXFile file;
	file.SetBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
	return file;
}

}  // namespace

TEST(G3DXFile, TagsNumbersAndTheEndTokenScanAsTheGrammarWritesThem)
{
	Writer w;
	w.Tag(FRAME).Number(7).End().Tag(MESH_BOXED);
	G3DXFile file = Over(w.Bytes());
	EXPECT_EQ(file.ScanTag(), G3DXFile::TAG_BASE + FRAME);
	EXPECT_EQ(file.ScanNumber(), 7u);
	// The end token has no brace: the tag pattern still yields its value and stops at the
	// next tag's first digit.
	EXPECT_EQ(file.PeekTag(), G3DXFile::END_TAG);
	EXPECT_EQ(file.ScanTag(), G3DXFile::END_TAG);
	EXPECT_EQ(file.ScanTag(), G3DXFile::TAG_BASE + MESH_BOXED);
	EXPECT_EQ(file.Position(), file.Size());
}

TEST(G3DXFile, TheScannerStopsAtMismatchesAndAtTheEnd)
{
	struct Case {
		const char* what;
		std::string bytes;
		const char* pattern;
		int written;
		std::uint32_t value;  // when written
		std::int32_t position;
	};
	const Case cases[] = {
		{"number and letter", "42d", "%ud", 1, 42, 3},
		{"no digit gives 0", "d{", "%ud{", 1, 0, 2},
		{"digits eaten before a wrong letter", "42x", "%ud", 1, 42, 2},
		{"end inside the number writes nothing", "123", "%ud", 0, 0, 3},
		{"wrap-around at 32 bits", "4294967297d", "%ud", 1, 1, 11},
		{"a literal mismatch stops at that byte", "ab", "ax", 0, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DXFile file = Over(c.bytes);
		std::uint32_t value = 0xDEAD;
		EXPECT_EQ(file.Scan(c.pattern, &value), c.written);
		EXPECT_EQ(value, c.written != 0 ? c.value : 0xDEADu);
		EXPECT_EQ(file.Position(), c.position);
	}
}

TEST(G3DXFile, ATextFloatAtTheEndOfTheFileStopsInsideTheBuffer)
{
	G3DXFile file = Over("12.5");
	float real = 0;
	EXPECT_EQ(file.Scan("%f", nullptr, &real), 1);
	EXPECT_FLOAT_EQ(real, 12.5f);
	EXPECT_EQ(file.Position(), 4);
	// Digits and points only are skipped after the conversion: a sign stays.
	G3DXFile signed_ = Over("-3.25d");
	EXPECT_EQ(signed_.Scan("%f", nullptr, &real), 1);
	EXPECT_FLOAT_EQ(real, -3.25f);
	EXPECT_EQ(signed_.Position(), 0);
}

TEST(G3DXFile, RawValuesPastTheEndAreNotReadAndTheSeekIsClamped)
{
	Writer w;
	w.U32(0x11223344).U16(0x5566).F32(2.0f).U8(9);
	G3DXFile file = Over(w.Bytes());
	std::uint32_t u32 = 0;
	std::uint16_t u16 = 0;
	float f = 0;
	std::uint8_t u8 = 0;
	ASSERT_TRUE(file.ReadU32(u32));
	ASSERT_TRUE(file.ReadU16(u16));
	ASSERT_TRUE(file.ReadF32(f));
	EXPECT_EQ(u32, 0x11223344u);
	EXPECT_EQ(u16, 0x5566);
	EXPECT_EQ(f, 2.0f);
	EXPECT_EQ(file.Left(), 1u);
	u32 = 7;
	EXPECT_FALSE(file.ReadU32(u32));
	EXPECT_EQ(u32, 7u);
	EXPECT_EQ(file.Left(), 1u);
	ASSERT_TRUE(file.ReadU8(u8));
	EXPECT_EQ(u8, 9);
	file.Seek(-5);
	EXPECT_EQ(file.Position(), 0);
	file.Seek(1000);
	EXPECT_EQ(file.Position(), file.Size() - 1);
}

TEST(G3DXFile, AWholeFileIsReadAndAnEmptyOneRefused)
{
	const char* name = "gxfile-test.gx";
	std::FILE* out = std::fopen(name, "wb");
	ASSERT_NE(out, nullptr);
	std::fputs("4294901766d", out);
	std::fclose(out);
	G3DXFile file;
	ASSERT_TRUE(file.ReadAll(std::fopen(name, "rb")));
	EXPECT_EQ(file.Size(), 11);
	EXPECT_EQ(file.ScanTag(), G3DXFile::END_TAG);
	out = std::fopen(name, "wb");
	std::fclose(out);
	EXPECT_FALSE(file.ReadAll(std::fopen(name, "rb")));
	EXPECT_FALSE(file.ReadAll(nullptr));
	std::remove(name);
}
