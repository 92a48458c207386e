#pragma once
// Writes passability files (".pas") for the path tests, byte for byte as tools/pas_writer.py
// does: "<w>d <h>d", then one line per row of "0d 0d 0d <b>d" cells (b 1 for a blocked cell).
// Grids are given as text rows, '#' blocked and anything else free.
#include <string>
#include <vector>

namespace pas_writer {

inline std::string Pas(const std::vector<std::string>& rows)
{
	const std::size_t width = rows.empty() ? 0 : rows[0].size();
	std::string out = std::to_string(width) + "d " + std::to_string(rows.size()) + "d\n";
	for (const std::string& row : rows) {
		for (std::size_t c = 0; c < row.size(); ++c) {
			if (c > 0)
				out += ' ';
			out += row[c] == '#' ? "0d 0d 0d 1d" : "0d 0d 0d 0d";
		}
		out += '\n';
	}
	return out;
}

// tools/pas_writer.py's sample grid.
inline std::vector<std::string> Sample()
{
	return {".#.#", "....", "...#"};
}

}  // namespace pas_writer
