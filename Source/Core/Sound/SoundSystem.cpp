#include "Core/Sound/SoundSystem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Shell/ErrorDialog.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Sound/SoundSettingsSource.h"
#include "Core/Sound/WaveFile.h"
#include "Core/Util/KrExceptions.h"

namespace {

constexpr wchar_t SOUND_FOLDER[] = L"kvaro/sound/";
constexpr DWORD PRIMARY_FLAGS = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
constexpr DWORD SECONDARY_FLAGS = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE | DSBCAPS_MUTE3DATMAXDISTANCE;
static_assert(PRIMARY_FLAGS == 0x91 && SECONDARY_FLAGS == 0x20098);
constexpr DWORD BUFFER_DESCRIPTION_SIZE = 36;  // the description with its 3D algorithm field
static_assert(sizeof(DSBUFFERDESC) == BUFFER_DESCRIPTION_SIZE);
constexpr std::uint32_t VOICE_SET_SPAN = 20;   // a set's "_start" entry and its 20 variants

// DirectSound wants (x, y, -z): its z axis points the other way.
D3DVECTOR ToDirectSound(const float* v)
{
	return D3DVECTOR{v[0], v[1], -v[2]};
}

bool IsPlaying(DWORD status)
{
	return (status & DSBSTATUS_PLAYING) != 0;
}

// The play cursor and size of a buffer, for the half-way rules.
HRESULT ReadProgress(IDirectSoundBuffer* buffer, DWORD& cursor, DWORD& size)
{
	DSBCAPS caps{};
	caps.dwSize = sizeof caps;
	HRESULT result = buffer->GetCaps(&caps);
	if (FAILED(result))
		return result;
	size = caps.dwBufferBytes;
	DWORD writeCursor = 0;
	return buffer->GetCurrentPosition(&cursor, &writeCursor);
}

}  // namespace

void SoundSystem::AttachDevice(IDirectSound* created, HWND window)
{
	Shutdown();
	device.Reset(created);
	if (!device)
		return;
	const HRESULT result = device->SetCooperativeLevel(window, DSSCL_PRIORITY);
	if (FAILED(result)) {
		device.Reset();
		throw kr::QuitException{static_cast<std::int32_t>(result)};
	}
	CreatePrimarySoundBuffer();  // a failure leaves sound working without a listener
}

HRESULT SoundSystem::CreatePrimarySoundBuffer()
{
	if (!device)
		return CO_E_NOTINITIALIZED;
	DSBUFFERDESC description{};
	description.dwSize = BUFFER_DESCRIPTION_SIZE;
	description.dwFlags = PRIMARY_FLAGS;
	HRESULT result = device->CreateSoundBuffer(&description, primary.Receive(), nullptr);
	if (FAILED(result))
		return result;
	WAVEFORMATEX format{};
	format.wFormatTag = WAVE_FORMAT_PCM;
	format.nChannels = 2;
	format.nSamplesPerSec = 44100;
	format.nAvgBytesPerSec = 176400;
	format.nBlockAlign = 4;
	format.wBitsPerSample = 16;
	result = primary->SetFormat(&format);
	if (FAILED(result))
		return result;
	result = primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(listener.Receive()));
	if (FAILED(result))
		return result;
	listenerParameters = DS3DLISTENER{};
	listenerParameters.dwSize = PARAMETER_BLOCK_SIZE;
	return listener->GetAllParameters(&listenerParameters);
}

void SoundSystem::Shutdown()
{
	for (auto& buffer : loaded)
		buffer.Reset();
	copies.clear();
	listener.Reset();
	primary.Reset();
	device.Reset();
	listenerPending = false;
}

