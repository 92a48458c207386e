/*
 * Carries one attack from its shooter to its end point. The constructor looks up the attack and
 * chooses its type; Update waits for the start tick, calls Launch to build the arrays with one
 * entry per missile, and from then on calls Fly. Fly takes each missile through flight, explosion
 * and done, kept as bits in missileStates and timed by launchTicks. All missiles share start and
 * end. A null owner ends the mover, be it for lack of an attack, a lost shooter or because every
 * missile is done.
 */
#include "World/Effect/MissileMover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Sound/SoundSystemCalls.h"
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "World/Effect/FlameThrower.h"
#include "World/Effect/LightEffects.h"
#include "World/Effect/LineEffects.h"
#include "World/Effect/MissileVector.h"
#include "World/Effect/Tail.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t ATTACK_STATE_BASE = 40;  // animation state of attack type 0
constexpr float MUZZLE_RAISE = 1.2f;             // a visual without a muzzle fires from here
constexpr float LAUNCH_OFFSET = 0.3f;            // a volley starts this far out towards the target
constexpr float BASE_SHORTENING = 2.0f;          // a base is big: stop short of its centre
constexpr float UNIT_SHORTENING = 0.2f;
constexpr float HOMING_RAISE = 0.8f;
constexpr float KIND_2_STEEP = 2.0f;  // an arc aimed higher than this flies straight
constexpr std::uint32_t MODEL_NONE = 668;

G3DEMissileMover::SoundPlayer soundPlayer = nullptr;

bool SpecialEffectsOn()
{
	return RendererInstance != nullptr && RendererInstance->specialEffects;
}

void PlaySound(std::int32_t id, const float* at)
{
	if (id == -1)
		return;
	const std::uint32_t sound = static_cast<std::uint32_t>(id);
	if (soundPlayer != nullptr)
		soundPlayer(sound, at);
	else
		PlaySoundById(sound, at);
}

const GXDesc* DescOf(std::uint32_t model)
{
	// The model comes in unsigned, so -1 is a huge number here and is refused along with 668 and
	// above.
	if (model >= MODEL_NONE)
		return nullptr;
	if (RendererInstance != nullptr)
		return RendererInstance->GetGXDesc(static_cast<std::int32_t>(model));
	return &GxDescs[model];
}

