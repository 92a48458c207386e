#include "Fs/Objects/ObjectMB.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Core/Data/TextTable.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Roster/GuildMarks.h"
#include "Fs/LocalForces.h"
#include "Fs/Objects/DirectionTurn.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectModels.h"
#include "Fs/Path/PassabilityField.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/BattleRequests.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"

namespace {

// Commands of the base's buttons.
constexpr std::int32_t COMMAND_PRODUCE_FIRST = 11000;
constexpr std::int32_t COMMAND_RALLY = 11010;
constexpr std::int32_t COMMAND_LIFT = 11011;
constexpr std::int32_t COMMAND_LAST = 11012;
// The lift order's command code and its mode (sent twice).
constexpr std::int32_t LIFT_ORDER_CODE = 1;
constexpr char LIFT_ORDER_MODE = 32;
// Designs 0..8 of a set may be built, and the tenth too with the slot value 10.
constexpr std::int32_t FULL_SLOT_VALUE = 10;
// The channel kind in which building costs no watt.
constexpr std::int32_t FREE_BUILD_CHANNEL = 19;
constexpr std::int32_t ROBOT_SETS = 3;
// Text-table notices of the production.
constexpr std::uint32_t OVERLOADED_NOTICE_SLOT = 1283;
constexpr std::uint32_t ORIGINAL_PART_NOTICE_SLOT = 92;
constexpr std::uint32_t NOTICE_MS = 1200;

// Advisor voice kinds.
constexpr int VOICE_WATT_RESUMED = 5;
constexpr int VOICE_WATT_FULL = 6;
// The full-watt voice is not repeated within this time.
constexpr std::int32_t FULL_WATT_VOICE_SPACING_MS = 20000;

// The watt tick's arguments as the base schedules it.
constexpr float WATT_TICK_FIRST = 100;
constexpr float WATT_TICK_INTERVAL = 50;

// Watt limit of an own base: 4 per player level + 696.
constexpr std::int32_t WATT_LIMIT_PER_LEVEL = 4;
constexpr std::int32_t WATT_LIMIT_BASE = 696;

// Models of the base visual.
constexpr std::int32_t MODEL_NOT_A_BASE = 3;
constexpr std::int32_t MODEL_PLAIN_BASE = 7;
constexpr std::int32_t MODEL_OTHER_OWNER = 8;
constexpr std::int32_t NEUTRAL_BASE_MODEL = 8000;
constexpr std::uint32_t PLAYER_OWNER_LAST = 110001;
constexpr float BASE_SELECTION_RADIUS = 5.0f;
constexpr std::int32_t BLOB_SHADOW_QUALITY = 2;
constexpr std::int32_t FOCUS_MARKER = 999;

// FaceTo: the aim's vertical part per unit of height, the snap threshold and the turn rates.
constexpr float FACE_HEIGHT_FACTOR = -0.33333334f;
constexpr float FACE_SNAP_COSINE = 0.9f;
constexpr float FACE_RATE_GAIN = 0.5f;
constexpr float FACE_RATE_FLOOR = 0.1f;

std::uint32_t lastFullWattVoiceTick = 0;

void PlayAdvisorVoice(int kind) { TheVoice().Play(kind); }
void ShowTextSlotNotice(std::uint32_t durationMs, std::uint32_t slot) { ShowNotice(durationMs, GameTextTable.CText(slot)); }

BaseOutputCalls& Outputs()
{
	static BaseOutputCalls calls = SystemBaseOutputs();
	return calls;
}

std::uint32_t Now() { return kr::world().tickCount(); }

bool InBaseRange(std::int32_t id) { return id >= BASE_ID_FIRST && id <= BASE_ID_LAST; }

// Puts the owner's guild mark on the base's flag texture.
void PutGuildMarkOnFlag(cVisual& visual, std::uint32_t owner)
{
	const PLAYERINFO* player = FindBattlePlayer(static_cast<std::int32_t>(owner));
	G3D* renderer = RendererInstance;
	if (player == nullptr || visual.rootFrame == nullptr || renderer == nullptr)
		return;
	const GuildMarkPlace place = GuildMarkSheet(player->guildMark);
	if (place.source != GuildMarkSource::MarkSheet || place.icon < 1 || place.icon > 255)
		return;
	G3DTexture* sheet = UiSpriteSet.GuildMarks(place.sheet);
	G3DTexture* flag = renderer->FindFlagTexture();
	if (sheet == nullptr || flag == nullptr || sheet->frames == nullptr ||
		static_cast<std::uint32_t>(place.icon) >= sheet->frameCount)
		return;
	const struct FrameRect& r = sheet->frames[place.icon];
	visual.rootFrame->ReplaceTexture(flag, sheet, static_cast<float>(r.x), static_cast<float>(r.y),
		static_cast<float>(r.width), static_cast<float>(r.height), nullptr);
}

// Attaches a model number when it names a model.
void AttachModelNumber(cVisual& visual, std::int32_t number)
{
	const std::int32_t model = ObjectModelId(number);
	if (model >= 0)
		visual.AttachModel(model);
}

}  // namespace

