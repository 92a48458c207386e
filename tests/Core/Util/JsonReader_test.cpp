#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Util/JsonReader.h"

namespace {

// A source over a string that delivers at most `chunk` bytes per refill.
struct StringSource {
	std::string text;
	std::uint32_t chunk;
	size_t at = 0;
	int refills = 0;

	static std::uint32_t Refill(void* context, char* buffer, std::uint32_t capacity)
	{
		auto* self = static_cast<StringSource*>(context);
		++self->refills;
		if (self->at >= self->text.size()) throw kr::EofException{};
		std::uint32_t n = std::min<std::uint32_t>(capacity, self->chunk);
		n = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(self->text.size() - self->at));
		self->text.copy(buffer, n, self->at);
		self->at += n;
		return n;
	}
};

// The two deliveries every grammar case is read through: one byte per read, and as much
// as the reader asks for.
constexpr std::uint32_t CHUNKS[] = {1, kr::JsonReader::BUFFER_SIZE};

enum class Outcome { Ok, Invalid, Eof };

const char* Name(Outcome outcome)
{
	switch (outcome) {
	case Outcome::Ok: return "ok";
	case Outcome::Invalid: return "InvalidSourceException";
	default: return "EofException";
	}
}

template <typename Body>
Outcome ReadWith(const std::string& text, std::uint32_t chunk, Body body)
{
	StringSource source{text, chunk};
	kr::JsonReader reader(&source, &StringSource::Refill);
	try {
		body(reader);
	} catch (const kr::InvalidSourceException&) {
		return Outcome::Invalid;
	} catch (const kr::EofException&) {
		return Outcome::Eof;
	}
	return Outcome::Ok;
}

std::string Str(kr::RangeA range)
{
	return std::string(range.from, range.to);
}

}  // namespace

// The grammar, read as a whole top-level value with SkipValue (which walks every member and
// element with the structure operations).
TEST(JsonReader, GrammarAcceptsAndRefuses)
{
	struct Case {
		const char* text;
		Outcome outcome;
	};
	const Case cases[] = {
		{"{}", Outcome::Ok},
		{" { \r\n\t} ", Outcome::Ok},
		{"[]", Outcome::Ok},
		{"{\"a\":1}", Outcome::Ok},
		{"{\"a\":1},", Outcome::Ok},                 // a comma after the top-level value
		{"{\"a\":1}, anything at all", Outcome::Ok},  // ... and the rest is not read
		{"{\"a\":1}\r\n", Outcome::Ok},
		{"{'a':\"x'y\", \"b\":'x\"y'}", Outcome::Ok},  // either quote, the other one is text
		{"{\"a\":[1,{\"b\":[true,false,0x1F,017]},'s',[]],\"c\":{}}", Outcome::Ok},
		{"{\"a\":\"\\\"\\\\\\/\\u\"}", Outcome::Ok},
		{"{\"a\":-5,\"b\":1.5,\"c\":-0.25}", Outcome::Ok},  // skipped numbers of every form
		{"{\"a\":1,\"a\":2}", Outcome::Ok},
		{"", Outcome::Eof},
		{"   ", Outcome::Eof},
		{"{", Outcome::Eof},
		{"{\"a\":\"abc", Outcome::Eof},   // the source ends inside a string
		{"{\"a", Outcome::Eof},
		{"{\"a\":1,}", Outcome::Invalid},  // a comma after the last member
		{"[1,2,]", Outcome::Invalid},
		{"{\"a\":1} x", Outcome::Invalid},  // text after the top-level value
		{"{\"a\":1}}", Outcome::Invalid},
		{"{\"a\":1},,", Outcome::Ok},       // one comma ends the reading
		{"{\"a\" 1}", Outcome::Invalid},    // no ':'
		{"{a:1}", Outcome::Invalid},        // a bare key
		{"{\"a\":1", Outcome::Invalid},     // the end of the source inside a collection
		{"{\"a\":1 \"b\":2}", Outcome::Invalid},
		{"[1 2]", Outcome::Invalid},
		{"{\"a\":}", Outcome::Invalid},  // a member without a value
		{"\xEF\xBB\xBF{}", Outcome::Invalid},  // a byte-order mark is not whitespace
		{"{\"a\":[1}", Outcome::Invalid},
	};
	for (std::uint32_t chunk : CHUNKS) {
		for (const Case& c : cases) {
			SCOPED_TRACE(testing::Message() << "chunk " << chunk << ": " << c.text);
			const Outcome got = ReadWith(c.text, chunk, [](kr::JsonReader& reader) { reader.SkipValue(); });
			EXPECT_STREQ(Name(got), Name(c.outcome));
		}
	}
}