// The flashes the weapons show at their muzzles, by attack id.
enum class FlashKind : std::uint8_t { Beam, FlameJet, ShortBeams };
struct MuzzleFlash {
	std::int32_t attackId;
	FlashKind kind;
	const char* texture;
	std::int32_t frames;
	// The rows give the start width first, but the G3DEBeam constructor takes the end width first;
	// AddDetachedBeam puts them in that order.
	float startWidth;
	float endWidth;
	float tile;
	float lifetime;
	float cycle;
	std::int32_t innerPoints;
	float kink;
	float shake;
};
constexpr MuzzleFlash MUZZLE_FLASHES[] = {
	{46, FlashKind::Beam, "jlas-p2.bmp", 1, 0.75f, 1.5f, 0, 0.35f, 0.1f, 0, 0, 0},
	{57, FlashKind::Beam, "chainli.bmp", 8, 2.0f, 0.7f, 0, 0.5f, 0.5f, 3, 0.3f, 0},
	{60, FlashKind::Beam, "chainli.bmp", 8, 2.0f, 0.7f, 0, 0.5f, 0.5f, 3, 0.3f, 0},
	{58, FlashKind::Beam, "jskyk.bmp", 1, 0.75f, 1.5f, 0, 0.35f, 0.1f, 0, 0, 0},
	{59, FlashKind::FlameJet, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
	{71, FlashKind::Beam, "chainli.bmp", 8, 1.75f, 2.5f, 0, 0.5f, 0.5f, 3, 0.3f, 0.5f},
	{73, FlashKind::Beam, "\xB4\xD9\xBC\xB8.bmp", 1, 0.35f, 0.7f, 5.0f, 0.5f, 0.1f, 0, 0, 0},  // "다섯" in CP949
	{75, FlashKind::Beam, "hwa_la_in_l.bmp", 1, 0.7f, 0.7f, 0, 2.0f, 0.1f, 0, 0, 0},
	{84, FlashKind::Beam, "eff_g2g2_bim.bmp", 1, 0.7f, 0.7f, 0, 0.5f, 0.1f, 0, 0, 0},
	{113, FlashKind::Beam, "king01040.bmp", 4, 1.75f, 2.5f, 0, 0.5f, 0.5f, 3, 0.3f, 0.5f},
	{118, FlashKind::Beam, "nmob20.bmp", 1, 0.5f, 0.5f, 5.0f, 0.5f, 0.1f, 0, 0, 0},
	{122, FlashKind::Beam, "ele01040.bmp", 8, 1.75f, 2.5f, 0, 0.5f, 0.5f, 3, 0.3f, 0.5f},
	{127, FlashKind::ShortBeams, "a_mgtest.bmp", 8, 0.3f, 0.3f, 0, 0.2f, 0.2f, 0, 0, 0},
};
constexpr std::uint32_t SHORT_BEAMS = 5;
constexpr std::uint32_t SHORT_BEAM_STAGGER = 50;  // ms between the short beams
constexpr float SHORT_BEAM_REACH = 0.7f;          // share of the path they cover
constexpr float SHORT_BEAM_SCATTER = 0.2f;

const MuzzleFlash* FindFlash(std::int32_t attackId)
{
	for (const MuzzleFlash& flash : MUZZLE_FLASHES)
		if (flash.attackId == attackId)
			return &flash;
	return nullptr;
}

void AddDetachedBeam(const MuzzleFlash& f, const float* from, const float* to, std::uint32_t delay)
{
	// A beam whose material is not loaded keeps its timing and draws untextured.
	auto* beam = new G3DEBeam(BeamMaterial(f.texture), f.frames, f.endWidth, f.startWidth, f.tile, from[0], from[1],
		from[2], to[0], to[1], to[2], f.lifetime, f.cycle, f.innerPoints, f.kink, f.shake);
	beam->owner = G3DEffect::DETACHED;
	AddEffect(beam, delay);
}

// The up vector of an explosion: turned by a random share of the attack's rotation.
void RotatedUp(float rotation, float* up)
{
	const float a = RandomFloat(-rotation / 2.0f, rotation / 2.0f);
	up[0] = std::cos(a);
	up[1] = std::sin(a);
	up[2] = 0.0f;
	up[3] = 0.0f;
}

}  // namespace

void G3DEMissileMover::SetSoundPlayer(SoundPlayer player)
{
	soundPlayer = player;
}

G3DEMissileMover::G3DEMissileMover(const float* targetPoint, std::int32_t attack, std::uint32_t shooter,
	std::uint32_t target, const float* explicitStartPoint, std::int32_t sequence)
	: targetId(target), attackId(attack), shooterId(shooter)
{
	owner = DETACHED;
	stopping = 0;
	Copy4(end, targetPoint);
	if (explicitStartPoint != nullptr) {
		explicitStart = std::make_unique<MissilePoint>();
		Copy4(explicitStart->v, explicitStartPoint);
	}
	description = GetAttackDescription(attackId);
	// An unknown attack, or one whose section defined no type, has nothing to show.
	if (description == nullptr || description->types.Count() == 0) {
		// Ended before it begins: type is not set on this path, and Update tests it before it
		// tries a launch.
		owner = nullptr;
		return;
	}

	cObject* const shooterObject = FindObject(static_cast<std::int32_t>(shooterId));
	if (shooterObject == nullptr || shooterObject->visual == nullptr) {
		owner = nullptr;
		return;
	}

	switch (static_cast<AttackMode>(description->mode)) {
	case AttackMode::Sync: {
		cVisual& visual = *shooterObject->visual;
		// The counter lives on the shooter's visual, so successive attacks take turns through the
		// types: with 3 types, counts 0, 1, 2, 3 give types 0, 1, 2, 0.
		typeIndex = description->typeCount == 0 ? 0 : static_cast<std::int32_t>(visual.shotCounter % description->typeCount);
		++visual.shotCounter;
		break;
	}
	case AttackMode::Location: {
		const cObject* const targetObject = FindObject(static_cast<std::int32_t>(targetId));
		const auto* energized = dynamic_cast<const cObjectEnergized*>(targetObject);
		const std::uint32_t unitFlags = energized != nullptr ? energized->unitFlags : 0;
		// Type 1 needs a target with class flag 0x2 set and unit flag 0x1 clear; a target that
		// cannot be found gives type 0.
		typeIndex = targetObject != nullptr && (targetObject->classFlags & 0x2) != 0 && (unitFlags & 0x1) == 0 ? 1 : 0;
		break;
	}
	// The stage number: Fly passes typeIndex + 1 when it hands over to the next stage.
	case AttackMode::Transform: typeIndex = sequence; break;
	default: typeIndex = 0; break;
	}
	type = description->types.At(static_cast<std::uint32_t>(typeIndex));
	startTick = EffectFrameTick() + type->attackDelay;
}