BaseOutputCalls SystemBaseOutputs()
{
	return BaseOutputCalls{&PlayAdvisorVoice, &SendProduceUnit, &SendUnitOrder, &ShowTextSlotNotice};
}

void SetBaseOutputCalls(const BaseOutputCalls* calls)
{
	Outputs() = calls != nullptr ? *calls : SystemBaseOutputs();
}

cObjectMB::cObjectMB()
{
	classFlags |= OBJECT_BASE | OBJECT_CONTROLLABLE;
}

// The member robot (and with it its AI) goes first, then the base's own parts.
cObjectMB::~cObjectMB() = default;

bool cObjectMB::IsOwn() const { return owner == LocalPlayerId; }

void cObjectMB::CopyFromSpawn(const SPAWNINFO& record)
{
	id = record.id;
	owner = record.owner;
	cellX = record.cellX;
	cellY = record.cellY;
	x = record.x;
	z = record.z;
	y = record.y;
	hitPoints = record.hitPoints;
	maxHitPoints = record.maxHitPoints;
	defence = record.defence;
	sight = record.sight;
	// first, second, fourth, sixth, fifth, third
	static constexpr int ORDER[6] = {0, 1, 3, 5, 4, 2};
	for (int i = 0; i < 6; ++i)
		baseModels[i] = record.baseModels[ORDER[i]];
	attack = record.attack;
	rallyPlacement = 0;
	ResetAnimationFields();
	removed = 0;
	footprintWeight = FOOTPRINT_WEIGHT;
	stampedCellX = -1;
	stampedCellY = -1;
	rallyCellX = -1;
	rallyCellY = -1;

	// An own base acts through its member robot's AI.
	if (IsOwn()) {
		robot.CopyFromSpawn(record);
		const std::int32_t style = StyleOfWeaponType(record.baseModels[1]);
		if (style != KEEP_STYLE)
			robot.styleParameter = style;
		delete robot.ai;
		robot.ai = new (std::nothrow) cBUAI(&robot);
	}
}

