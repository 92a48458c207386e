#include "Fs/Objects/ObjectList.h"

#include <new>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrSync.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"

std::int32_t AllianceTables[ALLIANCE_TABLES][ALLIANCE_IDS] = {};
std::int32_t LocalAlliance = 0;

namespace {

kr::CriticalSection& ObjectListLock()
{
	static kr::CriticalSection lock;
	return lock;
}
cObject* objectHead = nullptr;

// Holds the list's lock for one scope, released on every path.
class ListLock {
public:
	ListLock() { ObjectListLock().Enter(); }
	~ListLock() { ObjectListLock().Leave(); }
	ListLock(const ListLock&) = delete;
	ListLock& operator=(const ListLock&) = delete;
};

constexpr std::int32_t BASE_FORM_KIND = 5;
constexpr std::int32_t FIRST_BASE_ID = 260001;
constexpr std::int32_t LAST_BASE_ID = 310000;
constexpr std::int32_t TARGET_MARKER_ID = 509998;
// The battle modes that keep no alliances: the plaza and the pk zone.
constexpr int MODE_PLAZA = 1;
constexpr int MODE_PK_ZONE = 3;
// Owners that count as friends of everyone: the wreck class codes of neutral wrecks.
constexpr std::uint32_t FIRST_NEUTRAL_CODE = 700003;
constexpr std::uint32_t LAST_NEUTRAL_CODE = 700005;
// The server's own player id: a friend whenever the local side has allies.
constexpr std::uint32_t SERVER_PLAYER_ID = 1025;

constexpr std::int32_t ALLIANCE_TABLE_SIZE = ALLIANCE_IDS;

constexpr std::int32_t SELECTION_SCAN = 20;  // the target choice looks at the first 20 selected

constexpr std::uint32_t ALLIED_TINT = 0xFF141432;
constexpr std::uint32_t ENEMY_TINT = 0xFF140000;
// By roster team 0..8.
constexpr std::uint32_t TEAM_TINTS[] = {
	0xFF00001E, 0xFF00001E, 0xFF001E00, 0xFF001E1E, 0xFF1E0000, 0xFF1E1E00, 0xFF1E001E, 0xFF1E1E1E, 0xFF000000,
};
constexpr std::int32_t TEAM_TINT_COUNT = static_cast<std::int32_t>(sizeof TEAM_TINTS / sizeof TEAM_TINTS[0]);
static_assert(TEAM_TINT_COUNT == 9, "one tint per roster team 0..8");
constexpr std::int32_t FIRST_OF_TWO_TEAMS_TINT = 1;
constexpr std::int32_t SECOND_OF_TWO_TEAMS_TINT = 4;

constexpr std::uint32_t PICK_MARGIN = 5;  // pixels added round a pick rectangle
// The HUD panels the pick looks through: two rectangles of the design screen.
constexpr float PICK_PANELS[8] = {1.0f, 511.0f, 256.0f, 578.0f, 716.0f, 516.0f, 1016.0f, 578.0f};
constexpr std::uint32_t MAX_OWN_OF_MODEL = 3000;
constexpr std::uint32_t PICK_RESERVE = 1000;
constexpr float WORLD_TO_CELLS = 1.2f;

bool InPlazaMode()
{
	return ScreenMode == MODE_PLAZA || ScreenMode == MODE_PK_ZONE;
}

bool OnGuildSquare()
{
	return ScreenState == SCREEN_GUILD_SQUARE;
}

bool IsNeutralCode(std::uint32_t id)
{
	return id >= FIRST_NEUTRAL_CODE && id <= LAST_NEUTRAL_CODE;
}

// Whether the alliance table holds the id; a table ends at its first 0.
bool TableHolds(std::int32_t table, std::uint32_t id)
{
	if (table < 0 || table >= ALLIANCE_TABLES)
		return false;
	for (std::int32_t member : AllianceTables[table]) {
		if (member == 0)
			return false;
		if (static_cast<std::uint32_t>(member) == id)
			return true;
	}
	return false;
}

// Takes object out of the list; false, with the list unchanged, when it is not found.
bool Unlink(cObject* object)
{
	if (objectHead == object) {
		objectHead = object->next;
		return true;
	}
	for (cObject* before = objectHead; before != nullptr; before = before->next) {
		if (before->next == object) {
			before->next = object->next;
			return true;
		}
	}
	return false;
}

// A fresh object of the id's class, on its 16-byte boundary; null for an id in no range
// or when there is no storage.
cObject* NewObjectOfId(std::int32_t id)
{
	switch (ObjectClassOf(id)) {
	case ' ': return new (std::nothrow) cObjectBU;
	case '!': return new (std::nothrow) cObjectMOB;
	case '"':
	case '$':
	case '%': return new (std::nothrow) cObjectEffect;
	case '#': return new (std::nothrow) cObjectMB;
	case '&':
	case '\'': return new (std::nothrow) cObjectEnergized;
	default: return nullptr;
	}
}

// The classes a rectangle pick takes: robots, monsters, bases, wrecks and stationary objects.
bool IsPickable(const cObject& object)
{
	switch (ObjectClassOf(object.id)) {
	case ' ':
	case '!':
	case '#':
	case '&':
	case '\'': return true;
	default: return false;
	}
}

}  // namespace

