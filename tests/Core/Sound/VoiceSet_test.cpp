#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Core/Data/ClientConfig.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Sound/FakeDirectSound.h"
#include "Core/Sound/SoundFixtures.h"

namespace {

std::uint32_t testNow = 100000;
std::uint32_t TestTicks()
{
	return testNow;
}

// The client's own sound system on the fake device, with the guy set (204) and the
// advisor sounds on disk; clip lengths of 100 ms.
class VoiceSetTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		SetVoiceTickSource(TestTicks);
		// The sets are the client's static ones and remember their last play: time only
		// moves forward across the tests.
		testNow += 10000000;
		ResetConfigDefaults();
		device.AddRef();
		TheSoundSystem().AttachDevice(&device, nullptr);
		for (std::uint32_t id = 205; id <= 224; ++id)
			ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(id)), fixture::MakeWave()));
		for (std::uint32_t id = 405; id <= 424; ++id)
			ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(id)), fixture::MakeWave()));
		set = GetVoiceSet(1);
	}
	void TearDown() override
	{
		while (set->Users() > 0)
			set->RemoveUser();
		TheSoundSystem().Shutdown();
		SetVoiceTickSource(nullptr);
	}

	// The id whose copy started last (the fake marks every start), or 0; then makes every
	// buffer idle so that the voice gates never hold the next play back.
	std::uint32_t Played()
	{
		std::uint32_t id = 0;
		for (fake::Buffer* buffer : device.buffers) {
			if (buffer->playing && buffer->original) {
				for (std::uint32_t candidate = 0; candidate < SOUND_COUNT; ++candidate)
					if (static_cast<IDirectSoundBuffer*>(buffer->original) == TheSoundSystem().LoadedBuffer(candidate))
						id = candidate;
			}
			buffer->playing = false;
		}
		return id;
	}

	fixture::TestFolder folder;
	fake::Device device;
	VoiceSet* set = nullptr;
};

}  // namespace

TEST_F(VoiceSetTest, TableOfSets)
{
	const std::uint32_t firstIds[] = {0, 204, 226, 248, 270, 292, 314, 336, 358, 380};
	for (unsigned i = 0; i < 10; ++i)
		EXPECT_EQ(GetVoiceSet(i)->FirstId(), firstIds[i]);
	EXPECT_EQ(GetVoiceSet(10), GetVoiceSet(0));
	EXPECT_EQ(GetVoiceSet(0xFFFFFFFF), GetVoiceSet(0));
}

TEST_F(VoiceSetTest, SetZeroNeverLoadsOrPlays)
{
	VoiceSet* none = GetVoiceSet(0);
	none->AddUser();
	LoadPendingVoiceSets();
	EXPECT_FALSE(none->IsLoaded());
	none->Play(nullptr, 0);
	EXPECT_EQ(Played(), 0u);
	none->RemoveUser();
}

TEST_F(VoiceSetTest, LoadsOnceWhileUsedAndReleasesWithTheLastUser)
{
	LoadPendingVoiceSets();
	EXPECT_FALSE(set->IsLoaded());  // no users yet
	set->AddUser();
	set->AddUser();
	LoadPendingVoiceSets();
	ASSERT_TRUE(set->IsLoaded());
	ASSERT_EQ(set->Variants().size(), 20u);
	EXPECT_EQ(set->Variants()[0].soundId, 205u);
	EXPECT_EQ(set->Variants()[19].soundId, 224u);
	EXPECT_EQ(set->Variants()[0].lengthMs, 100u);
	IDirectSoundBuffer* first = TheSoundSystem().LoadedBuffer(205);
	ASSERT_NE(first, nullptr);
	LoadPendingVoiceSets();
	EXPECT_EQ(TheSoundSystem().LoadedBuffer(205), first);  // not loaded again
	set->RemoveUser();
	EXPECT_TRUE(set->IsLoaded());
	set->RemoveUser();
	EXPECT_FALSE(set->IsLoaded());
	for (std::uint32_t id = 204; id <= 224; ++id)
		EXPECT_EQ(TheSoundSystem().LoadedBuffer(id), nullptr) << id;
	set->AddUser();
	LoadPendingVoiceSets();
	EXPECT_TRUE(set->IsLoaded());
	EXPECT_NE(TheSoundSystem().LoadedBuffer(205), nullptr);
}

TEST_F(VoiceSetTest, PickNeverRepeatsAVariantAndStaysInItsKind)
{
	set->AddUser();
	LoadPendingVoiceSets();
	const struct {
		int kind;
		std::uint32_t first;
		std::uint32_t last;
	} kinds[] = {{0, 205, 209}, {1, 210, 214}, {2, 215, 216}, {3, 217, 223}, {4, 224, 224}};
	std::srand(7);
	for (const auto& k : kinds) {
		SCOPED_TRACE(k.kind);
		std::uint32_t previous = 0;
		std::set<std::uint32_t> seen;
		for (int i = 0; i < 200; ++i) {
			testNow += 10000;
			set->Play(nullptr, k.kind);
			const std::uint32_t id = Played();
			ASSERT_GE(id, k.first);
			ASSERT_LE(id, k.last);
			if (k.kind != 4) {
				ASSERT_NE(id, previous) << "play " << i;
			}
			previous = id;
			seen.insert(id);
		}
		EXPECT_EQ(seen.size(), std::size_t(k.last - k.first + 1));  // every variant is reached
	}
	set->Play(nullptr, 5);
	set->Play(nullptr, -1);
	EXPECT_EQ(Played(), 0u);
}

