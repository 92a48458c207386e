// Objects with hit points on a clock the test moves: the creation from a spawn record, the
// status effects by slot with their models, ends, fades and sounds, the hit blink, hit-point
// changes with the base alert and a monster's death, the sight clamps, the periodic area
// effect, death into a wreck (once, its class code and id, the fog closing, the explosion
// that lets it go, also without a visual), the footprint on the passability layers, the
// selection mark's colours, the slide and the turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Core/Sound/VoiceSet.h"
#include "Core/TempFolder.h"
#include "FakeTick.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/Path/PathTestSupport.h"
#include "Fs/TestObjects.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/SoundProbe.h"
#include "World/Terrain/G3DField.h"
#include "World/View/MinimapAlerts.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t START = 100000;  // the tick of a test's first step
constexpr std::uint32_t OWN = 7001;
constexpr std::uint32_t ALLY = 7002;
constexpr std::uint32_t ENEMY = 7003;
constexpr std::int32_t STATIONARY_ID = 310005;
constexpr std::int32_t BASE_ID = 260007;

// Every model a test's visuals may clone.
constexpr std::int32_t MODELS[] = {2, 3, 5, 9, 33, 42, 44, 52, 119, 121, 122, 123, 124, 125, 126, 127, 128, 133, 145,
	146, 152, 153, 155, 156, 157, 158, 159, 160, 162};

// The hit points (100) differ from the record's maximum (250), so a test can tell which of the two
// an object took as its own maximum.
SPAWNINFO Spawn(std::int32_t id, std::uint32_t owner, std::int32_t cellX = 6, std::int32_t cellY = 9)
{
	SPAWNINFO record;
	std::memset(&record, 0, sizeof record);
	record.id = id;
	record.owner = owner;
	record.cellX = cellX;
	record.cellY = cellY;
	record.x = static_cast<float>(cellX) * CELL_SIZE;
	record.z = static_cast<float>(cellY) * CELL_SIZE;
	record.y = 1.5f;
	record.hitPoints = 100;
	record.maxHitPoints = 250;
	record.sight = 5;
	return record;
}

// The model ids hanging under a visual's "Effect" frame.
std::vector<std::int32_t> Attached(const cVisual& visual)
{
	std::vector<std::int32_t> ids;
	if (visual.effectFrame == nullptr)
		return ids;
	for (const G3DFrame* child = visual.effectFrame->firstChild; child != nullptr; child = child->next)
		ids.push_back(child->templateId);
	return ids;
}

bool Has(const std::vector<std::int32_t>& ids, std::int32_t id)
{
	for (std::int32_t each : ids)
		if (each == id)
			return true;
	return false;
}

// The pending actions of an object with this handler (and, when given, this first argument).
std::vector<ACTIONINFO> Pending(const cObject& object, ActionHandler handler)
{
	std::vector<ACTIONINFO> found;
	for (int i = 0; i < object.actions.GetCount(); ++i)
		if (object.actions[i].handler == handler)
			found.push_back(object.actions[i]);
	return found;
}
std::vector<ACTIONINFO> Pending(const cObject& object, ActionHandler handler, float first)
{
	// The first argument means something different for each handler: the status code for the apply
	// and end handlers, and for the colour step 0 when fading in and 1 when fading out. These are
	// small whole numbers, which a float holds exactly, so comparing with == works.
	std::vector<ACTIONINFO> found;
	for (const ACTIONINFO& action : Pending(object, handler))
		if (action.arguments[0] == first)
			found.push_back(action);
	return found;
}

const ActionHandler APPLY_STATUS = ActionOf(&cObjectEnergized::ApplyStatusEffect);
const ActionHandler END_STATUS = ActionOf(&cObjectEnergized::EndStatusEffect);
const ActionHandler COLOUR_STEP = ActionOf(&cObjectEnergized::SetEffectColour);
const ActionHandler END_BLINK = ActionOf(&cObjectEnergized::EndBlink);
const ActionHandler DECAY_SIGHT = ActionOf(&cObjectEnergized::DecaySight);

class EnergizedTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Two clocks run side by side: FakeTick for the objects' updates and timed actions, the
		// renderer's frame tick for the effects. Both start at START, but At moves just the first.
		FakeTick::now = START;
		ClearEffects(1);
		DestroyAllObjects();
		renderer->frameTick = START;
		ObjectHeaderFrame = renderer->CreateFrame("ObjHeader", -1);
		EffectHeaderFrame = renderer->CreateFrame("EffectHeader", -1);
		for (std::int32_t id : MODELS) {
			G3DFrame* frame = renderer->CreateFrame("model", id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[id] = frame;
		}
		// In a battle, on the side of alliance table 1 with one ally.
		savedState = ScreenState;
		savedMode = ScreenMode;
		ScreenState = SCREEN_BATTLE;
		ScreenMode = 0;
		ClearBattleState();
		LocalPlayerId = OWN;
		LocalAlliance = 1;
		// LocalAlliance 1 selects this table. OWN and ALLY are in it and ENEMY is not, which puts
		// the three owners on different sides in the tests.
		AllianceTables[1][0] = static_cast<std::int32_t>(OWN);
		AllianceTables[1][1] = static_cast<std::int32_t>(ALLY);
		MinimapAlerts = cAlert();
	}
	void TearDown() override
	{
		ClearEffects(1);
		DestroyAllObjects();
		// The layers go after the objects, because destroying an object takes its footprint off
		// them.
		FieldPassability.Release();
		ObjectHeaderFrame = nullptr;
		EffectHeaderFrame = nullptr;
		TerrainField = G3DField();
		ScreenState = savedState;
		ScreenMode = savedMode;
		LocalPlayerId = 0;
		LocalAlliance = 0;
		ClearBattleState();
		CurrentChannelKind = 0;
	}

	// A registered object of the class made by Init from the record; the list owns it.
	template <class T = cObjectEnergized>
	T* Make(const SPAWNINFO& record)
	{
		// A failed Init is reported with EXPECT because a function that returns a value cannot use
		// ASSERT. The call is qualified, so an override in T is not run.
		auto* object = new T;
		RegisterObject(object);
		EXPECT_TRUE(object->cObjectEnergized::Init(record));
		return object;
	}
	// A registered object of the class with a bare visual of the relation (no frames), set
	// up by hand.
	template <class T>
	T* MakeBare(std::int32_t id, std::uint32_t owner, std::int32_t relation)
	{
		// Init is skipped, so hit points, sight and cells keep their defaults until a test sets
		// them. The id and the visual are in place before the object is registered.
		auto* object = new T;
		object->id = id;
		object->owner = owner;
		object->visual = new cVisual;
		object->visual->relation = relation;
		RegisterObject(object);
		return object;
	}
	// This moves the clock and runs nothing; due actions wait for the next Update or
	// RunDueActions.
	void At(std::uint32_t ms) { FakeTick::now = START + ms; }

	FakeTick clock;
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	int savedState = 0;
	int savedMode = 0;
};

}  // namespace

