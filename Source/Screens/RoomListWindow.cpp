/*
 * Shows a lobby's waiting rooms as a scrolling list and turns mouse input into scrolling, view
 * changes and join requests. OnMessage takes the input: moves update the hovered control, the
 * selected row and a thumb drag, while clicks act on release, where ControlAt is asked before
 * JoinRowAt. Drawing and hit testing both count rows from firstVisible, a position in the room
 * list, so a click joins the room drawn under it. Draw pulls firstVisible back inside the list
 * before it paints. The row style sets row height and rows per page together and is stored in the
 * current lobby's setting.
 */
#include "Screens/RoomListWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Fs/Roster/GuildMarks.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/Painters.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/TextWriter.h"

namespace {

// While either is open the list takes no input.
constexpr std::int32_t BLOCKING_WINDOW_A = 20056;
constexpr std::int32_t BLOCKING_WINDOW_B = 20057;

// The two styles fill nearly the same height, 8 * 52 = 416 and 18 * 23 = 414 pixels, so a change
// to a height or a row count has to keep the rows inside the window.
constexpr std::int32_t LARGE_ROW_HEIGHT = 52;
constexpr std::int32_t LARGE_ROWS = 8;
constexpr std::int32_t COMPACT_ROW_HEIGHT = 23;
constexpr std::int32_t COMPACT_ROWS = 18;
constexpr std::int32_t ROWS_TOP = 64;  // below the window's top, where row 0 starts

// View buttons, from the window's left, and their band below its top.
constexpr std::int32_t VIEW_BUTTON_X[4] = {101, 136, 171, 206};
constexpr std::int32_t VIEW_BUTTON_WIDTH = 30;
constexpr std::int32_t VIEW_BUTTON_TOP = 26;
constexpr std::int32_t VIEW_BUTTON_BOTTOM = 43;
constexpr std::int32_t VIEW_BUTTON_DRAW_Y = 25;
// The scroll column: its controls' x band, where a press starts a thumb drag, and where
// the pointer may be while it drags (all from the window's left).
constexpr std::int32_t SCROLL_LEFT = 298;
constexpr std::int32_t SCROLL_RIGHT = 320;
constexpr std::int32_t SCROLL_DRAW_X = 297;
constexpr std::int32_t DRAG_PRESS_LEFT = 297;
constexpr std::int32_t DRAG_PRESS_RIGHT = 341;
constexpr std::int32_t DRAG_POINTER_LEFT = 197;
constexpr std::int32_t DRAG_POINTER_RIGHT = 371;
// A vertical range with both ends included, as In tests it. Some bands are offsets from the
// window's top and others are screen pixels, so the user of a band must know whether to add y.
struct Band {
	std::int32_t top;
	std::int32_t bottom;
};
// Page up, line up, line down, page down, from the window's top.
constexpr Band SCROLL_BANDS[4] = {{49, 71}, {73, 95}, {442, 464}, {466, 488}};
// This table, the bands and the three frame tables share one index, the control minus PAGE_UP.
// Their order must match the Control enum and the pressed array.
constexpr std::int32_t SCROLL_DRAW_Y[4] = {51, 77, 446, 470};
// waitingroom-bt.BMP frames of the four controls: normal, pressed, hovered.
constexpr std::uint32_t SCROLL_FRAME[4] = {16, 25, 26, 17};
constexpr std::uint32_t SCROLL_PRESSED_FRAME[4] = {20, 13, 14, 21};
constexpr std::uint32_t SCROLL_HOVER_FRAME[4] = {18, 11, 12, 19};
// The scroll bar's thumb, in screen pixels: it travels 324 pixels from 222.
constexpr std::int32_t BAR_X = 927;
constexpr std::int32_t THUMB_TOP = 222;
constexpr std::int32_t THUMB_TRAVEL = 324;
// Must stay THUMB_TOP + THUMB_TRAVEL (222 + 324); DrawScrollControls uses it as the cap for the
// thumb's place.
constexpr std::int32_t THUMB_LOWEST = 546;
constexpr std::int32_t THUMB_HEIGHT = 20;  // its lowest place ends where the line-down control begins
constexpr std::int32_t THUMB_GRAB_BELOW = 20;  // how far below the thumb's top a downward drag starts
// The two style buttons, in screen pixels.
constexpr std::int32_t STYLE_LEFT = 882;
constexpr std::int32_t STYLE_RIGHT = 931;
constexpr Band COMPACT_BAND = {131, 147};
constexpr Band LARGE_BAND = {152, 168};
constexpr std::int32_t STYLE_DRAW_X = 881;
constexpr std::int32_t COMPACT_DRAW_Y = 130;
constexpr std::int32_t LARGE_DRAW_Y = 151;
// The top bar, where a right release is only swallowed.
constexpr Band TOP_BAR = {30, 46};
// The join areas of a row, from the window's left.
constexpr std::int32_t LARGE_JOIN_LEFT = 15;
constexpr std::int32_t LARGE_JOIN_RIGHT = 285;
constexpr std::int32_t COMPACT_JOIN_LEFT = 30;
constexpr std::int32_t COMPACT_JOIN_RIGHT = 284;
// The join request kinds of the two front-room kinds.
constexpr std::uint32_t STAR_JOIN_KIND = 3;
constexpr std::uint32_t COMMA_JOIN_KIND = 7;

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t DIMMED_BUTTON = 0x90FFFFFF;
constexpr std::uint32_t LARGE_TEXT_COLOUR = 0xFF76A6D4;
constexpr std::uint32_t COMPACT_TEXT_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t COMPACT_HIGHLIGHT = 0xFF3A5E5F;
constexpr std::uint32_t EMPTY_SLOT_BOX = 0x50646D8A;
constexpr std::uint32_t SELECTED_BOX = 0xC0285472;
constexpr std::uint32_t SELECTED_BORDER = 0xFF3B84D6;
constexpr std::uint32_t ROW_BOX = 0xC0213764;
constexpr std::uint32_t ROW_BORDER = 0xFF4B5F84;
constexpr std::int32_t LARGE_ROW_WIDTH = 270;
constexpr std::int32_t LARGE_ROW_BOX_HEIGHT = 48;
// The detail panel of the selected room, left of its row.
constexpr std::uint32_t MARKS_LABEL_TEXT = 2890;
constexpr std::uint32_t VALUES_TEXT = 2891;  // a printf-style format of value B and value A
constexpr std::size_t VALUES_BYTES = 128;
// The trade lobby's title of the selected room.
constexpr std::int32_t TRADE_TITLE_COLUMNS = 14;
constexpr std::int32_t TRADE_TITLE_Y = 165;
constexpr std::int32_t TRADE_TITLE_WIDTH = 137;
constexpr std::int32_t TRADE_TITLE_LINE = 20;
// Row icons ("상태표시창.BMP" unless stated).
constexpr std::uint32_t PLAIN_ICON = 3;
constexpr std::uint32_t PLAIN_STATE3_ICON = 4;
constexpr std::uint32_t PLAIN_STATE_ICON = 5;
constexpr std::uint32_t TUTORIAL_ICON_7 = 35;
constexpr std::uint32_t TUTORIAL_MOUSE_FRAME = 7;  // of "tutorialmouse.bmp", icon values 8 to 10
constexpr std::uint32_t TUTORIAL_ICON_BASE = 17;
constexpr std::uint32_t SPLIT_ICON_0 = 3;
constexpr std::uint32_t SPLIT_ICON_1 = 36;
constexpr std::uint32_t THREE_STATE4_ICON = 24;
constexpr std::uint32_t OPEN_ICON = 16;
constexpr std::uint32_t PASSWORD_ICON = 15;
constexpr std::uint32_t RUNNING_ICON = 1;
constexpr std::uint32_t FULL_ICON = 2;
constexpr std::uint32_t WAITING_ICON = 0;

bool In(std::int32_t v, std::int32_t low, std::int32_t high)
{
	return v >= low && v <= high;
}

bool InTradeLobby()
{
	return ScreenMode == MODE_TRADE_LOBBY;
}

// The setting that remembers the current lobby's row style, or null in the other lobbies.
std::int32_t* StyleSetting()
{
	// The mode is read at each call, so the same window code reads and writes a different setting
	// in each of these lobbies. The result points into Config, which lets SetStyle store through
	// it.
	switch (ScreenMode) {
	case MODE_BATTLE_LOBBY:
		return &Config.battleRoomMode;
	case MODE_QUEST_LOBBY:
		return &Config.questRoomMode;
	case MODE_TRADE_LOBBY:
		return &Config.tradeRoomMode;
	default:
		return nullptr;
	}
}

std::wstring Ascii(const char* text)
{
	std::wstring wide;
	// Widens byte by byte, which is right for ASCII only; a two-byte CP949 character would become
	// two wrong units. The step through unsigned char prevents sign extension, which would turn
	// byte 0xB0 into 0xFFB0.
	for (const char* c = text; *c != '\0'; ++c)
		wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
	return wide;
}

std::int32_t DrawWide(G3D& renderer, std::int32_t x, std::int32_t y, const std::wstring& text)
{
	return renderer.DrawText(x, y, text.data(), text.data() + text.size(), 0);
}

std::int32_t DrawRange(G3D& renderer, std::int32_t x, std::int32_t y, kr::RangeW text)
{
	return renderer.DrawText(x, y, text.begin(), text.end(), 0);
}

void Box(G3D& renderer, std::uint32_t colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	renderer.DrawRect(colour, true, false, BLEND_BY_ALPHA, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
}

void Frame(G3D& renderer, std::uint32_t colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	renderer.DrawRect(colour, false, true, BLEND_BY_ALPHA, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
}

// The kind icon at the left of a large row.
void DrawKindIcon(const RoomListEntry& room, std::int32_t x, std::int32_t y)
{
	// Kinds without a case, such as '*' and ',', get no icon, and their black cell in the row
	// stays empty.
	switch (room.kind) {
	case ROOM_KIND_PLAIN: {
		const std::uint32_t frame =
			room.state == 0 ? PLAIN_ICON : (room.state == 3 ? PLAIN_STATE3_ICON : PLAIN_STATE_ICON);
		DrawUiSprite(UiSheet::StatusWindow, frame, x, y);
		break;
	}
	case ROOM_KIND_TUTORIAL:
		// The exceptions come before the general rule of icon + 17: icon 6 gives frame 23, but 7
		// gives 35, and 8 to 10 use the mouse sheet. The test for >= 0 keeps a negative icon from
		// becoming a huge frame number in the unsigned cast.
		if (room.icon == 7)
			DrawUiSprite(UiSheet::StatusWindow, TUTORIAL_ICON_7, x, y);
		else if (room.icon >= 8 && room.icon <= 10)
			DrawUiSprite(UiSheet::TutorialMouse, TUTORIAL_MOUSE_FRAME, x, y);
		else if (room.icon >= 0)
			DrawUiSprite(UiSheet::StatusWindow, static_cast<std::uint32_t>(room.icon) + TUTORIAL_ICON_BASE, x, y);
		break;
	case ROOM_KIND_SPLIT:
		if (room.icon == 0)
			DrawUiSprite(UiSheet::StatusWindow, SPLIT_ICON_0, x, y);
		else if (room.icon == 1)
			DrawUiSprite(UiSheet::StatusWindow, SPLIT_ICON_1, x, y);
		break;
	case ROOM_KIND_THREE:
		if (room.state == 4)
			DrawUiSprite(UiSheet::StatusWindow, THREE_STATE4_ICON, x, y);
		break;
	default:
		break;
	}
}

void DrawLargeRow(G3D& renderer, G3D* text, const RoomListEntry& room, std::int32_t rx, std::int32_t ry, bool selected)
{
	// The row's box and border, then its black cells and frames.
	if (room.emptySlot != 0) {
		// The box is 48 pixels high in a row of 52, which leaves a gap of 4 between rows. The
		// selected row's border lies one pixel outside its box and uses part of that gap.
		Box(renderer, EMPTY_SLOT_BOX, rx, ry, rx + LARGE_ROW_WIDTH, ry + LARGE_ROW_BOX_HEIGHT);
	} else if (selected) {
		Box(renderer, SELECTED_BOX, rx, ry, rx + LARGE_ROW_WIDTH, ry + LARGE_ROW_BOX_HEIGHT);
		Frame(renderer, SELECTED_BORDER, rx - 1, ry - 1, rx + LARGE_ROW_WIDTH + 1, ry + LARGE_ROW_BOX_HEIGHT + 1);
	} else {
		Box(renderer, ROW_BOX, rx, ry, rx + LARGE_ROW_WIDTH, ry + LARGE_ROW_BOX_HEIGHT);
		Frame(renderer, ROW_BORDER, rx, ry, rx + LARGE_ROW_WIDTH, ry + LARGE_ROW_BOX_HEIGHT);
	}
	Box(renderer, BLACK, rx + 6, ry + 29, rx + 36, ry + 45);
	Box(renderer, BLACK, rx + 41, ry + 29, rx + 57, ry + 45);
	Box(renderer, BLACK, rx + 65, ry + 29, rx + 221, ry + 45);
	Frame(renderer, BLACK, rx + 6, ry + 3, rx + 36, ry + 23);
	Frame(renderer, BLACK, rx + 41, ry + 3, rx + 221, ry + 23);
	Frame(renderer, BLACK, rx + 224, ry + 14, rx + 267, ry + 34);
	// Number, players and title.
	if (text != nullptr) {
		text->textColor = LARGE_TEXT_COLOUR;
		char line[32];
		// The longest 32-bit number has 11 characters, so even the players line, with two numbers
		// and a slash, needs at most 24 bytes with its terminator and fits the buffer.
		std::snprintf(line, sizeof line, "%3d", room.roomNumber);
		DrawWide(*text, rx + 9, ry + 19, Ascii(line));
		if (room.emptySlot == 0) {
			std::snprintf(line, sizeof line, "%2d/%2d", room.players, room.maxPlayers);
			DrawWide(*text, rx + 224, ry + 30, Ascii(line));
		}
		DrawRange(*text, rx + 43, ry + 19, room.title.Range());
	}
	if (room.emptySlot != 0)
		return;
	// The icons: kind, password, and whether it runs or is full.
	const std::int32_t iy = ry + 29;
	DrawKindIcon(room, rx + 6, iy);
	DrawUiSprite(UiSheet::StatusWindow, room.password != 0 ? PASSWORD_ICON : OPEN_ICON, rx + 41, iy);
	// Running wins over full: a running room with 8 of 8 players shows the running icon.
	const std::uint32_t stateIcon = room.running != 0 ? RUNNING_ICON : (room.IsFull() ? FULL_ICON : WAITING_ICON);
	DrawUiSprite(UiSheet::StatusWindow, stateIcon, rx + 65, iy);
}

// The compact row's bar: its colour tells a running room, a closed or locked one, a front
// room and a room with a password apart at a glance.
std::uint32_t CompactBarColour(const RoomListEntry& room)
{
	// The first test that holds decides, so the order is a ranking. A running room with a password
	// gets the running colour, and a front room with a password gets the front-room colour.
	if (room.emptySlot != 0)
		return EMPTY_SLOT_BOX;
	if (room.running != 0)
		return 0xA0603040;
	if (room.state == 3 || room.state == 4)
		return 0xA0405A34;
	if (room.IsFrontRoom())
		return 0xA0305C84;
	if (room.password != 0)
		return 0xA0463A6A;
	return 0xA0213764;
}

void DrawCompactRow(G3D& renderer, G3D* text, const RoomListEntry& room, std::int32_t rx, std::int32_t ry)
{
	Box(renderer, CompactBarColour(room), rx, ry + 3, rx + 253, ry + 17);
	renderer.DrawLine(static_cast<float>(rx), static_cast<float>(ry + 17), static_cast<float>(rx + 253),
		static_cast<float>(ry + 17), ROW_BORDER);
	if (text == nullptr)
		return;
	text->textColor = COMPACT_TEXT_COLOUR;
	G3DFont& font = text->GetFont(0);
	const std::int32_t c = font.cellWidth;
	const std::int32_t ty = ry + 16;
	const std::wstring number = Ascii(std::to_string(room.roomNumber).c_str());
	// Columns are multiples of the font's cell width. The number ends at column 3 and the title at
	// column 32, which is also where the players text starts, so title and count meet whatever the
	// title's length.
	font.DrawTextRight(rx + 3 * c, ty, number.data(), number.data() + number.size());
	font.DrawTextRight(rx + 32 * c, ty, room.title.begin(), room.title.end());
	const bool plainOrTutorial = room.kind == ROOM_KIND_PLAIN || room.kind == ROOM_KIND_TUTORIAL;
	const bool showsPlayers = plainOrTutorial || room.kind == ROOM_KIND_STAR || room.kind == ROOM_KIND_COMMA
		|| room.kind == ROOM_KIND_SPLIT;
	char line[32];
	// Only plain and tutorial rooms replace the count with "Play" when running; the other listed
	// kinds go on showing their players. A kind outside the list, such as '3', ends here with just
	// number and title.
	if (room.running != 0 && plainOrTutorial)
		std::snprintf(line, sizeof line, " : Play");
	else if (showsPlayers)
		std::snprintf(line, sizeof line, " : %2d/%2d", room.players, room.maxPlayers);
	else
		return;
	DrawWide(*text, rx + 32 * c, ty, Ascii(line));
}

bool MarkSheetLoaded(std::int32_t mark)
{
	// Mark 0 stands for no mark. For others the mark's place names the kind of sheet, and the
	// answer is whether that sheet is present in the sprite set.
	if (mark == 0)
		return false;
	const GuildMarkPlace place = GuildMarkSheet(mark);
	switch (place.source) {
	case GuildMarkSource::MarkSheet:
		return UiSpriteSet.GuildMarks(place.sheet) != nullptr;
	case GuildMarkSource::GradeSheet:
		return UiSpriteSet.Sheet(UiSheet::Emblem16) != nullptr;
	case GuildMarkSource::None:
		break;
	}
	return false;
}

void DrawDetailPanel(G3D& renderer, G3D* text, const RoomListEntry& room, std::int32_t rx, std::int32_t ry)
{
	const bool marks = room.mark1 != 0 || room.mark2 != 0;
	const bool values = room.valueA != 0 || room.valueB != 0;
	// The panel's two halves are independent: marks alone, values alone or both can show. With
	// neither there is no box at all.
	if (!marks && !values)
		return;
	Box(renderer, SELECTED_BOX, rx - 150, ry, rx - 25, ry + 40);
	// One loaded sheet is enough to show the label and to ask for both marks. The marks do not
	// depend on the text renderer, so they are drawn even when the label is not.
	if (marks && (MarkSheetLoaded(room.mark1) || MarkSheetLoaded(room.mark2))) {
		if (text != nullptr)
			DrawRange(*text, rx - 140, ry + 18, GameTextTable.Text(MARKS_LABEL_TEXT));
		DrawGuildMark(room.mark1, rx - 95, ry + 5, 255);
		DrawGuildMark(room.mark2, rx - 60, ry + 5, 255);
	}
	if (values && text != nullptr) {
		// The format comes from the data: filled by the checked formatter, never by printf.
		kr::TempString format;
		kr::CP949View(GameTextTable.Text(VALUES_TEXT)).AppendTo(format);
		const std::string line = FormatTemplateCP949(std::string_view(format.Data(), format.Count()),
			{room.valueB, room.valueA}, VALUES_BYTES);
		text->DrawTextA(rx - 140, ry + 36, line.c_str(), 0);
	}
}

void DrawTradeTitle(G3D& text, const RoomListEntry& room)
{
	G3DFont& font = text.GetFont(0);
	// The start is measured in font cells but the width in pixels: with a cell width of 6, for
	// example, the text begins at x = 84 and wraps at 84 + 137 = 221. The place is fixed on the
	// screen and does not follow the window.
	TextWriter writer(font, TRADE_TITLE_COLUMNS * font.cellWidth, TRADE_TITLE_Y);
	writer.wrap = true;
	writer.rightLimit = writer.lineStartX + static_cast<float>(TRADE_TITLE_WIDTH);
	writer.lineStep = TRADE_TITLE_LINE;
	writer.nextLineStep = static_cast<float>(TRADE_TITLE_LINE);
	writer.Write(room.title.begin(), room.title.end());
}

}  // namespace

CWRoomMngr::CWRoomMngr(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h)
{
	id = ROOM_LIST_ID;
	typeCode = TYPE_CODE;
	x = x0;
	y = y0;
	width = w;
	height = h;
	const std::int32_t* setting = StyleSetting();
	// A setting that is missing or holds anything but the compact value gives large rows.
	// ScreenMode must already name the lobby when the window is built, because StyleSetting
	// chooses by it.
	const std::int32_t initial = setting != nullptr && *setting == STYLE_COMPACT ? STYLE_COMPACT : STYLE_LARGE;
	style = initial;
	rowHeight = initial == STYLE_COMPACT ? COMPACT_ROW_HEIGHT : LARGE_ROW_HEIGHT;
	rowsPerPage = initial == STYLE_COMPACT ? COMPACT_ROWS : LARGE_ROWS;
}

void CWRoomMngr::SetStyle(std::int32_t newStyle)
{
	if ((newStyle != STYLE_LARGE && newStyle != STYLE_COMPACT) || newStyle == style)
		return;
	style = newStyle;
	// Height and rows per page change together, since hit testing and drawing use both.
	// firstVisible is left alone here: with 20 rooms, switching at position 12 from large to
	// compact leaves it past the new limit of 2 until the next Draw corrects it.
	rowHeight = style == STYLE_COMPACT ? COMPACT_ROW_HEIGHT : LARGE_ROW_HEIGHT;
	rowsPerPage = style == STYLE_COMPACT ? COMPACT_ROWS : LARGE_ROWS;
	if (std::int32_t* setting = StyleSetting())
		*setting = style;
}

void CWRoomMngr::ShowTitleSearch()
{
	// The reordering puts the matches at the front, so the list must go back to its first row for
	// them to be seen.
	rooms.Page(ROOM_VIEW_TITLE);
	view = VIEW_TITLE;
	firstVisible = 0;
}

std::int32_t CWRoomMngr::MaxFirst() const
{
	// The highest first row that still fills the page: 20 rooms in large rows give 12. With fewer
	// rooms than rows the difference is negative and the limit is 0.
	return std::max(rooms.Count() - rowsPerPage, 0);
}

std::int32_t CWRoomMngr::ControlAt(std::int32_t px, std::int32_t py) const
{
	// View buttons and scroll controls are found relative to the window, the style buttons at
	// fixed screen places. The returned sums rely on the four view controls and the four scroll
	// controls being consecutive in the enum.
	if (In(py, y + VIEW_BUTTON_TOP, y + VIEW_BUTTON_BOTTOM)) {
		for (std::int32_t i = 0; i < 4; ++i)
			if (In(px, x + VIEW_BUTTON_X[i], x + VIEW_BUTTON_X[i] + VIEW_BUTTON_WIDTH))
				return VIEW_BUTTON_1 + i;
	}
	if (In(px, x + SCROLL_LEFT, x + SCROLL_RIGHT)) {
		for (std::int32_t i = 0; i < 4; ++i)
			if (In(py, y + SCROLL_BANDS[i].top, y + SCROLL_BANDS[i].bottom))
				return PAGE_UP + i;
	}
	if (In(px, STYLE_LEFT, STYLE_RIGHT)) {
		if (In(py, COMPACT_BAND.top, COMPACT_BAND.bottom))
			return COMPACT_BUTTON;
		if (In(py, LARGE_BAND.top, LARGE_BAND.bottom))
			return LARGE_BUTTON;
	}
	return NO_CONTROL;
}

std::int32_t CWRoomMngr::JoinRowAt(std::int32_t px, std::int32_t py) const
{
	const bool large = style == STYLE_LARGE;
	const std::int32_t left = x + (large ? LARGE_JOIN_LEFT : COMPACT_JOIN_LEFT);
	const std::int32_t right = x + (large ? LARGE_JOIN_RIGHT : COMPACT_JOIN_RIGHT);
	// The test for points above the rows must come before the division: integer division rounds
	// toward zero, so a point 10 pixels above row 0 would give -10 / 52 = 0 and count as row 0.
	if (py < y + ROWS_TOP || !In(px, left, right))
		return -1;
	// Only the rows drawn: a release in the gap below the last one joins no hidden room.
	const std::int32_t row = (py - y - ROWS_TOP) / rowHeight;
	return row < rowsPerPage ? row : -1;
}

void CWRoomMngr::DragThumb(std::int32_t px, std::int32_t py)
{
	if (In(px, x + DRAG_POINTER_LEFT, x + DRAG_POINTER_RIGHT)) {
		const std::int32_t count = rooms.Count();
		std::int32_t d = count - rowsPerPage;
		if (d <= 0)
			d = 1;  // equal counts as in the list's own rule; fewer rooms scroll nothing anyway
		// s is the thumb's travel per row and t the thumb's present top. With 20 rooms in large
		// rows d is 12 and s is 27, so at firstVisible 3 the thumb's top is 222 + 81 = 303.
		const std::int32_t s = THUMB_TRAVEL / d;
		const std::int32_t t = THUMB_TOP + firstVisible * THUMB_TRAVEL / d;
		const std::int32_t dy = py - dragY;
		// The list scrolls down only when the pointer moves down and is at least 20 pixels below
		// the thumb's top. With s = 27 and t = 303, a move from 310 to 325 gives dy = 15 and one
		// step. With more than 324 hidden rooms s is 0, and the steps come from the pixels moved.
		if (dy > 0 && py - t >= THUMB_GRAB_BELOW) {
			const std::int32_t steps = s != 0 ? dy / s + 1 : dy + 1;
			firstVisible = std::min(firstVisible + steps, MaxFirst());
			thumbDrag = 1;
		} else if (dy < 0 && py <= t) {
			const std::int32_t steps = s != 0 ? -dy / s + 1 : -dy + 1;
			firstVisible = std::max(firstVisible - steps, 0);
			thumbDrag = 1;
		}
	}
	// Updated on every move, even outside the column or when nothing scrolled, so dy is the
	// distance since the last message and not since the press.
	dragY = py;
}

void CWRoomMngr::ScrollBy(std::int32_t rows)
{
	// std::clamp needs its low bound not above its high one, which holds because MaxFirst is never
	// below 0. A page down near the end stops at the last full page: 9 + 8 with a limit of 12
	// gives 12.
	firstVisible = std::clamp(firstVisible + rows, 0, MaxFirst());
}

bool CWRoomMngr::PressViewButton(std::int32_t button)
{
	const bool trade = InTradeLobby();
	switch (button) {
	case 1:
		// The trade lobby keeps its closed rooms' slots.
		if (!trade)
			rooms.RemoveEmptySlots();
		// The sort runs after the empty slots are gone, so outside the trade lobby it handles real
		// rooms only.
		rooms.Page(ROOM_VIEW_SORT);
		view = VIEW_ALL;
		break;
	case 2:
		if (trade)
			return false;
		rooms.Page(ROOM_VIEW_JOINABLE);
		view = VIEW_JOINABLE;
		break;
	case 3:
		if (ScreenMode != MODE_BATTLE_LOBBY)
			return false;
		rooms.Page(ROOM_VIEW_STATE);
		view = VIEW_STATE;
		break;
	case 4:
		// The view and the scroll place stay as they are while the dialog is asked for, hence the
		// early return; ShowTitleSearch is what switches to the title view.
		OpenTripleInputDialog();
		return true;
	default:
		return false;
	}
	firstVisible = 0;
	return true;
}

void CWRoomMngr::JoinRow(std::int32_t row)
{
	const std::int32_t position = firstVisible + row;
	const std::int32_t number = rooms.RoomNumberAt(position);
	// RoomNumberAt gives -1 past the end and for an empty slot, so passing this test also means
	// that At finds an entry and the pointer below needs no null test.
	if (number < 0)
		return;
	const RoomListEntry* room = rooms.At(position);
	SelectedRoomNumber = number;
	const auto room4 = static_cast<std::uint32_t>(number);
	// The two front-room kinds are joined by a request that carries a join kind. The other rooms
	// use the ordinary request, which is told whether the room has a password.
	if (room->kind == ROOM_KIND_STAR)
		SendJoinRoomOfKind(STAR_JOIN_KIND, room4);
	else if (room->kind == ROOM_KIND_COMMA)
		SendJoinRoomOfKind(COMMA_JOIN_KIND, room4);
	else
		SendJoinRoom(room4, room->password != 0, 0);
}

int CWRoomMngr::LeftRelease(std::int32_t px, std::int32_t py)
{
	// The password prompt of a join in progress has the release.
	if (JoinPasswordPending != 0)
		return 1;
	// The release may land away from the control that was pressed, so all four flags are cleared.
	// What happens next depends on the control under the release, not on the pressed one.
	std::fill(std::begin(pressed), std::end(pressed), std::uint8_t{0});
	thumbDrag = 0;
	const std::int32_t control = ControlAt(px, py);
	switch (control) {
	case VIEW_BUTTON_1:
	case VIEW_BUTTON_1 + 1:
	case VIEW_BUTTON_1 + 2:
	case VIEW_BUTTON_1 + 3:
		PressViewButton(control - VIEW_BUTTON_1 + 1);
		return 1;
	case PAGE_UP:
	case LINE_UP:
	case LINE_DOWN:
	case PAGE_DOWN:
		// When every room fits on the page, the click is still taken but scrolls nothing. The step
		// table follows the enum order from PAGE_UP to PAGE_DOWN.
		if (rooms.Count() > rowsPerPage) {
			const std::int32_t step[4] = {-rowsPerPage, -1, 1, rowsPerPage};
			ScrollBy(step[control - PAGE_UP]);
		}
		return 1;
	case COMPACT_BUTTON:
		SetStyle(STYLE_COMPACT);
		return 1;
	case LARGE_BUTTON:
		SetStyle(STYLE_LARGE);
		return 1;
	default:
		break;
	}
	const std::int32_t row = JoinRowAt(px, py);
	if (row >= 0)
		JoinRow(row);
	// A release anywhere inside the window is taken, even where it hits no control or room, and so
	// is one on a row's join area without a room.
	return Contains(px, py) || row >= 0 ? 1 : 0;
}

int CWRoomMngr::RightRelease(std::int32_t px, std::int32_t py)
{
	if (In(py, y + TOP_BAR.top, y + TOP_BAR.bottom))
		return 1;
	const std::int32_t row = JoinRowAt(px, py);
	if (row < 0)
		return 0;
	const std::int32_t position = firstVisible + row;
	const std::int32_t number = rooms.RoomNumberAt(position);
	const std::int32_t kind = rooms.KindAt(position);
	// A right release sends the join with the password flag false, whatever the room's own
	// password field says. Front-room kinds and empty slots send nothing, though the release is
	// still taken.
	if (number >= 0 && kind != ROOM_KIND_STAR && kind != ROOM_KIND_COMMA)
		SendJoinRoom(static_cast<std::uint32_t>(number), false, 0);
	return 1;
}

int CWRoomMngr::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	// The test covers moves too, so the hovered control and the selected row keep their last
	// values while a blocking window is open.
	if (CConsole::Find(BLOCKING_WINDOW_A) != nullptr || CConsole::Find(BLOCKING_WINDOW_B) != nullptr)
		return 0;
	// The coordinates are signed 16-bit halves; without the cast to short, a pointer at -5 would
	// be read as 65531.
	const std::int32_t px = static_cast<short>(LOWORD(lParam));
	const std::int32_t py = static_cast<short>(HIWORD(lParam));
	switch (message) {
	case WM_MOUSEMOVE:
		// A drag needs the left button as the sole flag in wParam and a press that began in the
		// scroll column. It comes before the next line because it can change firstVisible, which
		// the selected row is counted from.
		if (wParam == MK_LBUTTON && In(pressX, x + DRAG_PRESS_LEFT, x + DRAG_PRESS_RIGHT))
			DragThumb(px, py);
		// The result is a position in the list, not a row on the screen: in large rows with
		// firstVisible 5, a point 106 pixels below the rows' top gives 106 / 52 + 5 = 7.
		selectedRow = (py - y - ROWS_TOP) / rowHeight + firstVisible;
		hovered = ControlAt(px, py);
		return 0;
	case WM_LBUTTONDOWN: {
		pressX = px;
		dragY = py;
		const std::int32_t control = ControlAt(px, py);
		// A press just changes the control's look; the scrolling itself waits for the release.
		if (control >= PAGE_UP && control <= PAGE_DOWN)
			pressed[control - PAGE_UP] = 1;
		return 0;
	}
	case WM_LBUTTONUP:
		return LeftRelease(px, py);
	case WM_RBUTTONUP:
		return RightRelease(px, py);
	case WM_MOUSEWHEEL: {
		if (rooms.Count() <= rowsPerPage)
			return 0;
		// The sign of the turn gives the direction and its size is ignored, so one message moves
		// the list by one row.
		const short delta = static_cast<short>(HIWORD(wParam));
		if (delta > 0)
			ScrollBy(-1);
		else if (delta < 0)
			ScrollBy(1);
		return 1;
	}
	default:
		return 0;
	}
}

void CWRoomMngr::DrawViewButtons() const
{
	const std::int32_t by = y + VIEW_BUTTON_DRAW_Y;
	auto bx = [this](std::int32_t i) { return x + VIEW_BUTTON_X[i]; };
	auto hover = [this](std::int32_t button) { return hovered == VIEW_BUTTON_1 + button - 1; };
	// Buttons 2 and 3 are not drawn here, in step with PressViewButton, which refuses them in the
	// trade lobby.
	if (InTradeLobby()) {
		// Hover or normal, with the active mark drawn over it.
		DrawUiSprite(UiSheet::LobbyAddBt, hover(1) ? 14 : 13, bx(0), by);
		if (view == VIEW_ALL)
			DrawUiSprite(UiSheet::LobbyAddBt, 15, bx(0), by);
		DrawUiSprite(UiSheet::LobbyAddBt, hover(4) ? 11 : 10, bx(3), by);
		if (view == VIEW_TITLE)
			DrawUiSprite(UiSheet::LobbyAddBt, 12, bx(3), by);
		return;
	}
	// The active view's frame wins over the hover frame, so an active button does not react to the
	// pointer.
	auto pick = [&](std::int32_t button, std::int32_t active, std::uint32_t on, std::uint32_t lit,
					std::uint32_t normal) { return view == active ? on : (hover(button) ? lit : normal); };
	DrawUiSprite(UiSheet::LobbyAddBt, pick(1, VIEW_ALL, 15, 14, 13), bx(0), by);
	DrawUiSprite(UiSheet::LobbyAddBt, pick(2, VIEW_JOINABLE, 6, 5, 4), bx(1), by);
	// Outside the battle lobby the third button is drawn dimmed and without hover, as
	// PressViewButton does nothing for it there.
	if (ScreenMode == MODE_BATTLE_LOBBY)
		DrawUiSprite(UiSheet::LobbyAddBt, pick(3, VIEW_STATE, 9, 8, 7), bx(2), by);
	else
		DrawUiSprite(UiSheet::LobbyAddBt, 7, bx(2), by, DIMMED_BUTTON);
	DrawUiSprite(UiSheet::LobbyAddBt, pick(4, VIEW_TITLE, 12, 11, 10), bx(3), by);
}

void CWRoomMngr::DrawStyleButtons() const
{
	const bool compact = style == STYLE_COMPACT;
	DrawUiSprite(UiSheet::SearchBt, compact ? 1 : (hovered == COMPACT_BUTTON ? 0 : 9), STYLE_DRAW_X, COMPACT_DRAW_Y);
	DrawUiSprite(UiSheet::SearchBt, compact ? (hovered == LARGE_BUTTON ? 2 : 4) : 3, STYLE_DRAW_X, LARGE_DRAW_Y);
}

void CWRoomMngr::DrawScrollControls() const
{
	for (std::int32_t i = 0; i < 4; ++i) {
		const std::uint32_t frame = pressed[i] != 0 ? SCROLL_PRESSED_FRAME[i]
			: (hovered == PAGE_UP + i ? SCROLL_HOVER_FRAME[i] : SCROLL_FRAME[i]);
		DrawUiSprite(UiSheet::WaitingRoomBt, frame, x + SCROLL_DRAW_X, y + SCROLL_DRAW_Y[i]);
	}
	// Needs more rooms than rows, which Draw checks before it calls this; otherwise d could be 0
	// in the division below. With 20 rooms in large rows and firstVisible 6, the thumb stands at
	// 222 + 6 * 324 / 12 = 384.
	const std::int32_t d = rooms.Count() - rowsPerPage;
	const std::int32_t thumb =
		firstVisible == 0 ? THUMB_TOP : std::min(THUMB_TOP + firstVisible * THUMB_TRAVEL / d, THUMB_LOWEST);
	PaintScrollBar(BAR_X, thumb, THUMB_HEIGHT, thumbDrag != 0 ? 2 : 0);
}

void CWRoomMngr::DrawRows() const
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D* text = TextRenderer();
	const std::uint32_t savedColour = renderer->textColor;
	const bool large = style == STYLE_LARGE;
	const bool showSelection = ScreenMode != MODE_SMALL_LOBBY;
	const RoomListEntry* room = rooms.At(firstVisible);
	const RoomListEntry* selectedRoom = nullptr;
	std::int32_t selectedX = 0;
	std::int32_t selectedY = 0;
	for (std::int32_t j = 0; j < rowsPerPage && room != nullptr; ++j, room = room->next) {
		// selectedRow is a list position, so after a wheel turn the highlight travels with its
		// entry until the next mouse move sets it anew.
		const bool selected = showSelection && firstVisible + j == selectedRow;
		const std::int32_t rx = x + (large ? LARGE_JOIN_LEFT : COMPACT_JOIN_LEFT);
		const std::int32_t ry = y + ROWS_TOP + rowHeight * j;
		if (large) {
			DrawLargeRow(*renderer, text, *room, rx, ry, selected);
		} else {
			// The highlight is one pixel larger than the row's bar on every side and is drawn
			// first, so it shows as a rim around the bar.
			if (selected)
				Box(*renderer, COMPACT_HIGHLIGHT, x + 29, y + 66 + COMPACT_ROW_HEIGHT * j, x + 284,
					y + 82 + COMPACT_ROW_HEIGHT * j);
			DrawCompactRow(*renderer, text, *room, rx, ry);
		}
		if (selected) {
			selectedRoom = room;
			selectedX = rx;
			selectedY = ry;
		}
	}
	// Drawn after the loop, once the selected entry and its place are known; a selected position
	// outside the visible page leaves the pointer null and shows no panel.
	if (selectedRoom != nullptr) {
		if (text != nullptr)
			text->textColor = large ? LARGE_TEXT_COLOUR : COMPACT_TEXT_COLOUR;
		DrawDetailPanel(*renderer, text, *selectedRoom, selectedX, selectedY);
		if (InTradeLobby() && text != nullptr) {
			text->textColor = large ? LARGE_TEXT_COLOUR : COMPACT_TEXT_COLOUR;
			DrawTradeTitle(*text, *selectedRoom);
		}
	}
	renderer->textColor = savedColour;
}

void CWRoomMngr::Draw()
{
	// Rooms removed while the list was scrolled down must not leave it past its end, where
	// no row shows and, with the page no longer full, no control scrolls back.
	firstVisible = std::min(firstVisible, MaxFirst());
	if (DrawingRenderer() == nullptr)
		return;
	DrawViewButtons();
	DrawStyleButtons();
	if (rooms.Count() > rowsPerPage)
		DrawScrollControls();
	DrawRows();
}

// The cast gives null both when no window has the id and when the one found is of another class,
// so callers must test the result.
CWRoomMngr* FindRoomManager() { return dynamic_cast<CWRoomMngr*>(CConsole::Find(ROOM_LIST_ID)); }
