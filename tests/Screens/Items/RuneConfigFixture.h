#pragma once
// Writes "rune_config.txt" fixtures as the client reads them: a header, records opened by
// "RUNE" and closed by ';', with LF line ends and the last line end optional. Texts are
// CP949 bytes written as they are.
#include <string>
#include <vector>

namespace rune_fixture {

struct Record {
	std::vector<std::string> lines;  // the key lines between "RUNE" and ';'
};

// A record with the usual keys; an empty number text leaves "Num" out.
inline Record Rune(const std::string& number, const std::string& name, const std::string& efDesc,
	const std::string& extra = "")
{
	Record r;
	if (!number.empty())
		r.lines.push_back("Num " + number);
	r.lines.push_back("Name " + name);
	r.lines.push_back("EfDesc " + efDesc);
	if (!extra.empty())
		r.lines.push_back(extra);
	return r;
}

inline std::string FileBytes(const std::vector<Record>& records, const std::string& header = "#Rune table\n\n",
	bool lastEnd = true, const std::string& ending = "#End")
{
	std::string out = header;
	for (const Record& r : records) {
		out += "RUNE\n";
		for (const std::string& line : r.lines)
			out += line + "\n";
		out += ";\n";
	}
	out += ending;
	if (!lastEnd && !out.empty() && out.back() == '\n')
		out.pop_back();
	return out;
}

}  // namespace rune_fixture
