// The model templates and effect resources on the real device: the several-quad sprite
// layouts, one dialog per bad sprite key with its default kept, the resource load with its
// loading frames (one per percent) with and without the preload of every template, the
// named sprite templates, beam, line and aura materials, and the terrain's decal textures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Render/GxWriter.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/EffectResourceTables.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/Model/GxDescStore.h"
#include "World/Model/ModelFile.h"
#include "World/Terrain/G3DField.h"

namespace {

constexpr float EPS = 1e-4f;

void WriteText(const std::string& path, const std::string& text)
{
	WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Writes a file whose name is CP949 (the client's Korean data-file names).
void WriteCp949(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
	const int n = MultiByteToWideChar(949, 0, path.c_str(), -1, nullptr, 0);
	std::wstring wide(static_cast<size_t>(n), L'\0');
	MultiByteToWideChar(949, 0, path.c_str(), -1, wide.data(), n);
	std::FILE* out = _wfopen(wide.c_str(), L"wb");
	ASSERT_NE(out, nullptr) << path;
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
}

// The dialogs shown so far, for failure messages (letters outside ASCII as '?').
std::string Shown()
{
	std::string all;
	for (const std::wstring& text : DialogCapture::Texts()) {
		for (wchar_t c : text)
			all.push_back(c < 0x80 ? static_cast<char>(c) : '?');
		all += " | ";
		if (all.size() > 400)
			break;
	}
	return all;
}

std::vector<std::uint8_t> Grey4()
{
	return MakeBmp(4, 4, 24, std::vector<std::uint8_t>(48, 0x80));
}

// The centre of a quad's first key (its four corners averaged).
void QuadCentre(const G3DFrame* frame, float out[3])
{
	const float* p = frame->visuals->mesh->GetPositions(0);
	for (int a = 0; a < 3; ++a)
		out[a] = (p[a] + p[3 + a] + p[6 + a] + p[9 + a]) / 4.0f;
}

std::vector<const G3DFrame*> Children(const G3DFrame* frame)
{
	std::vector<const G3DFrame*> out;
	for (const G3DFrame* child = frame->firstChild; child != nullptr; child = child->next)
		out.push_back(child);
	return out;
}

class ModelLayoutTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		GxDescStore::Clear();
		MakeFolders("kvaro/common");
		for (const char* name : {"a_basic.bmp", "a_scan.bmp", "a_transform.bmp", "a_transform2.bmp", "sheet.bmp"})
			WriteFileBytes(name, Grey4());
		DialogCapture::Texts().clear();
	}
	void TearDown() override
	{
		GxDescStore::Clear();
		RendererTest::TearDown();
	}
	void Describe(const std::string& text) { WriteText("kvaro/common/gxdesc.ini", text); }
};

}  // namespace

