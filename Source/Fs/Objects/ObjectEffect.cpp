#include "Fs/Objects/ObjectEffect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <new>

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// A spawn beyond this fine cell (or before the field) is put back on the field's edge.
constexpr float MAX_FINE_CELL = 512.0f;
constexpr float FINE_CELLS_PER_UNIT = 1.2f;

constexpr std::int32_t EFFECT_PERIOD = 10;  // ms between phase steps of an effect's model
constexpr std::int32_t DEATH_DELAY = 500;   // a dying effect ends this long after its death
constexpr std::int32_t REST_AFTER_STEPS = 4000;

// The stepped animation: slow steps for the base and structure wrecks and the big blast.
constexpr std::int32_t LONG_STEPS = 201;
constexpr std::int32_t SHORT_STEPS = 101;
constexpr float SLOW_PHASE_STEP = 0.005f;
constexpr float PHASE_STEP = 0.01f;
constexpr float AIR_WRECK_DEPTH = 1.8f;
constexpr float GROUND_DEPTH = 0.5f;
constexpr float FAST_INTERVAL = 15.0f;
constexpr float STEP_INTERVAL = 30.0f;

// The fade: 40 steps 50 ms apart from full alpha down to nothing.
constexpr std::int32_t FADE_STEPS = 40;
constexpr std::int32_t FADE_INTERVAL = 50;

constexpr std::int32_t SPAWN_ID_FIRST = 460001;
constexpr std::uint32_t SPAWN_ID_COUNT = 4900;

constexpr std::int32_t REVEAL_KIND = 79;
constexpr float FLOATING_HEIGHT = 1.5f;  // status kinds 0..2 hover over the ground
constexpr float GROWTH_PER_FRAME = 0.001f;

// Models.
constexpr std::int32_t MARKER_MODEL = 4;
constexpr std::int32_t DEFAULT_MODEL = 3;
constexpr std::int32_t STUN_MODEL = 57;
constexpr std::int32_t STRUCTURE_WRECK_MODEL = 33;
constexpr std::int32_t BASE_WRECK_MODEL = 52;
constexpr std::int32_t CLASS36_STATUS_MODEL = 120;
constexpr std::int32_t CLASS36_PLAIN_MODEL = 6;
constexpr std::uint32_t MARKER_DRAW_FLAGS = 0x30;  // its children and its own visual objects

std::uint32_t Now() { return kr::world().tickCount(); }

std::int32_t DueIn(std::int32_t delay) { return static_cast<std::int32_t>(Now() + static_cast<std::uint32_t>(delay)); }

bool IsWreckCode(std::int32_t code, std::initializer_list<std::int32_t> codes)
{
	return std::find(codes.begin(), codes.end(), code) != codes.end();
}

cObjectEffect::SoundPlayer soundPlayer = nullptr;

void PlaySound(std::uint32_t id, const float* position)
{
	if (soundPlayer != nullptr)
		soundPlayer(id, position);
	else
		PlaySoundById(id, position);
}

// The model and sound of a status or skill kind; sound 0 is none.
struct SkillLook {
	std::int32_t kind;
	std::int32_t model;
	std::uint32_t sound;
};
constexpr SkillLook SKILL_LOOKS[] = {
	{0, 120, 43}, {1, 120, 43}, {2, 121, 0}, {4, 55, 47}, {32, 138, 41}, {33, 139, 41}, {34, 140, 41},
	{35, 143, 41}, {40, 47, 0}, {41, 134, 60}, {42, 129, 56}, {44, 142, 42}, {45, 144, 44}, {46, 141, 42},
	{53, 135, 57}, {54, 130, 58}, {56, 3, 43}, {57, 132, 43}, {59, 137, 46}, {60, 131, 47}, {61, 136, 48},
	{63, 49, 49}, {64, 151, 45}, {77, 147, 54}, {78, 148, 40}, {79, 150, 50}, {80, 154, 50}, {90, 161, 53},
	{92, 156, 78}, {97, 46, 51},
};