bool cObjectMB::Init(const SPAWNINFO& spawn)
{
	const SPAWNINFO record = CheckedSpawnCell(spawn);
	CopyFromSpawn(record);

	// An own base: the battle's watt, the command buttons and the camera.
	if (IsOwn()) {
		watt = PlayerWatt;
		wattLimit = WATT_LIMIT_PER_LEVEL * PlayerLevel + WATT_LIMIT_BASE;
		const bool thirdModel = record.baseModels[2] >= 0;
		std::int32_t n = 0;
		for (; n <= 8; ++n)
			commands[n] = COMMAND_PRODUCE_FIRST + n;
		if (ProfileSlotValue == FULL_SLOT_VALUE)
			commands[n++] = COMMAND_PRODUCE_FIRST + 9;
		commands[n++] = COMMAND_RALLY;
		if (thirdModel)
			commands[n++] = COMMAND_LIFT;
		commands[n] = 0;
		if (record.takeReplacedPlacement == 0)
			CameraJumpTo(x + CELL_CENTRE, z + CELL_CENTRE);
		RestartWattTicks();
	}

	if (!CreateVisual(0, record)) {
		removed = 1;
		return false;
	}
	if (record.neutralMarker != 0) {
		neutral = 1;
		visual->relation = cVisual::RELATION_ALLIED;
	}

	ApplyTeamTint(this);
	if (IsOwn() && record.focusMarker == FOCUS_MARKER) {
		if (record.takeReplacedPlacement == 0)
			CameraSetTarget(x + CELL_CENTRE, z + CELL_CENTRE);
		AddToSelection(id);
	}

	StampFootprint();

	if (IsOwn())
		ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_BASE, 0, ActionOf(&cObjectMB::AiTick));
	return true;
}

bool cObjectMB::CreateVisual(std::int32_t, const SPAWNINFO& record)
{
	cBUVisual* made = TryNew<cBUVisual>();
	if (made == nullptr)
		return false;
	delete visual;
	visual = made;

	// Placement: where the replaced object stood, else at the cell centre facing +z.
	float position[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1};
	float direction[4] = {0, 0, 1, 0};
	if (record.takeReplacedPlacement != 0) {
		for (int i = 0; i < 4; ++i) {
			position[i] = record.replacedPosition[i];
			direction[i] = record.replacedDirection[i];
		}
	}

	// The models, in their fixed order: first, second, third (then fifth), sixth, fourth.
	const std::int32_t* models = record.baseModels;
	if (!InBaseRange(id)) {
		made->CreateFromModel(MODEL_NOT_A_BASE, nullptr, position, direction);
	} else if (owner <= PLAYER_OWNER_LAST || models[0] == NEUTRAL_BASE_MODEL) {
		const std::int32_t first = ObjectModelId(models[0]);
		if (first < 0) {
			made->CreateFromModel(MODEL_PLAIN_BASE, nullptr, position, direction);
		} else {
			made->CreateFromModel(first, nullptr, position, direction);
			AttachModelNumber(*made, models[1]);
			if (models[2] >= 0) {
				AttachModelNumber(*made, models[2]);
				AttachModelNumber(*made, models[4]);
			}
			AttachModelNumber(*made, models[5]);
			AttachModelNumber(*made, models[3]);
		}
		PutGuildMarkOnFlag(*made, owner);
	} else {
		made->CreateFromModel(MODEL_OTHER_OWNER, nullptr, position, direction);
	}

	// Animation, side and hit points.
	UpdateAnimation();
	if (IsFriendly(owner))
		made->relation = IsOwn() ? cVisual::RELATION_OWN : cVisual::RELATION_ALLIED;
	else if (IsOwn())
		made->relation = cVisual::RELATION_OWN;
	else if (InBaseRange(static_cast<std::int32_t>(owner)))
		made->relation = cVisual::RELATION_ENEMY_BASE;
	made->maxHealth = static_cast<float>(maxHitPoints);
	made->SetHealth(static_cast<float>(hitPoints));

	made->radius = BASE_SELECTION_RADIUS;
	if (RendererInstance != nullptr && RendererInstance->shadowQuality <= BLOB_SHADOW_QUALITY)
		made->AddShadow();
	// A base that replaces a tower slides from the tower's place onto its own cell.
	if (record.takeReplacedPlacement != 0) {
		float ground[4] = {x + CELL_CENTRE, 0, z + CELL_CENTRE, 1};
		TerrainField.GetHeight(ground, ground, 0);
		const float facing[3] = {0, 0, 1};
		StartSlide(ground, facing);
	}
	return true;
}