// ---- creation ----

TEST_F(EnergizedTest, TheCopyTakesHitPointsTwiceAndCheckedCellsAndTheVisualStandsAtTheCellCentre)
{
	SPAWNINFO record = Spawn(STATIONARY_ID, ENEMY);
	record.unitFlags = 0x10;
	cObjectEnergized* object = Make(record);
	EXPECT_EQ(object->hitPoints, 100);
	EXPECT_EQ(object->maxHitPoints, 100);
	EXPECT_EQ(object->sight, 5);
	EXPECT_EQ(object->unitFlags, 0x10u);
	EXPECT_EQ(object->footprintWeight, 0x1000u);
	EXPECT_EQ(object->classFlags, OBJECT_ROOT | OBJECT_HAS_HIT_POINTS);
	ASSERT_NE(object->visual, nullptr);
	EXPECT_NEAR(object->visual->position[0], 6 * CELL_SIZE + CELL_CENTRE, 1e-5f);
	EXPECT_NEAR(object->visual->position[1], 1.5f, 1e-5f);
	EXPECT_NEAR(object->visual->position[2], 9 * CELL_SIZE + CELL_CENTRE, 1e-5f);
	EXPECT_EQ(object->visual->direction[2], 1.0f);

	// A cell off the field (negative, or beyond 512 fine cells) becomes 0.
	const struct {
		float x, z;
		std::int32_t cellX, cellY;
	} cases[] = {{-1.0f, 5.0f, 0, 6}, {5.0f, 430.0f, 6, 0}, {NAN, 5.0f, 0, 6}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.x);
		// Both record cells say 6 in each case, so the world coordinate decides. With x = -1 the
		// column falls to 0 while the row, whose z = 5 is in range, stays 6. NaN fails every
		// ordered comparison, so a check for "too small or too large" alone would let it through.
		SPAWNINFO off = Spawn(STATIONARY_ID + 1, ENEMY);
		off.x = c.x;
		off.cellX = 6;
		off.z = c.z;
		off.cellY = 6;
		cObjectEnergized* placed = Make(off);
		EXPECT_EQ(placed->cellX, c.cellX);
		EXPECT_EQ(placed->cellY, c.cellY);
		EXPECT_FALSE(std::isnan(placed->x));
	}
}

TEST_F(EnergizedTest, WrecksStationaryObjectsAndOthersGetTheirModelsTagsAndSight)
{
	// One probe lives through the whole table, so its count adds up and is compared with a running
	// total. Sound 55 is due for the stationary objects of all three sides, not for the wreck or
	// the last object.
	SoundProbe sounds({55});
	const struct {
		std::int32_t id;
		std::uint32_t owner;
		std::int32_t model;
		bool robotVisual;
		std::int32_t relation;
		std::int32_t sight;
		int placedSounds;
	} cases[] = {
		{1000123, ENEMY, 9, true, cVisual::RELATION_OTHER, 3, 0},
		{STATIONARY_ID, OWN, 119, false, cVisual::RELATION_OWN, 5, 1},
		{STATIONARY_ID, ALLY, 119, false, cVisual::RELATION_ALLIED, 5, 1},
		{STATIONARY_ID, ENEMY, 119, false, cVisual::RELATION_OTHER, 5, 1},
		{370000, ENEMY, 3, false, cVisual::RELATION_OTHER, 5, 0},
	};
	int played = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.id);
		cObjectEnergized* object = Make(Spawn(c.id, c.owner));
		ASSERT_NE(object->visual, nullptr);
		ASSERT_NE(object->visual->rootFrame, nullptr);
		EXPECT_EQ(object->visual->rootFrame->templateId, c.model);
		EXPECT_EQ(dynamic_cast<cBUVisual*>(object->visual) != nullptr, c.robotVisual);
		EXPECT_EQ(object->visual->relation, c.relation);
		EXPECT_EQ(object->sight, c.sight);
		played += c.placedSounds;
		EXPECT_EQ(sounds.Plays(55), played);
	}
}

// ---- status effects ----

TEST_F(EnergizedTest, AStatusTakesItsSlotShowsItsModelAndTakesTheSlotsOtherModelsOff)
{
	// Each code belongs to one of five slots. The first row, for example, puts 121 into slot 0 and
	// must take off model 126, leaving the other four slots at -1.
	const struct {
		std::int32_t code;
		int slot;
		std::int32_t replaced;  // a model of the slot shown before, taken off by the code
	} cases[] = {
		{121, 0, 126}, {124, 0, 123}, {133, 0, 128}, {2, 1, 125}, {122, 2, 122}, {155, 3, 158},
		{159, 3, 145}, {146, 4, 160}, {160, 4, 146}, {127, 4, 160}, {162, 4, 146},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.code);
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
		// The old model is hung on by hand, without an entry in statusKinds, so its removal shows
		// that a status takes models off by id and not by what the slot remembers.
		object->visual->AttachModel(c.replaced);
		object->ApplyStatusEffect(static_cast<float>(c.code), 0, 0, 0);
		for (int slot = 0; slot < 5; ++slot)
			EXPECT_EQ(object->statusKinds[slot], slot == c.slot ? c.code : -1) << slot;
		const std::vector<std::int32_t> shown = Attached(*object->visual);
		EXPECT_TRUE(Has(shown, c.code));
		if (c.replaced != c.code) {
			EXPECT_FALSE(Has(shown, c.replaced));
		}
	}
}

TEST_F(EnergizedTest, CodesThatCannotBeModelsAndObjectsWithoutAVisualChangeNothing)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	// Converting NaN, infinity or a float beyond the integer range to an integer is undefined in
	// C++, so such codes must be turned away before any conversion. A duration of 3000 would
	// schedule fades and an end; the action count of 0 shows that nothing got that far.
	for (float code : {-1.0f, -400.0f, 668.0f, 100000.0f, NAN, INFINITY}) {
		SCOPED_TRACE(code);
		object->ApplyStatusEffect(code, 3000, 0, 0);
		object->EndStatusEffect(code, 0, 0, 0);
		for (std::int32_t kind : object->statusKinds)
			EXPECT_EQ(kind, -1);
		EXPECT_TRUE(Attached(*object->visual).empty());
		EXPECT_EQ(object->actions.GetCount(), 0);
	}
	auto* bare = new cObjectEnergized;
	RegisterObject(bare);
	bare->ApplyStatusEffect(121, 3000, 0, 0);
	bare->SetEffectColour(0, 100, 1, 0);
	EXPECT_EQ(bare->statusKinds[0], -1);
	EXPECT_EQ(bare->actions.GetCount(), 0);
}

