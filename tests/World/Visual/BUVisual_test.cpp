// The robot visual: damage smoke that starts and stops at its thresholds, part mounting
// with mirror pairs and default placements, aiming, the exhaust trailer, the hero title,
// and on the real device a robot of generated part models and its health bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Fs/BattleServices.h"
#include "Fs/QuestCatalogue.h"
#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"

namespace {

const float ORIGIN[4] = {0, 0, 0, 1};
const float FORWARD[4] = {0, 0, 1, 0};

// Model ids of the fixture: legs, body, a left arm with its right pair, a front part.
constexpr std::int32_t LEGS_MODEL = 20;
constexpr std::int32_t BODY_MODEL = 21;
constexpr std::int32_t LEFT_ARM_MODEL = 22;
constexpr std::int32_t RIGHT_ARM_MODEL = 23;
constexpr std::int32_t FRONT_MODEL = 24;

class RobotTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->frameTick = 50000;
		const struct {
			std::int32_t id;
			std::int32_t slot;
			std::int32_t pair;
		} models[] = {
			{LEGS_MODEL, 0, -1}, {BODY_MODEL, 1, -1}, {LEFT_ARM_MODEL, 2, RIGHT_ARM_MODEL},
			{RIGHT_ARM_MODEL, 3, -1}, {FRONT_MODEL, 7, -1},
		};
		for (const auto& m : models) {
			G3DFrame* frame = renderer->CreateFrame(("part" + std::to_string(m.id)).c_str(), m.id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[m.id] = frame;
			GxDescs[m.id].slot = m.slot;
			GxDescs[m.id].pair = m.pair;
		}
	}
	void TearDown() override
	{
		ClearEffects(1);
		for (std::int32_t id = LEGS_MODEL; id <= FRONT_MODEL; ++id) {
			GxDescs[id].slot = -1;
			GxDescs[id].pair = -1;
		}
		RendererTest::TearDown();
	}
};

// The tails owned by the visual that still run, and those let go to fade out.
struct TailCount {
	std::uint32_t running = 0;
	std::uint32_t stopping = 0;
};
TailCount Tails(const cVisual& visual)
{
	TailCount n;
	for (const G3DEffect* e : *EffectList) {
		if (e->GetType() != EFFECT_TAIL)
			continue;
		if (e->owner == &visual)
			++n.running;
		else if (e->owner == G3DEffect::DETACHED && e->stopping != 0)
			++n.stopping;
	}
	return n;
}

std::uint32_t Owned(const cVisual& visual, std::int32_t type)
{
	std::uint32_t n = 0;
	for (const G3DEffect* e : *EffectList)
		n += e->owner == &visual && e->GetType() == type ? 1 : 0;
	return n;
}

}  // namespace

TEST_F(RobotTest, DamageSmokeStartsBelowItsThresholdsAndStopsAboveThem)
{
	renderer->specialEffects = true;
	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, cVisual::NO_PARENT, ORIGIN, FORWARD));
	robot.maxHealth = 3000;
	robot.health = 3000;
	struct Step {
		float health;
		std::uint32_t running;
		std::uint32_t stopping;
	};
	const Step steps[] = {
		{1200, 0, 0},  // exactly 40%: not below
		{1000, 1, 0},  // smoke A
		{500, 2, 0},   // smoke B
		{500, 2, 0},   // no change, nothing
		{700, 1, 1},   // above 20% again: one tail stops
		{1300, 0, 2},  // above 40%: another
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.health);
		robot.SetHealth(s.health);
		EXPECT_EQ(robot.health, s.health);
		const TailCount n = Tails(robot);
		EXPECT_EQ(n.running, s.running);
		EXPECT_EQ(n.stopping, s.stopping);
	}

	// A small robot smokes once, at 40%.
	cBUVisual small;
	ASSERT_TRUE(small.CreateFromModel(LEGS_MODEL, cVisual::NO_PARENT, ORIGIN, FORWARD));
	small.maxHealth = 1000;
	small.health = 1000;
	small.SetHealth(100);
	EXPECT_EQ(Tails(small).running, 1u);

	// Without special effects only the health changes.
	renderer->specialEffects = false;
	cBUVisual plain;
	ASSERT_TRUE(plain.CreateFromModel(LEGS_MODEL, cVisual::NO_PARENT, ORIGIN, FORWARD));
	plain.maxHealth = 3000;
	plain.health = 3000;
	plain.SetHealth(100);
	EXPECT_EQ(Tails(plain).running, 0u);
	EXPECT_EQ(plain.health, 100.0f);
}

