#include "Screens/Items/RuneTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"

namespace {
constexpr std::int32_t HIGH_CODE_FIRST = 74;
constexpr std::int32_t HIGH_CODE_LAST = 86;
constexpr std::int32_t LOW_CODE_FIRST = 1;
constexpr std::int32_t LOW_CODE_LAST = 12;
// The low codes follow the thirteen high ones.
constexpr std::int32_t LOW_CODE_INDEX = HIGH_CODE_LAST - HIGH_CODE_FIRST + 1;
}  // namespace

RuneInfo RuneTable[RUNE_COUNT];

std::int32_t RuneIndexOfCode(std::int32_t code)
{
	if (code >= HIGH_CODE_FIRST && code <= HIGH_CODE_LAST)
		return code - HIGH_CODE_FIRST;
	if (code >= LOW_CODE_FIRST && code <= LOW_CODE_LAST)
		return code - LOW_CODE_FIRST + LOW_CODE_INDEX;
	return -1;
}

bool IsRuneCode(std::int32_t code)
{
	return RuneIndexOfCode(code) >= 0;
}

std::int32_t RuneIndexOfCatalogue(std::int32_t catalogNo)
{
	const std::int32_t index = catalogNo - FIRST_RUNE_CATALOGUE_NUMBER;
	return index >= 0 && index < static_cast<std::int32_t>(RUNE_COUNT) ? index : -1;
}

std::int32_t FindRuneByName(kr::RangeW name)
{
	const std::uint32_t size = name.Size();
	for (std::uint32_t i = 0; i < RUNE_COUNT; ++i) {
		const RuneInfo& rune = RuneTable[i];
		if (rune.name.Count() == size && std::equal(name.from, name.to, rune.name.begin()))
			return static_cast<std::int32_t>(i);
	}
	return -1;
}