TEST(JsonReader, ForEachMemberHandsEveryKeyIncludingRepeats)
{
	for (std::uint32_t chunk : CHUNKS) {
		SCOPED_TRACE(chunk);
		std::vector<std::string> keys;
		std::vector<int> values;
		const Outcome got = ReadWith("{ \"k\" : 1 , 'k':2,\"a\\tb\":3 }", chunk, [&](kr::JsonReader& reader) {
			reader.ForEachMember([&](kr::RangeA key) {
				keys.push_back(Str(key));
				values.push_back(reader.ReadInt());
			});
		});
		EXPECT_EQ(got, Outcome::Ok);
		EXPECT_EQ(keys, (std::vector<std::string>{"k", "k", "a\tb"}));
		EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));

		int calls = 0;
		EXPECT_EQ(ReadWith(" {  } ", chunk, [&](kr::JsonReader& reader) { reader.ForEachMember([&](kr::RangeA) { ++calls; }); }),
			Outcome::Ok);
		EXPECT_EQ(calls, 0);
	}
}

TEST(JsonReader, ReadsIntegersInEveryForm)
{
	struct Case {
		const char* text;
		Outcome outcome;
		std::int32_t value;
	};
	const Case cases[] = {
		{"-12", Outcome::Ok, -12},
		{"0x1F", Outcome::Ok, 31},
		{"0X1f", Outcome::Ok, 31},
		{"017", Outcome::Ok, 15},
		{"0", Outcome::Ok, 0},
		{"-0", Outcome::Ok, 0},
		{" \t42\r\n", Outcome::Ok, 42},
		{"2147483647", Outcome::Ok, 2147483647},
		{"-2147483648", Outcome::Ok, -2147483647 - 1},
		{"4294967295", Outcome::Ok, -1},  // 32 bits, wrapping
		{"4294967296", Outcome::Ok, 0},
		{"0x", Outcome::Ok, 0},
		{"08", Outcome::Invalid, 0},   // 8 is no octal digit
		{"1.5", Outcome::Invalid, 0},
		{"x", Outcome::Invalid, 0},
		{"+1", Outcome::Invalid, 0},
		{"\"1\"", Outcome::Invalid, 0},
		{"-", Outcome::Eof, 0},  // the source ends after a sign
		{"", Outcome::Eof, 0},
	};
	for (std::uint32_t chunk : CHUNKS) {
		for (const Case& c : cases) {
			SCOPED_TRACE(testing::Message() << "chunk " << chunk << ": " << c.text);
			std::int32_t value = 12345;
			const Outcome got = ReadWith(c.text, chunk, [&](kr::JsonReader& reader) { value = reader.ReadInt(); });
			EXPECT_STREQ(Name(got), Name(c.outcome));
			if (c.outcome == Outcome::Ok) {
				EXPECT_EQ(value, c.value);
			}
		}
	}
}

TEST(JsonReader, ReadsFloatsAndBooleans)
{
	struct FloatCase {
		const char* text;
		Outcome outcome;
		float value;
	};
	const FloatCase floats[] = {
		{"1.5", Outcome::Ok, 1.5f},
		{"-0.25", Outcome::Ok, -0.25f},
		{"70", Outcome::Ok, 70.0f},
		{"70.00", Outcome::Ok, 70.0f},
		{"0.52", Outcome::Ok, 0.52f},
		{"0.5235988", Outcome::Ok, 0.5235988f},
		{"3.14159265358979323846", Outcome::Ok, 3.14159265f},  // more fraction digits than 32 bits hold
		{".5", Outcome::Ok, 0.5f},
		{"", Outcome::Eof, 0},
		{"1e5", Outcome::Invalid, 0},
	};
	for (std::uint32_t chunk : CHUNKS) {
		for (const FloatCase& c : floats) {
			SCOPED_TRACE(testing::Message() << "chunk " << chunk << ": " << c.text);
			float value = -99;
			const Outcome got = ReadWith(c.text, chunk, [&](kr::JsonReader& reader) { value = reader.ReadFloat(); });
			EXPECT_STREQ(Name(got), Name(c.outcome));
			if (c.outcome == Outcome::Ok) {
				EXPECT_FLOAT_EQ(value, c.value);
			}
		}
		struct BoolCase {
			const char* text;
			Outcome outcome;
			bool value;
		};
		const BoolCase bools[] = {
			{"true", Outcome::Ok, true},    {" false ", Outcome::Ok, false}, {"True", Outcome::Invalid, false},
			{"tru", Outcome::Invalid, false}, {"truex", Outcome::Invalid, false}, {"1", Outcome::Invalid, false},
			{"", Outcome::Invalid, false},
		};
		for (const BoolCase& c : bools) {
			SCOPED_TRACE(testing::Message() << "chunk " << chunk << ": " << c.text);
			bool value = !c.value;
			const Outcome got = ReadWith(c.text, chunk, [&](kr::JsonReader& reader) { value = reader.ReadBool(); });
			EXPECT_STREQ(Name(got), Name(c.outcome));
			if (c.outcome == Outcome::Ok) {
				EXPECT_EQ(value, c.value);
			}
		}
	}
}