TEST_F(RobotTest, ADetachedPreviewGetsNoExhaustTrailer)
{
	renderer->specialEffects = true;
	cBUVisual preview;
	ASSERT_TRUE(preview.CreateFromModel(LEGS_MODEL, cVisual::NO_PARENT, ORIGIN, FORWARD));
	EXPECT_EQ(Owned(preview, EFFECT_TRAILER), 0u);
	cBUVisual unit;
	ASSERT_TRUE(unit.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	EXPECT_EQ(Owned(unit, EFFECT_TRAILER), 1u);
	EXPECT_EQ(unit.health, 0.0f);
	EXPECT_EQ(unit.maxHealth, 0.0f);
}

TEST_F(RobotTest, TheCreatedModelBecomesTheLegsOrTheBody)
{
	struct Case {
		std::int32_t model;
		std::int32_t slot;
	};
	for (const Case c : {Case{LEGS_MODEL, cBUVisual::LEGS}, Case{611, cBUVisual::BODY}}) {
		SCOPED_TRACE(c.model);
		if (c.model == 611) {
			G3DFrame* body = renderer->CreateFrame("body611", 611);
			renderer->templateFrames[611] = body;
		}
		cBUVisual robot;
		ASSERT_TRUE(robot.CreateFromModel(c.model, nullptr, ORIGIN, FORWARD));
		EXPECT_EQ(robot.parts[c.slot], robot.rootFrame);
		EXPECT_EQ(robot.partModels[c.slot], c.model);
		EXPECT_TRUE(robot.IsUnit());
		// Mounting onto a body-rooted robot puts empty legs under it; "Effect" stays.
		ASSERT_NE(robot.AttachModel(FRONT_MODEL), nullptr);
		EXPECT_EQ(robot.rootFrame, robot.parts[cBUVisual::LEGS]);
		EXPECT_EQ(robot.parts[cBUVisual::BODY]->parent, robot.rootFrame);
		EXPECT_EQ(robot.rootFrame->parent, ObjectHeaderFrame);
		ASSERT_NE(robot.effectFrame, nullptr);
		EXPECT_NE(robot.effectFrame->parent, nullptr);
	}
}

TEST_F(RobotTest, ALeftArmWithAPairMountsTheRightArmAndKeepsItsModelId)
{
	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	robot.partModels[cBUVisual::RIGHT_ARM] = 99;
	G3DFrame* arm = robot.AttachModel(LEFT_ARM_MODEL);
	ASSERT_NE(arm, nullptr);
	EXPECT_EQ(robot.parts[cBUVisual::LEFT_ARM], arm);
	EXPECT_EQ(robot.partModels[cBUVisual::LEFT_ARM], LEFT_ARM_MODEL);
	ASSERT_NE(robot.parts[cBUVisual::RIGHT_ARM], nullptr);
	EXPECT_EQ(robot.parts[cBUVisual::RIGHT_ARM]->templateId, RIGHT_ARM_MODEL);
	EXPECT_EQ(robot.partModels[cBUVisual::RIGHT_ARM], 99);
	// Both hang on the empty body that stands in, the body on the legs.
	G3DFrame* body = robot.parts[cBUVisual::BODY];
	ASSERT_NE(body, nullptr);
	EXPECT_EQ(body->templateId, G3DFrame::NO_TEMPLATE);
	EXPECT_EQ(arm->parent, body);
	EXPECT_EQ(robot.parts[cBUVisual::RIGHT_ARM]->parent, body);
	EXPECT_EQ(body->parent, robot.rootFrame);

	// The same model again rebuilds nothing.
	G3DFrame* right = robot.parts[cBUVisual::RIGHT_ARM];
	arm->matrix[3] = 42.0f;
	EXPECT_EQ(robot.AttachModel(LEFT_ARM_MODEL), arm);
	EXPECT_EQ(robot.parts[cBUVisual::RIGHT_ARM], right);
	EXPECT_FLOAT_EQ(arm->matrix[3], 42.0f);

	// A model of no slot hangs under "Effect"; an id beyond the table gives nothing.
	G3DFrame* plain = renderer->CreateFrame("plain", 30);
	renderer->templateFrames[30] = plain;
	G3DFrame* attached = robot.AttachModel(30);
	ASSERT_NE(attached, nullptr);
	EXPECT_EQ(attached->parent, robot.effectFrame);
	EXPECT_EQ(robot.AttachModel(668), nullptr);
	EXPECT_NE(robot.AttachModel(-1), nullptr);
}

TEST_F(RobotTest, APartWithoutAMountMatrixSitsAtTheDefaultPlacementAndAimsBackToIt)
{
	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	G3DFrame* front = robot.AttachModel(FRONT_MODEL);
	ASSERT_NE(front, nullptr);
	const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(front->matrix[i], expected[i]) << i;

	// Aimed sideways the part turns in place; aimed with nothing it goes back to rest.
	const float side[4] = {1, 0, 0, 0};
	robot.SetDirection(side, cBUVisual::FRONT);
	EXPECT_NEAR(front->matrix[2], 1.0f, 1e-6f);   // z axis along x
	EXPECT_NEAR(front->matrix[0], 0.0f, 1e-6f);
	EXPECT_FLOAT_EQ(front->matrix[7], 0.5f);       // still where it sits
	const float none[4] = {0, 0, 0, 0};
	robot.SetDirection(none, cBUVisual::FRONT);
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(front->matrix[i], expected[i]) << i;

	// Unmounting leaves the slot empty.
	robot.UnmountPart(cBUVisual::FRONT);
	EXPECT_EQ(robot.parts[cBUVisual::FRONT], nullptr);
	robot.SetDirection(side, cBUVisual::FRONT);  // nothing to aim
}

TEST_F(RobotTest, AnAddOnWithoutItsShoulderIsFreedWithTheRobot)
{
	auto robot = std::make_unique<cBUVisual>();
	ASSERT_TRUE(robot->CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	G3DFrame* addon = renderer->CreateFrame("addon", G3DFrame::NO_TEMPLATE);
	robot->MountPart(addon, cBUVisual::LEFT_ADDON, 0, 0.5f, 0);
	EXPECT_EQ(addon->parent, nullptr);
	const std::size_t before = renderer->sceneFrames.size();
	robot.reset();
	// The add-on, the legs with "Effect" and the stand-in body.
	EXPECT_EQ(renderer->sceneFrames.size(), before - 4);
}

TEST_F(RobotTest, TheHeroTitleShrinksBeyondDistance75)
{
	EXPECT_STREQ(cBUVisual::HeroTitle(75.0f), "\xA1\xDA HERO \xA1\xDA");
	EXPECT_STREQ(cBUVisual::HeroTitle(75.5f), "\xA1\xDA");
}

TEST_F(RobotTest, PartAnimationTakesEachPartsOwnActionRange)
{
	const GXAction legsAction{1, 0, 40};
	const GXAction armAction{1, 100, 80};
	GxDescs[LEGS_MODEL].SetActions(&legsAction, 1);
	GxDescs[LEFT_ARM_MODEL].SetActions(&armAction, 1);
	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	ASSERT_NE(robot.AttachModel(LEFT_ARM_MODEL), nullptr);
	robot.SetAnimationTime(0.5f, cBUVisual::LEGS, 1);
	EXPECT_EQ(robot.keyFrame, 20);
	robot.SetAnimationTime(1.25f, cBUVisual::LEFT_ARM, 1);
	EXPECT_EQ(robot.keyFrame, 85);
	// Every part; the stand-in body has no model and is skipped.
	robot.SetAnimationTime(0.5f, cBUVisual::ALL_PARTS, 1);
	EXPECT_EQ(robot.parts[cBUVisual::LEFT_ARM]->modelInfo->key, 90);
	GxDescs[LEGS_MODEL].SetActions(nullptr, 0);
	GxDescs[LEFT_ARM_MODEL].SetActions(nullptr, 0);
}

// ---- on the real device ----

namespace {

// A model file of one quad of a colour, named after the file.
void WritePartModel(const std::string& file, const std::string& frameName)
{
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, frameName, gx_writer::Identity());
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(0.25f)});
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(RobotTest, ARobotOfThreeGeneratedPartsStandsWhereItsPlacementsPutThem)
{
	// Generated models loaded by the model loader into the templates of three part slots.
	const struct {
		std::int32_t id;
		const char* file;
		const char* frame;
	} models[] = {{LEGS_MODEL, "legs.gx", "LEGS"}, {BODY_MODEL, "body.gx", "BODY"}, {LEFT_ARM_MODEL, "larm.gx", "LARM"}};
	for (const auto& m : models) {
		WritePartModel(m.file, m.frame);
		G3DFrame* frame = renderer->templateFrames[m.id];
		ASSERT_TRUE(LoadModelFile(m.file, frame));
		frame->templateId = m.id;
	}
	GxDescs[LEFT_ARM_MODEL].pair = -1;

	cBUVisual robot;
	const float at[4] = {10, 0, 20, 1};
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, at, FORWARD));
	ASSERT_NE(robot.AttachModel(BODY_MODEL), nullptr);
	ASSERT_NE(robot.AttachModel(LEFT_ARM_MODEL), nullptr);

	// Each template frame is named after its file. The body on the legs and the arm on the body, each where its parent's placement puts
	// it (here the default one: these models offer no mount matrices), read back in the
	// object header's space.
	struct Expect {
		const char* frame;
		float x, y, z;
	};
	for (const Expect e : {Expect{"legs.gx", 10, 0, 20}, Expect{"body.gx", 10, 0.5f, 20}, Expect{"larm.gx", 10, 1.0f, 20}}) {
		SCOPED_TRACE(e.frame);
		float out[4] = {};
		ASSERT_TRUE(robot.GetFramePosition(out, e.frame));
		EXPECT_NEAR(out[0], e.x, 1e-5f);
		EXPECT_NEAR(out[1], e.y, 1e-5f);
		EXPECT_NEAR(out[2], e.z, 1e-5f);
	}
}