TEST_F(EnergizedTest, AStatusEndClearsItsSlotButNeverSlotOneAndTheUpgradeEndReturnsToIdle)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	for (std::int32_t code : {121, 2, 122, 155, 146})
		object->ApplyStatusEffect(static_cast<float>(code), 0, 0, 0);
	const std::int32_t shownKinds[5] = {121, 2, 122, 155, 146};
	for (int slot = 0; slot < 5; ++slot)
		EXPECT_EQ(object->statusKinds[slot], shownKinds[slot]);

	const struct {
		std::int32_t code;
		int slot;
		bool cleared;
	} ends[] = {{121, 0, true}, {2, 1, false}, {122, 2, true}, {155, 3, true}, {146, 4, true}};
	for (const auto& e : ends) {
		SCOPED_TRACE(e.code);
		// Code 2 is the odd one: its model goes, but slot 1 keeps the 2. The other codes put their
		// slot back to -1.
		object->EndStatusEffect(static_cast<float>(e.code), 0, 0, 0);
		EXPECT_EQ(object->statusKinds[e.slot], e.cleared ? -1 : e.code);
		EXPECT_FALSE(Has(Attached(*object->visual), e.code));
	}

	// An end of a code in no slot's list clears slot 4; the upgrade model's end also puts the
	// animation back to idle.
	object->statusKinds[4] = 162;
	AnimationState::Set(object, ANIM_UPGRADE);
	object->EndStatusEffect(162, 0, 0, 0);
	EXPECT_EQ(object->statusKinds[4], -1);
	EXPECT_EQ(object->animState, ANIM_IDLE);
	EXPECT_EQ(object->requestedState, ANIM_IDLE);
}

TEST_F(EnergizedTest, AStatusPlaysItsSoundAtTheObject)
{
	const struct {
		std::int32_t code;
		std::uint8_t secondHit;
		std::uint32_t sound;  // 0: none
	} cases[] = {
		{121, 0, 61}, {122, 0, 62}, {122, 1, 63}, {123, 0, 65}, {124, 0, 66}, {125, 0, 52}, {126, 0, 64},
		{127, 0, 67}, {128, 0, 68}, {133, 0, 59}, {145, 0, 69}, {146, 0, 70}, {152, 0, 73}, {153, 0, 72},
		{155, 0, 76}, {156, 0, 78}, {157, 0, 71}, {158, 0, 74}, {159, 0, 75}, {160, 0, 77}, {2, 0, 0}, {162, 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.code);
		// A new probe for each case starts from zero, so AllPlays of 1 rules out a second listed
		// sound beside the expected one. The sound that placing a stationary object makes, 55, is
		// not in the list and does not disturb the count.
		SoundProbe sounds({61, 62, 63, 65, 66, 52, 64, 67, 68, 59, 69, 70, 73, 72, 76, 78, 71, 74, 75, 77});
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
		object->secondHitSound = c.secondHit;
		object->ApplyStatusEffect(static_cast<float>(c.code), 0, 0, 0);
		EXPECT_EQ(sounds.AllPlays(), c.sound != 0 ? 1 : 0);
		if (c.sound != 0) {
			EXPECT_EQ(sounds.Plays(c.sound), 1);
		}
	}
}

TEST_F(EnergizedTest, TheColourStepSetsTheEffectAlphaUpTo230AndTheHighlightByMode)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->visual->AttachModel(121);
	const G3DFrame* shown = object->visual->effectFrame->firstChild;
	const G3DFrame* root = object->visual->rootFrame;
	// The effect model's alpha is cut to the range 0 to 230. In mode 0 the highlight is an opaque
	// grey: 120 is 0x78, giving 0xFF787878. In mode 1 the value becomes the alpha of black, and
	// from before the cut: 240 is 0xF0, giving 0xF0000000, although the effect stops at 230.
	const struct {
		float alpha, highlight, mode;
		std::uint8_t effectAlpha;
		bool tinted;
		std::uint32_t tint;
	} cases[] = {
		{100, 0, 0, 100, false, 0},
		{255, 0, 0, 230, false, 0},
		{120, 1, 0, 120, true, 0xFF787878u},
		{240, 1, 1, 230, true, 0xF0000000u},
		{-5, 0, 0, 0, false, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.alpha);
		object->visual->SetHighlight(nullptr);
		object->SetEffectColour(0, c.alpha, c.highlight, c.mode);
		EXPECT_EQ(shown->modelInfo->alpha, c.effectAlpha);
		EXPECT_EQ((root->flags & G3DFrame::FLAG_TINT) != 0, c.tinted);
		if (c.tinted) {
			EXPECT_EQ(root->modelInfo->tint, c.tint);
		}
	}
}

// Needs the timed actions of the object core.
TEST_F(EnergizedTest, AStatusFadesInAndOutAndEndsAfterItsDuration)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->ApplyStatusEffect(121, 3000, 0, 0);
	const std::vector<ACTIONINFO> in = Pending(*object, COLOUR_STEP, 0.0f);
	const std::vector<ACTIONINFO> out = Pending(*object, COLOUR_STEP, 1.0f);
	ASSERT_EQ(in.size(), 20u);
	ASSERT_EQ(out.size(), 20u);
	// Steps are 50 ms apart. Fading in runs from START to START + 950 with alpha 8, 16, ... 160.
	// Fading out starts 1000 ms before the end, here at 2000, and goes 160, 152, ... 8.
	for (int k = 0; k < 20; ++k) {
		EXPECT_EQ(in[k].due, static_cast<std::int32_t>(START) + 50 * k);
		EXPECT_FLOAT_EQ(in[k].arguments[1], 160.0f * 0.05f * static_cast<float>(k + 1));
		EXPECT_EQ(out[k].due, static_cast<std::int32_t>(START) + 2000 + 50 * k);
		EXPECT_FLOAT_EQ(out[k].arguments[1], 160.0f * 0.05f * static_cast<float>(20 - k));
		EXPECT_EQ(in[k].kind, ACTION_STATUS);
	}
	const std::vector<ACTIONINFO> ends = Pending(*object, END_STATUS, 121.0f);
	ASSERT_EQ(ends.size(), 1u);
	EXPECT_EQ(ends[0].due, static_cast<std::int32_t>(START + 3000));

	// The stationary object's update runs them: at the end the slot is free and the model gone.
	At(2999);
	object->Update();
	EXPECT_EQ(object->statusKinds[0], 121);
	At(3000);
	object->Update();
	EXPECT_EQ(object->statusKinds[0], -1);
	EXPECT_FALSE(Has(Attached(*object->visual), 121));
	EXPECT_EQ(object->actions.GetCount(), 0);

	// A short status fades in only; 225 is the peak of the codes not dimmed to 160.
	object->ApplyStatusEffect(145, 800, 0, 0);
	// A fade-out would have to start at 800 - 1000 = -200 ms, before the status itself, so none is
	// scheduled. The last fade-in step carries the full peak of 225.
	EXPECT_EQ(Pending(*object, COLOUR_STEP, 0.0f).size(), 20u);
	EXPECT_FLOAT_EQ(Pending(*object, COLOUR_STEP, 0.0f).back().arguments[1], 225.0f);
	EXPECT_TRUE(Pending(*object, COLOUR_STEP, 1.0f).empty());
}