void LockObjectList() { ObjectListLock().Enter(); }

void UnlockObjectList() { ObjectListLock().Leave(); }

cObject* FirstObject() { return objectHead; }

void RegisterObject(cObject* object)
{
	if (object == nullptr)
		return;
	const ListLock held;
	object->next = objectHead;
	objectHead = object;
}

cObject* FindObject(std::int32_t id)
{
	if (id == 0)
		return nullptr;
	const ListLock held;
	for (cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->id == id)
			return object;
	}
	return nullptr;
}

bool CreateObject(const SPAWNINFO& record)
{
	cObject* object = NewObjectOfId(record.id);
	if (object == nullptr)
		return false;
	RegisterObject(object);
	// Init runs outside the lock. One that fails leaves its object marked, so that the
	// next update destroys it even when the class forgot to set the flag.
	if (!object->Init(record))
		object->removed = 1;
	return true;
}

void UpdateObjects()
{
	TraceShellStep("UpdateObjects");
	const ListLock held;
	const bool inBattle = ScreenState == SCREEN_BATTLE;
	cObject* object = objectHead;
	while (object != nullptr) {
		cObject* next = object->next;
		if (object->removed != 0 || !inBattle) {
			// Only what has left the list is freed: an object that cannot be unlinked stays.
			if (Unlink(object))
				delete object;
		} else {
			object->Update();
			// The update may have taken its successor out of the list.
			next = object->next;
		}
		object = next;
	}
}

void DestroyAllObjects()
{
	TraceShellStep("DestroyAllObjects");
	const ListLock held;
	// The whole chain leaves the list first: a destructor that looks objects up finds none
	// of the dying ones.
	cObject* chain = objectHead;
	objectHead = nullptr;
	while (chain != nullptr) {
		cObject* next = chain->next;
		delete chain;
		chain = next;
	}
}

std::uint32_t ObjectCount()
{
	const ListLock held;
	std::uint32_t n = 0;
	for (const cObject* object = objectHead; object != nullptr; object = object->next)
		++n;
	return n;
}

cObject* FindOwnBase()
{
	const ListLock held;
	for (cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->owner == LocalPlayerId
			&& (object->kind == BASE_FORM_KIND || (object->id >= FIRST_BASE_ID && object->id <= LAST_BASE_ID)))
			return object;
	}
	return nullptr;
}

bool HasOwnBase()
{
	const ListLock held;
	for (const cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->owner == LocalPlayerId && object->kind == BASE_FORM_KIND)
			return true;
	}
	return false;
}

void RemoveMarkerEffect()
{
	const ListLock held;
	for (cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->id == TARGET_MARKER_ID) {
			if (Unlink(object))
				delete object;
			return;
		}
	}
}