G3DEMissileMover::~G3DEMissileMover() = default;

void G3DEMissileMover::Update()
{
	if (!Launched()) {
		// The comparison is strict, so even an attack without delay launches on a later tick than
		// it was made on.
		if (type == nullptr || !(EffectFrameTick() > startTick))
			return;
		Launch();
		if (!Launched())
			return;
	}
	Fly();
}

// How many muzzle numbers the missiles run through before they repeat. With 2 missiles and 3 types
// a Sync attack uses 6, so each type gets its own pair. The result is never 0, since Launch takes
// a remainder by it.
std::uint32_t G3DEMissileMover::MuzzleCycle() const
{
	std::uint32_t m = type->missileCount;
	if (static_cast<AttackMode>(description->mode) == AttackMode::Sync)
		m *= description->typeCount;
	return m == 0 ? 1 : m;
}

void G3DEMissileMover::Launch()
{
	// The shooter is consulted for the last time: gone now, the attack is cancelled.
	cObject* const shooterObject = FindObject(static_cast<std::int32_t>(shooterId));
	if (shooterObject == nullptr || shooterObject->visual == nullptr) {
		owner = nullptr;
		return;
	}
	cVisual& shooter = *shooterObject->visual;
	AnimationState::Set(shooterObject, ATTACK_STATE_BASE + typeIndex);

	const AttackMode mode = static_cast<AttackMode>(description->mode);
	std::uint32_t n = type->missileCount == 0 ? 1 : type->missileCount;
	if (mode == AttackMode::Sequence)
		n *= std::max<std::uint32_t>(description->typeCount, 1);

	// The muzzle and the path.
	float muzzle[4];
	if (explicitStart != nullptr) {
		Copy4(muzzle, explicitStart->v);
	} else if (!shooter.GetFramePosition(muzzle, "MUZZLE")) {
		Copy4(muzzle, shooter.position);
		muzzle[1] += MUZZLE_RAISE;
	}
	targetIsBase = ObjectClassOf(static_cast<std::int32_t>(targetId)) == '#';
	float target[4];
	Copy4(target, end);
	float s0[4];
	if (n < 2) {
		Copy4(s0, muzzle);
	} else {
		Copy4(s0, shooter.position);
		s0[1] += MUZZLE_RAISE;
	}
	float d[4];
	Sub3(d, target, s0);
	const float dLength = Length3(d);
	Copy4(start, s0);
	// A target at the launch point has no direction: the path then has no offsets.
	if (n >= 2 && dLength > 0.0f)
		AddScaled3(start, d, LAUNCH_OFFSET / dLength);
	const float shortening = targetIsBase ? BASE_SHORTENING : UNIT_SHORTENING;
	Copy4(end, target);
	// Both moves are measured along d from s0. For a volley at a unit 10 units away, start lies at
	// 0.3, end at 9.8 and the path is 9.5 long.
	if (dLength > 0.0f)
		AddScaled3(end, d, -shortening / dLength);
	float path[4];
	Sub3(path, end, start);
	pathLength = Length3(path);
	float u[4] = {0, 0, 1, 0};
	if (pathLength > 0.0f) {
		Copy4(u, path);
		Scale3(u, 1.0f / pathLength);
	}

	// The muzzle light stands at this start point, before a flightless attack moves it.
	float lightAt[4];
	Copy4(lightAt, start);

	launchTicks.assign(n, 0);
	missileStates.assign(n, 0);
	if (type->missileModel != -1) {
		const GXDesc* desc = DescOf(static_cast<std::uint32_t>(type->missileModel));
		missileRate = desc != nullptr ? desc->aniSpeed : 0.0f;
		// The product is a time in milliseconds, so a larger missileSpeed flies more slowly: 20
		// over a path of 9.5 takes 190 ms.
		const float flight = type->missileSpeed * pathLength;
		flightTime = flight >= 1.0f ? static_cast<std::uint32_t>(flight) : 0;
	} else {
		missileRate = 0;
		flightTime = 0;
		// Without a flight model every missile begins in the explosion state, and Fly goes
		// straight to that branch.
		std::fill(missileStates.begin(), missileStates.end(), EXPLODING);
		Copy4(start, target);
		PlaySound(type->missileSound, target);
	}
	if (flightTime == 0)
		flightTime = 1;

	startPoints.assign(n, MissilePoint{});
	positions.assign(n, MissilePoint{});
	visuals.clear();
	for (std::uint32_t i = 0; i < n; ++i)
		visuals.push_back(std::make_unique<cVisual>());
	if (type->moveKind == 7)
		controlPoints.assign(2 * n, MissilePoint{});

	const std::uint32_t cycle = MuzzleCycle();
	float sum[4] = {0, 0, 0, 0};
	for (std::uint32_t i = 0; i < n; ++i) {
		float* const si = startPoints[i].v;
		// Gives each type its own muzzles: in a Sync attack with 2 missiles, 3 types and typeIndex
		// 1, missiles 0 and 1 take muzzles 2 and 3.
		const std::uint32_t k = (n * static_cast<std::uint32_t>(typeIndex) + i) % cycle;
		char name[24];
		std::snprintf(name, sizeof name, "MUZZLE%u", static_cast<unsigned>(k));
		// Number 0 uses the muzzle found above without asking for a frame, and a missing frame
		// falls back to it.
		if (k == 0 || !shooter.GetFramePosition(si, name))
			Copy4(si, muzzle);
		// An explosion without a flight stands at the end point from the start.
		Copy4(positions[i].v, (missileStates[i] & EXPLODING) != 0 ? end : si);
		Add3(sum, si);
		if (type->moveKind == 7)
			SetControlPoints(i, u);

		// The model: in a "respective" attack missile i shows type i, the last type serving
		// the missiles beyond the table.
		const AttackType* own = type;
		if (mode == AttackMode::Respective)
			own = description->types.At(std::min<std::uint32_t>(i, description->types.Count() - 1));
		std::int32_t model = own->missileModel != -1 ? own->missileModel : own->explosionModel;
		if (model != -1) {
			cVisual& visual = *visuals[i];
			if ((missileStates[i] & EXPLODING) != 0) {
				const float facing[4] = {0, 0, 1, 0};
				PlaceExplosion(visual, model, end, facing);
			} else {
				visual.CreateFromModel(model, nullptr, si, u);
			}
		}
		// In a Sequence attack only the first volley flashes. A missileCount of 0 still launches
		// one missile, but without a flash.
		if (i < type->missileCount)
			StartMuzzleFlash(i, targetIsBase, &shooter);
	}
	// From here on start is the mean of the muzzles, which Fly and ThrowDebris measure from. The
	// short-beam flashes above still needed the earlier start.
	Copy4(start, sum);
	Scale3(start, 1.0f / static_cast<float>(n));
	start[3] = 1.0f;

	owner = visuals[0].get();

	const std::uint32_t explosionModel = static_cast<std::uint32_t>(type->explosionModel);
	explosionTime = 1;
	if (const GXDesc* desc = DescOf(explosionModel)) {
		// An explosion slower than one cycle a second plays over one second.
		const float speed = std::trunc(desc->aniSpeed);
		// A speed of 2.7 is cut to 2 and gives 500 ms. Above 1000 the division gives 0, which is
		// raised to 1 because Fly divides by it.
		explosionTime = speed >= 1.0f ? 1000u / static_cast<std::uint32_t>(speed) : 1000u;
		if (explosionTime == 0)
			explosionTime = 1;
	}
	moveKind = type->moveKind;
	// path[1] is the climb in world units, not a slope: a rise of 2.5 turns kind 2 into kind 0
	// whatever the distance.
	if (moveKind == 2 && path[1] > KIND_2_STEEP)
		moveKind = 0;

	if (SpecialEffectsOn() && type->lightSize > 0.0f) {
		const std::uint32_t c = type->lightColour;
		const float colour[4] = {static_cast<float>((c >> 16) & 0xFF), static_cast<float>((c >> 8) & 0xFF),
			static_cast<float>(c & 0xFF), static_cast<float>((c >> 24) & 0xFF)};
		shooter.AttachEffect(new G3DEILight(colour, type->lightKind, type->lightSize, type->lightTime, lightAt,
								 type->lightParam1, type->lightParam2, 0),
			0);
	}
}