// Needs the timed actions of the object core.
TEST_F(EnergizedTest, ASecondStatusOnABusyObjectDoesNotFadeInAndReplacesTheSlotsPendingEnds)
{
	SoundProbe sounds({61, 66});
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->ApplyStatusEffect(121, 5000, 0, 0);
	// 121 and 124 share slot 0. The object is busy when the second arrives, so the twenty fade-in
	// steps stay those of the first, while the fade-out steps and the end are exchanged. An old
	// end left behind would clear the slot of the new status.
	object->ApplyStatusEffect(124, 5000, 0, 0);
	EXPECT_EQ(Pending(*object, COLOUR_STEP, 0.0f).size(), 20u);  // only the first one's
	EXPECT_EQ(Pending(*object, COLOUR_STEP, 1.0f).size(), 20u);  // the second's replaced the first's
	EXPECT_TRUE(Pending(*object, END_STATUS, 121.0f).empty());
	EXPECT_EQ(Pending(*object, END_STATUS, 124.0f).size(), 1u);
	EXPECT_EQ(sounds.Plays(66), 1);
	// Slot 1 is never free, so it makes nothing busy.
	cObjectEnergized* other = Make(Spawn(STATIONARY_ID + 1, ENEMY));
	// A status end leaves the code in slot 1, so counting that slot as busy would suppress later
	// fade-ins once code 2 had been applied.
	other->statusKinds[1] = 2;
	other->ApplyStatusEffect(122, 5000, 0, 0);
	EXPECT_EQ(Pending(*other, COLOUR_STEP, 0.0f).size(), 20u);
}

// ---- the hit blink and hit points ----

TEST_F(EnergizedTest, DamageBlinksTheVisualEvery200MsUntil3000MsAfterTheLastHit)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->ApplyState('#', 90);
	EXPECT_EQ(object->hitPoints, 90);
	EXPECT_EQ(object->visual->health, 90.0f);
	EXPECT_EQ(object->blinkFlag, 1);
	// A tick of 0 lies far more than 200 ms before START, so the first Update switches the blink
	// on at once.
	EXPECT_EQ(object->blinkTick, 0u);

	// The blink flips when more than 200 ms have passed since the last flip: on at 0, still on at
	// 200, off at 201, and on again at 402, which is 201 ms after the flip before it.
	const struct {
		std::uint32_t at;
		std::int32_t blink;
	} steps[] = {{0, 1}, {150, 1}, {200, 1}, {201, 0}, {300, 0}, {402, 1}};
	for (const auto& s : steps) {
		SCOPED_TRACE(s.at);
		At(s.at);
		object->Update();
		EXPECT_EQ(object->visual->blink, s.blink);
	}
	// EndBlink clears both.
	object->EndBlink();
	EXPECT_EQ(object->blinkFlag, 0);
	EXPECT_EQ(object->visual->blink, 0);
}

// Needs the timed actions of the object core.
TEST_F(EnergizedTest, AHitDuringTheBlinkMovesItsEnd)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->ApplyState('#', 90);
	At(1000);
	// The end moves from START + 3000 to START + 1000 + 3000. It must be replaced and not joined
	// by a second one, since the old end would stop the blink 1000 ms early.
	object->ApplyState('#', 80);
	const std::vector<ACTIONINFO> ends = Pending(*object, END_BLINK);
	ASSERT_EQ(ends.size(), 1u);
	EXPECT_EQ(ends[0].due, static_cast<std::int32_t>(START + 4000));
	At(3999);
	object->Update();
	EXPECT_EQ(object->blinkFlag, 1);
	At(4000);
	object->Update();
	EXPECT_EQ(object->blinkFlag, 0);
	EXPECT_EQ(object->visual->blink, 0);
}

TEST_F(EnergizedTest, OnlyALossBlinksAndAMonsterAtNoHitPointsDies)
{
	const struct {
		std::int32_t value;
		std::int32_t blink;
	} cases[] = {{100, 0}, {150, 0}, {99, 1}, {0, 1}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
		object->ApplyState('#', c.value);
		EXPECT_EQ(object->hitPoints, c.value);
		EXPECT_EQ(object->visual->health, static_cast<float>(c.value));
		EXPECT_EQ(object->blinkFlag, c.blink);
		EXPECT_EQ(object->dying, 0);  // only monsters die of it
	}
	auto* monster = new cObjectMOB;
	RegisterObject(monster);
	monster->id = 160100;
	monster->owner = ENEMY;
	monster->hitPoints = 10;
	monster->cObjectEnergized::ApplyState('#', 4);
	EXPECT_EQ(monster->dying, 0);
	monster->cObjectEnergized::ApplyState('#', 0);
	EXPECT_EQ(monster->dying, 1);
	EXPECT_EQ(monster->id, 1160100);
	EXPECT_EQ(monster->owner, 700000u);
}

