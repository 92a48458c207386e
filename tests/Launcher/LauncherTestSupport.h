#pragma once
// Helpers of the launcher's tests: a temporary folder named after the running test (made
// current while it lives), file helpers, a zip archive builder for hand-made archives (CP949
// names, folders, damaged entries), and the fake servers of tools/ started as processes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace launcher_test {

std::wstring Widen(const std::string& ascii);
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// A fresh folder under the system's temporary folder, current while the object lives,
// removed afterwards. Path() has no trailing separator.
class TempFolder {
public:
	TempFolder();
	~TempFolder();
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::wstring& Path() const { return path; }
	// The folder seen from the Unix side of Wine (for the python fakes), when it has one.
	std::string UnixPath() const;

private:
	std::wstring path;
	std::wstring previous;
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes);
// The whole file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
void RemoveTree(const std::wstring& path);

// A zip archive built entry by entry.
class ZipBuilder {
public:
	static constexpr std::uint32_t DOS_TIME = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;  // 2021-03-04 05:06:08

	// A stored file entry; name in raw bytes (CP949 or anything else), flags as written.
	void AddStored(const std::string& name, const std::string& data, std::uint16_t flags = 0, std::uint32_t dosTime = DOS_TIME);
	// A folder entry (a name ending with '/').
	void AddFolder(const std::string& name);
	// A deflated entry whose data is given already compressed (garbage makes a damaged entry).
	void AddDeflatedRaw(const std::string& name, const std::string& compressed, std::uint32_t size, std::uint32_t crc);
	std::string Build() const;

private:
	struct Entry {
		std::string name;
		std::string data;
		std::uint16_t flags;
		std::uint16_t method;
		std::uint32_t dosTime;
		std::uint32_t crc;
		std::uint32_t size;
		std::uint32_t external;
	};
	std::vector<Entry> entries;
};

std::uint32_t Crc32(const std::string& data);

// Starts python3 on a script of tools/ with the arguments; its process ends by itself.
bool StartTool(const std::string& script, const std::wstring& arguments);
// Waits until the file holds the text; false after waitMs.
bool WaitForText(const std::wstring& file, const std::string& text, DWORD waitMs = 10000);

}  // namespace launcher_test