void G3DEMissileMover::PlaceExplosion(cVisual& visual, std::int32_t model, const float* at, const float* facing)
{
	// A rotation ignores the facing that was passed in: the model faces +z and gets a random up
	// vector instead.
	if (type->explosionRotation != 0.0f) {
		const float forward[4] = {0, 0, 1, 0};
		visual.CreateFromModel(model, nullptr, at, forward);
		float newUp[4];
		RotatedUp(type->explosionRotation, newUp);
		visual.SetUp(newUp, 0);
	} else {
		const float upright[4] = {0, 1, 0, 0};
		Copy4(visual.up, upright);
		visual.CreateFromModel(model, nullptr, at, facing);
	}
}

void G3DEMissileMover::SetControlPoints(std::uint32_t i, const float* u)
{
	float side[4];
	float upPrime[4];
	MissileFrame(u, side, upPrime);
	const float* si = startPoints[i].v;
	float* c1 = controlPoints[2 * i].v;
	float* c2 = controlPoints[2 * i + 1].v;
	const float L = pathLength;
	// Two control points for an arc, in the plane of u and upPrime. With a path of 10, the first
	// lies 1 to 3 units from the muzzle, between upPrime and straight ahead; the second lies 14 to
	// 16 units from the end, between upPrime and straight back.
	if (type->moveParam3 == 0.0f) {
		const float h1 = RandomFloat(0.1f, 0.3f) * L;
		const float a1 = RandomFloat(0.0f, 90.0f) * DEGREE;
		Copy4(c1, si);
		AddScaled3(c1, upPrime, h1 * std::cos(a1));
		AddScaled3(c1, u, h1 * std::sin(a1));
		const float h2 = RandomFloat(1.4f, 1.6f) * L;
		const float a2 = RandomFloat(-90.0f, 0.0f) * DEGREE;
		Copy4(c2, end);
		AddScaled3(c2, upPrime, h2 * std::cos(a2));
		AddScaled3(c2, u, h2 * std::sin(a2));
	} else {
		// Every other parameter flies the short straight form.
		const float r = RandomFloat(0.1f, 0.2f) * L;
		Copy4(c1, si);
		AddScaled3(c1, u, r);
		Copy4(c2, c1);
	}
	c1[3] = 1.0f;
	c2[3] = 1.0f;
}

