/*
 * Keeps a set of key-to-variable links and moves their values between the program and a JSON
 * settings file. Each Register overload supplies a pair of lambdas for its type and hands the
 * resulting link to Add, which enters it in an array for output order and in a hash index for
 * lookup. Load goes through Read, which finds links by key; Save goes through Write, which walks
 * the array. Links hold the addresses of the variables, so these must outlive any later Load or
 * Save.
 */
#include "Core/Util/JsonConfig.h"

#include <windows.h>

#include <memory>

#include "Core/Util/KrDigits.h"
#include "Core/Util/TextConv.h"

namespace kr {

namespace {

const wchar_t CONFIG_PATH[] = L"kvaro/config.json";
// Written first and then moved over CONFIG_PATH.
const wchar_t CONFIG_TEMP_PATH[] = L"kvaro/config.json.tmp";
constexpr std::size_t INITIAL_BUCKETS = 8;

void WriteLiteral(FileWriter& writer, const char* text)
{
	writer.Write(RangeA(text));
}

// UTF-16 to UTF-8 for the saved file. Done here rather than in the text views, which only
// convert towards UTF-16.
TempString ToUtf8(RangeW text)
{
	TempString out;
	if (text.IsEmpty()) return out;
	// The first call only measures. The explicit length means no terminator is counted or written.
	// Empty text returns earlier because the call treats a length of 0 as an error.
	const int n = WideCharToMultiByte(CP_UTF8, 0, text.Data(), static_cast<int>(text.Size()), nullptr, 0, nullptr, nullptr);
	if (n <= 0) return out;
	char* at = out.Extend(static_cast<std::uint32_t>(n));
	WideCharToMultiByte(CP_UTF8, 0, text.Data(), static_cast<int>(text.Size()), at, n, nullptr, nullptr);
	return out;
}

template <typename T, typename ReadFn, typename WriteFn>
JsonConfig::ValLink* MakeLink(RangeA key, T& variable, ReadFn read, WriteFn write)
{
	return new JsonConfig::ValLinkLambda<T, ReadFn, WriteFn>(key, variable, read, write);
}

}  // namespace

void writeJsonString(FileWriter& writer, RangeA bytes)
{
	writer.Write("\"", 1);
	// Unescaped stretches are written in one piece. For a"b the loop writes a and a backslash,
	// then restarts the run at the quote, and the write after the loop adds "b.
	const char* run = bytes.from;
	for (const char* p = bytes.from; p != bytes.to; ++p) {
		if (*p != '"' && *p != '\\') continue;
		writer.Write(RangeA(run, p));
		writer.Write("\\", 1);
		run = p;  // the quote or backslash itself follows with the next run
	}
	writer.Write(RangeA(run, bytes.to));
	writer.Write("\"", 1);
}

void JsonConfig::ValLink::WriteKey(FileWriter& writer) const
{
	// The key goes out without the escaping that string values get, so a registered key must
	// contain no double quote or backslash.
	writer.Write("\"", 1);
	writer.Write(key.Range());
	WriteLiteral(writer, "\": ");
}

JsonConfig::JsonConfig() : index(INITIAL_BUCKETS)
{
	index.max_load_factor(1.0f);
}

JsonConfig::~JsonConfig()
{
	// The array owns the links; the index only points to the same objects.
	for (ValLink* link : links) delete link;
}

void JsonConfig::Add(ValLink* created)
{
	std::unique_ptr<ValLink> link(created);
	const auto found = index.find(link->Key());
	if (found != index.end()) {
		// The new link takes the old one's place in the array and the index.
		ValLink* old = found->second;
		// With a, b and c at positions 0, 1 and 2, registering b again gives the new link position
		// 1, so the saved order stays a, b, c.
		link->position = old->position;
		links[old->position] = link.get();
		// The index key is a view of the key text inside the link. The old entry therefore goes
		// before its link is deleted, and the new entry views the new link's own copy.
		index.erase(found);
		index.emplace(link->Key(), link.get());
		delete old;
		link.release();
		return;
	}
	link->position = links.Count();
	links.PushBack(link.get());
	index.emplace(link->Key(), link.get());
	link.release();
}

void JsonConfig::Register(RangeA key, std::int32_t& variable)
{
	Add(MakeLink(
		key, variable, [](JsonReader& reader, std::int32_t& value) { value = reader.ReadInt(); },
		[](FileWriter& writer, const std::int32_t& value) {
			// The longest value, -2147483648, takes 11 characters. WriteA fills the buffer while
			// the arguments are evaluated, before Write reads it.
			char digits[12];
			writer.Write(digits, IntDigits(value).WriteA(digits));
		}));
}

void JsonConfig::Register(RangeA key, bool& variable)
{
	Add(MakeLink(
		key, variable, [](JsonReader& reader, bool& value) { value = reader.ReadBool(); },
		[](FileWriter& writer, const bool& value) { WriteLiteral(writer, value ? "true" : "false"); }));
}

void JsonConfig::Register(RangeA key, float& variable)
{
	Add(MakeLink(
		key, variable, [](JsonReader& reader, float& value) { value = reader.ReadFloat(); },
		[](FileWriter& writer, const float& value) {
			// Sign, at most ten integer digits, '.', two decimals.
			char digits[16];
			writer.Write(digits, FixedDigits(value).WriteA(digits));
		}));
}

void JsonConfig::Register(RangeA key, WString& variable)
{
	Add(MakeLink(
		key, variable,
		[](JsonReader& reader, WString& value) {
			value = reader.ReadStringW();
			value.CStr();  // the login field hands the text to a window as it stands
		},
		[](FileWriter& writer, const WString& value) {
			const TempString utf8 = ToUtf8(value.Range());
			writeJsonString(writer, utf8.Range());
		}));
}

void JsonConfig::Register(RangeA key, String& variable)
{
	Add(MakeLink(
		key, variable, [](JsonReader& reader, String& value) { value = reader.ReadStringA(); },
		[](FileWriter& writer, const String& value) { writeJsonString(writer, value.Range()); }));
}

const JsonConfig::ValLink* JsonConfig::Find(RangeA key) const
{
	const auto found = index.find(key);
	return found == index.end() ? nullptr : found->second;
}

void JsonConfig::Read(JsonReader& reader)
{
	// Members may come in any order, and a variable whose key is absent keeps its current value.
	reader.ForEachMember([this, &reader](RangeA key) {
		const auto found = index.find(key);
		if (found != index.end()) found->second->Read(reader);
		else reader.SkipValue();
	});
}

void JsonConfig::Write(FileWriter& writer) const
{
	WriteLiteral(writer, "{");
	for (std::uint32_t i = 0; i < links.Count(); ++i) {
		// Putting the comma before a member avoids one after the last.
		WriteLiteral(writer, i == 0 ? "\r\n\t" : ",\r\n\t");
		links[i]->Write(writer);
	}
	WriteLiteral(writer, "\r\n}");
}

void JsonConfig::Load()
{
	FileHandle file(CreateFileW(CONFIG_PATH, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, nullptr));
	// Thrown before anything is parsed, so the variables are still unchanged.
	if (!file.IsOpen()) throw FileException{};
	JsonFileReader source(file.Get());
	Read(source.Reader());
}

void JsonConfig::Save() const
{
	// Leaving this block also closes the temporary file, which the move below needs: the file is
	// opened without delete sharing and could not be renamed while its handle is open.
	try {
		FileWriter writer(CreateFileW(CONFIG_TEMP_PATH, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
			FILE_ATTRIBUTE_NORMAL, nullptr));
		if (writer.Handle() == INVALID_FILE) throw FileException{};
		Write(writer);
		// Flushed here so that a failure to write the buffered rest is caught below and the move
		// is never reached.
		writer.Flush();
	} catch (const FileException&) {
		// The writer has closed its handle by now; the half-written file goes, the old
		// settings file stays as it was.
		DeleteFileW(CONFIG_TEMP_PATH);
		throw;
	}
	if (!MoveFileExW(CONFIG_TEMP_PATH, CONFIG_PATH, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
		DeleteFileW(CONFIG_TEMP_PATH);
		throw FileException{};
	}
}

}  // namespace kr
