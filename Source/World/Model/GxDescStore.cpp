#include "World/Model/GxDescStore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/Data/DataFile.h"

namespace {

constexpr char FILE_NAME[] = "gxdesc.ini";

std::vector<std::string> StoredLines;
bool Loaded = false;

char LowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text begins with the n bytes of prefix, ASCII letters compared without case
// (the bytes of CP949 syllables compare as they are).
bool StartsWithNoCase(const std::string& text, const char* prefix, std::size_t n)
{
	if (text.size() < n)
		return false;
	for (std::size_t i = 0; i < n; ++i) {
		if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
			return false;
	}
	return true;
}

bool IsBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A line counts when its first word exists and is no comment.
bool Counts(const char* line)
{
	while (*line != '\0' && IsBlank(*line))
		++line;
	if (*line == '\0' || *line == ';')
		return false;
	return !(line[0] == '/' && line[1] == '/');
}

// The line up to its first ";", line feed or "//"; blanks in front and anything before the
// comment stay.
std::string StoredPart(const char* line)
{
	std::size_t n = 0;
	while (line[n] != '\0' && line[n] != ';' && line[n] != '\n' && !(line[n] == '/' && line[n + 1] == '/'))
		++n;
	return std::string(line, n);
}

// The position of the first stored line beginning with "[" name "]", or the count.
std::size_t SectionLine(const char* name)
{
	if (name == nullptr)
		return StoredLines.size();
	const std::string header = std::string("[") + name + "]";
	for (std::size_t i = 0; i < StoredLines.size(); ++i) {
		if (StartsWithNoCase(StoredLines[i], header.c_str(), header.size()))
			return i;
	}
	return StoredLines.size();
}

}  // namespace

bool GxDescStore::Load()
{
	std::FILE* file = OpenDataFileA(FILE_NAME, "rt");
	if (file == nullptr)
		return false;
	std::vector<std::string> lines;
	char buffer[MAX_LINE + 1];
	while (std::fgets(buffer, sizeof(buffer), file) != nullptr) {
		if (Counts(buffer))
			lines.push_back(StoredPart(buffer));
	}
	std::fclose(file);
	StoredLines = std::move(lines);
	Loaded = true;
	return true;
}

bool GxDescStore::IsLoaded()
{
	return Loaded;
}

void GxDescStore::Clear()
{
	StoredLines.clear();
	Loaded = false;
}

const char* GxDescStore::FindSection(const char* name)
{
	const std::size_t at = SectionLine(name);
	return at < StoredLines.size() ? StoredLines[at].c_str() : nullptr;
}

const char* GxDescStore::GetValue(const char* section, const char* key, int index)
{
	if (key == nullptr)
		return nullptr;
	const std::size_t at = SectionLine(section);
	if (at >= StoredLines.size())
		return nullptr;
	std::string searched = key;
	if (index != 0)
		searched += std::to_string(index);
	for (std::size_t i = at + 1; i < StoredLines.size(); ++i) {
		const std::string& line = StoredLines[i];
		if (!line.empty() && line[0] == '[')
			return nullptr;
		if (!StartsWithNoCase(line, searched.c_str(), searched.size()))
			continue;
		const std::size_t equals = line.find('=');
		return equals == std::string::npos ? nullptr : line.c_str() + equals + 1;
	}
	return nullptr;
}

int GxDescStore::CountFiles()
{
	const std::size_t at = SectionLine("Files");
	if (at >= StoredLines.size())
		return 0;
	// The last section of the file ends with the file.
	std::size_t end = at + 1;
	while (end < StoredLines.size() && (StoredLines[end].empty() || StoredLines[end][0] != '['))
		++end;
	return static_cast<int>(end - at - 1);
}

const char* GxDescStore::GetFilesEntry(int n)
{
	const std::size_t at = SectionLine("Files");
	if (n < 0 || at >= StoredLines.size())
		return nullptr;
	const std::size_t line = at + 1 + static_cast<std::size_t>(n);
	// The last stored line is an entry like any other.
	return line < StoredLines.size() ? StoredLines[line].c_str() : nullptr;
}
