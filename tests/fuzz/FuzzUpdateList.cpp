// The launcher's reading of the update server: one update-list line (a receive of at most
// 255 bytes made zero-terminated, as the conversation reads it), the download-server
// reply, and the paths and texts built from a parsed entry, whose results must stay inside
// their base folder and their buffers.
#include <algorithm>
#include <cwchar>
#include <string>

#include "FuzzHarness.h"
#include "LauncherPaths.h"
#include "UpdateList.h"

namespace {

constexpr std::size_t LINE_BYTES = 255;
constexpr std::size_t REPLY_BYTES = 127;
const std::wstring GAME_FOLDER = L"C:\\Games\\Zelt";

bool IsSeparator(wchar_t c)
{
	return c == L'\\' || c == L'/';
}

// What "inside the base folder" means, stated on its own: no drive or stream colon, and
// no component made only of dots and spaces that holds two dots or more.
bool StaysInside(std::wstring_view tail)
{
	if (tail.find(L':') != std::wstring_view::npos)
		return false;
	std::size_t start = 0;
	while (start <= tail.size()) {
		std::size_t end = start;
		while (end < tail.size() && !IsSeparator(tail[end]))
			++end;
		const std::wstring_view part = tail.substr(start, end - start);
		const bool onlyDots = !part.empty() && part.find_first_not_of(L". ") == std::wstring_view::npos;
		if (onlyDots && std::count(part.begin(), part.end(), L'.') >= 2)
			return false;
		start = end + 1;
	}
	return true;
}

void CheckEntry(const UpdateEntry& entry)
{
	FuzzCheck(wcsnlen(entry.path, UpdateEntry::TEXT_UNITS) < UpdateEntry::TEXT_UNITS, "an entry's path lacks its zero");
	FuzzCheck(wcsnlen(entry.subFolder, UpdateEntry::TEXT_UNITS) < UpdateEntry::TEXT_UNITS,
		"an entry's sub-folder lacks its zero");
	const std::wstring_view path = entry.Path();
	const std::wstring_view sub = entry.SubFolder();

	std::wstring out;
	for (const std::wstring_view* name : {static_cast<const std::wstring_view*>(nullptr), &path}) {
		if (BuildTargetPath(GAME_FOLDER, sub, name, out)) {
			// A file or folder an entry creates or removes must be something below its base,
			// not the base itself once the file system drops trailing dots and spaces.
			if (name != nullptr)
				FuzzCheck(name->find_first_not_of(L"./\\ ") != std::wstring_view::npos,
					"an entry's name that names its base folder itself was accepted");
			FuzzCheck(out.size() <= MAX_TARGET_PATH, "a target path beyond its buffer");
			FuzzCheck(out.compare(0, GAME_FOLDER.size(), GAME_FOLDER) == 0, "a target path outside the game folder");
			FuzzCheck(StaysInside(std::wstring_view(out).substr(GAME_FOLDER.size())), "a target path leaves the game folder");
		}
	}
	if (BuildLocalPath(GAME_FOLDER, path, out)) {
		FuzzCheck(out.size() <= MAX_LOCAL_PATH, "a download's file beyond its buffer");
		FuzzCheck(out.compare(0, GAME_FOLDER.size(), GAME_FOLDER) == 0
				&& StaysInside(std::wstring_view(out).substr(GAME_FOLDER.size())),
			"a download's file outside the game folder");
	}
	if (BuildObjectName(path, out)) {
		FuzzCheck(!out.empty() && out[0] == L'/' && out.size() <= MAX_OBJECT_NAME, "a bad download object name");
		FuzzCheck(std::none_of(out.begin(), out.end(), [](wchar_t c) { return c < 0x20; }),
			"a download object name with control characters");
	}
	const std::wstring file = EntryFileName(path);
	const std::wstring archive = ArchiveName(path);
	FuzzCheck(file.size() <= path.size() && archive.size() <= path.size(), "a file name longer than its path");
	const std::wstring notice = NoticeText(path);
	FuzzCheck(notice.find_first_of(L"#%") == std::wstring::npos, "a notice keeps its markers");
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "updatelist";
		d.maxInput = 300;
		d.dictionary = {" ", "  ", "-1", "..", "../", "..\\", "\\", "/", ":", "C:", "\t", "\r\n", "#", "%",
			"2147483648", "-2147483649", "4294967295", " 6 0 ", " 1 1 ", "aux", "con.txt"};
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	// One receive, zero-terminated after what came (a zero byte inside ends the line).
	char line[LINE_BYTES + 1] = {};
	const std::size_t n = std::min(size, LINE_BYTES);
	std::copy(data, data + n, line);
	UpdateEntry entry;
	const int result = ParseUpdateLine(line, entry);
	FuzzCheck(result == PARSE_END_OF_LIST || result == PARSE_ENTRY || result == PARSE_NO_ENTRY, "an unknown parse result");
	CheckEntry(entry);  // a refused line leaves the entry as it was, which must stay sound too

	const std::string_view reply(line, std::min<std::size_t>(std::char_traits<char>::length(line), REPLY_BYTES));
	const DownloadServer server = ParseDownloadServer(reply);
	FuzzCheck(server.host.size() <= reply.size(), "a download host longer than the reply");
	(void)ParseSignedDecimal(line);
}
