#pragma once
// The guild marks and grade icons that the battle roster's name tags, the chat and the menu
// screens draw: which sprite sheet and icon a mark id names, the frame colour of a level
// above 100, and the small (16 px) forms drawn from the interface sprite sheets.
#include <cstdint>

// Where a guild mark's icon lives.
enum class GuildMarkSource {
	None,        // no sheet covers the id: nothing is drawn
	MarkSheet,   // guild-mark sheet `sheet` (0 to 18) of the interface sprites
	GradeSheet,  // the grade-icon sheet ("1emblem-16.bmp"), for the four special marks
};

struct GuildMarkPlace {
	GuildMarkSource source = GuildMarkSource::None;
	std::uint32_t sheet = 0;  // for MarkSheet
	std::int32_t icon = -1;   // frame in that sheet
};

// The sheet and icon of a mark id: ids 0 to 2559 on sheets 0 to 9, 10000 to 11791 on
// sheets 10 to 16, 20000 to 20511 on sheets 17 and 18 (256 icons each), and 800001 to
// 800004 as icons 26 to 29 of the grade-icon sheet; anything else has none.
GuildMarkPlace GuildMarkSheet(std::int32_t mark);

// The opaque frame colour of the grade icon for a level above 100 (by bands of two levels,
// 111 and above one colour); 0 for a level up to 100, which has no frame.
std::uint32_t LevelFrameColour(std::int32_t level);

// The grade's icon (0 to 25) of the grade-icon sheet at (x, y) with the alpha (0 to 255),
// and for a level above 100 a 15 x 15 outline in the level's frame colour. Nothing when the
// sheet is not loaded, the grade is outside 0 to 25 or nothing can draw.
void DrawGradeIcon(std::int32_t grade, std::int32_t level, std::int32_t x, std::int32_t y, std::uint32_t alpha);
// The mark's icon at (x, y) with the alpha, unscaled. Nothing for mark 0, a mark no sheet
// covers, an icon below 0 or a sheet that is not loaded.
void DrawGuildMark(std::int32_t mark, std::int32_t x, std::int32_t y, std::uint32_t alpha);
