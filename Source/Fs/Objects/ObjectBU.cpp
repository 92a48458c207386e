/*
 * Turns a spawn record into a live robot or tower and later changes its stats, form and looks.
 * Init corrects a copy of the record, copies its values into the object, sets up the AI and
 * commands, and then builds the visual, which depends on all of these. Update then poses the
 * visual and runs the timed actions. The AI tick, the colour flashes and the end of the upgrade
 * model all live in that one action list, so code that clears the list must schedule the AI tick
 * again. Upgrade and rebuild share the helpers that take new stats and attach the upgrade model.
 */
#include "Fs/Objects/ObjectBU.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "Core/Data/TextTable.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "World/Effect/AuraEffects.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"

namespace {

constexpr std::int32_t TOWER_KIND = 5;
constexpr std::int32_t NO_MODEL = -1;
constexpr std::int32_t AURA_DURATION_MS = 2000;
constexpr float TOWER_SELECTION_RADIUS = 5.0f;
constexpr std::int32_t BLOB_SHADOW_QUALITY = 2;  // blob shadows at this shadow quality and below
constexpr std::int32_t FOCUS_MARKER = 999;
constexpr std::int32_t FLASH_STEPS = 20;
constexpr std::int32_t FLASH_STEP_MS = 25;
// Twenty steps of 12.75 make 255. At 25 ms apart, the last step falls at 475 ms, just before
// REBUILD_END_MS.
constexpr float FLASH_ALPHA_STEP = 12.75f;
constexpr std::int32_t REBUILD_END_MS = 500;
constexpr std::int32_t AI_TICK_MS = 25;
constexpr std::uint32_t GROUND_AURA_COLOUR = 0xFF787878;
constexpr std::int32_t MAX_NAME_BYTES = 20;
constexpr std::int32_t FIRST_BASE_OWNER = 260001;
constexpr std::int32_t LAST_BASE_OWNER = 310000;
constexpr float STUN_EFFECT_RAISE_GROUND = 0.8f;
constexpr float STUN_EFFECT_RAISE_FLYING = 2.8f;
constexpr std::int32_t STUN_COUNTDOWN_MS = 1300;
// A '1' below this is no attack period.
constexpr std::int32_t MIN_ATTACK_PERIOD = 50;

// Indices of the stat breakdown: the record's base values and bonus values keep their
// record orders; the remainders are hit points, attack, attack period, defence, max range,
// sight, speed.
constexpr int BASE_SPEED = 7;
// Speed sits at index 7 among the base values but at index 6 among the bonus values, so one index
// cannot serve both arrays.
constexpr int BONUS_SPEED = 6;
constexpr int REMAINDER_SPEED = 6;
// The buff sums: attack, defence, attack period, speed, sight.
constexpr int BUFF_ATTACK = 0;
constexpr int BUFF_DEFENCE = 1;
constexpr int BUFF_ATTACK_PERIOD = 2;
constexpr int BUFF_SPEED = 3;

bool IsRobotId(std::int32_t id) { return ObjectClassOf(id) == ' '; }

// A world position of a corner outside the field (scaled by 1.2 above 512, or negative)
// becomes 0 with its cell.
void CheckCell(SPAWNINFO& record)
{
	// The limit works out at about 426.67: a position of 430 scales to 516 and is reset. Each axis
	// is checked by itself, so a bad x leaves a good z alone.
	if (record.x < 0.0f || record.x * 1.2f > 512.0f) {
		record.x = 0.0f;
		record.cellX = 0;
	}
	if (record.z < 0.0f || record.z * 1.2f > 512.0f) {
		record.z = 0.0f;
		record.cellY = 0;
	}
}

bool BlobShadows() { return RendererInstance != nullptr && RendererInstance->shadowQuality <= BLOB_SHADOW_QUALITY; }

// The scale of an upgrade model by size class; 1 for the small classes.
float UpgradeScaleOf(std::uint32_t unitFlags)
{
	// The tests run from the smallest class up and the first match wins, so flags carrying both
	// 0x1000 and a larger bit still give 1.
	if ((unitFlags & 0x1000) != 0)
		return 1.0f;
	if ((unitFlags & 0x10000) != 0)
		return 1.3f;
	if ((unitFlags & (0x100000 | 0x200000 | 0x400000)) != 0)
		return 1.6f;
	return 1.0f;
}

void ShowHitPoints(cVisual& visual, std::int32_t hitPoints, std::int32_t maxHitPoints)
{
	visual.maxHealth = static_cast<float>(maxHitPoints);
	visual.SetHealth(static_cast<float>(hitPoints));
}

}  // namespace

