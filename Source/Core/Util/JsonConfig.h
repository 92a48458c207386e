#pragma once
// kr::JsonConfig: the registry that binds configuration keys to program variables (32-bit
// integer, bool, float, heap UTF-16 string, heap narrow string), reads them from a JSON
// object and writes them back in registration order, one member per line.
#include <cstdint>
#include <unordered_map>

#include "Core/Util/JsonReader.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrFile.h"
#include "Core/Util/KrRange.h"

namespace kr {

class JsonConfig {
public:
	// One binding of a key to a variable.
	class ValLink {
	public:
		explicit ValLink(RangeA key) : key(String::FromRange(key)) {}
		virtual ~ValLink() = default;
		ValLink(const ValLink&) = delete;
		ValLink& operator=(const ValLink&) = delete;

		// Writes the member: "key": value.
		virtual void Write(FileWriter& writer) const = 0;
		// Reads the member's value into the bound variable.
		virtual void Read(JsonReader& reader) = 0;

		RangeA Key() const { return key.Range(); }
		std::uint32_t Position() const { return position; }

	protected:
		// Writes the double-quoted key, the colon and the space before a value.
		void WriteKey(FileWriter& writer) const;

	private:
		friend class JsonConfig;
		String key;
		std::uint32_t position = 0;
	};

	// A link whose reading and writing are two function objects over the bound variable.
	template <typename T, typename ReadFn, typename WriteFn>
	class ValLinkLambda : public ValLink {
	public:
		ValLinkLambda(RangeA key, T& variable, ReadFn read, WriteFn write)
			: ValLink(key), readTarget(&variable), writeSource(&variable), read(read), write(write)
		{
		}
		void Write(FileWriter& writer) const override
		{
			WriteKey(writer);
			write(writer, *writeSource);
		}
		void Read(JsonReader& reader) override { read(reader, *readTarget); }

	private:
		T* readTarget;
		const T* writeSource;
		ReadFn read;
		WriteFn write;
	};

	JsonConfig();
	~JsonConfig();
	JsonConfig(const JsonConfig&) = delete;
	JsonConfig& operator=(const JsonConfig&) = delete;

	// Binds a key to a variable. A new key takes the next position; a key registered before
	// keeps its position, and the new link replaces (and deletes) the old one. The key bytes
	// are copied.
	void Register(RangeA key, std::int32_t& variable);
	void Register(RangeA key, bool& variable);
	void Register(RangeA key, float& variable);
	void Register(RangeA key, WString& variable);  // UTF-8 in the file; a zero unit kept after it
	void Register(RangeA key, String& variable);   // bytes as they stand in the file

	// Reads "kvaro/config.json" (kr::FileException when it cannot be opened). Syntax errors:
	// kr::InvalidSourceException or kr::EofException, with the members read before the
	// error applied.
	void Load();
	// Writes "kvaro/config.json" through a temporary file beside it that then replaces the
	// old one in one step, so a failed save leaves the previous file whole.
	// kr::FileException when creating, writing or replacing fails.
	void Save() const;

	// One object read member by member: a known key's link reads the value, any other value
	// is skipped; a repeated member is read again and the last one counts.
	void Read(JsonReader& reader);
	// The whole object: "{", the members in registration order each after CR LF and a tab
	// (with a comma before every member but the first), then CR LF and "}".
	void Write(FileWriter& writer) const;

	std::uint32_t LinkCount() const { return links.Count(); }
	const ValLink* Find(RangeA key) const;

private:
	Array<ValLink*> links;
	std::unordered_map<RangeA, ValLink*, RangeHash, RangeEqual> index;

	void Add(ValLink* link);
};

// Writes a string value in double quotes with every double quote and backslash escaped by a
// backslash, so the reader gives back exactly these bytes.
void writeJsonString(FileWriter& writer, RangeA bytes);

}  // namespace kr
