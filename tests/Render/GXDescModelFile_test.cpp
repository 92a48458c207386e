// Model files loaded through their descriptions in "gxdesc.ini": sprite models (bitmaps and
// targas) made the quad of their section's keys, bad keys shown and left at their defaults,
// sprites without a section or without a texture, GX models read from the file their section names; and the section and key
// lookups of the description file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GxWriter.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "RenderTestSupport.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"
#include "World/Model/GxDescStore.h"

using namespace gx_writer;

namespace {

constexpr float EPS = 1e-5f;

// The description file of the tests, found in "kvaro/common/" by the data-file lookup.
constexpr char DESCRIPTIONS[] =
	"; model descriptions\n"
	"[Files]\n"
	"smoke.bmp\n"
	"\n"
	"[smoke.bmp]\n"
	"name=smoke.bmp smokea.bmp ; the sheet and its alpha\n"
	"size=2 3\n"
	"dimension=4 2\n"
	"blend=one-one\n"
	"decal=up\n"
	"[ONE.BMP]\n"
	"name=one.bmp\n"
	"size=2\n"
	"[glow.tga]\n"
	"name = glow.tga\n"
	"size=1 0.5\n"
	"blend=GLOW\n"
	"decal=y\n"
	"[odd.bmp]\n"
	"name=..\\..\\..\\odd.bmp\n"
	"blend=sparkle\n"
	"decal=sideways\n"
	"size=nan\n"
	"[noname.bmp]\n"
	"size=2\n"
	"[empty.bmp]\n"
	"dimension=0 2\n"
	"name=one.bmp\n"
	"[tank.gx]\n"
	"name=heavy_tank.gx\n";

void WriteText(const char* path, const char* text)
{
	std::FILE* out = std::fopen(path, "wb");
	ASSERT_NE(out, nullptr);
	std::fwrite(text, 1, std::strlen(text), out);
	std::fclose(out);
}

// A one-frame model raised by height.
void WriteGx(const char* path, float height)
{
	Writer w;
	w.FrameHead(FRAME, "root", Translation(0, height, 0));
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {Material{0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, "", ""}})
		.Mesh(MESH_BOXED, {Quad(1.0f)});
	w.End();
	std::FILE* out = std::fopen(path, "wb");
	ASSERT_NE(out, nullptr);
	std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), out);
	std::fclose(out);
}

std::vector<std::uint8_t> Grey(std::size_t pixels, std::size_t bytesPerPixel)
{
	return std::vector<std::uint8_t>(pixels * bytesPerPixel, 0x80);
}

// The dialogs shown so far, for failure messages (letters outside ASCII as '?').
std::string Shown()
{
	std::string all;
	for (const std::wstring& text : DialogCapture::Texts()) {
		for (wchar_t c : text)
			all.push_back(c < 0x80 ? static_cast<char>(c) : '?');
		all += " | ";
	}
	return all;
}

class ModelFileTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		GxDescStore::Clear();
		MakeFolders("kvaro/common");
		WriteText("kvaro/common/gxdesc.ini", DESCRIPTIONS);
		WriteFileBytes("smoke.bmp", MakeBmp(8, 4, 24, Grey(32, 3)));
		WriteFileBytes("smokea.bmp", MakeBmp(8, 4, 24, Grey(32, 3)));
		WriteFileBytes("one.bmp", MakeBmp(4, 4, 24, Grey(16, 3)));
		WriteFileBytes("odd.bmp", MakeBmp(4, 4, 24, Grey(16, 3)));
		WriteFileBytes("kvaro/common/glow.tga", MakeTga(4, 2, 32, 2, 0, Grey(8, 4)));
		WriteGx("heavy_tank.gx", 1.0f);
		WriteGx("plain.gx", 2.0f);
		// The renderer's start-up misses its own textures here.
		DialogCapture::Texts().clear();
	}
	void TearDown() override
	{
		GxDescStore::Clear();
		RendererTest::TearDown();
	}
};

}  // namespace

