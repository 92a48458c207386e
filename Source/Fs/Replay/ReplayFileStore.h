#pragma once
// The replay files on disk: the store behind SaveReplay, OpenReplay and ReplayExists
// (Fs/Replay/ReplayFiles.h), which writes the recorded battle, checks a file and sends its
// description, and the opening of a playback file. Paths come checked by ReplayFiles.
#include <cstdio>
#include <string>

#include "Fs/Replay/ReplayFiles.h"

// The identification line's text (string table slot 17 in CP949) has fewer bytes than this.
constexpr std::size_t REPLAY_IDENTIFICATION_BYTES = 64;

class ReplayFileStore : public ReplayStore {
public:
	bool Exists(const std::wstring& path) override;
	bool Save(const std::wstring& path) override;
	void Open(const std::wstring& path) override;
	void RefuseSave() override;
	void RefuseOpen() override;
};
// The store the replay operations use unless another is installed.
ReplayFileStore& TheReplayFileStore();

// Opens a CP949 playback path for reading without line-end translation; null on failure.
std::FILE* OpenReplayFileForReading(const std::string& path);
