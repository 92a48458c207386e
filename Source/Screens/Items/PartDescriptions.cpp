// The part-description table: the line reader, the line format and its escapes, the
// lookups, and the start-up loader at the file's edge.
#include "Screens/Items/PartDescriptions.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Core/Data/DataFile.h"
#include "Core/Data/StringTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrFile.h"
#include "Core/Util/TextConv.h"
#include "Net/NetworkPump.h"

PartDescriptionTable PartDescriptions;
PartDescriptionLayout DescriptionLayout;

namespace {

constexpr char TAB = 9;
constexpr char BACKSLASH = 0x5C;
constexpr std::uint32_t FIELD_COUNT = 4;
constexpr std::uint32_t DECIMAL = 10;
constexpr std::int32_t SKIPPED_NUMBER = 0;  // the key of N = 1

std::wstring WideOf(kr::RangeA bytes)
{
	std::wstring out(kr::textconv::MeasureWideFromCP949(bytes), L'\0');
	if (!out.empty())
		out.resize(kr::textconv::ConvertWideFromCP949(bytes, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::uint32_t ParseDecimal(kr::RangeA field)
{
	const auto* begin = reinterpret_cast<const std::uint8_t*>(field.from);
	return ParseIntA(begin, begin + field.Size(), DECIMAL);
}

// A CP949 lead byte (0x81 to 0xFE): the byte after it is the second half of the character.
bool IsLeadByte(char byte)
{
	const auto b = static_cast<std::uint8_t>(byte);
	return b >= 0x81 && b <= 0xFE;
}

std::uint32_t SwapRedBlue(std::uint32_t argb)
{
	return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// The file through its handle for the line reader.
std::uint32_t RefillFromFile(void* context, char* buffer, std::uint32_t capacity)
{
	DWORD read = 0;
	if (!ReadFile(static_cast<HANDLE>(context), buffer, capacity, &read, nullptr))
		return 0;  // a failed read ends the file here: what was read so far is kept
	return read;
}

}  // namespace

std::size_t PartDescriptionKeyHash::operator()(const PartDescriptionKey& key) const
{
	const kr::RangeA bytes(reinterpret_cast<const char*>(key.name.data()), key.name.size() * sizeof(wchar_t));
	return kr::hashRange(bytes) ^ (static_cast<std::uint32_t>(key.number) * 0x9E3779B1u);
}

void PartDescriptionTable::Reset()
{
	entries.clear();
	entries.reserve(RESERVED_ENTRIES);
}

std::wstring DecodePartDescriptionText(kr::RangeA text)
{
	// The escapes all stand for ASCII control units, which code page 949 keeps as they are,
	// so the text is unescaped byte by byte and converted once.
	std::string bytes;
	bytes.reserve(text.Size());
	const char* p = text.from;
	while (p != text.to) {
		const char c = *p++;
		if (IsLeadByte(c)) {
			bytes.push_back(c);
			if (p != text.to)
				bytes.push_back(*p++);
			continue;
		}
		if (c != BACKSLASH) {
			bytes.push_back(c);
			continue;
		}
		if (p == text.to)
			break;  // a backslash at the end gives nothing
		const char e = *p++;
		switch (e) {
		case 'n': bytes.push_back('\n'); break;
		case 'r': bytes.push_back('\r'); break;
		case 't': bytes.push_back('\t'); break;
		case 'm': bytes.append("\x11\x04", 2); break;
		case 'v': bytes.append("\x11\x01", 2); break;
		default: bytes.push_back(e); break;
		}
	}
	return WideOf(kr::RangeA(bytes.data(), bytes.size()));
}

void PartDescriptionTable::AddLine(kr::RangeA line)
{
	// A comment runs from the first "//" to the end of the line.
	for (const char* p = line.from; p != line.to && p + 1 != line.to; ++p) {
		if (p[0] == '/' && p[1] == '/') {
			line.to = p;
			break;
		}
	}

	// Four fields; the last one is the rest of the line, TABs included.
	kr::RangeA fields[FIELD_COUNT] = {kr::RangeA(line.to, line.to), kr::RangeA(line.to, line.to),
		kr::RangeA(line.to, line.to), kr::RangeA(line.to, line.to)};
	const char* start = line.from;
	for (std::uint32_t i = 0; i < FIELD_COUNT; ++i) {
		const char* stop = line.to;
		if (i + 1 < FIELD_COUNT)
			stop = std::find(start, line.to, TAB);
		fields[i] = kr::RangeA(start, stop);
		if (stop == line.to)
			break;
		start = stop + 1;
	}

	// The number wraps as the unsigned parse gives it; the key is one below it.
	const auto number = static_cast<std::int32_t>(ParseDecimal(fields[0]) - 1u);
	if (number == SKIPPED_NUMBER || fields[2].Size() == 0)
		return;
	const std::uint32_t lineIndex = ParseDecimal(fields[1]) == 0 ? 0 : 1;
	PartDescriptionKey key{number, WideOf(fields[2])};
	if (key.name.empty())
		return;
	entries[std::move(key)].lines[lineIndex] += DecodePartDescriptionText(fields[3]);
}

const PartDescription* PartDescriptionTable::Find(std::int32_t number, kr::RangeW name) const
{
	const PartDescriptionKey key{number, std::wstring(name.from, name.to)};
	const auto it = entries.find(key);
	return it == entries.end() ? nullptr : &it->second;
}

bool PartDescriptionLineReader::NextLine(kr::RangeA& line)
{
	for (;;) {
		if (skipLineFeed && begin < end) {
			if (buffer[begin] == '\n')
				++begin;
			skipLineFeed = false;
		}
		const char* first = buffer + begin;
		const char* last = buffer + end;
		const char* stop = std::find_if(first, last, [](char c) { return c == '\r' || c == '\n'; });
		if (stop != last) {
			line = kr::RangeA(first, stop);
			begin = static_cast<std::uint32_t>(stop - buffer) + 1;
			if (*stop == '\r') {
				if (begin < end) {
					if (buffer[begin] == '\n')
						++begin;
				} else {
					skipLineFeed = true;  // the LF, if any, comes with the next refill
				}
			}
			return true;
		}
		if (sourceEnded) {
			if (begin == end)
				return false;
			line = kr::RangeA(first, last);
			begin = end;
			return true;
		}
		if (begin == 0 && end == BUFFER_SIZE)
			throw kr::TooBigException();
		// The unread bytes move to the front and the rest of the buffer is refilled.
		std::memmove(buffer, first, end - begin);
		end -= begin;
		begin = 0;
		const std::uint32_t room = BUFFER_SIZE - end;
		const std::uint32_t got = std::min(refill(context, buffer + end, room), room);
		if (got == 0)
			sourceEnded = true;
		end += got;
	}
}

void ReadPartDescriptions(PartDescriptionLineReader& reader, PartDescriptionTable& table)
{
	kr::RangeA line;
	while (reader.NextLine(line))
		table.AddLine(line);
}

void LoadPartDescriptions()
{
	TraceShellStep("LoadPartDescriptions");
	PartDescriptions.Reset();
	DescriptionLayout = PartDescriptionLayout();
	kr::FileHandle file;
	try {
		file = OpenDataFileHandle(L"ztpartdesc.dat");
	} catch (const kr::FileException&) {
		ShowErrorDialog(GameStringTable.CText(0, PART_DESCRIPTION_MISSING_TEXT));
		return;
	}
	// The reader's buffer is too large for the stack of every caller.
	const auto reader = std::make_unique<PartDescriptionLineReader>(file.Get(), &RefillFromFile);
	try {
		ReadPartDescriptions(*reader, PartDescriptions);
	} catch (const kr::TooBigException&) {
		// Nothing above the start-up catches it, so a damaged file would end the program:
		// the player is told, and the client goes on with the lines read before it.
		ShowErrorDialog(PART_DESCRIPTION_LINE_TOO_LONG);
	}
}

const PartDescription* FindPartDescription(std::int32_t number, kr::RangeW name)
{
	return PartDescriptions.Find(number, name);
}

std::uint32_t DescriptionColour1()
{
	return SwapRedBlue(DescriptionLayout.colour1);
}

std::uint32_t DescriptionColour2()
{
	return SwapRedBlue(DescriptionLayout.colour2);
}
