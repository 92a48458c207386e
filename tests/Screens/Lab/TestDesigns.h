#pragma once
// Real robot designs for the tests of the screens and the battle: parts put straight into
// the own inventory and designs that mount them by id, as the robot-info message leaves
// them.
#include <cstdint>
#include <initializer_list>

#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"

namespace test_designs {

// The own inventory emptied and every design cleared (back on voice set 0); set 0 current.
inline void ClearAll()
{
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
		for (ItemRecord& record : OwnItems.records[c])
			record = ItemRecord{};
		OwnItems.counts[c] = 0;
	}
	for (RobotAssembly& design : RobotAssemblies)
		design.Clear();
	AssemblySet = 0;
}

// A new own record of kind (' ' to '#') with id, appended to its category.
inline ItemRecord& AddOwnPart(std::int32_t kind, std::int32_t id)
{
	const std::uint32_t c = static_cast<std::uint32_t>(kind - ITEM_KIND_FIRST);
	ItemRecord& record = OwnItems.records[c][OwnItems.counts[c]++];
	record = ItemRecord{};
	record.kind = kind;
	record.id = id;
	return record;
}

// Design number n (1 to 30) mounts the parts of these ids (0 for none) by category.
inline RobotAssembly& MountDesign(std::int32_t n, std::int32_t body, std::int32_t arm, std::int32_t back,
	std::int32_t extra = 0)
{
	RobotAssembly& design = RobotAssemblies[n - 1];
	design.number = n;
	const std::int32_t ids[ASSEMBLY_PART_GROUPS] = {body, arm, back, extra};
	for (std::int32_t c = 0; c < ASSEMBLY_PART_GROUPS; ++c)
		design.partId[c] = ids[c];
	design.ComputeSummary();
	return design;
}

// Design number n with three owned parts of its own (ids 100 n + 1 to 100 n + 3): the body
// carries `carry`, the arm and the back part load `load` each, and every part adds `watt`
// to the summary's baseValue. Returns the design; its parts are Part(0) to Part(2).
inline RobotAssembly& MakeCompleteDesign(std::int32_t n, std::int32_t carry = 100, std::int32_t load = 10,
	std::int32_t watt = 0)
{
	ItemRecord& body = AddOwnPart(' ', 100 * n + 1);
	body.s1 = carry;
	body.baseValue = watt;
	ItemRecord& arm = AddOwnPart('!', 100 * n + 2);
	arm.load = load;
	arm.baseValue = watt;
	ItemRecord& back = AddOwnPart('"', 100 * n + 3);
	back.load = load;
	back.baseValue = watt;
	return MountDesign(n, body.id, arm.id, back.id);
}

}  // namespace test_designs
