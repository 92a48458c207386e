#include "Core/Data/TextTable.h"

#include <unordered_map>
#include <vector>

#include "Core/Data/DataFile.h"
#include "Core/Util/TextConv.h"

namespace {

const wchar_t EMPTY_TEXT[1] = {0};
constexpr wchar_t PLACEHOLDER_MARK = 0x0011;
constexpr std::uint32_t INITIAL_POOL = 4096;
constexpr std::uint32_t COMPACT_SLACK = 32;

// The length of the UTF-8 sequence that a byte of 0x80 or more begins (1 for a byte that
// cannot begin one, which then stands alone).
std::uint32_t Utf8SequenceLength(std::uint8_t lead)
{
	if (lead >= 0xC2 && lead <= 0xDF) return 2;
	if (lead >= 0xE0 && lead <= 0xEF) return 3;
	if (lead >= 0xF0 && lead <= 0xF4) return 4;
	return 1;
}

bool IsContinuation(char c)
{
	return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

void AppendUtf8(kr::WString& out, const char* from, const char* to)
{
	if (from != to) kr::Utf8View(kr::RangeA(from, to)).AppendToString(out);
}

// atol over the collected bytes: leading blanks, an optional sign, digits; anything else
// ends the number. Saturates instead of overflowing (every such value is out of range).
long ParseSlotNumber(const char* text, std::uint32_t n)
{
	std::uint32_t i = 0;
	while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
	bool negative = false;
	if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
	long value = 0;
	for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
		if (value < 100000000L) value = value * 10 + (text[i] - '0');
	}
	return negative ? -value : value;
}

// The id ranges of the screen texts and the slot each reaches.
struct MessageRange {
	std::uint32_t first;
	std::uint32_t last;
	std::int32_t offset;  // slot = id - offset, unless fixedSlot is set
	std::int32_t fixedSlot;
};
constexpr MessageRange MESSAGE_RANGES[] = {
	{0, 999, 0, -1},
	{1000, 1047, 655, -1},
	{1500, 1505, 1107, -1},
	{2000, 2053, 1799, -1},
	{2500, 2508, 2245, -1},
	{3000, 3074, 2736, -1},
	{3500, 3580, 3161, -1},
	{4000, 4043, 3601, -1},
	{5000, 5043, 4557, -1},
	{6000, 6050, 5513, -1},
	{6051, 6499, 5504, -1},
	{6500, 6536, 5962, -1},
	{6700, 6712, 6125, -1},
	{7000, 7025, 6415, -1},
	{7030, 7080, 0, 654},
	{7100, 7200, 6445, -1},
	{8000, 8004, 7389, -1},
	{8100, 8999, 7484, -1},
};
constexpr std::uint32_t UNKNOWN_MESSAGE_SLOT = 3;

// Type ids and their name slots: consecutive ids of a run take consecutive slots.
struct TypeRun {
	std::uint32_t first;
	std::uint32_t last;
	std::uint32_t slot;
};
constexpr TypeRun TYPE_RUNS[] = {
	{1000, 1017, 1620}, {1019, 1019, 1641}, {1020, 1020, 1640}, {1022, 1022, 1642}, {1023, 1023, 1639},
	{1024, 1024, 1638}, {1026, 1029, 1643}, {1030, 1032, 2550}, {1033, 1033, 2353}, {1034, 1036, 3090},
	{1037, 1040, 3197}, {1041, 1043, 3224}, {1044, 1044, 3321}, {1045, 1045, 1635}, {1500, 1503, 1647},
	{1504, 1504, 2138}, {1505, 1505, 2350}, {2000, 2000, 1651}, {2001, 2001, 1653}, {2002, 2002, 1655},
	{2003, 2003, 1652}, {2004, 2004, 1656}, {2005, 2005, 1654}, {2006, 2010, 1657}, {2011, 2011, 598},
	{2012, 2027, 1663}, {2031, 2031, 1679}, {2034, 2036, 1680}, {2037, 2037, 2354}, {2038, 2043, 3191},
	{2044, 2046, 3221}, {2047, 2047, 3364}, {2048, 2048, 3362}, {2049, 2049, 3365}, {2500, 2506, 1683},
	{2507, 2507, 2137}, {2508, 2508, 2351}, {3000, 3000, 1690}, {3001, 3001, 1693}, {3002, 3002, 1696},
	{3003, 3003, 1692}, {3004, 3004, 1691}, {3005, 3005, 1695}, {3006, 3006, 1694}, {3007, 3031, 1697},
	{3032, 3032, 1727}, {3033, 3037, 1722}, {3038, 3038, 1728}, {3040, 3040, 1730}, {3042, 3042, 1731},
	{3045, 3045, 1729}, {3047, 3050, 1732}, {3051, 3053, 2553}, {3054, 3054, 2355}, {3055, 3057, 3093},
	{3058, 3063, 3185}, {3064, 3066, 3218}, {3067, 3067, 3363}, {3068, 3069, 3360}, {3500, 3503, 1736},
	{3504, 3504, 2136}, {3505, 3505, 2352}, {6004, 6014, 1740}, {6020, 6023, 1751}, {6025, 6050, 1755},
	// 6050 is entered a second time, with slot 1785; the first entry (1780) is the one kept.
	{6050, 6050, 1785}, {6051, 6051, 1781}, {6052, 6054, 1785}, {6055, 6058, 2561}, {6059, 6060, 2805},
	{6061, 6079, 3166}, {6507, 6509, 1782}, {6511, 6512, 1786},
};

const std::unordered_map<std::uint32_t, const TextSlot*>& TypeTextMap()
{
	static const std::unordered_map<std::uint32_t, const TextSlot*> map = [] {
		std::unordered_map<std::uint32_t, const TextSlot*> built;
		for (const TypeRun& run : TYPE_RUNS)
			for (std::uint32_t id = run.first; id <= run.last; ++id)
				built.emplace(id, GameTextTable.Slots() + run.slot + (id - run.first));
		return built;
	}();
	return map;
}

}  // namespace