void cObjectMB::StampFootprint()
{
	if (removed != 0)
		return;
	if (stampedCellX >= 0)
		::StampFootprint(FOOTPRINT_LAYERS, stampedCellX, stampedCellY, false, stampedWeight);
	footprintWeight = FOOTPRINT_WEIGHT;
	::StampFootprint(FOOTPRINT_LAYERS, cellX, cellY, true, footprintWeight);
	stampedCellX = cellX;
	stampedCellY = cellY;
	stampedWeight = footprintWeight;
}

// What cObjectBU::Update does for a robot: the shared per-frame step, the animation and the
// due actions.
void cObjectMB::Update()
{
	cObjectEnergized::Update();
	UpdateAnimation();
	RunDueActions();
}

void cObjectMB::ApplyState(std::int32_t subCode, std::int32_t value)
{
	switch (subCode) {
	case '$':
		defence += value;
		break;
	case '\'':
		if (IsOwn() && value >= 0) {
			watt = value;
			PlayerWatt = value;
		}
		break;
	case '(':
		if (IsOwn() && value >= 0) {
			wattLimit = value;
			PlayerMaxWatt = value;
		}
		break;
	case '4':
		if (value != 0) {
			RestartWattTicks();
		} else {
			CancelActions(ACTION_BASE, ActionOf(&cObjectMB::WattTick));
			resourcePause = 1;
			wattTicksLeft = -1;
		}
		break;
	default:
		cObjectEnergized::ApplyState(subCode, value);
		break;
	}
}

// A restart while a round is pending would run two rounds side by side and gather twice as
// fast, so the pending ticks go first.
void cObjectMB::RestartWattTicks()
{
	CancelActions(ACTION_BASE, ActionOf(&cObjectMB::WattTick));
	wattTicksLeft = 0;
	ScheduleAction(0, WATT_TICK_FIRST, 0, 0, WATT_TICK_INTERVAL, ACTION_BASE, 0, ActionOf(&cObjectMB::WattTick));
}

void cObjectMB::WattTick(float a1, float a2, float a3, float intervalMs)
{
	if (wattTicksLeft < 0)
		return;
	const bool own = IsOwn();
	if (resourcePause != 0) {
		if (own)
			Outputs().playAdvisorVoice(VOICE_WATT_RESUMED);
		resourcePause = 0;
	}

	if (wattTicksLeft == 0) {
		// A new round: ten ticks, the last of which starts the next round.
		wattTicksLeft = WATT_TICKS_PER_ROUND;
		const auto interval = static_cast<std::int32_t>(intervalMs);
		for (std::int32_t k = 1; k <= WATT_TICKS_PER_ROUND; ++k)
			ScheduleAction(k * interval, a1, a2, a3, intervalMs, ACTION_BASE, 0, ActionOf(&cObjectMB::WattTick));
	} else {
		++watt;
		if (watt >= wattLimit) {
			watt = wattLimit;
			const std::uint32_t now = Now();
			const std::int32_t since = static_cast<std::int32_t>(now - lastFullWattVoiceTick);
			if (own && ScreenState == SCREEN_BATTLE && std::abs(since) > FULL_WATT_VOICE_SPACING_MS) {
				Outputs().playAdvisorVoice(VOICE_WATT_FULL);
				lastFullWattVoiceTick = now;
			}
		}
		// Only the local player's own base is the battle's watt.
		if (own) {
			PlayerWatt = watt;
			PlayerMaxWatt = wattLimit;
		}
	}
	--wattTicksLeft;
}

void cObjectMB::AiTick(float, float, float, float)
{
	if (removed == 0 && robot.ai != nullptr)
		robot.ai->Update();
	ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_BASE, 0, ActionOf(&cObjectMB::AiTick));
}