TEST_F(EnergizedTest, AnOwnShownBaseUnderAttackAlertsOnceInTenSeconds)
{
	const std::initializer_list<std::uint32_t> advisor = {405, 406, 407, 408, 409, 410, 411, 412, 413, 416, 417, 418,
		419, 420, 421, 422, 423, 424};
	TerrainField.width = 16;
	TerrainField.height = 16;
	std::int32_t px = 0;
	std::int32_t py = 0;
	cObjectEnergized* base = Make(Spawn(BASE_ID, OWN, 12, 24));
	ASSERT_TRUE(MinimapPixelOf(base->x, base->z, px, py));
	base->visual->flags = cVisual::SHOWN;

	// The ten seconds count from the last alert, not from the last hit: 9999 ms is too early, and
	// 10001 is late enough although a hit came just before it. The last row is a gain from 60 to
	// 70; the blink flag still reads 1 there because of the earlier hits and because no Update has
	// run.
	const struct {
		std::uint32_t at;
		std::int32_t value;
		bool alerts;
	} hits[] = {{0, 90, true}, {5000, 80, false}, {9999, 70, false}, {10001, 60, true}, {10500, 70, false}};
	std::uint32_t alertTick = 0;
	for (const auto& h : hits) {
		SCOPED_TRACE(h.at);
		At(h.at);
		SoundProbe sounds(advisor);
		MinimapAlerts.lastAlert.pending = 0;
		base->ApplyState('#', h.value);
		if (h.alerts)
			alertTick = START + h.at;
		EXPECT_EQ(sounds.AllPlays(), h.alerts ? 1 : 0);
		EXPECT_EQ(MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT].startTick, alertTick);
		EXPECT_EQ(MinimapAlerts.lastAlert.pending, h.alerts ? 1 : 0);
		EXPECT_EQ(base->blinkFlag, 1);
	}
	EXPECT_EQ(MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT].x, px + 4);
	EXPECT_EQ(MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT].y, py + 4);
	EXPECT_FLOAT_EQ(MinimapAlerts.lastAlert.x, base->x);
	EXPECT_FLOAT_EQ(MinimapAlerts.lastAlert.z, base->z);

	// Another player's base, a hidden own base and an own object out of the base range:
	// no alert.
	const struct {
		std::int32_t id;
		std::uint32_t owner;
		std::uint32_t flags;
	} quiet[] = {{BASE_ID + 1, ENEMY, cVisual::SHOWN}, {BASE_ID + 2, OWN, 0}, {BASE_ID + 3, OWN, cVisual::SHOWN | cVisual::KEPT_HIDDEN},
		{STATIONARY_ID, OWN, cVisual::SHOWN}};
	// By now far more than ten seconds have passed since the alert at 10001, so silence below
	// cannot come from the waiting time. Each object loses 99 hit points, which would alert if it
	// were an own shown base.
	At(30000);
	for (const auto& q : quiet) {
		SCOPED_TRACE(q.id);
		cObjectEnergized* other = Make(Spawn(q.id, q.owner));
		other->visual->flags = q.flags;
		SoundProbe sounds(advisor);
		other->ApplyState('#', 1);
		EXPECT_EQ(sounds.AllPlays(), 0);
		EXPECT_EQ(MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT].startTick, alertTick);
	}
}

TEST_F(EnergizedTest, SightTakesOneToThirtyFallsBackToThreeAndRobotsAndMonstersCountTheChange)
{
	const struct {
		std::int32_t value;
		std::int32_t sight;  // from 10
	} cases[] = {{5, 5}, {1, 1}, {30, 30}, {0, 3}, {-7, 3}, {31, 10}, {200, 10}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
		auto* robot = MakeBare<cObjectBU>(110050, ENEMY, cVisual::RELATION_OTHER);
		auto* monster = MakeBare<cObjectMOB>(160050, ENEMY, cVisual::RELATION_ENEMY_BASE);
		for (cObjectEnergized* each : {static_cast<cObjectEnergized*>(object), static_cast<cObjectEnergized*>(robot),
				 static_cast<cObjectEnergized*>(monster)}) {
			each->sight = 10;
			each->cObjectEnergized::ApplyState('3', c.value);
			EXPECT_EQ(each->sight, c.sight);
		}
		// The sum records the value that was asked for, not the one that sight ended with: 200
		// leaves sight at 10 but adds 190, and -7 gives sight 3 but adds -17.
		EXPECT_EQ(robot->buffSums[4], c.value - 10);
		EXPECT_EQ(monster->buffSums[4], c.value - 10);
		// Sight leaves the area effect alone.
		EXPECT_EQ(object->areaPulsesLeft, 0);
		EXPECT_EQ(object->areaTimeLeft, 0);
	}
}

TEST_F(EnergizedTest, TheChannelValueIsARobotsOnlyInChannelKind19)
{
	auto* robot = MakeBare<cObjectBU>(110051, OWN, cVisual::RELATION_OWN);
	robot->cObjectEnergized::ApplyState('N', 12);
	EXPECT_EQ(robot->channelValue, 0);
	// The first call ran with channel kind 0 and was ignored; the same value is taken once the
	// kind is 19. TearDown sets this global back to 0.
	CurrentChannelKind = 19;
	robot->cObjectEnergized::ApplyState('N', 12);
	EXPECT_EQ(robot->channelValue, 12);
	// An object that only carries the robot flag has no channel value to take.
	cObjectEnergized* flagged = Make(Spawn(STATIONARY_ID + 3, OWN));
	// The flag says robot, but the object is a plain cObjectEnergized. Code that went by the flag
	// and cast to cObjectBU would reach fields that this object does not have, so the real type
	// has to decide.
	flagged->classFlags |= OBJECT_ROBOT;
	flagged->ApplyState('N', 12);
	flagged->ApplyState('3', 7);
	EXPECT_EQ(flagged->sight, 7);
	flagged->Die();
	EXPECT_EQ(flagged->dying, 1);
	flagged->classFlags &= ~OBJECT_ROBOT;
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->ApplyState('N', 40);
	object->ApplyState('Z', 40);
	EXPECT_EQ(object->hitPoints, 100);
	EXPECT_EQ(object->sight, 5);
}

// ---- the periodic area effect ----

TEST_F(EnergizedTest, TheAreaEffectPulsesEvery500MsForItsTimeOnOwnUnitsWithin13Cells)
{
	cObjectEnergized* source = Make(Spawn(STATIONARY_ID, ENEMY, 20, 20));
	// Who is in reach: own ground or air robots no farther than 13 cells (rounded).
	const struct {
		std::int32_t id;
		std::int32_t relation;
		std::uint32_t unitFlags;
		std::int32_t cellX, cellY;
		bool reached;
	} robots[] = {
		{110001, cVisual::RELATION_OWN, 0x1, 20, 20, true},
		{110002, cVisual::RELATION_OWN, 0x10, 29, 29, true},     // 12.73
		{110003, cVisual::RELATION_OWN, 0x1, 29, 30, true},      // 13.45
		{110008, cVisual::RELATION_OWN, 0x1, 27, 32, false},     // 13.89
		{110004, cVisual::RELATION_OWN, 0x1, 33, 20, true},      // 13
		{110005, cVisual::RELATION_OWN, 0x1, 34, 20, false},     // 14
		{110006, cVisual::RELATION_ALLIED, 0x1, 21, 20, false},  // not own
		{110007, cVisual::RELATION_OWN, 0x100, 21, 20, false},   // neither ground nor air
		{160001, cVisual::RELATION_OWN, 0x1, 21, 20, false},     // not a robot
	};
	std::vector<cObjectEnergized*> made;
	for (const auto& r : robots) {
		cObjectEnergized* robot = r.id < 160000 ? static_cast<cObjectEnergized*>(MakeBare<cObjectBU>(r.id, OWN, r.relation))
												: static_cast<cObjectEnergized*>(MakeBare<cObjectMOB>(r.id, OWN, r.relation));
		robot->unitFlags = r.unitFlags;
		robot->cellX = r.cellX;
		robot->cellY = r.cellY;
		made.push_back(robot);
	}

	// The hundreds of the value are the switch and the rest is the time in seconds: 203 gives 2
	// and 3000 ms, as 250 gives 2 and 50000 ms in the next test.
	source->ApplyState('M', 203);
	EXPECT_EQ(source->areaPulsesLeft, 2);
	EXPECT_EQ(source->areaTimeLeft, 3000);
	EXPECT_EQ(source->areaLastPulse, 0u);

	// Pulses at 0, 501, 1002, ... while time is left: six of them for three seconds.
	int pulses = 0;
	// Three steps of 167 ms make 501, just over the 500 ms between pulses, so every third step
	// pulses while time is left: 0, 501, 1002, 1503, 2004 and 2505. Each takes 500 ms from the
	// 3000, which leaves 0 after six.
	for (std::uint32_t at = 0; at <= 5000; at += 167) {
		At(at);
		const std::int32_t before = source->areaTimeLeft;
		source->Update();
		pulses += source->areaTimeLeft != before ? 1 : 0;
	}
	EXPECT_EQ(pulses, 6);
	EXPECT_EQ(source->areaTimeLeft, 0);

	// Needs the timed actions of the object core: each pulse gave the robots in reach the
	// status 124 for 1500 ms, due at once.
	for (std::size_t i = 0; i < made.size(); ++i) {
		SCOPED_TRACE(robots[i].id);
		// The robots' own Update is not called, so the actions of all six pulses are still waiting
		// and can be counted.
		const std::vector<ACTIONINFO> given = Pending(*made[i], APPLY_STATUS, 124.0f);
		EXPECT_EQ(given.size(), robots[i].reached ? 6u : 0u);
		if (!given.empty()) {
			EXPECT_FLOAT_EQ(given[0].arguments[1], 1500.0f);
			EXPECT_EQ(given[0].kind, ACTION_STATUS);
		}
	}
}

