#include "Screens/Guild/GuildSquare.h"

// The widget list brings <windows.h>, whose DrawText macro the renderer's header undoes:
// it comes first.
#include "Ui/Widgets/WidgetList.h"

#include <string>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/TextConv.h"
#include "Fs/Roster/GuildMarks.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/Requests.h"
#include "Render/Device/G3D.h"
#include "Screens/Guild/GuildRecords.h"
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/LineFormat.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/FieldObject.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

SquareHoverState SquareHover;

namespace {

constexpr std::uint32_t STATUS_TEXT_COLOUR = 0xFF76A6D4;
constexpr std::uint32_t HIGHLIGHT_COLOUR = 0xFF6C96FF;
constexpr std::uint32_t TEXT_FONT = 0;
constexpr std::uint32_t FULL_ALPHA = 255;

// The status bar's two lines, each of two slots, the second drawn where the first ends.
constexpr std::uint32_t STATUS_SLOTS[2][2] = {{1063, 1064}, {1065, 1066}};
constexpr std::int32_t STATUS_TEXT_DX = 50;
constexpr std::int32_t STATUS_LINE_Y[2] = {630 - 742, 630 - 726};  // plus the client height

// The tooltip's place: beside the portrait's design x, by the bottom edge.
constexpr std::int32_t TOOLTIP_DX = 5;
constexpr std::int32_t TOOLTIP_Y = 629 - 748;  // plus the client height
constexpr std::size_t TOOLTIP_LINE_BYTES = 63;  // a 64-byte line with its NUL
constexpr std::uint32_t BUILDING_OF_INDEX_20_SLOT = 1067;
constexpr std::uint32_t SECOND_NAME_SLOT = 1068;
constexpr std::uint32_t HOUSE_NUMBER_SLOT = 1069;
constexpr std::uint32_t MEMBERS_SLOT = 1070;
constexpr std::uint32_t LINE_SLOTS[3] = {1071, 1072, 1073};

constexpr std::int32_t IMAGE_BUTTON = 34;
constexpr std::int32_t STATUS_BAR_FIRST = 20016;
constexpr std::int32_t STATUS_BAR_BUTTONS = 12;

// The six other buildings: their field index, tooltip slot and lobby action.
struct Building {
	std::int32_t index;
	std::uint32_t slot;
	char action;
};
constexpr Building BUILDINGS[] = {
	{20, BUILDING_OF_INDEX_20_SLOT, '\''}, {95, 1056, '&'}, {96, 1057, ')'},
	{107, 1058, ','}, {108, 1059, '.'}, {109, 1060, '-'},
};

constexpr std::int32_t HOUSE_INDEX_END = static_cast<std::int32_t>(GUILD_HOUSE_COUNT);  // 0..19

const Building* BuildingOf(std::int32_t index)
{
	for (const Building& building : BUILDINGS)
		if (building.index == index)
			return &building;
	return nullptr;
}

// The field objects that can be highlighted: the houses, building 20 and the range of the
// other buildings.
bool IsHighlightable(std::int32_t index) { return index < 21 || (index >= 95 && index <= 109); }

void SetObjectHighlight(std::int32_t index, const std::uint32_t* colour)
{
	FieldObject* object = TerrainField.GetObjectByIndex(index);
	if (object != nullptr && object->visual != nullptr)
		object->visual->SetHighlight(colour);
}

// A tooltip line: the slot's text as a printf-style template, bounded.
void DrawSlotLine(G3D& renderer, std::int32_t x, std::int32_t y, std::uint32_t slot,
	std::initializer_list<LineArgument> arguments)
{
	const std::string line = FormatLine(Cp949Of(GameTextTable.Text(slot)), arguments, TOOLTIP_LINE_BYTES);
	renderer.DrawTextA(x, y, line.c_str(), TEXT_FONT);
}

void DrawHouseTooltip(G3D& renderer, const GuildHouse& house, std::int32_t tx, std::int32_t ty)
{
	if (house.guildName[0] == '\0')
		return;
	DrawGuildMark(house.guildMark, tx + 3, ty, FULL_ALPHA);
	const std::string name(FieldText(house.guildName));
	renderer.DrawTextA(tx + 24, ty + 13, name.c_str(), TEXT_FONT);
	DrawSlotLine(renderer, tx, ty + 29, SECOND_NAME_SLOT, {FieldText(house.secondName)});
	if (house.houseNumber != 0)
		DrawSlotLine(renderer, tx, ty + 45, HOUSE_NUMBER_SLOT, {house.houseNumber, house.infoA});
	DrawSlotLine(renderer, tx, ty + 61, MEMBERS_SLOT, {house.memberCount, house.memberMax});
	const char* const lines[3] = {house.lineA, house.lineB, house.lineC};
	std::int32_t y = ty + 77;
	for (std::size_t t = 0; t < 3; ++t) {
		if (lines[t][0] == '\0')
			continue;
		DrawSlotLine(renderer, tx, y, LINE_SLOTS[t], {FieldText(lines[t], GuildHouse::LINE_BYTES)});
		y += 16;
	}
}

}  // namespace