void G3DEMissileMover::StartMuzzleFlash(std::uint32_t i, bool base, cVisual* shooterVisual)
{
	const MuzzleFlash* flash = FindFlash(attackId);
	if (flash == nullptr)
		return;
	const float* si = startPoints[i].v;
	switch (flash->kind) {
	case FlashKind::Beam: AddDetachedBeam(*flash, si, end, 0); break;
	case FlashKind::FlameJet: {
		G3DETailDesc jet;
		G3DETailDesc::Init(jet);
		// The jet is given the whole way to the end as its velocity, so a farther target makes a
		// faster jet.
		Sub3(jet.velocity, end, si);
		jet.size = 2.0f;
		jet.lifetime = 0.3f;
		jet.interval = 0.01f;
		jet.jitter = 0.01f;
		jet.spread = 0.1f;
		jet.spin = 1.0f;
		auto* thrower = new G3DEFlameThrower(base ? BASE_SHORTENING : UNIT_SHORTENING, jet, si);
		thrower->owner = shooterVisual;
		AddEffect(thrower, 0);
		break;
	}
	case FlashKind::ShortBeams: {
		float path[4];
		Sub3(path, end, start);
		for (std::uint32_t j = 0; j < SHORT_BEAMS; ++j) {
			float o[3];
			for (float& c : o)
				c = RandomFloat(-SHORT_BEAM_SCATTER, SHORT_BEAM_SCATTER);
			const float from[3] = {si[0] + o[0], si[1] + o[1], si[2] + o[2]};
			// The path is added to the scattered start, so each beam runs parallel to the path; on
			// one of 10 units it is 7 long. The beams follow each other with delays of 0, 50, 100,
			// 150 and 200 ms.
			const float to[3] = {from[0] + SHORT_BEAM_REACH * path[0], from[1] + SHORT_BEAM_REACH * path[1],
				from[2] + SHORT_BEAM_REACH * path[2]};
			AddDetachedBeam(*flash, from, to, SHORT_BEAM_STAGGER * j);
		}
		break;
	}
	}
}