SkillLook LookOfKind(std::int32_t kind)
{
	for (const SkillLook& look : SKILL_LOOKS) {
		if (look.kind == kind)
			return look;
	}
	return {kind, DEFAULT_MODEL, 0};
}

// Milliseconds between phase steps of a model, from its description's animation rate; a
// model without a usable rate keeps the effect period.
std::int32_t PeriodOfModel(std::int32_t model)
{
	if (model < 0 || model >= GXDESC_COUNT || RendererInstance == nullptr)
		return EFFECT_PERIOD;
	const GXDesc* desc = RendererInstance->GetGXDesc(model);
	if (desc == nullptr || !(desc->aniSpeed > 0.0f))
		return EFFECT_PERIOD;
	const float period = std::trunc(static_cast<float>(EFFECT_PERIOD) / desc->aniSpeed);
	if (!(period >= 1.0f) || period > 1.0e6f)
		return EFFECT_PERIOD;
	return static_cast<std::int32_t>(period);
}

// A position read from a message that lies off the field goes back to 0.
float OnField(float v)
{
	if (!std::isfinite(v) || std::trunc(v * FINE_CELLS_PER_UNIT) > MAX_FINE_CELL || std::trunc(v) < 0.0f)
		return 0.0f;
	return v;
}

}  // namespace

cObjectEffect::cObjectEffect() { classFlags |= OBJECT_EFFECT; }

// The visual goes with the root object, the action list with its member.
cObjectEffect::~cObjectEffect() = default;

void cObjectEffect::SetSoundPlayer(SoundPlayer player) { soundPlayer = player; }

float cObjectEffect::TargetScale() const { return std::bit_cast<float>(cellY); }

void cObjectEffect::SetTargetScale(float value) { cellY = std::bit_cast<std::int32_t>(value); }

bool cObjectEffect::Init(const SPAWNINFO& record)
{
	SPAWNINFO placed = record;
	placed.x = OnField(placed.x);
	placed.z = OnField(placed.z);
	CopyFromSpawn(placed);
	if (!CreateVisual(0, placed)) {
		removed = 1;
		return false;
	}
	return true;
}

void cObjectEffect::CopyFromSpawn(const SPAWNINFO& record)
{
	id = record.id;
	owner = record.owner;
	x = record.x;
	z = record.z;
	y = record.y;
	animTick = 0;
	animPeriod = EFFECT_PERIOD;
	removed = 0;
	stepCountdown = 0;
	animState = requestedState = ANIM_IDLE;
	animPhase = savedPhase = 0;
	// An effect shows at most three status visuals.
	const std::uint32_t now = Now();
	for (int slot = 0; slot < 3; ++slot) {
		statusKinds[slot] = -1;
		statusPhases[slot] = 0;
		statusTicks[slot] = now;
	}
	SetGrowing(false);
	SetTargetScale(1.0f);
}