char SquareBuildingAction(std::int32_t index)
{
	const Building* building = BuildingOf(index);
	return building != nullptr ? building->action : '\0';
}

bool InSquareMinimap(std::int32_t x, std::int32_t y)
{
	const std::int32_t left = HudLayout::MinimapX();
	const std::int32_t top = HudLayout::AnchoredY(HudItem::MinimapY);
	const std::int32_t side = HudLayout::Item(HudItem::MinimapW);
	return x > left && x < left + side && y > top && y < top + side;
}

void StatusScreenHover(std::int32_t x, std::int32_t y, std::uint32_t now)
{
	SquareHoverState& hover = SquareHover;
	if (hover.checked && now - hover.lastCheck < SquareHoverState::CHECK_INTERVAL_MS)
		return;
	hover.checked = true;
	hover.lastCheck = now;
	if (InSquareMinimap(x, y)) {
		SetObjectHighlight(hover.index, nullptr);
		hover.index = SquareHoverState::NONE;
		return;
	}
	std::int32_t index = SquareHoverState::NONE;
	const FieldObject* marked = TerrainField.FindMarkedObject(index);
	if (marked != nullptr && marked->visual != nullptr && IsHighlightable(index))
		marked->visual->SetHighlight(&HIGHLIGHT_COLOUR);
	if (hover.index != SquareHoverState::NONE && hover.index != index)
		SetObjectHighlight(hover.index, nullptr);
	hover.index = index;
}

void StatusScreenClick()
{
	const std::int32_t index = SquareHover.index;
	if (const char action = SquareBuildingAction(index); action != '\0') {
		SendLobbyAction(action);
		return;
	}
	if (index < 0 || index >= HOUSE_INDEX_END)
		return;
	const GuildHouse& house = GuildHouses[index];
	// A house without a record (guild id 0) belongs to no one: a player without a guild
	// (guild id 0 as well) must not open the guild screen of that empty house.
	if (house.guildId == 0 || house.guildId != UserProfile.guildId)
		return;
	OpenGuildScreen(house);
}

void DrawStatusScreen()
{
	TraceShellStep("DrawStatusScreen");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	const std::int32_t height = ClientSize.height;
	renderer->textColor = STATUS_TEXT_COLOUR;

	// The status bar's two lines.
	const std::int32_t ax = HudLayout::AnchoredX(HudItem::GuildPlateX) + STATUS_TEXT_DX;
	for (std::size_t line = 0; line < 2; ++line) {
		const std::int32_t y = STATUS_LINE_Y[line] + height;
		const kr::RangeW first = GameTextTable.Text(STATUS_SLOTS[line][0]);
		const std::int32_t width = renderer->DrawText(ax, y, first.from, first.to, TEXT_FONT);
		const kr::RangeW second = GameTextTable.Text(STATUS_SLOTS[line][1]);
		renderer->DrawText(ax + width, y, second.from, second.to, TEXT_FONT);
	}

	// The hovered building's tooltip.
	const std::int32_t tx = HudLayout::AnchoredX(HudItem::PortraitX) + TOOLTIP_DX;
	const std::int32_t ty = TOOLTIP_Y + height;
	const std::int32_t index = SquareHover.index;
	if (const Building* building = BuildingOf(index); building != nullptr) {
		const kr::RangeW text = GameTextTable.Text(building->slot);
		renderer->DrawText(tx, ty, text.from, text.to, TEXT_FONT);
	} else if (index >= 0 && index < HOUSE_INDEX_END) {
		DrawHouseTooltip(*renderer, GuildHouses[index], tx, ty);
	}
}

bool CreateStatusBarButtons()
{
	const std::int32_t y = HudLayout::AnchoredY(HudItem::ButtonRowY);
	const std::int32_t side = HudLayout::Item(HudItem::ButtonW);
	for (std::int32_t i = 0; i < STATUS_BAR_BUTTONS; ++i)
		if (CConsole::CreateAtFront(STATUS_BAR_FIRST + i, IMAGE_BUTTON, HudLayout::ButtonX(i), y, side, side) == nullptr)
			return false;
	return true;
}