void G3DEMissileMover::ThrowDebris()
{
	G3DETailDesc debris;
	G3DETailDesc::Init(debris);
	float back[4];
	Sub3(back, start, end);
	const float length = Length3(back);
	// Fragments fly back towards start, with the vertical part at half strength: direction (0.6,
	// 0.8, 0) gives (3.6, 2.4, 0). When start and end coincide they burst upwards instead.
	if (length > 0.0f) {
		debris.velocity[0] = back[0] / length * 6.0f;
		debris.velocity[1] = back[1] / length * 3.0f;
		debris.velocity[2] = back[2] / length * 6.0f;
	} else {
		debris.velocity[0] = RandomFloat(-1.0f, 1.0f);
		debris.velocity[1] = RandomFloat(5.0f, 10.0f);
		debris.velocity[2] = RandomFloat(-1.0f, 1.0f);
	}
	debris.size = 0.7f;
	debris.lifetime = 0.6f;
	debris.interval = 0.01f;
	debris.jitter = 0.5f;
	debris.spread = 0.3f;
	debris.gravity = 1.0f;
	debris.bounce = 1;
	debris.spin = 10.0f;
	debris.animated = 0;
	auto* tail = new G3DETail(FindSpriteTemplate("Fragment"), 16, debris, end, 0.1f);
	tail->owner = DETACHED;
	AddEffect(tail, 0);
}