SoundClip SoundSystem::LoadSound(std::uint32_t id)
{
	if (!device || id >= SOUND_COUNT)
		return {};
	loaded[id].Reset();
	const std::wstring path = std::wstring(SOUND_FOLDER) + std::wstring(SoundName(id));
	WaveFile wave;
	if (FAILED(ReadWaveFile(path.c_str(), wave)))
		return {};
	const DWORD dataSize = wave.DataSize();
	// 64-bit: a clip of more than about 4 MB would overflow data size x 1000.
	const auto lengthMs = static_cast<std::uint32_t>(std::uint64_t(dataSize) * 1000 / wave.Format().nAvgBytesPerSec);

	WAVEFORMATEX format = wave.Format();
	DSBUFFERDESC description{};
	description.dwSize = BUFFER_DESCRIPTION_SIZE;
	description.dwFlags = SECONDARY_FLAGS;
	description.dwBufferBytes = dataSize;
	description.lpwfxFormat = &format;
	if (FAILED(device->CreateSoundBuffer(&description, loaded[id].Receive(), nullptr)) || !loaded[id]) {
		loaded[id].Reset();
		return {};
	}

	void* region = nullptr;
	DWORD regionBytes = 0;
	DWORD count = 0;
	bool filled = SUCCEEDED(wave.SeekToData()) &&
		SUCCEEDED(loaded[id]->Lock(0, dataSize, &region, &regionBytes, nullptr, nullptr, 0));
	if (filled) {
		filled = SUCCEEDED(wave.Read(static_cast<BYTE*>(region), regionBytes, &count)) && count > 0;
		if (filled && count < regionBytes)
			std::memset(static_cast<BYTE*>(region) + count, 0, regionBytes - count);
		loaded[id]->Unlock(region, regionBytes, nullptr, 0);
	}
	wave.Close();
	if (!filled) {
		loaded[id].Reset();
		return {};
	}
	return {id, lengthMs};
}

HRESULT SoundSystem::Play(std::uint32_t id, const float* position)
{
	// 1. Device, class switches and the id range.
	if (!device)
		return S_OK;
	const SoundSettings settings = CurrentSoundSettings();
	const SoundClass soundClass = SoundClassOf(id);
	if (soundClass == SoundClass::Invalid)
		return E_FAIL;
	if (!SoundClassEnabled(id, settings))
		return S_OK;

	// 2. A unit voice waits until every unit voice already playing has passed its middle.
	if (soundClass == SoundClass::UnitVoice) {
		for (SoundCopy& copy : copies) {
			if (SoundClassOf(copy.id) != SoundClass::UnitVoice)
				continue;
			DWORD status = 0;
			if (FAILED(copy.buffer->GetStatus(&status)))
				return E_FAIL;
			if (!IsPlaying(status))
				continue;
			DWORD cursor = 0;
			DWORD size = 0;
			const HRESULT result = ReadProgress(copy.buffer.Get(), cursor, size);
			if (FAILED(result))
				return result;
			if (cursor < size / 2)
				return S_OK;
		}
	}
	// 3. Advisor voices never overlap.
	if (soundClass == SoundClass::AdvisorVoice) {
		for (SoundCopy& copy : copies) {
			DWORD status = 0;
			const HRESULT result = copy.buffer->GetStatus(&status);
			if (FAILED(result))
				return result;
			if (SoundClassOf(copy.id) == SoundClass::AdvisorVoice && IsPlaying(status))
				return S_OK;
		}
	}
	// An id whose file did not load has nothing to duplicate: refuse it before any copy
	// is recycled, so that no copy is ever left without a buffer. The code is the one
	// the duplication of a missing buffer gives.
	if (!loaded[id])
		return DSERR_INVALIDPARAM;

	// 4. Choose, recycle or add the copy.
	SoundCopy* chosen = nullptr;
	HRESULT result = ChooseCopy(id, chosen);
	if (FAILED(result))
		return result;

	// 5. Volume by class, on every copy of the id, except where a level belongs to a place:
	// a positioned effect's attenuated level is set only on the chosen copy, and other
	// copies that play as effects at a place of their own keep theirs (else a sound in
	// view would jump a copy playing silently behind the camera to full level). Voices
	// and button sounds have no place-dependent level, so all their copies follow.
	int volume = SoundClassVolume(id, settings);
	const bool placeDependent = soundClass == SoundClass::Effect && position;
	if (placeDependent) {
		SoundViewPoint view;
		if (viewQuery && viewQuery(view))
			volume = AttenuatedEffectVolume(settings.effectVolume, view, position);
	}
	chosen->positioned = placeDependent;
	for (SoundCopy& copy : copies) {
		if (copy.id != id)
			continue;
		if (&copy == chosen) {
			result = copy.buffer->SetVolume(volume);
			if (FAILED(result))
				return result;
		} else if (!placeDependent && !copy.positioned) {
			copy.buffer->SetVolume(volume);
		}
	}

	// 6 to 8. Placement, listener, start.
	return PlaceAndStart(*chosen, position);
}