void cObjectMB::IssueCommand(std::int32_t command, std::int32_t, std::int32_t, std::int32_t)
{
	if (command == COMMAND_LIFT) {
		Outputs().sendUnitOrder(id, id, 0, 0, LIFT_ORDER_CODE, LIFT_ORDER_MODE);
		TargetingMode = 0;
		return;
	}
	if (!InBaseRange(id) || command < COMMAND_PRODUCE_FIRST || command > COMMAND_LAST)
		return;
	// The rally command arms the next ground click; every other command disarms it.
	rallyPlacement = command == COMMAND_RALLY ? 1 : 0;

	// Production of design n of the current set. n is checked against the allowed count
	// before the designs are looked at: the rally and lift commands and 11012 are no design.
	const std::int32_t n = command - COMMAND_PRODUCE_FIRST;
	const std::int32_t allowed = ProfileSlotValue == FULL_SLOT_VALUE ? 10 : 9;
	if (n < 0 || n >= allowed)
		return;
	const std::int32_t set = AssemblySet >= 0 && AssemblySet < ROBOT_SETS ? AssemblySet : 0;
	const RobotAssembly& design = RobotAssemblies[set * ROBOTS_PER_SET + n];
	if (!design.HasBodyParts())
		return;
	if (design.IsOverloaded()) {
		Outputs().showNotice(NOTICE_MS, OVERLOADED_NOTICE_SLOT);
		return;
	}
	if (CurrentChannelKind != FREE_BUILD_CHANNEL) {
		// The same watt rule and advisor voices as the summon hotkeys.
		const SummonWattCheck check =
			CheckSummonWatt(design.WattCost(BattleStartFlag1 != 0), PlayerWatt, BattleTimer.counters);
		if (check.voiceKind >= 0)
			Outputs().playAdvisorVoice(check.voiceKind);
		if (!check.proceed)
			return;
	}
	if (design.MountsOriginalOnlyPart()) {
		Outputs().showNotice(NOTICE_MS, ORIGINAL_PART_NOTICE_SLOT);
		return;
	}
	Outputs().sendProduceUnit(design.number);
}

void cObjectMB::FaceTo(std::int32_t targetCellX, std::int32_t targetCellY)
{
	float aim[3] = {static_cast<float>(targetCellX) * CELL_SIZE - x, y * FACE_HEIGHT_FACTOR,
		static_cast<float>(targetCellY) * CELL_SIZE - z};
	if (aim[0] == 0 && aim[2] == 0 && aim[1] != 0 && visual != nullptr) {
		for (int i = 0; i < 3; ++i)
			aim[i] = visual->direction[i];
	}
	stepDx = aim[0];
	faceAimY = aim[1];
	stepDz = aim[2];
	stepCountdown = FACE_STEPS;
	stepTotal = FACE_STEPS;
	CancelActions(ACTION_BASE, ActionOf(&cObjectMB::FaceStep));
	for (std::int32_t k = 0; k < FACE_STEPS; ++k)
		ScheduleAction(k * FACE_STEP_MS, 0, 0, 0, 0, ACTION_BASE, 0, ActionOf(&cObjectMB::FaceStep));
}

void cObjectMB::FaceStep(float, float, float, float)
{
	if (visual == nullptr)
		return;
	const float aim[3] = {stepDx, faceAimY, stepDz};
	const float* d = visual->direction;
	const float aimLength = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
	const float dirLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
	if (aimLength == 0 || dirLength == 0)
		return;
	const float c = (aim[0] * d[0] + aim[1] * d[1] + aim[2] * d[2]) / (aimLength * dirLength);

	float turned[4] = {0, 0, 0, 0};
	// Slow at the ends of the turn, fastest in the middle.
	const float n = static_cast<float>(FACE_STEPS);
	const float h = n / 2 - std::fabs(n / 2 - static_cast<float>(stepCountdown));
	const float rate = h * FACE_RATE_GAIN / n * (1 - c) + FACE_RATE_FLOOR;
	if (c > FACE_SNAP_COSINE) {
		for (int i = 0; i < 3; ++i)
			turned[i] = aim[i];
	} else {
		TurnToward(d, aim, rate, c, turned);
	}
	const float length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
	if (length > 0) {
		for (int i = 0; i < 3; ++i)
			turned[i] /= length;
		visual->SetDirection(turned, 0);
	}
	if (stepCountdown > 0)
		--stepCountdown;
}
