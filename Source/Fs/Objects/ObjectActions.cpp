// The timed actions of a game object: the sorted insert, the run step, clearing and the
// two cancellations. Main thread only; the list belongs to one object.
#include <windows.h>

#include <cstdint>

#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/GameObject.h"

namespace {

void DebuggerOutput(const char* text)
{
	OutputDebugStringA(text);
}

ObjectTraceSink traceSink = DebuggerOutput;

// The families that are run and matched; every other kind is dropped unrun.
bool IsRunKind(std::int32_t kind)
{
	switch (kind) {
	case ACTION_PLAIN:
	case ACTION_STATUS:
	case ACTION_BASE:
	case ACTION_ROBOT:
	case ACTION_MONSTER:
	case ACTION_EFFECT: return true;
	default: return false;
	}
}

// a - b as a signed 32-bit difference: ticks that wrapped round 2^32 still order right
// while they lie less than 2^31 ms apart.
std::int32_t TickDifference(std::int32_t a, std::int32_t b)
{
	return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

void SetObjectTraceSink(ObjectTraceSink sink)
{
	traceSink = sink != nullptr ? sink : DebuggerOutput;
}

void TraceObjectError(const char* text)
{
	traceSink(text != nullptr ? text : "");
}

bool ACTIONINFO::Matches(std::int32_t wantedKind, ActionHandler wantedHandler) const
{
	return kind == wantedKind && IsRunKind(wantedKind) && handler == wantedHandler;
}

bool cObject::ScheduleActionAt(std::int32_t due, float a1, float a2, float a3, float a4, std::int32_t kind,
	std::int32_t value, ActionHandler handler)
{
	ACTIONINFO record;
	record.due = due;
	record.kind = kind;
	record.value = value;
	record.handler = handler;
	record.arguments[0] = a1;
	record.arguments[1] = a2;
	record.arguments[2] = a3;
	record.arguments[3] = a4;
	try {
		// After every action due no later, so that equal ticks run in scheduling order.
		CListLink* position = actions.First();
		while (position != actions.End() && TickDifference(CLinkedList<ACTIONINFO>::ValueOf(position).due, due) <= 0)
			position = position->next;
		// A node that cannot be allocated leaves the record unlinked, and the caller told so.
		return actions.InsertBefore(position, record);
	} catch (const CException& e) {
		TraceObjectError(e.Message());
		return false;
	}
}

bool cObject::ScheduleAction(std::int32_t delay, float a1, float a2, float a3, float a4, std::int32_t kind,
	std::int32_t value, ActionHandler handler)
{
	const std::uint32_t due = kr::world().tickCount() + static_cast<std::uint32_t>(delay);
	return ScheduleActionAt(static_cast<std::int32_t>(due), a1, a2, a3, a4, kind, value, handler);
}

void cObject::RunDueActions()
{
	const auto now = static_cast<std::int32_t>(kr::world().tickCount());
	// Handlers may schedule more; whatever they make due by now runs in this same step.
	while (!actions.IsEmpty()) {
		const ACTIONINFO record = actions[0];
		if (TickDifference(now, record.due) < 0)
			return;
		actions.RemoveHead();
		if (IsRunKind(record.kind) && record.handler != nullptr)
			(this->*record.handler)(record.arguments[0], record.arguments[1], record.arguments[2], record.arguments[3]);
	}
}

void cObject::ClearActions()
{
	try {
		actions.RemoveAll();
	} catch (const CException& e) {
		TraceObjectError(e.Message());
	}
}

std::int32_t cObject::CancelActions(std::int32_t kind, ActionHandler handler)
{
	std::int32_t removed = 0;
	for (int i = actions.GetCount() - 1; i >= 0; --i) {
		if (actions[i].Matches(kind, handler)) {
			actions.RemoveNth(i);
			++removed;
		}
	}
	return removed;
}

std::int32_t cObject::CancelActionsWithArgument(float firstArgument, std::int32_t kind, ActionHandler handler)
{
	std::int32_t removed = 0;
	for (int i = actions.GetCount() - 1; i >= 0; --i) {
		const ACTIONINFO& record = actions[i];
		if (record.arguments[0] == firstArgument && record.Matches(kind, handler)) {
			actions.RemoveNth(i);
			++removed;
		}
	}
	return removed;
}
