/*
 * Checks that variables bound to JSON keys survive being written to a file and read back.
 * RegisterAll links the fields of a Settings to a JsonConfig; WriteToString sends the linked
 * values through out.json, and ReadFromString parses text from memory into the same fields. The
 * links refer to the variables themselves, so a Settings has to live as long as its config is in
 * use. out.json is relative to the current folder, so tests that write create a TempFolder first.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Core/TempFolder.h"
#include "Core/Util/JsonConfig.h"

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

struct Settings {
	std::int32_t count = 0;
	bool flag = false;
	float ratio = 0;
	kr::WString name;
	kr::String code;
};

// The order of these calls, not that of the struct's fields, decides the order in the written
// text: "code" comes first.
void RegisterAll(kr::JsonConfig& config, Settings& s)
{
	config.Register(kr::RangeA("code"), s.code);
	config.Register(kr::RangeA("count"), s.count);
	config.Register(kr::RangeA("flag"), s.flag);
	config.Register(kr::RangeA("ratio"), s.ratio);
	config.Register(kr::RangeA("name"), s.name);
}

std::wstring Wide(const kr::WString& text)
{
	return std::wstring(text.Data(), text.Count());
}

std::string Narrow(const kr::String& text)
{
	return std::string(text.Data(), text.Count());
}

std::string WriteToString(const kr::JsonConfig& config)
{
	{
		// The inner block ends the writer's life before ReadBytes opens the file; share mode 0
		// refuses a second open while this handle is open.
		kr::FileWriter writer(CreateFileW(L"out.json", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
		config.Write(writer);
		writer.Flush();
	}
	return ReadBytes("out.json");
}

struct StringSource {
	std::string text;
	size_t at = 0;
	static std::uint32_t Refill(void* context, char* buffer, std::uint32_t)
	{
		auto* self = static_cast<StringSource*>(context);
		// The end of the text is reported by throwing, not by returning 0.
		if (self->at >= self->text.size()) throw kr::EofException{};
		// Single-byte reads make every key, number and escape span several refills.
		buffer[0] = self->text[self->at++];  // one byte per read
		return 1;
	}
};

void ReadFromString(kr::JsonConfig& config, const std::string& text)
{
	StringSource source{text};
	kr::JsonReader reader(&source, &StringSource::Refill);
	config.Read(reader);
}

}  // namespace

TEST(JsonConfig, WritesMembersInRegistrationOrder)
{
	TempFolder folder;
	kr::JsonConfig config;
	Settings s;
	RegisterAll(config, s);
	s.code = kr::String::FromRange(kr::RangeA("k\"r\\"));
	s.count = -2147483647 - 1;
	s.flag = true;
	s.ratio = -0.125f;  // exactly -12.5 hundredths: rounds away from zero
	s.name = kr::WString::FromRange(kr::RangeW(L"굴\"림\\"));
	EXPECT_EQ(WriteToString(config),
		"{\r\n\t\"code\": \"k\\\"r\\\\\",\r\n\t\"count\": -2147483648,\r\n\t\"flag\": true,\r\n\t\"ratio\": -0.13,"
		"\r\n\t\"name\": \"\xEA\xB5\xB4\\\"\xEB\xA6\xBC\\\\\"\r\n}");

	kr::JsonConfig empty;
	EXPECT_EQ(WriteToString(empty), "{\r\n}");
}

// Strings holding quotes, backslashes and control characters come back unchanged, however
// often they are saved and read.
TEST(JsonConfig, SavedStringsReadBackUnchanged)
{
	TempFolder folder;
	kr::JsonConfig config;
	Settings s;
	RegisterAll(config, s);
	// The final backslash matters: written unescaped, it would escape the closing quote.
	const std::wstring name = L"a\\b\"c'\\n\t\r\n굴림\\";
	const std::string code = "\\\\x\"\x01";
	s.name = kr::WString::FromRange(kr::RangeW(name.data(), name.size()));
	s.code = kr::String::FromRange(kr::RangeA(code.data(), code.size()));
	s.count = 7;
	s.ratio = 1.0f / 3;
	for (int round = 0; round < 3; ++round) {
		const std::string text = WriteToString(config);
		// Clears the fields in place, so the links stay valid and the values checked below can
		// only come from the text.
		s = Settings{};
		ReadFromString(config, text);
		EXPECT_EQ(Wide(s.name), name);
		EXPECT_EQ(Narrow(s.code), code);
		EXPECT_EQ(s.count, 7);
		// Two decimals are written, so 1/3 becomes 0.33 in the first round and stays 0.33
		// afterwards.
		EXPECT_FLOAT_EQ(s.ratio, 0.33f);
		EXPECT_EQ(s.name.Data()[s.name.Count()], 0);  // a zero unit after the text
	}
}

TEST(JsonConfig, ReadAppliesKnownKeysSkipsOthersAndLastRepeatWins)
{
	kr::JsonConfig config;
	Settings s;
	RegisterAll(config, s);
	ReadFromString(config,
		"{'count': 5, \"other\": {\"x\": [1, -2.5, 'y']}, \"neg\": -3, \"frac\": 0.75, \"flag\": true,"
		" \"count\": 0x10, \"name\": \"\xEA\xB5\xB4\", \"COUNT\": 99}");
	// The later 0x10 (16) replaces 5, while "COUNT" differs in case and its 99 is skipped.
	EXPECT_EQ(s.count, 16);
	EXPECT_TRUE(s.flag);
	EXPECT_EQ(Wide(s.name), L"굴");

	// A syntax error keeps what was read before it.
	Settings t;
	kr::JsonConfig second;
	RegisterAll(second, t);
	EXPECT_THROW(ReadFromString(second, "{\"count\": 3, \"flag\": yes, \"ratio\": 2}"), kr::InvalidSourceException);
	EXPECT_EQ(t.count, 3);
	// Reading stopped at the bad "flag" value, so "ratio" keeps its default.
	EXPECT_EQ(t.ratio, 0.0f);
}

// Registering a key again keeps its place in the file and binds the new variable.
TEST(JsonConfig, RegisteringAKeyAgainReplacesTheLinkInPlace)
{
	TempFolder folder;
	kr::JsonConfig config;
	std::int32_t a = 1, b = 2, c = 3, replacement = 9;
	config.Register(kr::RangeA("a"), a);
	config.Register(kr::RangeA("b"), b);
	config.Register(kr::RangeA("c"), c);
	config.Register(kr::RangeA("b"), replacement);
	EXPECT_EQ(config.LinkCount(), 3u);
	EXPECT_EQ(config.Find(kr::RangeA("b"))->Position(), 1u);
	EXPECT_EQ(WriteToString(config), "{\r\n\t\"a\": 1,\r\n\t\"b\": 9,\r\n\t\"c\": 3\r\n}");
	ReadFromString(config, "{\"b\": 5}");
	EXPECT_EQ(replacement, 5);
	EXPECT_EQ(b, 2);
}