TEST_F(EnergizedTest, AnAreaEffectWithoutItsSwitchStopsTheRunningOne)
{
	cObjectEnergized* source = Make(Spawn(STATIONARY_ID, ENEMY));
	source->ApplyState('M', 250);
	EXPECT_EQ(source->areaPulsesLeft, 2);
	EXPECT_EQ(source->areaTimeLeft, 50000);
	source->Update();
	EXPECT_EQ(source->areaTimeLeft, 49500);
	// 50 has no hundreds, so the switch becomes 0 while the time is still set to 50000. That this
	// time is untouched after a step well past 500 ms shows that the switch stops the pulses, not
	// the time.
	source->ApplyState('M', 50);
	EXPECT_EQ(source->areaPulsesLeft, 0);
	At(1000);
	source->Update();
	EXPECT_EQ(source->areaTimeLeft, 50000);  // no pulse took from it
}

// ---- death ----

TEST_F(EnergizedTest, TheWreckCodeFollowsTheSideTheClassAndFlight)
{
	// The code starts at 700000 and takes offsets: 1 for a base, 2 for a flying robot or monster,
	// 3 for the own side. An ally's flying robot gives 700000 + 3 + 2 = 700005, an own base 700000
	// + 1 + 3 = 700004. An ally counts as the own side in the robot row but not in the monster or
	// the wreck row. The base owned by 110000 stands apart with 700006, while owner 110001 gives
	// 700001.
	const struct {
		std::uint32_t classFlags;
		std::int32_t id;
		std::uint32_t owner;
		std::uint32_t unitFlags;
		std::uint32_t code;
	} cases[] = {
		{OBJECT_ROBOT, 110001, ENEMY, 0x1, 700000},
		{OBJECT_ROBOT, 110001, ENEMY, 0x10, 700002},
		{OBJECT_ROBOT, 110001, OWN, 0x1, 700003},
		{OBJECT_ROBOT, 110001, ALLY, 0x10, 700005},
		{OBJECT_MONSTER, 160001, ENEMY, 0x1, 700000},
		{OBJECT_MONSTER, 160001, ENEMY, 0x10, 700002},
		{OBJECT_MONSTER, 160001, ALLY, 0x10, 700000},
		{OBJECT_BASE, 260001, 200001, 0, 700001},
		{OBJECT_BASE, 260001, 110001, 0, 700001},
		{OBJECT_BASE, 260001, 110000, 0, 700006},
		{OBJECT_BASE, 260001, OWN, 0, 700004},
		{0, STATIONARY_ID, OWN, 0, 700003},
		{0, STATIONARY_ID, ENEMY, 0, 700000},
		{0, 1000500, ALLY, 0, 700000},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.code);
		TestEnergized object(c.id);
		object.classFlags |= c.classFlags;
		object.owner = c.owner;
		object.unitFlags = c.unitFlags;
		EXPECT_EQ(object.WreckCode(), c.code);
	}
}

TEST_F(EnergizedTest, DeathHappensOnceAndTurnsTheObjectIntoItsWreck)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, OWN));
	// The dying object is in the middle of the selection, so removing it must also close the gap:
	// 110010 moves from place 2 to place 1 and a 0 follows.
	SelectedIds[0] = 110009;
	SelectedIds[1] = STATIONARY_ID;
	SelectedIds[2] = 110010;
	object->ApplyStatusEffect(121, 0, 0, 0);
	object->ApplyStatusEffect(122, 0, 0, 0);
	object->ScheduleAction(100, 0, 0, 0, 0, ACTION_STATUS, 0, END_BLINK);

	object->Die();
	EXPECT_EQ(object->dying, 1);
	EXPECT_EQ(object->id, STATIONARY_ID + 1000000);
	EXPECT_EQ(object->owner, 700003u);
	for (std::int32_t kind : object->statusKinds)
		EXPECT_EQ(kind, -1);
	EXPECT_TRUE(Attached(*object->visual).empty());
	EXPECT_EQ(SelectedIds[0], 110009);
	EXPECT_EQ(SelectedIds[1], 110010);
	EXPECT_EQ(SelectedIds[2], 0);
	EXPECT_TRUE(Pending(*object, END_BLINK).empty());
	ASSERT_NE(FindOwnedEffect(object->visual, EFFECT_EXPLOSION_TIMER), nullptr);

	// A second death changes nothing.
	object->Die();
	EXPECT_EQ(object->id, STATIONARY_ID + 1000000);
	EXPECT_EQ(object->owner, 700003u);
	// The timers are counted over the whole effect list, because a lookup by owner would return
	// one even if a second had been added.
	std::uint32_t timers = 0;
	for (const G3DEffect* effect : *EffectList)
		timers += effect->GetType() == EFFECT_EXPLOSION_TIMER ? 1 : 0;
	EXPECT_EQ(timers, 1u);

	// An object already marked for removal only remembers that it died.
	cObjectEnergized* gone = Make(Spawn(STATIONARY_ID + 1, ENEMY));
	gone->removed = 1;
	gone->Die();
	EXPECT_EQ(gone->dying, 1);
	EXPECT_EQ(gone->id, STATIONARY_ID + 1);
	EXPECT_EQ(gone->owner, ENEMY);
}

