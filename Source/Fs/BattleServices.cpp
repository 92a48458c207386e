#include "Fs/BattleServices.h"

#include <cstring>

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrSync.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleRoster.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"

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

namespace {

kr::CriticalSection& ObjectListLock()
{
	static kr::CriticalSection lock;
	return lock;
}
cObject* objectHead = nullptr;

}  // namespace

void LockObjectList() { ObjectListLock().Enter(); }

void UnlockObjectList() { ObjectListLock().Leave(); }

cObject* FirstObject() { return objectHead; }

char ObjectClassOf(std::int32_t id)
{
	struct Range {
		std::int32_t first, last;
		char kind;
	};
	static constexpr Range RANGES[] = {
		{110001, 160000, ' '}, {160001, 210000, '!'}, {210001, 260000, '"'}, {260001, 310000, '#'},
		{310001, 360000, '\''}, {410001, 460000, '$'}, {460001, 510000, '%'}, {1000001, 1100000, '&'},
	};
	for (const Range& r : RANGES) {
		if (id >= r.first && id <= r.last)
			return r.kind;
	}
	return '(';
}

bool IsFriendly(std::uint32_t ownerId)
{
	if (ownerId == LocalPlayerId)
		return true;
	if (LocalAlliance < 0 || LocalAlliance >= 11)
		return false;
	for (std::int32_t member : BattleState.allianceTables[LocalAlliance]) {
		if (member != 0 && static_cast<std::uint32_t>(member) == ownerId)
			return true;
	}
	return false;
}

void RegisterObject(cObject* object)
{
	if (object == nullptr)
		return;
	kr::ScopedLock held(ObjectListLock());
	object->next = objectHead;
	objectHead = object;
}

cObject* FindObject(std::int32_t id)
{
	if (id == 0)
		return nullptr;
	kr::ScopedLock held(ObjectListLock());
	for (cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->id == id)
			return object;
	}
	return nullptr;
}

void UpdateObjects()
{
	TraceShellStep("UpdateObjects");
	kr::ScopedLock held(ObjectListLock());
	const bool inBattle = ScreenState == SCREEN_BATTLE;
	for (cObject** link = &objectHead; *link != nullptr;) {
		cObject* object = *link;
		if (object->removeMark != 0 || !inBattle) {
			*link = object->next;
			delete object;
		} else {
			object->Update();
			link = &object->next;
		}
	}
}

void DestroyAllObjects()
{
	TraceShellStep("DestroyAllObjects");
	kr::ScopedLock held(ObjectListLock());
	while (objectHead != nullptr) {
		cObject* object = objectHead;
		objectHead = object->next;
		delete object;
	}
}

std::uint32_t ObjectCount()
{
	kr::ScopedLock held(ObjectListLock());
	std::uint32_t n = 0;
	for (const cObject* object = objectHead; object != nullptr; object = object->next)
		++n;
	return n;
}

// The camera, the advisor voice row, the field's terrain and the battle screen come with
// the world view and the battle screens; the field entry's own state is kept here.
void StartBattleField(kr::RangeW mapName, std::int32_t mode)
{
	TraceShellStep("StartBattleField");
	DestroyAllObjects();
	BattleRoster.count = 0;
	CurrentFieldName.assign(mapName.from, mapName.to);
	ScreenState = SCREEN_BATTLE;
	ScreenMode = mode;
	OutOfField = 0;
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

bool HandleBattleInput(UINT, WPARAM, LPARAM)
{
	TraceShellStep("HandleBattleInput");
	return false;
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

// --- weapon fire: the shooter's attack animation and the battle's missile launch ----------

#include <array>
#include <map>
#include <vector>

#include "Render/Device/G3DHelpers.h"
#include "World/Effect/MissileMover.h"
#include "World/Visual/Visual.h"

namespace {

std::map<std::int32_t, std::int32_t>& AnimationStates()
{
	static std::map<std::int32_t, std::int32_t> states;
	return states;
}

constexpr float CELL_MIDDLE = 5.0f / 12.0f;
constexpr float CHAIN_RAISE = 0.8f;
constexpr std::uint32_t CHAIN_HOP_DELAY = 100;  // ms between the hops of a chained attack

}  // namespace

void AnimationState::Set(cObject* object, std::int32_t state)
{
	if (object != nullptr)
		AnimationStates()[object->id] = state;
}

std::int32_t AnimationState::Last(std::int32_t objectId)
{
	const auto& states = AnimationStates();
	const auto found = states.find(objectId);
	return found == states.end() ? -1 : found->second;
}

void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId)
{
	if (targetCount < 1 || targetIds == nullptr)
		return;
	const float aim[4] = {x + CELL_MIDDLE + RandomFloat(-0.1f, 0.1f), y + RandomFloat(-0.1f, 0.5f),
		z + CELL_MIDDLE + RandomFloat(-0.1f, 0.1f), 1.0f};
	AddEffect(new G3DEMissileMover(aim, attackId, shooterId, targetIds[0], nullptr, 0), 0);
	if (attackId != 60 && attackId != 77)
		return;

	// The chain: each hop starts where the one before struck.
	std::vector<std::array<float, 4>> points(static_cast<std::size_t>(targetCount));
	std::vector<bool> present(static_cast<std::size_t>(targetCount), false);
	for (std::int32_t i = 0; i < targetCount; ++i) {
		const cObject* target = FindObject(static_cast<std::int32_t>(targetIds[i]));
		if (target == nullptr || target->visual == nullptr)
			continue;
		const float* p = target->visual->position;
		points[static_cast<std::size_t>(i)] = {p[0], p[1] + CHAIN_RAISE, p[2], p[3]};
		present[static_cast<std::size_t>(i)] = true;
	}
	for (std::int32_t i = 1; i < targetCount; ++i) {
		const auto at = static_cast<std::size_t>(i);
		if (!present[at] || !present[at - 1])
			continue;
		AddEffect(new G3DEMissileMover(points[at].data(), attackId, shooterId, targetIds[i], points[at - 1].data(), 0),
			CHAIN_HOP_DELAY * static_cast<std::uint32_t>(i - 1));
	}
}
