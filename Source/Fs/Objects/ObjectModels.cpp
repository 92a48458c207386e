/*
 * Turns the type and model numbers of a spawn record into table indices, colours and a checked
 * cell. The functions share no state of their own; apart from the text table lookup in
 * ObjectModelId, each result depends on the argument alone. The two style lookups work alike: a
 * run of consecutive types is computed, the others are searched in a table, and a type found in
 * neither gets the plain style. For monsters the model number is split by its digits, and the
 * hundreds digit is the variant that MonsterVariantColour takes.
 */
#include "Fs/Objects/ObjectModels.h"

#include "Core/Data/TextTable.h"
#include "World/Model/GXDesc.h"

std::int32_t ObjectModelId(std::int32_t modelNumber)
{
	if (modelNumber < 0)
		return -1;
	const std::uint32_t id = TextSlotOfMessage(static_cast<std::uint32_t>(modelNumber));
	// The comparison is unsigned, so an id with its top bit set fails it too and gives -1.
	return id < static_cast<std::uint32_t>(GXDESC_COUNT) ? static_cast<std::int32_t>(id) : -1;
}

namespace {

struct StyleEntry {
	std::int32_t type;
	std::int32_t style;
};

// The weapon types 3000 to 3069 and 3500 to 3505 with a style of their own.
constexpr StyleEntry WEAPON_STYLES[] = {
	{3000, 33}, {3001, 34}, {3002, 35}, {3003, 36}, {3004, 37}, {3005, 38}, {3006, 39}, {3007, 40},
	{3008, 41}, {3009, 32}, {3010, 32}, {3011, 32}, {3012, 42}, {3013, 43}, {3014, 44}, {3015, 45},
	{3016, 46}, {3017, 47}, {3018, 48}, {3019, 49}, {3020, 50}, {3021, 51}, {3022, 52}, {3023, 53},
	{3024, 54}, {3025, 55}, {3026, 56}, {3027, KEEP_STYLE}, {3028, 57}, {3029, KEEP_STYLE}, {3030, 58},
	{3031, 59}, {3032, 32}, {3033, 60}, {3034, 61}, {3035, 62}, {3036, 63}, {3037, 64}, {3038, 65},
	{3039, 32}, {3040, 73}, {3041, 72}, {3042, 74}, {3043, 32}, {3044, 67}, {3045, 71}, {3046, 32},
	{3047, 50}, {3048, 52}, {3049, 65}, {3050, 48}, {3051, 53}, {3052, 61}, {3053, 73}, {3054, 80},
	{3055, 46}, {3056, 42}, {3057, 71}, {3058, 37}, {3059, 45}, {3060, 51}, {3061, 47}, {3062, 35},
	{3063, 44}, {3064, 80}, {3065, 60}, {3066, 63}, {3067, 48}, {3068, 52}, {3069, 65},
	{3500, 75}, {3501, 76}, {3502, 77}, {3503, 66}, {3504, 78}, {3505, 79},
};
// This checks the number of entries only; a repeated or mistyped type still passes.
static_assert(sizeof(WEAPON_STYLES) / sizeof(WEAPON_STYLES[0]) == 70 + 6, "3000..3069 and 3500..3505");

// 5003 has no entry and gets the plain monster style.
constexpr StyleEntry MONSTER_STYLES[] = {
	{5000, 89}, {5001, 92}, {5002, 96}, {5004, 110}, {5005, 109}, {5006, 102}, {5007, 88}, {5008, 90},
	{5009, 94}, {5010, 93}, {5011, 91}, {5012, 98}, {5013, 100}, {5014, 104}, {5015, 107}, {5016, 95},
	{5017, 97}, {5018, 103}, {5019, 101}, {5020, 99}, {5021, 105}, {5022, 106}, {5023, 108}, {5024, 90},
	{5098, 65},
};
constexpr std::int32_t PLAIN_STYLE = 32;
constexpr std::int32_t PLAIN_MONSTER_STYLE = 87;

constexpr std::uint32_t VARIANT_COLOURS[] = {
	0x64000000, 0x6400FF00, 0xFFFF0000, 0xFFE4F85A, 0xFFFF00FF, 0xFFE4F85A, 0xFF20EE87,
};

constexpr float FIELD_LIMIT = 512.0f;  // the passability grid's extent in fine cells
constexpr float FINE_CELLS_PER_UNIT = 1.2f;

}  // namespace

std::int32_t StyleOfWeaponType(std::int32_t weaponType)
{
	// 8102 to 8107 map to 81 to 86; 8104 gives 83.
	if (weaponType >= 8102 && weaponType <= 8107)
		return 81 + (weaponType - 8102);
	// 3027 and 3029 return KEEP_STYLE, which is -1 and must not be used as an index.
	for (const StyleEntry& e : WEAPON_STYLES) {
		if (e.type == weaponType)
			return e.style;
	}
	return PLAIN_STYLE;
}

std::int32_t StyleOfMonsterAttack(std::int32_t attackType)
{
	// 5025 gives 111 and 5043 gives 129.
	if (attackType >= 5025 && attackType <= 5043)
		return 111 + (attackType - 5025);
	for (const StyleEntry& e : MONSTER_STYLES) {
		if (e.type == attackType)
			return e.style;
	}
	return PLAIN_MONSTER_STYLE;
}

std::int32_t MonsterBodyModel(std::int32_t modelNumber)
{
	// 12345 gives 12000 + 45 = 12045; -1 stays -1, so "no model" survives.
	return modelNumber / 1000 * 1000 + modelNumber % 100;
}

std::int32_t MonsterColourVariant(std::int32_t modelNumber)
{
	return modelNumber % 1000 / 100;
}

std::uint32_t MonsterVariantColour(std::int32_t variant)
{
	if (variant <= 0)
		return 0;
	// The colours repeat after seven: variant 8 gets the first again.
	return VARIANT_COLOURS[(variant - 1) % 7];
}

SPAWNINFO CheckedSpawnCell(const SPAWNINFO& record)
{
	SPAWNINFO checked = record;
	// The limit itself passes: 426 scales to 511.2 and stays, 427 to 512.4 and is reset.
	if (checked.x < 0 || checked.x * FINE_CELLS_PER_UNIT > FIELD_LIMIT) {
		checked.x = 0;
		checked.cellX = 0;
	}
	if (checked.z < 0 || checked.z * FINE_CELLS_PER_UNIT > FIELD_LIMIT) {
		checked.z = 0;
		checked.cellY = 0;
	}
	return checked;
}
