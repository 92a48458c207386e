// Least bodies of what the lab calls of the item tables and the robot designs that their
// headers declare but their owners have not defined yet: the tables, the own-item lookup,
// the original-line test, the name colour and the design summary, each in the plain form
// its declaration states. The owners' definitions replace this whole file.
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"

ItemTable OwnItems;
ItemTable LabParts;
ItemRecord EmptyItemRecord;

ItemRecord* FindOwnItem(std::int32_t kind, std::int32_t id)
{
	if (kind < ITEM_KIND_FIRST || kind > ITEM_KIND_LAST || id == 0)
		return nullptr;
	ItemRecord* records = OwnItems.records[kind - ITEM_KIND_FIRST];
	for (std::uint32_t i = 0; i < ITEM_TABLE_RECORDS && records[i].id != 0; ++i)
		if (records[i].id == id)
			return &records[i];
	return nullptr;
}

bool IsOriginalOnly(const ItemRecord& record)
{
	const std::int32_t n = record.catalogNo % 1000;
	return n >= 400 && n <= 499;
}

void ItemNameColour(const ItemRecord& record)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	std::uint32_t colour = 0xFFDCCD18;
	if (record.expiry > 1000)
		colour = 0xFFFF0000;
	else if (record.type == 7 || record.type == 8 || record.type == 11 || record.type == 12)
		colour = 0xFFD59C5E;
	else if (record.type == 70)
		colour = 0xFF1ACA30;
	else if (record.type == 10)
		colour = 0xFFEA7D06;
	else if (record.grade != 0)
		colour = 0xFF80FF40;
	else if (ItemLevelBand(record) == -1)
		colour = 0xFFA3CBFA;
	renderer->textColor = colour;
}

void RobotAssembly::ComputeSummary()
{
	ItemRecord sum;
	extraWatt = 0;
	for (std::int32_t k = 0; k < ASSEMBLY_PART_GROUPS; ++k) {
		const ItemRecord* part = FindOwnItem(ITEM_KIND_FIRST + k, partId[k]);
		if (part == nullptr)
			continue;
		sum.baseValue += part->baseValue;
		sum.load += part->load;
		for (std::uint32_t s = 0; s < ITEM_STAT_COUNT; ++s)
			sum.stats[s] += part->stats[s];
		switch (k) {
		case 0:
			sum.s1 = part->s1;
			sum.s2 = part->s2;
			sum.s3 = part->s3;
			break;
		case 1:
			sum.a1 = part->a1;
			sum.a2 = part->a2;
			sum.a3 = part->a3;
			break;
		case 2:
			sum.b1 = part->b1;
			sum.b2 = part->b2;
			sum.b3 = part->b3;
			sum.b4 = part->b4;
			sum.b5 = part->b5;
			sum.b6 = part->b6;
			sum.b7 = part->b7;
			break;
		default: extraWatt = part->stats[STAT_WATT]; break;
		}
	}
	summary = sum;
}