HRESULT SoundSystem::ChooseCopy(std::uint32_t id, SoundCopy*& chosen)
{
	chosen = nullptr;
	auto idle = copies.end();
	int sameIdMet = 0;
	for (auto it = copies.begin(); it != copies.end() && !chosen; ++it) {
		DWORD status = 0;
		if (it->id != id) {
			if (idle != copies.end())
				continue;
			const HRESULT result = it->buffer->GetStatus(&status);
			if (FAILED(result))
				return result;
			if (!IsPlaying(status))
				idle = it;
			continue;
		}
		++sameIdMet;
		HRESULT result = it->buffer->GetStatus(&status);
		if (FAILED(result))
			return result;
		if (!IsPlaying(status)) {
			chosen = &*it;
			break;
		}
		DWORD cursor = 0;
		DWORD size = 0;
		result = ReadProgress(it->buffer.Get(), cursor, size);
		if (FAILED(result))
			return result;
		if (cursor > size / 2 || sameIdMet >= 2) {
			it->buffer->Stop();
			chosen = &*it;
		}
	}
	if (chosen)
		return chosen->buffer->SetCurrentPosition(0);

	IDirectSoundBuffer* duplicate = nullptr;
	if (idle != copies.end()) {
		idle->buffer.Reset();
		const HRESULT result = device->DuplicateSoundBuffer(loaded[id].Get(), &duplicate);
		if (FAILED(result) || !duplicate) {
			// The old buffer is gone: the copy must not stay in the list without one.
			copies.erase(idle);
			return FAILED(result) ? result : E_FAIL;
		}
		idle->buffer.Reset(duplicate);
		idle->id = id;
		chosen = &*idle;
		return S_OK;
	}
	const HRESULT result = device->DuplicateSoundBuffer(loaded[id].Get(), &duplicate);
	if (FAILED(result) || !duplicate)
		return FAILED(result) ? result : E_FAIL;
	SoundCopy& added = copies.emplace_back();
	added.id = id;
	added.buffer.Reset(duplicate);
	chosen = &added;
	return S_OK;
}

HRESULT SoundSystem::PlaceAndStart(SoundCopy& copy, const float* position)
{
	AudioComRef<IDirectSound3DBuffer> placement;
	HRESULT result = copy.buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(placement.Receive()));
	if (FAILED(result))
		return result;
	DS3DBUFFER parameters{};
	parameters.dwSize = PARAMETER_BLOCK_SIZE;
	result = placement->GetAllParameters(&parameters);
	if (FAILED(result))
		return result;
	parameters.flMinDistance = MIN_DISTANCE;
	parameters.flMaxDistance = MAX_DISTANCE;
	if (position) {
		parameters.vPosition = ToDirectSound(position);
		parameters.dwMode = DS3DMODE_NORMAL;
	} else {
		parameters.dwMode = DS3DMODE_DISABLE;
	}
	CommitListener();
	result = placement->SetAllParameters(&parameters, DS3D_IMMEDIATE);
	if (FAILED(result))
		return result;
	placement.Reset();
	result = copy.buffer->Play(0, 0, 0);
	return FAILED(result) ? result : S_OK;
}

