#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Core/Data/ClientConfig.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Sound/FakeDirectSound.h"
#include "Core/Sound/SoundFixtures.h"

namespace {

// The settings the sound system reads at each play.
struct TestSettings {
	bool& useSoundEffect = Config.useSoundEffect;
	bool& useVoice = Config.useVoice;
	std::int32_t& buttonVolume = Config.buttonVolume;
	std::int32_t& effectVolume = Config.effectVolume;
	std::int32_t& voiceVolume = Config.voiceVolume;
} testSettings;

SoundViewPoint testView;
bool haveView = false;
bool ReadTestView(SoundViewPoint& out)
{
	out = testView;
	return haveView;
}

// A sound system on the fake device, in a scratch folder whose kvaro/sound holds a
// short mono tone for the ids a test asks for.
class SoundSystemTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetConfigDefaults();
		haveView = false;
		testView = SoundViewPoint{};
		system.SetViewQuery(ReadTestView);
		device.AddRef();  // the reference the system takes over
		system.AttachDevice(&device, nullptr);
	}
	void TearDown() override
	{
		system.Shutdown();
		ResetConfigDefaults();
	}

	// Writes the tone for id and loads it; returns the loaded buffer.
	fake::Buffer* Load(std::uint32_t id, const fixture::WaveOptions& options = {})
	{
		EXPECT_TRUE(folder.AddSound(std::wstring(SoundName(id)), fixture::MakeWave(options)));
		const SoundClip clip = system.LoadSound(id);
		EXPECT_EQ(clip.id, id);
		return static_cast<fake::Buffer*>(system.LoadedBuffer(id));
	}
	std::vector<fake::Buffer*> LiveCopies(std::uint32_t id) const
	{
		return device.LiveCopiesOf(system.LoadedBuffer(id));
	}
	// Makes every buffer idle (as if its sound had ended).
	void StopAll()
	{
		for (fake::Buffer* buffer : device.buffers)
			buffer->playing = false;
	}

	fixture::TestFolder folder;
	fake::Device device;
	SoundSystem system;
};

const float HERE[3] = {1, 2, 3};

}  // namespace

TEST_F(SoundSystemTest, AttachSetsPriorityPrimaryFormatAndListener)
{
	EXPECT_EQ(device.cooperativeLevel, DWORD(DSSCL_PRIORITY));
	fake::Buffer* primary = device.Primary();
	ASSERT_NE(primary, nullptr);
	EXPECT_EQ(primary->flags, 0x91u);
	EXPECT_EQ(primary->format.nChannels, 2);
	EXPECT_EQ(primary->format.nSamplesPerSec, 44100u);
	EXPECT_EQ(primary->format.nAvgBytesPerSec, 176400u);
	EXPECT_EQ(primary->format.nBlockAlign, 4);
	EXPECT_EQ(primary->format.wBitsPerSample, 16);
	EXPECT_TRUE(system.HasListener());
	EXPECT_EQ(system.ListenerParameters().dwSize, 64u);
}

TEST_F(SoundSystemTest, RefusedCooperativeLevelQuitsWithTheCode)
{
	fake::Device refusing;
	refusing.cooperativeResult = DSERR_PRIOLEVELNEEDED;
	refusing.AddRef();
	SoundSystem other;
	try {
		other.AttachDevice(&refusing, nullptr);
		FAIL() << "no quit";
	} catch (const kr::QuitException& quit) {
		EXPECT_EQ(quit.code, std::int32_t(DSERR_PRIOLEVELNEEDED));
	}
	EXPECT_FALSE(other.HasDevice());
	EXPECT_EQ(refusing.references, 1u);
}

