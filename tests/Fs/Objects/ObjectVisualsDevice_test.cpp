// On the real device: the base's visual made from its base models in their fixed order (the
// demo data's building as the first), the neutral base and another owner's base, and the
// monster's visual with its neutral tag, its weapon and its colour variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/Objects/ObjectModels.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Visual/BUVisual.h"

namespace {

constexpr std::uint32_t ME = 1025;

// Model ids the test gives templates: the demo's building (20) and the models the base
// and monster numbers below name.
constexpr std::int32_t DEMO_BUILDING = 20;
// The fixture registers a template frame for these ids only, so a model number that a new test
// expects to see built needs its id added here.
constexpr std::int32_t TEMPLATE_IDS[] = {
	DEMO_BUILDING, 21, 22, 23, 24, 25,  // base models
	3, 7, 8, 611,                       // the fallbacks and the neutral base
	355, 264, 246, 445,                 // monsters 1010, 3000, 2045, 5002
};

// Gives each test bare template frames in place of loaded models, and a local player whose enemies
// are known. These are globals, so they have to be in place before an object's Init picks its
// models and relation.
class ObjectVisualTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// A fatal assertion in the base SetUp only leaves that function, so without this check the
		// loop below would go on to use a renderer that may not exist.
		if (HasFatalFailure())
			return;
		for (const std::int32_t id : TEMPLATE_IDS) {
			G3DFrame* frame = renderer->CreateFrame(("model" + std::to_string(id)).c_str(), id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[id] = frame;
		}
		LocalPlayerId = ME;
		ScreenState = SCREEN_BATTLE;
		// The local player stands alone in an alliance: the other players are enemies.
		ClearBattleState();
		// Entry and LocalAlliance name the same row, 1. Both are written after ClearBattleState so
		// that the reset cannot undo them.
		AllianceTables[1][0] = static_cast<std::int32_t>(ME);
		LocalAlliance = 1;
	}
	void TearDown() override
	{
		// Globals outlive the fixture, so they are put back here, before the base class tears down
		// its own part.
		ClearEffects(1);
		LocalPlayerId = 0;
		ScreenState = 0;
		RendererTest::TearDown();
	}
};

// Takes exactly six models, as the array reference rejects any other count. Fields not set here
// stay zero, and callers change single fields on the returned copy.
SPAWNINFO BaseRecord(std::uint32_t owner, const std::int32_t (&models)[6])
{
	SPAWNINFO r{};
	r.id = 260002;
	r.owner = owner;
	r.cellX = 30;
	r.cellY = 30;
	r.x = 30 * CELL_SIZE;
	r.z = 30 * CELL_SIZE;
	// Differs from the maximum on purpose of the check: a visual showing 600 instead of 900 would
	// reveal that the wrong field was used.
	r.hitPoints = 600;
	r.maxHitPoints = 900;
	for (int i = 0; i < 6; ++i)
		r.baseModels[i] = models[i];
	return r;
}

// The template ids of the models hung under the visual's "Effect" frame, in order.
std::vector<std::int32_t> Attached(const cVisual& visual)
{
	std::vector<std::int32_t> ids;
	// A visual without an effect frame counts as having nothing attached, so callers can compare
	// with an empty list.
	if (visual.effectFrame == nullptr)
		return ids;
	for (const G3DFrame* f = visual.effectFrame->firstChild; f != nullptr; f = f->next)
		ids.push_back(f->templateId);
	return ids;
}

}  // namespace

TEST_F(ObjectVisualTest, ABaseIsBuiltFromItsModelsInTheirFixedOrder)
{
	struct Case {
		const char* what;
		std::int32_t models[6];  // the record's first to sixth
		std::vector<std::int32_t> attached;
	};
	// The first model becomes the root and is therefore missing from the attached list. In the
	// second row 24 is a valid fifth model but goes with the absent third, leaving 21, 25, 23; in
	// the third row 22 is present, so 24 stays.
	const Case cases[] = {
		{"all six: second, third, fifth, sixth, fourth", {DEMO_BUILDING, 21, 22, 23, 24, 25}, {21, 22, 24, 25, 23}},
		{"no third: the fifth is left out", {DEMO_BUILDING, 21, -1, 23, 24, 25}, {21, 25, 23}},
		{"numbers beyond the model ids are left out", {DEMO_BUILDING, 8999, 22, 8152, 24, -1}, {22, 24}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
		// A failed ASSERT ends the whole test, not just this case, so later rows are then not run.
		ASSERT_TRUE(base->Init(BaseRecord(ME, c.models)));
		ASSERT_NE(base->visual, nullptr);
		ASSERT_NE(base->visual->rootFrame, nullptr);
		EXPECT_EQ(base->visual->rootFrame->templateId, DEMO_BUILDING);
		EXPECT_EQ(Attached(*base->visual), c.attached);
		EXPECT_EQ(base->visual->relation, cVisual::RELATION_OWN);
		EXPECT_FLOAT_EQ(base->visual->radius, 5.0f);
		EXPECT_FLOAT_EQ(base->visual->maxHealth, 900.0f);
		// The record holds the cell's corner, 30 * CELL_SIZE, while the visual stands in the
		// middle of the cell.
		EXPECT_FLOAT_EQ(base->visual->position[0], 30 * CELL_SIZE + CELL_CENTRE);
		EXPECT_EQ(base->neutral, 0);
	}
}

TEST_F(ObjectVisualTest, TheFallbackModelsOfABase)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::uint32_t owner;
		std::int32_t first;
		std::int32_t model;
		std::int32_t relation;
	};
	// The last two rows pass a valid first model, 20, and still expect 8 and 3: the owner and the
	// id override the model number.
	const Case cases[] = {
		{"no first model", 260002, ME, -1, 7, cVisual::RELATION_OWN},
		{"a first model beyond the ids", 260002, ME, 8999, 7, cVisual::RELATION_OWN},
		{"an owner of the base range", 260002, 270000, DEMO_BUILDING, 8, cVisual::RELATION_ENEMY_BASE},
		{"an id outside the base range", 250000, ME, DEMO_BUILDING, 3, cVisual::RELATION_OWN},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const std::int32_t models[6] = {c.first, 21, -1, -1, -1, -1};
		SPAWNINFO record = BaseRecord(c.owner, models);
		record.id = c.id;
		auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
		ASSERT_TRUE(base->Init(record));
		ASSERT_NE(base->visual->rootFrame, nullptr);
		EXPECT_EQ(base->visual->rootFrame->templateId, c.model);
		EXPECT_EQ(base->visual->relation, c.relation);
	}
}

