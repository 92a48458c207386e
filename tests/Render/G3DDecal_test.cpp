// Decal and sprite frames built from a sprite sheet: the quad of every key (its cell, its
// scale and its fading colour), the standing and flat orientations, the per-cell blend
// modes merged into a few materials, and the parameters that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "G3DFrameTestSupport.h"
#include "RenderTestSupport.h"

namespace {

constexpr float EPS = 1e-5f;

class DecalTest : public FrameTest {
protected:
	DialogCapture dialogs;
	G3DTexture* sheet = renderer->LoadTexture("sheet.bmp");

	static const G3DMeshFrame& MeshFrameOfKey(const G3DMesh& mesh, std::uint32_t key)
	{
		const std::uint32_t index = mesh.frameTableCount != 0 ? mesh.frameTable[std::min(key, mesh.frameTableCount - 1)] : 0;
		return mesh.meshFrames[index];
	}
	// The colour a frame shows at a key: its mesh frame's vertex colour when the mesh has
	// colours, else the material's.
	static std::uint32_t ColourOfKey(const G3DFrame& frame, std::uint32_t key)
	{
		const G3DMesh& mesh = *frame.visuals->mesh;
		if ((mesh.perFrameFlags & G3DMesh::HAS_COLOURS) != 0) {
			const G3DMeshFrame& f = MeshFrameOfKey(mesh, key);
			if (f.colours != nullptr)
				return f.colours[0];
			return mesh.meshFrames[0].colours[0];
		}
		return frame.visuals->materials->GetColour(static_cast<std::int32_t>(key));
	}
	// Each channel of the previous frame times step, truncated, frame after frame.
	static std::uint32_t Faded(std::uint32_t colour, float step, std::uint32_t frames, bool channels)
	{
		for (std::uint32_t k = 0; k < frames; ++k) {
			std::uint32_t next = 0;
			for (int shift = 0; shift < 32; shift += 8) {
				std::uint32_t byte = (colour >> shift) & 0xFF;
				if (shift == 24 || channels)
					byte = static_cast<std::uint32_t>(static_cast<float>(byte) * step);
				next |= byte << shift;
			}
			colour = next;
		}
		return colour;
	}
};

}  // namespace