TEST_F(SoundSystemTest, PrimaryBufferFailureLeavesSoundWorking)
{
	fake::Device noPrimary;
	noPrimary.primaryResult = DSERR_GENERIC;
	noPrimary.AddRef();
	SoundSystem other;
	other.AttachDevice(&noPrimary, nullptr);
	EXPECT_FALSE(other.HasListener());
	ASSERT_TRUE(folder.AddSound(L"select.wav", fixture::MakeWave()));
	ASSERT_EQ(other.LoadSound(26).id, 26u);
	other.SetListener(HERE, HERE, HERE);
	EXPECT_EQ(other.Play(26, nullptr), S_OK);
	EXPECT_EQ(noPrimary.LiveCopiesOf(other.LoadedBuffer(26)).size(), 1u);
	other.Shutdown();
}

TEST_F(SoundSystemTest, LoadSoundFillsABufferWithTheSamples)
{
	fixture::WaveOptions options;
	options.sampleRate = 22050;
	options.frames = 11025;  // 500 ms of 16-bit mono
	options.extraChunkBeforeData = true;
	const auto bytes = fixture::MakeWave(options);
	ASSERT_TRUE(folder.AddSound(L"select.wav", bytes));
	const SoundClip clip = system.LoadSound(26);
	EXPECT_EQ(clip.id, 26u);
	EXPECT_EQ(clip.lengthMs, 500u);
	auto* buffer = static_cast<fake::Buffer*>(system.LoadedBuffer(26));
	ASSERT_NE(buffer, nullptr);
	EXPECT_EQ(buffer->flags, 0x20098u);
	EXPECT_EQ(buffer->format.nSamplesPerSec, 22050u);
	EXPECT_EQ(buffer->format.cbSize, 0);
	ASSERT_EQ(buffer->Size(), 22050u);
	EXPECT_EQ(std::memcmp(buffer->samples->data(), bytes.data() + bytes.size() - 22050, 22050), 0);
}

