// The map catalogue read from real description and terrain files in a temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/TempFolder.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/MapCatalogue.h"
#include "Net/Chat/SceneChatView.h"

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Slot 86 of the string table, the note about an invalid description.
const std::string INVALID_NOTE = "bad map \x11\x01 line \x11\x01";

// Copies from up to but not including to, so no terminator is needed and EXPECT_EQ compares
// contents, not pointers.
std::wstring Text(kr::RangeW range)
{
	return std::wstring(range.from, range.to);
}

// Widens byte by byte, which is right for ASCII only; the file names passed in keep to that.
std::wstring Wide(const std::string& ascii)
{
	return std::wstring(ascii.begin(), ascii.end());
}

// The string table, language, chat messages and catalogue are global, so SetUp puts them in a
// known state and TearDown undoes it. The tests then write files and call LoadMapCatalogue
// themselves.
class MapCatalogue : public ::testing::Test {
protected:
	void SetUp() override
	{
		// A string table whose slot 86 is the note's template.
		std::string bytes;
		// The text is one zero-terminated string per slot, so a slot is found by counting
		// terminators: 86 empty strings come before the note, and the slots after it are empty
		// too.
		for (std::uint32_t i = 0; i < StringTable::SLOT_COUNT; ++i) {
			if (i == INVALID_MAP_FILE_TEXT)
				bytes += INVALID_NOTE;
			bytes.push_back('\0');
		}
		GameStringTableText.Decode(kr::RangeA(bytes.data(), bytes.data() + bytes.size()));
		// Rewound between decoding and assigning, so that the table is read from the start of the
		// text.
		GameStringTableText.Rewind();
		GameStringTable.Assign(GameStringTableText);
		// Must be saved before SetLanguage overwrites it.
		savedLanguage = Config.language;
		SetLanguage("en");
		SceneChatView::ClearMessages();
		ClearMapCatalogue();
	}
	void TearDown() override
	{
		ClearMapCatalogue();
		SceneChatView::ClearMessages();
		Config.language = savedLanguage;
		FreeStringTable();
	}
	static void SetLanguage(const char* code) { Config.language = kr::String::FromRange(kr::RangeA(code)); }
	// The texts of the chat messages in order. A message of another kind fails the test here, so
	// an empty result means that the load said nothing at all.
	static std::vector<std::wstring> Notes()
	{
		std::vector<std::wstring> notes;
		for (const auto& m : SceneChatView::Messages()) {
			EXPECT_EQ(m.kind, MAP_FILE_NOTE_KIND);
			notes.push_back(m.text);
		}
		return notes;
	}
	static const MAPINFO* Listed(const std::wstring& baseName)
	{
		for (std::uint32_t i = 0; i < MapCount(); ++i) {
			if (Text(MapAt(i)->baseName.Range()) == baseName)
				return MapAt(i);
		}
		return nullptr;
	}
	// Looks a map up by base name, which also reaches terrain entries that MapCount and MapAt
	// leave out. The range points into baseName, so only the returned entry may be kept, not the
	// range.
	static const MAPINFO* Found(const std::wstring& baseName)
	{
		return FindMapByName(kr::RangeW(baseName.data(), baseName.data() + baseName.size()));
	}

	TempFolder folder;
	kr::String savedLanguage;
};

// The ko name is given as UTF-8 bytes, which must come out of the load as two wide characters.
const char DESERT[] = "{\n  \"name\": { \"ko\": \"\xEC\x82\xAC\xEB\xA7\x89\", \"en\": \"Desert\" },\n  \"players\": 4\n}\n";

