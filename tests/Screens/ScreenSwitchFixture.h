#pragma once
// The screen switch's tests share this start: the real device (the builders load their
// backgrounds into textures), every background picture written into the test's folder,
// the screen globals, the widget list, the scenes and the chat window back at their start,
// and readers for what a builder leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/TempFolder.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Path/PasWriter.h"
#include "Fs/Path/PassabilityField.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/MusicPlayer.h"
#include "Fs/BattleServices.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/RoomState.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ChannelRing.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenObjects.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Screens/ShopSelections.h"
#include "Ui/Scenes/SceneLobby.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"

namespace screen_test {

// One widget as the list holds it.
struct Widget {
	std::int32_t id, code, x, y, w, h;
	bool operator==(const Widget&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Widget& w)
{
	return out << "{" << w.id << " code " << w.code << " at " << w.x << "," << w.y << " " << w.w << "x" << w.h << "}";
}

// The widgets in list order (drawing order: the head first).
inline std::vector<Widget> Widgets()
{
	std::vector<Widget> out;
	for (const CIS* w = CConsole::Head(); w != nullptr; w = w->next)
		out.push_back({w->id, w->typeCode, w->x, w->y, w->width, w->height});
	return out;
}

// What a registry slot holds: "menu", "lobby", "result", "other" or "".
inline std::string SceneIn(std::uint32_t slot)
{
	if (slot >= SceneRegistry.count || SceneRegistry.slots[slot] == nullptr)
		return "";
	const SceneBase* scene = SceneRegistry.slots[slot];
	if (dynamic_cast<const SceneMainMenu*>(scene) != nullptr)
		return "menu";
	if (dynamic_cast<const SceneLobby*>(scene) != nullptr)
		return "lobby";
	if (dynamic_cast<const DisplayResult*>(scene) != nullptr)
		return "result";
	return "other";
}

inline std::vector<std::string>& Steps()
{
	static std::vector<std::string> steps;
	return steps;
}
inline void KeepStep(const char* step) { Steps().push_back(step); }
inline bool Ran(const char* step)
{
	for (const std::string& s : Steps())
		if (s == step)
			return true;
	return false;
}

// The screen-change message '.' ' ' screen sub.
inline void Change(char screen, char sub = ' ')
{
	const std::uint8_t payload[] = {'.', ' ', ' ', static_cast<std::uint8_t>(screen), static_cast<std::uint8_t>(sub)};
	OnScreenChange(payload, sizeof payload);
}

// Every background a builder loads.
inline const std::vector<std::string>& BackgroundNames()
{
	static const std::vector<std::string> names = {"main.bmp", "slobby.bmp", "QDXlobby.bmp", "lobby-battle.bmp",
		"lobby.bmp", "lab.BMP", "remodel.BMP", "resource-shop.BMP", "Guild.bmp", "WAITINGROOM.bmp",
		"exchange-shop.BMP", "Replay.BMP", "bWAITINGROOM.bmp", "skilllab.BMP", "GSHOP.bmp", "base-shop.bmp",
		"base-lab.bmp", "multi-ex-shop.bmp", "xlobby.bmp"};
	return names;
}

class ScreenSwitchTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		ClientSize = {1024, 768};
		// A 4 x 4 picture of one grey per background, so that each is told apart by name.
		for (const std::string& name : BackgroundNames())
			WriteFileBytes(name, MakeBmp(4, 4, 24, std::vector<std::uint8_t>(4 * 4 * 3, 0x40)));
		// battle input: the guild square is built only on its loaded map, "길드23".
		WriteGuildSquareMap();
		ResetScreens();
		// The renderer's own start-up textures are not the screens' business.
		dialogs->Texts().clear();
		SetShellTraceSink(&KeepStep);
		Steps().clear();
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		ClearMapCatalogue();
		FieldPassability.Release();
		MapLights.Clear();
		TerrainField = G3DField();
		ResetScreens();
		ScreenBackground.Clear();
		UiSpriteSet.Reset();
		RendererTest::TearDown();
	}
	static void WriteGuildSquareMap()
	{
		const std::filesystem::path maps = L"kvaro/maps";
		testing_support::WriteBytes(maps / L"길드23.pas", pas_writer::Pas({"..", ".."}));
		fld_writer::Field f;
		f.width = 2;
		f.height = 2;
		f.materials = {fld_writer::MaterialChunk()};  // untextured: no picture to find
		testing_support::WriteBytes(maps / L"길드23.fld", fld_writer::Write(f));
		const std::vector<std::uint8_t> minimap = MakeBmp(4, 4, 24, std::vector<std::uint8_t>(4 * 4 * 3, 0x40));
		testing_support::WriteBytes(maps / L"길드23.mmp", std::string(minimap.begin(), minimap.end()));
		testing_support::WriteBytes(std::filesystem::path(L"maps") / L"길드23.json", "{\"players\": 2}");
	}
	static void ResetScreens()
	{
		CConsole::Clear(true);
		DestroyAllScenes();
		delete TheDisplayResult;
		SceneChatView::ResetWindowState();
		SceneChatView::ClearMessages();
		ScreenState = SCREEN_CHANNEL_SELECT;
		ScreenMode = 0;
		CConsole::ScreenCode = 0;
		LastScreenChar = 0;
		PendingScreenRequest = 0;
		CurrentChannelKind = 0;
		ExchangeShopFlag = 0;
		SpecialRoomFlag = 0;
		BeginnerNoticeOnce = 1;
		ExchangeLobbyNoticePending = 1;
		RemodelFromResourceShop = 0;
		LockedRoomOptions = 0;
		ChannelRing = {};
		ReplayRecorder::mode = ReplayMode::Record;
		TheMusicPlayer().SetCurrentTrack(0);
		UserProfile = {};
		UserProfile.level = 10;
		Config.curUnitDeck = 0;
		for (std::int32_t& n : LabShop::lists.counts)
			n = 0;
	}
	static int Track() { return TheMusicPlayer().CurrentTrack(); }
	static std::string Background() { return ScreenBackground.name; }
	static bool Has(std::int32_t id) { return CConsole::Find(id) != nullptr; }
};

}  // namespace screen_test