cObjectBU::cObjectBU()
{
	// The animation driver tests the robot flag before it casts. Without it a robot would lose its
	// lean, its flying walk and its own style.
	classFlags |= OBJECT_ROBOT | OBJECT_CONTROLLABLE;
	// The tilt bends the upright up vector.
	tiltUp[1] = 1.0f;
}

cObjectBU::~cObjectBU()
{
	// The AI refers to the robot: it goes before the rest of the robot.
	delete ai;
	ai = nullptr;
}

std::int32_t cObjectBU::ModelIdOf(std::int32_t modelNumber)
{
	if (modelNumber < 0)
		return NO_MODEL;
	// The comparison is unsigned, so one test rejects every slot past the end of the model table.
	// Callers must check for NO_MODEL before using the result.
	const std::uint32_t model = TextSlotOfMessage(static_cast<std::uint32_t>(modelNumber));
	return model < static_cast<std::uint32_t>(G3D::MODEL_ID_COUNT) ? static_cast<std::int32_t>(model) : NO_MODEL;
}

bool cObjectBU::HasSpecialModelKey() const
{
	// The same four families are listed in the animation driver's own function of this name; a
	// change to one list has to be made in the other.
	const std::int32_t family = modelKey / 10000;
	return family == 13 || family == 20 || family == 35 || family == 42;
}

void cObjectBU::Update()
{
	cObjectEnergized::Update();
	UpdateAnimation();
	// Actions run after the pose, so an animation state set by a handler is first shown at the
	// next update.
	RunDueActions();
}

void cObjectBU::CopyFromSpawn(const SPAWNINFO& record)
{
	ResetAnimationFields();
	stampedCellX = -1;
	stampedCellY = -1;
	kind = record.kind;
	id = record.id;
	owner = record.owner;
	cellX = record.cellX;
	cellY = record.cellY;
	x = record.x;
	z = record.z;
	y = record.y;
	hitPoints = record.hitPoints;
	// A robot starts at full strength: the record's current hit points serve as the maximum too.
	// An upgrade, by contrast, reads the record's separate maximum.
	maxHitPoints = record.hitPoints;
	levelValue = record.levelValue;
	speed = record.speed;
	unitFlags = record.unitFlags;
	sight = record.sight;
	defence = record.defence;
	attack = record.attack;
	maxRange = record.maxRange;
	minRange = record.minRange;
	attackPeriod = record.attackPeriod;
	attackStyle = record.attackStyle;
	targetClass = record.targetClass;
	specialKind = record.specialKind;
	assemblyNumber = record.slotValue;
	rankValue = record.rankValue;
	std::memcpy(baseValues, record.baseValues, sizeof baseValues);
	std::memcpy(bonusValues, record.bonusValues, sizeof bonusValues);
	// What neither the base nor the bonus explains (record orders: see the constants).
	remainders[0] = hitPoints - record.baseValues[0] - record.bonusValues[0];
	remainders[1] = attack - record.baseValues[1] - record.bonusValues[1];
	remainders[2] = attackPeriod - record.baseValues[2] - record.bonusValues[2];
	// Base and bonus values differ in order here: defence pairs base 3 with bonus 7, and sight
	// pairs base 6 with bonus 5. As an example of the sum, defence 50 with base 40 and bonus 8
	// leaves a remainder of 2.
	remainders[3] = defence - record.baseValues[3] - record.bonusValues[7];
	remainders[4] = maxRange - record.baseValues[4] - record.bonusValues[4];
	remainders[5] = sight - record.baseValues[6] - record.bonusValues[5];
	remainders[6] = speed - record.baseValues[BASE_SPEED] - record.bonusValues[BONUS_SPEED];
	for (std::int32_t& sum : buffSums)
		sum = 0;

	// The name is copied bounded whatever the record holds.
	std::int32_t n = 0;
	while (n < MAX_NAME_BYTES && record.name[n] != '\0') {
		name[n] = record.name[n];
		++n;
	}
	// The terminator can land at index 20, so the name array needs MAX_NAME_BYTES + 1 bytes.
	name[n] = '\0';

	// This asks for a robot id as well as the local owner, so it is narrower than the owner tests
	// in Init and CreateRobotVisual. An object of the local player with another id class gets an
	// AI there but has own = 0.
	own = owner == LocalPlayerId && IsRobotId(id) ? 1 : 0;
	rallyPlacement = 0;
	channelValue = 0;
	requestMode = 35;
	moving = 0;
	idleCounter = 0;
	removed = 0;
	footprintWeight = 1;

	// An own robot whose record leaves the attack open takes it from its design.
	if (own != 0 && record.attackStyle == -1) {
		if (const RobotAssembly* design = FindRobotAssembly(assemblyNumber)) {
			attackStyle = design->summary.b7;
			targetClass = design->summary.b6;
		}
	}
}

