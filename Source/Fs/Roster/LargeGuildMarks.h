#pragma once
// The large (24 px) forms of the guild mark and the grade icon that the room user lines
// draw: the special marks and the grade icons from the large grade-icon sheet
// ("1emblem.bmp"), the other marks from their 16 px sheet scaled by 1.5.
#include <cstdint>

// Nothing for mark 0, a mark no sheet covers or a sheet that is not loaded; a special mark
// only for an icon above 0. Opaque white.
void DrawGuildMarkLarge(std::int32_t mark, std::int32_t x, std::int32_t y);
// The grade's icon (0 to 25) at (x, y), opaque; above level 100 inside a two-pixel frame in
// the level's frame colour, shrunk to fit. Nothing without the large sheet or for a grade
// outside 0 to 25.
void DrawGradeIconLarge(std::int32_t grade, std::int32_t level, std::int32_t x, std::int32_t y);