void G3DEMissileMover::Fly()
{
	const std::uint32_t now = EffectFrameTick();
	const AttackMode mode = static_cast<AttackMode>(description->mode);
	const std::uint32_t n = MissileCount();
	const std::uint32_t perVolley = type->missileCount == 0 ? 1 : type->missileCount;
	for (std::uint32_t i = 0; i < n; ++i) {
		// A finished missile stays finished: one that arrived without an explosion would
		// otherwise arrive again every frame (and hand over to a new second stage each time).
		if ((missileStates[i] & DONE) != 0)
			continue;
		cVisual& visual = *visuals[i];
		float* const position = positions[i].v;

		// A launch tick of 0 means the current phase has not begun. Arrival sets it back to 0, so
		// a missile with a flight passes here a second time for its explosion.
		if (launchTicks[i] == 0) {
			// Each volley waits modeParam milliseconds longer than the one before: with 4 missiles
			// a volley and 200, missiles 4 to 7 start after startTick + 200.
			if (mode == AttackMode::Sequence && (i / perVolley) * description->modeParam + startTick >= now)
				continue;
			if ((missileStates[i] & EXPLODING) != 0) {
				if (SpecialEffectsOn())
					ThrowDebris();
				launchTicks[i] = now;
				PlaySound(type->explosionSound, end);
			} else {
				launchTicks[i] = now;
				PlaySound(type->missileSound, end);
			}
		}

		if ((missileStates[i] & EXPLODING) != 0) {
			const float r = static_cast<float>(now - launchTicks[i]) / static_cast<float>(explosionTime);
			if (r > 1.0f) {
				visual.SetState(-2);
				missileStates[i] |= DONE;
				continue;
			}
			if (visual.rootFrame != nullptr)
				Copy4(position, visual.position);
			if (TerrainField.IsPointVisible(position)) {
				visual.SetAnimationTime(r, 0, 0);
				visual.SetState(1);
			} else {
				visual.SetState(-2);
			}
			continue;
		}

		const float e = static_cast<float>(now - launchTicks[i]) / static_cast<float>(flightTime);
		float d[4];
		Sub3(d, end, start);
		d[3] = 0.0f;
		const bool firstStage = mode == AttackMode::Transform && typeIndex == 0;
		// A modeParam of 60 hands over at 0.6 of the flight; every other stage and mode flies to
		// 1.
		const float handOver = firstStage ? static_cast<float>(description->modeParam) * 0.01f : 1.0f;
		if (e > handOver) {
			// The next stage is a mover of its own that starts where missile 0 is now, while this
			// missile goes on to explode or finish below.
			if (firstStage && description->types.Count() >= 2)
				AddEffect(new G3DEMissileMover(end, attackId, shooterId, targetId, positions[0].v, typeIndex + 1), 0);
			if (static_cast<std::uint32_t>(type->explosionModel) >= MODEL_NONE) {
				visual.SetState(-2);
				missileStates[i] |= DONE;
			} else {
				// The last flight position, which the visual holds too.
				float back[4] = {-d[0], -d[1], -d[2], 0.0f};
				PlaceExplosion(visual, type->explosionModel, position, back);
				// Clearing the tick makes the next update start the explosion's clock and sound
				// and, with special effects on, its debris.
				launchTicks[i] = 0;
				missileStates[i] |= EXPLODING;
			}
			continue;
		}

		// end is shared, so following the target bends every missile's path and moves the
		// explosion sound and debris. Without a target the last end stays. d was taken before
		// this, so it follows from the next missile or update on.
		if (type->moveOption == 7) {
			const cObject* targetObject = FindObject(static_cast<std::int32_t>(targetId));
			if (targetObject != nullptr && targetObject->visual != nullptr) {
				Copy4(end, targetObject->visual->position);
				end[1] += HOMING_RAISE;
			}
		}
		float tangent[4];
		MissilePath(i, e, d, position, tangent);
		position[3] = 1.0f;
		if (TerrainField.IsPointVisible(position)) {
			visual.SetAnimationTime(Fraction(missileRate * e), 0, 0);
			visual.SetState(1);
			float direction[4] = {0, 0, 1, 0};
			const float tl = Length3(tangent);
			if (tl > 0.0f) {
				Copy4(direction, tangent);
				Scale3(direction, 1.0f / tl);
			}
			direction[3] = 0.0f;
			if (type->moveOption == 1) {
				// Circles the line through start, moveParam3 turns in a whole flight. With
				// moveParam3 2 at e 0.5, kind 0 has done half a turn and the others a full one.
				const float turns = moveKind == 0 ? e * e : e;
				RotateAboutLine(position, start, direction, TWO_PI * type->moveParam3 * turns);
			}
			const float up[4] = {0, 1, 0, 0};
			float s = type->missileScale;
			// Missiles grow as they leave: half scale at launch, 0.75 at e 0.1 and full at 0.2, so
			// there is no jump.
			if (e < 0.2f)
				s *= (1.0f + 5.0f * e) / 2.0f;
			const float scale[3] = {s, s, s};
			visual.SetTransform(position, direction, up, scale, false);
		} else {
			visual.SetPosition(position);
			visual.SetState(-2);
		}
	}

	// A volley that is still waiting has no DONE bit, so it keeps the mover alive.
	if (std::all_of(missileStates.begin(), missileStates.end(), [](std::uint8_t s) { return (s & DONE) != 0; }))
		owner = nullptr;
}
