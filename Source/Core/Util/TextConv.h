#pragma once
// Text conversions appended straight into in-house strings: UTF-16 to CP949
// (kr::CP949View), CP949 to UTF-16 (kr::WideView) and UTF-8 to UTF-16 (kr::Utf8View), all
// through the system's code-page conversion (code page 949 and UTF-8, no flags), so invalid
// bytes convert the way the system converts them. A view measures its output once when made;
// an append reserves exactly that room and never writes past it. Also the replace-while-
// appending operation and the code page 949 lead-byte test.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

// The code page 949 description read once at program start (GetCPInfo).
struct CodePage949Info {
	static constexpr int MAX_LEAD_RANGES = 6;

	std::uint32_t maxCharSize;
	// Inclusive lead-byte ranges, pairs of first and last byte, ended by a 0, 0 pair.
	std::uint8_t leadBytes[MAX_LEAD_RANGES * 2];

	bool IsLeadByte(std::uint8_t byte) const;
	static const CodePage949Info& Get();
};

namespace kr {

// True when the byte begins a two-byte CP949 character.
bool isCP949LeadByte(char byte);

namespace textconv {
// The system conversions behind the views (TextConv.cpp). Measure*: the output length of the
// whole input. Convert*: converts the whole input into out, writing at most capacity
// elements; returns the elements written. Inputs of more than 2^31 - 1 elements convert to
// nothing.
std::uint32_t MeasureCP949FromWide(RangeW text);
std::uint32_t ConvertCP949FromWide(RangeW text, char* out, std::uint32_t capacity);
std::uint32_t MeasureWideFromCP949(RangeA text);
std::uint32_t ConvertWideFromCP949(RangeA text, wchar_t* out, std::uint32_t capacity);
std::uint32_t MeasureWideFromUtf8(RangeA text);
std::uint32_t ConvertWideFromUtf8(RangeA text, wchar_t* out, std::uint32_t capacity);

// Reserves length more elements of out, lets convert write them, and keeps the count of
// what it wrote.
template <typename S, typename Convert>
void AppendConverted(S& out, std::uint32_t length, Convert convert)
{
	if (length == 0) return;
	const std::uint32_t count = out.Count();
	const std::uint32_t total = ary::_pri_::CheckedCount(count, length);
	out.Resize(count, total).Resize(total, total);
	const std::uint32_t written = convert(out.Data() + count, length);
	out.Resize(count + written, total);
}
}  // namespace textconv

// UTF-16 text to CP949.
class CP949View {
public:
	explicit CP949View(RangeW text) : source(text), length(textconv::MeasureCP949FromWide(text)) {}

	RangeW Source() const { return source; }
	std::uint32_t Length() const { return length; }  // CP949 bytes of the converted text

	// Appends to a narrow string (a temporary, or any narrow storage).
	template <typename D>
	void AppendTo(ary::_pri_::WrapImpl<D, char>& out) const
	{
		textconv::AppendConverted(out, length, [this](char* at, std::uint32_t room) {
			return textconv::ConvertCP949FromWide(source, at, room);
		});
	}
	// Writes into a caller buffer of at least Length() bytes; returns the bytes written, no
	// terminator.
	std::uint32_t CopyTo(char* buffer) const { return textconv::ConvertCP949FromWide(source, buffer, length); }

private:
	RangeW source;
	std::uint32_t length;
};

namespace textconv {
// What the two views into UTF-16 share: the byte range, its measured length and the
// conversion that fills the reserved room.
class WideFromBytes {
public:
	RangeA Source() const { return source; }
	std::uint32_t Length() const { return length; }  // UTF-16 units of the converted text

	// Appends to a UTF-16 string of either storage (a temporary, or a heap string with
	// exact growth).
	template <typename D>
	void AppendTo(ary::_pri_::WrapImpl<D, wchar_t>& out) const
	{
		AppendConverted(out, length, [this](wchar_t* at, std::uint32_t room) { return convert(source, at, room); });
	}

protected:
	using Measure = std::uint32_t (*)(RangeA text);
	using Convert = std::uint32_t (*)(RangeA text, wchar_t* out, std::uint32_t capacity);

	WideFromBytes(RangeA text, Measure measure, Convert conversion)
		: source(text), length(measure(text)), convert(conversion)
	{
	}

	RangeA source;
	std::uint32_t length;
	Convert convert;
};
}  // namespace textconv

// CP949 text to UTF-16.
class WideView : public textconv::WideFromBytes {
public:
	explicit WideView(RangeA text)
		: WideFromBytes(text, textconv::MeasureWideFromCP949, textconv::ConvertWideFromCP949)
	{
	}

	template <typename D>
	void AppendToHeap(ary::_pri_::WrapImpl<D, wchar_t>& out) const { AppendTo(out); }
	// Appends to a fixed string; more than its capacity in all throws
	// kr::NotEnoughSpaceException and writes nothing.
	template <std::uint32_t N>
	void AppendToFixed(FixedWString<N>& out) const
	{
		const std::uint32_t count = out.Count();
		wchar_t* at = out.Extend(length);
		out.Truncate(count + convert(source, at, length));
	}
	void AppendToFixed21(FixedWString<21>& out) const { AppendToFixed(out); }
};

// UTF-8 text to UTF-16.
class Utf8View : public textconv::WideFromBytes {
public:
	explicit Utf8View(RangeA text)
		: WideFromBytes(text, textconv::MeasureWideFromUtf8, textconv::ConvertWideFromUtf8)
	{
	}

	template <typename D>
	void AppendToString(ary::_pri_::WrapImpl<D, wchar_t>& out) const { AppendTo(out); }
};

// A zero-terminated CP949 text converted to a new UTF-16 temporary, with a zero unit stored
// after the last element (not counted). Null converts as the empty text.
TempWString toWideCP949(const char* text);

// Appends text to out with every occurrence of pattern replaced by replacement. The CP949
// form converts each piece of text between occurrences to UTF-16. An empty pattern replaces
// nothing.
void appendReplacing(TempWString& out, RangeW text, RangeW pattern, RangeW replacement);
void appendReplacing(TempWString& out, RangeA text, RangeA pattern, RangeW replacement);

namespace ary::_pri_ {
template <typename Store, typename T>
WrapImpl<Store, T>& WrapImpl<Store, T>::AppendCP949(const CP949View& view)
{
	view.AppendTo(*this);
	return *this;
}
template <typename Store, typename T>
WrapImpl<Store, T>& WrapImpl<Store, T>::AppendCP949(const WideView& view)
{
	view.AppendTo(*this);
	return *this;
}
}  // namespace ary::_pri_

}  // namespace kr
