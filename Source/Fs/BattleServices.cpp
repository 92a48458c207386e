#include "Fs/BattleServices.h"

#include <cstring>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Net/Chat/SceneChatView.h"
#include "Core/Util/KrSync.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleRoster.h"
#include "Fs/Objects/ObjectBU.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
// field entry: the map catalogue, the field load, the camera and the battle screen
#include "Fs/MapCatalogue.h"
#include "Fs/Path/FieldLoad.h"
#include "Screens/ScreenSwitch.h"
#include "World/View/Camera.h"

std::wstring CurrentFieldName;
std::int32_t BattleStartedFlag = 0;
BattleInputValues BattleInput;
std::int32_t KillScoreOwn = 0;
std::int32_t KillScoreOther = 0;
std::uint8_t KillScoreShown = 0;
std::uint8_t BattleTimerShown = 0;
std::uint8_t BattleTimerRunning = 0;
std::uint32_t BattleTimerStartTick = 0;
BattleStateBlocks BattleState = {};
std::int32_t LocalAlliance = 0;
DisplayResult* TheDisplayResult = nullptr;

// --- field entry: the map catalogue, the field's ground, the camera, the battle screen --
namespace {

// Where the camera looks when a field is entered, until the own units take it.
constexpr float FIELD_ENTRY_LOOK_AT = 12.0f;

// The camera at the field's entry point, the catalogue rebuilt and the map of the name
// loaded (passability layers, terrain, lights); the battle screen only for a map that
// loaded. A description file that cannot be opened is skipped (the catalogue logs it):
// the server has started the battle, and the map may well be listed after that file or be
// a terrain entry. A map that is not in the catalogue, or does not load, leaves the
// screen unbuilt (the field load reports its own failures).
void EnterFieldGround(kr::RangeW mapName)
{
	Camera.mode = CameraState::NEAR_VIEW;
	Camera.targetLookAt[0] = FIELD_ENTRY_LOOK_AT;
	Camera.targetLookAt[1] = FIELD_ENTRY_LOOK_AT;
	CameraResetToMode();
	LoadMapCatalogueSkippingUnreadable();
	MAPINFO* map = FindMapByName(mapName);
	if (map != nullptr && LoadField(map))
		BuildBattleScreen();
}

}  // namespace

// The advisor voice row and the skill buttons come with the battle HUD; the field entry's
// own state is kept here.
void StartBattleField(kr::RangeW mapName, std::int32_t mode)
{
	TraceShellStep("StartBattleField");
	DestroyAllObjects();
	BattleRoster.count = 0;
	CurrentFieldName.assign(mapName.from, mapName.to);
	ScreenState = SCREEN_BATTLE;
	ScreenMode = mode;
	OutOfField = 0;
	EnterFieldGround(mapName);
	RestartBattleTimer();
}

void ResetBattleInput()
{
	BattleInput = BattleInputValues{};
}

void RestartBattleTimer()
{
	BattleTimerShown = 1;
	BattleTimerRunning = 1;
	BattleTimerStartTick = kr::world().tickCount();
}

void ClearBattleState()
{
	TraceShellStep("ClearBattleState");
	std::memset(&BattleState, 0, sizeof BattleState);
}

void InitCommandLabels()
{
	TraceShellStep("InitCommandLabels");
}

void ResetBattleSelection()
{
	TraceShellStep("ResetBattleSelection");
	LocalPlayerId = 0;
	LocalAlliance = 0;
	ClearBattleState();
}

// Least form until the battle input comes: a right click on the field or the minimap sends
// the selected robots to the point (at the object under it, when one is).
bool HandleBattleInput(UINT message, WPARAM, LPARAM lParam)
{
	TraceShellStep("HandleBattleInput");
	if (ScreenState != SCREEN_BATTLE || message != WM_RBUTTONUP)
		return false;
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	PickResult pick;
	pick.PickRect(x, y, x, y);
	if ((pick.flags & PickResult::PICKED_POINT) == 0)
		return false;
	const std::int32_t target = (pick.flags & PickResult::PICKED_OBJECTS) != 0 && !pick.hits.IsEmpty() ? pick.hits[0]->id : 0;
	const auto cellX = static_cast<std::int32_t>(pick.point[0]);
	const auto cellY = static_cast<std::int32_t>(pick.point[2]);
	constexpr int MAX_SELECTED = 30;
	for (int i = 0; i < MAX_SELECTED && BattleState.selection[i] != 0; ++i) {
		if (auto* robot = dynamic_cast<cObjectBU*>(FindObject(BattleState.selection[i])))
			robot->IssueCommandAt(cellX, cellY, target);
	}
	return true;
}