TEST_F(ModelFileTest, ASpriteModelIsTheQuadOfItsSection)
{
	G3DFrame* frame = renderer->CreateFrame("smoke.bmp", 7);
	ASSERT_TRUE(LoadModelFile("smoke.bmp", frame));
	EXPECT_TRUE(DialogCapture::Texts().empty()) << Shown();
	// The model's frame itself is the quad, prepared with it.
	G3DFrame* quad = frame;
	EXPECT_EQ(frame->firstChild, nullptr);
	EXPECT_EQ(frame->templateId, 7);
	ASSERT_NE(frame->modelInfo, nullptr);
	ASSERT_NE(frame->modelInfo->bounds, nullptr);
	EXPECT_EQ(frame->modelInfo->bounds->matrixSlotCount, 1u);
	EXPECT_EQ(frame->modelInfo->bounds->materialSetCount, 1u);
	EXPECT_EQ(frame->GetKeyCount(), 8);

	// "up" lies flat: 2 wide in x, 3 deep in z; 4 x 2 cells.
	EXPECT_EQ(quad->flags & G3DFrame::BILLBOARD_BITS, 0u);
	ASSERT_NE(quad->visuals, nullptr);
	const G3DMesh& mesh = *quad->visuals->mesh;
	EXPECT_EQ(mesh.meshFrameCount, 8u);
	const float flat[12] = {-1, 0, -1.5f, -1, 0, 1.5f, 1, 0, -1.5f, 1, 0, 1.5f};
	for (int i = 0; i < 12; ++i)
		EXPECT_NEAR(mesh.GetPositions(0)[i], flat[i], EPS) << i;
	EXPECT_NEAR(mesh.GetUVs(5)[0], 0.25f, EPS);
	EXPECT_NEAR(mesh.GetUVs(5)[1], 0.5f, EPS);

	// The sheet through the texture cache, with its alpha companion; "one-one" blends 4.
	const G3DMaterialSet& set = *quad->visuals->materials;
	ASSERT_EQ(set.count, 1u);
	const G3DMaterial& material = set.materials[0];
	EXPECT_EQ(material.BlendMode(), 4u);
	EXPECT_EQ(material.colour2, 0xFFFFFFFFu);
	ASSERT_NE(material.texture, nullptr);
	EXPECT_EQ(material.texture->name, "smoke.bmp");
	EXPECT_EQ(material.texture->width, 8u);
	EXPECT_EQ(material.texture->alphaName, "smokea.bmp");
	EXPECT_NE(material.texture->flags & 0x1000u, 0u);
}