TEST_F(ModelLayoutTest, TheBasicAndScanSheetsGiveThreeQuadsAtTheirHeightWhateverTheirDepth)
{
	Describe(
		"[ring.bmp]\nname=a_basic.bmp\nsize=0.5\ny=2\nz=9\ndecal=up\n"
		"[scan.bmp]\nname=a_scan.bmp\nsize=1 2\ny=-1\nz=5\ndecal=up\n");
	struct Case {
		const char* file;
		float y;
		float places[3][2];  // x, z
		float width, depth;
	};
	const Case cases[] = {
		{"ring.bmp", 2.0f, {{-2, 0}, {1, 1.41f}, {1, -1.41f}}, 0.5f, 0.5f},
		{"scan.bmp", -1.0f, {{-6, 0}, {3, 4.23f}, {3, -4.23f}}, 1.0f, 2.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		G3DFrame* frame = renderer->CreateFrame(c.file, 5);
		ASSERT_TRUE(LoadModelFile(c.file, frame));
		EXPECT_EQ(frame->visuals, nullptr);
		EXPECT_NE(frame->modelInfo, nullptr);  // prepared over its quads
		const auto quads = Children(frame);
		ASSERT_EQ(quads.size(), 3u);
		for (std::size_t i = 0; i < quads.size(); ++i) {
			SCOPED_TRACE(i);
			EXPECT_EQ(quads[i]->templateId, G3DFrame::NO_TEMPLATE);
			EXPECT_TRUE(quads[i]->name.empty());
			float centre[3];
			QuadCentre(quads[i], centre);
			EXPECT_NEAR(centre[0], c.places[i][0], EPS);
			EXPECT_NEAR(centre[1], c.y, EPS);
			EXPECT_NEAR(centre[2], c.places[i][1], EPS);
			const float* p = quads[i]->visuals->mesh->GetPositions(0);
			EXPECT_NEAR(p[6] - p[0], c.width, EPS);
			EXPECT_NEAR(p[5] - p[2], c.depth, EPS);
			EXPECT_EQ(quads[i]->visuals->materials->materials[0].texture->name, c.file == std::string("ring.bmp")
					? "a_basic.bmp"
					: "a_scan.bmp");
		}
	}
	EXPECT_TRUE(DialogCapture::Texts().empty()) << Shown();
}

TEST_F(ModelLayoutTest, TheTransformSheetGivesTwoLargeQuadsTheUnderSheetFirst)
{
	Describe("[morph.bmp]\nname=a_transform.bmp\nsize=1\ny=1.5\nz=-2\ndecal=up\n");
	G3DFrame* frame = renderer->CreateFrame("morph.bmp", 6);
	ASSERT_TRUE(LoadModelFile("morph.bmp", frame));
	const auto quads = Children(frame);
	ASSERT_EQ(quads.size(), 2u);
	const char* textures[] = {"a_transform2.bmp", "a_transform.bmp"};
	for (std::size_t i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		float centre[3];
		QuadCentre(quads[i], centre);
		EXPECT_NEAR(centre[0], 0.0f, EPS);
		EXPECT_NEAR(centre[1], 1.5f, EPS);
		EXPECT_NEAR(centre[2], -2.0f, EPS);
		const float* p = quads[i]->visuals->mesh->GetPositions(0);
		EXPECT_NEAR(p[6] - p[0], 8.0f, EPS);
		EXPECT_NEAR(p[5] - p[2], 8.0f, EPS);
		EXPECT_NE(quads[i]->modelInfo, nullptr);
		const G3DTexture* texture = quads[i]->visuals->materials->materials[0].texture;
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(texture->name, textures[i]);
	}
	// The under sheet is loaded without filtering flags, the sheet itself with them.
	EXPECT_EQ(quads[0]->visuals->materials->materials[0].texture->flags & 0x1000u, 0u);
	EXPECT_NE(quads[1]->visuals->materials->materials[0].texture->flags & 0x1000u, 0u);
}

TEST_F(ModelLayoutTest, EachBadSpriteKeyShowsOneDialogAndKeepsItsDefault)
{
	struct Case {
		const char* key;  // the bad line
		float width, height;
		std::uint32_t cells;
		float y, z;
		std::uint32_t blend;
		std::uint32_t billboard;
		bool alpha;
	};
	// Every section otherwise names "sheet.bmp" (with "sheeta.bmp") and a size of 2 x 3.
	const Case cases[] = {
		{"name=sheet.bmp sheeta.bmp extra.bmp", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"size=1 2 3", 1, 1, 1, 0, 0, 2, 0x7000, true},
		{"size=wide", 1, 1, 1, 0, 0, 2, 0x7000, true},
		{"dimension=4", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"dimension=4 x", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"z=deep", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"y=1 2", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"blend=sparkle", 2, 3, 1, 0, 0, 2, 0x7000, true},
		{"decal=sideways", 2, 3, 1, 0, 0, 2, 0x7000, true},
	};
	WriteFileBytes("sheeta.bmp", Grey4());
	std::string text;
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		const std::string key = cases[i].key;
		text += "[bad" + std::to_string(i) + ".bmp]\n";
		if (key.rfind("name=", 0) == 0)
			text += key + "\n";
		else
			text += "name=sheet.bmp sheeta.bmp\n";
		if (key.rfind("size=", 0) == 0)
			text += key + "\n";
		else
			text += "size=2 3\n";
		if (key.rfind("name=", 0) != 0 && key.rfind("size=", 0) != 0)
			text += key + "\n";
	}
	Describe(text);
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.key);
		const std::string file = "bad" + std::to_string(i) + ".bmp";
		DialogCapture::Texts().clear();
		G3DFrame* frame = renderer->CreateFrame(file.c_str(), 4);
		ASSERT_TRUE(LoadModelFile(file.c_str(), frame));
		ASSERT_EQ(DialogCapture::Texts().size(), 1u);
		EXPECT_NE(DialogCapture::Texts()[0].find(std::wstring(file.begin(), file.end())), std::wstring::npos);
		ASSERT_NE(frame->visuals, nullptr);
		const G3DMesh& mesh = *frame->visuals->mesh;
		const float* p = mesh.GetPositions(0);
		// Standing quads: x across, y up.
		EXPECT_NEAR(p[6] - p[0], c.width, EPS);
		EXPECT_NEAR(p[1] - p[4], c.height, EPS);
		EXPECT_EQ(mesh.meshFrameCount, c.cells);
		EXPECT_EQ(frame->flags & G3DFrame::BILLBOARD_BITS, c.billboard);
		const G3DMaterial& material = frame->visuals->materials->materials[0];
		EXPECT_EQ(material.BlendMode(), c.blend);
		ASSERT_NE(material.texture, nullptr);
		EXPECT_EQ(material.texture->name, "sheet.bmp");
		EXPECT_EQ(material.texture->alphaName.empty(), !c.alpha);
	}
}

