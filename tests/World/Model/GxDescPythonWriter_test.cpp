// The description files of the Python writer (tools/gxdesc_writer.py): its fixture equals
// the C++ writer's bytes, and its demo data reads into a robot of three parts with its
// mounts and actions, models with their keys and one attack of each mode, whose models
// load as templates. The build writes the files into GXDESC_PYTHON_FILES.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "UnixTools.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Model/GxDescStore.h"
#include "World/Model/GxDescTestSupport.h"
#include "World/Model/GxDescWriter.h"

using namespace gxdesc_writer;

namespace {

std::string Generated(const std::string& name)
{
	return unix_tools::ReadFile(std::string(GXDESC_PYTHON_FILES) + "/" + name);
}

class GxDescPythonWriter : public RendererTest {
protected:
	void TearDown() override
	{
		gxdesc_test::ResetTables();
		RendererTest::TearDown();
	}
};

TEST_F(GxDescPythonWriter, TheSampleHasTheBytesOfTheCppWriter)
{
	const std::vector<std::string> files =
		FileNames({{0, "legs01.gx"}, {1, "body01.gx"}, {2, "arm01.gx"}, {3, "arm01r.gx"}, {5, "shot.bmp"}});
	const std::vector<Section> sections = {
		{"legs01.gx", {"anispeed=1.5", "scale=2 // twice as large"}},
		{"arm01.gx", {"pair=arm01r.gx", "aura=255 0 0", "aurascale=1 1.25", "auracycle=2"}},
		{"APNormal", {"attacktypecount=2 sequence 150", "missile=shot.bmp NULL 0.5", "explosion=NULL", "missile1=NULL",
						 "explosion1=NULL"}},
	};
	const PartFile part{"body", 2, {RowTranslation(-0.5f, 0.25f, 0), RowTranslation(0.5f, 0.25f, 0)},
		{{0, 0, 30}, {5, 31, 45}}, {}};
	EXPECT_EQ(Generated("sample/sample.ini"), WriteIni(files, sections));
	EXPECT_EQ(Generated("sample/sample.xfi"), WriteXfi(part));
}

TEST_F(GxDescPythonWriter, TheDemoDataReadsIntoARobotModelsAndAttacks)
{
	// The models the game preloads after login are plain quads in the demo.
	const int preloaded[] = {51, 42, 43, 52, 33, 53, 44, 45, 48, 162, 130, 161};
	std::vector<std::string> names = {"gxdesc.ini", "legs01.gx", "legs01.xfi", "body01.gx", "body01.xfi", "arm01.gx",
		"arm01.xfi", "arm01r.gx", "arm01r.xfi", "missile01.gx", "missile01.xfi", "shell01.gx", "shell01.xfi",
		"base01.gx", "base01.xfi", "tree01.gx", "tree01.xfi", "explo01.bmp", "spark01.bmp"};
	for (int id : preloaded) {
		char base[32];
		std::snprintf(base, sizeof base, "preload%03d", id);
		names.push_back(std::string(base) + ".gx");
		names.push_back(std::string(base) + ".xfi");
	}
	// Every box model comes with its skin.
	for (std::size_t i = 0, n = names.size(); i < n; ++i)
		if (names[i].size() > 3 && names[i].compare(names[i].size() - 3, 3, ".gx") == 0)
			names.push_back(names[i].substr(0, names[i].size() - 3) + "_skin.bmp");
	for (const std::string& name : names) {
		const std::string bytes = Generated("demo/" + name);
		ASSERT_FALSE(bytes.empty()) << name << " not generated under " << GXDESC_PYTHON_FILES;
		WriteTextFile(name, bytes);
	}
	DialogCapture::Texts().clear();
	GxDescStore::Clear();
	ASSERT_TRUE(ParseGxDesc());
	EXPECT_TRUE(DialogCapture::Texts().empty());

	// The robot: the legs carry the body, the body the arms, the left arm names its mirror.
	const GXDesc& legs = GxDescs[0];
	const GXDesc& body = GxDescs[1];
	EXPECT_EQ(legs.slot, 0);
	ASSERT_NE(legs.MountMatrix(1), nullptr);
	EXPECT_FLOAT_EQ(legs.MountMatrix(1)[7], 1.2f);
	EXPECT_EQ(body.slot, 1);
	EXPECT_EQ(body.mountCount, 6);
	ASSERT_NE(body.MountMatrix(2), nullptr);
	EXPECT_FLOAT_EQ(body.MountMatrix(2)[3], -0.8f);
	ASSERT_NE(body.MountMatrix(7), nullptr);
	EXPECT_FLOAT_EQ(body.MountMatrix(7)[11], 0.5f);
	EXPECT_EQ(GxDescs[2].slot, 2);
	EXPECT_EQ(GxDescs[2].pair, 3);
	EXPECT_EQ(GxDescs[3].slot, 3);
	std::int32_t first = 0, last = 0;
	EXPECT_TRUE(body.GetActionFrames(5, first, last));
	EXPECT_EQ(last - first, 14);

	// The models.
	EXPECT_EQ(GxDescs[10].flags, GXDesc::SMALL_TAIL);
	EXPECT_FLOAT_EQ(GxDescs[10].aniSpeed, 2.0f);
	EXPECT_EQ(GxDescs[11].flags, GXDesc::MEDIUM_TAIL);
	EXPECT_NE(GxDescs[20].flags & GXDesc::AURA, 0u);
	EXPECT_EQ(GxDescs[20].auraPeriod, 2000);
	ASSERT_NE(GxDescs[20].light, nullptr);
	EXPECT_FLOAT_EQ(GxDescs[20].light->size, 6.0f);

	// One attack of each mode.
	for (std::uint16_t mode = 0; mode < 5; ++mode) {
		SCOPED_TRACE(mode);
		const AttackDescription* a = GetAttackDescription(FIRST_ATTACK_ID + mode);
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->mode, mode);
		ASSERT_NE(a->types.At(0), nullptr);
		EXPECT_NE(a->types.At(0)->missileModel, NO_MODEL);
	}
	EXPECT_EQ(GetAttackDescription(FIRST_ATTACK_ID + 1)->types.Count(), 2u);
	EXPECT_EQ(GetAttackDescription(FIRST_ATTACK_ID + 2)->modeParam, 120);
	EXPECT_EQ(GetAttackDescription(FIRST_ATTACK_ID + 2)->types.At(0)->attackDelay, 33 * 14);
	EXPECT_EQ(GetAttackDescription(FIRST_ATTACK_ID + 3)->types.Count(), 2u);

	// The models load as templates by id, the sprites from their sections.
	std::vector<int> shown = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21};
	shown.insert(shown.end(), std::begin(preloaded), std::end(preloaded));
	for (int id : shown) {
		SCOPED_TRACE(ModelFileNames[id]);
		G3DFrame* frame = renderer->GetTemplateFrame(id);
		ASSERT_NE(frame, nullptr);
		EXPECT_TRUE(frame->firstChild != nullptr || frame->visuals != nullptr);
	}
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

}  // namespace
