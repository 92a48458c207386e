/*
 * Converts one short Korean text, and some malformed input, between CP949, UTF-8 and UTF-16
 * through small view objects. A view is built on the source text, measures the result with Length
 * and then writes it to a temporary, a heap string, a fixed string or a bare buffer. The tests
 * hold the two steps together: what is written must fit the measured length, append after existing
 * content and grow the target only as its kind allows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Util/KrArray.h"
#include "Core/Util/TextConv.h"

namespace {

std::wstring Str(const kr::RangeW r)
{
	return std::wstring(r.from, r.to);
}

// "한글 ok" in each encoding.
const char CP949_TEXT[] = "\xC7\xD1\xB1\xDB ok";
// Three bytes for each Hangul syllable here against two in CP949, so 9 and 7 bytes both become the
// same 5 UTF-16 units.
const char UTF8_TEXT[] = "\xED\x95\x9C\xEA\xB8\x80 ok";
const wchar_t WIDE_TEXT[] = L"\xD55C\xAE00 ok";

constexpr unsigned char CANARY = 0xA5;

}  // namespace

TEST(TextConv, Cp949AndUtf8RoundTrips)
{
	const kr::WideView fromCp949(CP949_TEXT);
	EXPECT_EQ(fromCp949.Length(), 5u);
	kr::TempWString wide;
	wide.AppendCP949(fromCp949);
	EXPECT_EQ(Str(wide), WIDE_TEXT);

	kr::TempString narrow;
	// The brackets show that the conversion goes after existing text and leaves the count right
	// for the next append.
	narrow.Append("[").AppendCP949(kr::CP949View(wide)).Append("]");
	EXPECT_EQ(std::string(narrow.Data(), narrow.Count()), std::string("[") + CP949_TEXT + "]");

	kr::WString heap;
	kr::Utf8View(UTF8_TEXT).AppendToString(heap);
	EXPECT_EQ(Str(heap), WIDE_TEXT);
	EXPECT_EQ(heap.Capacity(), 5u);  // exact growth
	// The second append must keep the first 5 units and grow by just the 5 it measured, giving 10.
	kr::WideView(CP949_TEXT).AppendToHeap(heap);
	EXPECT_EQ(Str(heap), std::wstring(WIDE_TEXT) + WIDE_TEXT);
	EXPECT_EQ(heap.Capacity(), 10u);

	kr::TempWString utf;
	kr::Utf8View(UTF8_TEXT).AppendTo(utf);
	EXPECT_EQ(Str(utf), WIDE_TEXT);
}

TEST(TextConv, EmptyRangesAppendNothing)
{
	kr::TempWString wide;
	kr::WideView(kr::RangeA()).AppendTo(wide);
	kr::Utf8View("").AppendTo(wide);
	// Still the placeholder: an empty source must not even make a record in the pool.
	EXPECT_TRUE(wide.IsPlaceholder());
	kr::TempString narrow;
	kr::CP949View(kr::RangeW()).AppendTo(narrow);
	EXPECT_TRUE(narrow.IsPlaceholder());
}

// Counts are checked only as upper bounds, since malformed input may yield fewer units than
// measured but must not yield more.
TEST(TextConv, InvalidInputNeverWritesPastTheMeasuredLength)
{
	const char* const badBytes[] = {
		"\xC7",               // lead byte at the end
		"ab\xC7",             // the same after text
		"\xFF\xFE\xC0\x80",   // not UTF-8 at all
		"\xED\x95",           // truncated UTF-8 sequence
		"\xC7\x41\x80\xFF",   // lead byte followed by a byte outside the trail range
	};
	for (const char* bytes : badBytes) {
		// PrintToString escapes the bytes, which may not be printable as text.
		SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
		for (int utf8 = 0; utf8 < 2; ++utf8) {
			const std::uint32_t length =
				utf8 ? kr::Utf8View(bytes).Length() : kr::WideView(bytes).Length();
			// A fixed string exactly that long, with a canary after it.
			struct {
				kr::FixedWString<8> text;
				unsigned char guard[16];
			} box;
			std::memset(box.guard, CANARY, sizeof box.guard);
			// Stops here if the result could not fit the 8 units of the fixed string.
			ASSERT_LE(length, 8u);
			if (!utf8) {
				kr::WideView(bytes).AppendToFixed(box.text);
				EXPECT_LE(box.text.Count(), length);
			}
			kr::WString heap;
			if (utf8) kr::Utf8View(bytes).AppendToString(heap);
			else kr::WideView(bytes).AppendToHeap(heap);
			EXPECT_LE(heap.Count(), length);
			EXPECT_LE(heap.Count(), heap.Capacity());
			for (unsigned char g : box.guard) ASSERT_EQ(g, CANARY);
		}
	}

	// UTF-16 with unpaired surrogates to CP949, into a buffer of exactly the measured size.
	const wchar_t lone[] = {0xD800, L'a', 0xDC00, 0};
	const kr::CP949View view(lone);
	char buffer[32];
	std::memset(buffer, CANARY, sizeof buffer);
	// Leaves at least 17 of the 32 bytes behind the result for the canary check.
	ASSERT_LT(view.Length(), 16u);
	EXPECT_LE(view.CopyTo(buffer), view.Length());
	// The cast matters where char is signed: 0xA5 would read as -91 and not equal the canary.
	for (std::size_t i = view.Length(); i < sizeof buffer; ++i) ASSERT_EQ(static_cast<unsigned char>(buffer[i]), CANARY);
}

TEST(TextConv, CopyToWritesNoTerminator)
{
	const kr::CP949View view(WIDE_TEXT);
	char buffer[16];
	std::memset(buffer, 'x', sizeof buffer);
	EXPECT_EQ(view.CopyTo(buffer), std::strlen(CP949_TEXT));
	EXPECT_EQ(std::string(buffer, std::strlen(CP949_TEXT)), CP949_TEXT);
	// The text takes bytes 0 to 6, so a terminator would have overwritten the 'x' at index 7.
	EXPECT_EQ(buffer[std::strlen(CP949_TEXT)], 'x');
}

TEST(TextConv, AppendToFixed21RefusesALongerResult)
{
	kr::FixedWString<21> name;
	name.Append(L"ab");
	// 19 more units fit exactly; 20 do not and leave the string as it was.
	kr::WideView(std::string(19, 'c').c_str()).AppendToFixed21(name);
	EXPECT_EQ(name.Count(), 21u);
	name.AssignRange(L"ab");
	// The limit counts UTF-16 units, not source bytes: these 22 bytes make 5 + 15 = 20 units, and
	// 2 + 20 exceeds 21.
	const std::string korean = std::string(CP949_TEXT) + std::string(15, 'd');  // 20 units
	EXPECT_THROW(kr::WideView(korean.c_str()).AppendToFixed21(name), kr::NotEnoughSpaceException);
	EXPECT_EQ(Str(name), L"ab");
}

TEST(TextConv, ViewOnATemporaryThatIsNotNewest)
{
	kr::TempWString older = kr::TempWString::InitReserved();
	kr::TempWString newer = kr::TempWString::InitReserved();
	// Longer than the reserve of either temporary, so both appends have to grow their record,
	// which only the newest one may do.
	const std::string longText(1100, 'a');
	EXPECT_THROW(kr::WideView(longText.c_str()).AppendTo(older), kr::NotEnoughSpaceException);
	EXPECT_TRUE(older.IsEmpty());
	kr::WideView(longText.c_str()).AppendTo(newer);  // the newest grows
	EXPECT_EQ(newer.Count(), 1100u);
}

TEST(TextConv, ToWideCp949StoresAZeroAfterTheText)
{
	kr::TempWString w = kr::toWideCP949(CP949_TEXT);
	EXPECT_EQ(w.Count(), 5u);
	// The zero lies just past Count and is not part of it; the EXPECT_STREQ below relies on it to
	// stop.
	EXPECT_EQ(w.Data()[5], L'\0');
	EXPECT_STREQ(w.Data(), WIDE_TEXT);
	kr::TempWString none = kr::toWideCP949(nullptr);
	EXPECT_EQ(none.Count(), 0u);
	EXPECT_EQ(none.Data()[0], L'\0');
}

TEST(TextConv, AppendReplacing)
{
	// The searched text is a backslash followed by the letter n, two characters, not a line feed.
	// A lone backslash at the end is only half a match and must be copied through.
	const struct {
		const char* text;
		const wchar_t* expected;
	} cases[] = {
		{"line1\\nline2\\n", L"line1\r\nline2\r\n"},
		{"\\n\\n", L"\r\n\r\n"},
		{"no break", L"no break"},
		{"\xC7\xD1\\n\xB1\xDB", L"\xD55C\r\n\xAE00"},  // pieces converted from CP949
		{"ends with \\", L"ends with \\"},
		{"", L""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		kr::TempWString out;
		out.Append(L">");
		kr::appendReplacing(out, kr::RangeA(c.text), kr::RangeA("\\n"), kr::RangeW(L"\r\n"));
		EXPECT_EQ(Str(out), std::wstring(L">") + c.expected);

		// The UTF-16 form gives the same.
		kr::TempWString wideIn = kr::toWideCP949(c.text);
		kr::TempWString wideOut;
		kr::appendReplacing(wideOut, kr::RangeW(wideIn), kr::RangeW(L"\\n"), kr::RangeW(L"\r\n"));
		EXPECT_EQ(Str(wideOut), c.expected);
	}
	kr::TempWString whole;
	// An empty search text matches nowhere, so the input is copied once, unchanged.
	kr::appendReplacing(whole, kr::RangeW(L"abc"), kr::RangeW(), kr::RangeW(L"x"));
	EXPECT_EQ(Str(whole), L"abc");
}

TEST(TextConv, Cp949LeadBytes)
{
	// 0x81 and 0xFE are the ends of the lead byte range, 0x80 and 0xFF the values just outside it.
	// As plain char these are negative where char is signed, so a comparison without conversion to
	// unsigned would fail here.
	const CodePage949Info& info = CodePage949Info::Get();
	EXPECT_EQ(info.maxCharSize, 2u);
	EXPECT_TRUE(kr::isCP949LeadByte('\xC7'));
	EXPECT_TRUE(kr::isCP949LeadByte('\x81'));
	EXPECT_TRUE(kr::isCP949LeadByte('\xFE'));
	EXPECT_FALSE(kr::isCP949LeadByte('a'));
	EXPECT_FALSE(kr::isCP949LeadByte('\x80'));
	EXPECT_FALSE(kr::isCP949LeadByte('\xFF'));
	EXPECT_FALSE(kr::isCP949LeadByte('\0'));
}
