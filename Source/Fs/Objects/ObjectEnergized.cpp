#include "Fs/Objects/ObjectEnergized.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/Path/PassabilityField.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/View/MinimapAlerts.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

// Models of the objects that are instances of this class.
constexpr std::int32_t WRECK_MODEL = 9;
constexpr std::int32_t STATIONARY_MODEL = 119;
constexpr std::int32_t PLAIN_MODEL = 3;
constexpr std::int32_t WRECK_SIGHT = 3;
constexpr std::uint32_t SOUND_STATIONARY_PLACED = 55;

constexpr std::uint32_t STATIONARY_WEIGHT = 0x1000;
constexpr std::uint32_t DEFAULT_FOOTPRINT_FLAGS = 0x10000;
constexpr std::uint32_t BASE_FOOTPRINT_FLAGS = 0x1000000;

// The hit blink toggles this often, and ends this long after the last hit.
constexpr std::uint32_t BLINK_TOGGLE_MS = 200;
constexpr std::int32_t BLINK_LENGTH_MS = 3000;

// A base under attack alerts the player at most this often.
constexpr std::int64_t BASE_ALERT_SPACING_MS = 10000;
constexpr int ADVISOR_BASE_ATTACKED = 2;
constexpr std::int32_t ALERT_PING_OFFSET = 4;

// The periodic area effect: a pulse every 500 ms gives the own ground and air robots within
// 13 cells the status 124 for 1500 ms.
constexpr std::uint32_t AREA_PULSE_MS = 500;
constexpr std::int32_t AREA_REACH_CELLS = 13;
constexpr float AREA_STATUS_CODE = 124.0f;
constexpr float AREA_STATUS_MS = 1500.0f;

// The channel kind in which robots carry a channel value.
constexpr std::int32_t CHANNEL_KIND_WITH_VALUES = 19;

constexpr std::int32_t MAX_SIGHT = 30;
constexpr std::int32_t MIN_SIGHT_FALLBACK = 3;

// A cell whose world coordinate, as a fine cell, lies outside 0..512 is taken as 0 (NaN too).
void CheckCell(float& world, std::int32_t& cell)
{
	if (!(world >= 0.0f && world * 1.2f <= 512.0f)) {
		world = 0.0f;
		cell = 0;
	}
}

}  // namespace

cObjectEnergized::cObjectEnergized()
{
	classFlags |= OBJECT_HAS_HIT_POINTS;
}

cObjectEnergized::~cObjectEnergized()
{
	RemoveFootprint();
}

bool cObjectEnergized::Init(const SPAWNINFO& record)
{
	SPAWNINFO checked = record;
	CheckCell(checked.x, checked.cellX);
	CheckCell(checked.z, checked.cellY);
	CopyFromSpawn(checked);
	if (!CreateVisual(0, checked)) {
		removed = 1;
		return false;
	}
	StampFootprint();
	return true;
}

void cObjectEnergized::CopyFromSpawn(const SPAWNINFO& record)
{
	id = record.id;
	owner = record.owner;
	cellX = record.cellX;
	cellY = record.cellY;
	x = record.x;
	z = record.z;
	y = record.y;
	hitPoints = record.hitPoints;
	maxHitPoints = record.hitPoints;
	sight = record.sight;
	unitFlags = record.unitFlags;
	ResetAnimationFields();
	footprintWeight = STATIONARY_WEIGHT;
	stampedCellX = -1;
	stampedCellY = -1;
}

