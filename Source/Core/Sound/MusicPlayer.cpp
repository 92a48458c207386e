/*
 * Plays one track at a time from a list of file paths on the default sound device. SelectTrack
 * stores the index and calls Play, which opens the file and makes a new stream with the current
 * repeat and volume. OpenDevice has to succeed first, as Play fails without a device. The free
 * functions at the end pass their calls to one shared player.
 */
#include "Core/Sound/MusicPlayer.h"

#include <algorithm>

#include "Core/Sound/SoundSettingsSource.h"

bool MusicPlayer::OpenDevice(const char* const* tracks, float newVolume)
{
	volume = newVolume;
	trackCount = TRACK_COUNT;
	for (int i = 0; i < TRACK_COUNT; ++i)
		playlist[i] = tracks && tracks[i] ? tracks[i] : "";
	stream = {};
	device = audio::OpenDevice();
	return static_cast<bool>(device);
}

void MusicPlayer::Close()
{
	// The stream holds its own reference to the device, so both must be dropped before the device
	// and its feeder thread can go.
	stream = {};
	device = {};
	for (std::string& path : playlist)
		path.clear();
}

bool MusicPlayer::SelectTrack(int index)
{
	// A track already selected is left as it is; Play starts it from the beginning.
	if (index == currentTrack)
		return true;
	currentTrack = index;
	return Play();
}

bool MusicPlayer::Play()
{
	if (!MusicEnabledSetting() || !device || currentTrack < 0 || currentTrack >= trackCount)
		return false;
	// The old track ends first, so two are not heard together.
	stream = {};
	// A missing or unreadable file means silence, with no message.
	audio::Ref<audio::SampleSource> source = audio::OpenSampleSource(playlist[currentTrack].c_str());
	if (source)
		stream = device->OpenStream(source);
	if (!stream)
		return false;
	stream->SetRepeat(repeat);
	stream->SetVolume(volume);
	stream->Play();
	return true;
}

void MusicPlayer::SetVolume(float newVolume)
{
	volume = std::clamp(newVolume, 0.0f, 1.0f);
	if (stream)
		stream->SetVolume(volume);
}

void MusicPlayer::Pause()
{
	if (stream)
		stream->Stop();
}

void MusicPlayer::Resume()
{
	if (!stream)
		return;
	stream->SetVolume(volume);
	stream->Play();
}

void MusicPlayer::Stop()
{
	// Unlike Pause, this gives up the stream and its position, so Resume does nothing until Play
	// makes a new one.
	stream = {};
}

const std::string& MusicPlayer::TrackPath(int index) const
{
	static const std::string none;
	return index >= 0 && index < MAX_TRACKS ? playlist[index] : none;
}

MusicPlayer& TheMusicPlayer()
{
	static MusicPlayer player;
	return player;
}

bool OpenMusicDevice(const char* const* tracks, float volume)
{
	return TheMusicPlayer().OpenDevice(tracks, volume);
}

void CloseMusic()
{
	TheMusicPlayer().Close();
}

bool SelectMusicTrack(int index)
{
	return TheMusicPlayer().SelectTrack(index);
}

bool PlayMusic()
{
	return TheMusicPlayer().Play();
}

void SetMusicVolume(float volume)
{
	TheMusicPlayer().SetVolume(volume);
}

void PauseMusic()
{
	TheMusicPlayer().Pause();
}

void ResumeMusic()
{
	TheMusicPlayer().Resume();
}

void StopMusic()
{
	TheMusicPlayer().Stop();
}