TEST_F(ObjectVisualTest, ANeutralBaseIsTaggedFriendly)
{
	const std::int32_t models[6] = {8000, -1, -1, -1, -1, -1};
	// Owner 5000 is neither the local player nor in its alliance, so the allied relation expected
	// below cannot come from ownership.
	SPAWNINFO record = BaseRecord(5000, models);
	record.neutralMarker = 1;
	auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
	ASSERT_TRUE(base->Init(record));
	ASSERT_NE(base->visual->rootFrame, nullptr);
	EXPECT_EQ(base->visual->rootFrame->templateId, 611);
	EXPECT_EQ(base->neutral, 1);
	EXPECT_EQ(base->visual->relation, cVisual::RELATION_ALLIED);
	EXPECT_EQ(base->commands[0], 0);
}

TEST_F(ObjectVisualTest, ANeutralMonsterCarriesItsWeaponAndTheFriendlyTag)
{
	SPAWNINFO r{};
	r.id = 160010;
	r.owner = 7;
	r.cellX = 20;
	r.cellY = 22;
	r.x = 20 * CELL_SIZE;
	r.z = 22 * CELL_SIZE;
	r.hitPoints = 100;
	// The hostile monster in the next test lacks the 0x1000 bit and has owner 0; here the outcome
	// is neutral 1, there 0.
	r.unitFlags = UNIT_GROUND | 0x1000;
	r.firstPartModel = 1010;
	r.secondPartModel = -1;
	r.weaponType = 3000;
	auto monster = std::unique_ptr<cObjectMOB>(new cObjectMOB);
	ASSERT_TRUE(monster->Init(r));
	ASSERT_NE(monster->visual->rootFrame, nullptr);
	EXPECT_EQ(monster->visual->rootFrame->templateId, 355);
	// Weapon 3000 is the only attachment, as model 264; the second part of -1 adds none.
	EXPECT_EQ(Attached(*monster->visual), std::vector<std::int32_t>{264});
	EXPECT_EQ(monster->neutral, 1);
	EXPECT_EQ(monster->visual->relation, cVisual::RELATION_ALLIED);
	EXPECT_EQ(monster->styleParameter, 33);  // the weapon's style
	EXPECT_FLOAT_EQ(monster->visual->uniformScale, 1.0f);
	EXPECT_FLOAT_EQ(monster->visual->radius, 1.25f);
	// The record leaves maxHitPoints at zero, so the 100 comes from hitPoints.
	EXPECT_FLOAT_EQ(monster->visual->maxHealth, 100.0f);
}

TEST_F(ObjectVisualTest, AColourVariantMonsterIsHostileAndTwiceTheSize)
{
	SPAWNINFO r{};
	r.id = 160011;
	r.cellX = 5;
	r.cellY = 6;
	r.x = 5 * CELL_SIZE;
	r.z = 6 * CELL_SIZE;
	r.hitPoints = 100;
	r.unitFlags = UNIT_GROUND;
	// Variant numbers lead back to the plain ones: 2345 is 300 above 2045, which gives model 246,
	// and 5102 is 100 above 5002, which gives 445.
	r.firstPartModel = 2345;
	r.secondPartModel = 5102;
	auto monster = std::unique_ptr<cObjectMOB>(new cObjectMOB);
	ASSERT_TRUE(monster->Init(r));
	ASSERT_NE(monster->visual->rootFrame, nullptr);
	EXPECT_EQ(monster->visual->rootFrame->templateId, 246);
	EXPECT_EQ(Attached(*monster->visual), std::vector<std::int32_t>{445});
	EXPECT_EQ(monster->neutral, 0);
	// Hostile monsters share the relation value that a base with an owner in the base range gets.
	EXPECT_EQ(monster->visual->relation, cVisual::RELATION_ENEMY_BASE);
	EXPECT_EQ(monster->styleParameter, 96);  // attack type 5002
	EXPECT_FLOAT_EQ(monster->visual->uniformScale, 2.0f);
}
