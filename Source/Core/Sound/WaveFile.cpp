#include "Core/Sound/WaveFile.h"

#include <cstring>

namespace {

constexpr DWORD PCM_FORMAT_BYTES = 16;  // the fmt chunk without the extension size
constexpr DWORD EXTENSION_SIZE_BYTES = 2;

// Looks for a resource of the program named name of one of the WAVE resource types and
// copies its bytes (a resource is read-only memory the memory file must not touch).
bool CopyWaveResource(const wchar_t* name, std::vector<char>& out)
{
	for (const wchar_t* type : {L"WAVE", L"WAV"}) {
		HRSRC info = FindResourceW(nullptr, name, type);
		if (!info)
			continue;
		HGLOBAL handle = LoadResource(nullptr, info);
		const DWORD size = SizeofResource(nullptr, info);
		const void* bytes = handle ? LockResource(handle) : nullptr;
		if (!bytes || size == 0)
			return false;
		out.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
		return true;
	}
	return false;
}

}  // namespace

HRESULT ReadWaveFile(const wchar_t* name, WaveFile& out)
{
	if (!name)
		return E_INVALIDARG;
	out.Close();
	out.file = mmioOpenW(const_cast<wchar_t*>(name), nullptr, MMIO_ALLOCBUF | MMIO_READ);
	if (!out.file) {
		if (!CopyWaveResource(name, out.resourceCopy))
			return E_FAIL;
		MMIOINFO info{};
		info.fccIOProc = FOURCC_MEM;
		info.cchBuffer = static_cast<LONG>(out.resourceCopy.size());
		info.pchBuffer = out.resourceCopy.data();
		out.file = mmioOpenW(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
		if (!out.file) {
			out.Close();
			return E_FAIL;
		}
	}
	HRESULT result = out.ReadFormat();
	if (SUCCEEDED(result))
		result = out.SeekToData();
	if (FAILED(result)) {
		out.Close();
		return E_FAIL;
	}
	return S_OK;
}

HRESULT WaveFile::ReadFormat()
{
	if (!file)
		return CO_E_NOTINITIALIZED;
	if (mmioDescend(file, &riffChunk, nullptr, 0) != MMSYSERR_NOERROR)
		return E_FAIL;
	if (riffChunk.ckid != FOURCC_RIFF || riffChunk.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
		return E_FAIL;
	MMCKINFO formatChunk{};
	formatChunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
	if (mmioDescend(file, &formatChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
		return E_FAIL;
	if (formatChunk.cksize < PCM_FORMAT_BYTES)
		return E_FAIL;
	format = WAVEFORMATEX{};
	if (mmioRead(file, reinterpret_cast<HPSTR>(&format), PCM_FORMAT_BYTES) != LONG(PCM_FORMAT_BYTES))
		return E_FAIL;
	if (format.wFormatTag != WAVE_FORMAT_PCM) {
		// Other tags carry an extension size and extension bytes. Only the 18-byte header is
		// kept, so the extension is skipped; it must lie inside the chunk.
		WORD extension = 0;
		if (formatChunk.cksize < PCM_FORMAT_BYTES + EXTENSION_SIZE_BYTES)
			return E_FAIL;
		if (mmioRead(file, reinterpret_cast<HPSTR>(&extension), EXTENSION_SIZE_BYTES) != LONG(EXTENSION_SIZE_BYTES))
			return E_FAIL;
		if (extension > formatChunk.cksize - PCM_FORMAT_BYTES - EXTENSION_SIZE_BYTES)
			return E_FAIL;
	}
	format.cbSize = 0;
	// The clip length divides by the byte rate and the buffer needs whole sample frames.
	if (format.nAvgBytesPerSec == 0 || format.nBlockAlign == 0 || format.nChannels == 0)
		return E_FAIL;
	if (mmioAscend(file, &formatChunk, 0) != MMSYSERR_NOERROR)
		return E_FAIL;
	return S_OK;
}

HRESULT WaveFile::SeekToData()
{
	if (!file)
		return CO_E_NOTINITIALIZED;
	if (mmioSeek(file, static_cast<LONG>(riffChunk.dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1)
		return E_FAIL;
	dataChunk = MMCKINFO{};
	dataChunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
	if (mmioDescend(file, &dataChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
		return E_FAIL;
	// A truncated file claims more data than it holds: count only the bytes that are
	// there, so that no buffer is sized (or read) past the end of the file.
	const LONG fileEnd = mmioSeek(file, 0, SEEK_END);
	if (fileEnd == -1 || mmioSeek(file, static_cast<LONG>(dataChunk.dwDataOffset), SEEK_SET) == -1)
		return E_FAIL;
	const DWORD present = DWORD(fileEnd) > dataChunk.dwDataOffset ? DWORD(fileEnd) - dataChunk.dwDataOffset : 0;
	dataSize = dataChunk.cksize < present ? dataChunk.cksize : present;
	dataLeft = dataSize;
	return S_OK;
}

HRESULT WaveFile::Read(BYTE* buffer, DWORD size, DWORD* count)
{
	if (!buffer || !count)
		return E_INVALIDARG;
	*count = 0;
	if (!file)
		return CO_E_NOTINITIALIZED;
	MMIOINFO info{};
	if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR)
		return E_FAIL;
	DWORD wanted = size < dataLeft ? size : dataLeft;
	DWORD copied = 0;
	while (copied < wanted) {
		if (info.pchNext == info.pchEndRead) {
			if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead) {
				mmioSetInfo(file, &info, 0);
				return E_FAIL;
			}
		}
		const DWORD window = DWORD(info.pchEndRead - info.pchNext);
		const DWORD take = wanted - copied < window ? wanted - copied : window;
		std::memcpy(buffer + copied, info.pchNext, take);
		info.pchNext += take;
		copied += take;
	}
	if (mmioSetInfo(file, &info, 0) != MMSYSERR_NOERROR)
		return E_FAIL;
	dataLeft -= copied;
	*count = copied;
	return S_OK;
}

HRESULT WaveFile::Close()
{
	if (file) {
		mmioClose(file, 0);
		file = nullptr;
	}
	resourceCopy.clear();
	dataSize = 0;
	dataLeft = 0;
	return S_OK;
}