// On failure the object is marked removed and false is returned; the AI and commands made by then
// stay with the object until it is destroyed.
bool cObjectBU::Init(const SPAWNINFO& source)
{
	SPAWNINFO record = source;
	CheckCell(record);
	CopyFromSpawn(record);

	// The local player's robots act through their AI; new ones walk to the rally point.
	if (owner == LocalPlayerId) {
		// Deleting first lets Init run again on the same object without leaking the earlier AI.
		delete ai;
		ai = new cBUAI(this);
		ai->aiValue = record.weaponType;
		// Towers get no walk order. A rally point counts only when both of its cell coordinates
		// are set; -1 in either means there is none.
		if (kind != TOWER_KIND) {
			cObject* base = FindOwnBase();
			if (base != nullptr && (base->classFlags & OBJECT_BASE) != 0) {
				const auto* mb = static_cast<const cObjectMB*>(base);
				if (mb->rallyCellX != -1 && mb->rallyCellY != -1)
					RobotOrders().queueOrder(*ai, 10000, mb->rallyCellX, mb->rallyCellY, 0);
			}
		}
	}

	// The commands must exist before the visual is built, because a record with a form code goes
	// through Rebuild there, and Rebuild blanks some of them.
	if (IsRobotId(id))
		BuildCommandList(record);

	if (!CreateRobotVisual(record)) {
		removed = 1;
		return false;
	}
	// Set after the visual for the same reason: Rebuild would turn a 10007 placed earlier into
	// 10011.
	if (record.weaponType == 3502)
		commands[8] = 10007;

	ApplyTeamTint(this);
	if (owner == LocalPlayerId && record.focusMarker == FOCUS_MARKER) {
		CameraSetTarget(x + CELL_CENTRE, z + CELL_CENTRE);
		AddToSelection(id);
	}
	if (removed == 0)
		StampAs(false);
	return true;
}

