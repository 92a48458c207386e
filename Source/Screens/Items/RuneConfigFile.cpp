// The rune table's loader at the file's edge: the data-file lookup and the debugger notes on
// records the file could not give.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "Core/Data/DataFile.h"
#include "Core/Util/KrExceptions.h"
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
	// A name or an effect too long for its field ends the reading: the runes read before it
	// stay, and the login that loads the table goes on (the exception would drop the whole
	// login message).
	RuneConfigReport report;
	try {
		report = ReadRuneConfig(file.get(), RuneTable);
	} catch (const kr::NotEnoughSpaceException&) {
		OutputDebugStringA("rune_config.txt: a name or effect too long for its field; the runes after it are left out\r\n");
		return -1;
	}
	Note("record(s) without \"Num\" refused", report.withoutNumber);
	Note("record(s) with a number outside 1 to 26 dropped", report.outOfRange);
	Note("record(s) cut off by the end of the file dropped", report.cutByEnd);
	return 0;
}