TEST_F(SoundSystemTest, UnusableWaveFilesLeaveTheIdSilent)
{
	using fixture::WaveOptions;
	const auto good = fixture::MakeWave();
	ASSERT_GT(good.size(), 44u);
	auto cut = [&](std::size_t size) {
		auto bytes = good;
		bytes.resize(size);
		return bytes;
	};
	WaveOptions adpcm;
	adpcm.formatTag = 2;
	adpcm.extensionBytes = 32;
	WaveOptions noData;
	noData.frames = 0;
	WaveOptions noRate;
	noRate.sampleRate = 0;
	auto notRiff = good;
	notRiff.at(3) = 'X';
	auto notWave = good;
	notWave.at(8) = 'A';
	auto shortFormat = good;
	shortFormat.at(16) = 14;  // "fmt " chunk of 14 bytes
	auto extensionPastChunk = fixture::MakeWave(adpcm);
	extensionPastChunk.at(16) = 18;  // the chunk no longer holds the 32 extension bytes
	const struct {
		const char* what;
		std::vector<std::uint8_t> bytes;
	} cases[] = {
		{"empty file", {}},
		{"header cut", cut(30)},
		{"no data chunk", cut(36)},
		{"not RIFF", notRiff},
		{"not WAVE", notWave},
		{"fmt too short", shortFormat},
		{"extension past its chunk", extensionPastChunk},
		{"not PCM", fixture::MakeWave(adpcm)},
		{"no samples", fixture::MakeWave(noData)},
		{"zero byte rate", fixture::MakeWave(noRate)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ASSERT_TRUE(folder.AddSound(L"select.wav", c.bytes));
		const SoundClip clip = system.LoadSound(26);
		EXPECT_EQ(clip.id, 0u);
		EXPECT_EQ(clip.lengthMs, 0u);
		EXPECT_EQ(system.LoadedBuffer(26), nullptr);
		EXPECT_EQ(system.Play(26, nullptr), DSERR_INVALIDPARAM);
	}
	// A missing file, and no device at all.
	EXPECT_EQ(system.LoadSound(27).id, 0u);
	SoundSystem silent;
	EXPECT_EQ(silent.LoadSound(26).id, 0u);
	EXPECT_EQ(silent.Play(26, nullptr), S_OK);
}

TEST_F(SoundSystemTest, TruncatedDataIsSizedToWhatTheFileHolds)
{
	fixture::WaveOptions options;
	options.frames = 1000;
	options.claimedDataBytes = 0x7FFFFFF0;
	ASSERT_TRUE(folder.AddSound(L"select.wav", fixture::MakeWave(options)));
	const SoundClip clip = system.LoadSound(26);
	EXPECT_EQ(clip.id, 26u);
	ASSERT_NE(system.LoadedBuffer(26), nullptr);
	EXPECT_EQ(static_cast<fake::Buffer*>(system.LoadedBuffer(26))->Size(), 2000u);
	EXPECT_EQ(clip.lengthMs, 2000u * 1000 / 44100);
}

TEST_F(SoundSystemTest, AtMostTwoCopiesPerIdAndTheThirdPlayRestartsTheSecond)
{
	Load(35);
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	auto copies = LiveCopies(35);
	ASSERT_EQ(copies.size(), 2u);
	// Both still in their first half: the third play takes the second copy.
	copies[1]->playCursor = 10;
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(LiveCopies(35).size(), 2u);
	EXPECT_EQ(copies[0]->stops, 0);
	EXPECT_EQ(copies[1]->stops, 1);
	EXPECT_EQ(copies[1]->playCursor, 0u);
	EXPECT_EQ(copies[1]->plays, 2);
	// A first copy past its middle is the one restarted.
	copies[0]->playCursor = copies[0]->Size() / 2 + 2;
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(copies[0]->stops, 1);
	EXPECT_EQ(copies[0]->plays, 2);
	EXPECT_EQ(LiveCopies(35).size(), 2u);
	EXPECT_EQ(system.Copies().size(), 2u);
	// An idle copy of the id is reused without a stop.
	StopAll();
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(copies[0]->plays, 3);
	EXPECT_EQ(device.duplicates, 2);
}

TEST_F(SoundSystemTest, IdleCopiesOfOtherIdsAreRecycled)
{
	Load(35);
	Load(36);
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	StopAll();
	ASSERT_EQ(system.Play(36, nullptr), S_OK);
	EXPECT_TRUE(LiveCopies(35).empty());
	EXPECT_EQ(LiveCopies(36).size(), 1u);
	ASSERT_EQ(system.Copies().size(), 1u);
	EXPECT_EQ(system.Copies().front().id, 36u);
	// A recycled copy whose duplication fails leaves the list instead of staying empty.
	StopAll();
	device.duplicateResult = DSERR_OUTOFMEMORY;
	EXPECT_EQ(system.Play(35, nullptr), DSERR_OUTOFMEMORY);
	EXPECT_TRUE(system.Copies().empty());
	device.duplicateResult = DS_OK;
	EXPECT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(system.Copies().size(), 1u);
}

TEST_F(SoundSystemTest, AnIdWithoutBufferIsRefusedBeforeAnyCopyIsTouched)
{
	Load(35);
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	StopAll();
	fake::Buffer* copy = LiveCopies(35).at(0);
	EXPECT_EQ(system.Play(36, nullptr), DSERR_INVALIDPARAM);
	EXPECT_EQ(system.Play(202, nullptr), DSERR_INVALIDPARAM);  // "effect_end.wav" is never loaded
	ASSERT_EQ(system.Copies().size(), 1u);
	EXPECT_EQ(system.Copies().front().id, 35u);
	EXPECT_GT(copy->references, 1u);
	EXPECT_EQ(system.Play(427, nullptr), E_FAIL);
	EXPECT_EQ(system.Play(0xFFFFFFFF, nullptr), E_FAIL);
}

TEST_F(SoundSystemTest, VoiceGates)
{
	const std::uint32_t unitA = 205, unitB = 227, advisorA = 405, advisorB = 416, effect = 35;
	for (std::uint32_t id : {unitA, unitB, advisorA, advisorB, effect})
		Load(id);
	// What plays first, how far it got (in eighths of its buffer), what is asked next.
	const struct {
		std::uint32_t first;
		int eighths;
		std::uint32_t next;
		bool plays;
	} cases[] = {
		{unitA, 0, unitB, false},     // a unit voice waits for the first half of another
		{unitA, 3, unitB, false},
		{unitA, 5, unitB, true},      // past its middle: both speak
		{unitA, 0, unitA, false},     // the same voice is held back too
		{unitA, 0, advisorA, true},   // unit voices do not hold back the advisor
		{unitA, 0, effect, true},
		{advisorA, 0, advisorB, false},
		{advisorA, 7, advisorB, false},  // advisor voices never overlap, however far
		{advisorA, 7, advisorA, false},
		{advisorA, 0, unitA, true},
		{effect, 0, unitA, true},
		{effect, 0, advisorA, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.first << " at " << c.eighths << "/8 then " << c.next);
		StopAll();
		ASSERT_EQ(system.Play(c.first, nullptr), S_OK);
		for (fake::Buffer* buffer : LiveCopies(c.first)) {
			if (buffer->playing)
				buffer->playCursor = buffer->Size() * c.eighths / 8;
		}
		const int before = device.duplicates;
		int startsBefore = 0;
		for (fake::Buffer* buffer : device.buffers)
			startsBefore += buffer->plays;
		EXPECT_EQ(system.Play(c.next, nullptr), S_OK);
		int startsAfter = 0;
		for (fake::Buffer* buffer : device.buffers)
			startsAfter += buffer->plays;
		EXPECT_EQ(startsAfter > startsBefore, c.plays);
		if (!c.plays) {
			EXPECT_EQ(device.duplicates, before);
		}
	}
	// A status query that fails stops the gate with an error.
	StopAll();
	ASSERT_EQ(system.Play(unitA, nullptr), S_OK);
	LiveCopies(unitA).at(0)->statusResult = DSERR_GENERIC;
	EXPECT_EQ(system.Play(unitB, nullptr), E_FAIL);
	EXPECT_EQ(system.Play(advisorA, nullptr), DSERR_GENERIC);
}

TEST_F(SoundSystemTest, ClassSwitches)
{
	for (std::uint32_t id : {26u, 35u, 205u, 405u})
		Load(id);
	const struct {
		bool effects;
		bool voices;
		std::uint32_t id;
		bool plays;
	} cases[] = {
		{false, true, 26, false}, {false, true, 35, false}, {false, true, 205, true}, {false, true, 405, true},
		{true, false, 26, true}, {true, false, 35, true}, {true, false, 205, false}, {true, false, 405, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.id << " effects " << c.effects << " voices " << c.voices);
		StopAll();
		testSettings.useSoundEffect = c.effects;
		testSettings.useVoice = c.voices;
		const int before = device.duplicates;
		const std::size_t copies = system.Copies().size();
		EXPECT_EQ(system.Play(c.id, nullptr), S_OK);
		const bool started = device.duplicates > before || system.Copies().size() != copies ||
			[&] {
				for (fake::Buffer* buffer : LiveCopies(c.id))
					if (buffer->playing)
						return true;
				return false;
			}();
		EXPECT_EQ(started, c.plays);
	}
}

TEST_F(SoundSystemTest, ClassVolumesAndViewAttenuation)
{
	testSettings.buttonVolume = -700;
	testSettings.effectVolume = -300;
	testSettings.voiceVolume = -1000;
	for (std::uint32_t id : {26u, 35u, 205u, 405u})
		Load(id);
	// The eye at the origin looking down -z in world terms, 60 degrees wide.
	testView.eye[0] = testView.eye[1] = testView.eye[2] = 0;
	testView.lookAt[0] = 0;
	testView.lookAt[1] = 0;
	testView.lookAt[2] = -10;
	testView.fieldOfView = 1.0471976f;
	const float ahead[3] = {0, 0, -50};
	const float behind[3] = {0, 0, 50};
	const struct {
		std::uint32_t id;
		const float* position;
		bool view;
		LONG volume;
	} cases[] = {
		{26, nullptr, true, -700},
		{35, nullptr, true, -300},
		{35, ahead, true, -300},
		{35, behind, true, -10000},
		{35, behind, false, -300},  // no camera yet: the plain effect volume
		{205, nullptr, true, -1000},
		{205, behind, true, -1000},  // voices are placed but not attenuated
		{405, nullptr, true, -1900},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.id << (c.position ? " placed" : ""));
		StopAll();
		haveView = c.view;
		ASSERT_EQ(system.Play(c.id, c.position), S_OK);
		fake::Buffer* started = nullptr;
		for (fake::Buffer* buffer : LiveCopies(c.id)) {
			if (buffer->playing)
				started = buffer;
		}
		ASSERT_NE(started, nullptr);
		EXPECT_EQ(started->volume, c.volume);
	}
}