TextTable GameTextTable;

TextTable::TextTable()
{
	for (TextSlot& slot : slots) slot = TextSlot{EMPTY_TEXT, EMPTY_TEXT};
}

kr::RangeW TextTable::Text(std::uint32_t n) const
{
	if (n >= SLOT_COUNT) return kr::RangeW(EMPTY_TEXT, EMPTY_TEXT);
	return slots[n].Range();
}

void TextTable::DecodeLine(kr::RangeA line, kr::WString& out)
{
	const char* run = line.from;  // first byte not yet converted
	const char* p = line.from;
	while (p != line.to) {
		const auto byte = static_cast<std::uint8_t>(*p);
		if (byte >= 0x80) {
			// A UTF-8 sequence is stepped over whole, so that no byte of it is taken for the
			// start of an escape and none of the bytes after it is swallowed.
			const std::uint32_t length = Utf8SequenceLength(byte);
			++p;
			for (std::uint32_t k = 1; k < length && p != line.to && IsContinuation(*p); ++k) ++p;
			continue;
		}
		if (*p != '\\') {
			++p;
			continue;
		}
		AppendUtf8(out, run, p);
		if (p + 1 == line.to) {  // a backslash at the very end is dropped
			run = p = line.to;
			break;
		}
		const char escaped = p[1];
		switch (escaped) {
		case 'n': out.PushBack(L'\n'); break;
		case 'r': out.PushBack(L'\r'); break;
		case 't': out.PushBack(L'\t'); break;
		case 'v': out.PushBack(PLACEHOLDER_MARK).PushBack(0x0001); break;
		case 'm': out.PushBack(PLACEHOLDER_MARK).PushBack(0x0004); break;
		default:
			if (static_cast<std::uint8_t>(escaped) < 0x80) {
				out.PushBack(static_cast<wchar_t>(escaped));
			} else {
				// Only ASCII bytes are escaped; before a multi-byte character the backslash
				// is dropped and the character kept as text.
				run = p = p + 1;
				continue;
			}
		}
		run = p = p + 2;
	}
	AppendUtf8(out, run, line.to);
}

void TextTable::Compact()
{
	const std::uint32_t length = pool.Count();
	if (pool.Capacity() <= 2 * length + COMPACT_SLACK) return;
	kr::WString compact;
	compact.Resize(0, 2 * length);
	compact.Append(pool.Range());
	pool = std::move(compact);
}

void TextTable::Read(std::FILE* stream)
{
	// Offsets into the pool while it grows; pointers only once it is done.
	struct Span {
		std::uint32_t begin;
		std::uint32_t end;
	};
	std::vector<Span> spans(SLOT_COUNT, Span{0, 0});
	pool = kr::WString();
	pool.Resize(0, INITIAL_POOL);
	pool.PushBack(0);

	char line[LINE_BUFFER_SIZE];
	std::uint32_t length = 0;
	bool overlong = false;
	long slot = 0;
	for (int c; (c = std::fgetc(stream)) != EOF;) {
		if (c == '\t') {
			slot = overlong ? -1 : ParseSlotNumber(line, length);
			length = 0;
			overlong = false;
		} else if (c == '\n') {
			// Lines longer than the buffer and slots outside the table are not stored.
			if (!overlong && slot >= 0 && slot < static_cast<long>(SLOT_COUNT)) {
				// A line decodes to at most one unit per byte; growing by doubling keeps the
				// many appends from copying the pool each time.
				const std::uint32_t count = pool.Count();
				const std::uint32_t needed = count + length + 1;
				if (pool.Capacity() < needed) pool.Resize(count, needed > 2 * count ? needed : 2 * count);
				DecodeLine(kr::RangeA(line, line + length), pool);
				spans[slot] = Span{count, pool.Count()};
				pool.PushBack(0);
			}
			length = 0;
			overlong = false;
		} else if (length < LINE_BUFFER_SIZE) {
			line[length++] = static_cast<char>(c);
		} else {
			overlong = true;
		}
	}
	Compact();
	const wchar_t* data = pool.Data();
	for (std::uint32_t i = 0; i < SLOT_COUNT; ++i) slots[i] = TextSlot{data + spans[i].begin, data + spans[i].end};
}

bool TextTable::Load()
{
	std::FILE* stream = OpenDataFile(L"zttext.dat", L"rt");
	if (stream == nullptr) return false;
	struct Closer {
		std::FILE* stream;
		~Closer() { std::fclose(stream); }
	} closer{stream};
	Read(stream);
	return true;
}

std::uint32_t TextSlotOfMessage(std::uint32_t id)
{
	for (const MessageRange& range : MESSAGE_RANGES) {
		if (id < range.first || id > range.last) continue;
		if (range.fixedSlot >= 0) return static_cast<std::uint32_t>(range.fixedSlot);
		return id - static_cast<std::uint32_t>(range.offset);
	}
	return UNKNOWN_MESSAGE_SLOT;
}

const TextSlot* FindTypeTextSlot(std::uint32_t typeId)
{
	const auto& map = TypeTextMap();
	const auto found = map.find(typeId);
	return found == map.end() ? nullptr : found->second;
}

kr::RangeW TypeText(std::uint32_t typeId)
{
	const TextSlot* slot = FindTypeTextSlot(typeId);
	return slot ? slot->Range() : kr::RangeW(EMPTY_TEXT, EMPTY_TEXT);
}