TEST_F(ModelLayoutTest, AGxRedirectAndASpriteTextureGoThroughTheDataLookupByBaseNameOnly)
{
	// The names climb out of the folder: only their base names are looked for.
	Describe("[far.bmp]\nname=..\\..\\sheet.bmp\n[far.gx]\nname=../../../far_model.gx\n");
	G3DFrame* sprite = renderer->CreateFrame("far.bmp", 1);
	ASSERT_TRUE(LoadModelFile("far.bmp", sprite));
	EXPECT_EQ(sprite->visuals->materials->materials[0].texture->name, "sheet.bmp");
	G3DFrame* model = renderer->CreateFrame("far.gx", 2);
	EXPECT_FALSE(LoadModelFile("far.gx", model));  // "far_model.gx" is nowhere here
	DialogCapture::Texts().clear();
}

TEST_F(ModelLayoutTest, AGxSectionsUnreadableNameShowsItsDialogAndTheModelsOwnFileLoads)
{
	Describe("[own.gx]\nname=\n[named.gx]\nname=other.gx extra\n");
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "root", gx_writer::Translation(0, 3.0f, 0));
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
	w.End();
	const std::string bytes = w.Bytes();
	for (const char* name : {"own.gx", "other.gx"})
		WriteFileBytes(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
	G3DFrame* own = renderer->CreateFrame("own.gx", 20);
	ASSERT_TRUE(LoadModelFile("own.gx", own));
	ASSERT_EQ(DialogCapture::Texts().size(), 1u);
	EXPECT_NE(DialogCapture::Texts()[0].find(L"own.gx"), std::wstring::npos);
	EXPECT_EQ(own->templateId, 20);
	EXPECT_EQ(own->matrix[7], 3.0f);
	// The first word names the file; the model keeps its id.
	DialogCapture::Texts().clear();
	G3DFrame* named = renderer->CreateFrame("named.gx", 21);
	ASSERT_TRUE(LoadModelFile("named.gx", named));
	EXPECT_EQ(named->name, "other.gx");
	EXPECT_EQ(named->templateId, 21);
	EXPECT_TRUE(DialogCapture::Texts().empty()) << Shown();
}

