#pragma once
// kr::Range: a read-only [from, to) view over UTF-16 units or bytes, the argument type of
// appends, searches, comparisons and hash-map keys, with the search, compare and hash
// functions over such views. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace kr {

// Result of a pattern search: the match (null when absent) and the end of the searched text.
template <typename T>
struct SearchResult {
	const T* match;
	const T* textEnd;

	explicit operator bool() const { return match != nullptr; }
};

template <typename T>
struct Range {
	const T* from = nullptr;
	const T* to = nullptr;

	constexpr Range() = default;
	constexpr Range(const T* begin, const T* end) : from(begin), to(end) {}
	constexpr Range(const T* data, std::size_t count) : from(data), to(data + count) {}
	// A zero-terminated text; null is the empty range.
	Range(const T* text) : from(text), to(text ? text + Length(text) : text) {}

	// [data, data + count) of any in-house string or array with these elements.
	template <typename S>
	static Range Of(const S& value)
	{
		return Range(value.Data(), value.Data() + value.Count());
	}
	// The range of a zero-terminated text (null gives the empty range).
	static Range OfCString(const T* text) { return Range(text); }

	const T* begin() const { return from; }
	const T* end() const { return to; }
	const T* Data() const { return from; }
	std::uint32_t Size() const { return static_cast<std::uint32_t>(to - from); }
	bool IsEmpty() const { return from == to; }
	const T& operator[](std::size_t i) const { return from[i]; }

	// First or last occurrence of one element, or null.
	const T* FindFirst(T unit) const;
	const T* FindLast(T unit) const;
	// First occurrence of a pattern (the rolling-hash search); a pattern longer than the
	// text is never found, an empty pattern matches at the start.
	SearchResult<T> Find(Range pattern) const;

private:
	static std::size_t Length(const T* text)
	{
		std::size_t n = 0;
		while (text[n] != T()) ++n;
		return n;
	}
};

template <typename T>
Range(const T*, const T*) -> Range<T>;

using RangeA = Range<char>;     // bytes: CP949 or UTF-8 text, raw file data
using RangeW = Range<wchar_t>;  // UTF-16 units

// First occurrence of pattern in text, by a rolling hash confirmed element by element.
SearchResult<wchar_t> searchW(RangeW text, RangeW pattern);
SearchResult<char> searchA(RangeA text, RangeA pattern);

// Same length and same units.
bool equalW(RangeW a, RangeW b);
// Byte ranges: different lengths are unequal, else compared byte by byte.
bool rangeNotEqual(RangeA a, RangeA b);
bool rangeEqual(RangeA a, RangeA b);

// 32-bit hash of a byte range (Adler-style sums over little-endian 32-bit words, the last
// 1 to 3 bytes zero-padded into one more word); the hash of every text-keyed map.
std::uint32_t hashRange(RangeA bytes);

// Hash and equality functors so that standard unordered maps can be keyed by byte ranges.
struct RangeHash {
	std::size_t operator()(RangeA key) const { return hashRange(key); }
};
struct RangeEqual {
	bool operator()(RangeA a, RangeA b) const { return rangeEqual(a, b); }
};

template <typename T>
const T* Range<T>::FindFirst(T unit) const
{
	for (const T* p = from; p != to; ++p)
		if (*p == unit) return p;
	return nullptr;
}

template <typename T>
const T* Range<T>::FindLast(T unit) const
{
	for (const T* p = to; p != from;)
		if (*--p == unit) return p;
	return nullptr;
}

template <>
inline SearchResult<char> Range<char>::Find(Range pattern) const
{
	return searchA(*this, pattern);
}

template <>
inline SearchResult<wchar_t> Range<wchar_t>::Find(Range pattern) const
{
	return searchW(*this, pattern);
}

}  // namespace kr
