// --- item panels: least forms of the item records' name colour and original-only test, so
// that the panels link before the inventory tables land; the item records' own file
// replaces this one whole ---
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemRecord.h"

void ItemNameColour(const ItemRecord& record)
{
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
	if (RendererInstance != nullptr)
		RendererInstance->textColor = colour;
}

bool IsOriginalOnly(const ItemRecord& record)
{
	const std::int32_t line = record.catalogNo % 1000;
	return line >= 400 && line <= 499;
}