DisplayResult::~DisplayResult()
{
	if (TheDisplayResult == this)
		TheDisplayResult = nullptr;
}

DisplayResult* ShowDisplayResult()
{
	if (TheDisplayResult == nullptr)
		TheDisplayResult = new DisplayResult;
	if (ScreenState != SCREEN_BATTLE && !TheDisplayResult->inTree)
		TheDisplayResult->Register();
	return TheDisplayResult;
}

void DeleteDisplayResult()
{
	TraceShellStep("DeleteDisplayResult");
	if (TheDisplayResult == nullptr)
		return;
	constexpr std::uint32_t RESULT_SLOT = DisplayResult::ID;
	if (SceneRegistry.count > RESULT_SLOT && SceneRegistry.slots[RESULT_SLOT] == TheDisplayResult) {
		SceneRegistry.Close(RESULT_SLOT);  // its destructor forgets it
		return;
	}
	DisplayResult* scene = TheDisplayResult;
	scene->Detach();
	delete scene;
}

// --- what the object and robot visuals read of the battle -------------------------------

std::uint8_t AllianceMode = 0;
std::uint8_t BarlessOverlay = 0;
std::int32_t RoomSettingsKind = 0;
std::int32_t RoomSettingsOption = 0;
std::uint32_t RosterColourTable[ROSTER_COLOUR_COUNT] = {
	0xFFFF3030, 0xFF3060FF, 0xFF30D030, 0xFFF0F030, 0xFFF030F0, 0xFF30F0F0, 0xFFF09030, 0xFFB0B0B0,
};

std::int32_t FindBattlePlayerColour(std::int32_t id)
{
	const PLAYERINFO* player = FindBattlePlayer(id);
	return player != nullptr ? player->colourIndex : 0;
}

const char* FindBattlePlayerName(std::int32_t id)
{
	const PLAYERINFO* player = FindBattlePlayer(id);
	return player != nullptr ? player->name : nullptr;
}

void CollectPresentTeams(std::uint8_t flags[8])
{
	for (int t = 0; t < 8; ++t)
		flags[t] = 0;
	const std::uint32_t count = BattleRoster.count < BattleRosterState::MAX_PLAYERS ? BattleRoster.count : BattleRosterState::MAX_PLAYERS;
	for (std::uint32_t i = 0; i < count; ++i) {
		const std::int32_t team = BattleRoster.players[i].team;
		if (team >= 1 && team <= 8)
			flags[team - 1] = 1;
	}
}

std::int32_t CountPresentTeams()
{
	std::uint8_t flags[8];
	CollectPresentTeams(flags);
	std::int32_t n = 0;
	for (std::uint8_t f : flags)
		n += f;
	return n;
}

void DrawNameTag(std::int32_t, std::int32_t, std::int32_t, bool) {}

// --- objects with hit points: the selection's removal, until the selection comes ---------

bool RemoveFromSelection(std::int32_t id)
{
	constexpr int SELECTION_PLACES = 30;
	std::int32_t* selection = BattleState.selection;
	constexpr int SIZE = static_cast<int>(sizeof BattleState.selection / sizeof BattleState.selection[0]);
	for (int i = 0; i < SELECTION_PLACES; ++i) {
		if (selection[i] == 0)
			return true;
		if (selection[i] == id) {
			for (int j = i; j + 1 < SIZE; ++j)
				selection[j] = selection[j + 1];
			selection[SIZE - 1] = 0;
			return true;
		}
	}
	return false;
}

// --- robot units: the selection they join ------------------------------------------------

