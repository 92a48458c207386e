// The timed status effects of objects with hit points (their slots, models, fades and
// sounds), the colour steps of fades, and the hit blink.
#include <cmath>
#include <cstdint>

#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "World/Visual/Visual.h"

namespace {

constexpr int STATUS_SLOTS = 5;
// A status code is the id of the model shown while it lasts: anything that cannot be a
// model id (timed actions carry the code as a float) is no status and changes nothing.
constexpr std::int32_t MODEL_ID_LIMIT = 668;

// The codes of each slot and the models taken off before a code of the slot is shown.
// Slot 4 also takes every code that no other slot lists.
struct StatusSlot {
	std::int32_t codes[7];
	std::int32_t removes[7];
};
constexpr std::int32_t NONE = -1;
constexpr StatusSlot SLOTS[STATUS_SLOTS] = {
	{{121, 123, 124, 125, 126, 128, 133}, {121, 124, 126, 123, 128, NONE, NONE}},
	{{2, NONE, NONE, NONE, NONE, NONE, NONE}, {133, 125, NONE, NONE, NONE, NONE, NONE}},
	{{122, NONE, NONE, NONE, NONE, NONE, NONE}, {122, NONE, NONE, NONE, NONE, NONE, NONE}},
	{{145, 152, 153, 155, 157, 158, 159}, {145, 152, 153, 155, 157, 159, 158}},
	{{146, 160, NONE, NONE, NONE, NONE, NONE}, {160, 146, NONE, NONE, NONE, NONE, NONE}},
};
constexpr int FALLBACK_SLOT = 4;
constexpr int NEVER_CLEARED_SLOT = 1;

// The upgrade model: its end returns the robot's animation to idle.
constexpr std::int32_t UPGRADE_MODEL = 162;

struct StatusSound {
	std::int32_t code;
	std::uint32_t sound;
};
constexpr StatusSound SOUNDS[] = {
	{121, 61}, {122, 62}, {123, 65}, {124, 66}, {125, 52}, {126, 64}, {127, 67}, {128, 68}, {133, 59}, {145, 69},
	{146, 70}, {152, 73}, {153, 72}, {155, 76}, {156, 78}, {157, 71}, {158, 74}, {159, 75}, {160, 77},
};
constexpr std::int32_t SECOND_HIT_CODE = 122;
constexpr std::uint32_t SECOND_HIT_SOUND = 63;

// Fades of a status model: 20 colour steps 50 ms apart in and out; the fade out starts a
// second before the end and is only made for statuses longer than that.
constexpr int FADE_STEPS = 20;
constexpr std::int32_t FADE_STEP_MS = 50;
constexpr std::int32_t FADE_OUT_LEAD_MS = 1000;
constexpr float FADE_IN_KEY = 0.0f;
constexpr float FADE_OUT_KEY = 1.0f;
constexpr float MAX_EFFECT_ALPHA = 230.0f;

bool StatusCodeOf(float value, std::int32_t& code)
{
	if (!(value >= 0.0f && value < static_cast<float>(MODEL_ID_LIMIT)))
		return false;
	code = static_cast<std::int32_t>(value);
	return true;
}

int SlotOf(std::int32_t code)
{
	for (int slot = 0; slot < STATUS_SLOTS; ++slot) {
		for (std::int32_t listed : SLOTS[slot].codes) {
			if (listed == code)
				return slot;
		}
	}
	return FALLBACK_SLOT;
}

// Milliseconds from a float argument, within the 32-bit range (NaN gives 0).
std::int32_t MillisecondsOf(float value)
{
	if (!(value > -2147483648.0f))
		return value < 0.0f ? INT32_MIN : 0;
	if (!(value < 2147483520.0f))
		return 2147483520;
	return static_cast<std::int32_t>(value);
}

float PeakAlphaOf(std::int32_t code)
{
	switch (code) {
	case 121:
	case 122:
	case 123:
	case 126:
	case 128: return 160.0f;
	default: return 225.0f;
	}
}

}  // namespace

