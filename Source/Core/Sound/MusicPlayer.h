#pragma once
// The background music: one track of the playlist at a time, streamed from its MP3 file
// and looping until another is chosen. Main thread only; the layer streams on its own.
#include <array>
#include <memory>
#include <string>

#include "Core/Sound/AudioStream.h"

class MusicPlayer {
public:
	// Room in the playlist; the client installs 13 tracks.
	static constexpr int MAX_TRACKS = 100;
	static constexpr int TRACK_COUNT = 13;

	MusicPlayer() = default;
	MusicPlayer(const MusicPlayer&) = delete;
	MusicPlayer& operator=(const MusicPlayer&) = delete;
	~MusicPlayer() { Close(); }

	// Keeps the 13 paths (narrow text) and the volume as given, and opens the default
	// output device in place of a previous one. True when a device is held.
	bool OpenDevice(const char* const* tracks, float volume);
	// Releases the device and the stream and forgets the playlist.
	void Close();
	// Makes index current and plays it, unless it already is current (then true, and
	// nothing changes, even when it is not playing).
	bool SelectTrack(int index);
	// Makes index current without starting it (for callers that then always want a fresh
	// start through Play).
	void SetCurrentTrack(int index) { currentTrack = index; }
	// (Re)starts the current track from its beginning. False when the music is off, there
	// is no device, the index is outside the playlist or the file does not open.
	bool Play();
	// Stores volume clamped to 0..1 and applies it to the stream.
	void SetVolume(float volume);
	// Pauses the stream, keeping it and its position.
	void Pause();
	// Applies the stored volume and plays the paused stream again.
	void Resume();
	// Drops the stream.
	void Stop();

	int CurrentTrack() const { return currentTrack; }
	int TrackCount() const { return trackCount; }
	float Volume() const { return volume; }
	bool Repeat() const { return repeat; }
	bool HasDevice() const { return static_cast<bool>(device); }
	// The stream of the current track, or null.
	audio::OutputStream* Stream() const { return stream.Get(); }
	const std::string& TrackPath(int index) const;

private:
	int currentTrack = 0;
	int trackCount = 0;
	std::array<std::string, MAX_TRACKS> playlist;
	float volume = 0.5f;
	bool repeat = true;
	audio::Ref<audio::AudioDevice> device;
	audio::Ref<audio::OutputStream> stream;
};

// The client's one music player.
MusicPlayer& TheMusicPlayer();

bool OpenMusicDevice(const char* const* tracks, float volume);
void CloseMusic();
bool SelectMusicTrack(int index);
bool PlayMusic();
void SetMusicVolume(float volume);
void PauseMusic();
void ResumeMusic();
void StopMusic();
