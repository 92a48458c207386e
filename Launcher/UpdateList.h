#pragma once
// The update server's texts as the launcher reads and writes them: the update-list line
// (UpdateEntry, ParseUpdateLine), the download-server reply, the request messages of the
// conversation and the small texts derived from an entry (file name, archive name, notice).
// Portable: bytes in, bytes or UTF-16 out, no Windows header.
#include <cstdint>
#include <string>
#include <string_view>

// What an update entry asks for. Codes that are not listed here (5, 7, 8, -1 and every
// other value) are kept as they came and do nothing.
enum class UpdateAction : std::int32_t {
	Run = 0,
	Download = 1,
	MakeFolder = 2,
	DeleteFile = 3,
	RemoveFolder = 4,
	Unzip = 6,
	Notice = 9,
};

// One line of the update list. The sequence number that opens a line is not kept.
struct UpdateEntry {
	static constexpr std::uint32_t TEXT_UNITS = 64;  // 63 units and a terminating zero

	wchar_t path[TEXT_UNITS] = {};
	std::int32_t action = -1;
	std::int32_t selector = 0;          // 0: the game folder; any other value: the system folder
	wchar_t subFolder[TEXT_UNITS] = L"\\";

	std::wstring_view Path() const { return path; }
	std::wstring_view SubFolder() const { return subFolder; }
};

// Results of ParseUpdateLine.
constexpr int PARSE_END_OF_LIST = 0;  // the first field is -1
constexpr int PARSE_ENTRY = 1;        // the entry was filled
constexpr int PARSE_NO_ENTRY = -1;    // no field at all, or a field too long to keep

// Splits one list line (zero-terminated bytes) at runs of spaces; tabs, CR and LF belong to
// the fields. A path or sub-folder of more than 63 bytes refuses the line (PARSE_NO_ENTRY)
// and leaves the entry as it was; nothing is ever cut.
int ParseUpdateLine(const char* line, UpdateEntry& entry);

// The decimal value at the start of a text: an optional sign, then digits up to the first
// other character; no digits give 0. Wraps around on overflow like the 32-bit arithmetic of
// the server's own tools.
std::int32_t ParseSignedDecimal(const char* text);

// The download server as named by the update server: CP949 host bytes and the port.
struct DownloadServer {
	std::string host;        // CP949, taken as sent (a line end would stay part of it)
	std::uint16_t port = 80;  // 0 means the HTTP layer's default port
};
// "host" gives port 80; "host:port" the decimal after the first ':' cut to 16 bits; "host:" 0.
DownloadServer ParseDownloadServer(std::string_view reply);

// The longest message the conversation sends.
constexpr std::size_t MAX_MESSAGE_BYTES = 127;

// "%4" and the protocol number with its four bytes reversed, as a signed decimal.
std::string MakeProtocolMessage(std::int32_t number);
// "%1" and the launcher's version, each UTF-16 unit cut to one byte; cut to 127 bytes.
std::string MakeLauncherVersionMessage(std::wstring_view version);
// "%2" and the game's version text; cut to 127 bytes.
std::string MakeGameVersionMessage(std::string_view version);
// The request for the next list line.
inline constexpr std::string_view NEXT_MESSAGE = "%3";

// "%d, %d, %d, %d" of the fixed file version words (most significant word first).
std::string FormatGameVersion(std::uint32_t versionMs, std::uint32_t versionLs);
inline constexpr std::string_view NO_GAME_VERSION = "0, 0, 0, 0";

// The part of a path after its last '/', or the whole path when it holds no '/' or ends
// with one.
std::wstring EntryFileName(std::wstring_view path);
// The part of a path after its last '/', or the whole path when it holds none; empty when
// the path ends with '/' (such a path names no archive).
std::wstring ArchiveName(std::wstring_view path);
// A notice as shown: every '#' becomes a space and every '%' a line feed.
std::wstring NoticeText(std::wstring_view path);