void SoundSystem::CommitListener()
{
	if (!listenerPending)
		return;
	listenerPending = false;
	if (!listener)
		return;
	const bool moved = std::memcmp(pendingPosition, &listenerParameters.vPosition, sizeof pendingPosition) != 0 ||
		std::memcmp(pendingFront, &listenerParameters.vOrientFront, sizeof pendingFront) != 0 ||
		std::memcmp(pendingTop, &listenerParameters.vOrientTop, sizeof pendingTop) != 0;
	if (!moved)
		return;
	std::memcpy(&listenerParameters.vPosition, pendingPosition, sizeof pendingPosition);
	std::memcpy(&listenerParameters.vOrientFront, pendingFront, sizeof pendingFront);
	std::memcpy(&listenerParameters.vOrientTop, pendingTop, sizeof pendingTop);
	listener->SetAllParameters(&listenerParameters, DS3D_IMMEDIATE);
}

void SoundSystem::SetListener(const float* position, const float* front, const float* top)
{
	if (!position || !front || !top)
		return;
	const D3DVECTOR p = ToDirectSound(position);
	const D3DVECTOR f = ToDirectSound(front);
	const D3DVECTOR t = ToDirectSound(top);
	std::memcpy(pendingPosition, &p, sizeof pendingPosition);
	std::memcpy(pendingFront, &f, sizeof pendingFront);
	std::memcpy(pendingTop, &t, sizeof pendingTop);
	listenerPending = true;
}

void SoundSystem::ReleaseVoiceBuffers(std::uint32_t first)
{
	for (std::uint32_t id = first; id <= first + VOICE_SET_SPAN && id < SOUND_COUNT; ++id)
		loaded[id].Reset();
}

// --- the client's one sound system --------------------------------------------------

namespace {

constexpr int MUSIC_TRACK_COUNT = 13;

HRESULT CreateDefaultDevice(IDirectSound** created)
{
	return DirectSoundCreate(nullptr, created, nullptr);
}

SoundDeviceFactory deviceFactory = CreateDefaultDevice;

}  // namespace

void SetSoundDeviceFactory(SoundDeviceFactory factory)
{
	deviceFactory = factory ? factory : CreateDefaultDevice;
}

SoundSystem& TheSoundSystem()
{
	static SoundSystem system;
	return system;
}

void InitSound(HWND gameWindow)
{
	SoundSystem& system = TheSoundSystem();
	// 1. The device; without one the client runs on silently.
	IDirectSound* created = nullptr;
	const HRESULT result = deviceFactory(&created);
	if (FAILED(result) || !created) {
		if (created)
			created->Release();
		const HRESULT code = FAILED(result) ? result : E_FAIL;
		ShowErrorDialog(SoundDeviceErrorText(code == DSERR_NODRIVER, std::int32_t(code)).c_str());
		return;
	}
	// 2 and 3. Cooperative level (or the orderly exit), primary buffer and listener.
	system.AttachDevice(created, gameWindow);
	// 4. The button and effect sounds; voices load with their sets.
	for (std::uint32_t id = 0; id < STARTUP_SOUND_COUNT; ++id)
		system.LoadSound(id);
	// 5. The music playlist.
	char paths[MUSIC_TRACK_COUNT][32];
	const char* tracks[MUSIC_TRACK_COUNT];
	for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
		std::snprintf(paths[i], sizeof paths[i], "kvaro/music/track%02d.mp3", i + 1);
		tracks[i] = paths[i];
	}
	OpenMusicDevice(tracks, (CurrentMusicVolumeSetting() + 5000) * 0.0002f);
}

void ShutdownSound()
{
	TheSoundSystem().Shutdown();
	CloseMusic();
}

SoundClip LoadSound(std::uint32_t id)
{
	return TheSoundSystem().LoadSound(id);
}

long PlaySoundById(std::uint32_t id, const float* position)
{
	return TheSoundSystem().Play(id, position);
}

void SetSoundListener(const float* position, const float* front, const float* top)
{
	TheSoundSystem().SetListener(position, front, top);
}

void ReleaseVoiceBuffers(std::uint32_t first)
{
	TheSoundSystem().ReleaseVoiceBuffers(first);
}

void SetSoundViewQuery(SoundViewQuery query)
{
	TheSoundSystem().SetViewQuery(query);
}