TEST_F(DecalTest, EachKeyShowsItsCellScaleAndFade)
{
	// A 4 x 2 sheet, 8 keys, growing by 1.1 and fading by 0.9 per key, standing and facing
	// the camera, 2 wide and 1 high about (0, 0, 0).
	G3DFrame* frame = renderer->CreateFrame("smoke.bmp", -1);
	ASSERT_EQ(frame->MakeDecalFrame(2.0f, 1.0f, 1.1f, 0xFFFFFFFF, 0.9f, 8, sheet, 2, 4, 2, 0, 0, 0, 0x7000, nullptr), 1);
	ASSERT_NE(frame->visuals, nullptr);
	const G3DMesh& mesh = *frame->visuals->mesh;
	EXPECT_EQ(mesh.meshFrameCount, 8u);
	EXPECT_EQ(mesh.frameTableCount, 8u);
	EXPECT_EQ(mesh.perFrameFlags, G3DMesh::PER_FRAME_UVS | G3DMesh::PER_FRAME_POSITIONS | G3DMesh::HAS_COLOURS);
	EXPECT_EQ(frame->GetKeyCount(), 8);

	struct Case {
		std::uint32_t key;
		float uLow, uHigh, vLow, vHigh;
	};
	const Case cases[] = {
		{0, 0.0f, 0.25f, 0.0f, 0.5f},
		{3, 0.75f, 1.0f, 0.0f, 0.5f},
		{4, 0.0f, 0.25f, 0.5f, 1.0f},
		{7, 0.75f, 1.0f, 0.5f, 1.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		const auto key = static_cast<std::int32_t>(c.key);
		const float* uv = mesh.GetUVs(key);
		ASSERT_NE(uv, nullptr);
		const float expectedUv[8] = {c.uLow, c.vLow, c.uLow, c.vHigh, c.uHigh, c.vLow, c.uHigh, c.vHigh};
		for (int i = 0; i < 8; ++i)
			EXPECT_NEAR(uv[i], expectedUv[i], EPS) << "uv " << i;

		const float s = std::pow(1.1f, static_cast<float>(c.key));
		const float* p = mesh.GetPositions(key);
		ASSERT_NE(p, nullptr);
		const float expected[12] = {-1, 0.5f, 0, -1, -0.5f, 0, 1, 0.5f, 0, 1, -0.5f, 0};
		for (int i = 0; i < 12; ++i)
			EXPECT_NEAR(p[i], expected[i] * s, 1e-4f) << "position " << i;

		// Only alpha fades for a blend other than the additive one.
		EXPECT_EQ(ColourOfKey(*frame, c.key), Faded(0xFFFFFFFF, 0.9f, c.key, false));
	}
	// 255 x 0.9 three times, each step truncated.
	EXPECT_EQ(ColourOfKey(*frame, 3) >> 24, 185u);
	// A key beyond the sheet stays on the last cell.
	EXPECT_NEAR(mesh.GetUVs(20)[0], 0.75f, EPS);

	// One material of the sheet, coloured and blended as asked; the prepared root.
	const G3DMaterialSet& set = *frame->visuals->materials;
	ASSERT_EQ(set.count, 1u);
	EXPECT_EQ(set.frameCount, 0u);
	EXPECT_EQ(set.materials[0].texture, sheet);
	EXPECT_EQ(set.materials[0].BlendMode(), 2u);
	EXPECT_EQ(set.materials[0].colour1, 0xFFFFFFFFu);
	EXPECT_EQ(set.refCount, 1u);
	ASSERT_NE(frame->modelInfo, nullptr);
	ASSERT_NE(frame->modelInfo->bounds, nullptr);
	EXPECT_EQ(frame->modelInfo->bounds->matrixSlotCount, 1u);
	// A blended quad casts no shadow and has no solid box.
	EXPECT_EQ(frame->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(DecalTest, TheOrientationChoosesStandingOrFlatAndTheBillboardBits)
{
	struct Case {
		std::uint32_t decalFlags;
		std::uint32_t flagsBefore;  // billboard bits the frame had
		std::uint32_t bitsAfter;
		bool standing;
	};
	const Case cases[] = {
		{0x7000, 0, 0x7000, true},       // faces the camera
		{0x1000, 0, 0x1000, true},       // turns about its own x axis
		{0x2000, 0x1000, 0x3000, true},  // bits are added to what the frame had
		{0x4000, 0x7000, 0, false},      // lies on the ground, never turned
		{0, 0x2000, 0x2000, false},      // flat, the frame's bits left as they were
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.decalFlags);
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		frame->flags |= c.flagsBefore;
		Translate(frame, 5, 6, 7);
		// 2 wide, 4 high about (1, 2, 3).
		ASSERT_EQ(frame->MakeDecalFrame(2.0f, 4.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1, sheet, 0, 1, 1, 1, 2, 3, c.decalFlags,
					  nullptr),
			1);
		EXPECT_EQ(frame->flags & G3DFrame::BILLBOARD_BITS, c.bitsAfter);
		EXPECT_EQ(frame->matrix[3], 0.0f);  // the matrix is the identity again
		EXPECT_EQ(frame->matrix[11], 0.0f);
		const G3DMesh& mesh = *frame->visuals->mesh;
		EXPECT_EQ(mesh.meshFrameCount, 1u);
		const float* p = mesh.GetPositions(0);
		const std::vector<float> standing = {0, 4, 3, 0, 0, 3, 2, 4, 3, 2, 0, 3};
		const std::vector<float> flat = {0, 2, 1, 0, 2, 5, 2, 2, 1, 2, 2, 5};
		const std::vector<float>& expected = c.standing ? standing : flat;
		for (int i = 0; i < 12; ++i)
			EXPECT_NEAR(p[i], expected[i], EPS) << "position " << i;
		// The normals point up; the one cell spans the texture.
		for (int v = 0; v < 4; ++v)
			EXPECT_EQ(mesh.GetNormals(0)[v * 3 + 1], 1.0f);
		const float uv[8] = {0, 0, 0, 1, 1, 0, 1, 1};
		for (int i = 0; i < 8; ++i)
			EXPECT_EQ(mesh.GetUVs(0)[i], uv[i]);
		const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
		for (int i = 0; i < 6; ++i)
			EXPECT_EQ(mesh.GetIndices(0)[i], indices[i]);
		// One cell in one colour: the colour lives in the material alone.
		EXPECT_EQ(mesh.perFrameFlags & G3DMesh::HAS_COLOURS, 0);
		// An opaque quad has a box and casts a shadow.
		float min[3];
		float max[3];
		frame->GetBoundingBox(min, max);
		EXPECT_NEAR(min[0], 0.0f, EPS);
		EXPECT_NEAR(max[0], 2.0f, EPS);
		EXPECT_NE(frame->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	}
}

TEST_F(DecalTest, TheAdditiveBlendFadesEveryChannel)
{
	struct Case {
		std::uint32_t blendMode;
		std::uint32_t frame1;
		std::uint32_t frame2;
	};
	const Case cases[] = {
		{4, 0x647F4020, 0x323F2010},  // half as bright in every channel, frame after frame
		{2, 0x64FF8040, 0x32FF8040},  // only alpha
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.blendMode);
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		ASSERT_EQ(frame->MakeDecalFrame(1.0f, 1.0f, 1.0f, 0xC8FF8040, 0.5f, 3, sheet, c.blendMode, 1, 1, 0, 0, 0, 0x7000,
					  nullptr),
			1);
		const G3DMesh& mesh = *frame->visuals->mesh;
		// One position frame and one cell, three colour frames.
		EXPECT_EQ(mesh.meshFrameCount, 3u);
		EXPECT_EQ(mesh.perFrameFlags, G3DMesh::HAS_COLOURS);
		EXPECT_EQ(ColourOfKey(*frame, 0), 0xC8FF8040u);
		EXPECT_EQ(ColourOfKey(*frame, 1), c.frame1);
		EXPECT_EQ(ColourOfKey(*frame, 2), c.frame2);
		EXPECT_EQ(frame->visuals->materials->materials[0].BlendMode(), c.blendMode);
	}
}

TEST_F(DecalTest, AGrowingColourStepSaturatesInsteadOfWrapping)
{
	G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
	ASSERT_EQ(frame->MakeDecalFrame(1.0f, 1.0f, 1.0f, 0xC8804020, 1.5f, 3, sheet, 4, 1, 1, 0, 0, 0, 0x7000, nullptr), 1);
	EXPECT_EQ(ColourOfKey(*frame, 1), 0xFFC06030u);
	EXPECT_EQ(ColourOfKey(*frame, 2), 0xFFFF9048u);
}

TEST_F(DecalTest, PerCellBlendModesBecomeOneMaterialPerDistinctMode)
{
	// A 4 x 4 sheet whose first seven cells glow additively and the rest blend normally.
	std::uint32_t modes[16];
	for (std::uint32_t n = 0; n < 16; ++n)
		modes[n] = n < 7 ? 4 : 2;
	G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
	ASSERT_EQ(frame->MakeDecalFrame(0.5f, 0.5f, 1.0f, 0xFF102030, 1.0f, 1, sheet, 4, 4, 4, 0, 0, 0.5f, 0x7000, modes), 1);
	const G3DMaterialSet& set = *frame->visuals->materials;
	ASSERT_EQ(set.count, 2u);
	ASSERT_EQ(set.frameCount, 16u);
	for (std::uint32_t n = 0; n < 16; ++n)
		EXPECT_EQ(set.frameTable[n], n < 7 ? 0u : 1u) << "cell " << n;
	for (std::uint32_t m = 0; m < 2; ++m) {
		EXPECT_EQ(set.materials[m].texture, sheet);
		EXPECT_EQ(set.materials[m].colour1, 0xFF102030u);
		EXPECT_EQ(set.materials[m].colour2, 0xFF102030u);
	}
	EXPECT_EQ(set.GetBlendMode(6), 4);
	EXPECT_EQ(set.GetBlendMode(7), 2);
	// 16 cells in one colour: the colour rides along in mesh frame 0.
	const G3DMesh& mesh = *frame->visuals->mesh;
	EXPECT_EQ(mesh.meshFrameCount, 16u);
	EXPECT_EQ(mesh.perFrameFlags, G3DMesh::PER_FRAME_UVS | G3DMesh::HAS_COLOURS);
	EXPECT_EQ(frame->GetKeyCount(), 16);

	// Cells that all blend alike keep a single material without a table.
	std::uint32_t same[2] = {3, 3};
	G3DFrame* plain = renderer->CreateFrame(nullptr, -1);
	ASSERT_EQ(plain->MakeDecalFrame(1.0f, 1.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1, sheet, 0, 2, 1, 0, 0, 0, 0x7000, same), 1);
	EXPECT_EQ(plain->visuals->materials->count, 1u);
	EXPECT_EQ(plain->visuals->materials->frameCount, 0u);
	EXPECT_EQ(plain->visuals->materials->materials[0].BlendMode(), 3u);
}

TEST_F(DecalTest, InvalidParametersShowTheDialogAndLeaveTheFrameAsItWas)
{
	struct Case {
		const char* what;
		float width, height;
		std::uint32_t columns, rows, frameCount;
	};
	const Case cases[] = {
		{"rows 0", 1, 1, 4, 0, 8},
		{"columns 0", 1, 1, 0, 2, 8},
		{"width 0", 0, 1, 1, 1, 1},
		{"height below 0", 1, -2, 1, 1, 1},
		{"width not a number", std::nanf(""), 1, 1, 1, 1},
		{"a sheet too large to be one", 1, 1, 0x10000, 0x10000, 1},
		{"more keys than a sheet has cells", 1, 1, 1, 1, 0x80000000u},
	};
	G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
	G3DMesh* mesh = Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0});
	AddVisual(frame, mesh, Set(sheet));
	Translate(frame, 1, 2, 3);
	frame->flags |= G3DFrame::BILLBOARD_Y;
	const std::uint32_t flagsBefore = frame->flags;
	G3DVisualObject* visualsBefore = frame->visuals;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		dialogs.Texts().clear();
		EXPECT_EQ(frame->MakeDecalFrame(c.width, c.height, 1.1f, 0xFFFFFFFF, 0.9f, c.frameCount, sheet, 2, c.columns,
					  c.rows, 0, 0, 0, 0x4000, nullptr),
			0);
		ASSERT_EQ(dialogs.Texts().size(), 1u);
		EXPECT_EQ(dialogs.Texts()[0], L"\r\nG3DFrame::MakeDecalFrame Error : invalid parameter");
		EXPECT_EQ(frame->flags, flagsBefore);
		EXPECT_EQ(frame->visuals, visualsBefore);
		EXPECT_EQ(frame->visuals->mesh, mesh);
		EXPECT_EQ(frame->matrix[3], 1.0f);
		EXPECT_EQ(frame->modelInfo, nullptr);
	}
}

TEST_F(DecalTest, ARebuiltDecalReplacesTheOldQuad)
{
	G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
	ASSERT_EQ(frame->MakeDecalFrame(1.0f, 1.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1, sheet, 0, 1, 1, 0, 0, 0, 0x4000, nullptr), 1);
	G3DMesh* first = frame->visuals->mesh;
	const size_t meshes = renderer->meshes.size();
	ASSERT_EQ(frame->MakeDecalFrame(3.0f, 3.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1, sheet, 0, 1, 1, 0, 0, 0, 0x4000, nullptr), 1);
	EXPECT_NE(frame->visuals->mesh, first);
	// The old quad's mesh had no other holder and is gone.
	EXPECT_EQ(renderer->meshes.size(), meshes);
	float min[3];
	float max[3];
	frame->GetBoundingBox(min, max);
	EXPECT_NEAR(max[0], 1.5f, EPS);
}
