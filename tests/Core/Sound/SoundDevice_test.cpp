#include <gtest/gtest.h>

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Data/StringTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Sound/FakeDirectSound.h"
#include "Core/Sound/SoundFixtures.h"

namespace {

std::wstring shownText;
int shownCount = 0;
int CaptureDialog(CapturedDialog kind, const wchar_t* text)
{
	EXPECT_EQ(kind, CapturedDialog::Error);
	shownText = text;
	++shownCount;
	return ERROR_DIALOG_CLOSE;
}

HRESULT NoDriver(IDirectSound** created)
{
	*created = nullptr;
	return DSERR_NODRIVER;
}
HRESULT OutOfMemory(IDirectSound** created)
{
	*created = nullptr;
	return DSERR_OUTOFMEMORY;
}
fake::Device* refusingDevice = nullptr;
HRESULT Refusing(IDirectSound** created)
{
	refusingDevice->AddRef();
	*created = refusingDevice;
	return DS_OK;
}

}  // namespace

// Without a device the player is told once, with the string table's text and the code,
// and the client runs on silently; a refused cooperative level ends the program in order.
TEST(SoundDevice, DeviceFailuresAtStartUp)
{
	// Group 0 of the string table up to text 14; texts 13 and 14 carry a placeholder.
	std::string table;
	for (int i = 0; i < 13; ++i)
		table += "text" + std::to_string(i) + '\0';
	table += "no driver \x11\x01";
	table += '\0';
	table += "device error \x11\x01";
	table += '\0';
	GameStringTableText.Decode(kr::RangeA(table.data(), table.size()));
	GameStringTable.Assign(GameStringTableText);
	SetDialogCaptureHook(CaptureDialog);

	SetSoundDeviceFactory(NoDriver);
	InitSound(nullptr);
	EXPECT_EQ(shownCount, 1);
	EXPECT_EQ(shownText, L"no driver -2005401480");  // 0x88780078
	EXPECT_FALSE(TheSoundSystem().HasDevice());
	EXPECT_EQ(PlaySoundById(26, nullptr), S_OK);

	SetSoundDeviceFactory(OutOfMemory);
	InitSound(nullptr);
	EXPECT_EQ(shownCount, 2);
	EXPECT_EQ(shownText, L"device error -2147024882");  // 0x8007000E

	fake::Device refusing;
	refusing.cooperativeResult = DSERR_PRIOLEVELNEEDED;
	refusingDevice = &refusing;
	SetSoundDeviceFactory(Refusing);
	try {
		InitSound(nullptr);
		ADD_FAILURE() << "no quit";
	} catch (const kr::QuitException& quit) {
		EXPECT_EQ(quit.code, std::int32_t(DSERR_PRIOLEVELNEEDED));
	}
	EXPECT_EQ(shownCount, 2);
	EXPECT_EQ(refusing.references, 1u);

	SetSoundDeviceFactory(nullptr);
	SetDialogCaptureHook(nullptr);
	GameStringTableText.Free();
	GameStringTable.Clear();
}

