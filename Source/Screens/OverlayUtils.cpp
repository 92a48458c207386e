/*
 * Draws small overlays on top of the screens: a message box, the drag-selection rectangle and the
 * hover panels of the idle and experience meters. The functions read the mouse, input and screen
 * globals afresh on each call; the only state kept here is HudStatusArea. Each drawing function
 * fetches its renderer and draws nothing with it when it is null. The text colour is left changed
 * afterwards, so later text must set its own.
 */
#include "Screens/OverlayUtils.h"

#include <algorithm>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/FrameMeters.h"
// After the Windows headers above, which would rename the renderer's DrawText.
#include "Render/Device/G3D.h"

// Refreshed by DrawLevelIndicator on the battle screen only; on other screens it keeps its last
// values.
HudHoverArea HudStatusArea;

namespace {

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BACKDROP_COLOUR = 0x7506132F;
constexpr std::uint32_t INNER_BOX_COLOUR = 0xDD141E27;
constexpr std::uint32_t DRAG_RECT_COLOUR = 0x80FF0000;
constexpr std::uint32_t HOVER_TEXT_COLOUR = 0xFFA4A4A4;
constexpr std::uint32_t IDLE_BOX_COLOUR = 0xEE142854;

// The message box's texts.
constexpr std::uint32_t MESSAGE_LINE1_TEXT = 3;
constexpr std::uint32_t MESSAGE_LINE2_TEXT = 4;
// The experience hover's texts: the percentage and the field-state value fill them.
constexpr std::uint32_t EXP_PERCENT_TEXT = 5;
constexpr std::uint32_t FIELD_STATE_TEXT = 6;


constexpr std::int32_t ROOM_BLOCK = 20;
constexpr std::int32_t FIRST_UNBLOCKED = 201, LAST_UNBLOCKED = 219;

bool Inside(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	// All four edges count as inside, so 667 to 707 spans 41 pixels.
	return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

std::int32_t TextWidth(G3D& renderer, kr::RangeW text)
{
	return static_cast<std::int32_t>(renderer.MeasureText(0, text.from, text.to));
}

// A text of font 0 centred on x, starting at y.
void DrawCentred(G3D& renderer, kr::RangeW text, std::int32_t x, std::int32_t y)
{
	// The halved width is rounded down: a text 101 pixels wide centred on 512 starts at 462.
	renderer.DrawText(x - TextWidth(renderer, text) / 2, y, text.from, text.to, 0);
}

}  // namespace

std::int32_t RoomBlockStart(std::int32_t n)
{
	// Zero and the numbers 201 to 219 belong to no block, which -1 reports.
	if (n == 0 || (n >= FIRST_UNBLOCKED && n <= LAST_UNBLOCKED))
		return -1;
	// Integer division drops the remainder: 45 gives 2 * 20 + 1 = 41, and 40 gives 41 as well.
	return n / ROOM_BLOCK * ROOM_BLOCK + 1;
}

void DrawStatusMessageBox()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// The layers are blended, so their order matters: the backdrop, then the frame 6 pixels inside
	// it, then the text.
	renderer->DrawRectI(380, 304, 644, 468, BACKDROP_COLOUR, true, false, BLEND_BY_ALPHA);
	DrawMessageBoxFrame();
	// Fetched separately, so the box still appears when there is no renderer for text.
	G3D* text = TextRenderer();
	if (text == nullptr)
		return;
	text->textColor = WHITE;
	// 512 is the middle of the backdrop, (380 + 644) / 2; the second line follows 20 pixels lower.
	DrawCentred(*text, GameTextTable.Text(MESSAGE_LINE1_TEXT), 512, 379);
	DrawCentred(*text, GameTextTable.Text(MESSAGE_LINE2_TEXT), 512, 399);
}

void DrawMessageBoxFrame()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(386, 310, 639, 464, INNER_BOX_COLOUR, true, false, BLEND_BY_ALPHA);
	// The top and bottom edges, then the side pieces, then the corners over their ends.
	for (std::int32_t x = 448; x <= 576; x += 16) {
		DrawUiSprite(UiSheet::Popup1, 8, x, 308);
		DrawUiSprite(UiSheet::Popup1, 8, x, 461);
	}
	for (const std::int32_t y : {372, 388}) {
		DrawUiSprite(UiSheet::Popup1, 9, 384, y);
		DrawUiSprite(UiSheet::Popup1, 9, 638, y);
	}
	DrawUiSprite(UiSheet::Popup1, 4, 380, 304);
	DrawUiSprite(UiSheet::Popup1, 6, 380, 400);
	DrawUiSprite(UiSheet::Popup1, 5, 577, 304);
	DrawUiSprite(UiSheet::Popup1, 7, 577, 400);
}