// Needs the timed actions of the object core.
TEST_F(EnergizedTest, TheFogClosesOverTheWreckWithinHalfASecond)
{
	// The steps are 50 ms apart and the last falls on 500. Their number is the sight, at most 10,
	// plus one: sight 3 gives 4 steps at 350, 400, 450 and 500, sight 25 gives 11 from 0 on. Each
	// step lowers the sight by one but not below 0, so 25 ends at 14, while 3 ends at 0 and not at
	// -1.
	const struct {
		std::int32_t sight;
		std::size_t steps;
		std::int32_t firstMs;
	} cases[] = {{3, 4, 350}, {10, 11, 0}, {25, 11, 0}, {0, 1, 500}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.sight);
		At(0);
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
		object->sight = c.sight;
		object->Die();
		const std::vector<ACTIONINFO> steps = Pending(*object, DECAY_SIGHT);
		ASSERT_EQ(steps.size(), c.steps);
		EXPECT_EQ(steps.front().due, static_cast<std::int32_t>(START) + c.firstMs);
		EXPECT_EQ(steps.back().due, static_cast<std::int32_t>(START + 500));
		At(500);
		object->RunDueActions();
		EXPECT_EQ(object->sight, c.sight > 10 ? c.sight - 11 : 0);
	}
}

TEST_F(EnergizedTest, TheExplosionLetsTheWreckGoAlsoWithoutAVisual)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->Die();
	// Without Init the object has an id and an owner but no visual that could own the explosion
	// timer, so its removal must come about without one.
	auto* bare = new cObjectEnergized;
	bare->id = STATIONARY_ID + 2;
	bare->owner = ENEMY;
	RegisterObject(bare);
	bare->Die();
	EXPECT_EQ(bare->id, STATIONARY_ID + 1000002);

	bool bareGone = false;
	bool wreckGone = false;
	for (std::uint32_t ms = 0; ms <= 20000 && !(bareGone && wreckGone); ms += 100) {
		// Explosions run on the frame tick, so this loop moves that clock and not FakeTick. The
		// limit of 20000 ms keeps a wreck that is not let go from looping without end.
		renderer->frameTick = START + ms;
		UpdateEffects();
		bareGone = bare->removed != 0;
		wreckGone = object->removed != 0;
		// The wreck keeps its visual until it is let go.
		if (!wreckGone) {
			EXPECT_NE(object->visual, nullptr);
		}
	}
	EXPECT_TRUE(bareGone);
	EXPECT_TRUE(wreckGone);
	// Being let go just sets the removed mark; UpdateObjects then takes the objects off the list.
	// Neither pointer may be used after this call.
	UpdateObjects();
	EXPECT_EQ(FindObject(STATIONARY_ID + 1000000), nullptr);
	EXPECT_EQ(FindObject(STATIONARY_ID + 1000002), nullptr);
}

// ---- the footprint ----

TEST_F(EnergizedTest, TheFootprintIsStampedMovedAndTakenOffWithWhatWasStamped)
{
	testing_support::TempFolder folder;
	path_test::ReadGrid(FieldPassability, {"........", "........", "........", "........", "........", "........"});
	const std::vector<std::int32_t> empty = path_test::Snapshot(FieldPassability);
	// Bits 16 to 19 of a cell hold the count for weight 0x10000, so each stamp that reaches the
	// cell adds 1 there.
	const auto count = [](std::int32_t layer, std::int32_t x, std::int32_t y) {
		return (FieldPassability.Cell(layer, x, y) >> 16) & 0xF;
	};

	// A stationary object stamps the 3 x 3 square (layer flags 0x10000), widened per layer.
	SPAWNINFO record = Spawn(STATIONARY_ID, ENEMY, 10, 8);
	auto* object = new cObjectEnergized;
	RegisterObject(object);
	object->CopyFromSpawn(record);
	object->footprintWeight = 0x10000;  // one standing ground unit, which the layers count
	object->StampFootprint();
	EXPECT_EQ(object->stampedCellX, 10);
	EXPECT_EQ(object->stampedCellY, 8);
	EXPECT_EQ(count(0, 10, 8), 5);  // the square's centre and four more of its cells reach it
	EXPECT_EQ(count(1, 12, 10), 1);
	EXPECT_EQ(count(1, 13, 10), 0);
	EXPECT_EQ(count(0, 12, 10), 0);

	// Moving stamps the new cell and takes the old stamp off, even though the weight changed
	// since (a moving unit's weight).
	object->cellX = 15;
	object->cellY = 12;
	// The new weight counts in bits 24 to 27, not 16 to 19. Taking the old stamp off with it would
	// leave 5 at cell (10, 8) and upset the higher bits, so the weight used for a stamp has to be
	// remembered with its cell.
	object->footprintWeight = 0x1000000;
	object->StampFootprint();
	EXPECT_EQ(count(0, 10, 8), 0);
	EXPECT_EQ((FieldPassability.Cell(0, 15, 12) >> 24) & 0xF, 5);
	EXPECT_EQ(object->stampedCellX, 15);

	// Destroying it takes the rest off: every cell as before.
	DestroyAllObjects();
	EXPECT_EQ(path_test::Snapshot(FieldPassability), empty);

	// Bases stamp with 0x1000000 (7 x 7), robots and monsters with their unit flags.
	TestEnergized probe(1);
	EXPECT_EQ(probe.FootprintFlags(), 0x10000u);
	probe.classFlags |= OBJECT_BASE;
	EXPECT_EQ(probe.FootprintFlags(), 0x1000000u);
	TestEnergized unit(2);
	unit.classFlags |= OBJECT_MONSTER;
	unit.unitFlags = 0x100001;
	EXPECT_EQ(unit.FootprintFlags(), 0x100001u);
}

// ---- selection, turns and slides ----

