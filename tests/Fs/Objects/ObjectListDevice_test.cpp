// The world list's parts that need the renderer, on the real device: the rectangle pick
// through the camera (an object under the rectangle and the terrain point beneath it, a
// minimap point, a point off the drawn minimap) and the team tint of visuals by side and
// team, with and without the setting and the device's capability.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Net/SessionMessages.h"
#include "Render/G3DShadowPickTestSupport.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"

using namespace shadowpick;

namespace {

class ObjectListDeviceTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		DestroyAllObjects();
		ClientSize = {1024, 768};
		LocalPlayerId = 4001;
		LocalAlliance = 0;
		BattleRoster.count = 0;
	}
	void TearDown() override
	{
		DestroyAllObjects();
		visuals.clear();
		TerrainField = G3DField();
		Camera = CameraState();
		LocalPlayerId = 0;
		LocalAlliance = 0;
		BattleRoster.count = 0;
		RendererTest::TearDown();
	}

	// A flat 4 x 4 field (10 x 10 world units), every cell in view.
	void LoadFlatField()
	{
		fld_writer::Field f;
		f.width = 4;
		f.height = 4;
		f.heights.assign(25, 0.0f);
		f.heightGrid = f.heights;
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("flat.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		ASSERT_TRUE(TerrainField.Load(L"flat.fld"));
		TerrainField.inView.assign(16, 1);
	}

	// An object whose visual is a flat square of 2 x 2 world units at (x, 0.5, z), seen
	// from either side.
	cObject* AddObject(std::int32_t id, float x, float z)
	{
		auto visual = std::make_unique<cVisual>();
		G3DFrame* root = renderer->CreateFrame("unit", -1);
		ObjectHeaderFrame->AddChild(root);
		root->matrix[3] = x;
		root->matrix[7] = 0.5f;
		root->matrix[11] = z;
		G3DFrame* body = renderer->CreateFrame("body", -1);
		root->AddChild(body);
		AddVisual(body, MakeMesh(*renderer, {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1}, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}),
			MakeSet(*renderer, 0));
		visual->rootFrame = root;
		auto* object = NewTestObject(id);
		object->visual = visual.get();
		RegisterObject(object);
		visuals.push_back(std::move(visual));
		return object;
	}

	// A visual that only carries a tint: a root frame with model info.
	cObject* AddTintable(std::int32_t id, std::uint32_t owner, std::int32_t relation)
	{
		auto visual = std::make_unique<cVisual>();
		visual->rootFrame = renderer->CreateFrame("unit", -1);
		visual->rootFrame->modelInfo = new G3DModelInfo;
		visual->relation = relation;
		auto* object = NewTestObject(id);
		object->owner = owner;
		object->visual = visual.get();
		RegisterObject(object);
		visuals.push_back(std::move(visual));
		return object;
	}
	// The tint a visual carries, or 0 when none.
	static std::uint32_t TintOf(const cObject* object)
	{
		const cVisual* v = object->visual;
		return (v->flags & cVisual::COLOURED) != 0 ? v->rootFrame->modelInfo->tint : 0;
	}

	std::vector<std::unique_ptr<cVisual>> visuals;
};

}  // namespace