TEST_F(MapCatalogue, TheNameOfTheConfiguredLanguageAndThePlayerCountAreRead)
{
	struct Case {
		const char* language;
		std::wstring name;
	};
	const Case cases[] = {
		{"en", L"Desert"},
		{"ko", L"\uC0AC\uB9C9"},
		{"fr", L""},  // no member of that language
		{"EN", L""},  // compared byte for byte
	};
	WriteBytes("maps/desert.json", DESERT);
	// The file is written once and loaded four times. The count stays 1 because each load replaces
	// the catalogue instead of adding to it.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.language);
		SetLanguage(c.language);
		LoadMapCatalogue();
		ASSERT_EQ(MapCount(), 1u);
		const MAPINFO* map = MapAt(0);
		// A language without a name leaves the name empty, but the map is still listed with its
		// players.
		EXPECT_EQ(Text(map->name.Range()), c.name);
		EXPECT_EQ(map->players, 4);
		EXPECT_EQ(map->index, 0);
		EXPECT_EQ(Text(map->baseName.Range()), L"desert");
		EXPECT_EQ(Text(map->folder), L"maps/");
		EXPECT_EQ(Found(L"desert"), map);
		EXPECT_TRUE(Notes().empty());
	}
}

TEST_F(MapCatalogue, TheLastMatchingNameWinsAndEveryNumberFormCounts)
{
	struct Case {
		const char* file;
		std::wstring name;
		std::int32_t players;
	};
	// Repeated members overwrite each other, for names and for players. Numbers may be hexadecimal
	// (0x10 is 16), octal (010 is 8) or negative, and strings may stand in single quotes.
	const Case cases[] = {
		{"{\"name\":{\"en\":\"A\",\"en\":\"B\"},\"players\":2}", L"B", 2},
		{"{'name':{'de':'X','en':'C'},'players':0x10}", L"C", 16},
		{"{\"players\":010,\"name\":{}}", L"", 8},
		{"{\"players\":-3}", L"", -3},
		{"{\"players\":1,\"players\":6}", L"", 6},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		WriteBytes("maps/m.json", c.file);
		LoadMapCatalogue();
		ASSERT_EQ(MapCount(), 1u);
		EXPECT_EQ(Text(MapAt(0)->name.Range()), c.name);
		EXPECT_EQ(MapAt(0)->players, c.players);
		EXPECT_TRUE(Notes().empty());
	}
}

TEST_F(MapCatalogue, AMapWithoutPlayersIsNeitherSelectableNorFound)
{
	// A count of zero and a missing count are treated alike. Only zero is dropped: the test above
	// lists a map with -3 players.
	WriteBytes("maps/zero.json", "{\"name\":{\"en\":\"Zero\"},\"players\":0}");
	WriteBytes("maps/none.json", "{\"name\":{\"en\":\"None\"}}");
	WriteBytes("maps/empty.json", "{}");
	WriteBytes("maps/real.json", "{\"players\":2}");
	LoadMapCatalogue();
	ASSERT_EQ(MapCount(), 1u);
	EXPECT_EQ(Text(MapAt(0)->baseName.Range()), L"real");
	for (const wchar_t* name : {L"zero", L"none", L"empty"}) {
		SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
		EXPECT_EQ(Found(name), nullptr);
	}
	// These files are well formed, so they are left out without a note.
	EXPECT_TRUE(Notes().empty());
}

