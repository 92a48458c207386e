#pragma once
// kr::JsonReader: a pull reader for the relaxed JSON of the settings, server list, map and
// quest files, reading from a source through an 8192-byte buffer without ever holding the
// whole text. The grammar: strings quoted with " or ', integers also in hexadecimal (0x) and
// octal (leading 0), no null, an optional comma after the top-level value, repeated member
// names handed to the caller each time. KeyIndexMap dispatches on member names. Portable: no
// Windows header.
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrRange.h"

namespace kr {

// Places between 1 and capacity bytes at the start of buffer and returns their number, or
// throws kr::EofException when the source has nothing more.
using JsonRefill = std::uint32_t (*)(void* context, char* buffer, std::uint32_t capacity);

// Syntax errors throw kr::InvalidSourceException; a source that ends where a byte is
// required throws kr::EofException. Either leaves the reader unusable.
//
// Every object reader has the shape of ForEachMember; an array reader is
//   const std::uint8_t saved = reader.Begin('[', ']');
//   while (reader.Pending() != 0) { read one value; }
//   reader.Restore(saved);
//   reader.Next();
class JsonReader {
public:
	static constexpr std::uint32_t BUFFER_SIZE = 8192;
	static constexpr std::uint8_t TOP_LEVEL = 0xFF;  // pending closer outside any collection

	JsonReader(void* context, JsonRefill refill);
	JsonReader(const JsonReader&) = delete;
	JsonReader& operator=(const JsonReader&) = delete;

	// Byte level. Peek and Get throw kr::EofException at the end of the source.
	char Peek();
	void Advance();
	char Get();
	// Consumes spaces, tabs, CR and LF; stops at any other byte or at the end of the source.
	void SkipWhitespace();
	// Skips whitespace and gets one byte, which must be one of the NUL-terminated set.
	char ExpectOneOf(const char* set);

	// Structure.
	// Opens a collection ('{' '}' or '[' ']') and returns the pending closer to restore when
	// the collection is done; an empty collection leaves Pending() at 0 at once.
	std::uint8_t Begin(char open, char close);
	// After every value: ',' (more follows) or the pending closer (Pending() becomes 0). At the
	// top level the end of the source is accepted too.
	void Next();
	std::uint8_t Pending() const { return pending; }
	void Restore(std::uint8_t saved) { pending = saved; }
	// A member name with escapes resolved, and the ':' after it.
	TempString ReadKey();
	// Reads one object, calling handler(RangeA key) for every member; the handler must
	// consume the value (with a read or SkipValue).
	template <typename Handler>
	void ForEachMember(Handler&& handler);

	// Values; each consumes the value and then calls Next.
	std::int32_t ReadInt();
	float ReadFloat();
	bool ReadBool();
	// A quoted string, bytes as stored with escapes resolved (no code-page conversion).
	TempString ReadString();
	String ReadStringA();
	// The string converted from UTF-8 to UTF-16.
	WString ReadStringW();
	// Skips a string, array, object or bare word (true, false, a number of any form that the
	// number readers accept).
	void SkipValue();

	// The line of the next unread byte, from 1 (for messages about bad files).
	std::uint32_t LineNumber() const { return line; }

private:
	void* context;
	JsonRefill refill;
	char buffer[BUFFER_SIZE];
	std::uint32_t position = 0;
	std::uint32_t end = 0;
	std::uint8_t pending = TOP_LEVEL;
	bool sourceEnded = false;
	std::uint32_t line = 1;

	// Refills an empty buffer; false at the end of the source.
	bool Fill();
	// Peeks without throwing; false at the end of the source.
	bool TryPeek(char& byte);
	// The body of a string after its opening quote, up to the closing quote. Appends to out
	// when it is not null.
	void ReadStringBody(char quote, TempString* out);
	// Skips whitespace, gets the opening quote and reads the body.
	void ReadQuoted(TempString* out);
	// The skips of SkipValue, each at the value's first byte and ending with Next.
	void SkipString();
	void SkipArray();
	void SkipObject();
};

template <typename Handler>
void JsonReader::ForEachMember(Handler&& handler)
{
	const std::uint8_t saved = Begin('{', '}');
	while (pending != 0) {
		TempString key = ReadKey();
		handler(key.Range());
	}
	pending = saved;
	Next();
}

// A map from a member name to its index in a fixed list of names, for dispatching on keys.
// The names are borrowed: they must outlive the map (string literals, as in use).
class KeyIndexMap {
public:
	static constexpr int NOT_FOUND = -1;

	explicit KeyIndexMap(std::initializer_list<const char*> names);
	// The name's index in the list (byte-wise equality), or NOT_FOUND.
	int Find(RangeA key) const;

private:
	static constexpr std::size_t INITIAL_BUCKETS = 8;
	std::unordered_map<RangeA, int, RangeHash, RangeEqual> index;
};

}  // namespace kr