TEST_F(RobotTest, TheHealthBarDrawsInTheOwnColour)
{
	const int savedState = ScreenState;
	const int savedMode = ScreenMode;
	ScreenState = SCREEN_BATTLE;
	ScreenMode = 0;
	UnitOverlayHidden = 0;
	AllianceMode = 1;
	const float savedDistance = Camera.currentDistance;
	Camera.currentDistance = 20.0f;

	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	robot.relation = cVisual::RELATION_OWN;
	robot.maxHealth = 200;
	robot.health = 200;
	// The position lands on the viewport's centre.
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = i % 5 == 0 ? 1.0f : 0.0f;

	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	robot.DrawOverlay(1, false);
	renderer->EndFrame();
	std::uint32_t width = 0;
	const auto pixels = ReadBackBuffer(*renderer, &width);
	renderer->Present();

	// Not detailed: the bar of 60 - 20 pixels centred on the anchor, from 12 + 2 pixels below it.
	const auto cx = static_cast<std::uint32_t>(renderer->halfViewport[0]);
	const auto barY = static_cast<std::uint32_t>(renderer->halfViewport[1]) + 12 + 3;
	EXPECT_EQ(pixels[barY * width + cx], 0x32D232u);
	EXPECT_EQ(pixels[barY * width + cx - 19], 0x32D232u);
	EXPECT_EQ(pixels[barY * width + cx + 28], 0u);  // beyond its right end

	ScreenState = savedState;
	ScreenMode = savedMode;
	AllianceMode = 0;
	Camera.currentDistance = savedDistance;
}