TEST_F(ObjectListDeviceTest, ARectanglePickFindsTheObjectUnderItAndTheGroundOrTheMinimapCell)
{
	LoadFlatField();
	// The camera looks at (5.4, 0, 5.4) from above: that point is the screen's centre.
	Camera.eye[0] = 5.4f;
	Camera.eye[1] = 40.0f;
	Camera.eye[2] = 15.4f;
	Camera.lookAt[0] = 5.4f;
	Camera.lookAt[1] = 0.0f;
	Camera.lookAt[2] = 5.4f;
	Camera.nearPlane = 1.0f;
	Camera.farPlane = 200.0f;
	cObject* robot = AddObject(110001, 5.4f, 5.4f);
	cObject* effect = AddObject(460001, 5.4f, 5.4f);  // effects are not picked
	cObject* distant = AddObject(110002, 1.0f, 9.0f);

	PickResult pick;
	pick.PickRect(510, 382, 514, 386);
	ASSERT_EQ(pick.hits.Count(), 1u);
	EXPECT_EQ(pick.hits[0], robot);
	EXPECT_NE(effect->visual->flags & cVisual::PICKED, 0u);
	EXPECT_EQ(distant->visual->flags & cVisual::PICKED, 0u);
	EXPECT_EQ(pick.flags, PickResult::PICKED_OBJECTS | PickResult::PICKED_POINT);
	// The middle of the passability cell under the centre, in cells: (6 + 0.5) each way.
	EXPECT_NEAR(pick.point[0], 6.5f, 1e-3f);
	EXPECT_NEAR(pick.point[1], 0.0f, 1e-3f);
	EXPECT_NEAR(pick.point[2], 6.5f, 1e-3f);

	// At the minimap's middle (design 16, 605, 148 x 148): terrain cell (2, 2), no object.
	pick.PickRect(16 + 74, 605 + 74, 16 + 74, 605 + 74);
	EXPECT_EQ(pick.hits.Count(), 0u);
	EXPECT_EQ(pick.flags, PickResult::PICKED_POINT);
	EXPECT_EQ(pick.point[0], 7.0f);
	EXPECT_EQ(pick.point[2], 7.0f);

	// The minimap follows the bottom edge and the centred console in a larger window.
	ClientSize = {1280, 1024};
	pick.PickRect(128 + 16 + 1, 256 + 605 + 1, 128 + 16 + 1, 256 + 605 + 1);
	EXPECT_EQ(pick.flags, PickResult::PICKED_POINT);
	EXPECT_EQ(pick.point[0], 1.0f);
	EXPECT_EQ(pick.point[2], 1.0f);
	ClientSize = {1024, 768};

	// A field twice as wide as deep leaves bands above and below its minimap: a pick there
	// has no point.
	TerrainField.width = 8;
	pick.PickRect(16 + 74, 605 + 5, 16 + 74, 605 + 5);
	EXPECT_EQ(pick.flags, 0u);
	EXPECT_EQ(pick.point[0], 0.0f);
	TerrainField.width = 4;
}

TEST_F(ObjectListDeviceTest, APickOverNothingKeepsNoPointAndTheTerrainsLastPoint)
{
	LoadFlatField();
	// The field lies ahead but well left of the view: nothing of it is under the rectangle.
	Camera.eye[0] = 50.0f;
	Camera.eye[1] = 5.0f;
	Camera.eye[2] = -50.0f;
	Camera.lookAt[0] = 50.0f;
	Camera.lookAt[1] = 5.0f;
	Camera.lookAt[2] = 50.0f;
	Camera.nearPlane = 1.0f;
	Camera.farPlane = 200.0f;
	TerrainField.pickedGround[0] = 3.0f;
	TerrainField.pickedGround[2] = 4.0f;
	PickResult pick;
	pick.PickRect(500, 300, 520, 320);
	EXPECT_EQ(pick.flags, 0u);
	EXPECT_EQ(pick.hits.Count(), 0u);
	EXPECT_EQ(TerrainField.pickedGround[0], 3.0f);
	EXPECT_EQ(TerrainField.pickedGround[2], 4.0f);
}

TEST_F(ObjectListDeviceTest, OwnRobotsOfAModelAreCollectedWhenShown)
{
	auto robot = [this](std::int32_t id, std::uint32_t owner, std::int32_t key, std::uint32_t visualFlags) {
		auto* unit = new cObjectBU;
		unit->id = id;
		unit->owner = owner;
		unit->modelKey = key;
		unit->visual = new cVisual;
		unit->visual->flags = visualFlags;
		RegisterObject(unit);
		return unit;
	};
	cObjectBU* shown = robot(110001, 4001, 77, cVisual::SHOWN);
	cObjectBU* throughFog = robot(110002, 4001, 77, cVisual::THROUGH_FOG);
	robot(110003, 4001, 77, 0);
	robot(110004, 4001, 77, cVisual::SHOWN | cVisual::KEPT_HIDDEN);
	robot(110005, 4002, 77, cVisual::SHOWN);
	robot(110006, 4001, 78, cVisual::SHOWN);
	PickResult pick;
	pick.flags = PickResult::PICKED_POINT;
	EXPECT_EQ(pick.CollectOwnOfModel(77), 2);
	EXPECT_EQ(pick.flags, PickResult::PICKED_OBJECTS);
	ASSERT_EQ(pick.hits.Count(), 2u);
	EXPECT_EQ(pick.hits[0], throughFog);  // newest first
	EXPECT_EQ(pick.hits[1], shown);
	EXPECT_EQ(pick.CollectOwnOfModel(79), 0);
	EXPECT_EQ(pick.flags, 0u);
	EXPECT_EQ(pick.hits.Count(), 0u);
}

