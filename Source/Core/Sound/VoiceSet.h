#pragma once
// The unit voice sets, loaded while a robot design uses them, with the random pick of a
// variant that never repeats and the throttle between plays; and the advisor voices.
// Main thread only. Portable: plays through the sound system's entry points.
#include <array>
#include <cstdint>
#include <vector>

#include "Core/Util/KrTime.h"

class VoiceSet {
public:
	// Sets 1 to 9 and their variant count: ids first + 1 to first + 20.
	static constexpr int SET_COUNT = 10;
	static constexpr int VARIANT_COUNT = 20;
	static constexpr int KIND_COUNT = 5;
	// A throttled variant holds the next one back for its clip length plus this.
	static constexpr std::int32_t THROTTLE_MARGIN_MS = 500;

	struct Variant {
		std::uint32_t soundId = 0;  // 0 when its file did not load
		std::uint32_t lengthMs = 0;
	};

	explicit VoiceSet(std::uint32_t firstId = 0) : firstId(firstId) {}

	// A robot design takes the set.
	void AddUser() { ++users; }
	// A design gives it up; the last one releases the set's sound buffers.
	void RemoveUser();
	// Loads the 20 variants when the set has users and is not loaded yet. Set 0 never loads.
	void LoadIfPending();
	// Plays a variant of kind (0 to 4) at position (3 floats) or at the listener.
	void Play(const float* position, int kind);

	std::uint32_t FirstId() const { return firstId; }
	int Users() const { return users; }
	bool IsLoaded() const { return loaded; }
	const std::vector<Variant>& Variants() const { return variants; }
	int LastVariant() const { return lastVariant; }

private:
	std::uint32_t firstId;
	int lastVariant = 0;
	kr::TimeType::timepoint lastPlayTime;
	bool throttleStarted = false;  // lastPlayTime holds a real start
	std::vector<Variant> variants;
	int users = 0;
	bool loaded = false;
};

// The variant ranges of the kinds, in the order of the files (_s, _a, _h, _o, _d): kind k
// covers the variant indexes VoiceKindRanges[k] up to, not including, VoiceKindRanges[k + 1].
inline constexpr std::array<int, VoiceSet::KIND_COUNT + 1> VoiceKindRanges = {0, 5, 10, 12, 19, 20};

// Set i for 0 to 9, set 0 for anything else.
VoiceSet* GetVoiceSet(unsigned index);
// The set the unit voices use; set 0 at start.
extern VoiceSet* CurrentVoiceSet;
// Loads every set that gained users since the last call (once per battle frame).
void LoadPendingVoiceSets();

// The millisecond tick the throttle compares (signed 32-bit differences). Tests replace it.
using VoiceTickSource = std::uint32_t (*)();
void SetVoiceTickSource(VoiceTickSource source);

// The advisor voices: two sets of nine announcements, one chosen per battle.
class cVoice {
public:
	static constexpr int ROW_COUNT = 2;
	static constexpr int POSITION_COUNT = 9;

	cVoice();
	virtual ~cVoice() = default;

	// Loads the 18 advisor sounds the first time.
	void Load();
	// Plays announcement kind 0 to 8 of the current row; returns PlaySoundById's result
	// (0 when kind is out of range and nothing plays).
	long Play(int kind);

	// Ticks of particular announcements, kept by their callers to space them out.
	std::uint32_t announcementTimes[3];
	std::uint32_t rows[ROW_COUNT][POSITION_COUNT];
	bool loaded = false;
	int currentRow = 0;
};

// The client's one advisor.
cVoice& TheVoice();