bool cObjectBU::CreateRobotVisual(const SPAWNINFO& record)
{
	auto* robot = TryNew<cBUVisual>();
	if (robot == nullptr)
		return false;
	// The old visual goes only once the new one is allocated, so running out of memory leaves the
	// object with what it had.
	delete visual;
	visual = robot;
	const float p[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1.0f};
	const bool isOwn = owner == LocalPlayerId;

	if (kind == TOWER_KIND) {
		// A tower: the base models on the ground, facing where the replaced object faced.
		float g[4];
		TerrainField.GetHeight(g, p, 0);
		float direction[4] = {0, 0, 1, 0};
		if (record.takeReplacedPlacement != 0)
			std::memcpy(direction, record.replacedDirection, sizeof direction);
		const std::int32_t first = ModelIdOf(record.baseModels[0]);
		if (first != NO_MODEL)
			robot->CreateFromModel(first, nullptr, g, direction);
		const auto attach = [robot](std::int32_t number) {
			const std::int32_t model = ModelIdOf(number);
			if (model != NO_MODEL)
				robot->AttachModel(model);
		};
		attach(record.baseModels[1]);
		// Model 4 is attached only together with a valid model 2; models 1, 3 and 5 each depend on
		// their own number alone.
		if (ModelIdOf(record.baseModels[2]) != NO_MODEL) {
			attach(record.baseModels[2]);
			attach(record.baseModels[4]);
		}
		attach(record.baseModels[5]);
		attach(record.baseModels[3]);
		styleParameter = StyleParameterOf(record.baseModels[1], styleParameter);
		if (record.weaponType >= 0)
			requestMode = ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.weaponType)));
		// Poses the finished model at once, so it does not stand unposed until the first Update.
		UpdateAnimation();
		if (isOwn)
			robot->relation = cVisual::RELATION_OWN;
		else if (IsFriendly(owner))
			robot->relation = cVisual::RELATION_ALLIED;
		else if (static_cast<std::int32_t>(owner) >= FIRST_BASE_OWNER && static_cast<std::int32_t>(owner) <= LAST_BASE_OWNER)
			robot->relation = cVisual::RELATION_ENEMY_BASE;
		ShowHitPoints(*robot, hitPoints, maxHitPoints);
		robot->radius = TOWER_SELECTION_RADIUS;
		if (BlobShadows())
			robot->AddShadow();
		// One record gives one run, because RunDueActions unlinks it before calling the handler.
		if (isOwn)
			ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
		const float upright[3] = {0, 0, 1};
		StartSlide(robot->position, upright);
		return true;
	}

	if (IsRobotId(id)) {
		// A robot is its three parts: legs, body and weapon, each a known model.
		const std::int32_t firstModel = ModelIdOf(record.firstPartModel);
		const std::int32_t secondModel = ModelIdOf(record.secondPartModel);
		const std::int32_t weaponModel = ModelIdOf(record.weaponType);
		// A single unknown part fails the whole robot. The empty visual already belongs to the
		// object by then, and Init marks the object removed.
		if (firstModel == NO_MODEL || secondModel == NO_MODEL || weaponModel == NO_MODEL)
			return false;
		// Packs the three part numbers into one key whose leading digits are the model family.
		// Weapon 3018, second part 2010 and first part 1001 give 301800 + 2010 - 302510 = 1300,
		// then 1300 * 100 + 1001 = 131001, which is family 13.
		std::int32_t key = record.weaponType * 100 + record.secondPartModel - 302510;
		if (record.secondPartModel % 1000 >= 500)
			key += 500;
		modelKey = key * 100 + record.firstPartModel;
		partModels[0] = record.firstPartModel;
		partModels[1] = record.secondPartModel;
		partModels[2] = record.weaponType;
		partModels[3] = record.extraPartModels[0];
		partModels[4] = record.extraPartModels[1];
		partModels[5] = record.extraPartModels[2];
		partModels[6] = record.extraPartModel4;
		const float forward[4] = {0, 0, 1, 0};
		if (!robot->CreateFromModel(firstModel, nullptr, p, forward))
			return false;
		robot->AttachModel(secondModel);
		robot->AttachModel(weaponModel);
		styleParameter = StyleParameterOf(record.weaponType, styleParameter);
		requestMode = ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.weaponType)));
		// The aura is only decoration: if it cannot be allocated, the robot appears without it.
		if (auto* aura = TryNew<G3DEAura>(G3DEAura::KIND_GROW, AURA_DURATION_MS, nullptr))
			robot->AttachEffect(aura, 0);
		UpdateAnimation();
		// In screen mode 1 everyone else counts as allied and in mode 3 as other, without asking
		// IsFriendly. In the remaining modes an unfriendly robot keeps the relation the visual was
		// created with.
		if (ScreenMode == 1)
			robot->relation = isOwn ? cVisual::RELATION_OWN : cVisual::RELATION_ALLIED;
		else if (ScreenMode == 3)
			robot->relation = isOwn ? cVisual::RELATION_OWN : cVisual::RELATION_OTHER;
		else if (isOwn)
			robot->relation = cVisual::RELATION_OWN;
		else if (IsFriendly(owner))
			robot->relation = cVisual::RELATION_ALLIED;
		ShowHitPoints(*robot, hitPoints, maxHitPoints);
		if (isOwn) {
			ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
			IdleMotion(0, 0, 0, 0);
		}
	} else {
		const float forward[4] = {0, 0, 1, 0};
		robot->CreateFromModel(3, nullptr, p, forward);
	}

	robot->radius = SelectionRadiusOf(unitFlags, false);
	if (BlobShadows())
		robot->AddShadow();
	// A form code means the robot arrives already transformed. Rebuild picks the form by the first
	// part model, so the copy carries 1002 for flyers and 1001 for the rest. Rebuild also clears
	// the AI tick scheduled above and adds its own, so an own robot does not tick twice.
	if (record.formCode != 0) {
		SPAWNINFO rebuilt = record;
		rebuilt.firstPartModel = (unitFlags & UNIT_FLYING) != 0 ? 1002 : 1001;
		Rebuild(rebuilt);
		// Rebuild took the maximum from the record's separate field; this restores the spawn rule
		// that current and maximum start equal.
		maxHitPoints = record.hitPoints;
	}
	return true;
}