TEST_F(ObjectListDeviceTest, TheTeamTintFollowsTheSideTheTwoTeamsOrTheOwnersTeam)
{
	constexpr std::uint32_t KEEP = 0xFF123456;  // a tint set before, left alone
	struct Case {
		const char* what;
		bool setting = true;
		bool capability = true;
		std::int32_t localAlliance = 0;
		bool effect = false;
		std::int32_t relation = cVisual::RELATION_OTHER;
		std::vector<std::pair<std::int32_t, std::int32_t>> roster;
		std::uint32_t owner = 4001;
		std::uint32_t tint;
	};
	const std::vector<std::pair<std::int32_t, std::int32_t>> twoTeams = {{4001, 2}, {4002, 5}, {4003, 2}, {4004, 0}};
	const std::vector<std::pair<std::int32_t, std::int32_t>> threeTeams = {{4001, 2}, {4002, 5}, {4003, 8}, {4005, 12}};
	const Case cases[] = {
		{"the setting off clears it", false, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4001, 0},
		{"no capability clears it", true, false, 1, false, cVisual::RELATION_OWN, threeTeams, 4001, 0},
		{"an effect is left alone", true, true, 1, true, cVisual::RELATION_OWN, threeTeams, 4001, KEEP},
		{"alliances: own", true, true, 1, false, cVisual::RELATION_OWN, {}, 4001, 0xFF141432},
		{"alliances: allied", true, true, 1, false, cVisual::RELATION_ALLIED, {}, 4001, 0xFF141432},
		{"alliances: enemy", true, true, 1, false, cVisual::RELATION_OTHER, {}, 4001, 0xFF140000},
		{"alliances: hostile", true, true, 1, false, cVisual::RELATION_ENEMY_BASE, {}, 4001, 0xFF140000},
		{"alliances: another tag", true, true, 1, false, 40, {}, 4001, KEEP},
		{"alliances past the tables still colour by side", true, true, 11, false, cVisual::RELATION_OTHER, {}, 4001, 0xFF140000},
		{"two teams: the first", true, true, 0, false, cVisual::RELATION_OWN, twoTeams, 4003, 0xFF00001E},
		{"two teams: the second", true, true, 0, false, cVisual::RELATION_OWN, twoTeams, 4002, 0xFF1E0000},
		{"two teams: neither", true, true, 0, false, cVisual::RELATION_OWN, twoTeams, 4004, KEEP},
		{"two teams: not in the roster", true, true, 0, false, cVisual::RELATION_OWN, twoTeams, 4009, KEEP},
		{"by team 2", true, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4001, 0xFF001E00},
		{"by team 5", true, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4002, 0xFF1E1E00},
		{"by team 8", true, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4003, 0xFF000000},
		{"a team past the table", true, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4005, 0xFF00001E},
		{"not in the roster", true, true, 0, false, cVisual::RELATION_OWN, threeTeams, 4009, 0xFF00001E},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		DestroyAllObjects();
		Config.useUnitColor = c.setting;
		renderer->modulateAlphaAddColor = c.capability;
		LocalAlliance = c.localAlliance;
		BattleRoster.count = 0;
		for (const auto& [id, team] : c.roster) {
			PLAYERINFO& p = BattleRoster.players[BattleRoster.count++];
			p = PLAYERINFO{};
			p.id = id;
			p.team = team;
		}
		cObject* object = AddTintable(c.effect ? 460001 : 110001, c.owner, c.relation);
		if (c.effect)
			object->classFlags |= OBJECT_EFFECT;
		object->visual->SetHighlight(&KEEP);
		ApplyTeamTint(object);
		EXPECT_EQ(TintOf(object), c.tint);
	}
	ApplyTeamTint(nullptr);
}
