// The rune table's loader at the file's edge: the data-file lookup and the debugger notes on
// records the file could not give.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "Core/Data/DataFile.h"
#include "Screens/Items/RuneTable.h"

namespace {

struct FileCloser {
	void operator()(std::FILE* file) const { std::fclose(file); }
};

void Note(const char* text, std::int32_t count)
{
	if (count == 0)
		return;
	char line[128] = {};
	std::snprintf(line, sizeof line, "rune_config.txt: %d %s\r\n", count, text);
	OutputDebugStringA(line);
}

}  // namespace

std::int32_t LoadRuneConfig()
{
	for (RuneInfo& rune : RuneTable)
		rune = RuneInfo{};
	const std::unique_ptr<std::FILE, FileCloser> file(OpenDataFileA("rune_config.txt", "r"));
	if (file == nullptr)
		return -1;
	const RuneConfigReport report = ReadRuneConfig(file.get(), RuneTable);
	Note("record(s) without \"Num\" refused", report.withoutNumber);
	Note("record(s) with a number outside 1 to 26 dropped", report.outOfRange);
	Note("record(s) cut off by the end of the file dropped", report.cutByEnd);
	return 0;
}
