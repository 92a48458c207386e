// The template and named-model caches over model files the tests write: loading by model
// id with the description's scale, the reload rules, the failed load's message, the named
// models' case-insensitive names; and the effects' small helpers (polar form, attack-type
// tables, the tail description's defaults).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "GxWriter.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DTemplates.h"
#include "World/Effect/Tail.h"
#include "RenderTestSupport.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"

using namespace gx_writer;

namespace {

constexpr std::int32_t ID = 41;

class TemplateTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		Writer w;
		w.FrameHead(FRAME, "root", Translation(1, 0, 0));
		w.FrameHead(FRAME, "part", Translation(0, 2, 0));
		w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {Material{0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, "", ""}})
			.Mesh(MESH_BOXED, {Quad(1.0f)});
		w.End().End();
		std::FILE* out = std::fopen("tank.gx", "wb");
		ASSERT_NE(out, nullptr);
		std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), out);
		std::fclose(out);
		std::strcpy(ModelFileNames[ID], "tank.gx");
		GxDescs[ID].scale = 2.0f;
	}
	void TearDown() override
	{
		ModelFileNames[ID][0] = '\0';
		GxDescs[ID].scale = 1.0f;
	}

	TempFolder folder;  // the files go here, and the data-file lookup finds them
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	DialogCapture dialogs;
};

}  // namespace

TEST_F(TemplateTest, ATemplateLoadsOnceByIdScaledByItsDescription)
{
	// A reload of an id never loaded loads nothing.
	EXPECT_TRUE(renderer->LoadTemplateFrame(ID, true));
	EXPECT_EQ(renderer->templateFrames[ID], nullptr);

	G3DFrame* tank = renderer->GetTemplateFrame(ID);
	ASSERT_NE(tank, nullptr);
	EXPECT_EQ(tank->templateId, ID);
	EXPECT_EQ(tank->name, "tank.gx");
	ASSERT_NE(tank->firstChild, nullptr);
	// The children are scaled, translation kept; the root keeps its matrix.
	EXPECT_EQ(tank->firstChild->matrix[0], 2.0f);
	EXPECT_EQ(tank->firstChild->matrix[7], 2.0f);
	EXPECT_EQ(tank->matrix[0], 1.0f);
	EXPECT_EQ(renderer->GetTemplateFrame(ID), tank);
	// Loading a loaded id keeps it; a reload renews it.
	EXPECT_FALSE(renderer->LoadTemplateFrame(ID, false));
	EXPECT_EQ(renderer->templateFrames[ID], tank);
	EXPECT_TRUE(renderer->LoadTemplateFrame(ID, true));
	EXPECT_NE(renderer->templateFrames[ID], nullptr);
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_EQ(renderer->GetTemplateFrame(-1), nullptr);
	EXPECT_EQ(renderer->GetTemplateFrame(G3D::MODEL_ID_COUNT), nullptr);
	EXPECT_EQ(renderer->GetGXDesc(ID), &GxDescs[ID]);
	EXPECT_EQ(renderer->GetGXDesc(G3D::MODEL_ID_COUNT), nullptr);
}

TEST_F(TemplateTest, AFailedTemplateSaysSoAndStaysInItsSlot)
{
	std::strcpy(ModelFileNames[ID], "missing.gx");
	G3DFrame* failed = renderer->GetTemplateFrame(ID);
	ASSERT_NE(failed, nullptr);
	EXPECT_EQ(failed->firstChild, nullptr);
	ASSERT_EQ(dialogs.Texts().size(), 1u);
	EXPECT_NE(dialogs.Texts()[0].find(L"[missing.gx] File Load Error."), std::wstring::npos);
	// It is not tried again by the lookup.
	EXPECT_EQ(renderer->GetTemplateFrame(ID), failed);
	EXPECT_EQ(dialogs.Texts().size(), 1u);
}

TEST_F(TemplateTest, NamedModelsAreCachedOnceByNameInAnyLetterCase)
{
	NamedModelEntry* entry = renderer->GetNamedModel("tank.gx");
	ASSERT_NE(entry, nullptr);
	ASSERT_NE(entry->frame, nullptr);
	EXPECT_NE(entry->frame->firstChild, nullptr);
	EXPECT_EQ(renderer->GetNamedModel("TANK.GX"), nullptr);
	EXPECT_EQ(renderer->namedModels.size(), 1u);
	// A file that does not load leaves no entry.
	EXPECT_EQ(renderer->GetNamedModel("nothing.gx"), nullptr);
	EXPECT_EQ(renderer->namedModels.size(), 1u);
	EXPECT_EQ(renderer->GetNamedModel(""), nullptr);
	EXPECT_EQ(renderer->GetNamedModel(std::string(300, 'n').c_str()), nullptr);
	EXPECT_FALSE(renderer->RemoveNamedModel(1));
	EXPECT_TRUE(renderer->RemoveNamedModel(0));
	EXPECT_TRUE(renderer->namedModels.empty());
	// A bitmap model without its description is no model either.
	EXPECT_EQ(renderer->GetNamedModel("mark.bmp"), nullptr);
	EXPECT_TRUE(renderer->namedModels.empty());
}

TEST(EffectHelpers, PolarFormAttackTablesAndTheTailDefaults)
{
	struct Case {
		float x, y, angle, length;
	};
	const Case cases[] = {{1, -1, 315, std::sqrt(2.0f)}, {-1, -1, 225, std::sqrt(2.0f)}, {0, -2, 270, 2},
		{1, 0, 0, 1}, {0, 3, 90, 3}, {0, 0, 0, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
		const float v[2] = {c.x, c.y};
		float angle = -1;
		float length = -1;
		Vector2ToPolar(v, angle, length);
		EXPECT_NEAR(angle, c.angle, 1e-3);
		EXPECT_NEAR(length, c.length, 1e-5);
	}

	AttackTypeTable table;
	EXPECT_EQ(table.At(3), nullptr);  // an empty table has no entry to wrap to
	table.Resize(3);
	EXPECT_EQ(table.Count(), 3u);
	EXPECT_EQ(table.At(7), &table.entries[1]);

	G3DETailDesc tail;
	tail.velocity[1] = 5;
	tail.animated = 0;
	tail.jitter = 2;
	G3DETailDesc::Init(tail);
	EXPECT_EQ(tail.velocity[1], 0.0f);
	EXPECT_EQ(tail.size, 1.0f);
	EXPECT_EQ(tail.lifetime, 1.0f);
	EXPECT_EQ(tail.interval, 1.0f);
	EXPECT_EQ(tail.jitter, 0.0f);
	EXPECT_EQ(tail.animated, 1);
	EXPECT_EQ(tail.fade, 0);
}