void cObjectBU::ApplyState(std::int32_t subCode, std::int32_t value)
{
	switch (subCode) {
	case '$':
		// A relative change: the same amount with the opposite sign takes the buff off again and
		// brings the sum back.
		defence += value;
		buffSums[BUFF_DEFENCE] += value;
		break;
	case '%':
		attack += value;
		buffSums[BUFF_ATTACK] += value;
		break;
	case '&':
		speed = value;
		// Here the value is the new speed itself, so the buff part is whatever base, bonus and
		// remainder do not explain. With base 30, bonus 5 and remainder 0, a value of 50 gives 15,
		// and repeating the message still gives 15.
		buffSums[BUFF_SPEED] = value - baseValues[BASE_SPEED] - remainders[REMAINDER_SPEED] - bonusValues[BONUS_SPEED];
		break;
	case '1':
		if (value < MIN_ATTACK_PERIOD)
			break;
		// The difference must be taken before the period is overwritten: going from 1000 to 800
		// adds -200.
		buffSums[BUFF_ATTACK_PERIOD] += value - attackPeriod;
		attackPeriod = value;
		break;
	case 'J': {
		stunKind = value;
		const bool ground = (unitFlags & UNIT_GROUND) != 0;
		const bool flying = (unitFlags & UNIT_FLYING) != 0;
		// Only value 0 brings an effect object, while the countdown below restarts for every
		// value. If the allocation fails, the stun applies without its effect.
		if (value == 0 && (ground || flying)) {
			if (auto* effect = new (std::nothrow) cObjectEffect) {
				RegisterObject(effect);
				effect->SpawnAt(id, unitFlags, x, z, y + (ground ? STUN_EFFECT_RAISE_GROUND : STUN_EFFECT_RAISE_FLYING));
			}
		}
		stunCountdown = STUN_COUNTDOWN_MS;
		stunSteps = 0;
		break;
	}
	default: cObjectEnergized::ApplyState(subCode, value); break;
	}
}