TEST_F(EnergizedTest, TheSelectionMarkTakesTheColourOfTheSideAndItsSizeFromFlight)
{
	// The colour follows the owner, and neutral = 1 gives an enemy's object the same colour as an
	// ally's. A ring needs both a robot or monster flag and the flying bit 0x10: the first row has
	// the bit alone and gets none, the last has the monster flag alone.
	const struct {
		std::uint32_t owner;
		std::uint8_t neutral;
		std::uint32_t classFlags;
		std::uint32_t unitFlags;
		std::uint32_t colour;
		bool ring;
	} cases[] = {
		{OWN, 0, 0, 0x10, 0xFF99FF00u, false},
		{ALLY, 0, 0, 0, 0xFFFFEA53u, false},
		{ENEMY, 1, 0, 0, 0xFFFFEA53u, false},
		{ENEMY, 0, 0, 0, 0xFFF73100u, false},
		{OWN, 0, OBJECT_ROBOT, 0x10, 0xFF99FF00u, true},
		{ENEMY, 0, OBJECT_MONSTER, 0x10, 0xFFF73100u, true},
		{ENEMY, 0, OBJECT_MONSTER, 0x1, 0xFFF73100u, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.colour);
		cObjectEnergized* object = Make(Spawn(STATIONARY_ID, c.owner));
		object->neutral = c.neutral;
		object->classFlags |= c.classFlags;
		object->unitFlags = c.unitFlags;
		object->SetSelected(true);
		auto* mark = static_cast<G3DESelectMark*>(FindOwnedEffect(object->visual, EFFECT_SELECT_MARK));
		ASSERT_NE(mark, nullptr);
		EXPECT_EQ(mark->disc.colour, c.colour);
		EXPECT_EQ(mark->ring != nullptr, c.ring);
		object->SetSelected(false);
		UpdateEffects();
		EXPECT_EQ(FindOwnedEffect(object->visual, EFFECT_SELECT_MARK), nullptr);
		object->classFlags &= ~c.classFlags;  // the list destroys it as what it is
	}
	auto* bare = new cObjectEnergized;
	RegisterObject(bare);
	bare->SetSelected(true);
	bare->SetSelected(false);
	EXPECT_FALSE(bare->IsShownFriendly());
}

TEST_F(EnergizedTest, ShownFriendlyMeansTaggedOwnOrFriendly)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	const struct {
		std::int32_t relation;
		bool friendly;
	} cases[] = {{32, true}, {33, true}, {34, false}, {35, false}};
	for (const auto& c : cases) {
		object->visual->relation = c.relation;
		EXPECT_EQ(object->IsShownFriendly(), c.friendly) << c.relation;
	}
}

TEST_F(EnergizedTest, SelectionRadiiFollowTheFirstSizeClass)
{
	// When several size bits are set the lowest one counts: 0x1010000 gives the 1.375 of 0x10000
	// and not the 2.9166667 of 0x1000000. 0x11 has no size bit and falls back to 1.25. Monsters
	// have their own radius for 0x100, two thirds of the other: 0.41666666 against 0.625.
	const struct {
		std::uint32_t flags;
		bool monster;
		float radius;
	} cases[] = {
		{0, false, 1.25f}, {0x100, false, 0.625f}, {0x100, true, 0.41666666f}, {0x1000, false, 1.25f},
		{0x10000, false, 1.375f}, {0x100000, true, 1.5416667f}, {0x200000, false, 1.6666666f},
		{0x400000, false, 2.0833333f}, {0x1000000, false, 2.9166667f}, {0x1010000, false, 1.375f},
		{0x11, false, 1.25f},
	};
	for (const auto& c : cases)
		EXPECT_FLOAT_EQ(SelectionRadiusOf(c.flags, c.monster), c.radius) << std::hex << c.flags;
}

TEST_F(EnergizedTest, ATurnPointsTheVisualAtTheCellAndStartsTheTurnState)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY, 6, 9));
	object->animPhase = 0.7f;
	// From (6, 9) to (10, 9) the offset is (4, 0), which normalises to the direction (1, 0, 0).
	// The phase of 0.7 must go back to 0 so that the turn starts at its beginning.
	object->TurnTowards(10, 9);
	EXPECT_NEAR(object->visual->direction[0], 1.0f, 1e-5f);
	EXPECT_NEAR(object->visual->direction[2], 0.0f, 1e-5f);
	EXPECT_EQ(object->animState, ANIM_TURN);
	EXPECT_EQ(object->animPhase, 0.0f);
	// The offset is (0, 0) here; dividing it by its length would give NaN, so the direction has to
	// be left alone.
	object->TurnTowards(6, 9);  // its own cell: the direction stays
	EXPECT_NEAR(object->visual->direction[0], 1.0f, 1e-5f);
}

TEST_F(EnergizedTest, ASlideMovesAndTurnsTheVisualInThirtySteps)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	object->visual->position[0] = 1.0f;
	object->visual->position[1] = 0.0f;
	object->visual->position[2] = 1.0f;
	const float start[3] = {1.0f, 0.0f, 1.0f};
	const float target[3] = {4.0f, 3.0f, 7.0f};
	const float facing[3] = {1.0f, 0.0f, 0.0f};  // a quarter turn from (0, 0, 1)
	// Each step is a thirtieth of the way: (3, 3, 6) / 30 = (0.1, 0.1, 0.2). The steps are called
	// by hand below; the scheduled ones do not run because Update is not called.
	object->StartSlide(target, facing);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(object->slideStep[i], (target[i] - start[i]) / 30.0f, 1e-6f);

	// Halfway the visual is halfway, turned by 45 degrees.
	for (int step = 0; step < 15; ++step)
		object->SlideStep(0, 0, 0, 0);
	// x = 1 + 15 * 0.1 = 2.5. The direction is turned by an angle; a plain blend of the two
	// vectors would give 0.5 for both components instead of about 0.7071.
	EXPECT_NEAR(object->visual->position[0], 2.5f, 1e-4f);
	EXPECT_NEAR(object->visual->direction[0], std::sqrt(0.5f), 1e-4f);
	EXPECT_NEAR(object->visual->direction[2], std::sqrt(0.5f), 1e-4f);
	for (int step = 15; step < 30; ++step)
		object->SlideStep(0, 0, 0, 0);
	for (int i = 0; i < 3; ++i) {
		EXPECT_NEAR(object->visual->position[i], target[i], 1e-4f);
		EXPECT_NEAR(object->visual->direction[i], facing[i], 1e-4f);
	}
	// The same direction turns nothing.
	object->StartSlide(target, facing);
	object->SlideStep(0, 0, 0, 0);
	EXPECT_NEAR(object->visual->direction[0], 1.0f, 1e-5f);
}

// Needs the timed actions of the object core.
TEST_F(EnergizedTest, TheSlideStepsRun33MsApart)
{
	cObjectEnergized* object = Make(Spawn(STATIONARY_ID, ENEMY));
	const float target[3] = {object->visual->position[0] + 3.0f, 0.0f, object->visual->position[2]};
	const float facing[3] = {0.0f, 0.0f, 1.0f};
	object->StartSlide(target, facing);
	const std::vector<ACTIONINFO> steps = Pending(*object, ActionOf(&cObjectEnergized::SlideStep));
	ASSERT_EQ(steps.size(), 30u);
	for (int i = 0; i < 30; ++i)
		EXPECT_EQ(steps[i].due, static_cast<std::int32_t>(START) + 33 * i);
	// The last of the thirty steps is due at 33 * 29 = 957, so one Update at that time runs them
	// all and the visual arrives.
	At(957);
	object->Update();
	EXPECT_NEAR(object->visual->position[0], target[0], 1e-4f);
}