namespace {

// The reader's line buffer: 255 bytes of text and the NUL.
constexpr int LINE_BYTES = 256;

bool StartsWith(const char* line, const char* prefix)
{
	return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool IsBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Comment lines ('.' or '#') and empty lines carry nothing.
bool IsSkipped(const char* line)
{
	return line[0] == '.' || line[0] == '#' || line[0] == '\n' || line[0] == '\0';
}

// Removes the line end. Only a real line end goes: the last line of a file may have none,
// and its last character is part of the value (or the record's closing ';').
void CutLineEnd(char* line)
{
	const std::size_t size = std::strlen(line);
	if (size != 0 && line[size - 1] == '\n')
		line[size - 1] = '\0';
}

// The first blank-separated word of a line: its bounds.
void FirstWord(const char* line, const char*& from, const char*& to)
{
	from = line;
	while (*from != '\0' && IsBlank(*from))
		++from;
	to = from;
	while (*to != '\0' && !IsBlank(*to))
		++to;
}

bool WordIs(const char* from, const char* to, const char* word)
{
	const std::size_t size = std::strlen(word);
	return static_cast<std::size_t>(to - from) == size && std::strncmp(from, word, size) == 0;
}

// Copies a CP949 value into a NUL-terminated field, cut at a character boundary when it
// does not fit (the fields have room for capacity - 1 bytes).
void CopyBounded(char* field, std::uint32_t capacity, const char* value)
{
	std::uint32_t size = 0;
	std::uint32_t i = 0;
	const std::uint32_t room = capacity - 1;
	while (value[i] != '\0') {
		const std::uint32_t step = kr::isCP949LeadByte(value[i]) && value[i + 1] != '\0' ? 2 : 1;
		if (i + step > room)
			break;
		i += step;
		size = i;
	}
	std::memset(field, 0, capacity);
	std::memcpy(field, value, size);
}

template <std::uint32_t N>
void AppendCp949(kr::FixedWString<N>& out, kr::RangeA bytes)
{
	if (bytes.Size() == 0)
		return;
	const std::uint32_t size = kr::textconv::MeasureWideFromCP949(bytes);
	if (out.Count() + size > N)
		throw kr::NotEnoughSpaceException{};
	wchar_t units[N] = {};
	const std::uint32_t written = kr::textconv::ConvertWideFromCP949(bytes, units, N);
	out.Append(kr::RangeW(units, units + written));
}

// "EfDesc": pieces separated by ','; blanks are kept.
void SetEffectLines(RuneInfo& rune, const char* value)
{
	std::uint32_t pieces = 0;
	const char* start = value;
	for (;;) {
		const char* stop = std::strchr(start, ',');
		const char* end = stop != nullptr ? stop : start + std::strlen(start);
		if (pieces < RUNE_EFFECT_LINES) {
			rune.effectLines[pieces].Clear();
			AppendCp949(rune.effectLines[pieces], kr::RangeA(start, end));
		}
		++pieces;
		if (stop == nullptr)
			break;
		start = stop + 1;
	}
	rune.singleLine = pieces == 1 ? 1 : 0;
	for (std::uint32_t k = pieces; k < RUNE_EFFECT_LINES; ++k)
		rune.effectLines[k].CopyFrom(rune.effectLines[0]);
}

void ApplyKey(RuneInfo& rune, bool& numbered, const char* keyFrom, const char* keyTo, const char* value)
{
	if (WordIs(keyFrom, keyTo, "Num")) {
		rune.number = std::atoi(value);
		numbered = true;
	} else if (WordIs(keyFrom, keyTo, "Name")) {
		AppendCp949(rune.name, kr::RangeA(value, value + std::strlen(value)));
	} else if (WordIs(keyFrom, keyTo, "Nick")) {
		CopyBounded(rune.nick, RUNE_NICK_BYTES, value);
	} else if (WordIs(keyFrom, keyTo, "Effect")) {
		CopyBounded(rune.effect, RUNE_EFFECT_BYTES, value);
	} else if (WordIs(keyFrom, keyTo, "Resource")) {
		std::sscanf(value, "%d %d %d %d %d", &rune.resources[0], &rune.resources[1], &rune.resources[2],
			&rune.resources[3], &rune.resources[4]);
	} else if (WordIs(keyFrom, keyTo, "EfDesc")) {
		SetEffectLines(rune, value);
	}
}

}  // namespace

RuneConfigReport ReadRuneConfig(std::FILE* file, RuneInfo (&table)[RUNE_COUNT])
{
	RuneConfigReport report;
	char line[LINE_BYTES] = {};

	// Header: "#Rune" lines and one spare line after them. A "RUNE" line there is not
	// spare: it opens the first record.
	bool pending = false;
	while (std::fgets(line, LINE_BYTES, file) != nullptr) {
		if (StartsWith(line, "#Rune"))
			continue;
		const char* from = nullptr;
		const char* to = nullptr;
		FirstWord(line, from, to);
		pending = WordIs(from, to, "RUNE");
		break;
	}
	if (!pending && std::feof(file))
		return report;

	// Body and records. `rune` carries number, nick, effect and resources over from one
	// record to the next, as the format has it.
	RuneInfo rune;
	while (pending || std::fgets(line, LINE_BYTES, file) != nullptr) {
		if (!pending) {
			if (StartsWith(line, "#End"))
				break;
			if (IsSkipped(line))
				continue;
			CutLineEnd(line);
			const char* from = nullptr;
			const char* to = nullptr;
			FirstWord(line, from, to);
			if (!WordIs(from, to, "RUNE"))
				continue;
		}
		pending = false;

		rune.name.Clear();
		for (auto& effectLine : rune.effectLines)
			effectLine.Clear();
		rune.singleLine = 0;
		bool numbered = false;
		bool closed = false;
		while (std::fgets(line, LINE_BYTES, file) != nullptr) {
			if (IsSkipped(line))
				continue;
			CutLineEnd(line);
			if (line[0] == ';') {
				closed = true;
				break;
			}
			const char* keyFrom = nullptr;
			const char* keyTo = nullptr;
			FirstWord(line, keyFrom, keyTo);
			const char* value = *keyTo == '\0' ? keyTo : keyTo + 1;
			ApplyKey(rune, numbered, keyFrom, keyTo, value);
		}
		if (!closed) {
			++report.cutByEnd;
			break;
		}
		if (!numbered)
			++report.withoutNumber;
		else if (rune.number < 1 || rune.number > static_cast<std::int32_t>(RUNE_COUNT))
			++report.outOfRange;
		else {
			table[rune.number - 1] = rune;
			++report.stored;
		}
	}
	return report;
}