TEST_F(ModelFileTest, TheSectionKeysTakeTheirDefaultsWhereMissingOrUnknown)
{
	struct Case {
		const char* file;
		float width, height;
		std::uint32_t blend;
		std::uint32_t billboard;
		const char* texture;
	};
	const Case cases[] = {
		// A section header in other letter case; one size number sets both sides; no
		// "decal" faces the camera; no "blend" blends normally.
		{"one.bmp", 2, 2, 2, 0x7000, "one.bmp"},
		// A targa from the common folder; words in any letter case; "y" turns about the
		// vertical axis only.
		{"glow.tga", 1, 0.5f, 3, 0x2000, "glow.tga"},
		// Unknown words keep the defaults, an unreadable size too (one dialog each, below);
		// the folders in front of the texture name are dropped.
		{"odd.bmp", 1, 1, 2, 0x7000, "odd.bmp"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		G3DFrame* frame = renderer->CreateFrame(c.file, 3);
		ASSERT_TRUE(LoadModelFile(c.file, frame));
		G3DFrame* quad = frame;
		EXPECT_EQ(frame->firstChild, nullptr);
		ASSERT_NE(quad->visuals, nullptr);
		EXPECT_EQ(quad->flags & G3DFrame::BILLBOARD_BITS, c.billboard);
		const G3DMesh& mesh = *quad->visuals->mesh;
		EXPECT_EQ(mesh.meshFrameCount, 1u);
		// Standing in the XY plane: corner 0 is the top left.
		EXPECT_NEAR(mesh.GetPositions(0)[0], -c.width / 2, EPS);
		EXPECT_NEAR(mesh.GetPositions(0)[1], c.height / 2, EPS);
		EXPECT_NEAR(mesh.GetPositions(0)[2], 0.0f, EPS);
		const G3DMaterial& material = quad->visuals->materials->materials[0];
		EXPECT_EQ(material.BlendMode(), c.blend);
		ASSERT_NE(material.texture, nullptr);
		EXPECT_EQ(material.texture->name, c.texture);
		EXPECT_EQ(material.texture->width, 4u);
	}
	// "odd.bmp": its size, blend and decal values, in the order of the keys.
	ASSERT_EQ(DialogCapture::Texts().size(), 3u) << Shown();
	for (const std::wstring& text : DialogCapture::Texts())
		EXPECT_NE(text.find(L"odd.bmp"), std::wstring::npos) << Shown();
}

TEST_F(ModelFileTest, SpritesWithoutSectionOrTextureAndNamesWithoutExtension)
{
	struct Case {
		const char* file;
		bool result;
		bool dialog;
	};
	const Case cases[] = {
		{"nosection.bmp", false, false},  // no model without its description
		{"NOSECTION.TGA", false, false},
		{"noname.bmp", false, false},    // a section without a texture
		{"empty.bmp", false, true},      // a sheet of no columns: the builder's dialog
		{"smoke", false, false},         // no extension
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		DialogCapture::Texts().clear();
		const size_t frames = renderer->sceneFrames.size();
		G3DFrame* frame = renderer->CreateFrame(c.file, 3);
		EXPECT_EQ(LoadModelFile(c.file, frame), c.result);
		EXPECT_EQ(frame->firstChild, nullptr);
		EXPECT_EQ(frame->visuals, nullptr);
		EXPECT_EQ(frame->modelInfo, nullptr);
		// Nothing built is left behind.
		EXPECT_EQ(renderer->sceneFrames.size(), frames + 1);
		EXPECT_EQ(DialogCapture::Texts().size(), c.dialog ? 1u : 0u);
	}
	EXPECT_FALSE(LoadModelFile(nullptr, renderer->CreateFrame(nullptr, 3)));
}

TEST_F(ModelFileTest, AGxModelIsReadFromTheFileItsSectionNames)
{
	// "tank.gx" does not exist: its section sends the load to "heavy_tank.gx".
	G3DFrame* tank = renderer->CreateFrame("tank.gx", 12);
	ASSERT_TRUE(LoadModelFile("tank.gx", tank));
	EXPECT_EQ(tank->templateId, 12);
	EXPECT_EQ(tank->matrix[7], 1.0f);
	EXPECT_EQ(tank->name, "heavy_tank.gx");  // the GX reader names a model after its file
	EXPECT_NE(tank->modelInfo, nullptr);

	// A model without a section is read from its own file.
	G3DFrame* plain = renderer->CreateFrame("plain.gx", 13);
	ASSERT_TRUE(LoadModelFile("plain.gx", plain));
	EXPECT_EQ(plain->matrix[7], 2.0f);

	// Without a description file every model is read by its own name.
	GxDescStore::Clear();
	std::remove("kvaro/common/gxdesc.ini");
	G3DFrame* missing = renderer->CreateFrame("tank.gx", 12);
	EXPECT_FALSE(LoadModelFile("tank.gx", missing));
	EXPECT_FALSE(GxDescStore::IsLoaded());
	DialogCapture::Texts().clear();
}

TEST_F(ModelFileTest, SectionAndKeyLookupsCompareByPrefixWithoutCase)
{
	WriteText("kvaro/common/gxdesc.ini",
		"[Model.gx]\n"
		"scale=2 // twice as large\n"
		" pair=other.gx\n"
		"aura=255 0 0\n"
		"aurascale=1 2\n"
		"missile1=one\n"
		"missile10=ten\n"
		"lightcolor\n"
		"lightsize=3\n"
		"[model.GX]\n"
		"anispeed=5\n"
		"[next.gx]\n"
		"anispeed=7\n");
	ASSERT_TRUE(GxDescStore::Load());
	struct Case {
		const char* section;
		const char* key;
		int index;
		const char* value;  // null: none
	};
	const Case cases[] = {
		{"model.gx", "scale", 0, "2 "},         // another case; the comment is cut off
		{"model.gx", "pair", 0, nullptr},       // a key must start in the first column
		{"model.gx", "aura", 0, "255 0 0"},
		{"model.gx", "aurascale", 0, "1 2"},
		{"model.gx", "missile", 1, "one"},
		{"model.gx", "missile", 10, "ten"},
		{"model.gx", "light", 0, nullptr},      // "lightcolor" matches first and has no "="
		{"model.gx", "lightsize", 0, "3"},
		{"model.gx", "anispeed", 0, nullptr},   // only the first section of a name counts
		{"next.gx", "anispeed", 0, "7"},
		{"none.gx", "anispeed", 0, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.section) + " " + c.key + std::to_string(c.index));
		const char* value = GxDescStore::GetValue(c.section, c.key, c.index);
		if (c.value == nullptr)
			EXPECT_EQ(value, nullptr);
		else
			EXPECT_STREQ(value, c.value);
	}
	ASSERT_NE(GxDescStore::FindSection("MODEL.gx"), nullptr);
	EXPECT_STREQ(GxDescStore::FindSection("MODEL.gx"), "[Model.gx]");
	EXPECT_EQ(GxDescStore::FindSection("model"), nullptr);
}