bool DragSelectInProgress()
{
	// A held left button counts as a selection only while neither targeting nor a skill box drag
	// is using it.
	return ScreenState != SCREEN_GUILD_SQUARE && InputState.leftHeld && TargetingMode == 0
		&& SkillBoxDragging == 0;
}

void DrawDragSelectRect()
{
	if (!DragSelectInProgress())
		return;
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	const MousePoint from = InputState.leftPress;
	const MousePoint to = MousePosition;
	// The drag may run in any direction, so the corners are sorted: a press at (300, 200) dragged
	// to (100, 250) gives 100, 200, 300, 250.
	renderer->DrawRectI(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
		std::max(from.y, to.y), DRAG_RECT_COLOUR, true, true, BLEND_BY_ALPHA);
}

double ExperiencePercent(std::int32_t level, std::int32_t experience)
{
	return ExpPercentOf(level, experience);
}

void DrawLevelIndicator()
{
	const std::int32_t px = MousePosition.x;
	const std::int32_t py = MousePosition.y;

	// The status area's hover mark, which the battle HUD draws by; kept up to date even
	// when nothing can be drawn.
	if (ScreenState == SCREEN_BATTLE) {
		HudStatusArea.x1 = HudLayout::AnchoredX(HudItem::UnitPanelX);
		HudStatusArea.y1 = HudLayout::AnchoredY(HudItem::UnitPanelY);
		// Built on the anchored corner just computed, so the area moves as a whole with the panel.
		HudStatusArea.x2 = HudStatusArea.x1 + HudLayout::Item(HudItem::UnitPanelW);
		HudStatusArea.y2 = HudStatusArea.y1 + HudLayout::Item(HudItem::UnitPanelH);
		HudStatusArea.hovered = Inside(px, py, HudStatusArea.x1, HudStatusArea.y1, HudStatusArea.x2, HudStatusArea.y2);
	}

	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = HOVER_TEXT_COLOUR;

	// Over the idle meter: the idle time on a box that grows to the left.
	if (Inside(px, py, 990, 19, 1008, 37)) {
		const double idle = LastFrameIdleSeconds();
		const std::wstring text = FormatIdleTime(idle);
		// The right edge stays at 1024 and the width sets the left one: 60 pixels of text give a
		// box from 944 with the text at 954, 10 pixels in from both sides.
		const std::int32_t width = static_cast<std::int32_t>(renderer->MeasureText(0, text.data(), text.data() + text.size()));
		renderer->DrawRectI(1004 - width, 56, 1024, 80, IDLE_BOX_COLOUR, true, false, BLEND_BY_ALPHA);
		DrawIdleTimeText(1014 - width, 72, text, idle);
	}

	// Over the experience button: the percentage and the field-state value.
	if (Inside(px, py, 667, 8, 707, 27)) {
		if (UserProfile.expButtonFlag == 0)
			DrawUiSprite(UiSheet::ExpBt, 0, 666, 7);
		renderer->DrawRectI(654, 35, 774, 80, BACKDROP_COLOUR, true, false, BLEND_BY_ALPHA);
		renderer->textColor = HOVER_TEXT_COLOUR;
		// The cast cuts the fraction instead of rounding, so 99.9 shows as 99.
		const std::int32_t percent = static_cast<std::int32_t>(
			ExpPercent(UserProfile.level));
		// Kept in a named variable because the range passed on only points into its buffer.
		kr::TempWString expLine = kr::format(GameTextTable.Text(EXP_PERCENT_TEXT), percent);
		DrawCentred(*renderer, kr::RangeW(expLine.CStr()), 715, 53);
		kr::TempWString fieldLine =
			kr::format(GameTextTable.Text(FIELD_STATE_TEXT), UserProfile.fieldState);
		DrawCentred(*renderer, kr::RangeW(fieldLine.CStr()), 715, 73);
	}
}
