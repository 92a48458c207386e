#pragma once
// The model description file "gxdesc.ini" held in memory as its stored lines, with the
// section and key lookups the model loading reads through. Every lookup compares without
// letter case and by prefix (a stored line matches when it begins with the searched text),
// and the first match in line order wins. Portable: no Windows header.
#include <cstddef>

class GxDescStore {
public:
	// The longest line the file may hold; a longer one is read as several lines.
	static constexpr std::size_t MAX_LINE = 999;

	// Reads "gxdesc.ini" through the data-file lookup into the program-wide store, replacing
	// what it held: each line whose first word does not begin with ";" or "//", up to its
	// first ";", "//" or line end (blanks in front stay). False, and the store left as it
	// was, when the file cannot be opened.
	static bool Load();
	// True once a Load succeeded and until Clear.
	static bool IsLoaded();
	// Empties the store.
	static void Clear();

	// The first stored line beginning with "[" name "]", or null.
	static const char* FindSection(const char* name);
	// The value of a key of a section: the text after the first "=" of the first line of the
	// section (up to the next line beginning with "[") that begins with the key, or, for an
	// index other than 0, with the key followed by the index in decimal. Null without the
	// section or the key, and for a matching line without "=".
	static const char* GetValue(const char* section, const char* key, int index);

	// The number of stored lines after the first line beginning with "[Files]", up to the
	// next line beginning with "[" or the end of the store; 0 without the section.
	static int CountFiles();
	// The stored line n + 1 lines after the first "[Files]" line (section headers are not
	// skipped), or null beyond the last stored line or without the section.
	static const char* GetFilesEntry(int n);
};