TEST_F(VoiceSetTest, ThrottleHoldsBackForTheClipAndHalfASecond)
{
	set->AddUser();
	LoadPendingVoiceSets();
	const std::uint32_t start = testNow;
	set->Play(nullptr, 0);
	EXPECT_NE(Played(), 0u);
	// The clip is 100 ms: until 600 ms have passed every other kind is held back.
	for (std::uint32_t after : {0u, 1u, 300u, 599u}) {
		testNow = start + after;
		set->Play(nullptr, 1);
		EXPECT_EQ(Played(), 0u) << after;
	}
	testNow = start + 600;
	set->Play(nullptr, 1);
	EXPECT_NE(Played(), 0u);
	// Death cries are never held back and leave the throttle's clock alone.
	set->Play(nullptr, 4);
	EXPECT_EQ(Played(), 224u);
	set->Play(nullptr, 4);
	EXPECT_EQ(Played(), 224u);
	set->Play(nullptr, 0);
	EXPECT_EQ(Played(), 0u);
	testNow += 600;
	set->Play(nullptr, 0);
	EXPECT_NE(Played(), 0u);
}

// The throttle's clock starts with the first throttled play: a tick count past 2^31 (24.8
// days of uptime) or across its wrap holds nothing back that should play.
TEST_F(VoiceSetTest, ThrottleHoldsWhateverTheTickCount)
{
	const std::uint32_t saved = testNow;
	const struct {
		std::uint32_t first;
		std::uint32_t second;
		bool secondPlays;
	} cases[] = {
		{0x80000000u, 0x80000000u + 100, false},
		{0x80000000u, 0x80000000u + 600, true},
		{0xFFFFFF00u, 0xFFFFFF00u + 300, false},  // across the wrap of the tick count
		{0xFFFFFF00u, 0xFFFFFF00u + 700, true},
		{100, 400, false},                        // just after the machine started
		{100, 100 + 0x80000010u, true},           // more than 24.8 days later
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
		VoiceSet fresh(204);
		fresh.AddUser();
		fresh.LoadIfPending();
		testNow = c.first;
		fresh.Play(nullptr, 0);
		EXPECT_NE(Played(), 0u);
		testNow = c.second;
		fresh.Play(nullptr, 1);
		EXPECT_EQ(Played() != 0, c.secondPlays);
		fresh.RemoveUser();
		// Drop the copies, so that the next case's starts are told by its own buffers.
		device.AddRef();
		TheSoundSystem().AttachDevice(&device, nullptr);
	}
	testNow = saved;
}

TEST_F(VoiceSetTest, AVariantWhoseFileFailedIsSkipped)
{
	// "p_guy_d1.wav" (224) is broken: it loads as {0, 0} and must not play sound 0.
	ASSERT_TRUE(folder.AddSound(L"button_start.wav", fixture::MakeWave()));
	ASSERT_EQ(TheSoundSystem().LoadSound(0).id, 0u);
	ASSERT_NE(TheSoundSystem().LoadedBuffer(0), nullptr);
	ASSERT_TRUE(folder.AddSound(L"p_guy_d1.wav", {1, 2, 3}));
	set->AddUser();
	LoadPendingVoiceSets();
	EXPECT_EQ(set->Variants()[19].soundId, 0u);
	set->Play(nullptr, 4);
	EXPECT_EQ(Played(), 0u);
	EXPECT_TRUE(TheSoundSystem().Copies().empty());
}

TEST_F(VoiceSetTest, AdvisorRowsAndKinds)
{
	cVoice voice;
	voice.Load();
	voice.Load();  // once only
	EXPECT_TRUE(voice.loaded);
	const std::uint32_t row0[] = {405, 406, 407, 408, 409, 410, 411, 412, 413};
	const std::uint32_t row1[] = {416, 417, 418, 419, 420, 421, 422, 423, 424};
	for (int row = 0; row < 2; ++row) {
		voice.currentRow = row;
		for (int kind = 0; kind < 9; ++kind) {
			SCOPED_TRACE(testing::Message() << "row " << row << " kind " << kind);
			EXPECT_EQ(voice.Play(kind), S_OK);
			EXPECT_EQ(Played(), row == 0 ? row0[kind] : row1[kind]);
		}
	}
	EXPECT_EQ(voice.rows[1][1], 418u);  // position 1 is force attack
	EXPECT_EQ(voice.rows[1][2], 417u);  // position 2 is base attack
	EXPECT_EQ(voice.Play(9), 0);
	EXPECT_EQ(voice.Play(-1), 0);
	EXPECT_EQ(Played(), 0u);
	// Advisor voices never overlap.
	voice.currentRow = 0;
	EXPECT_EQ(voice.Play(3), S_OK);
	EXPECT_EQ(voice.Play(4), S_OK);
	EXPECT_EQ(Played(), 408u);
}