namespace {

// The ids of the templates loaded with the resources when not all are.
constexpr std::int32_t PRELOADED[] = {51, 42, 43, 52, 33, 53, 44, 45, 48, 162, 130, 161};

// A description file whose 668 models are sprite sheets of one texture. The model file
// names are put in place as the description reader leaves them, so that the preload finds
// them whatever that reader does.
// missing: the id whose sprite has no section (none for -1), named "x<id>.bmp".
std::string AllSpriteDescriptions(int missing = -1)
{
	for (int id = 0; id < GXDESC_COUNT; ++id)
		std::snprintf(ModelFileNames[id], MODEL_FILE_NAME_BYTES, "m%d.bmp", id);
	std::string text = "[Files]\n";
	for (int id = 0; id < GXDESC_COUNT; ++id)
		text += (id == missing ? "x" : "m") + std::to_string(id) + ".bmp\n";
	for (int id = 0; id < GXDESC_COUNT; ++id)
		text += "[m" + std::to_string(id) + ".bmp]\nname=sheet.bmp\n";
	return text;
}

class EffectResourcesTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		GxDescStore::Clear();
		savedConfig = Config.fullLoading;
		loadProgress = 0;
		MakeFolders("kvaro/common");
		WriteFileBytes("kvaro/common/sheet.bmp", Grey4());
		// Every file the load reads, but the animated lists, which are written below.
		effect_tables::ForEachResourceFile([](const char* name) {
			if (std::strstr(name, ".ifl") == nullptr)
				WriteCp949(std::string("kvaro/common/") + name, Grey4());
		});
		// The first aura's animation: two frames of the sheet.
		WriteCp949("kvaro/common/\xBF\xA1\xB3\xCA\xB8\xC6.ifl", {'s', 'h', 'e', 'e', 't', '.', 'b', 'm', 'p', '\n',
																 'o', 't', 'h', 'e', 'r', '.', 'b', 'm', 'p', '\n'});
		WriteFileBytes("kvaro/common/other.bmp", Grey4());
		// The renderer's start-up misses its own textures here.
		DialogCapture::Texts().clear();
	}
	void TearDown() override
	{
		Config.fullLoading = savedConfig;
		std::memset(ModelFileNames, 0, sizeof ModelFileNames);
		TerrainField = G3DField();
		GxDescStore::Clear();
		RendererTest::TearDown();
	}
	bool savedConfig = false;
};

}  // namespace

TEST_F(EffectResourcesTest, WithoutFullLoadingTheProgressShowsOneFramePerPercentTo99AndTwelveTemplates)
{
	Config.fullLoading = false;
	WriteText("kvaro/common/gxdesc.ini", AllSpriteDescriptions());
	const std::uint32_t before = renderer->presentedFrames;
	ASSERT_TRUE(LoadEffectResources());
	EXPECT_EQ(loadProgress, 99);
	EXPECT_EQ(renderer->presentedFrames - before, 99u);
	for (int id = 0; id < GXDESC_COUNT; ++id) {
		bool preloaded = false;
		for (std::int32_t p : PRELOADED)
			preloaded = preloaded || p == id;
		EXPECT_EQ(renderer->templateFrames[id] != nullptr, preloaded) << id;
		if (preloaded && renderer->templateFrames[id] != nullptr) {
			EXPECT_NE(renderer->templateFrames[id]->visuals, nullptr) << id;  // the sprite's quad
		}
	}
	EXPECT_TRUE(DialogCapture::Texts().empty()) << Shown();
	EXPECT_FALSE(renderer->allTemplatesLoaded);
	// Once per renderer: a second call loads and draws nothing more.
	const std::size_t sets = renderer->materialSets.size();
	ASSERT_TRUE(LoadEffectResources());
	EXPECT_EQ(renderer->presentedFrames - before, 99u);
	EXPECT_EQ(renderer->materialSets.size(), sets);

	// A step at or below the progress draws nothing; the last one stops at 100.
	LoadProgressStep(50);
	EXPECT_EQ(renderer->presentedFrames - before, 99u);
	LoadProgressStep(250);
	EXPECT_EQ(loadProgress, 100);
	EXPECT_EQ(renderer->presentedFrames - before, 100u);
}