void AddToSelection(std::int32_t id)
{
	constexpr int MAX_SELECTED = 30;
	for (int i = 0; i < MAX_SELECTED; ++i) {
		if (BattleState.selection[i] == id)
			return;
		if (BattleState.selection[i] == 0) {
			BattleState.selection[i] = id;
			BattleState.selection[i + 1] = 0;
			return;
		}
	}
}

// --- the unit AI's target rule ------------------------------------------------------------

std::uint8_t BattleNoUnitTargets = 0;

// --- the battle state messages' counters, alliance tables and results ----------------------

std::int32_t StageEventCount = 0;
std::int32_t AllianceMemberCount = 0;
std::int32_t OwnTeamScore = 0;
std::int32_t OtherTeamScore = 0;
std::int32_t AvailableAmount = 0;
BattleCounterValues BattleCounters;
std::uint32_t BattleTimerBaseSeconds = 0;

namespace {

constexpr std::uint32_t ALLIANCE_TABLES = 11;
constexpr std::uint32_t ALLIANCE_IDS = 110;
constexpr std::uint32_t GRADE_SIX_SLOT = 1299;
constexpr std::uint32_t GRADE_LETTER_SLOT = 1300;
constexpr std::size_t GRADE_INDEX = 8;  // result 9

std::int32_t* CounterSlot(std::int32_t code)
{
	for (std::uint32_t i = 0; i < BattleCounterValues::COUNT; ++i) {
		if (BattleCounterValues::CODES[i] == code)
			return &BattleCounters.values[i];
	}
	return nullptr;
}

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, RESULTINFO::NAME_BYTES) == 0; }

}  // namespace

std::int32_t BattleCounterValues::Of(char code) const
{
	for (std::uint32_t i = 0; i < COUNT; ++i) {
		if (CODES[i] == code)
			return values[i];
	}
	return 0;
}

void SetAllianceTable(std::int32_t table, const std::int32_t (&ids)[110])
{
	if (table < 0 || static_cast<std::uint32_t>(table) >= ALLIANCE_TABLES)
		return;
	std::memcpy(BattleState.allianceTables[table], ids, sizeof ids);
	for (std::uint32_t i = 0; i < ALLIANCE_IDS && ids[i] != 0; ++i) {
		if (static_cast<std::uint32_t>(ids[i]) == LocalPlayerId) {
			LocalAlliance = table;
			return;
		}
	}
}

std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value)
{
	if (std::int32_t* slot = CounterSlot(subCode)) {
		*slot = value;
	} else if (subCode == '/') {
		BattleTimerBaseSeconds = static_cast<std::uint32_t>(value);
		BattleTimerStartTick = kr::world().tickCount();
		BattleTimerShown = 1;
		BattleTimerRunning = 1;
	} else if (subCode == '\'') {
		AvailableAmount = value;
	}
	return 1;
}

void DisplayResult::AddRecord(const RESULTINFO& record)
{
	if (!records)
		records = std::make_unique<RESULTINFO[]>(MAX_RECORDS);
	RESULTINFO copy = record;
	copy.name[RESULTINFO::NAME_BYTES - 1] = '\0';
	for (std::uint32_t i = 0; i < recordCount && i < MAX_RECORDS; ++i) {
		if (SameName(records[i].name, copy.name)) {
			records[i] = copy;
			return;
		}
	}
	if (recordCount >= MAX_RECORDS)
		return;
	const std::int32_t grade = copy.results[GRADE_INDEX];
	const std::string_view own = OwnNickname.Plain();
	if (grade >= 1 && grade <= 6 && own.size() < RESULTINFO::NAME_BYTES && own == std::string_view(copy.name)) {
		if (grade == 6) {
			SceneChatView::AddMessage('&', nullptr, GameTextTable.Text(GRADE_SIX_SLOT));
		} else {
			static const char LETTERS[] = "SABCD";
			const auto text = kr::format(GameTextTable.Text(GRADE_LETTER_SLOT), kr::RangeA(LETTERS + grade - 1, 1));
			SceneChatView::AddMessage('&', nullptr, text.Range());
		}
	}
	records[recordCount++] = copy;
}
