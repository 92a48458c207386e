#include "Fs/Objects/ObjectList.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrSync.h"
#include "Fs/BattleServices.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"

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
		if (object->removed != 0 || !inBattle) {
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

// --- placeholders until the object core lands --------------------------------------------

bool CreateObject(const SPAWNINFO&) { return false; }
cObject* FindOwnBase() { return nullptr; }
void RemoveMarkerEffect() {}
std::int32_t AllianceOf(std::uint32_t) { return -1; }
bool IsAllied(std::uint32_t a, std::uint32_t b) { return a == b; }
void ApplyTeamTint(cObject*) {}
cObject* ChooseSelectionTarget(std::int32_t, std::int32_t) { return nullptr; }
PickResult::PickResult() = default;
void PickResult::PickRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t PickResult::CollectMarked() { return 0; }
std::int32_t PickResult::CollectOwnOfModel(std::int32_t) { return 0; }
