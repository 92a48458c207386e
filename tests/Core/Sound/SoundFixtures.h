#pragma once
// Test media for the sound tests: WAVE files built in memory, and a scratch folder named
// after the running test that becomes the current directory (so "kvaro/sound/..." and
// "kvaro/music/..." resolve inside it). Header-only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fixture {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(std::uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
	out.push_back(std::uint8_t(v));
	out.push_back(std::uint8_t(v >> 8));
}
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(std::uint8_t(tag[i]));
}

struct WaveOptions {
	std::uint16_t formatTag = 1;
	std::uint16_t channels = 1;
	std::uint32_t sampleRate = 22050;
	std::uint16_t bitsPerSample = 16;
	std::uint32_t frames = 2205;         // 100 ms at the default rate
	std::uint16_t extensionBytes = 0;    // written only for tags other than PCM
	std::int64_t claimedDataBytes = -1;  // a data chunk size other than the real one
	bool extraChunkBeforeData = false;
	double toneHz = 440.0;
};

// A RIFF WAVE file with a sine tone.
inline std::vector<std::uint8_t> MakeWave(const WaveOptions& options = {})
{
	const std::uint16_t blockAlign = std::uint16_t(options.channels * options.bitsPerSample / 8);
	std::vector<std::uint8_t> samples;
	for (std::uint32_t i = 0; i < options.frames; ++i) {
		const double value = std::sin(2 * 3.14159265358979 * options.toneHz * i / options.sampleRate) * 0.3;
		for (int c = 0; c < options.channels; ++c) {
			if (options.bitsPerSample == 16)
				Put16(samples, std::uint16_t(std::int16_t(value * 32767)));
			else
				samples.push_back(std::uint8_t(128 + int(value * 127)));
		}
	}
	std::vector<std::uint8_t> body;
	PutTag(body, "WAVE");
	PutTag(body, "fmt ");
	const bool extended = options.formatTag != 1;
	Put32(body, extended ? 18u + options.extensionBytes : 16u);
	Put16(body, options.formatTag);
	Put16(body, options.channels);
	Put32(body, options.sampleRate);
	Put32(body, options.sampleRate * blockAlign);
	Put16(body, blockAlign);
	Put16(body, options.bitsPerSample);
	if (extended) {
		Put16(body, options.extensionBytes);
		body.insert(body.end(), options.extensionBytes, 0);
	}
	if (options.extraChunkBeforeData) {
		PutTag(body, "LIST");
		Put32(body, 3);
		body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
	}
	PutTag(body, "data");
	Put32(body, options.claimedDataBytes >= 0 ? std::uint32_t(options.claimedDataBytes) : std::uint32_t(samples.size()));
	body.insert(body.end(), samples.begin(), samples.end());
	std::vector<std::uint8_t> file;
	PutTag(file, "RIFF");
	Put32(file, std::uint32_t(body.size()));
	file.insert(file.end(), body.begin(), body.end());
	return file;
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
	std::FILE* file = std::fopen(path.c_str(), "wb");
	if (!file)
		return false;
	const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	return std::fclose(file) == 0 && ok;
}

inline bool FileExists(const std::string& path)
{
	return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A fresh folder under the temporary folder, named after the running test, with
// "kvaro/sound" and "kvaro/music" inside; the current directory while it lives.
class TestFolder {
public:
	TestFolder()
	{
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		char temp[MAX_PATH];
		GetTempPathA(MAX_PATH, temp);
		path = std::string(temp) + "zelt_" + info->test_suite_name() + "_" + info->name();
		Remove(path);
		CreateDirectoryA(path.c_str(), nullptr);
		CreateDirectoryA((path + "\\kvaro").c_str(), nullptr);
		CreateDirectoryA((path + "\\kvaro\\sound").c_str(), nullptr);
		CreateDirectoryA((path + "\\kvaro\\music").c_str(), nullptr);
		GetCurrentDirectoryA(MAX_PATH, previous);
		SetCurrentDirectoryA(path.c_str());
	}
	~TestFolder()
	{
		SetCurrentDirectoryA(previous);
		Remove(path);
	}
	const std::string& Path() const { return path; }

	// Writes kvaro/sound/<name>.
	bool AddSound(const std::wstring& name, const std::vector<std::uint8_t>& bytes) const
	{
		return WriteBytes("kvaro/sound/" + std::string(name.begin(), name.end()), bytes);
	}

	// Deletes folder with everything in it.
	static void Remove(const std::string& folder)
	{
		WIN32_FIND_DATAA found;
		HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
		if (search != INVALID_HANDLE_VALUE) {
			do {
				const std::string name = found.cFileName;
				if (name == "." || name == "..")
					continue;
				const std::string child = folder + "\\" + name;
				if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
					Remove(child);
				else
					DeleteFileA(child.c_str());
			} while (FindNextFileA(search, &found));
			FindClose(search);
		}
		RemoveDirectoryA(folder.c_str());
	}

private:
	std::string path;
	char previous[MAX_PATH] = {};
};

}  // namespace fixture