namespace {

// The stats an upgrade and a rebuild bring, and the robot back on its cell.
void TakeUpgradeStats(cObjectBU& robot, const SPAWNINFO& record)
{
	robot.hitPoints = record.hitPoints;
	robot.maxHitPoints = record.maxHitPoints;
	robot.sight = record.sight;
	robot.defence = record.defence;
	robot.attackPeriod = record.attackPeriod;
	robot.attack = record.attack;
	robot.maxRange = record.maxRange;
	robot.minRange = record.minRange;
	// Position is taken from the cell, which drops any part-way movement. The cell gives no
	// height, so the visual keeps the one it has.
	robot.x = static_cast<float>(robot.cellX) * CELL_SIZE;
	robot.z = static_cast<float>(robot.cellY) * CELL_SIZE;
	if (robot.visual != nullptr) {
		ShowHitPoints(*robot.visual, robot.hitPoints, robot.maxHitPoints);
		const float p[4] = {robot.x + CELL_CENTRE, robot.visual->position[1], robot.z + CELL_CENTRE, 1.0f};
		robot.visual->SetPosition(p);
	}
}

// Attaches the upgrade model into status slot 4, scaled by the size class.
void AttachUpgradeModel(cObjectBU& robot, std::int32_t model)
{
	if (robot.visual != nullptr) {
		if (G3DFrame* frame = robot.visual->AttachModel(model)) {
			const float s = UpgradeScaleOf(robot.unitFlags);
			frame->Scale(s, s, s);
		}
	}
	// The slot is filled even when there is no visual or the attach failed; the animation driver
	// looks the frame up by this number and copes with finding none.
	robot.statusKinds[4] = model;
}

}  // namespace

void cObjectBU::ApplyUpgrade(const SPAWNINFO& record)
{
	TakeUpgradeStats(*this, record);
	// Clearing comes before the flash is scheduled; the other way round it would wipe the flash as
	// well.
	ClearActions();
	AnimationState::Set(this, ANIM_UPGRADE);
	AttachUpgradeModel(*this, record.firstPartModel == 1002 ? 48 : 162);
	// A white flash builds up.
	for (std::int32_t k = 0; k < FLASH_STEPS; ++k) {
		// Alpha climbs from 12.75 at once to 255 after 475 ms.
		ScheduleAction(k * FLASH_STEP_MS, 0, FLASH_ALPHA_STEP * static_cast<float>(k + 1), 1, 0, ACTION_STATUS, 0,
			ActionOf(&cObjectEnergized::SetEffectColour));
	}
	// Clearing the actions took the robot's own ticks with them: an own robot's AI would
	// never tick again.
	if (own != 0 && ai != nullptr)
		ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
	if (own != 0 && kind != TOWER_KIND)
		IdleMotion(0, 0, 0, 0);
}