bool cObjectEnergized::CreateVisual(std::int32_t, const SPAWNINFO&)
{
	const char objectClass = ObjectClassOf(id);
	const bool unitLike = (classFlags & (OBJECT_ROBOT | OBJECT_MONSTER | OBJECT_BASE)) != 0 || objectClass == '&';
	cVisual* made = unitLike ? TryNew<cBUVisual>() : TryNew<cVisual>();
	if (made == nullptr)
		return false;
	delete visual;
	visual = made;

	const float position[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1.0f};
	const float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
	// A model that cannot be made leaves an empty visual; the object lives on without it.
	if (objectClass == '&') {
		visual->CreateFromModel(WRECK_MODEL, nullptr, position, direction);
		sight = WRECK_SIGHT;
	} else if (objectClass == '\'') {
		visual->CreateFromModel(STATIONARY_MODEL, nullptr, position, direction);
		UpdateAnimation();
		PlaySoundById(SOUND_STATIONARY_PLACED, position);
		if (owner == LocalPlayerId)
			visual->relation = cVisual::RELATION_OWN;
		else if (IsFriendly(owner))
			visual->relation = cVisual::RELATION_ALLIED;
	} else {
		visual->CreateFromModel(PLAIN_MODEL, nullptr, position, direction);
	}
	return true;
}

std::uint32_t cObjectEnergized::FootprintFlags() const
{
	if ((classFlags & OBJECT_BASE) != 0)
		return BASE_FOOTPRINT_FLAGS;
	if ((classFlags & (OBJECT_ROBOT | OBJECT_MONSTER)) != 0)
		return unitFlags;
	return DEFAULT_FOOTPRINT_FLAGS;
}

void cObjectEnergized::RemoveFootprint()
{
	if (stampedCellX == -1)
		return;
	if (footprintStamp.x == stampedCellX && footprintStamp.y == stampedCellY)
		::StampFootprint(footprintStamp.flags, stampedCellX, stampedCellY, false, footprintStamp.weight);
	else
		::StampFootprint(FootprintFlags(), stampedCellX, stampedCellY, false, footprintWeight);
	stampedCellX = -1;
	stampedCellY = -1;
	footprintStamp = FootprintStamp{};
}

void cObjectEnergized::StampFootprint()
{
	RemoveFootprint();
	const std::uint32_t flags = FootprintFlags();
	::StampFootprint(flags, cellX, cellY, true, footprintWeight);
	stampedCellX = cellX;
	stampedCellY = cellY;
	footprintStamp = FootprintStamp{cellX, cellY, flags, footprintWeight};
}

void cObjectEnergized::Update()
{
	const std::uint32_t now = kr::world().tickCount();

	// The hit blink.
	if (blinkFlag != 0 && now - blinkTick > BLINK_TOGGLE_MS) {
		if (visual != nullptr)
			visual->blink ^= 1;
		blinkTick = now;
	}

	// Stationary objects animate and act here; wrecks do neither.
	if (ObjectClassOf(id) == '\'') {
		UpdateAnimation();
		RunDueActions();
	}

	// The periodic area effect: one pulse at most per frame.
	if (areaPulsesLeft > 0 && areaTimeLeft > 0 && now - areaLastPulse > AREA_PULSE_MS) {
		areaLastPulse = now;
		areaTimeLeft -= static_cast<std::int32_t>(AREA_PULSE_MS);
		const ObjectListGuard walk;
		for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
			if (ObjectClassOf(object->id) != ' ' || (object->classFlags & OBJECT_HAS_HIT_POINTS) == 0)
				continue;
			auto* robot = static_cast<cObjectEnergized*>(object);
			if (robot->visual == nullptr || robot->visual->relation != cVisual::RELATION_OWN ||
				(robot->unitFlags & (UNIT_GROUND | UNIT_FLYING)) == 0)
				continue;
			const double dx = static_cast<double>(robot->cellX) - cellX;
			const double dy = static_cast<double>(robot->cellY) - cellY;
			if (static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy) + 0.5) > AREA_REACH_CELLS)
				continue;
			robot->ScheduleAction(0, AREA_STATUS_CODE, AREA_STATUS_MS, 0, 0, ACTION_STATUS, 0,
				ActionOf(&cObjectEnergized::ApplyStatusEffect));
		}
	}
}

