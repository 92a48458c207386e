#pragma once
// Reads the PCM samples of a WAVE file (or of a "WAVE"/"WAV" resource of the program)
// through the buffered multimedia-file services, for loading sound buffers.
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <vector>

class WaveFile {
public:
	WaveFile() = default;
	WaveFile(const WaveFile&) = delete;
	WaveFile& operator=(const WaveFile&) = delete;
	~WaveFile() { Close(); }

	// Moves the read position to the first sample and resets the bytes left to the data
	// size. CO_E_NOTINITIALIZED when no file is open, E_FAIL when there is no "data" chunk.
	HRESULT SeekToData();
	// Copies min(size, data bytes left) bytes into buffer and reports the count.
	// E_INVALIDARG without buffer or count, CO_E_NOTINITIALIZED when not open, E_FAIL on
	// a read failure.
	HRESULT Read(BYTE* buffer, DWORD size, DWORD* count);
	// Closes the file and frees a copied resource block; harmless when not open.
	HRESULT Close();

	// The 18-byte format header; the extension size is always 0, since extension bytes
	// of other format tags are skipped, not kept.
	const WAVEFORMATEX& Format() const { return format; }
	// Bytes of sample data, never more than the file actually holds after the chunk start.
	DWORD DataSize() const { return dataSize; }

private:
	friend HRESULT ReadWaveFile(const wchar_t* name, WaveFile& out);
	HRESULT ReadFormat();

	WAVEFORMATEX format{};
	HMMIO file = nullptr;
	MMCKINFO riffChunk{};
	MMCKINFO dataChunk{};
	DWORD dataSize = 0;
	DWORD dataLeft = 0;
	std::vector<char> resourceCopy;  // the memory file's bytes when read from a resource
};

// Opens name (UTF-16 path; else a "WAVE" or "WAV" resource of that name) into out and
// reads its format and data size. E_INVALIDARG without name, E_FAIL when nothing opens
// or the file is not a RIFF "WAVE" with a usable "fmt " and "data" chunk.
HRESULT ReadWaveFile(const wchar_t* name, WaveFile& out);
