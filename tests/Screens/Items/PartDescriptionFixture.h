#pragma once
// Writes "ztpartdesc.dat" fixtures as the client reads them: CP949 lines of four TAB-separated
// fields (N, line index, name, text) with a chosen line end, texts escaped or given raw.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace partdesc_fixture {

// One file line. The fields are CP949 bytes written as they are; `raw` replaces the whole line.
struct Line {
	Line(std::string number, std::string index, std::string name, std::string text)
		: number(std::move(number)), index(std::move(index)), name(std::move(name)), text(std::move(text))
	{
	}
	// A line written exactly as given.
	static Line Raw(std::string bytes)
	{
		Line line("", "", "", "");
		line.raw = std::move(bytes);
		return line;
	}

	std::string number;
	std::string index;
	std::string name;
	std::string text;
	std::string raw;
};

// The text with the reader's escapes: backslash, LF, CR and TAB escaped.
inline std::string Escape(const std::string& text)
{
	std::string out;
	for (const char c : text) {
		switch (c) {
		case '\\': out += "\\\\"; break;
		case '\n': out += "\\n"; break;
		case '\r': out += "\\r"; break;
		case '\t': out += "\\t"; break;
		default: out += c; break;
		}
	}
	return out;
}

inline std::string LineBytes(const Line& line)
{
	if (!line.raw.empty())
		return line.raw;
	return line.number + "\t" + line.index + "\t" + line.name + "\t" + line.text;
}

// The lines joined with the line end after each (none after the last when lastEnd is false).
inline std::string FileBytes(const std::vector<Line>& lines, const std::string& lineEnd = "\r\n", bool lastEnd = true)
{
	std::string out;
	for (std::size_t i = 0; i < lines.size(); ++i) {
		out += LineBytes(lines[i]);
		if (lastEnd || i + 1 < lines.size())
			out += lineEnd;
	}
	return out;
}

}  // namespace partdesc_fixture