void cObjectEnergized::ApplyStatusEffect(float codeArgument, float durationMs, float, float)
{
	std::int32_t code = 0;
	if (visual == nullptr || !StatusCodeOf(codeArgument, code))
		return;
	const bool busy = statusKinds[0] != -1 || statusKinds[2] != -1 || statusKinds[3] != -1 || statusKinds[4] != -1;

	// The slot takes the code; its other models go, with their pending ends.
	const int slot = SlotOf(code);
	statusKinds[slot] = code;
	const ActionHandler end = ActionOf(&cObjectEnergized::EndStatusEffect);
	for (std::int32_t model : SLOTS[slot].removes) {
		if (model == NONE)
			continue;
		visual->RemovePart(model);
		CancelActionsWithArgument(static_cast<float>(model), ACTION_STATUS, end);
	}
	visual->AttachModel(code);
	visual->SetEffectAlpha(255);

	const std::int32_t duration = MillisecondsOf(durationMs);
	if (duration != 0) {
		ScheduleAction(duration, static_cast<float>(code), 0, 0, 0, ACTION_STATUS, 0, end);
		const float peak = PeakAlphaOf(code);
		const ActionHandler colour = ActionOf(&cObjectEnergized::SetEffectColour);
		// A second status on a busy object shows at once, without fading in.
		if (!busy) {
			for (int k = 1; k <= FADE_STEPS; ++k)
				ScheduleAction((k - 1) * FADE_STEP_MS, FADE_IN_KEY, peak * 0.05f * static_cast<float>(k), 0, 0,
					ACTION_STATUS, 0, colour);
		}
		if (duration > FADE_OUT_LEAD_MS) {
			CancelActionsWithArgument(FADE_OUT_KEY, ACTION_STATUS, colour);
			for (int k = FADE_STEPS; k >= 1; --k)
				ScheduleAction(duration - FADE_OUT_LEAD_MS + (FADE_STEPS - k) * FADE_STEP_MS, FADE_OUT_KEY,
					peak * 0.05f * static_cast<float>(k), 0, 0, ACTION_STATUS, 0, colour);
		}
	}

	for (const StatusSound& entry : SOUNDS) {
		if (entry.code != code)
			continue;
		const std::uint32_t sound = code == SECOND_HIT_CODE && secondHitSound != 0 ? SECOND_HIT_SOUND : entry.sound;
		const float at[3] = {x + CELL_CENTRE, y, z + CELL_CENTRE};
		PlaySoundById(sound, at);
		break;
	}
}

void cObjectEnergized::EndStatusEffect(float codeArgument, float, float, float)
{
	std::int32_t code = 0;
	if (!StatusCodeOf(codeArgument, code))
		return;
	const int slot = SlotOf(code);
	if (slot != NEVER_CLEARED_SLOT)
		statusKinds[slot] = -1;
	if (visual != nullptr) {
		visual->RemovePart(code);
		if (slot == FALLBACK_SLOT)
			ApplyTeamTint(this);
	}
	if (code == UPGRADE_MODEL)
		AnimationState::Set(this, ANIM_IDLE);
}

void cObjectEnergized::SetEffectColour(float, float alpha, float highlight, float mode)
{
	if (visual == nullptr)
		return;
	float a = alpha < MAX_EFFECT_ALPHA ? alpha : MAX_EFFECT_ALPHA;
	if (!(a > 0.0f))
		a = 0.0f;
	visual->SetEffectAlpha(static_cast<std::int32_t>(a));
	if (highlight == 0.0f)
		return;
	// The highlight takes the alpha itself, up to 255.
	const float full = alpha > 255.0f ? 255.0f : (alpha > 0.0f ? alpha : 0.0f);
	const auto level = static_cast<std::uint32_t>(full);
	std::uint32_t colour = 0;
	if (mode == 0.0f)
		colour = 0xFF000000u | level << 16 | level << 8 | level;
	else if (mode == 1.0f)
		colour = level << 24;
	else
		return;
	visual->SetHighlight(&colour);
}

void cObjectEnergized::StartBlink()
{
	if (blinkFlag != 0) {
		CancelActions(ACTION_STATUS, ActionOf(&cObjectEnergized::EndBlink));
		return;
	}
	blinkFlag = 1;
	blinkTick = 0;
}

void cObjectEnergized::EndBlink(float, float, float, float)
{
	blinkFlag = 0;
	if (visual != nullptr)
		visual->blink = 0;
}
