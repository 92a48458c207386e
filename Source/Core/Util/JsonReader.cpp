#include "Core/Util/JsonReader.h"

#include <cstring>

#include "Core/Util/TextConv.h"

namespace kr {

namespace {

// Nesting that SkipValue follows before it calls the text invalid: skipping recurses, and a
// file of nothing but brackets must not exhaust the stack.
constexpr std::uint32_t MAX_SKIP_DEPTH = 256;

bool IsWhitespace(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDecimalDigit(char c)
{
	return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The digit value of c in base (8, 10 or 16), or -1.
int DigitValue(char c, std::uint32_t base)
{
	int value = -1;
	if (c >= '0' && c <= '9') value = c - '0';
	else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
	else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
	return value >= 0 && static_cast<std::uint32_t>(value) < base ? value : -1;
}

// What a backslash followed by c stands for.
char EscapeMeaning(char c)
{
	switch (c) {
	case 'a': return '\a';
	case 'b': return '\b';
	case 'f': return '\f';
	case 'n': return '\n';
	case 'r': return '\r';
	case 't': return '\t';
	default: return c;  // a quote, a backslash, a slash or anything else: itself
	}
}

}  // namespace

JsonReader::JsonReader(void* context, JsonRefill refill) : context(context), refill(refill) {}

bool JsonReader::Fill()
{
	if (position < end) return true;
	if (sourceEnded) return false;
	std::uint32_t n = 0;
	try {
		n = refill(context, buffer, BUFFER_SIZE);
	} catch (const EofException&) {
		n = 0;
	}
	// A source that reports nothing, or more than it was given room for, has ended: trusting
	// it would loop forever or read past the buffer.
	if (n == 0 || n > BUFFER_SIZE) {
		sourceEnded = true;
		position = end = 0;
		return false;
	}
	position = 0;
	end = n;
	return true;
}

bool JsonReader::TryPeek(char& byte)
{
	if (!Fill()) return false;
	byte = buffer[position];
	return true;
}

char JsonReader::Peek()
{
	char byte;
	if (!TryPeek(byte)) throw EofException{};
	return byte;
}

void JsonReader::Advance()
{
	if (!Fill()) throw EofException{};
	if (buffer[position] == '\n') ++line;
	++position;
}

char JsonReader::Get()
{
	const char byte = Peek();
	Advance();
	return byte;
}

void JsonReader::SkipWhitespace()
{
	char c;
	while (TryPeek(c) && IsWhitespace(c)) Advance();
}

char JsonReader::ExpectOneOf(const char* set)
{
	SkipWhitespace();
	const char c = Get();
	if (c == 0 || std::strchr(set, c) == nullptr) throw InvalidSourceException{};
	return c;
}

std::uint8_t JsonReader::Begin(char open, char close)
{
	SkipWhitespace();
	if (Get() != open) throw InvalidSourceException{};
	const std::uint8_t saved = pending;
	SkipWhitespace();
	if (Peek() == close) {
		Advance();
		pending = 0;
	} else {
		pending = static_cast<std::uint8_t>(close);
	}
	return saved;
}

void JsonReader::Next()
{
	SkipWhitespace();
	char c;
	if (!TryPeek(c)) {
		if (pending != TOP_LEVEL) throw InvalidSourceException{};
		pending = 0;
		return;
	}
	Advance();
	if (c == ',') return;
	if (static_cast<std::uint8_t>(c) != pending) throw InvalidSourceException{};
	pending = 0;
}

void JsonReader::ReadStringBody(char quote, TempString* out)
{
	for (;;) {
		// Copy the run up to a backslash or the quote straight from the buffer.
		if (!Fill()) throw EofException{};
		std::uint32_t stop = position;
		while (stop < end && buffer[stop] != '\\' && buffer[stop] != quote) {
			if (buffer[stop] == '\n') ++line;
			++stop;
		}
		if (out != nullptr) out->Append(RangeA(buffer + position, buffer + stop));
		position = stop;
		if (stop == end) continue;

		if (Get() == quote) return;
		const char meaning = EscapeMeaning(Get());
		if (out != nullptr) out->PushBack(meaning);
	}
}

void JsonReader::ReadQuoted(TempString* out)
{
	const char quote = ExpectOneOf("\"'");
	ReadStringBody(quote, out);
}

TempString JsonReader::ReadKey()
{
	TempString key = TempString::InitReserved();
	ReadQuoted(&key);
	ExpectOneOf(":");
	return key;
}

std::int32_t JsonReader::ReadInt()
{
	SkipWhitespace();
	bool negative = false;
	if (Peek() == '-') {
		Advance();
		negative = true;
	}
	std::uint32_t base = 10;
	char c = Peek();
	if (c == '0') {
		Advance();
		if (!TryPeek(c)) {
			Next();
			return 0;
		}
		if (IsDecimalDigit(c)) {
			base = 8;
		} else if (c == 'x' || c == 'X') {
			Advance();
			base = 16;
		} else {
			Next();
			return 0;
		}
	} else if (c < '1' || c > '9') {
		throw InvalidSourceException{};
	}
	// Digits wrap around in 32 bits, as the format has always read them.
	std::uint32_t value = 0;
	int digit;
	while (TryPeek(c) && (digit = DigitValue(c, base)) >= 0) {
		Advance();
		value = value * base + static_cast<std::uint32_t>(digit);
	}
	Next();
	if (negative) value = 0u - value;
	return static_cast<std::int32_t>(value);
}

float JsonReader::ReadFloat()
{
	SkipWhitespace();
	bool negative = false;
	if (Peek() == '-') {
		Advance();
		negative = true;
	}
	// i: the digits before the first '.'; the fraction: the digits right after it, over ten
	// to the number of bytes after the '.'. Extended precision keeps long fractions exact
	// enough where a 32-bit fraction would overflow.
	std::uint32_t whole = 0;
	long double fraction = 0.0L;
	std::uint32_t bytesAfterDot = 0;
	bool seenDot = false;
	bool fractionDigits = true;  // still in the run of digits right after the '.'
	char c;
	while (TryPeek(c) && (IsDecimalDigit(c) || c == '.')) {
		Advance();
		if (!seenDot) {
			if (c == '.') seenDot = true;
			else whole = whole * 10u + static_cast<std::uint32_t>(c - '0');
			continue;
		}
		++bytesAfterDot;
		if (c == '.') fractionDigits = false;
		else if (fractionDigits) fraction = fraction * 10.0L + static_cast<long double>(c - '0');
	}
	Next();
	long double value = whole;
	if (bytesAfterDot > 0) {
		long double scale = 1.0L;
		for (std::uint32_t k = 0; k < bytesAfterDot; ++k) scale *= 10.0L;
		value += fraction / scale;
	}
	const float result = static_cast<float>(value);
	return negative ? -result : result;
}

bool JsonReader::ReadBool()
{
	SkipWhitespace();
	char word[6] = {};
	std::uint32_t length = 0;
	char c;
	while (TryPeek(c) && c >= 'a' && c <= 'z') {
		Advance();
		if (length < sizeof word) word[length] = c;
		++length;
	}
	Next();
	if (length == 4 && std::memcmp(word, "true", 4) == 0) return true;
	if (length == 5 && std::memcmp(word, "false", 5) == 0) return false;
	throw InvalidSourceException{};
}

TempString JsonReader::ReadString()
{
	TempString text = TempString::InitReserved();
	ReadQuoted(&text);
	Next();
	return text;
}

String JsonReader::ReadStringA()
{
	const TempString text = ReadString();
	return String::FromRange(text.Range());
}

WString JsonReader::ReadStringW()
{
	const TempString text = ReadString();
	WString wide;
	Utf8View(text.Range()).AppendToString(wide);
	return wide;
}

void JsonReader::SkipValue()
{
	// Depth of the SkipValue calls on the stack, across readers of this thread.
	thread_local std::uint32_t depth = 0;
	struct DepthGuard {
		DepthGuard()
		{
			if (++depth > MAX_SKIP_DEPTH) {
				--depth;
				throw InvalidSourceException{};
			}
		}
		~DepthGuard() { --depth; }
	} guard;

	SkipWhitespace();
	const char c = Peek();
	if (c == '"' || c == '\'') {
		SkipString();
	} else if (c == '[') {
		SkipArray();
	} else if (c == '{') {
		SkipObject();
	} else {
		// A bare word or a number in any form the value readers accept: letters and digits
		// (true, false, 0x1F), and the '-' and '.' of negative and fractional numbers.
		// An empty word is no value: "[1,]" and {"a":} are refused as the typed reads
		// refuse them.
		char b;
		std::uint32_t length = 0;
		while (TryPeek(b) && (IsAsciiLetter(b) || IsDecimalDigit(b) || b == '-' || b == '.')) {
			Advance();
			++length;
		}
		if (length == 0) throw InvalidSourceException{};
		Next();
	}
}

void JsonReader::SkipString()
{
	const char quote = Get();
	ReadStringBody(quote, nullptr);
	Next();
}

void JsonReader::SkipArray()
{
	const std::uint8_t saved = Begin('[', ']');
	while (pending != 0) SkipValue();
	pending = saved;
	Next();
}

void JsonReader::SkipObject()
{
	ForEachMember([this](RangeA) { SkipValue(); });
}

KeyIndexMap::KeyIndexMap(std::initializer_list<const char*> names) : index(INITIAL_BUCKETS)
{
	index.max_load_factor(1.0f);
	int i = 0;
	for (const char* name : names) index.emplace(RangeA(name), i++);
}

int KeyIndexMap::Find(RangeA key) const
{
	const auto found = index.find(key);
	return found == index.end() ? NOT_FOUND : found->second;
}

}  // namespace kr