std::int32_t AllianceOf(std::uint32_t playerId)
{
	for (std::int32_t table = 0; table < ALLIANCE_TABLES; ++table) {
		if (TableHolds(table, playerId))
			return table;
	}
	return -1;
}

bool IsAllied(std::uint32_t a, std::uint32_t b)
{
	if (OnGuildSquare())
		return false;
	if (InPlazaMode())
		return a == b;
	if (IsNeutralCode(a))
		return false;
	return TableHolds(AllianceOf(a), b);
}

bool IsFriendly(std::uint32_t ownerId)
{
	if (OnGuildSquare())
		return true;
	if (InPlazaMode())
		return false;
	if (LocalAlliance == 0 || IsNeutralCode(ownerId))
		return true;
	// LocalAlliance comes from a message: a value outside the tables names no table.
	if (TableHolds(LocalAlliance, ownerId))
		return true;
	return ownerId == SERVER_PLAYER_ID && LocalAlliance > 0 && LocalAlliance < ALLIANCE_TABLES
		&& AllianceTables[LocalAlliance][0] != 0;
}

void ApplyTeamTint(cObject* object)
{
	if (object == nullptr)
		return;
	cVisual* visual = object->visual;
	const G3D* renderer = RendererInstance;
	if (!Config.useUnitColor || renderer == nullptr || !renderer->modulateAlphaAddColor) {
		if (visual != nullptr)
			visual->SetHighlight(nullptr);
		return;
	}
	if ((object->classFlags & OBJECT_EFFECT) != 0 || visual == nullptr)
		return;

	if (LocalAlliance != 0) {
		switch (visual->relation) {
		case cVisual::RELATION_OWN:
		case cVisual::RELATION_ALLIED: visual->SetHighlight(&ALLIED_TINT); break;
		case cVisual::RELATION_OTHER:
		case cVisual::RELATION_ENEMY_BASE: visual->SetHighlight(&ENEMY_TINT); break;
		default: break;
		}
		return;
	}

	const PLAYERINFO* player = FindBattlePlayer(static_cast<std::int32_t>(object->owner));
	if (CountPresentTeams() == 2) {
		std::uint8_t present[TEAM_FLAG_COUNT] = {};
		CollectPresentTeams(present);
		std::int32_t first = 0;
		std::int32_t second = 0;
		for (std::int32_t team = 1; team <= 8; ++team) {
			if (present[team] == 0)
				continue;
			if (first == 0)
				first = team;
			else if (second == 0)
				second = team;
		}
		if (player == nullptr)
			return;
		if (player->team == first)
			visual->SetHighlight(&TEAM_TINTS[FIRST_OF_TWO_TEAMS_TINT]);
		else if (player->team == second)
			visual->SetHighlight(&TEAM_TINTS[SECOND_OF_TWO_TEAMS_TINT]);
		return;
	}
	// A team from the roster message outside 0..8 gets the first tint, as an absent owner does.
	const std::int32_t team = player != nullptr ? player->team : 0;
	visual->SetHighlight(&TEAM_TINTS[team >= 0 && team < TEAM_TINT_COUNT ? team : 0]);
}

cObject* ChooseSelectionTarget(std::int32_t mode, std::int32_t code)
{
	std::int32_t bestId = 0;
	std::int64_t bestWeight = 0;
	for (std::int32_t i = 0; i < SELECTION_SCAN; ++i) {
		const std::int32_t id = SelectedIds[i];
		if (id == 0)
			break;
		if (i == 0)
			bestId = id;
		std::int64_t weight = 0;
		{
			const ListLock held;
			cObject* object = FindObject(id);
			const auto* robot = object != nullptr && (object->classFlags & OBJECT_ROBOT) != 0
				? dynamic_cast<const cObjectBU*>(object) : nullptr;
			if (robot == nullptr)
				continue;
			const bool shielded = code == 10
				&& ((mode == 1 && robot->statusKinds[0] == 102) || (mode == 2 && robot->statusKinds[0] == 94));
			if (!shielded && robot->maxHitPoints > 0) {
				// ((1.05 - hp / max) x 3 + 1) x level in integers: the device's single-precision
				// FPU must not turn 1.15 x 20 into 22.
				const std::int64_t hp = robot->hitPoints;
				const std::int64_t max = robot->maxHitPoints;
				weight = (415 * max - 300 * hp) * robot->levelValue / (100 * max);
			}
		}
		if (weight > bestWeight) {
			bestWeight = weight;
			bestId = id;
		}
	}
	return FindObject(bestId);
}

