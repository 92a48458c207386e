#include "Core/Shell/DemoMap.h"

#include <windows.h>

#include <string>

#include "Core/Shell/ShellTrace.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Model/EffectResources.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "World/View/Camera.h"

namespace {

constexpr DWORD MAX_NAME = 32;

// The map's name from the environment; empty when there is none or it is not a plain base
// name (no folder, no drive, no dot), so that the variable can only pick a map file of the
// data folders.
std::wstring DemoMapName()
{
	wchar_t buffer[MAX_NAME + 1] = {};
	const DWORD length = GetEnvironmentVariableW(DEMO_MAP_VARIABLE, buffer, MAX_NAME + 1);
	if (length == 0 || length > MAX_NAME)
		return {};
	const std::wstring name(buffer, length);
	for (const wchar_t c : name) {
		const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
			c == L'_' || c == L'-';
		if (!plain)
			return {};
	}
	return name;
}

}  // namespace

bool DemoMapAsked()
{
	return !DemoMapName().empty();
}

void OpenDemoMapTick()
{
	OpenDemoMap();
}

bool OpenDemoMap()
{
	const std::wstring name = DemoMapName();
	if (name.empty())
		return false;
	TraceShellStep("OpenDemoMap");
	TerrainField.fullBright = 0;
	if (!TerrainField.Load((name + L".fld").c_str()))
		return false;
	// The name is plain ASCII, so its CP949 form is the same letters.
	const std::string lights = "kvaro/common/" + std::string(name.begin(), name.end()) + ".lmap";
	MapLights.LoadFile(lights.c_str(), GetTickCount());
	ConnectFieldDecals(TerrainField);

	const float side = static_cast<float>(TerrainField.width) * G3DField::CELL_SIZE;
	const float depth = static_cast<float>(TerrainField.height) * G3DField::CELL_SIZE;

	// The world takes the whole screen: the channel ring and its widgets go.
	SceneRegistry.Close(SceneMainMenu::ID);
	CConsole::Clear(true);
	Camera.mode = CameraState::NEAR_VIEW;
	Camera.targetLookAt[0] = side * 0.5f;
	Camera.targetLookAt[1] = depth * 0.5f;
	CameraResetToMode();
	ScreenState = SCREEN_BATTLE;
	ScreenMode = 0;
	return true;
}
