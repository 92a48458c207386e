// How each interface sheet is cut into frames: grids, listed rectangles, and the names of
// the bitmaps. Pure data and arithmetic; the loader applies it to the textures.
#include <cstring>

#include "Ui/Sprites/UiSprites.h"

namespace {

using R = struct FrameRect;

// With a count of 0, UiSheetFrame goes straight to the listed rectangles, so the zero perLine
// never divides anything.
constexpr UiGridCut NO_GRID{0, 0, 0, 0, 0, 0, 0, 0, false};

// Numbers frames along a row first, perLine to a row. w and h are the frame size, dx and dy the
// step between frame corners. The origin comes last here but second in UiGridCut, which is filled
// by position. With perLine 1 the column stays 0, so dx may be 0.
constexpr UiGridCut Across(std::uint32_t count, std::uint32_t w, std::uint32_t h, std::uint32_t perLine,
	std::uint32_t dx, std::uint32_t dy, std::uint32_t x0 = 0, std::uint32_t y0 = 0)
{
	return {count, x0, y0, w, h, perLine, dx, dy, false};
}

// Numbers frames down a column first, so perLine is the height of a column in frames: with 7,
// frame 7 starts the second column.
constexpr UiGridCut Down(std::uint32_t count, std::uint32_t w, std::uint32_t h, std::uint32_t perLine,
	std::uint32_t dx, std::uint32_t dy)
{
	return {count, 0, 0, w, h, perLine, dx, dy, true};
}

// Sheets whose frames no screen of the toolkit draws by place: their art is laid out as
// buttons of 60 x 28 on a 64 x 32 pitch, four to a line.
constexpr UiGridCut Buttons(std::uint32_t count)
{
	return Across(count, 60, 28, 4, 64, 32);
}

// The console panels of the 1024 x 768 design: left 184, middle 574 and right 266 wide,
// all 194 high, side by side.
constexpr R FCON_NEW[] = {{0, 0, 184, 194}, {184, 0, 574, 194}, {758, 0, 266, 194}};
constexpr R MAIN_BT[] = {{0, 0, 69, 32}, {0, 32, 69, 32}, {96, 0, 22, 22}, {96, 32, 22, 22}};
constexpr R SHOP_BT_1[] = {{0, 0, 105, 64}, {128, 0, 105, 64}, {0, 64, 64, 38}, {64, 64, 64, 38},
	{128, 64, 20, 24}, {160, 64, 20, 24}, {192, 64, 20, 24}, {224, 64, 20, 24}, {128, 96, 85, 30},
	{0, 128, 165, 26}, {0, 160, 165, 26}, {0, 192, 98, 47}, {128, 192, 98, 47}};
// The place in the list is the frame number, so the entries must not be sorted: frames 3 to 18 run
// left to right over two lines, but 19 to 26 run right to left.
constexpr R SHOP_BT_2[] = {{0, 0, 189, 77}, {0, 96, 111, 42}, {128, 96, 111, 42}, {0, 160, 19, 27},
	{32, 160, 29, 27}, {64, 160, 26, 27}, {96, 160, 26, 27}, {128, 160, 27, 27}, {160, 160, 27, 27},
	{192, 160, 27, 27}, {224, 160, 27, 27}, {0, 192, 20, 26}, {32, 192, 23, 27}, {64, 192, 23, 27},
	{96, 192, 25, 27}, {128, 192, 26, 27}, {160, 192, 26, 27}, {192, 192, 27, 27}, {224, 192, 27, 27},
	{232, 224, 19, 27}, {190, 224, 29, 27}, {161, 224, 26, 27}, {129, 224, 26, 27}, {96, 224, 27, 27},
	{64, 224, 27, 27}, {32, 224, 27, 27}, {0, 224, 27, 27}};
// Rectangles may share pixels: frame 21 is the top 27 rows of frame 7, so a change to the art
// there shows in both.
constexpr R LAB_BT_1[] = {{0, 0, 189, 77}, {0, 96, 61, 65}, {128, 96, 61, 65}, {63, 96, 61, 65},
	{191, 96, 61, 65}, {192, 0, 30, 27}, {192, 32, 30, 27}, {224, 0, 30, 58}, {192, 64, 21, 20},
	{224, 64, 21, 20}, {0, 160, 123, 26}, {128, 160, 123, 26}, {0, 192, 123, 26}, {128, 192, 72, 25},
	{0, 224, 76, 22}, {128, 224, 52, 32}, {192, 224, 52, 32}, {192, 96, 12, 15}, {224, 96, 12, 15},
	{224, 192, 30, 27}, {96, 224, 30, 27}, {224, 0, 30, 27}};
constexpr R LAB_BT_2[] = {{0, 0, 111, 42}, {128, 0, 111, 42}, {0, 64, 104, 114}};
constexpr R LOBBY_BT[] = {{0, 0, 232, 78}, {0, 96, 82, 28}, {96, 96, 82, 29}, {192, 96, 20, 17}};
constexpr R WAITINGROOM_BT[] = {{0, 0, 232, 78}, {0, 86, 79, 42}, {96, 86, 79, 42}, {0, 128, 70, 30},
	{96, 128, 70, 30}, {0, 160, 70, 30}, {96, 160, 70, 30}, {0, 192, 70, 30}, {96, 192, 70, 30},
	{0, 224, 78, 28}, {96, 224, 78, 29}, {176, 96, 21, 14}, {208, 96, 21, 14}, {176, 112, 21, 14},
	{208, 112, 21, 14}, {176, 128, 19, 18}, {176, 160, 21, 18}, {208, 160, 21, 18}, {176, 192, 21, 18},
	{208, 192, 21, 18}, {176, 224, 21, 18}, {208, 224, 21, 18}, {208, 128, 23, 4}, {208, 144, 23, 3},
	{233, 128, 23, 1}, {176, 80, 21, 14}, {208, 80, 21, 14}};
// Frames 4 and 5, after the four of the grid. They sit side by side on a third row, where a grid
// of two-high columns would put frame 4 at 128, 0.
constexpr R GAME_BT_2_2[] = {{0, 128, 46, 46}, {64, 128, 46, 46}};
constexpr R CHATING_ICON[] = {{126, 0, 21, 21}, {147, 0, 21, 21}, {208, 0, 21, 21}, {235, 0, 21, 21},
	{128, 21, 23, 23}, {166, 110, 18, 18}, {184, 110, 18, 18}, {202, 110, 18, 18}, {220, 110, 18, 18},
	{238, 110, 18, 18}, {126, 84, 26, 21}, {152, 84, 26, 21}, {178, 84, 26, 21}, {204, 84, 26, 21},
	{230, 84, 26, 21}};
constexpr R POPUP_1[] = {{0, 0, 44, 112}, {68, 0, 44, 112}, {112, 0, 44, 112}, {164, 0, 44, 112},
	{0, 112, 68, 68}, {76, 112, 68, 68}, {0, 189, 68, 68}, {76, 189, 68, 68}, {48, 0, 16, 5}, {48, 16, 5, 16},
	{144, 112, 29, 11}, {192, 112, 29, 11}, {144, 149, 29, 11}, {192, 149, 29, 11}, {144, 128, 3, 16},
	{160, 128, 16, 2}, {224, 112, 8, 20}, {240, 112, 8, 20}};
// Shared by the six sheets from pwr-select to skill-select, so changing it recuts them all.
constexpr R SELECT[] = {{0, 0, 50, 50}};
constexpr R LIST_SEL[] = {{0, 0, 146, 23}};
constexpr R REPLAY_BT[] = {{0, 0, 30, 30}};
constexpr R FCON_ADD[] = {{0, 0, 149, 30}, {17, 30, 132, 28}, {164, 1, 72, 28}};
// Frame 22, twice as wide as a grid frame. The grid's seven rows of 16 end at y 112, where this
// one starts.
constexpr R MARK[] = {{0, 112, 64, 16}};
constexpr R SKILLDECK[] = {{0, 0, 19, 19}, {32, 0, 19, 19}, {64, 0, 19, 19}, {96, 0, 21, 51}, {123, 0, 133, 51},
	{0, 64, 215, 51}, {0, 128, 175, 51}, {272, 0, 51, 133}, {336, 0, 51, 215}, {400, 0, 51, 175},
	{454, 0, 51, 21}};
constexpr R FCON_INFO[] = {{0, 0, 232, 128}};
constexpr R GUILD_PLATE[] = {{0, 0, 538, 71}};
constexpr R PART_IN_USE[] = {{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}, {32, 32, 32, 32}, {64, 0, 32, 32},
	{96, 0, 32, 32}, {0, 64, 32, 32}, {32, 64, 32, 32}, {64, 64, 32, 32}};
// Frames 0 to 7 surround a square in the art: 32 x 32 corners (0, 2, 4, 7) with narrow strips
// between them (1, 3, 5, 6). Frames 9 to 20 alternate between 42 and 40 wide, so an insertion
// would break the pairs.
constexpr R WINDOW_FRAME[] = {{0, 0, 32, 32}, {0, 32, 8, 11}, {0, 47, 32, 32}, {32, 0, 11, 8}, {47, 0, 32, 32},
	{70, 32, 8, 11}, {32, 70, 11, 8}, {47, 46, 32, 32}, {39, 32, 6, 16}, {0, 80, 42, 20}, {64, 80, 40, 20},
	{80, 0, 42, 20}, {80, 32, 40, 20}, {160, 0, 42, 20}, {160, 32, 40, 20}, {0, 112, 42, 20}, {64, 112, 40, 20},
	{0, 144, 42, 20}, {64, 144, 40, 20}, {0, 176, 42, 20}, {64, 176, 40, 20}, {128, 64, 38, 38},
	{128, 112, 42, 20}, {128, 144, 42, 20}, {128, 176, 42, 20}, {192, 112, 42, 20}, {192, 144, 42, 20},
	{192, 176, 42, 20}};
constexpr R SEEKBAR[] = {{0, 0, 128, 16}, {30, 19, 23, 10}};
constexpr R ROOM_CREATE_POPUP[] = {{0, 4, 64, 23}, {64, 4, 64, 23}, {0, 36, 64, 23}, {64, 36, 64, 23},
	{0, 68, 64, 23}, {64, 68, 32, 23}, {96, 68, 32, 23}, {0, 100, 64, 23}, {64, 100, 64, 23}, {0, 132, 64, 23},
	{64, 132, 64, 23}, {0, 160, 16, 16}, {16, 160, 16, 16}, {32, 160, 16, 16}, {64, 160, 16, 32},
	{80, 160, 16, 16}, {80, 176, 16, 16}, {0, 198, 64, 23}, {0, 192, 32, 32}, {32, 192, 32, 32},
	{0, 224, 32, 32}, {32, 224, 32, 32}, {65, 195, 16, 16}};
constexpr R LOBBY_ADD_BT[] = {{0, 0, 52, 18}, {0, 32, 52, 18}, {64, 0, 52, 18}, {64, 32, 52, 18},
	{128, 31, 52, 19}, {0, 64, 108, 22}, {128, 64, 108, 23}, {0, 96, 108, 22}, {128, 96, 108, 23},
	{128, 0, 52, 19}};
// Frames 9 to 11. Carrying the grid on would give y 32, 64 and 96 in the second column; the list
// lets the slot at y 32 come last.
constexpr R GUILD_BT[] = {{64, 64, 34, 32}, {64, 96, 34, 32}, {64, 32, 34, 32}};
// The same reordering as GUILD_BT on a 64-pixel pitch: the slot just below grid frame 8, at 128,
// 64, becomes frame 11.
constexpr R GUILD_BT_DOWN[] = {{128, 128, 46, 46}, {128, 192, 46, 46}, {128, 64, 46, 46}};
// Runs bottom-up on purpose: the glow animation counts its frames from the bottom.
constexpr R LIGHT_1[] = {{48, 48, 40, 9}, {48, 32, 40, 14}, {48, 16, 40, 14}, {48, 0, 40, 14}, {0, 112, 40, 14},
	{0, 96, 40, 14}, {0, 80, 40, 14}, {0, 64, 40, 14}, {0, 48, 40, 14}, {0, 32, 40, 14}, {0, 16, 40, 14},
	{0, 0, 40, 9}};
// Frames 4 to 11, down the left column. The grid before them covers the right column, at x 48 and
// y 66, 82, 98 and 114.
constexpr R LIGHT_2[] = {{0, 2, 40, 14}, {0, 18, 40, 14}, {0, 34, 40, 14}, {0, 50, 40, 14}, {0, 66, 40, 14},
	{0, 82, 40, 14}, {0, 98, 40, 14}, {0, 119, 40, 9}};
// Frames 128 to 135 cut the bottom row of the 16 x 16 grid again: 128 is the top left quarter of
// frame 15, and 134 is the same rectangle as frame 111 (column 6, row 15).
constexpr R NUMBER[] = {{0, 240, 8, 8}, {8, 240, 8, 8}, {16, 240, 8, 8}, {0, 248, 48, 4}, {0, 252, 32, 4},
	{81, 241, 15, 15}, {96, 240, 16, 16}, {112, 240, 16, 16}};
constexpr R ORIGINAL_MARK[] = {{1, 1, 58, 40}};

// Fills two fields, the pointer and its length, so the length follows the table. It needs the
// array itself, as sizeof on a pointer would give a wrong length.
#define LISTED(table) table, static_cast<std::uint32_t>(sizeof(table) / sizeof(table[0]))

// Rows are indexed by the UiSheet value, so their order must match that enum; the assertions below
// check the number of rows, not their order. Names outside ASCII are byte escapes, which keep the
// exact bytes whatever the source encoding. An escape swallows any hex digits after it, so a name
// going on with 0 to 9 or A to F needs a split literal.
constexpr UiSheetSpec SHEETS[] = {
	{"Main-bt.bmp", 4, NO_GRID, LISTED(MAIN_BT)},
	{"fcon-new.bmp", 3, NO_GRID, LISTED(FCON_NEW)},
	{"shop-bt-1.bmp", 13, NO_GRID, LISTED(SHOP_BT_1)},
	{"shop-bt-2.bmp", 27, NO_GRID, LISTED(SHOP_BT_2)},
	{"lab-bt-1.bmp", 22, NO_GRID, LISTED(LAB_BT_1)},
	{"lab-bt-2.BMP", 3, NO_GRID, LISTED(LAB_BT_2)},
	{"\xBA\xCE\xC7\xB0\xB8\xF1\xB7\xCF-bt.BMP", 10, Buttons(10), nullptr, 0},  // 부품목록-bt.BMP
	{"lab-bt-3.BMP", 5, Buttons(5), nullptr, 0},
	{"lab-list-1.BMP", 2, Buttons(2), nullptr, 0},
	{"lab-list-2.BMP", 1, Buttons(1), nullptr, 0},
	{"lobby-bt.BMP", 4, NO_GRID, LISTED(LOBBY_BT)},
	{"waitingroom-bt.BMP", 27, NO_GRID, LISTED(WAITINGROOM_BT)},
	{"skill-bt-1.BMP", 11, Buttons(11), nullptr, 0},
	{"skill-bt-2.BMP", 5, Buttons(5), nullptr, 0},
	{"remodel-bt.BMP", 7, Buttons(7), nullptr, 0},
	{"game-bt-1.BMP", 22, Down(22, 34, 32, 8, 64, 32), nullptr, 0},
	{"game-bt-2.BMP", 16, Down(16, 46, 46, 4, 64, 64), nullptr, 0},
	{"game-bt-2-2.BMP", 6, Down(4, 46, 46, 2, 64, 64), LISTED(GAME_BT_2_2)},
	{"chating-icon.BMP", 51, Across(36, 21, 21, 6, 21, 21), LISTED(CHATING_ICON)},
	{"popup-1.BMP", 18, NO_GRID, LISTED(POPUP_1)},
	{"sell-bt.BMP", 3, Across(3, 105, 64, 2, 128, 64), nullptr, 0},
	{"shop-list-1.BMP", 2, Across(2, 165, 124, 1, 0, 128), nullptr, 0},
	{"shop-list-2.BMP", 2, Across(2, 165, 124, 1, 0, 128), nullptr, 0},
	{"fcon-exit.BMP", 2, Across(2, 29, 26, 2, 29, 0), nullptr, 0},
	{"ex-shop-bt.BMP", 20, Buttons(20), nullptr, 0},
	{"pwr-line.bmp", 34, Buttons(34), nullptr, 0},
	{"dfs-line.bmp", 34, Buttons(34), nullptr, 0},
	{"base-line.bmp", 26, Buttons(26), nullptr, 0},
	{"curse-line.bmp", 34, Buttons(34), nullptr, 0},
	{"pwr-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"dfs-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"mb-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"curse-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"etc-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"skill-select.BMP", 1, NO_GRID, LISTED(SELECT)},
	{"list-sel.BMP", 1, NO_GRID, LISTED(LIST_SEL)},
	{"tutorialmouse.bmp", 8, Buttons(8), nullptr, 0},
	{"\xBB\xF3\xC5\xC2\xC7\xA5\xBD\xC3\xC3\xA2.BMP", 37, Buttons(37), nullptr, 0},  // 상태표시창.BMP
	{"replay-bt.bmp", 1, NO_GRID, LISTED(REPLAY_BT)},
	{"fcon-ADD.BMP", 3, NO_GRID, LISTED(FCON_ADD)},
	{"popup-drag.BMP", 2, Across(2, 24, 17, 2, 32, 0), nullptr, 0},
	{"roll-dw-bt.bmp", 2, Across(2, 16, 16, 2, 16, 0), nullptr, 0},
	{"mouseCursor.bmp", 32, Across(32, 32, 32, 8, 32, 32), nullptr, 0},
	{"mark.bmp", 23, Down(22, 32, 16, 7, 32, 16), LISTED(MARK)},
	{"rune-mark.bmp", 16, Across(16, 32, 32, 4, 32, 32), nullptr, 0},
	{"skilldeck.bmp", 11, NO_GRID, LISTED(SKILLDECK)},
	{"alert.bmp", 6, Down(6, 64, 64, 2, 64, 64), nullptr, 0},
	{"fcon-info-1.bmp", 1, NO_GRID, LISTED(FCON_INFO)},
	{"fcon-info-2.bmp", 1, NO_GRID, LISTED(FCON_INFO)},
	{"guild-plate.bmp", 1, NO_GRID, LISTED(GUILD_PLATE)},
	{"cashshop-item.bmp", 9, Buttons(9), nullptr, 0},
	{"fcon-info-box.bmp", 14, Buttons(14), nullptr, 0},
	{"\xBB\xE7\xBF\xEB\xC1\xDF-\xC6\xC4\xC6\xAE.bmp", 9, NO_GRID, LISTED(PART_IN_USE)},  // 사용중-파트.bmp
	{"\xBC\xA5\xBC\xB1\xC5\xC3\xB9\xD9.bmp", 1, Buttons(1), nullptr, 0},                  // 샵선택바.bmp
	{"\xC3\xA2\xC6\xB2-\xBC\xD2\xBD\xBA.bmp", 28, NO_GRID, LISTED(WINDOW_FRAME)},        // 창틀-소스.bmp
	{"DRButton.bmp", 10, Buttons(10), nullptr, 0},
	{"\xBD\xBA\xC5\xB3\xB4\xDC\xC3\xE0\xB9\xF6\xC6\xB0.bmp", 2, Across(2, 32, 32, 2, 32, 0), nullptr, 0},  // 스킬단축버튼.bmp
	{"1emblem.bmp", 32, Down(32, 24, 24, 16, 24, 24), nullptr, 0},
	{"1emblem-16.bmp", 32, Down(32, 16, 16, 16, 16, 16), nullptr, 0},
	{"\xB0\xCB\xBB\xF6\xB9\xF6\xC6\xB0.bmp", 16, Buttons(16), nullptr, 0},  // 검색버튼.bmp
	{"seekbar.bmp", 2, NO_GRID, LISTED(SEEKBAR)},
	{"\xB9\xE6\xB8\xB8\xB5\xE9\xB1\xE2-popup.bmp", 23, NO_GRID, LISTED(ROOM_CREATE_POPUP)},  // 방만들기-popup.bmp
	{"Skill-deck-ch.bmp", 6, Buttons(6), nullptr, 0},
	{"Lobby-\xC3\xDF\xB0\xA1\xB9\xF6\xC6\xB0.bmp", 10, NO_GRID, LISTED(LOBBY_ADD_BT)},  // Lobby-추가버튼.bmp
	{"guild-bt.BMP", 12, Down(9, 34, 32, 8, 64, 32), LISTED(GUILD_BT)},
	{"guild-bt-down.bmp", 12, Down(9, 46, 46, 4, 64, 64), LISTED(GUILD_BT_DOWN)},
	{"guild-exit.bmp", 3, Down(3, 73, 53, 2, 128, 64), nullptr, 0},
	{"guild-\xC8\xAD\xBB\xEC\xB8\xB6\xC5\xA9.BMP", 4, Across(4, 19, 19, 2, 32, 32), nullptr, 0},  // guild-화살마크.BMP
	{"lobby-popup-bt.bmp", 8, Buttons(8), nullptr, 0},
	{"exp-bt.bmp", 2, Across(2, 43, 21, 1, 0, 32), nullptr, 0},
	{"base-bt-2.bmp", 9, Buttons(9), nullptr, 0},
	{"base-bt.bmp", 2, Across(2, 165, 124, 1, 0, 128), nullptr, 0},
	{"base-lab-bt-1.bmp", 2, Across(2, 165, 124, 1, 0, 128), nullptr, 0},
	{"base-lab-bt-2.bmp", 2, Across(2, 165, 124, 1, 0, 128), nullptr, 0},
	{"base-lab-bt-3.bmp", 1, Buttons(1), nullptr, 0},
	{"base-lab-bt-4.bmp", 2, Across(2, 60, 24, 2, 64, 0), nullptr, 0},
	{"\xB1\xE2\xC1\xF6-icon.bmp", 6, Across(6, 32, 32, 4, 32, 32), nullptr, 0},  // 기지-icon.bmp
	{"light-1.BMP", 12, NO_GRID, LISTED(LIGHT_1)},
	{"light-2.BMP", 12, Across(4, 40, 14, 1, 0, 16, 48, 66), LISTED(LIGHT_2)},
	{"number.bmp", 136, Down(128, 16, 16, 16, 16, 16), LISTED(NUMBER)},
	{"SkillIcon", 12, Across(12, 42, 42, 6, 42, 42), nullptr, 0},
	{"original\xC0\xFC\xBF\xEB\xB8\xB6\xC5\xA9.bmp", 1, NO_GRID, LISTED(ORIGINAL_MARK)},  // original전용마크.bmp
	{"\xB9\xDF\xB1\xA4\xB4\xA9\xB8\xA3\xB1\xE2.bmp", 2, Buttons(2), nullptr, 0},  // 발광누르기.bmp
};

#undef LISTED

// One cutting for all the guild mark sheets: 16 columns of 16 marks, numbered downwards, so mark
// 18 is at 16, 32. GUILD_MARKS_PER_SHEET must be 256 or the build stops.
constexpr UiSheetSpec GUILD_MARK{"guildMark", GUILD_MARKS_PER_SHEET, Down(256, 16, 16, 16, 16, 16), nullptr, 0};

// Indexed by sheet number. The names follow no simple count (index 10 is guildMark1, 11 is
// guildMark1_1, 17 is guildMark2), so inserting one renumbers the sheets after it. Too many names
// fail to compile, but too few leave null entries.
constexpr const char* GUILD_MARK_FILES[GUILD_MARK_SHEETS] = {
	"kvaro/common/guildMark.bmp", "kvaro/common/guildMark01.bmp", "kvaro/common/guildMark02.bmp",
	"kvaro/common/guildMark03.bmp", "kvaro/common/guildMark04.bmp", "kvaro/common/guildMark05.bmp",
	"kvaro/common/guildMark06.bmp", "kvaro/common/guildMark07.bmp", "kvaro/common/guildMark08.bmp",
	"kvaro/common/guildMark09.bmp", "kvaro/common/guildMark1.bmp", "kvaro/common/guildMark1_1.bmp",
	"kvaro/common/guildMark1_2.bmp", "kvaro/common/guildMark1_3.bmp", "kvaro/common/guildMark1_4.bmp",
	"kvaro/common/guildMark1_5.bmp", "kvaro/common/guildMark1_6.bmp", "kvaro/common/guildMark2.bmp",
	"kvaro/common/guildMark2_1.bmp"};

// Every cutting must yield exactly its frame count, with a usable grid.
constexpr bool Consistent(const UiSheetSpec& spec)
{
	// For chating-icon.BMP this is 36 + 15 = 51. A frameCount above the sum would let UiSheetFrame
	// read past the listed table.
	if (spec.grid.count + spec.listedCount != spec.frameCount)
		return false;
	// perLine divides the index in UiSheetFrame, so it may be 0 only when no frame comes from the
	// grid.
	return spec.grid.count == 0 || spec.grid.perLine > 0;
}

constexpr bool AllConsistent()
{
	for (const UiSheetSpec& spec : SHEETS) {
		if (!Consistent(spec))
			return false;
	}
	return Consistent(GUILD_MARK);
}

// UiSheetSpecOf bounds its index by UI_SHEET_COUNT, so a missing row would let it read past the
// array.
static_assert(sizeof(SHEETS) / sizeof(SHEETS[0]) == UI_SHEET_COUNT, "one cutting per sheet");
static_assert(AllConsistent(), "every cutting yields its frame count");

}  // namespace

// A value outside the enum gets the first sheet's cutting; a negative one turns into a large
// unsigned number and takes the same path. The reference stays valid for the whole run.
const UiSheetSpec& UiSheetSpecOf(UiSheet sheet)
{
	const auto i = static_cast<std::uint32_t>(sheet);
	return SHEETS[i < UI_SHEET_COUNT ? i : 0];
}

const UiSheetSpec& GuildMarkSpec()
{
	return GUILD_MARK;
}

// Past the last sheet the answer is null, not a fallback name, so the result needs a test before
// use.
const char* GuildMarkFileName(std::uint32_t i)
{
	return i < GUILD_MARK_SHEETS ? GUILD_MARK_FILES[i] : nullptr;
}

// Grid frames come first and listed ones follow, so adding a grid frame shifts the numbers of the
// listed frames. out is written only when the result is true.
bool UiSheetFrame(const UiSheetSpec& spec, std::uint32_t i, struct FrameRect& out)
{
	if (i >= spec.frameCount)
		return false;
	const UiGridCut& grid = spec.grid;
	if (i < grid.count) {
		const std::uint32_t along = i % grid.perLine;
		const std::uint32_t line = i / grid.perLine;
		const std::uint32_t column = grid.down ? line : along;
		const std::uint32_t row = grid.down ? along : line;
		out = {grid.x0 + column * grid.dx, grid.y0 + row * grid.dy, grid.width, grid.height};
		return true;
	}
	// i is at least grid.count here, so the subtraction cannot wrap: frame 5 of game-bt-2-2.BMP is
	// entry 1 of its list, at 64, 128.
	out = spec.listed[i - grid.count];
	return true;
}
