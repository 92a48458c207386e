/*
 * Turns the update server's bytes into entries, server addresses and display texts, and builds the
 * requests sent back. Parsing a list line walks one cursor along it: each field is a pointer pair
 * into the caller's string, and the path texts are copied only after their lengths are checked.
 * Sequence, action, selector and port share one decimal parser that has no failure result. No
 * state is kept between calls.
 */
#include "UpdateList.h"

#include <cstdio>

namespace {

// One field of a line: [begin, end) of the bytes between runs of spaces.
struct Field {
	const char* begin = nullptr;
	const char* end = nullptr;

	bool Present() const { return begin != nullptr; }
	std::size_t Size() const { return static_cast<std::size_t>(end - begin); }
};

// Moves past the spaces before the next field and returns it; an absent field when the
// line has ended.
Field NextField(const char*& at)
{
	while (*at == ' ') ++at;
	// The cursor stays on the terminator, so each later call on the same line also yields an
	// absent field.
	if (*at == '\0') return {};
	Field field;
	field.begin = at;
	while (*at != '\0' && *at != ' ') ++at;
	field.end = at;
	return field;
}

std::int32_t FieldValue(const Field& field)
{
	// The digits end at the first other character; a copy keeps the parse inside the field.
	std::string text(field.begin, field.Size());
	return ParseSignedDecimal(text.c_str());
}

// Widens a field byte by byte (the paths are ASCII); the caller checked the length.
void CopyWidened(const Field& field, wchar_t (&out)[UpdateEntry::TEXT_UNITS])
{
	std::size_t i = 0;
	// Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 where a signed char would
	// widen to 0xFFE9.
	for (const char* p = field.begin; p != field.end; ++p) out[i++] = static_cast<wchar_t>(static_cast<unsigned char>(*p));
	out[i] = L'\0';
}

std::string CutMessage(std::string message)
{
	if (message.size() > MAX_MESSAGE_BYTES) message.resize(MAX_MESSAGE_BYTES);
	return message;
}

}  // namespace

std::int32_t ParseSignedDecimal(const char* text)
{
	bool negative = false;
	if (*text == '-' || *text == '+') negative = *text++ == '-';
	// Unsigned arithmetic keeps overflow well defined: "4294967295" comes out as -1, and
	// "-2147483648" is negated without signed overflow.
	std::uint32_t value = 0;
	for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
	if (negative) value = 0u - value;
	return static_cast<std::int32_t>(value);
}

int ParseUpdateLine(const char* line, UpdateEntry& entry)
{
	const char* at = line;
	const Field sequence = NextField(at);
	if (!sequence.Present()) return PARSE_NO_ENTRY;
	// The digits stop at a line end, so "-1\r\n" still ends the list.
	if (FieldValue(sequence) == -1) return PARSE_END_OF_LIST;

	const Field path = NextField(at);
	const Field action = NextField(at);
	const Field selector = NextField(at);
	const Field subFolder = NextField(at);
	constexpr std::size_t MAX_TEXT = UpdateEntry::TEXT_UNITS - 1;
	// Absent fields have size 0 and pass. The check must precede CopyWidened, which writes without
	// a bound.
	if (path.Size() > MAX_TEXT || subFolder.Size() > MAX_TEXT) return PARSE_NO_ENTRY;

	// Fields the line lacks keep a fresh entry's defaults, not the values of the caller's previous
	// line.
	UpdateEntry parsed;
	if (path.Present()) CopyWidened(path, parsed.path);
	if (action.Present()) parsed.action = FieldValue(action);
	if (selector.Present()) parsed.selector = FieldValue(selector);
	if (subFolder.Present()) CopyWidened(subFolder, parsed.subFolder);
	entry = parsed;
	return PARSE_ENTRY;
}

DownloadServer ParseDownloadServer(std::string_view reply)
{
	DownloadServer server;
	const std::size_t colon = reply.find(':');
	if (colon == std::string_view::npos) {
		server.host.assign(reply);
		return server;
	}
	server.host.assign(reply.substr(0, colon));
	const std::string portText(reply.substr(colon + 1));
	// "host:65616" yields port 80, since 65616 - 65536 = 80.
	server.port = static_cast<std::uint16_t>(ParseSignedDecimal(portText.c_str()));
	return server;
}

std::string MakeProtocolMessage(std::int32_t number)
{
	const auto value = static_cast<std::uint32_t>(number);
	// Number 1 becomes 0x01000000, sent as "%416777216"; 128 becomes 0x80000000, sent as
	// "%4-2147483648".
	const std::uint32_t reversed = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
	return "%4" + std::to_string(static_cast<std::int32_t>(reversed));
}

std::string MakeLauncherVersionMessage(std::wstring_view version)
{
	std::string message = "%1";
	for (const wchar_t unit : version) message.push_back(static_cast<char>(unit));
	return CutMessage(std::move(message));
}

std::string MakeGameVersionMessage(std::string_view version)
{
	// The prefix counts toward the limit, so at most 125 version bytes remain.
	return CutMessage("%2" + std::string(version));
}

std::string FormatGameVersion(std::uint32_t versionMs, std::uint32_t versionLs)
{
	char text[64];
	// Words 0x00010002 and 0x00030004 give "1, 2, 3, 4".
	std::snprintf(text, sizeof text, "%d, %d, %d, %d", static_cast<int>(versionMs >> 16), static_cast<int>(versionMs & 0xFFFFu),
		static_cast<int>(versionLs >> 16), static_cast<int>(versionLs & 0xFFFFu));
	return text;
}

std::wstring EntryFileName(std::wstring_view path)
{
	const std::size_t slash = path.rfind(L'/');
	// "data/a.zip" gives "a.zip", while "data/" stays "data/".
	if (slash == std::wstring_view::npos || slash + 1 == path.size()) return std::wstring(path);
	return std::wstring(path.substr(slash + 1));
}

std::wstring ArchiveName(std::wstring_view path)
{
	const std::size_t slash = path.rfind(L'/');
	if (slash == std::wstring_view::npos) return std::wstring(path);
	return std::wstring(path.substr(slash + 1));
}

std::wstring NoticeText(std::wstring_view path)
{
	std::wstring text(path);
	for (wchar_t& unit : text) {
		if (unit == L'#') unit = L' ';
		else if (unit == L'%') unit = L'\n';
	}
	return text;
}
