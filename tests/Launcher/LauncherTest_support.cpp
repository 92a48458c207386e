/*
 * Implements the helpers the launcher's tests share: text conversion, a temporary working folder,
 * whole-file reads and writes, a zip writer and the start of the fake servers. TempFolder changes
 * the process's current folder for its lifetime, so relative names in a test resolve inside it.
 * ZipBuilder collects entries as given and lays out the archive in Build, without checking that
 * sizes, checksums or names agree, so that damaged archives can be made. StartTool does not wait
 * for its script; a test follows it with WaitForText on a file the script writes.
 */
#include "LauncherTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace launcher_test {
namespace {

// Writes the low 16 bits with the low byte first, as zip requires: 0x1234 becomes 34 12.
void Put16(std::string& out, std::uint32_t value)
{
	out.push_back(static_cast<char>(value & 0xFF));
	out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value)
{
	Put16(out, value & 0xFFFF);
	Put16(out, value >> 16);
}

}  // namespace

// Turns bytes into units one by one without decoding, so it fits ASCII only; FromUtf8 is for other
// text.
std::wstring Widen(const std::string& ascii)
{
	return std::wstring(ascii.begin(), ascii.end());
}

std::string Utf8(const std::wstring& text)
{
	// The first call measures and the second fills. The length is passed explicitly, so no
	// terminating null is counted, and an empty text gives an empty result.
	const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
	std::string out(static_cast<std::size_t>(size), '\0');
	WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
	return out;
}

std::wstring FromUtf8(const std::string& text)
{
	const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
	std::wstring out(static_cast<std::size_t>(size), L'\0');
	MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
	return out;
}

TempFolder::TempFolder()
{
	// Null when no test is running; the folder name is then just the prefix.
	const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
	std::string name = "zeltau_";
	if (info != nullptr) name += std::string(info->test_suite_name()) + "_" + info->name();
	// Names of parameterised tests contain slashes, which would otherwise add folder levels.
	for (char& c : name)
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
	wchar_t temp[MAX_PATH];
	const DWORD length = GetTempPathW(MAX_PATH, temp);
	path = std::wstring(temp, length);
	// GetTempPathW ends its result with a backslash, and the next line adds one itself.
	if (!path.empty() && path.back() == L'\\') path.pop_back();
	path += L"\\" + Widen(name);
	// A run that was aborted may have left a folder of the same name.
	RemoveTree(path);
	std::filesystem::create_directories(path);
	wchar_t current[MAX_PATH];
	GetCurrentDirectoryW(MAX_PATH, current);
	previous = current;
	SetCurrentDirectoryW(path.c_str());
}

TempFolder::~TempFolder()
{
	// Has to come first, because Windows does not remove a folder that is a process's current one.
	SetCurrentDirectoryW(previous.c_str());
	RemoveTree(path);
}

std::string TempFolder::UnixPath() const
{
	using GetUnixName = char*(CDECL*)(LPCWSTR);
	// This export exists under Wine only. On Windows the lookup gives null and the Windows path is
	// returned instead.
	auto convert = reinterpret_cast<GetUnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
	if (convert == nullptr) return Utf8(path);
	char* unix = convert(path.c_str());
	if (unix == nullptr) return Utf8(path);
	std::string out(unix);
	// Wine allocates the string on the process heap and leaves freeing it to the caller.
	HeapFree(GetProcessHeap(), 0, unix);
	return out;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
	FILE* out = _wfopen(path.c_str(), L"wb");
	// A failed ASSERT leaves this function only: the test is marked as failed, but the caller goes
	// on.
	ASSERT_NE(out, nullptr) << Utf8(path);
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
}

std::string ReadFileBytes(const std::wstring& path)
{
	FILE* in = _wfopen(path.c_str(), L"rb");
	if (in == nullptr) return "<missing>";
	std::string bytes;
	char buffer[4096];
	std::size_t n;
	while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
	std::fclose(in);
	return bytes;
}

bool Exists(const std::wstring& path)
{
	// True for folders as well as files.
	return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::wstring& path)
{
	// The error_code overloads do not throw, so a file that cannot be removed is left behind
	// silently.
	std::error_code ignored;
	// Read-only files left by a test would stop the removal.
	if (std::filesystem::exists(path, ignored)) {
		for (const auto& item : std::filesystem::recursive_directory_iterator(path, ignored))
			SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
	}
	std::filesystem::remove_all(path, ignored);
}

