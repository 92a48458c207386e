#include "Core/Shell/DemoMap.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Core/Shell/ShellTrace.h"
#include "Fs/BattleServices.h"
#include "Net/SessionMessages.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Model/EffectResources.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"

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

// The demo's two robots, both the player's: the one on the east shore fires practice shots
// at the one on the grass south of the lake, one attack of each mode in turn. Their models
// are the robot of the demo's model descriptions (legs, body and an arm with its mirror
// pair); the attacks are the descriptions' first five, one of each mode.
constexpr std::int32_t LEGS_MODEL = 0;
constexpr std::int32_t BODY_MODEL = 1;
constexpr std::int32_t ARM_MODEL = 2;
constexpr std::int32_t SHOOTER_ID = 110001;  // robots' ids begin here
constexpr std::int32_t TARGET_ID = 110002;
constexpr std::int32_t FIRST_ATTACK = 32;  // "sync", "location", "sequence", "transform", "respective"
constexpr std::int32_t ATTACK_COUNT = 5;
constexpr DWORD SHOT_INTERVAL_MS = 2500;
constexpr std::int32_t SIGHT_CELLS = 10;  // the least object's sight is its sight + 1 cells
constexpr float EYE_HEIGHT = 2.0f;        // where the robots see from, over the rolling ground

class DemoRobot : public cObjectEnergized {
public:
	DemoRobot(std::int32_t objectId, float atX, float atZ, float faceX, float faceZ)
	{
		id = objectId;
		owner = LocalPlayerId;
		classFlags |= OBJECT_ROBOT;
		sight = SIGHT_CELLS;
		x = atX;
		z = atZ;
		const float point[4] = {atX, 0, atZ, 1};
		float ground[4];
		const float groundY = TerrainField.GetHeight(ground, point, 0)[1];
		y = groundY + EYE_HEIGHT;
		const float dx = faceX - atX;
		const float dz = faceZ - atZ;
		const float length = std::sqrt(dx * dx + dz * dz);
		const float position[4] = {atX, groundY, atZ, 1};
		const float direction[4] = {dx / length, 0, dz / length, 0};
		auto* robot = new cBUVisual;
		visual = robot;
		robot->maxHealth = 1000;
		robot->relation = cVisual::RELATION_OWN;
		if (robot->CreateFromModel(LEGS_MODEL, nullptr, position, direction)) {
			robot->AttachModel(BODY_MODEL);
			robot->AttachModel(ARM_MODEL);
		}
		robot->SetHealth(800);
	}

	// Both run the update of an object with hit points; practice shots leave no hit blink,
	// so the robots keep their colours. The player's robot fires the next attack every few
	// seconds.
	void Update() override
	{
		cObjectEnergized::Update();
		if (blinkFlag != 0)
			EndBlink();
		if (id != SHOOTER_ID)
			return;
		const DWORD now = GetTickCount();
		if (fired != 0 && now - lastShot < SHOT_INTERVAL_MS)
			return;
		const cObject* target = FindObject(TARGET_ID);
		if (target == nullptr)
			return;
		lastShot = now;
		const auto targetId = static_cast<std::uint32_t>(TARGET_ID);
		LaunchMissile(static_cast<std::uint32_t>(id), 1, &targetId, target->x, target->z,
			target->y - EYE_HEIGHT + 0.8f, FIRST_ATTACK + fired % ATTACK_COUNT);
		++fired;
	}

private:
	DWORD lastShot = 0;
	std::int32_t fired = 0;
};

// The two robots, placed by the map's size (on the 40-unit demo map at (33, 26) and (22, 29),
// clear of the console bar at the bottom of the screen).
void PlaceDemoRobots(float side, float depth)
{
	DestroyAllObjects();
	const float shooter[2] = {side * 0.825f, depth * 0.65f};
	const float target[2] = {side * 0.55f, depth * 0.725f};
	RegisterObject(new DemoRobot(TARGET_ID, target[0], target[1], shooter[0], shooter[1]));
	RegisterObject(new DemoRobot(SHOOTER_ID, shooter[0], shooter[1], target[0], target[1]));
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
	PlaceDemoRobots(side, depth);
	return true;
}