TEST(JsonReader, ResolvesEscapesAndReadsLongStringsAcrossRefills)
{
	const std::string longText(20000, 'x');
	for (std::uint32_t chunk : CHUNKS) {
		SCOPED_TRACE(chunk);
		std::string bytes;
		EXPECT_EQ(ReadWith("\"a\\nb\\t\\\\\\\"\\/\\u\\q\\a\\b\\f\\r'\"", chunk,
					  [&](kr::JsonReader& reader) { bytes = Str(reader.ReadString().Range()); }),
			Outcome::Ok);
		EXPECT_EQ(bytes, std::string("a\nb\t\\\"/uq\a\b\f\r'"));

		EXPECT_EQ(ReadWith("'" + longText + "'", chunk, [&](kr::JsonReader& reader) { bytes = Str(reader.ReadStringA().Range()); }),
			Outcome::Ok);
		EXPECT_EQ(bytes, longText);

		std::wstring wide;
		EXPECT_EQ(ReadWith("\"\xEA\xB5\xB4\xEB\xA6\xBC A\"", chunk, [&](kr::JsonReader& reader) {
			const kr::WString text = reader.ReadStringW();
			wide.assign(text.Data(), text.Count());
		}),
			Outcome::Ok);
		EXPECT_EQ(wide, L"굴림 A");

		EXPECT_EQ(ReadWith("abc", chunk, [&](kr::JsonReader& reader) { reader.ReadString(); }), Outcome::Invalid);
	}
}

// Skipping is depth-limited so that a file of brackets cannot exhaust the stack.
TEST(JsonReader, SkipsDeepNestingWithinALimit)
{
	const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
	EXPECT_EQ(ReadWith(nested(200), kr::JsonReader::BUFFER_SIZE, [](kr::JsonReader& reader) { reader.SkipValue(); }),
		Outcome::Ok);
	EXPECT_EQ(ReadWith(nested(100000), kr::JsonReader::BUFFER_SIZE, [](kr::JsonReader& reader) { reader.SkipValue(); }),
		Outcome::Invalid);
	// The depth unwinds with the exception: the next reading may nest as deep again.
	EXPECT_EQ(ReadWith(nested(250), 1, [](kr::JsonReader& reader) { reader.SkipValue(); }), Outcome::Ok);
	EXPECT_EQ(ReadWith("[[1],[2],[3]]", 1, [](kr::JsonReader& reader) { reader.SkipValue(); }), Outcome::Ok);
}

TEST(JsonReader, CountsLines)
{
	std::uint32_t line = 0;
	StringSource source{"{\n\"a\": 1,\r\n\"b\n\": x}", 1};
	kr::JsonReader reader(&source, &StringSource::Refill);
	EXPECT_THROW(reader.ForEachMember([&](kr::RangeA) {
		line = reader.LineNumber();
		reader.ReadInt();
	}),
		kr::InvalidSourceException);
	EXPECT_EQ(line, 4u);  // where "b" ends, and where the bad value stands
	EXPECT_EQ(reader.LineNumber(), 4u);
}

TEST(KeyIndexMap, FindsNamesByExactBytes)
{
	const kr::KeyIndexMap map{"ports", "server", "name"};
	struct Case {
		const char* key;
		int index;
	};
	const Case cases[] = {
		{"ports", 0}, {"server", 1}, {"name", 2}, {"Ports", kr::KeyIndexMap::NOT_FOUND},
		{"port", kr::KeyIndexMap::NOT_FOUND}, {"", kr::KeyIndexMap::NOT_FOUND}, {"servers", kr::KeyIndexMap::NOT_FOUND},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		EXPECT_EQ(map.Find(kr::RangeA(c.key)), c.index);
	}
}
