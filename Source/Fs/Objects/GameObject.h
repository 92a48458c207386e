#pragma once
// The root of every battlefield object: its fields, its virtual operations in their fixed
// order, its timed actions, the object creation record the spawn messages fill, the class
// of an object id and the animation state driver that every class shares.
#include <cstdint>
#include <new>
#include <utility>

#include "Fs/CLinkedList.h"

class cVisual;
class cObject;

// Class flags, OR-ed along the constructor chain; code tests these bits instead of types.
constexpr std::uint32_t OBJECT_ROOT = 0x1;
constexpr std::uint32_t OBJECT_HAS_HIT_POINTS = 0x2;
constexpr std::uint32_t OBJECT_CONTROLLABLE = 0x8;
constexpr std::uint32_t OBJECT_BASE = 0x20;
constexpr std::uint32_t OBJECT_ROBOT = 0x40;
constexpr std::uint32_t OBJECT_MONSTER = 0x80;
constexpr std::uint32_t OBJECT_EFFECT = 0x200;

// Action kinds; only these six families are ever run or matched.
constexpr std::int32_t ACTION_PLAIN = 1;
constexpr std::int32_t ACTION_STATUS = 2;
constexpr std::int32_t ACTION_BASE = 32;
constexpr std::int32_t ACTION_ROBOT = 64;
constexpr std::int32_t ACTION_MONSTER = 128;
constexpr std::int32_t ACTION_EFFECT = 512;

// The operation a timed action calls: a member of the object's class taking the four float
// arguments, held as a member of cObject (ActionOf converts a derived class's member).
using ActionHandler = void (cObject::*)(float, float, float, float);
template <class C>
ActionHandler ActionOf(void (C::*handler)(float, float, float, float))
{
	return static_cast<ActionHandler>(handler);
}

// One timed action of an object.
struct ACTIONINFO {
	std::int32_t due = 0;    // millisecond tick, compared by signed 32-bit difference
	std::int32_t kind = 0;   // one of the ACTION_ families; other kinds are dropped unrun
	std::int32_t value = 0;  // carried, not passed to the handler
	ActionHandler handler = nullptr;
	float arguments[4] = {};

	// Same kind (one of the six families) and the same handler.
	bool Matches(std::int32_t kind, ActionHandler handler) const;
};

// The object creation record: zeroed, then filled by the spawn messages.
struct SPAWNINFO {
	float replacedPosition[4];   // visual position of the object this one replaces
	float replacedDirection[4];  // that visual's direction
	std::uint8_t neutralMarker;  // 1 when the first part model is 8000
	std::int32_t id;
	std::uint32_t owner;
	std::int32_t slotValue;  // robot assembly number of the owner's design (1..30)
	char name[21];           // CP949, NUL-terminated
	std::int32_t kind;       // 5: a base form
	std::int32_t cellX;      // passability-grid cell (3 per terrain cell)
	std::int32_t cellY;
	float x;  // cell x * 0.8333333
	float z;  // cell y * 0.8333333
	float y;  // terrain height at the cell's centre; 0.75 x height + 6 for flying units
	std::int32_t levelValue;
	std::int32_t speed;
	std::uint32_t unitFlags;
	std::int32_t hitPoints;
	std::int32_t maxHitPoints;
	std::int32_t defence;
	std::int32_t sight;
	// hit points, attack, attack period, defence, max range, min range, sight, speed
	std::int32_t baseValues[8];
	// hit points, attack, attack period, min range, max range, sight, speed, defence
	std::int32_t bonusValues[8];
	std::int32_t rankValue;  // 0..30
	std::int32_t secondPartModel;  // -1 none
	std::int32_t firstPartModel;
	std::int32_t weaponType;
	std::int32_t focusMarker;  // 999: the local player's new object is selected and focused
	std::int32_t extraPartModel4;
	std::int32_t extraPartModels[3];  // extra part models 1..3
	std::int32_t attack;
	std::int32_t maxRange;
	std::int32_t minRange;
	std::int32_t formCode;  // upgrade form of a rebuilt robot
	std::int32_t attackPeriod;
	std::int32_t attackStyle;  // T1
	std::int32_t targetClass;  // T2
	std::int32_t specialKind;
	std::int32_t baseModels[6];  // -1 none; the first is 8000 for a neutral base
	std::uint8_t takeReplacedPlacement;  // replacedPosition and replacedDirection are valid
};

// Animation states (character codes).
constexpr std::int32_t ANIM_IDLE = ' ';
constexpr std::int32_t ANIM_WALK = '!';
constexpr std::int32_t ANIM_LEGS = '#';
constexpr std::int32_t ANIM_STOP = '$';
constexpr std::int32_t ANIM_TURN = '%';
constexpr std::int32_t ANIM_ACTION_FIRST = '(';
constexpr std::int32_t ANIM_ACTION_LAST = '1';
constexpr std::int32_t ANIM_UPGRADE = '2';

// The root of every game object. Objects live on 16-byte boundaries (as their visuals do).
class alignas(16) cObject {
public:
	static void* operator new(std::size_t n);
	static void* operator new(std::size_t n, const std::nothrow_t&) noexcept;
	static void operator delete(void* p);

	cObject();
	// Slot 0: frees the visual and the action list.
	virtual ~cObject();
	cObject(const cObject&) = delete;
	cObject& operator=(const cObject&) = delete;