void cObjectBU::Rebuild(const SPAWNINFO& record)
{
	// 1. The stats, and the commands of the old form become blanks.
	TakeUpgradeStats(*this, record);
	for (int i = 0; i < 11; ++i) {
		// Only the listed commands are blanked; others, such as 10001 and 10004, survive the
		// change of form.
		switch (commands[i]) {
		case 10000:
		case 10002:
		case 10003:
		case 10005:
		case 10006:
		case 10007:
		case 10008: commands[i] = 10011; break;
		default: break;
		}
	}
	speed = 0;

	// 2. The visual of the new form at the old place.
	std::int32_t upgradeModel = 162;
	std::int32_t formModel = NO_MODEL;
	std::int32_t formAttachment = NO_MODEL;
	if (record.firstPartModel == 1001) {
		formModel = 391;
		formAttachment = 231;
	} else if (record.firstPartModel == 1002) {
		formModel = 370;
		formAttachment = 230;
		upgradeModel = 48;
	}
	// A first part model other than 1001 or 1002 keeps the present visual, and only the stats,
	// commands and attachments change.
	if (formModel != NO_MODEL && visual != nullptr) {
		if (auto* rebuilt = TryNew<cBUVisual>()) {
			if (rebuilt->CreateFromModel(formModel, nullptr, visual->position, visual->direction)) {
				rebuilt->AttachModel(formAttachment);
				// The new form keeps the tag and the hit points the old one showed.
				rebuilt->relation = visual->relation;
				ShowHitPoints(*rebuilt, hitPoints, maxHitPoints);
				// The old visual may go only now: its position, direction and relation were read
				// for the new one. If creation fails, the old visual stays in use.
				delete visual;
				visual = rebuilt;
				ApplyTeamTint(this);
			} else {
				delete rebuilt;
			}
		}
	}

	// 3. The upgrade model shows for half a second while a white flash fades out.
	ClearActions();
	// Called directly before the attach, so that it acts on an earlier upgrade model and not on
	// the new one. The model number travels as a float because action arguments are floats;
	// numbers this small convert exactly.
	EndStatusEffect(static_cast<float>(upgradeModel), 0, 0, 0);
	AttachUpgradeModel(*this, upgradeModel);
	ScheduleAction(REBUILD_END_MS, static_cast<float>(upgradeModel), 0, 0, 0, ACTION_STATUS, 0,
		ActionOf(&cObjectEnergized::EndStatusEffect));
	for (std::int32_t k = 0; k < FLASH_STEPS; ++k) {
		// The reverse of the upgrade flash: alpha starts at 255 and the last step leaves 12.75,
		// not 0.
		ScheduleAction(k * FLASH_STEP_MS, 0, 255.0f - FLASH_ALPHA_STEP * static_cast<float>(k), 1, 0, ACTION_STATUS, 0,
			ActionOf(&cObjectEnergized::SetEffectColour));
	}

	// 4. The form's attack and looks.
	const auto attach = [this](std::int32_t model) {
		if (visual != nullptr)
			visual->AttachModel(model);
	};
	const auto groundAura = [this](std::int32_t auraKind) {
		if (visual == nullptr)
			return;
		if (auto* aura = TryNew<G3DEGroundAura>(auraKind, GROUND_AURA_COLOUR))
			visual->AttachEffect(aura, 0);
	};
	// Codes '#', '$' and the default repeat the attack settings of ' ', '!' and '"' in that order,
	// but they also blank command 4 and add a ground aura. Any unlisted code takes the default
	// form.
	switch (record.formCode) {
	case ' ':
		attackStyle = 33;
		targetClass = 32;
		styleParameter = 68;
		// Has to follow the blanking loop in step 1, which would replace a 10007.
		commands[7] = 10007;
		attach(334);
		break;
	case '!':
		attackStyle = 32;
		targetClass = 33;
		styleParameter = 69;
		attach(335);
		attach(336);
		break;
	case '"':
		attackStyle = 32;
		targetClass = 34;
		styleParameter = 70;
		attach(337);
		attach(338);
		break;
	case '#':
		attackStyle = 33;
		targetClass = 32;
		styleParameter = 68;
		attach(251);
		commands[4] = 10011;
		groundAura(2);
		break;
	case '$':
		attackStyle = 32;
		targetClass = 33;
		styleParameter = 69;
		attach(252);
		commands[4] = 10011;
		groundAura(0);
		break;
	default:
		attackStyle = 32;
		targetClass = 34;
		styleParameter = 70;
		attach(253);
		commands[4] = 10011;
		groundAura(1);
		break;
	}

	// 5. Selection and shadow as at creation; the AI starts over.
	if (visual != nullptr) {
		// A replaced visual starts without the radius and shadow given at creation, so both are
		// set again here.
		visual->radius = SelectionRadiusOf(unitFlags, false);
		if (BlobShadows())
			visual->AddShadow();
	}
	// The clearing in step 3 removed the AI tick, so it is scheduled again. A robot still under a
	// stun countdown skips the immediate AI update but keeps its tick, and its orders are dropped
	// in either case.
	if (own != 0 && ai != nullptr) {
		if (stunCountdown < 1)
			ai->Update();
		ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
		ai->ClearOrders();
	}
	IdleMotion(0, 0, 0, 0);
	CancelPendingActions();
}

void cObjectBU::PlayVoice(std::int32_t voiceKind)
{
	// A robot whose design or voice set cannot be found stays silent.
	const RobotAssembly* design = FindRobotAssembly(assemblyNumber);
	if (design == nullptr)
		return;
	VoiceSet* set = GetVoiceSet(static_cast<unsigned>(design->voiceSet));
	if (set == nullptr)
		return;
	// x and z name the corner of the cell, so half a cell is added to place the sound where the
	// visual stands.
	const float position[3] = {x + CELL_CENTRE, y, z + CELL_CENTRE};
	set->Play(position, voiceKind);
}
