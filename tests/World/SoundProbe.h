#pragma once
// For world-view tests that check which sounds an effect plays: the client's sound system on
// the scripted DirectSound device, with short waves of the chosen effect ids loaded from a
// scratch folder that is the current directory while the probe lives. What reaches the
// device tells which ids started. Header-only; one probe at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Sound/FakeDirectSound.h"
#include "Core/Sound/SoundFixtures.h"
#include "Core/Sound/SoundSystem.h"

class SoundProbe {
public:
	explicit SoundProbe(std::initializer_list<std::uint32_t> ids)
	{
		ResetConfigDefaults();
		device.AddRef();
		TheSoundSystem().AttachDevice(&device, nullptr);
		for (const std::uint32_t id : ids) {
			const std::wstring_view name = SoundName(id);
			EXPECT_TRUE(folder.AddSound(std::wstring(name), fixture::MakeWave())) << id;
			EXPECT_NE(TheSoundSystem().LoadSound(id).id, 0u) << id;
		}
	}
	~SoundProbe() { TheSoundSystem().Shutdown(); }
	SoundProbe(const SoundProbe&) = delete;
	SoundProbe& operator=(const SoundProbe&) = delete;

	// How often the device was told to start a copy of the id's sound.
	int Plays(std::uint32_t id) const
	{
		const IDirectSoundBuffer* loaded = TheSoundSystem().LoadedBuffer(id);
		if (loaded == nullptr)
			return 0;
		int plays = 0;
		for (const fake::Buffer* copy : device.CopiesOf(loaded))
			plays += copy->plays;
		return plays;
	}
	// Plays of every id together.
	int AllPlays() const
	{
		int plays = 0;
		for (const fake::Buffer* buffer : device.buffers)
			plays += buffer->original != nullptr ? buffer->plays : 0;
		return plays;
	}

private:
	fixture::TestFolder folder;
	fake::Device device;
};
