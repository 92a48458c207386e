/*
 * Stores the weapon attack descriptions in a fixed array indexed by attack id minus 32, and
 * manages the table of attack types each one owns.
 */
#include "World/Model/AttackDescription.h"

// The order is the key: id 42 is index 10, \"AP13\". Inserting a name in the middle shifts every
// later id to another section.
const char* const AttackNames[ATTACK_DESCRIPTION_COUNT] = {
	"APNormal", "AP1", "AP2", "AP3", "AP4", "AP5", "AP6", "AP7", "AP8", "AP9",
	"AP13", "AP14", "AP15", "AP16", "AP17", "AP18", "AP19", "AP20", "AP21", "AP22",
	"AP23", "AP24", "AP25", "AP26", "AP27", "AP29", "AP31", "AP32", "AP34", "AP35",
	"AP36", "AP37", "AP38", "AP39", "AP49", "AP100", "AP101", "AP102", "AP103", "AP111",
	"AP112", "AP113", "AP114", "AP115", "AP116", "AP118", "AP120", "AP121", "AP122", "AP201",
	"AP202", "AP203", "AP204", "AP205", "AP206", "APMOB201", "APMOB202", "APMOB203", "APMOB204", "APMOB205",
	"APMOB206", "APMOB207", "APMOB208", "APMOB209", "APMOB210", "APMOB211", "APMOB212", "APMOB213", "APMOB214", "APMOB215",
	"APMOB216", "APMOB217", "APMOB218", "APMOB219", "APMOB220", "APMOB221", "APMOB222", "APMOB223", "APMOB225", "APNKING01",
	"APNKING02", "APNKING00", "APNMOB10", "APNMOB11", "APNMOB12", "APNMOB01", "APNMOB20", "APNMOB22", "APNMOB03", "APNMOB05",
	"APNMOB07", "APNMOB08", "APNMOB06", "APNMOB16", "APNMOB17", "APNMOB18", "APNMOB04", "APNMOB21",
};

AttackDescription AttackDescriptions[ATTACK_DESCRIPTION_COUNT];

AttackType* AttackTypeTable::At(std::uint32_t i)
{
	// The modulo wraps any shot number into the table: with 3 records, i = 7 gives record 1. The
	// count is tested first because a modulo by zero is undefined.
	return count == 0 || entries == nullptr ? nullptr : &entries[i % count];
}

const AttackType* AttackTypeTable::At(std::uint32_t i) const
{
	return count == 0 || entries == nullptr ? nullptr : &entries[i % count];
}

void AttackTypeTable::Resize(std::uint32_t n)
{
	// Earlier records are not carried over, so pointers obtained from At are invalid after this.
	delete[] entries;
	entries = nullptr;
	count = 0;
	if (n == 0)
		return;
	entries = new AttackType[n]();
	count = n;
}

void AttackDescription::Clear()
{
	typeCount = 0;
	mode = 0;
	modeParam = 0;
	types.Resize(0);
}

AttackDescription* GetAttackDescription(std::int32_t attackId)
{
	if (attackId < FIRST_ATTACK_ID || attackId >= FIRST_ATTACK_ID + ATTACK_DESCRIPTION_COUNT)
		return nullptr;
	// Id 32 gives index 0 and id 129 gives index 97, the last.
	return &AttackDescriptions[attackId - FIRST_ATTACK_ID];
}