void cObjectEnergized::ApplyState(std::int32_t subCode, std::int32_t value)
{
	switch (subCode) {
	case '#': {
		if (value < hitPoints) {
			StartBlink();
			ScheduleAction(BLINK_LENGTH_MS, 0, 0, 0, 0, ACTION_STATUS, 0, ActionOf(&cObjectEnergized::EndBlink));
			// An own base under attack: the advisor's warning and the minimap's jump point,
			// at most once in ten seconds.
			const std::uint32_t now = kr::world().tickCount();
			cAlert::Slot& alert = MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT];
			const std::int64_t since = static_cast<std::int32_t>(now - alert.startTick);
			if (ObjectClassOf(id) == '#' && owner == LocalPlayerId && visual != nullptr && visual->IsShown() &&
				(alert.startTick == 0 || std::llabs(since) > BASE_ALERT_SPACING_MS)) {
				TheVoice().Play(ADVISOR_BASE_ATTACKED);
				alert.startTick = now;
				std::int32_t px = 0;
				std::int32_t py = 0;
				if (MinimapPixelOf(x, z, px, py)) {
					alert.x = px + ALERT_PING_OFFSET;
					alert.y = py + ALERT_PING_OFFSET;
				}
				MinimapAlerts.lastAlert.x = x;
				MinimapAlerts.lastAlert.z = z;
				MinimapAlerts.lastAlert.pending = 1;
			}
		}
		hitPoints = value;
		if (visual != nullptr)
			visual->SetHealth(static_cast<float>(value));
		// A monster has no death message of its own: its hit points reaching nothing is one.
		if ((classFlags & OBJECT_MONSTER) != 0 && value <= 0)
			Die();
		break;
	}
	case '3':
		// The class flags say robot or monster; the class itself is asked before its fields
		// are touched (objects made without a design, such as the demo map's robots, carry the
		// flags alone).
		if (auto* robot = (classFlags & OBJECT_ROBOT) != 0 ? dynamic_cast<cObjectBU*>(this) : nullptr)
			robot->buffSums[4] += value - sight;
		else if (auto* monster = (classFlags & OBJECT_MONSTER) != 0 ? dynamic_cast<cObjectMOB*>(this) : nullptr)
			monster->buffSums[4] += value - sight;
		if (value <= 0)
			sight = MIN_SIGHT_FALLBACK;
		else if (value <= MAX_SIGHT)
			sight = value;
		break;
	case 'M':
		areaPulsesLeft = value / 100;
		areaTimeLeft = (value % 100) * 1000;
		areaLastPulse = 0;
		break;
	case 'N':
		if (CurrentChannelKind == CHANNEL_KIND_WITH_VALUES && (classFlags & OBJECT_ROBOT) != 0) {
			if (auto* robot = dynamic_cast<cObjectBU*>(this))
				robot->channelValue = value;
		}
		break;
	default: break;
	}
}

bool cObjectEnergized::IsShownFriendly() const
{
	return visual != nullptr && (visual->relation == cVisual::RELATION_OWN || visual->relation == cVisual::RELATION_ALLIED);
}

void cObjectEnergized::SetSelected(bool on)
{
	if (visual == nullptr)
		return;
	if (!on) {
		visual->StopEffect(EFFECT_SELECT_MARK, true);
		return;
	}
	const bool unit = (classFlags & (OBJECT_ROBOT | OBJECT_MONSTER)) != 0;
	const std::int32_t sizeKind = unit && (unitFlags & UNIT_FLYING) != 0 ? 1 : 0;
	std::uint32_t colour = 0xFFF73100u;
	if (owner == LocalPlayerId)
		colour = 0xFF99FF00u;
	else if (IsFriendly(owner) || neutral != 0)
		colour = 0xFFFFEA53u;
	visual->AddSelectMark(sizeKind, colour);
}

float SelectionRadiusOf(std::uint32_t unitFlags, bool monster)
{
	struct SizeClass {
		std::uint32_t flag;
		float radius;
	};
	static constexpr SizeClass SIZES[] = {
		{0x100, 0.625f}, {0x1000, 1.25f}, {0x10000, 1.375f}, {0x100000, 1.5416667f},
		{0x200000, 1.6666666f}, {0x400000, 2.0833333f}, {0x1000000, 2.9166667f},
	};
	for (const SizeClass& size : SIZES) {
		if ((unitFlags & size.flag) != 0)
			return monster && size.flag == 0x100 ? 0.41666666f : size.radius;
	}
	return 1.25f;
}