bool cObjectEffect::CreateVisual(std::int32_t variant, const SPAWNINFO& record)
{
	delete visual;
	visual = TryNew<cVisual>();
	if (visual == nullptr)
		return false;

	const float p[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1.0f};
	const float forward[4] = {0, 0, 1, 0};
	const char classCode = ObjectClassOf(id);
	const auto code = static_cast<std::int32_t>(owner);

	// The wreck blasts: a random lean, and a size by the dead object's size class.
	const auto blast = [&](const std::int32_t models[3]) {
		const float dx = static_cast<float>(kr::world().random() % 100 - 50) * 0.02f;
		const float dz = static_cast<float>(kr::world().random() % 100 - 50) * 0.02f;
		// Both numbers in the middle would leave no direction at all: face ahead then.
		const bool none = dx == 0.0f && dz == 0.0f;
		const float lean[4] = {dx, 0, none ? 1.0f : dz, 0};
		static constexpr float SCALES[3] = {1.0f, 1.3f, 1.6f};
		const int size = variant == 0 ? 0 : variant == 1 ? 1 : 2;
		visual->CreateFromModel(models[size], nullptr, p, lean);
		const float s[3] = {SCALES[size], SCALES[size], SCALES[size]};
		visual->SetScale(s);
	};

	if (id == MARKER_ID) {
		// The marker is drawn wherever it stands, fog or not.
		visual->CreateFromModel(MARKER_MODEL, nullptr, p, forward);
		if (visual->rootFrame != nullptr)
			visual->rootFrame->SetDrawFlags(MARKER_DRAW_FLAGS);
		visual->flags |= cVisual::THROUGH_FOG;
	} else if (classCode == '%') {
		if (IsWreckCode(code, {700000, 700003})) {
			static constexpr std::int32_t GROUND_BLASTS[3] = {51, 42, 43};
			blast(GROUND_BLASTS);
		} else if (IsWreckCode(code, {700002, 700005})) {
			// An air wreck bursts higher up and a little aside.
			x -= 0.2f;
			z -= 0.3f;
			y += 1.5f;
			static constexpr std::int32_t AIR_BLASTS[3] = {53, 44, 45};
			blast(AIR_BLASTS);
		} else if (IsWreckCode(code, {700001, 700004})) {
			visual->CreateFromModel(BASE_WRECK_MODEL, nullptr, p, forward);
		} else if (code == 700006) {
			visual->CreateFromModel(STRUCTURE_WRECK_MODEL, nullptr, p, forward);
		} else if (record.secondPartModel >= 0) {
			CreateSkillVisual(record.secondPartModel, p);
		} else if (visualKind == 37) {
			visual->CreateFromModel(STUN_MODEL, nullptr, p, forward);
		}
	} else if (classCode == '$') {
		const std::int32_t v = record.secondPartModel;
		const std::int32_t model = v >= 0 && v <= 2 ? CLASS36_STATUS_MODEL : v == 1000 ? DEFAULT_MODEL : CLASS36_PLAIN_MODEL;
		visual->CreateFromModel(model, nullptr, p, forward);
	} else if (classCode == '"') {
		const std::int32_t first = record.firstPartModel;
		const auto model = static_cast<std::int32_t>(TextSlotOfMessage(static_cast<std::uint32_t>(first)));
		visual->CreateFromModel(model, nullptr, p, forward);
		if (first >= 7014 && first <= 7025) {
			SetTargetScale(1.15f);
			animPeriod = 50;
		}
		if (record.secondPartModel == 0 || record.secondPartModel == 1) {
			const bool small = record.secondPartModel == 0;
			visual->uniformScale = small ? 0.8f : 1.2f;
			visual->UpdateTransform();
			SetTargetScale(small ? 0.9f : 1.3f);
		}
	} else {
		visual->CreateFromModel(DEFAULT_MODEL, nullptr, p, forward);
	}

	if (classCode == '"' || classCode == '%')
		UpdateAnimation();
	return true;
}

bool cObjectEffect::CreateSkillVisual(std::int32_t kind, const float position[3])
{
	if (visual == nullptr)
		return false;
	const SkillLook look = LookOfKind(kind);
	if (look.sound != 0)
		PlaySound(look.sound, position);
	animPeriod = PeriodOfModel(look.model);
	const float at[4] = {position[0], position[1], position[2], 1.0f};
	const float forward[4] = {0, 0, 1, 0};
	return visual->CreateFromModel(look.model, nullptr, at, forward);
}

void cObjectEffect::Update()
{
	UpdateAnimation();
	RunDueActions();
	if (!Growing() || visual == nullptr)
		return;
	// Death's growth towards the target scale, a little every frame.
	const float target = TargetScale();
	if (target > visual->uniformScale)
		visual->uniformScale += GROWTH_PER_FRAME;
	else if (target < visual->uniformScale)
		visual->uniformScale = target;
	else
		return;
	visual->SetTransform(visual->position, visual->direction, visual->up, visual->scale, true);
}

