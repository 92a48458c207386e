// Entering a field's ground from real files in a temporary folder: the passability layers,
// the terrain and the lights of a map entry; a missing or oversized passability file, a
// missing terrain or light file; the guild square that keeps the layers it finds.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Data/StringTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Path/FieldLoad.h"
#include "Fs/Path/PathTestSupport.h"
#include "Render/RenderTestSupport.h"
#include "World/FldWriter.h"
#include "World/LmapWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"

namespace {

using testing_support::WriteBytes;

// Slot 101 of the string table.
const std::string MISSING_TEXT = "passability file missing";

// The terrain needs the renderer (its materials); the fixture's dialog capture keeps the
// dialogs shown.
class FieldLoad : public RendererTest {
protected:
	void SetUp() override
	{
		// The base set-up runs first because the terrain's materials need its renderer, and
		// because any dialog raised while the renderer starts is then dropped by the clearing
		// below.
		RendererTest::SetUp();
		std::string bytes;
		// Each slot ends with a zero byte and only the one at PASSABILITY_MISSING_TEXT has
		// content, so a dialog holding this text can have taken it from no other slot.
		for (std::uint32_t i = 0; i < StringTable::SLOT_COUNT; ++i) {
			if (i == PASSABILITY_MISSING_TEXT)
				bytes += MISSING_TEXT;
			bytes.push_back('\0');
		}
		GameStringTableText.Decode(kr::RangeA(bytes.data(), bytes.data() + bytes.size()));
		GameStringTableText.Rewind();
		GameStringTable.Assign(GameStringTableText);
		DialogCapture::Texts().clear();
		FieldPassability.Release();
	}
	void TearDown() override
	{
		// The loaded map, layers, lights and terrain are globals that would carry over into the
		// next test. They are emptied while the renderer still exists; the base class goes last.
		ReleaseSelectedMap();
		FieldPassability.Release();
		MapLights.Clear();
		TerrainField = G3DField();
		FreeStringTable();
		RendererTest::TearDown();
	}
	// The dialogs about the passability file (the renderer also reports the test's missing
	// minimaps and textures).
	static std::vector<std::wstring> Reports()
	{
		std::vector<std::wstring> reports;
		// Copying char by char widens the text correctly only because it is plain ASCII.
		const std::wstring missing(MISSING_TEXT.begin(), MISSING_TEXT.end());
		for (const std::wstring& text : DialogCapture::Texts())
			if (text.find(missing) != std::wstring::npos)
				reports.push_back(text);
		return reports;
	}
	// Counts the terrain loader's dialogs by their fixed wording, apart from Reports(), so a test
	// can tell which of the two loaders complained.
	static std::size_t TerrainReports()
	{
		std::size_t count = 0;
		for (const std::wstring& text : DialogCapture::Texts())
			count += text.find(L"Field file load error") != std::wstring::npos ? 1 : 0;
		return count;
	}
	// Builds the catalogue entry whose name picks the .pas, .fld and .lmap files. Callers keep the
	// result in a local, since SelectedMap points at the entry passed to LoadField and not at a
	// copy.
	static MAPINFO Entry(const std::wstring& name)
	{
		MAPINFO entry;
		entry.folder = MAP_TERRAIN_FOLDER;
		entry.baseName = kr::WString::FromRange(kr::RangeW(name.data(), name.size()));
		return entry;
	}
	// Writes a square terrain. The tests give their maps different sides, so TerrainField.width
	// tells which file was loaded last.
	static void WriteTerrain(const std::string& file, int side)
	{
		fld_writer::Field f;
		f.width = side;
		f.height = side;
		WriteBytes(file, fld_writer::Write(f));
	}
	static void WriteLights(const std::string& file, std::size_t count)
	{
		std::vector<LmapRecord> records(count);
		for (std::size_t i = 0; i < count; ++i) {
			// Ids start at 1 and x moves by 1, so a count of 3 gives groups 1, 2, 3 at x = 1, 2,
			// 3. Each record then counts as one unit in MapLights.
			records[i].groupId = static_cast<std::uint32_t>(i + 1);
			records[i].x = 1.0f + static_cast<float>(i);
			records[i].z = 1.0f;
			records[i].baseRadius = 2.0f;
		}
		const auto bytes = LmapWriter::Write(records);
		WriteBytes(file, std::string(bytes.begin(), bytes.end()));
	}
	static std::wstring Expected(const std::wstring& name)
	{
		return name + L"\r\n" + std::wstring(MISSING_TEXT.begin(), MISSING_TEXT.end());
	}
};

TEST_F(FieldLoad, ReadsTheLayersTheTerrainAndTheLights)
{
	WriteBytes("kvaro/maps/m.pas", pas_writer::Pas({"..", ".#"}));
	WriteTerrain("kvaro/maps/m.fld", 2);
	WriteLights("m.lmap", 2);  // by the name alone, in the current folder
	MAPINFO entry = Entry(L"m");
	ASSERT_TRUE(LoadField(&entry));
	EXPECT_EQ(SelectedMap, &entry);
	EXPECT_EQ(FieldPassability.Width(), 6);
	EXPECT_EQ(FieldPassability.Height(), 6);
	// Cells are split three ways, so the blocked cell (1, 1) covers fine cells 3..5 on both axes
	// and (4, 4) is its middle.
	EXPECT_NE(FieldPassability.Cell(0, 4, 4) & PassabilityField::TERRAIN_BLOCK, 0);
	// (2, 2) meets the block only at a corner, which layer 0's plus shape does not widen into; it
	// stays free and belongs to the first region labelled.
	EXPECT_EQ(FieldPassability.RegionAt(0, 2, 2), 1);
	EXPECT_EQ(TerrainField.width, 2);
	EXPECT_EQ(MapLights.UnitCount(), 2u);
	EXPECT_TRUE(Reports().empty());
}

TEST_F(FieldLoad, AMissingLightFileLeavesTheMapWithoutLights)
{
	WriteBytes("kvaro/maps/m.pas", pas_writer::Pas({"..", ".."}));
	WriteTerrain("kvaro/maps/m.fld", 2);
	// The other map is loaded first with three lights, so the later count of 0 shows that the old
	// lights were removed, not just that none were ever read.
	WriteLights("other.lmap", 3);
	MAPINFO other = Entry(L"other");
	WriteBytes("kvaro/maps/other.pas", pas_writer::Pas({"..", ".."}));
	WriteTerrain("kvaro/maps/other.fld", 2);
	ASSERT_TRUE(LoadField(&other));
	EXPECT_EQ(MapLights.UnitCount(), 3u);
	MAPINFO entry = Entry(L"m");
	// Unlike the passability and terrain files, a light file may be absent without failing the
	// load.
	EXPECT_TRUE(LoadField(&entry));
	EXPECT_EQ(MapLights.UnitCount(), 0u);
	EXPECT_TRUE(Reports().empty());
}

TEST_F(FieldLoad, AMissingOrOversizedPassabilityFileIsReportedAndRefused)
{
	struct Case {
		const char* name;
		const char* bytes;  // null: no file
	};
	// The largest side accepted is 128, so 129 is just past it, while 4294967295 is the largest
	// 32-bit value and would wrap if multiplied by three in 32 bits. The absent file must end in
	// the same report.
	for (const Case& c : {Case{"absent", nullptr}, Case{"wide", "129d 2d"}, Case{"huge", "4294967295d 4294967295d"}}) {
		SCOPED_TRACE(c.name);
		DialogCapture::Texts().clear();
		FieldPassability.Release();
		WriteBytes("kvaro/maps/old.pas", pas_writer::Pas({"..", ".."}));
		WriteTerrain("kvaro/maps/old.fld", 2);
		MAPINFO old = Entry(L"old");
		// A good map is loaded before each case so that there are old layers and an old terrain to
		// look for after the refusal.
		ASSERT_TRUE(LoadField(&old));
		const std::string name = std::string("map_") + c.name;
		if (c.bytes != nullptr)
			WriteBytes("kvaro/maps/" + name + ".pas", c.bytes);
		// This terrain is valid and 3 wide against the old map's 2, so a width still at 2
		// afterwards proves that loading stopped before the terrain.
		WriteTerrain("kvaro/maps/" + name + ".fld", 3);
		const std::wstring wide(name.begin(), name.end());
		MAPINFO entry = Entry(wide);
		EXPECT_FALSE(LoadField(&entry));
		ASSERT_EQ(Reports().size(), 1u);
		EXPECT_EQ(Reports()[0], Expected(wide));
		// The old layers are gone and the terrain was not loaded.
		EXPECT_EQ(FieldPassability.Layer(0), nullptr);
		EXPECT_EQ(FieldPassability.Width(), 0);
		EXPECT_EQ(TerrainField.width, 2);
	}
}

TEST_F(FieldLoad, AMissingTerrainFails)
{
	WriteBytes("kvaro/maps/m.pas", pas_writer::Pas({"..", ".."}));
	MAPINFO entry = Entry(L"m");
	EXPECT_FALSE(LoadField(&entry));
	EXPECT_EQ(FieldPassability.Width(), 6);  // the layers were read before the terrain
	EXPECT_TRUE(Reports().empty());
	EXPECT_EQ(TerrainReports(), 1u);  // the terrain loader's own report
	// A null entry is refused with a plain false.
	EXPECT_FALSE(LoadField(nullptr));
}

TEST_F(FieldLoad, TheGuildSquareKeepsThePreviousLayers)
{
	WriteBytes("kvaro/maps/m.pas", pas_writer::Pas({"...", ".#."}));
	WriteTerrain("kvaro/maps/m.fld", 3);
	MAPINFO entry = Entry(L"m");
	ASSERT_TRUE(LoadField(&entry));
	// The stamp adds unit counts that no .pas file contains, so a reload of the same grid would
	// also show up in the snapshot.
	FieldPassability.StampFootprint(0x1000, 4, 1, true, PassabilityField::STANDING_GROUND);
	// The address is kept as well as the contents, to tell layers left in place from layers
	// rebuilt with equal cells.
	const std::int32_t* layer = FieldPassability.Layer(0);
	const auto before = path_test::Snapshot(FieldPassability);
	// A passability file of the guild square's name would be ignored.
	const std::wstring guild = GUILD_SQUARE_MAP;
	std::filesystem::create_directories("kvaro/maps");
	{
		fld_writer::Field f;
		f.width = 4;
		f.height = 4;
		const std::string bytes = fld_writer::Write(f);
		// The map name is a wide string, so the files are opened through a filesystem path instead
		// of WriteBytes, which takes a narrow name. The enclosing braces close both streams, and
		// so flush them, before LoadField reads.
		std::ofstream out(std::filesystem::path(L"kvaro/maps/" + guild + L".fld"), std::ios::binary);
		out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
		std::ofstream pas(std::filesystem::path(L"kvaro/maps/" + guild + L".pas"), std::ios::binary);
		// One blocked cell, which would give layers of 3 by 3 fine cells in place of the present 9
		// by 6.
		pas << "1d 1d 0d 0d 0d 1d";
	}
	MAPINFO square = Entry(guild);
	ASSERT_TRUE(LoadField(&square));
	EXPECT_EQ(SelectedMap, &square);
	EXPECT_EQ(FieldPassability.Layer(0), layer);
	EXPECT_EQ(path_test::Snapshot(FieldPassability), before);
	// Only the passability is kept: the terrain does change, from 3 wide to 4.
	EXPECT_EQ(TerrainField.width, 4);
	EXPECT_TRUE(Reports().empty());
}

}  // namespace