TEST_F(SoundSystemTest, NewVolumeReachesOtherCopiesUnlessPlaced)
{
	haveView = true;
	testView.lookAt[2] = -10;
	Load(35);
	const float behind[3] = {0, 0, 50};
	ASSERT_EQ(system.Play(35, behind), S_OK);
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	auto copies = LiveCopies(35);
	ASSERT_EQ(copies.size(), 2u);
	EXPECT_EQ(copies[0]->volume, -10000);
	EXPECT_EQ(copies[1]->volume, 0);
	// A changed setting reaches the copy without place; the placed one keeps its level.
	testSettings.effectVolume = -400;
	StopAll();
	copies[0]->playing = true;
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(copies[0]->volume, -10000);
	EXPECT_EQ(copies[1]->volume, -400);
	// A placed play leaves the other copy's level alone.
	copies[0]->playing = false;
	copies[1]->playing = true;
	copies[1]->playCursor = 1;
	const float ahead[3] = {0, 0, -50};
	testSettings.effectVolume = -100;
	ASSERT_EQ(system.Play(35, ahead), S_OK);
	EXPECT_EQ(copies[0]->volume, -100);
	EXPECT_EQ(copies[1]->volume, -400);
	// Unit voices: every copy of the id follows the setting.
	Load(205);
	StopAll();
	ASSERT_EQ(system.Play(205, nullptr), S_OK);
	auto voice = LiveCopies(205);
	voice.at(0)->playCursor = voice.at(0)->Size();  // past its middle
	testSettings.voiceVolume = -900;
	ASSERT_EQ(system.Play(205, nullptr), S_OK);
	voice = LiveCopies(205);
	ASSERT_EQ(voice.size(), 1u);  // the first copy, past its middle, restarted
	EXPECT_EQ(voice[0]->volume, -900);
	// A level without place (button sounds, voices) reaches every copy of the id, also
	// one that was started at a position.
	Load(26);
	StopAll();
	ASSERT_EQ(system.Play(26, HERE), S_OK);
	ASSERT_EQ(system.Play(26, HERE), S_OK);
	auto buttons = LiveCopies(26);
	ASSERT_EQ(buttons.size(), 2u);
	testSettings.buttonVolume = -1200;
	buttons[1]->playing = false;
	ASSERT_EQ(system.Play(26, nullptr), S_OK);
	EXPECT_TRUE(buttons[0]->playing);
	EXPECT_EQ(buttons[0]->volume, -1200);
	EXPECT_EQ(buttons[1]->volume, -1200);
}