TEST_F(EffectResourcesTest, WithFullLoadingEveryTemplateLoadsAndTheProgressRunsFrom10To100)
{
	Config.fullLoading = true;
	WriteText("kvaro/common/gxdesc.ini", AllSpriteDescriptions());
	const std::uint32_t before = renderer->presentedFrames;
	ASSERT_TRUE(LoadEffectResources());
	EXPECT_EQ(loadProgress, 100);
	EXPECT_EQ(renderer->presentedFrames - before, 100u);
	for (int id = 0; id < GXDESC_COUNT; ++id)
		ASSERT_NE(renderer->templateFrames[id], nullptr) << id;
	EXPECT_TRUE(renderer->allTemplatesLoaded);
	EXPECT_TRUE(DialogCapture::Texts().empty()) << Shown();
}

namespace {

// The progress at which each dialog came: a missing file tells when the load read it.
std::vector<std::pair<std::string, std::int32_t>> progressAtDialog;
int RecordProgress(CapturedDialog, const wchar_t* text)
{
	std::string narrow;
	for (const wchar_t* c = text; *c != 0; ++c)
		narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
	progressAtDialog.emplace_back(narrow, loadProgress);
	return ERROR_DIALOG_CLOSE;
}

std::int32_t ProgressWhenShown(const std::string& file)
{
	for (const auto& [text, progress] : progressAtDialog)
		if (text.find("[" + file + "]") != std::string::npos)
			return progress;
	return -1;
}

}  // namespace

TEST_F(EffectResourcesTest, TheLoadingStepsStandBetweenTheResourcesTheyFollow)
{
	// One missing file in each stage of the load: its error shows at the progress reached.
	for (const char* name : {"waterside.bmp", "a_expmark.bmp", "a_flameT.bmp", "jskyk.bmp", "sight.bmp"})
		std::remove((std::string("kvaro/common/") + name).c_str());
	WriteText("kvaro/common/gxdesc.ini", AllSpriteDescriptions(100));  // "x100.bmp" has no section: it fails at its turn
	struct Case {
		bool fullLoading;
		std::int32_t progress[6];  // of the five files and the failed template, -1 for none
	};
	const Case cases[] = {
		{false, {0, 40, 50, 80, 99, -1}},
		{true, {0, 0, 0, 0, 0, 10 + 90 * 100 / 668}},
	};
	for (const Case& each : cases) {
		SCOPED_TRACE(each.fullLoading);
		// A renderer of its own for each load, which happens once per renderer.
		renderer.reset();
		loadProgress = 0;
		Config.fullLoading = each.fullLoading;
		renderer = std::make_unique<G3D>();
		renderer->SetDeviceWindow(TestWindow());
		renderer->Init(1024, 768);
		progressAtDialog.clear();
		SetDialogCaptureHook(RecordProgress);
		ASSERT_TRUE(LoadEffectResources());
		const char* files[] = {"waterside.bmp", "a_expmark.bmp", "a_flameT.bmp", "jskyk.bmp", "sight.bmp", "x100.bmp"};
		for (int i = 0; i < 6; ++i)
			EXPECT_EQ(ProgressWhenShown(files[i]), each.progress[i]) << files[i];
	}
}

TEST_F(EffectResourcesTest, WithoutDescriptionsTheLoadStopsBeforeTheTemplatesAndKeepsTheRest)
{
	Config.fullLoading = false;
	ASSERT_TRUE(LoadEffectResources());
	EXPECT_EQ(loadProgress, 99);
	for (G3DFrame* frame : renderer->templateFrames)
		EXPECT_EQ(frame, nullptr);
	EXPECT_NE(FindSpriteTemplate("Dust"), nullptr);
	EXPECT_NE(LineMaterial(6), nullptr);
}