void cObjectEffect::Die()
{
	if (dying != 0)
		return;
	dying = 1;
	if (ObjectClassOf(id) == '"') {
		// The model plays its closing action from the start.
		if (requestedState == ANIM_IDLE)
			savedPhase = animPhase;
		animPhase = 0;
		animState = requestedState = ANIM_ACTION_FIRST;
	}
	ClearActions();
	ScheduleAction(DEATH_DELAY, 0, 0, 0, 0, ACTION_EFFECT, 0, ActionOf(&cObjectEffect::Expire));
	SetGrowing(true);
}

bool cObject::SpawnTimedEffect(std::int32_t effectId, std::int32_t value, std::int32_t cellX, std::int32_t cellY,
	std::int32_t kind, std::int32_t durationMs)
{
	// Only an effect object has the handlers a timed effect runs.
	auto* effect = dynamic_cast<cObjectEffect*>(this);
	if (effect == nullptr)
		return false;

	SPAWNINFO record{};
	if (kind == REVEAL_KIND) {
		record.id = cObjectEffect::REVEAL_ID;
		record.owner = static_cast<std::uint32_t>(value);
	} else {
		record.id = effectId;
		const bool special = effectId == cObjectEffect::MARKER_ID || effectId == cObjectEffect::REVEAL_ID;
		record.owner = static_cast<std::uint32_t>(special ? cObjectEffect::NO_PLAYER : effectId);
	}
	record.x = static_cast<float>(cellX) * CELL_SIZE;
	record.z = static_cast<float>(cellY) * CELL_SIZE;
	const float centre[4] = {record.x + CELL_CENTRE, 0, record.z + CELL_CENTRE, 1};
	float ground[4];
	record.y = TerrainField.GetHeight(ground, centre, 0)[1];
	const bool floating = kind >= 0 && kind <= 2;
	if (floating)
		record.y += FLOATING_HEIGHT;
	record.secondPartModel = kind;

	effect->CopyFromSpawn(record);
	animTick = Now();
	// The floating status visuals start at different points of their loop.
	if (floating)
		animPhase = static_cast<float>(kr::world().random() % 1000) / 1000.0f;
	if (!effect->CreateVisual(0, record)) {
		removed = 1;
		return false;
	}
	ScheduleActionAt(DueIn(durationMs), 0, 0, 0, 0, ACTION_EFFECT, 0, ActionOf(&cObjectEffect::Expire));
	if (animPeriod == 0)
		animPeriod = EFFECT_PERIOD;
	return true;
}

bool cObjectEffect::SpawnAt(std::int32_t code, std::uint32_t unitFlags, float atX, float atZ, float atY)
{
	static std::uint32_t spawnCounter = 0;
	SPAWNINFO record{};
	record.id = SPAWN_ID_FIRST + static_cast<std::int32_t>(spawnCounter++ % SPAWN_ID_COUNT);
	record.owner = static_cast<std::uint32_t>(code);
	record.x = atX;
	record.z = atZ;
	record.y = atY;
	record.secondPartModel = -1;
	spawnCode = code;
	CopyFromSpawn(record);
	visualKind = 37;

	// The size of the blast by the first size bit of the unit it stands for.
	static constexpr std::uint32_t SIZE_BITS[] = {0x100, 0x1000, 0x10000, 0x100000, 0x200000, 0x400000, 0x1000000};
	static constexpr std::int32_t GROUND_VARIANTS[] = {0, 0, 1, 1, 2, 2, 0};
	static constexpr std::int32_t OTHER_VARIANTS[] = {0, 0, 1, 2, 2, 2, 0};
	std::int32_t variant = 0;
	for (std::size_t i = 0; i < std::size(SIZE_BITS); ++i) {
		if ((unitFlags & SIZE_BITS[i]) != 0) {
			variant = (unitFlags & 0x1) != 0 ? GROUND_VARIANTS[i] : OTHER_VARIANTS[i];
			break;
		}
	}

	if (!CreateVisual(variant, record)) {
		removed = 1;
		return false;
	}
	const bool fast = IsWreckCode(code, {700002, 700005});
	AnimateStep(atX, atZ, atY, fast ? FAST_INTERVAL : STEP_INTERVAL);
	return true;
}