TEST_F(MapCatalogue, AnInvalidFileAddsOneNoteWithItsNameAndLineAndIsSkipped)
{
	struct Case {
		const char* file;
		const char* content;
		int line;
	};
	const Case cases[] = {
		{"unknown.json", "{\n\"players\": 2,\n\"size\": 3\n}", 3},
		{"syntax.json", "{\n\"players\" 2}", 2},
		{"truncated.json", "{\"name\":{\"en\":\"Cut", 1},
		{"empty.json", "", 1},
		{"notobject.json", "[1, 2]", 1},
		{"badname.json", "{\"name\": \"Plain\", \"players\": 2}", 1},
		{"badnumber.json", "{\"players\": x}", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		// Removes the bad file of the case before, which would otherwise add a second note.
		std::filesystem::remove_all("maps");
		WriteBytes(std::string("maps/") + c.file, c.content);
		// A valid neighbour shows that one bad file does not end the load.
		WriteBytes("maps/good.json", "{\"players\":2}");
		SceneChatView::ClearMessages();
		LoadMapCatalogue();
		const std::wstring expected = L"bad map " + Wide(c.file) + L" line " + std::to_wstring(c.line);
		EXPECT_EQ(Notes(), std::vector<std::wstring>{expected});
		ASSERT_EQ(MapCount(), 1u);
		EXPECT_EQ(Text(MapAt(0)->baseName.Range()), L"good");
		const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
		EXPECT_EQ(Found(Wide(base)), nullptr);
	}
}

TEST_F(MapCatalogue, AnOverlongNameIsCutToTheLongestKept)
{
	struct Case {
		std::size_t length;
		std::size_t kept;
	};
	// The limit itself, one character past it, and 8,388,608 characters. Cutting is not an error,
	// so no note is expected.
	const Case cases[] = {{MAX_MAP_NAME, MAX_MAP_NAME}, {MAX_MAP_NAME + 1, MAX_MAP_NAME}, {8u << 20, MAX_MAP_NAME}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.length);
		const std::string name(c.length, 'a');
		WriteBytes("maps/long.json", "{\"name\":{\"en\":\"" + name + "\"},\"players\":2}");
		LoadMapCatalogue();
		ASSERT_EQ(MapCount(), 1u);
		EXPECT_EQ(Text(MapAt(0)->name.Range()), std::wstring(c.kept, L'a'));
		EXPECT_TRUE(Notes().empty());
	}
}

TEST_F(MapCatalogue, ATerrainFileWinsTheLookupButNotTheList)
{
	WriteBytes("maps/desert.json", DESERT);
	WriteBytes("kvaro/maps/desert.fld", "terrain");
	WriteBytes("kvaro/maps/canyon.fld", "terrain");
	WriteBytes("kvaro/maps/notes.txt", "not a terrain");
	LoadMapCatalogue();
	ASSERT_EQ(MapCount(), 1u);
	const MAPINFO* described = MapAt(0);
	EXPECT_EQ(Text(described->folder), L"maps/");
	// Both folders have a desert. The lookup gives the terrain entry, while the list still holds
	// the described one, so the two pointers differ.
	const MAPINFO* terrain = Found(L"desert");
	ASSERT_NE(terrain, nullptr);
	EXPECT_NE(terrain, described);
	EXPECT_EQ(Text(terrain->folder), L"kvaro/maps/");
	// A terrain entry has no description to read, so its name is empty, and the -1 in players and
	// index marks it as outside the list.
	EXPECT_EQ(terrain->players, -1);
	EXPECT_EQ(terrain->index, -1);
	EXPECT_TRUE(terrain->name.IsEmpty());
	ASSERT_NE(Found(L"canyon"), nullptr);
	EXPECT_EQ(Found(L"notes"), nullptr);
	// The lookup keeps the letter case of the listing.
	EXPECT_EQ(Found(L"Desert"), nullptr);
}

TEST_F(MapCatalogue, MissingFoldersAndSubfoldersGiveNoEntries)
{
	// Neither folder exists yet; that counts as empty and does not throw.
	LoadMapCatalogue();
	EXPECT_EQ(MapCount(), 0u);
	// CreateDirectoryW makes one level at a time, so parents come first. The innermost folders
	// carry the extensions of map files and must still not be taken for files.
	CreateDirectoryW(L"maps", nullptr);
	CreateDirectoryW(L"maps/folder.json", nullptr);
	CreateDirectoryW(L"kvaro", nullptr);
	CreateDirectoryW(L"kvaro/maps", nullptr);
	CreateDirectoryW(L"kvaro/maps/folder.fld", nullptr);
	LoadMapCatalogue();
	EXPECT_EQ(MapCount(), 0u);
	EXPECT_EQ(Found(L"folder"), nullptr);
	EXPECT_TRUE(Notes().empty());
}