TEST_F(EffectResourcesTest, TheNamedSpriteTemplatesHoldTheirQuads)
{
	EXPECT_EQ(FindSpriteTemplate("Smoke"), nullptr);  // nothing before the load
	ASSERT_TRUE(LoadEffectResources());
	struct Case {
		const char* name;
		float width;
		std::uint32_t billboard;
		float z;
		std::uint32_t blend;
		const char* texture;
	};
	const Case cases[] = {
		{"Shock", 1, 0, 0, 3, "a_\xBF\xF8.bmp"},
		{"BurnOut", 0.4f, 0x7000, 0, 2, "smoke.bmp"},
		{"Missile110Frame", 2, 0x7000, 0, 3, "\xBB\xF9\xC7\xC3" "3.bmp"},
		{"BurnOut2", 1.5f, 0x7000, 0, 4, "a_ele.bmp"},
		{"Fire", 0.3f, 0x7000, 0, 4, "a_flameT.bmp"},
		{"Fragment", 0.3f, 0x7000, 0, 3, "fragment.bmp"},
		{"FlameThrower", 0.5f, 0x7000, 0, 4, "\xC8\xAD\xB9\xE6.bmp"},
		{"BlackSmoke", 1, 0x7000, 0, 2, "a_blacksmoke.bmp"},
		{"Dust", 1.2f, 0x7000, 1.0f, 2, "a_dust.bmp"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		G3DFrame* frame = FindSpriteTemplate(c.name);
		ASSERT_NE(frame, nullptr);
		EXPECT_EQ(frame->name, c.name);
		EXPECT_EQ(frame->templateId, G3DFrame::NO_TEMPLATE);
		EXPECT_EQ(frame->flags & G3DFrame::BILLBOARD_BITS, c.billboard);
		ASSERT_NE(frame->visuals, nullptr);
		const float* p = frame->visuals->mesh->GetPositions(0);
		EXPECT_NEAR(p[6] - p[0], c.width, EPS);
		float centre[3];
		QuadCentre(frame, centre);
		EXPECT_NEAR(centre[2], c.z, EPS);
		const G3DMaterial& material = frame->visuals->materials->materials[0];
		EXPECT_EQ(material.BlendMode(), c.blend);
		ASSERT_NE(material.texture, nullptr);
		EXPECT_EQ(material.texture->name, c.texture);
	}
	EXPECT_EQ(FindSpriteTemplate("smoke"), FindSpriteTemplate("Smoke"));
	EXPECT_EQ(FindSpriteTemplate("Mist"), nullptr);
	// "Smoke": 4 x 4 cells raised by half a unit, the first seven adding, the rest blending.
	const G3DFrame* smoke = FindSpriteTemplate("Smoke");
	const G3DMaterialSet& cells = *smoke->visuals->materials;
	ASSERT_GE(cells.count, 2u);
	EXPECT_EQ(cells.GetBlendMode(0), 4u);
	EXPECT_EQ(cells.GetBlendMode(6), 4u);
	EXPECT_EQ(cells.GetBlendMode(7), 2u);
	EXPECT_EQ(cells.GetBlendMode(15), 2u);
	EXPECT_NEAR(smoke->visuals->mesh->GetPositions(0)[2], 0.5f, EPS);
}

TEST_F(EffectResourcesTest, BeamLineAndAuraMaterialsAndTheFieldsDecals)
{
	EXPECT_EQ(LineMaterial(1), nullptr);
	ASSERT_TRUE(LoadEffectResources());
	struct Beam {
		const char* texture;
		const char* alpha;  // empty: none
		std::uint32_t blend;
	};
	const Beam beams[] = {
		{"hwa_la_in_l.bmp", "", 4}, {"EFF_G2G2_BIM.BMP", "", 4}, {"a_mgtest.bmp", "", 4}, {"chainli.bmp", "", 4},
		{"ele01040.bmp", "", 4}, {"king01040.bmp", "", 4}, {"\xB4\xD9\xBC\xB8.bmp", "\xB4\xD9\xBC\xB8" "a.bmp", 3},
		{"nmob20.bmp", "\xB4\xD9\xBC\xB8" "a.bmp", 4}, {"jskyk.bmp", "", 4}, {"jlas-p2.bmp", "", 4},
	};
	for (const Beam& b : beams) {
		SCOPED_TRACE(b.texture);
		const G3DMaterialSet* set = BeamMaterial(b.texture);
		ASSERT_NE(set, nullptr);
		ASSERT_EQ(set->count, 1u);
		EXPECT_EQ(set->frameCount, 0u);
		const G3DMaterial& m = set->materials[0];
		EXPECT_EQ(m.BlendMode(), b.blend);
		EXPECT_EQ(m.colour1, 0xFFFFFFFFu);
		ASSERT_NE(m.texture, nullptr);
		EXPECT_EQ(m.texture->alphaName, b.alpha);
		EXPECT_NE(m.texture->flags & 0x1000u, 0u);
	}
	EXPECT_EQ(BeamMaterial("laser.bmp"), nullptr);

	struct Line {
		std::uint32_t first;
		std::uint32_t blend;
		bool wrapped;
		bool textured;
	};
	const Line lines[] = {
		{0xFFFFFFFF, 2, false, false}, {0xFF5FB816, 3, false, false}, {0x963264C8, 3, false, false},
		{0xFF87DD13, 3, false, false}, {0xFFD7330B, 3, true, false}, {0xFFFFFFFF, 3, false, true},
	};
	for (int n = 1; n <= 6; ++n) {
		SCOPED_TRACE(n);
		const G3DMaterialSet* set = LineMaterial(n);
		ASSERT_NE(set, nullptr);
		const G3DMaterial& m = set->materials[0];
		const Line& l = lines[n - 1];
		EXPECT_EQ(m.colour2, l.first);
		EXPECT_EQ(m.colour1, 0xC8FFC8C8u);
		EXPECT_EQ(m.colour3, 0xC8FFFFFFu);
		EXPECT_EQ(m.colour4, 0xC8FFFFFFu);
		EXPECT_EQ(m.BlendMode(), l.blend);
		EXPECT_EQ((m.flags & 0x50000u) == 0x50000u, l.wrapped);
		EXPECT_EQ(m.texture != nullptr, l.textured);
	}
	EXPECT_EQ(LineMaterial(0), nullptr);
	EXPECT_EQ(LineMaterial(7), nullptr);

	// The first aura reads its two-frame list and adds; the others have no list here.
	ASSERT_NE(GroundAuraAnimation(0), nullptr);
	EXPECT_EQ(GroundAuraAnimation(0)->count, 2u);
	EXPECT_EQ(GroundAuraAnimation(0)->materials[0].BlendMode(), 4u);
	EXPECT_EQ(GroundAuraAnimation(0)->materials[1].texture->name, "other.bmp");
	EXPECT_NE(GroundAuraAnimation(2), nullptr);
	EXPECT_EQ(GroundAuraAnimation(3), nullptr);

	// The field draws its decals with them, and a new field takes them again.
	const auto check = [](const G3DField& field) {
		ASSERT_NE(field.decalTextures[G3DField::DECAL_LIGHT], nullptr);
		EXPECT_EQ(field.decalTextures[G3DField::DECAL_LIGHT]->name, "\xB1\xA4\xBF\xF8.bmp");
		EXPECT_EQ(field.decalTextures[G3DField::DECAL_SELECT_MARK]->name, "a_select.bmp");
		EXPECT_EQ(field.decalTextures[G3DField::DECAL_MARK]->name, "a_expmark.bmp");
		EXPECT_EQ(field.decalTextures[G3DField::DECAL_GROUND_MARKER]->name, "gridmark.bmp");
		EXPECT_EQ(field.decalTextures[G3DField::DECAL_SHADOW], nullptr);  // the renderer's own
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(field.auraAnimations[i], GroundAuraAnimation(i));
	};
	check(TerrainField);
	TerrainField = G3DField();
	ConnectFieldDecals(TerrainField);
	check(TerrainField);
	EXPECT_EQ(ShoreTexture()->name, "waterside.bmp");
	EXPECT_EQ(RippleWakeTexture()->name, "dirripple.bmp");
	// The minimap's fog texture is made with them.
	int fog = 0;
	for (const G3DTexture* texture : renderer->textures)
		fog += texture->name == "MinimapFog" ? 1 : 0;
	EXPECT_EQ(fog, 1);
}
