/*
 * Exercises growable and fixed-capacity arrays and strings, the digit writers and wrapping time
 * points. Owning arrays are expected to grow to exactly the size needed, to copy deeply, and to
 * leave a placeholder behind when moved from or detached; fixed ones must throw on overflow and
 * keep their old text. Many contents are compared by pointer and count, or through Str, so that a
 * missing terminator does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrDigits.h"
#include "Core/Util/KrTime.h"

namespace {

std::wstring Str(const kr::RangeW r)
{
	return std::wstring(r.from, r.to);
}

// The 8-byte entry of the server list: two strings that own their storage.
struct Entry {
	kr::String host;
	kr::WString name;
};

}  // namespace

TEST(KrArray, HeapGrowthIsExact)
{
	kr::WString w;
	w.Append(L"abc");
	EXPECT_EQ(w.Capacity(), 3u);
	// Growth adds just the two units that lack room, 3 to 5, and leaves no spare capacity.
	w.Append(L"de");
	EXPECT_EQ(w.Capacity(), 5u);
	EXPECT_EQ(Str(w), L"abcde");
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.Data()) % alignof(wchar_t), 0u);

	kr::String s;
	s.Append("xy");
	EXPECT_EQ(s.Capacity(), 2u);
	s.PushBack('z');
	EXPECT_EQ(s.Capacity(), 3u);
	EXPECT_EQ(std::string(s.Data(), s.Count()), "xyz");

	kr::Array<std::int32_t> ints;
	// Doubling from 1 would end at a capacity of 128; exact growth ends at 100.
	for (int i = 0; i < 100; ++i) ints.PushBack(i * 3);
	EXPECT_EQ(ints.Count(), 100u);
	EXPECT_EQ(ints.Capacity(), 100u);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ints.Data()) % 4, 0u);
	int sum = 0;
	for (int v : ints) sum += v;
	EXPECT_EQ(sum, 3 * 99 * 100 / 2);
}

TEST(KrArray, FromRangeAndCStr)
{
	const kr::WString exact = kr::WString::FromRange(L"name");
	EXPECT_EQ(exact.Count(), 4u);
	EXPECT_EQ(exact.Capacity(), 4u);

	// The Z form stores a zero behind the text without counting it: 4 units counted, 5 allocated,
	// so index 4 is readable although it equals Count().
	const kr::WString text = kr::WString::FromRangeZ(L"name");
	EXPECT_EQ(text.Count(), 4u);
	EXPECT_EQ(text.Capacity(), 5u);
	EXPECT_EQ(text.Data()[4], L'\0');

	kr::String host = kr::String::FromRange("127.0.0.1");
	EXPECT_STREQ(host.CStr(), "127.0.0.1");
	EXPECT_EQ(host.Count(), 9u);

	kr::WString empty;
	EXPECT_STREQ(empty.CStr(), L"");
	// Checked after CStr(), which has to supply a terminated text; the empty FromRange below never
	// had CStr() called and is still a placeholder.
	EXPECT_FALSE(empty.IsPlaceholder());
	EXPECT_EQ(kr::WString::FromRange(kr::RangeW()).IsPlaceholder(), true);
}

TEST(KrArray, AppendFromItselfAndLiteralBuffers)
{
	kr::WString w = kr::WString::FromRange(L"ab");
	w.Append(w);  // the source moves with the reallocation
	EXPECT_EQ(Str(w), L"abab");
	// The argument refers into the full storage that this push replaces, so its value must outlive
	// the reallocation.
	w.PushBack(w[0]);
	EXPECT_EQ(Str(w), L"ababa");

	// A text buffer appends up to its first zero, a literal without its terminator.
	char buffer[16] = "MapName";
	kr::String s;
	s.Append(buffer).Append(": ");
	EXPECT_EQ(std::string(s.Data(), s.Count()), "MapName: ");
}

TEST(KrArray, QueriesAndFill)
{
	kr::WString w = kr::WString::FromRange(L"one two two");
	EXPECT_EQ(w.FindChar(L't'), w.Data() + 4);
	EXPECT_EQ(w.FindChar(L'x'), nullptr);
	// "two" occurs at 4 and 8 and the first wins; textEnd is the end of the searched text, not of
	// the match.
	const auto found = w.Find(L"two");
	EXPECT_EQ(found.match, w.Data() + 4);
	EXPECT_EQ(found.textEnd, w.Data() + w.Count());
	EXPECT_EQ(w.Find(L"one two two three").match, nullptr);
	EXPECT_TRUE(w.Equals(L"one two two"));
	EXPECT_FALSE(w.Equals(L"one two tw"));
	EXPECT_EQ(kr::RangeW::Of(w).Size(), 11u);
	w.Fill(L'*');
	EXPECT_EQ(Str(w), std::wstring(11, L'*'));
}

TEST(KrArray, CopyIsIndependentAndMoveLeavesPlaceholder)
{
	kr::Array<void*> pointers;
	int a = 0, b = 0;
	pointers.PushBack(&a).PushBack(&b);
	kr::Array<void*> copy(pointers);
	copy[0] = &b;
	EXPECT_EQ(pointers[0], &a);
	kr::Array<void*> moved;
	moved = std::move(copy);
	EXPECT_TRUE(copy.IsPlaceholder());
	EXPECT_EQ(moved.Count(), 2u);
	EXPECT_EQ(moved[1], &b);

	kr::String s = kr::String::FromRange("abc");
	// Ownership passes to the raw pointer until Adopt takes it back. Adopt gets no length, yet the
	// count must be restored.
	char* raw = s.Detach();
	EXPECT_TRUE(s.IsPlaceholder());
	kr::String back = kr::String::Adopt(raw);
	EXPECT_TRUE(back.Equals("abc"));
}

TEST(KrArray, EntriesThatOwnStringsSurviveGrowth)
{
	kr::Array<Entry> entries;
	for (int i = 0; i < 40; ++i) {
		entries.PushBack(Entry{});
		// Fetched after the push, because growth may move the entries and leave an older reference
		// dangling.
		Entry& e = entries[entries.Count() - 1];
		e.host.Append("host").AppendInt(i);
		e.name.Append(L"name").AppendInt(i);
	}
	// Only 32-bit builds are held to 8 bytes, one 4-byte pointer for each string.
	static_assert(sizeof(void*) != 4 || sizeof(Entry) == 8);
	kr::Array<Entry> copy(entries);
	for (std::uint32_t i = 0; i < entries.Count(); ++i) {
		const std::string host = "host" + std::to_string(i);
		EXPECT_EQ(std::string(entries[i].host.Data(), entries[i].host.Count()), host);
		EXPECT_EQ(Str(copy[i].name), L"name" + std::to_wstring(i));
		EXPECT_NE(copy[i].name.Data(), entries[i].name.Data());
	}
	entries.Resize(3, 3);
	EXPECT_EQ(entries.Count(), 3u);
	// Slots 3 and 4 held "host3" and "host4" before the shrink; growing again must give empty
	// strings, not the old ones.
	entries.Resize(5, 5);
	EXPECT_TRUE(entries[4].host.IsEmpty());
}

TEST(KrArray, FixedStringRefusesToOverflow)
{
	kr::FixedWString<4> f;
	f.Append(L"abc");
	// 3 + 2 exceeds 4. The append is all or nothing: "abcd" is not left behind, and the fourth
	// unit is still free for the push below.
	EXPECT_THROW(f.Append(L"de"), kr::NotEnoughSpaceException);
	EXPECT_EQ(Str(f), L"abc");
	f.PushBack(L'd');
	EXPECT_THROW(f.PushBack(L'e'), kr::NotEnoughSpaceException);
	EXPECT_EQ(Str(f), L"abcd");

	EXPECT_THROW(f.AssignRange(L"12345"), kr::NotEnoughSpaceException);
	EXPECT_EQ(Str(f), L"abcd");
	f.AssignRange(L"xy");
	EXPECT_TRUE(f.Equals(L"xy"));

	kr::FixedWString<8> wide;
	wide.Append(L"12345");
	// The source's count decides, not its capacity: 5 units are refused, while 4 units from the
	// same 8-unit string fit.
	EXPECT_THROW(f.CopyFrom(wide), kr::NotEnoughSpaceException);
	EXPECT_TRUE(f.Equals(L"xy"));
	wide.AssignRange(L"1234");
	f.CopyFrom(wide);
	EXPECT_TRUE(f.Equals(L"1234"));
}

TEST(KrArray, AppendIntAndDigitWriters)
{
	// INT_MIN is the hard row: its magnitude, 2147483648, does not fit a signed 32-bit integer, so
	// it cannot simply be negated.
	const struct {
		std::int32_t value;
		const char* text;
	} cases[] = {
		{0, "0"}, {7, "7"}, {-1, "-1"}, {10, "10"}, {1234567890, "1234567890"},
		{INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		kr::TempWString w;
		w.Append(L"n=").AppendInt(c.value);
		EXPECT_EQ(Str(w), L"n=" + std::wstring(c.text, c.text + std::strlen(c.text)));
		char buffer[16] = {};
		const kr::IntDigits digits(c.value);
		EXPECT_EQ(digits.WriteA(buffer), std::strlen(c.text));
		EXPECT_STREQ(buffer, c.text);
	}
	wchar_t hex[4];
	kr::writeDigits(hex, 4, 0xBEEF, 16);
	EXPECT_EQ(std::wstring(hex, 4), L"BEEF");
	// The width is fixed at 4, so 42 is padded with leading zeros.
	kr::writeDigits(hex, 4, 42, 10);
	EXPECT_EQ(std::wstring(hex, 4), L"0042");
}

TEST(KrArray, FixedDigitsWritesTwoDecimals)
{
	// 1.125 is exact in binary, so it is a true tie: 112.5 hundredths become 113. 9.999 rounds to
	// 1000 hundredths and gains a digit. Negative zero shows no sign, and NaN prints as zero.
	const struct {
		float value;
		const char* text;
	} cases[] = {
		{70.0f, "70.00"}, {3.14159265f / 6, "0.52"}, {12.5f, "12.50"}, {0.05f, "0.05"},
		{1.125f, "1.13"},   // half away from zero
		{-1.125f, "-1.13"}, {-0.0f, "0.00"}, {0.0f, "0.00"}, {9.999f, "10.00"},
		{100.0f, "100.00"}, {std::nanf(""), "0.00"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		char buffer[32] = {};
		const kr::FixedDigits digits(c.value);
		EXPECT_EQ(digits.WriteA(buffer), std::strlen(c.text));
		EXPECT_STREQ(buffer, c.text);
	}
	char buffer[32] = {};
	// The top is 4294967295 hundredths, the largest unsigned 32-bit value.
	kr::FixedDigits(1e30f).WriteA(buffer);  // held at the top instead of overflowing
	EXPECT_STREQ(buffer, "42949672.95");
}

TEST(KrArray, TimePointsCompareAcrossTheWrap)
{
	const kr::TimeType::timepoint before{0xFFFFFFF0u};
	const kr::TimeType::timepoint after = before + 0x20;
	EXPECT_EQ(after.ticks, 0x10u);
	// Comparing the raw ticks would give the opposite answer, 0xFFFFFFF0 being greater than 0x10;
	// the order has to come from the wrapped difference, 0x20.
	EXPECT_TRUE(before < after);
	EXPECT_EQ(after - before, 0x20);
	EXPECT_EQ(before - after, -0x20);
	const kr::TimeType::timepoint now = kr::TimeType::timepoint::now();
	EXPECT_GE(kr::TimeType::timepoint::now() - now, 0);
	EXPECT_GT(kr::PerfCounter::now(), 0);
}
