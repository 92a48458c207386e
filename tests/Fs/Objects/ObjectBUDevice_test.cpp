// Robot units on the real device: Init of a robot builds its visual from its three part
// models with the tag of the battle mode and the hit points shown, an own robot gets its
// unit AI, and a robot missing a part, or naming no model, fails Init with the removed flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Data/TextTable.h"
#include "FakeTick.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Model/GXDesc.h"
#include "World/Visual/BUVisual.h"

namespace {

constexpr std::uint32_t LOCAL_PLAYER = 4321;
// Model ids of the fixture: legs, body and a weapon worn on the right arm.
constexpr std::int32_t LEGS_MODEL = 20;
constexpr std::int32_t BODY_MODEL = 21;
constexpr std::int32_t WEAPON_MODEL = 22;

class RobotInit : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		LocalPlayerId = LOCAL_PLAYER;
		ScreenMode = 0;
		ClearBattleState();
		// The local player stands alone in an alliance: the other players are enemies.
		AllianceTables[1][0] = static_cast<std::int32_t>(LOCAL_PLAYER);
		LocalAlliance = 1;
		const struct {
			std::int32_t id;
			std::int32_t slot;
		} models[] = {{LEGS_MODEL, cBUVisual::LEGS}, {BODY_MODEL, cBUVisual::BODY}, {WEAPON_MODEL, cBUVisual::RIGHT_ARM}};
		for (const auto& m : models) {
			G3DFrame* frame = renderer->CreateFrame(("part" + std::to_string(m.id)).c_str(), m.id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[m.id] = frame;
			GxDescs[m.id].slot = m.slot;
			GxDescs[m.id].pair = -1;
		}
	}
	void TearDown() override
	{
		ClearEffects(1);
		for (std::int32_t id = LEGS_MODEL; id <= WEAPON_MODEL; ++id) {
			GxDescs[id].slot = -1;
			GxDescs[id].pair = -1;
		}
		ScreenMode = 0;
		ClearBattleState();
		RendererTest::TearDown();
	}

	static SPAWNINFO Record(std::uint32_t owner)
	{
		SPAWNINFO record;
		std::memset(&record, 0, sizeof record);
		record.id = 110005;
		record.owner = owner;
		record.slotValue = 2;
		record.cellX = 6;
		record.cellY = 9;
		record.x = 6 * CELL_SIZE;
		record.z = 9 * CELL_SIZE;
		record.speed = 50;
		record.unitFlags = UNIT_GROUND | 0x10000;
		record.hitPoints = 250;
		record.firstPartModel = LEGS_MODEL;
		record.secondPartModel = BODY_MODEL;
		record.weaponType = WEAPON_MODEL;
		record.attackStyle = 32;
		record.targetClass = 34;
		for (std::int32_t& model : record.baseModels)
			model = -1;
		return record;
	}

	FakeTick clock;
};

}  // namespace

TEST_F(RobotInit, ARobotIsItsThreePartModelsTaggedByTheBattleMode)
{
	struct Case {
		const char* what;
		int screenMode;
		bool own;
		std::int32_t relation;
	} cases[] = {
		{"own", 0, true, cVisual::RELATION_OWN},
		{"other", 0, false, cVisual::RELATION_OTHER},
		{"other on the plaza", 1, false, cVisual::RELATION_ALLIED},
		{"own on the plaza", 1, true, cVisual::RELATION_OWN},
		{"other in the pk zone", 3, false, cVisual::RELATION_OTHER},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = c.screenMode;
		SPAWNINFO record = Record(c.own ? LOCAL_PLAYER : LOCAL_PLAYER + 1);
		record.focusMarker = 999;
		// As the factory does: registered first, so that the selection finds it during Init.
		auto* robot = new cObjectBU;
		robot->id = record.id;
		RegisterObject(robot);
		ASSERT_TRUE(robot->Init(record));
		EXPECT_EQ(robot->removed, 0);
		ASSERT_NE(robot->visual, nullptr);
		ASSERT_TRUE(robot->visual->IsUnit());
		const auto* look = static_cast<const cBUVisual*>(robot->visual);
		EXPECT_EQ(look->partModels[cBUVisual::LEGS], LEGS_MODEL);
		EXPECT_EQ(look->partModels[cBUVisual::BODY], BODY_MODEL);
		EXPECT_EQ(look->partModels[cBUVisual::RIGHT_ARM], WEAPON_MODEL);
		ASSERT_NE(look->parts[cBUVisual::BODY], nullptr);
		EXPECT_EQ(look->parts[cBUVisual::BODY]->templateId, BODY_MODEL);
		ASSERT_NE(look->parts[cBUVisual::RIGHT_ARM], nullptr);
		EXPECT_EQ(look->parts[cBUVisual::RIGHT_ARM]->templateId, WEAPON_MODEL);
		EXPECT_FLOAT_EQ(look->position[0], 6 * CELL_SIZE + CELL_CENTRE);
		EXPECT_FLOAT_EQ(look->position[2], 9 * CELL_SIZE + CELL_CENTRE);
		EXPECT_EQ(look->relation, c.relation);
		EXPECT_FLOAT_EQ(look->maxHealth, 250);
		EXPECT_FLOAT_EQ(look->health, 250);
		EXPECT_FLOAT_EQ(look->radius, SelectionRadiusOf(record.unitFlags, false));
		EXPECT_EQ(robot->partModels[0], LEGS_MODEL);
		EXPECT_EQ(robot->partModels[1], BODY_MODEL);
		EXPECT_EQ(robot->partModels[2], WEAPON_MODEL);
		// Only the local player's robots act on their own, and join the selection when new.
		EXPECT_EQ(robot->ai != nullptr, c.own);
		if (robot->ai != nullptr) {
			EXPECT_EQ(robot->ai->aiValue, WEAPON_MODEL);
		}
		EXPECT_EQ(SelectedIds[0], c.own ? 110005 : 0);
		EXPECT_EQ(robot->commands[0], 10000);
		ClearBattleState();
		DestroyAllObjects();
	}
}

