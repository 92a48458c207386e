// Entering a battle field by its map name from real files in a temporary folder: the map
// catalogue rebuilt, the map's layers, terrain and lights loaded and the battle screen
// built; a description file that cannot be opened is skipped and logged instead of keeping
// the player out of the field; a map the catalogue does not know loads nothing (and shows
// no dialog).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Fs/BattleServices.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Path/FieldLoad.h"
#include "Fs/Path/PassabilityField.h"
#include "Fs/Path/PathTestSupport.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "World/View/Camera.h"

namespace {

using testing_support::WriteBytes;

constexpr std::int32_t BATTLE_SCREEN_CODE = '\'';

std::vector<std::wstring>& Logged()
{
	static std::vector<std::wstring> lines;
	return lines;
}

void KeepLine(const wchar_t* text) { Logged().emplace_back(text); }

class FieldEntry : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		Logged().clear();
		DialogCapture::Texts().clear();
		SetMapCatalogueLogSink(KeepLine);
		FieldPassability.Release();
		CConsole::ScreenCode = 0;
	}
	void TearDown() override
	{
		SetMapCatalogueLogSink(nullptr);
		ClearMapCatalogue();
		FieldPassability.Release();
		MapLights.Clear();
		TerrainField = G3DField();
		ScreenState = 0;
		RendererTest::TearDown();
	}
	// A map "m" of 2 x 2 terrain cells with one blocked cell, as the demo lays maps out:
	// the terrain and passability in "kvaro/maps/", its description in "maps/".
	static void WriteMap(const std::string& name)
	{
		WriteBytes("kvaro/maps/" + name + ".pas", pas_writer::Pas({"..", ".#"}));
		fld_writer::Field f;
		f.width = 2;
		f.height = 2;
		WriteBytes("kvaro/maps/" + name + ".fld", fld_writer::Write(f));
		WriteBytes("maps/" + name + ".json", "{\"players\": 2}");
	}
	static void ExpectFieldOf(const wchar_t* name)
	{
		ASSERT_NE(SelectedMap, nullptr);
		EXPECT_EQ(std::wstring(SelectedMap->baseName.Data(), SelectedMap->baseName.Count()), name);
		EXPECT_EQ(FieldPassability.Width(), 6);
		EXPECT_NE(FieldPassability.Cell(0, 4, 4) & PassabilityField::TERRAIN_BLOCK, 0);
		EXPECT_EQ(TerrainField.width, 2);
		EXPECT_EQ(ScreenState, SCREEN_BATTLE);
		EXPECT_EQ(CConsole::ScreenCode, BATTLE_SCREEN_CODE);
	}
};

TEST_F(FieldEntry, LoadsTheNamedMapAndBuildsTheBattleScreen)
{
	WriteMap("m");
	StartBattleField(kr::RangeW(L"m"), 0);
	ExpectFieldOf(L"m");
	EXPECT_EQ(CurrentFieldName, L"m");
	EXPECT_TRUE(Logged().empty());
	// The camera looks at the field's entry point until the own units take it.
	EXPECT_EQ(Camera.mode, CameraState::NEAR_VIEW);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 12.0f);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], 12.0f);
}

// The catalogue on its own throws at a file it cannot open (the room's rebuild keeps that);
// the field entry skips the file, logs it once and reads every other description.
TEST_F(FieldEntry, AnUnreadableDescriptionFileIsSkippedAndLogged)
{
	WriteMap("m");
	WriteBytes("maps/a_locked.json", "{\"players\": 2}");
	WriteBytes("maps/z_after.json", "{\"players\": 4}");
	const HANDLE held = CreateFileW(L"maps/a_locked.json", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(held, INVALID_HANDLE_VALUE);
	EXPECT_THROW(LoadMapCatalogue(), kr::FileException);

	EXPECT_NO_THROW(StartBattleField(kr::RangeW(L"m"), 0));
	CloseHandle(held);
	ExpectFieldOf(L"m");
	ASSERT_EQ(Logged().size(), 1u);
	EXPECT_NE(Logged()[0].find(L"maps/a_locked.json"), std::wstring::npos) << Logged()[0];
	// The other descriptions, whatever their place in the listing, are all there.
	EXPECT_EQ(MapCount(), 2u);
	EXPECT_NE(FindMapByName(kr::RangeW(L"z_after")), nullptr);
	EXPECT_EQ(FindMapByName(kr::RangeW(L"a_locked")), nullptr);
}

TEST_F(FieldEntry, AMapTheCatalogueDoesNotKnowLoadsNothing)
{
	WriteMap("m");
	StartBattleField(kr::RangeW(L"elsewhere"), 2);
	EXPECT_EQ(ScreenState, SCREEN_BATTLE);
	EXPECT_EQ(ScreenMode, 2);
	EXPECT_EQ(SelectedMap, nullptr);
	EXPECT_EQ(FieldPassability.Width(), 0);
	EXPECT_EQ(TerrainField.width, 0);
	for (const std::wstring& text : DialogCapture::Texts())
		ADD_FAILURE() << "dialog: " << std::string(text.begin(), text.end());
}

}  // namespace