// The client's sound through the real DirectSound device (Wine plays into ALSA's null
// device): start-up loads the button and effect sounds, plays start, and shutdown
// releases everything.
TEST(SoundDevice, InitPlayAndShutdownThroughTheRealDevice)
{
	fixture::TestFolder folder;
	ResetConfigDefaults();
	// A few of the start-up sounds, a voice and "effect_end.wav", which start-up skips.
	for (std::uint32_t id : {0u, 26u, 35u, 201u, 202u, 205u})
		ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(id)), fixture::MakeWave()));
	// Files the real device must never get: compressed samples, a cut header, and a data
	// chunk that claims far more than the file holds (sized to what is there).
	fixture::WaveOptions adpcm;
	adpcm.formatTag = 2;
	adpcm.extensionBytes = 32;
	fixture::WaveOptions overclaimed;
	overclaimed.claimedDataBytes = 0x7FFFFFF0;
	auto cut = fixture::MakeWave();
	cut.resize(30);
	ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(2)), fixture::MakeWave(adpcm)));
	ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(3)), cut));
	ASSERT_TRUE(folder.AddSound(std::wstring(SoundName(4)), fixture::MakeWave(overclaimed)));
	HWND window = CreateWindowExW(0, L"STATIC", L"sound", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
		GetModuleHandleW(nullptr), nullptr);
	ASSERT_NE(window, nullptr);

	InitSound(window);
	SoundSystem& system = TheSoundSystem();
	ASSERT_TRUE(system.HasDevice());
	EXPECT_TRUE(system.HasListener());
	for (std::uint32_t id : {0u, 26u, 35u, 201u})
		EXPECT_NE(system.LoadedBuffer(id), nullptr) << id;
	EXPECT_EQ(system.LoadedBuffer(1), nullptr);    // no file
	EXPECT_EQ(system.LoadedBuffer(2), nullptr);    // not PCM
	EXPECT_EQ(system.LoadedBuffer(3), nullptr);    // truncated header
	ASSERT_NE(system.LoadedBuffer(4), nullptr);
	DSBCAPS caps{};
	caps.dwSize = sizeof caps;
	ASSERT_EQ(system.LoadedBuffer(4)->GetCaps(&caps), DS_OK);
	EXPECT_EQ(caps.dwBufferBytes, fixture::WaveOptions{}.frames * 2);
	EXPECT_EQ(system.LoadedBuffer(202), nullptr);  // never loaded at start-up
	EXPECT_EQ(system.LoadedBuffer(205), nullptr);  // voices load with their sets
	// The music got the playlist and the level of the `volume` setting (-2000: 0.6).
	EXPECT_TRUE(TheMusicPlayer().HasDevice());
	EXPECT_EQ(TheMusicPlayer().TrackPath(12), "kvaro/music/track13.mp3");
	EXPECT_NEAR(TheMusicPlayer().Volume(), 0.6f, 1e-6);
	EXPECT_FALSE(PlayMusic());  // no track files here

	const float eye[3] = {0, 50, 0};
	const float front[3] = {0, -1, 0};
	const float top[3] = {0, 0, 1};
	SetSoundListener(eye, front, top);
	EXPECT_EQ(PlaySoundById(26, nullptr), S_OK);
	const float close[3] = {5, 0, 5};
	EXPECT_EQ(PlaySoundById(35, close), S_OK);
	ASSERT_EQ(system.Copies().size(), 2u);
	for (const SoundCopy& copy : system.Copies()) {
		DWORD status = 0;
		ASSERT_EQ(copy.buffer->GetStatus(&status), DS_OK);
		EXPECT_TRUE(status & DSBSTATUS_PLAYING) << copy.id;
	}
	EXPECT_NEAR(system.ListenerParameters().vPosition.y, 50.0f, 1e-6);
	EXPECT_EQ(PlaySoundById(202, nullptr), DSERR_INVALIDPARAM);
	EXPECT_EQ(PlaySoundById(2, nullptr), DSERR_INVALIDPARAM);
	EXPECT_EQ(PlaySoundById(3, nullptr), DSERR_INVALIDPARAM);
	EXPECT_EQ(PlaySoundById(4, nullptr), S_OK);
	EXPECT_EQ(PlaySoundById(427, nullptr), E_FAIL);
	// A voice loaded later plays through the same device.
	EXPECT_EQ(LoadSound(205).id, 205u);
	EXPECT_EQ(PlaySoundById(205, nullptr), S_OK);
	ReleaseVoiceBuffers(204);
	EXPECT_EQ(system.LoadedBuffer(205), nullptr);

	ShutdownSound();
	EXPECT_FALSE(system.HasDevice());
	EXPECT_TRUE(system.Copies().empty());
	EXPECT_FALSE(TheMusicPlayer().HasDevice());
	EXPECT_EQ(PlaySoundById(26, nullptr), S_OK);  // quietly nothing
	DestroyWindow(window);
}