PickResult::PickResult()
{
	hits.Resize(0, PICK_RESERVE);
}

void PickResult::PickRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	// The terrain pick keeps its last point when it finds none: a mark tells the two apart.
	static constexpr float NO_GROUND = -1.0e30f;
	float keptGround[3] = {TerrainField.pickedGround[0], TerrainField.pickedGround[1], TerrainField.pickedGround[2]};
	TerrainField.pickedGround[0] = NO_GROUND;

	CameraBuildViewProjection();
	if (G3D* renderer = RendererInstance) {
		const auto margin = static_cast<float>(PICK_MARGIN);
		renderer->PickObjectsInRect(static_cast<float>(x1) - margin, static_cast<float>(y1) - margin,
			static_cast<float>(x2) + margin, static_cast<float>(y2) + margin, PICK_PANELS, PICK_PANELS + 8);
	}
	const bool groundFound = TerrainField.pickedGround[0] != NO_GROUND;
	if (!groundFound) {
		for (int axis = 0; axis < 3; ++axis)
			TerrainField.pickedGround[axis] = keptGround[axis];
	}

	flags = 0;
	CollectMarked();

	const std::int32_t left = HudLayout::MinimapX();
	const std::int32_t top = HudLayout::AnchoredY(HudItem::MinimapY);
	const std::int32_t width = HudLayout::Item(HudItem::MinimapW);
	const std::int32_t height = HudLayout::Item(HudItem::MinimapH);
	if (x1 >= left && x1 < left + width && y1 >= top && y1 < top + height) {
		const auto cell = TerrainField.MinimapToGrid(x1 - left, y1 - top, width, height);
		if (cell[0] < 0.0f) {
			// Off the drawn map: no point.
			point[0] = point[1] = point[2] = 0.0f;
			flags &= static_cast<std::uint8_t>(~PICKED_POINT);
		} else {
			point[0] = cell[0];
			point[1] = cell[1];
			point[2] = cell[2];
			flags |= PICKED_POINT;
		}
	} else if (groundFound) {
		for (int axis = 0; axis < 3; ++axis)
			point[axis] = TerrainField.pickedGround[axis] * WORLD_TO_CELLS;
		flags |= PICKED_POINT;
	}
}

std::int32_t PickResult::CollectMarked()
{
	const ListLock held;
	hits.Clear();
	for (cObject* object = objectHead; object != nullptr; object = object->next) {
		if (object->visual != nullptr && (object->visual->flags & cVisual::PICKED) != 0 && IsPickable(*object))
			hits.PushBack(object);
	}
	if (!hits.IsEmpty())
		flags |= PICKED_OBJECTS;
	return static_cast<std::int32_t>(hits.Count());
}

std::int32_t PickResult::CollectOwnOfModel(std::int32_t modelKey)
{
	flags = 0;
	const ListLock held;
	hits.Clear();
	for (cObject* object = objectHead; object != nullptr && hits.Count() < MAX_OWN_OF_MODEL; object = object->next) {
		if (object->owner != LocalPlayerId || (object->classFlags & OBJECT_ROBOT) == 0 || object->visual == nullptr)
			continue;
		const std::uint32_t shown = object->visual->flags;
		if ((shown & (cVisual::SHOWN | cVisual::THROUGH_FOG)) == 0 || (shown & cVisual::KEPT_HIDDEN) != 0)
			continue;
		const auto* robot = dynamic_cast<const cObjectBU*>(object);
		if (robot != nullptr && robot->modelKey == modelKey)
			hits.PushBack(object);
	}
	if (!hits.IsEmpty())
		flags = PICKED_OBJECTS;
	return static_cast<std::int32_t>(hits.Count());
}