TEST_F(SoundSystemTest, PlacementIn3D)
{
	Load(35);
	const float position[3] = {10, 20, 30};
	ASSERT_EQ(system.Play(35, position), S_OK);
	fake::Buffer* copy = LiveCopies(35).at(0);
	EXPECT_EQ(copy->parameters.dwMode, DWORD(DS3DMODE_NORMAL));
	EXPECT_EQ(copy->parameters.vPosition.x, 10.0f);
	EXPECT_EQ(copy->parameters.vPosition.y, 20.0f);
	EXPECT_EQ(copy->parameters.vPosition.z, -30.0f);
	EXPECT_EQ(copy->parameters.flMinDistance, 60.0f);
	EXPECT_EQ(copy->parameters.flMaxDistance, 150.0f);
	StopAll();
	ASSERT_EQ(system.Play(35, nullptr), S_OK);
	EXPECT_EQ(copy->parameters.dwMode, DWORD(DS3DMODE_DISABLE));
	EXPECT_EQ(copy->parameters.flMaxDistance, 150.0f);
}

TEST_F(SoundSystemTest, ListenerIsAppliedAtTheNextPlayOnlyWhenMoved)
{
	Load(26);
	fake::Buffer* primary = device.Primary();
	ASSERT_NE(primary, nullptr);
	const float eye[3] = {1, 2, 3};
	const float front[3] = {0, 0, 1};
	const float top[3] = {0, 1, 0};
	system.SetListener(eye, front, top);
	EXPECT_EQ(primary->listenerApplied, 0);  // nothing before a sound plays
	ASSERT_EQ(system.Play(26, nullptr), S_OK);
	EXPECT_EQ(primary->listenerApplied, 1);
	EXPECT_EQ(primary->listener.vPosition.z, -3.0f);
	EXPECT_EQ(primary->listener.vOrientFront.z, -1.0f);
	EXPECT_EQ(primary->listener.vOrientTop.y, 1.0f);
	// The same placement again is not pushed.
	system.SetListener(eye, front, top);
	StopAll();
	ASSERT_EQ(system.Play(26, nullptr), S_OK);
	EXPECT_EQ(primary->listenerApplied, 1);
	const float moved[3] = {1, 2, 4};
	system.SetListener(moved, front, top);
	StopAll();
	ASSERT_EQ(system.Play(26, nullptr), S_OK);
	EXPECT_EQ(primary->listenerApplied, 2);
	EXPECT_EQ(primary->listener.vPosition.z, -4.0f);
}