std::uint32_t Crc32(const std::string& data)
{
	return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

void ZipBuilder::AddStored(const std::string& name, const std::string& data, std::uint16_t flags, std::uint32_t dosTime)
{
	// Method 0 means stored, so the data's length serves as both the packed and the unpacked size.
	entries.push_back({name, data, flags, 0, dosTime, Crc32(data), static_cast<std::uint32_t>(data.size()), 0});
}

void ZipBuilder::AddFolder(const std::string& name)
{
	// 0x10 is the DOS directory attribute. The slash at the end of the name has to come from the
	// caller.
	entries.push_back({name, "", 0, 0, DOS_TIME, 0, 0, 0x10});
}

void ZipBuilder::AddDeflatedRaw(const std::string& name, const std::string& compressed, std::uint32_t size, std::uint32_t crc)
{
	// Method 8 is deflate. Size and checksum are taken as given, so they may contradict the data.
	entries.push_back({name, compressed, 0, 8, DOS_TIME, crc, size, 0});
}

std::string ZipBuilder::Build() const
{
	// Local headers with their data go to out, while the central directory grows beside it and is
	// appended after the last entry.
	std::string out;
	std::string central;
	for (const Entry& e : entries) {
		// Taken before the header is written, since the central record must point to its first
		// byte. With a 1-byte name and 3 bytes of data, the first entry takes 30 + 1 + 3 bytes and
		// the second starts at 34.
		const auto offset = static_cast<std::uint32_t>(out.size());
		Put32(out, 0x04034b50);
		Put16(out, 20);
		Put16(out, e.flags);
		Put16(out, e.method);
		// The low half holds the time and the high half the date, in the order zip stores them.
		Put16(out, e.dosTime & 0xFFFF);
		Put16(out, e.dosTime >> 16);
		Put32(out, e.crc);
		Put32(out, static_cast<std::uint32_t>(e.data.size()));
		Put32(out, e.size);
		Put16(out, static_cast<std::uint32_t>(e.name.size()));
		Put16(out, 0);
		out += e.name;
		out += e.data;

		Put32(central, 0x02014b50);
		Put16(central, 20);
		Put16(central, 20);
		Put16(central, e.flags);
		Put16(central, e.method);
		Put16(central, e.dosTime & 0xFFFF);
		Put16(central, e.dosTime >> 16);
		Put32(central, e.crc);
		Put32(central, static_cast<std::uint32_t>(e.data.size()));
		Put32(central, e.size);
		Put16(central, static_cast<std::uint32_t>(e.name.size()));
		Put16(central, 0);
		Put16(central, 0);
		Put16(central, 0);
		Put16(central, 0);
		Put32(central, e.external);
		Put32(central, offset);
		central += e.name;
	}
	// Where the central directory starts; it has to be read before central is appended.
	const auto centralOffset = static_cast<std::uint32_t>(out.size());
	out += central;
	Put32(out, 0x06054b50);
	Put16(out, 0);
	Put16(out, 0);
	// The entry count is stored twice: for this disk and for the whole archive.
	Put16(out, static_cast<std::uint32_t>(entries.size()));
	Put16(out, static_cast<std::uint32_t>(entries.size()));
	Put32(out, static_cast<std::uint32_t>(central.size()));
	Put32(out, centralOffset);
	Put16(out, 0);
	return out;
}

bool StartTool(const std::string& script, const std::wstring& arguments)
{
	// Through a shell that gives python no inherited output, so that nothing waits for the
	// fake's lifetime but the fake itself.
	std::wstring command = L"/bin/sh -c \"exec /usr/bin/python3 " + Widen(std::string(ZELT_SOURCE_DIR) + "/tools/" + script) + L" "
		+ arguments + L" </dev/null >/dev/null 2>&1\"";
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process = {};
	// CreateProcessW may write into the command line, so it gets the string's own buffer. Success
	// means that the shell was started, not that the script runs.
	if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return false;
	// Closing the handles does not end the process.
	CloseHandle(process.hThread);
	CloseHandle(process.hProcess);
	return true;
}

bool WaitForText(const std::wstring& file, const std::string& text, DWORD waitMs)
{
	const DWORD until = GetTickCount() + waitMs;
	for (;;) {
		// The text is looked for before the time is checked, so even a wait of 0 looks once. A
		// file that does not exist yet reads as "<missing>" and is simply tried again.
		if (ReadFileBytes(file).find(text) != std::string::npos) return true;
		// The signed difference stays right when the tick count wraps: with until at 5 and the
		// count at 0xFFFFFFFB, it is 10.
		if (static_cast<std::int32_t>(until - GetTickCount()) <= 0) return false;
		Sleep(50);
	}
}

}  // namespace launcher_test