void cObjectEffect::AnimateStep(float stepX, float stepZ, float stepY, float interval)
{
	const bool slow = IsWreckCode(spawnCode, {700001, 700004, 700006});
	const bool air = IsWreckCode(spawnCode, {700002, 700005});
	if (stepCountdown == 0) {
		// The first call schedules all the others at once.
		stepTotal = stepCountdown = slow ? LONG_STEPS : SHORT_STEPS;
		animPhase = 0;
		const std::int32_t ms = std::isfinite(interval) ? static_cast<std::int32_t>(std::clamp(interval, 0.0f, 60000.0f)) : 0;
		const std::uint32_t now = Now();
		for (std::int32_t k = 1; k < stepTotal; ++k) {
			ScheduleActionAt(static_cast<std::int32_t>(now + static_cast<std::uint32_t>(ms * k)), stepX, stepZ, stepY,
				interval, ACTION_EFFECT, 0, ActionOf(&cObjectEffect::AnimateStep));
		}
	}

	--stepCountdown;
	animPhase += slow ? SLOW_PHASE_STEP : PHASE_STEP;
	if (visual != nullptr) {
		const float at[4] = {x + CELL_CENTRE, y - (air ? AIR_WRECK_DEPTH : GROUND_DEPTH), z + CELL_CENTRE, 1.0f};
		visual->SetTransform(at, visual->direction, visual->up, visual->scale, true);
		visual->SetAnimationTime(std::min(animPhase, 1.0f), 0, 0);
	}

	if (stepCountdown <= 0) {
		stepCountdown = 0;
		if (air)
			removed = 1;
		else
			ScheduleAction(REST_AFTER_STEPS, 0, 0, 0, 0, ACTION_EFFECT, 0, ActionOf(&cObjectEffect::Expire));
	}
}

void cObjectEffect::Expire(float, float, float, float)
{
	// Wrecks of ground units and bases, and of structures, fade out; the rest just go.
	const auto code = static_cast<std::int32_t>(owner);
	const bool fades = (ObjectClassOf(id) == '%' && IsWreckCode(code, {700000, 700001, 700003, 700004})) ||
		spawnCode == 700006;
	if (!fades) {
		removed = 1;
		return;
	}
	stepCountdown = 0;
	FadeStep();
}

void cObjectEffect::FadeStep(float, float, float, float)
{
	if (stepCountdown == 0) {
		stepTotal = stepCountdown = FADE_STEPS;
		const std::uint32_t now = Now();
		for (std::int32_t k = 1; k < FADE_STEPS; ++k) {
			ScheduleActionAt(static_cast<std::int32_t>(now + static_cast<std::uint32_t>(FADE_INTERVAL * k)), 0, 0, 0, 0,
				ACTION_EFFECT, 0, ActionOf(&cObjectEffect::FadeStep));
		}
		if (visual != nullptr)
			visual->SetAlpha(255);
	}

	--stepCountdown;
	const auto alpha = static_cast<std::int32_t>(255.0f / static_cast<float>(FADE_STEPS) * static_cast<float>(std::max(stepCountdown, 0)));
	if (visual != nullptr)
		visual->SetAlpha(alpha);
	if (stepCountdown <= 0) {
		stepCountdown = 0;
		removed = 1;
	}
}

void cObjectEffect::AlphaStep(float, float alpha, float, float)
{
	if (visual == nullptr || !std::isfinite(alpha))
		return;
	visual->SetAlpha(static_cast<std::int32_t>(std::clamp(alpha, 0.0f, 255.0f)));
}
