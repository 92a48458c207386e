#pragma once
// The pieces every shop, lab, remodel, resource and exchange screen draws for an item
// record: the list rows with name and price, the detail header with name, rune tag, level
// stars, description and stat lines, the summary box, the expiry line, the remodel
// screen's fixed lines, the description toggle and the small turning model of a part. The
// screens decide where; the texts come from the string and text tables by slot. The
// texts each routine shows are also laid out apart from drawing, so that they can be
// checked without a device.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Screens/Items/ItemRecord.h"

class G3DFrame;

// The tag of a rune code: "(Ar)" to "(Ps)" for 74 to 85, "(XX)" for any other code.
const wchar_t* RuneTag(std::int32_t code);

// The name of a detail header: the record's name (at most 128 units), followed by its
// rune tag when the rune code is 1 to 12 or 74 to 86.
std::wstring ItemDetailName(const ItemRecord& record);

// The description that the detail header can expand, shared by the screens that show it:
// collapsed whenever a record of another catalogue number is drawn. The screens flip
// `expanded` when the player clicks the toggle box.
struct ItemDescriptionState {
	bool expanded = false;
	std::int32_t shownCatalogNo = 0;  // the catalogue number drawn last
	std::uint32_t toggleColour = 0xFF20EE87;
};
extern ItemDescriptionState ItemDescriptionView;

// The description text of a record: line 0 of its entry, or line 1 when line 0 is empty;
// null when it has none (or both are empty).
const std::wstring* ItemDescriptionText(const ItemRecord& record);

// The stat lines and type labels the detail header draws (by default the part lines of
// each kind, and empty type labels until a screen sets its own).
struct ItemDetailLineTables {
	const PartStatDescriptorTable* lines;
	const PartTypeLabelTable* typeLabels;
};
extern ItemDetailLineTables ItemDetailLines;
const PartStatDescriptorTable& DefaultItemDetailLines();

// The detail header of a record (nothing for null): the name with its rune tag at
// (nameX + 10, nameY) in the name colour, the level stars after it, the description toggle
// and, expanded, the description; then the stat lines at (x, y + 16), or for a '#' record
// named "??????" the text of string-table slot 40 at (x + 20, y + 50).
void DrawItemDetail(const ItemRecord* record, std::int32_t x, std::int32_t y, std::int32_t nameX, std::int32_t nameY);

// The summary box's lines (CP949) and where the first one starts; lines are 18 pixels apart.
struct ItemSummaryLayout {
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::vector<std::string> lines;
};
ItemSummaryLayout LayoutItemSummary(std::int32_t x, std::int32_t y, const ItemRecord& record, bool detailed);
// The summary box, then the name centred at (nameX + 70, 337) in the name colour (not for
// an original-only record, which shows only its notice).
void DrawItemSummary(std::int32_t x, std::int32_t y, const ItemRecord& record, std::int32_t nameX, bool detailed);

// A list row: its position, selected mark, the price factor and the offsets of the
// highlight, the name and the right end of the price.
struct ItemRowLayout {
	std::int32_t x = 0;
	std::int32_t y = 0;
	bool selected = false;
	double rate = 1.0;
	std::int32_t highlightOffset = -9;
	std::int32_t nameOffset = -3;
	std::int32_t priceOffset = 129;
	std::uint32_t font = 1;
};
// The price a row shows: price x rate cut to an integer (held within the 32-bit range), or
// 0 for an item with an expiry.
std::int32_t ItemShownPrice(const ItemRecord& record, double rate);
void DrawItemPriceRow(const ItemRecord& record, const ItemRowLayout& layout);
void DrawItemRow(const ItemRecord& record, bool selected, std::int32_t x, std::int32_t y, double rate);

// The expiry line (CP949) at the moment now: empty without an expiry (1000 or less); text
// slot 2371 filled with the expiry's local two-digit year, month, day and hour when it has
// passed or comes within 30 days; otherwise text slot 2380.
std::string ItemExpiryText(const ItemRecord& record, std::time_t now);
void DrawItemExpiry(const ItemRecord& record, std::int32_t x, std::int32_t y);

// The remodel screen's fixed name and value lines.
void DrawItemLines(const ItemRecord& record);

// The 90 x 20 toggle box of the description with text slot 2198 (expanded) or 2199.
void DrawDescriptionToggle(std::int32_t x, std::int32_t y);

// Where a part's turning model sits: 0 for slot 0, 60 for 1, 70 for 2, 50 for any other.
std::int32_t PreviewSlotOffset(std::int32_t slot);
// A part model turned by angle (radians about the vertical) into the rectangle (x, y -
// offset, width, height) under an orthographic projection: -1.8..1.8 by -1.2..2.4 for
// slots 0 to 2, -2.5..2.5 by -1.5..3.5 for slot 3 (near -5, far 5); without a model the
// first projection and offset 0 and nothing drawn; slots above 3 draw nothing.
void DrawPartPreview(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t slot,
	G3DFrame* model, float angle);
// Sets the viewport, renders the model turned by angle under the current projection, and
// restores the full-screen viewport, the matrices and the texture stage state.
void RenderVisualPreview(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, G3DFrame* model,
	float angle);

// Text-table texts filled through their printf-style placeholders are bounded like the
// fixed buffers the screens draw from.
constexpr std::size_t ITEM_PANEL_TEXT_BYTES = 256;
