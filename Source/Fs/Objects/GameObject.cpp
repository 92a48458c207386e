#include "Fs/Objects/GameObject.h"

#include <new>

#include "World/Visual/Visual.h"

void* cObject::operator new(std::size_t n) { return ::operator new(n, std::align_val_t{16}); }

void* cObject::operator new(std::size_t n, const std::nothrow_t&) noexcept
{
	return ::operator new(n, std::align_val_t{16}, std::nothrow);
}

void cObject::operator delete(void* p) { ::operator delete(p, std::align_val_t{16}); }

cObject::cObject() = default;

cObject::~cObject()
{
	delete visual;
	visual = nullptr;
}

char ObjectClassOf(std::int32_t id)
{
	struct Range {
		std::int32_t first, last;
		char code;
	};
	static constexpr Range RANGES[] = {
		{110001, 160000, ' '}, {160001, 210000, '!'}, {210001, 260000, '"'}, {260001, 310000, '#'},
		{310001, 360000, '\''}, {410001, 460000, '$'}, {460001, 510000, '%'}, {1000001, 1100000, '&'},
	};
	for (const Range& r : RANGES) {
		if (id >= r.first && id <= r.last)
			return r.code;
	}
	return '(';
}

// --- placeholders until the object core lands --------------------------------------------

bool ACTIONINFO::Matches(std::int32_t, ActionHandler) const { return false; }
bool cObject::ScheduleActionAt(std::int32_t, float, float, float, float, std::int32_t, std::int32_t, ActionHandler)
{
	return false;
}
bool cObject::ScheduleAction(std::int32_t, float, float, float, float, std::int32_t, std::int32_t, ActionHandler)
{
	return false;
}
void cObject::RunDueActions() {}
void cObject::ClearActions() {}
std::int32_t cObject::CancelActions(std::int32_t, ActionHandler) { return 0; }
std::int32_t cObject::CancelActionsWithArgument(float, std::int32_t, ActionHandler) { return 0; }
void cObject::UpdateAnimation() {}
void cObject::ResetAnimationFields() {}
void AnimationState::Set(cObject* object, std::int32_t state)
{
	if (object != nullptr)
		object->animState = object->requestedState = state;
}