	// Slot 1: validates the cell, copies the record, builds the visual, does the class's
	// set-up; false (and the removed flag) when the visual cannot be made.
	virtual bool Init(const SPAWNINFO& record) = 0;
	// Slot 2: the per-frame step.
	virtual void Update() = 0;
	// Slot 3: empty in every class.
	virtual void Idle() = 0;
	// Slot 4: death, once.
	virtual void Die() = 0;
	// Slot 5: copies the record's fields and resets the animation and status fields.
	virtual void CopyFromSpawn(const SPAWNINFO& record) = 0;
	// Slot 6: replaces the visual by a new one and chooses its model.
	virtual bool CreateVisual(std::int32_t variant, const SPAWNINFO& record) = 0;

	// Timed actions, sorted by due tick (equal ticks in scheduling order). A CException
	// raised on the way is written to the debugger output and the schedule reports false,
	// as it does when no node can be allocated.
	bool ScheduleActionAt(std::int32_t due, float a1, float a2, float a3, float a4, std::int32_t kind,
		std::int32_t value, ActionHandler handler);
	bool ScheduleAction(std::int32_t delay, float a1, float a2, float a3, float a4, std::int32_t kind,
		std::int32_t value, ActionHandler handler);
	// Runs every action due by now (taken once), in due order.
	void RunDueActions();
	void ClearActions();
	// Removes, last to first, the pending actions matching kind and handler; the count.
	std::int32_t CancelActions(std::int32_t kind, ActionHandler handler);
	std::int32_t CancelActionsWithArgument(float firstArgument, std::int32_t kind, ActionHandler handler);

	// Advances the visual's animation by the state machine, then the status visuals.
	void UpdateAnimation();
	// The common part of every CopyFromSpawn: step countdown 0, states idle, phases and
	// tick 0, period 50, status kinds -1, status phases 0, status ticks now.
	void ResetAnimationFields();
	// Makes this registered effect object a timed effect at a cell (the status message and
	// the click marker); false when its visual cannot be made.
	bool SpawnTimedEffect(std::int32_t effectId, std::int32_t value, std::int32_t cellX, std::int32_t cellY,
		std::int32_t kind, std::int32_t durationMs);

	// The lowest byte of the class flags, which the renderer's tests read: above 31 a base,
	// robot or monster, above 63 a robot or monster.
	std::uint8_t ClassByte() const { return static_cast<std::uint8_t>(classFlags & 0xFF); }

	std::int32_t id = 0;  // its range decides the class; + 1000000 at death
	std::uint32_t owner = 0;  // owning player; a wreck class code 700000..700006 after death
	std::int32_t kind = 0;    // 5: a base form
	std::uint32_t classFlags = OBJECT_ROOT;
	cVisual* visual = nullptr;  // owned; null until CreateVisual succeeds
	std::int32_t stepCountdown = 0;
	std::int32_t stepTotal = 0;
	std::int32_t animState = ANIM_IDLE;
	std::int32_t requestedState = ANIM_IDLE;
	float animPhase = 0;
	float savedPhase = 0;
	std::uint32_t animTick = 0;
	std::int32_t animPeriod = 50;
	std::int32_t statusKinds[5] = {-1, -1, -1, -1, -1};  // model id per status slot, -1 free
	float statusPhases[5] = {};
	std::uint32_t statusTicks[5] = {};
	CLinkedList<ACTIONINFO> actions;  // sorted by due tick
	float x = 0;  // world position of the cell corner
	float z = 0;
	float y = 0;  // ground (or flight) height
	float stepDx = 0;  // position change per step of the current stepped motion
	float stepDz = 0;
	cObject* next = nullptr;  // the next (older) object of the world list
	std::uint8_t neutral = 0;  // neutral base or monster
	std::uint8_t removed = 0;  // destroyed by the next UpdateObjects
	std::uint8_t dying = 0;    // Die ran once
	std::int32_t cellX = -1;   // effects keep their grow flag and target scale here
	std::int32_t cellY = -1;
};

// The class code of an id: ' ' (32) robot, '!' monster, '"' effect, '#' base, '$' '%'
// effects, '&' wreck, '\'' stationary, '(' (40) none.
char ObjectClassOf(std::int32_t id);

// The animation state request: from idle a walk resets the phase and an action state
// saves it; from '(' idle restores it; walk while walking keeps it; else phase 0.
struct AnimationState {
	static void Set(cObject* object, std::int32_t state);
};

// A visual or effect for an object, or null when there is no storage for it (their storage
// is aligned and has no nothrow form).
template <class T, class... Args>
T* TryNew(Args&&... args)
{
	try {
		return new T(std::forward<Args>(args)...);
	} catch (const std::bad_alloc&) {
		return nullptr;
	}
}

// The world position of a cell coordinate and a cell's centre offset.
constexpr float CELL_SIZE = 0.8333333f;
constexpr float CELL_CENTRE = 0.41666666f;

// Where the objects write what should not happen (a list exception caught, an impossible
// call): the debugger output unless a test installs its own sink. Null restores it.
using ObjectTraceSink = void (*)(const char* text);
void SetObjectTraceSink(ObjectTraceSink sink);
void TraceObjectError(const char* text);