TEST_F(RobotInit, ARobotMissingAPartOrAModelIsRemoved)
{
	struct Case {
		const char* what;
		std::int32_t first, second, weapon;
	} cases[] = {
		{"no legs", -1, BODY_MODEL, WEAPON_MODEL},
		{"no body", LEGS_MODEL, -1, WEAPON_MODEL},
		{"no weapon", LEGS_MODEL, BODY_MODEL, -1},
		{"a number of no model", LEGS_MODEL, BODY_MODEL, 668},
		{"legs of a number past the models", 700, BODY_MODEL, WEAPON_MODEL},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		SPAWNINFO record = Record(LOCAL_PLAYER);
		record.firstPartModel = c.first;
		record.secondPartModel = c.second;
		record.weaponType = c.weapon;
		auto* robot = new cObjectBU;
		EXPECT_FALSE(robot->Init(record));
		EXPECT_EQ(robot->removed, 1);
		delete robot;
	}
}

TEST_F(RobotInit, TheFlameWeaponAddsTheGroundAttack)
{
	// Weapon type 3502 names a catalogue slot without a model here: map it onto the fixture.
	const std::uint32_t slot = TextSlotOfMessage(3502);
	ASSERT_LT(slot, static_cast<std::uint32_t>(G3D::MODEL_ID_COUNT));
	G3DFrame* frame = renderer->CreateFrame("flame", static_cast<std::int32_t>(slot));
	frame->modelInfo = new G3DModelInfo;
	renderer->templateFrames[slot] = frame;
	GxDescs[slot].slot = cBUVisual::RIGHT_ARM;
	SPAWNINFO record = Record(LOCAL_PLAYER + 1);
	record.weaponType = 3502;
	auto* robot = new cObjectBU;
	ASSERT_TRUE(robot->Init(record));
	EXPECT_EQ(robot->commands[8], 10007);
	EXPECT_EQ(robot->styleParameter, 77);
	delete robot;
	GxDescs[slot].slot = -1;
}

TEST_F(RobotInit, ATowerStandsOnItsBaseModelsFacingWhereTheReplacedObjectFaced)
{
	SPAWNINFO record = Record(LOCAL_PLAYER);
	record.kind = 5;
	record.speed = 0;
	record.firstPartModel = -1;  // a tower has no parts: its base models make it
	record.secondPartModel = -1;
	record.baseModels[0] = LEGS_MODEL;
	record.baseModels[1] = BODY_MODEL;
	record.baseModels[3] = WEAPON_MODEL;
	record.baseModels[4] = 23;  // only with a third model
	record.takeReplacedPlacement = 1;
	const float east[4] = {1, 0, 0, 0};
	std::memcpy(record.replacedDirection, east, sizeof east);
	auto* tower = new cObjectBU;
	ASSERT_TRUE(tower->Init(record));
	ASSERT_NE(tower->visual, nullptr);
	const auto* look = static_cast<const cBUVisual*>(tower->visual);
	EXPECT_EQ(look->partModels[cBUVisual::LEGS], LEGS_MODEL);
	EXPECT_EQ(look->partModels[cBUVisual::BODY], BODY_MODEL);
	EXPECT_EQ(look->partModels[cBUVisual::RIGHT_ARM], WEAPON_MODEL);
	EXPECT_FLOAT_EQ(look->direction[0], 1);
	EXPECT_FLOAT_EQ(look->direction[2], 0);
	EXPECT_EQ(look->relation, cVisual::RELATION_OWN);
	EXPECT_FLOAT_EQ(look->radius, 5.0f);
	EXPECT_FLOAT_EQ(look->health, 250);
	EXPECT_NE(tower->ai, nullptr);
	EXPECT_EQ(tower->commands[0], 10011);  // no move at speed 0
	EXPECT_EQ(tower->commands[6], 11011);
	delete tower;
}
