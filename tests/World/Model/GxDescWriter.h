#pragma once
// Writes "gxdesc.ini" and part files (".xfi") for the tests: the "[Files]" section with one
// name per model id, the sections as their lines, and the part file's slot, matrix count,
// matrices (16 numbers in row-vector order), action count and triples, each number followed
// by a comma. tools/gxdesc_writer.py writes the same bytes.
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gxdesc_writer {

constexpr int MODEL_COUNT = 668;

inline std::string FillerName(int id)
{
	char name[32];
	std::snprintf(name, sizeof name, "free%03d.bmp", id);
	return name;
}

// count entries: the named ids with their names, the others sprite filler names.
inline std::vector<std::string> FileNames(const std::map<int, std::string>& named, int count = MODEL_COUNT)
{
	std::vector<std::string> names;
	for (int id = 0; id < count; ++id) {
		const auto at = named.find(id);
		names.push_back(at != named.end() ? at->second : FillerName(id));
	}
	return names;
}

struct Section {
	std::string name;
	std::vector<std::string> lines;  // as written, normally "key=value"
};

using Matrix = std::array<float, 16>;

struct PartFile {
	std::string slot;                 // a name or a number, written as given
	std::optional<int> count;         // the matrix count after a named slot; none writes none
	std::vector<Matrix> matrices;     // row-vector order
	std::vector<std::array<int, 3>> actions;
	std::optional<int> actionCount;   // none writes the number of actions
};

// A number as both writers print it (C's %g).
inline std::string Number(float v)
{
	char text[32];
	std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
	return text;
}

inline std::string WriteIni(const std::vector<std::string>& files, const std::vector<Section>& sections)
{
	std::string text = "; model descriptions\n[Files]\n";
	for (const std::string& name : files)
		text += name + "\n";
	for (const Section& s : sections) {
		text += "\n[" + s.name + "]\n";
		for (const std::string& line : s.lines)
			text += line + "\n";
	}
	return text;
}

inline std::string WriteXfi(const PartFile& part)
{
	std::string text = part.slot + ",\n";
	if (part.count)
		text += std::to_string(*part.count) + ",\n";
	for (const Matrix& m : part.matrices) {
		for (float v : m)
			text += Number(v) + ",";
		text += "\n";
	}
	text += std::to_string(part.actionCount ? *part.actionCount : static_cast<int>(part.actions.size())) + ",\n";
	for (const auto& a : part.actions)
		text += std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + ",\n";
	return text;
}

// A placement in the file's row-vector order: the translation in the 13th to 15th numbers.
inline Matrix RowTranslation(float x, float y, float z)
{
	return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

inline void WriteTextFile(const std::string& path, const std::string& text)
{
	std::FILE* out = std::fopen(path.c_str(), "wb");
	if (out == nullptr)
		return;
	std::fwrite(text.data(), 1, text.size(), out);
	std::fclose(out);
}

}  // namespace gxdesc_writer
