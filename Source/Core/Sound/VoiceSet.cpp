#include "Core/Sound/VoiceSet.h"

#include <array>
#include <cstdlib>

#include "Core/Sound/SoundSystemCalls.h"

namespace {

static_assert(VoiceKindRanges.back() == VoiceSet::VARIANT_COUNT);
constexpr int ORDER_KIND = 3;  // its pick favours the first four variants
constexpr int DEATH_KIND = 4;  // never held back

constexpr std::array<std::uint32_t, VoiceSet::SET_COUNT> FIRST_IDS = {0, 204, 226, 248, 270, 292, 314, 336, 358, 380};

std::uint32_t SystemTicks()
{
	return kr::TimeType::timepoint::now().ticks;
}

VoiceTickSource tickSource = SystemTicks;

std::array<VoiceSet, VoiceSet::SET_COUNT> MakeSets()
{
	std::array<VoiceSet, VoiceSet::SET_COUNT> sets;
	for (int i = 0; i < VoiceSet::SET_COUNT; ++i)
		sets[i] = VoiceSet(FIRST_IDS[i]);
	return sets;
}

std::array<VoiceSet, VoiceSet::SET_COUNT>& Sets()
{
	static std::array<VoiceSet, VoiceSet::SET_COUNT> sets = MakeSets();
	return sets;
}

// The advisor rows by position: base select, force attack, base attack, watt max, unit
// max, over finish, watt full, set rally, lack watt.
constexpr std::uint32_t ADVISOR_ROWS[cVoice::ROW_COUNT][cVoice::POSITION_COUNT] = {
	{405, 407, 406, 408, 409, 410, 411, 412, 413}, {416, 418, 417, 419, 420, 421, 422, 423, 424}};
// Kind k plays this position: base select, base attack, force attack, then the rest in order.
constexpr std::array<int, cVoice::POSITION_COUNT> KIND_POSITIONS = {0, 2, 1, 3, 4, 5, 6, 7, 8};

}  // namespace

void VoiceSet::RemoveUser()
{
	--users;
	if (users == 0 && loaded) {
		ReleaseVoiceBuffers(firstId);
		loaded = false;
	}
}

void VoiceSet::LoadIfPending()
{
	if (firstId == 0 || users == 0 || loaded)
		return;
	loaded = true;
	variants.clear();
	variants.reserve(VARIANT_COUNT);
	for (int i = 1; i <= VARIANT_COUNT; ++i) {
		const SoundClip clip = LoadSound(firstId + std::uint32_t(i));
		variants.push_back(Variant{clip.id, clip.lengthMs});
	}
}

void VoiceSet::Play(const float* position, int kind)
{
	if (!loaded || kind < 0 || kind >= KIND_COUNT)
		return;
	const int start = VoiceKindRanges[kind];
	const int count = VoiceKindRanges[kind + 1] - start;
	if (count == 0 || variants.size() < std::size_t(start + count))
		return;

	// Pick a variant other than the last one: the range's last index only ever stands in
	// for a pick that equals the last variant.
	int pick = 0;
	if (count > 1) {
		int n = count - 1;
		if (kind == ORDER_KIND)
			n = static_cast<unsigned>(std::rand()) % 3 != 0 ? 3 : count - 1;
		pick = static_cast<int>(static_cast<unsigned>(std::rand()) % unsigned(n));
		if (pick == lastVariant - start)
			pick = n;
	}
	const Variant& variant = variants[std::size_t(start + pick)];
	// A variant whose file did not load would play sound 0, the first button sound: skip it.
	if (variant.soundId == 0)
		return;

	if (kind != DEATH_KIND) {
		// Only a variant that really started holds the next one back. Measured from the
		// initial 0, a tick count past 2^31 (24.8 days of uptime) reads as a negative signed
		// difference and would hold every voice of the set back for that long; after a
		// start, a negative difference likewise means more than 24.8 days ago.
		const kr::TimeType::timepoint now{tickSource()};
		const std::int32_t since = now - lastPlayTime;
		if (throttleStarted && since >= 0 && std::int64_t(since) < std::int64_t(variant.lengthMs) + THROTTLE_MARGIN_MS)
			return;
		lastPlayTime = now;
		throttleStarted = true;
	}
	lastVariant = start + pick;
	PlaySoundById(variant.soundId, position);
}

VoiceSet* GetVoiceSet(unsigned index)
{
	return &Sets()[index < unsigned(VoiceSet::SET_COUNT) ? index : 0];
}

VoiceSet* CurrentVoiceSet = GetVoiceSet(0);

void LoadPendingVoiceSets()
{
	for (int i = 1; i < VoiceSet::SET_COUNT; ++i)
		Sets()[i].LoadIfPending();
}

void SetVoiceTickSource(VoiceTickSource source)
{
	tickSource = source ? source : SystemTicks;
}

cVoice::cVoice()
{
	const std::uint32_t now = tickSource();
	for (std::uint32_t& time : announcementTimes)
		time = now;
	// The rows are fixed; Load only brings their sounds in (an id not loaded plays nothing).
	for (int row = 0; row < ROW_COUNT; ++row)
		for (int position = 0; position < POSITION_COUNT; ++position)
			rows[row][position] = ADVISOR_ROWS[row][position];
}

void cVoice::Load()
{
	if (loaded)
		return;
	loaded = true;
	for (std::uint32_t id = 405; id <= 413; ++id)
		LoadSound(id);
	for (std::uint32_t id = 416; id <= 424; ++id)
		LoadSound(id);
}

long cVoice::Play(int kind)
{
	if (kind < 0 || kind >= POSITION_COUNT || currentRow < 0 || currentRow >= ROW_COUNT)
		return 0;
	return PlaySoundById(rows[currentRow][KIND_POSITIONS[kind]], nullptr);
}

cVoice& TheVoice()
{
	static cVoice voice;
	return voice;
}
