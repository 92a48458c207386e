/*
 * Converts text between UTF-16 and the byte encodings CP949 and UTF-8 in two steps: a Measure call
 * asks the system for the output length, then the matching Convert call fills a buffer of that
 * size. Empty input, oversized input and a failed system call all come back as 0. The lead-byte
 * table is read once and afterwards only looked up. Replacement splits the text at each match and
 * hands the pieces between matches to the form's own append step.
 */
#include "Core/Util/TextConv.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace {

constexpr UINT CODE_PAGE_949 = 949;

// The system conversions take int lengths; larger inputs are not converted at all.
bool Convertible(std::size_t size)
{
	return size > 0 && size <= static_cast<std::size_t>(INT_MAX);
}

CodePage949Info ReadCodePage949Info()
{
	// Zeroed first, so if GetCPInfo fails the table starts with the 0, 0 end pair and no byte
	// counts as a lead byte.
	CodePage949Info info{};
	CPINFO cp{};
	if (GetCPInfo(CODE_PAGE_949, &cp)) {
		info.maxCharSize = cp.MaxCharSize;
		static_assert(sizeof info.leadBytes <= sizeof cp.LeadByte);
		std::memcpy(info.leadBytes, cp.LeadByte, sizeof info.leadBytes);
	}
	return info;
}

// Read by a static initialiser at program start, so text parsers never wait for it.
const CodePage949Info& startupCodePage949Info = CodePage949Info::Get();

}  // namespace

const CodePage949Info& CodePage949Info::Get()
{
	// A local static, so a static initialiser in another source file that gets here first still
	// finds the table filled.
	static const CodePage949Info info = ReadCodePage949Info();
	return info;
}

bool CodePage949Info::IsLeadByte(std::uint8_t byte) const
{
	// With the pairs 0x81, 0xFE, 0, 0, byte 0xB0 matches the first pair, while 0x41 misses it and
	// the search ends at the second.
	for (int i = 0; i + 1 < MAX_LEAD_RANGES * 2; i += 2) {
		const std::uint8_t first = leadBytes[i];
		const std::uint8_t last = leadBytes[i + 1];
		if (first == 0 && last == 0) break;
		if (byte >= first && byte <= last) return true;
	}
	return false;
}

namespace kr {

bool isCP949LeadByte(char byte)
{
	return CodePage949Info::Get().IsLeadByte(static_cast<std::uint8_t>(byte));
}

namespace textconv {

namespace {

std::uint32_t ToWide(UINT codePage, RangeA text, wchar_t* out, std::uint32_t capacity)
{
	if (!Convertible(text.Size()) || (out && capacity > static_cast<std::uint32_t>(INT_MAX))) return 0;
	// A null out passes size 0, which makes the system return the needed length and write nothing.
	const int n = MultiByteToWideChar(codePage, 0, text.from, static_cast<int>(text.Size()), out,
		out ? static_cast<int>(capacity) : 0);
	return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

}  // namespace

std::uint32_t MeasureCP949FromWide(RangeW text)
{
	if (!Convertible(text.Size())) return 0;
	const int n = WideCharToMultiByte(CODE_PAGE_949, 0, text.from, static_cast<int>(text.Size()), nullptr, 0,
		nullptr, nullptr);
	return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t ConvertCP949FromWide(RangeW text, char* out, std::uint32_t capacity)
{
	// Capacity 0 is refused because the system would take it as a measuring call and return a
	// length for units never written.
	if (!Convertible(text.Size()) || capacity == 0 || capacity > static_cast<std::uint32_t>(INT_MAX)) return 0;
	const int n = WideCharToMultiByte(CODE_PAGE_949, 0, text.from, static_cast<int>(text.Size()), out,
		static_cast<int>(capacity), nullptr, nullptr);
	return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t MeasureWideFromCP949(RangeA text)
{
	return ToWide(CODE_PAGE_949, text, nullptr, 0);
}

std::uint32_t ConvertWideFromCP949(RangeA text, wchar_t* out, std::uint32_t capacity)
{
	return capacity ? ToWide(CODE_PAGE_949, text, out, capacity) : 0;
}

std::uint32_t MeasureWideFromUtf8(RangeA text)
{
	return ToWide(CP_UTF8, text, nullptr, 0);
}

std::uint32_t ConvertWideFromUtf8(RangeA text, wchar_t* out, std::uint32_t capacity)
{
	return capacity ? ToWide(CP_UTF8, text, out, capacity) : 0;
}

}  // namespace textconv

TempWString toWideCP949(const char* text)
{
	const WideView view(RangeA::OfCString(text));
	TempWString out;
	out.Resize(0, ary::_pri_::CheckedCount(view.Length(), 1));
	view.AppendTo(out);
	// Called for its side effect: it stores the zero unit after the text.
	out.CStr();
	return out;
}

namespace {

// Replacing "-" by "+" in "a-b-" appends "a", "+", "b", "+" and an empty last piece. Replacements
// go only to out, so they are not searched again.
template <typename T, typename AppendPiece>
void AppendReplacingPieces(TempWString& out, Range<T> text, Range<T> pattern, RangeW replacement,
	AppendPiece appendPiece)
{
	// An empty match would leave rest.from in place and the loop could not end.
	if (pattern.IsEmpty()) {
		appendPiece(text);
		return;
	}
	Range<T> rest = text;
	for (;;) {
		const SearchResult<T> found = rest.Find(pattern);
		if (!found.match) break;
		appendPiece(Range<T>(rest.from, found.match));
		out.Append(replacement);
		rest.from = found.match + pattern.Size();
	}
	appendPiece(rest);
}

}  // namespace

void appendReplacing(TempWString& out, RangeW text, RangeW pattern, RangeW replacement)
{
	AppendReplacingPieces(out, text, pattern, replacement, [&out](RangeW piece) { out.Append(piece); });
}

void appendReplacing(TempWString& out, RangeA text, RangeA pattern, RangeW replacement)
{
	AppendReplacingPieces(out, text, pattern, replacement, [&out](RangeA piece) { WideView(piece).AppendTo(out); });
}

}  // namespace kr