TEST_F(SoundSystemTest, ReleaseVoiceBuffersFreesTheSetOnly)
{
	for (std::uint32_t id = 203; id <= 226; ++id)
		Load(id);
	fake::Buffer* variant = static_cast<fake::Buffer*>(system.LoadedBuffer(205));
	ASSERT_EQ(system.Play(205, nullptr), S_OK);
	system.ReleaseVoiceBuffers(204);
	EXPECT_NE(system.LoadedBuffer(203), nullptr);
	for (std::uint32_t id = 204; id <= 224; ++id)
		EXPECT_EQ(system.LoadedBuffer(id), nullptr) << id;
	EXPECT_NE(system.LoadedBuffer(225), nullptr);
	EXPECT_NE(system.LoadedBuffer(226), nullptr);
	EXPECT_EQ(variant->references, 1u);  // only the fake's own
	// The copy made before keeps its duplicated buffer.
	EXPECT_EQ(device.LiveCopiesOf(variant).size(), 1u);
}

TEST_F(SoundSystemTest, ShutdownReleasesEverything)
{
	Load(26);
	Load(35);
	ASSERT_EQ(system.Play(26, nullptr), S_OK);
	ASSERT_EQ(system.Play(35, HERE), S_OK);
	system.Shutdown();
	EXPECT_FALSE(system.HasDevice());
	EXPECT_TRUE(system.Copies().empty());
	EXPECT_EQ(device.references, 1u);
	for (fake::Buffer* buffer : device.buffers)
		EXPECT_EQ(buffer->references, 1u);
	EXPECT_EQ(system.Play(26, nullptr), S_OK);  // without device: quietly nothing
}
