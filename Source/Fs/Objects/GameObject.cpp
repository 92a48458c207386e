/*
 * Gives battlefield objects 16-byte aligned storage, frees the visual they own and sorts object
 * ids into class codes by range.
 */
#include "Fs/Objects/GameObject.h"

#include <new>

#include "World/Visual/Visual.h"

void* cObject::operator new(std::size_t n) { return ::operator new(n, std::align_val_t{16}); }

void* cObject::operator new(std::size_t n, const std::nothrow_t&) noexcept
{
	return ::operator new(n, std::align_val_t{16}, std::nothrow);
}

// Must pass the same alignment as both forms of new.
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
	// Both bounds are inclusive: 160000 gives ' ' and 160001 gives '!'. An id in a gap, such as
	// 400000, falls through to '('.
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
