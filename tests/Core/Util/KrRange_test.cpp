/*
 * Checks range search, comparison and hashing, mostly by running them beside slow, plain versions
 * that share none of their code. Tables of fixed cases cover the edges, and the random rounds use
 * fixed seeds, so a failure repeats on the next run. Search results are compared as pointers,
 * which works because both searches look at the same storage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Core/Util/KrRange.h"

namespace {

// Straightforward restatements, independent of the rolling hash.
template <typename T>
const T* NaiveSearch(const std::basic_string<T>& text, const std::basic_string<T>& pattern)
{
	if (pattern.size() > text.size()) return nullptr;
	// Adding the pattern size to i, instead of subtracting it from the text size, keeps the
	// unsigned bound from going below zero.
	for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
		if (text.compare(i, pattern.size(), pattern) == 0) return text.data() + i;
	return nullptr;
}

std::uint32_t ReferenceHash(const std::vector<std::uint8_t>& bytes)
{
	std::uint64_t a = 1;
	std::uint64_t b = 0;
	std::size_t words = bytes.size() / 4;
	// The inclusive bound gives one step more than there are whole words: 5 bytes take two steps,
	// the second with byte 4 alone, and 8 bytes take three, the last with word 0. Even a zero word
	// changes the hash, since b still gains a.
	for (std::size_t w = 0; w <= words; ++w) {
		std::uint32_t word = 0;
		for (std::size_t k = 0; k < 4; ++k) {
			const std::size_t i = w * 4 + k;
			if (i < bytes.size()) word |= std::uint32_t(bytes[i]) << (8 * k);
		}
		// The last step is the padded remainder (0 when the length is a multiple of 4).
		a = static_cast<std::uint32_t>(a + word) % 65521;
		// Uses the a just updated, which makes the result depend on the order of the words.
		b = (b + a) % 65521;
	}
	// Both sums are below 65521, so each fits its 16-bit half.
	return static_cast<std::uint32_t>(a | (b << 16));
}

}  // namespace

TEST(KrRange, SearchMatchesNaiveSearch)
{
	struct Case {
		std::wstring text;
		std::wstring pattern;
	};
	const Case cases[] = {
		{L"abcdef", L"def"},       // at the very end
		{L"abcdef", L"abc"},       // at the start
		{L"abcdef", L"abcdef"},    // whole text
		{L"abc", L"abcd"},         // pattern longer than the text
		{L"", L"a"},
		{L"aaaaab", L"aab"},
		{L"xyz", L"q"},
		{L"ab\\nc\\n", L"\\n"},
		{std::wstring(40, L'a') + L"b", std::wstring(33, L'a') + L"b"},  // window longer than 32
		{L"\xFFFF\x8000\xFFFF", L"\x8000\xFFFF"},                        // high units
	};
	for (const Case& c : cases) {
		// Narrowing garbles the high units, but this text is only a label for failures.
		SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
		const kr::RangeW text(c.text.data(), c.text.size());
		const auto found = kr::searchW(text, kr::RangeW(c.pattern.data(), c.pattern.size()));
		EXPECT_EQ(found.match, NaiveSearch(c.text, c.pattern));
		// Holds for misses too: textEnd is set even when match is null.
		EXPECT_EQ(found.textEnd, text.to);
	}
}

TEST(KrRange, ByteSearchAgreesWithNaiveOnRandomText)
{
	std::mt19937 rng(7);
	for (int round = 0; round < 300; ++round) {
		std::string text(rng() % 64, '\0');
		// Six possible values keep matches and near misses frequent. 0x80 to 0x82 are negative
		// where char is signed, so a search that mixes signed and unsigned bytes would disagree.
		for (char& c : text) c = static_cast<char>(rng() % 3 ? 'a' + rng() % 3 : 0x80 + rng() % 3);
		std::string pattern(1 + rng() % 6, '\0');
		for (char& c : pattern) c = static_cast<char>(rng() % 3 ? 'a' + rng() % 3 : 0x80 + rng() % 3);
		const kr::RangeA range(text.data(), text.size());
		EXPECT_EQ(range.Find(kr::RangeA(pattern.data(), pattern.size())).match, NaiveSearch(text, pattern))
			<< text << " / " << pattern;
	}
}

TEST(KrRange, FindFirstAndLast)
{
	const std::wstring text = L"a/b/c";
	const kr::RangeW range(text.data(), text.size());
	EXPECT_EQ(range.FindFirst(L'/'), text.data() + 1);
	EXPECT_EQ(range.FindLast(L'/'), text.data() + 3);
	EXPECT_EQ(range.FindFirst(L'x'), nullptr);
	EXPECT_EQ(range.FindLast(L'x'), nullptr);
	// An empty range has no last element, so a backward scan must not step in front of its start.
	EXPECT_EQ(kr::RangeW().FindLast(L'a'), nullptr);
	EXPECT_EQ(kr::RangeW::OfCString(L"hello").Size(), 5u);
	EXPECT_TRUE(kr::RangeW::OfCString(nullptr).IsEmpty());
}

TEST(KrRange, Comparisons)
{
	EXPECT_TRUE(kr::equalW(L"abc", L"abc"));
	EXPECT_FALSE(kr::equalW(L"abc", L"abd"));
	EXPECT_FALSE(kr::equalW(L"abc", L"ab"));
	EXPECT_TRUE(kr::equalW(kr::RangeW(), L""));

	const std::string ports = "ports";
	EXPECT_FALSE(kr::rangeNotEqual(kr::RangeA(ports.data(), ports.size()), "ports"));
	EXPECT_TRUE(kr::rangeNotEqual("Ports", "ports"));  // byte for byte, no case folding
	// A prefix is not enough: the lengths 4 and 5 already differ.
	EXPECT_TRUE(kr::rangeNotEqual("port", "ports"));
	EXPECT_TRUE(kr::rangeEqual("", kr::RangeA()));
}

TEST(KrRange, HashMatchesReference)
{
	std::mt19937 rng(3);
	// Sizes 0 to 39 meet each remainder of 4 ten times, so both padded and zero last words occur.
	for (std::size_t size = 0; size < 40; ++size) {
		std::vector<std::uint8_t> bytes(size);
		for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
		SCOPED_TRACE(size);
		EXPECT_EQ(kr::hashRange(kr::RangeA(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
			ReferenceHash(bytes));
	}
	// Words big enough that the 32-bit sum wraps before the modulus.
	const std::vector<std::uint8_t> high(16, 0xFF);
	// In the first step 1 + 0xFFFFFFFF wraps to 0, so a becomes 0; without the wrap it would be
	// 225.
	EXPECT_EQ(kr::hashRange(kr::RangeA(reinterpret_cast<const char*>(high.data()), high.size())), ReferenceHash(high));
}

TEST(KrRange, HashOfShortRanges)
{
	EXPECT_EQ(kr::hashRange(kr::RangeA()), 1u | (1u << 16));
	// One to three bytes use only the padded word step: a = 1 + t, b = a.
	const struct {
		const char* text;
		std::uint32_t word;
	} cases[] = {{"a", 0x61}, {"ab", 0x6261}, {"abc", 0x636261}};
	for (const auto& c : cases) {
		// For "abc", 1 + 0x636261 is 6513250, which leaves 26671; b starts at 0 and gains a once,
		// so both halves are equal.
		const std::uint32_t a = (1 + c.word) % 65521;
		EXPECT_EQ(kr::hashRange(c.text), a | (a << 16)) << c.text;
	}
}
