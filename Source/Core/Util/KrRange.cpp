/*
 * Searches, compares and hashes ranges by their raw element bytes. Both public searches run one
 * template, which slides a hash over the text and confirms each hash match with memcmp, so a
 * collision costs time but never gives a false match. The map hash is a separate algorithm with
 * its own running sums.
 */
#include "Core/Util/KrRange.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kr {

namespace {

constexpr std::uint32_t Rotl(std::uint32_t x, std::uint32_t n)
{
	n &= 31;
	// A shift by 32 would be undefined, so a rotation by 0 returns early.
	return n ? (x << n) | (x >> (32 - n)) : x;
}

// Going through the unsigned type prevents sign extension: a char holding 0xE9 contributes 0xE9,
// not 0xFFFFFFE9.
template <typename T>
std::uint32_t Unit(T element)
{
	return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(element));
}

// Rolling-hash search: each window's hash is kept up to date as one element leaves and
// one enters, and only windows whose hash matches the pattern's are compared.
template <typename T>
SearchResult<T> Search(Range<T> text, Range<T> pattern)
{
	const std::size_t n = text.Size();
	const std::size_t m = pattern.Size();
	if (m == 0) return {text.from, text.to};
	if (n < m) return {nullptr, text.to};

	std::uint32_t patternHash = 0;
	std::uint32_t windowHash = 0;
	for (std::size_t i = 0; i < m; ++i) {
		patternHash = Rotl(patternHash ^ Unit(pattern.from[i]), 9);
		windowHash = Rotl(windowHash ^ Unit(text.from[i]), 9);
	}
	// An element has been rotated by 9 once per step, m times in all, when it leaves the window.
	// XOR with the same rotation cancels it exactly; for m = 5 that is 45 % 32 = 13.
	const std::uint32_t leaveShift = static_cast<std::uint32_t>((9 * (m % 32)) % 32);
	const T* window = text.from;
	const T* const last = text.to - m;
	for (;;) {
		if (windowHash == patternHash && std::memcmp(window, pattern.from, m * sizeof(T)) == 0)
			return {window, text.to};
		// This test must precede the hash update, since window[m] lies past the text at the last
		// window.
		if (window == last) return {nullptr, text.to};
		windowHash = Rotl(windowHash ^ Rotl(Unit(window[0]), leaveShift) ^ Unit(window[m]), 9);
		++window;
	}
}

}  // namespace

SearchResult<wchar_t> searchW(RangeW text, RangeW pattern)
{
	return Search(text, pattern);
}

SearchResult<char> searchA(RangeA text, RangeA pattern)
{
	return Search(text, pattern);
}

bool equalW(RangeW a, RangeW b)
{
	return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.from, b.from, a.Size() * sizeof(wchar_t)) == 0);
}

bool rangeNotEqual(RangeA a, RangeA b)
{
	if (a.Size() != b.Size()) return true;
	return a.Size() != 0 && std::memcmp(a.from, b.from, a.Size()) != 0;
}

bool rangeEqual(RangeA a, RangeA b)
{
	return !rangeNotEqual(a, b);
}

std::uint32_t hashRange(RangeA bytes)
{
	constexpr std::uint32_t MOD = 65521;
	const auto* p = reinterpret_cast<const unsigned char*>(bytes.from);
	const std::size_t size = bytes.Size();
	std::uint32_t a = 1;
	std::uint32_t b = 0;
	std::size_t i = 0;
	for (; i + 4 <= size; i += 4) {
		const std::uint32_t word = p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (std::uint32_t(p[i + 3]) << 24);
		// The addition wraps at 32 bits before the modulus; a wider sum would change hash values.
		a = (a + word) % MOD;
		b = (b + a) % MOD;
	}
	// The 0 to 3 bytes left make one more word, zero-padded (0 when none are left).
	std::uint32_t tail = 0;
	for (std::size_t k = 0; i + k < size; ++k) tail |= std::uint32_t(p[i + k]) << (8 * k);
	// This round runs even without leftover bytes, so an empty range hashes to 0x10001.
	a = (a + tail) % MOD;
	b = (b + a) % MOD;
	return a | (b << 16);
}

}  // namespace kr