TEST_F(MapCatalogue, AFileThatCannotBeOpenedThrowsWithTheCatalogueBuiltSoFar)
{
	WriteBytes("maps/locked.json", "{\"players\":2}");
	// Share mode 0 refuses every other open while the handle is held, which makes the loader's own
	// open fail.
	const HANDLE held = CreateFileW(L"maps/locked.json", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(held, INVALID_HANDLE_VALUE);
	EXPECT_THROW(LoadMapCatalogue(), kr::FileException);
	EXPECT_EQ(Found(L"locked"), nullptr);
	// Closed before the second load, which then finds the same file; so the lock alone caused the
	// failure.
	CloseHandle(held);
	LoadMapCatalogue();
	EXPECT_NE(Found(L"locked"), nullptr);
}

TEST_F(MapCatalogue, NextAndPreviousWrapAroundTheList)
{
	for (const char* name : {"a", "b", "c"})
		WriteBytes(std::string("maps/") + name + ".json", "{\"players\":2}");
	WriteBytes("kvaro/maps/t.fld", "terrain");
	LoadMapCatalogue();
	ASSERT_EQ(MapCount(), 3u);
	MAPINFO* terrain = FindMapByName(kr::RangeW(L"t"));
	ASSERT_NE(terrain, nullptr);
	struct Case {
		const char* what;
		MAPINFO* from;
		bool forward;
		std::int32_t index;  // of the map selected afterwards
	};
	// Built after the load because it holds pointers into the catalogue. With nothing selected
	// both directions go to map 0. A terrain entry, whose index is -1, goes to 0 forwards but to
	// the last map, 2, backwards.
	const Case cases[] = {
		{"next of none", nullptr, true, 0},
		{"previous of none", nullptr, false, 0},
		{"next of the first", MapAt(0), true, 1},
		{"next of the last wraps", MapAt(2), true, 0},
		{"previous of the last", MapAt(2), false, 1},
		{"previous of the first wraps", MapAt(0), false, 2},
		{"next of a terrain entry", terrain, true, 0},
		{"previous of a terrain entry", terrain, false, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Selecting null is allowed and clears the selection, which the "none" cases rely on.
		SelectMap(c.from);
		EXPECT_EQ(SelectedMap, c.from);
		if (c.forward)
			SelectNextMap();
		else
			SelectPreviousMap();
		ASSERT_NE(SelectedMap, nullptr);
		EXPECT_EQ(SelectedMap, MapAt(static_cast<std::uint32_t>(c.index)));
		EXPECT_EQ(SelectedMap->index, c.index);
	}
}

TEST_F(MapCatalogue, AnEmptyListClearsTheSelectionAndARebuildForgetsIt)
{
	// A terrain file alone leaves the list empty, yet its entry can be found and selected.
	WriteBytes("kvaro/maps/t.fld", "terrain");
	LoadMapCatalogue();
	for (const bool forward : {true, false}) {
		SCOPED_TRACE(forward);
		// Selected anew for each direction, since the step before cleared it.
		EXPECT_TRUE(SelectMap(FindMapByName(kr::RangeW(L"t"))));
		ASSERT_NE(SelectedMap, nullptr);
		if (forward)
			SelectNextMap();
		else
			SelectPreviousMap();
		EXPECT_EQ(SelectedMap, nullptr);
	}
	EXPECT_FALSE(SelectMap(nullptr));
	// Gives the rebuild a selection to forget. Entries of the old catalogue must not stay selected
	// after a load, and the minimap goes with them.
	SelectMap(FindMapByName(kr::RangeW(L"t")));
	LoadMapCatalogue();
	EXPECT_EQ(SelectedMap, nullptr);
	EXPECT_EQ(SelectedMapMinimap, nullptr);
}

}  // namespace