TEST_F(RobotTest, TheWaitingRoomsHidingQuestsShowEnemyNamesAsQuestionMarks)
{
	const int savedState = ScreenState;
	const int savedMode = ScreenMode;
	ScreenState = SCREEN_BATTLE;
	ScreenMode = 0;
	UnitOverlayHidden = 0;
	const float savedDistance = Camera.currentDistance;
	Camera.currentDistance = 20.0f;

	cBUVisual robot;
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, ORIGIN, FORWARD));
	robot.maxHealth = 200;
	robot.health = 200;
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = i % 5 == 0 ? 1.0f : 0.0f;
	// The detailed overlay of an object whose owner is in no roster: only the hidden name
	// can add text to it.
	auto draw = [&](std::int32_t relation, std::int32_t stage, std::int32_t quest) {
		robot.relation = relation;
		CurrentQuestStage = stage;
		SelectedQuest = quest;
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		robot.DrawOverlay(4001, true);
		renderer->EndFrame();
		std::uint32_t width = 0;
		auto pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
		return pixels;
	};
	const auto plain = draw(cVisual::RELATION_OTHER, 0, 0);
	struct Case {
		std::int32_t relation, stage, quest;
		bool hidden;
	};
	const Case cases[] = {
		{cVisual::RELATION_OTHER, 6, 3, true},
		{cVisual::RELATION_OTHER, 8, 8, true},
		{cVisual::RELATION_OTHER, 20, 2, true},
		{cVisual::RELATION_OTHER, 6, 2, false},
		{cVisual::RELATION_OTHER, 3, 6, false},
		{cVisual::RELATION_OTHER, 8, 3, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.quest));
		const auto pixels = draw(c.relation, c.stage, c.quest);
		ASSERT_EQ(pixels.size(), plain.size());
		std::size_t differing = 0;
		for (std::size_t i = 0; i < pixels.size(); ++i)
			differing += pixels[i] != plain[i] ? 1 : 0;
		if (c.hidden)
			EXPECT_GT(differing, 20u);
		else
			EXPECT_EQ(differing, 0u);
	}
	// An own robot keeps its own name tag whatever the quest: no question marks.
	const auto own = draw(cVisual::RELATION_OWN, 0, 0);
	EXPECT_EQ(draw(cVisual::RELATION_OWN, 6, 3), own);

	CurrentQuestStage = 0;
	SelectedQuest = 0;
	ScreenState = savedState;
	ScreenMode = savedMode;
	Camera.currentDistance = savedDistance;
}
