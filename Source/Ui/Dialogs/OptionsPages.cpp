// The graphics, sound and game options pages of the system menu's dialog. The pages edit
// the settings in place (the exit-time save keeps them); music, brightness and the cursor
// clip follow at once.
#include "Ui/Dialogs/OptionsPages.h"

#include <cstdio>
#include <iterator>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Sound/MusicPlayer.h"
// <windows.h> (through the dialog's header) before the renderer, which takes back DrawText.
#include "Fs/Objects/ObjectList.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Render/Device/G3D.h"

namespace {

constexpr std::uint32_t LINE_COLOUR = 0x80DCDCDC;
constexpr std::uint32_t BAR_COLOUR = 0xDD141E27;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr WPARAM KEY_ESCAPE = 27;
// The item number of the OK button on every page.
constexpr std::int32_t OK_ITEM = 0;
// Music volume is a share of the full level: (v + 5000) x 0.0002 maps -5000 .. 0 to 0 .. 1.
constexpr float MUSIC_LEVEL_PER_STEP = 0.0002f;
// Pixels a zoom step takes on the track, for the pointer test and for drawing.
constexpr double ZOOM_PIXELS_PER_STEP = 10 * 0.15384615384615385;
// The gamma at which the device's ramp is the straight one.
constexpr std::int32_t GAMMA_NEUTRAL = 100;
// The selection when no item is pressed.
constexpr std::int32_t NO_ITEM = -1;

struct Area {
	std::int32_t left, top, right, bottom;
	// All four edges count as inside, so an area 10 pixels wide takes 11 columns of the pointer,
	// and two areas that share an edge both hold the pixels on it.
	bool Holds(std::int32_t px, std::int32_t py) const
	{
		return px >= left && px <= right && py >= top && py <= bottom;
	}
};

struct Point {
	std::int32_t x, y;
};

// The low half of lParam is x and the high half is y, both in client pixels, as Windows packs them
// for mouse messages. A half of 0xFFFB reads as -5, not 65531.
Point PointerOf(LPARAM lParam)
{
	// Signed halves, so that a drag left of or above the client area limits the value
	// at its low end instead of wrapping to the high one.
	return {static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}

// ---- the layout the three pages share ----

constexpr std::int32_t LEFT_BOX = -37;   // check box columns, from the dialog's x
constexpr std::int32_t RIGHT_BOX = 73;
constexpr std::int32_t BOX_SIZE = 10;

Area BoxAt(std::int32_t left, std::int32_t top)
{
	return {left, top, left + BOX_SIZE, top + BOX_SIZE};
}

// Shared by the drawing, the press test and the release test, so the button moves in one place;
// only its label has a position of its own.
Area OkArea(const CDlgBox& d)
{
	return {d.x + 37, d.y + 225, d.x + 197, d.y + 245};
}

// The tab cells, in page order.
struct Tab {
	DialogKind page;
	std::int32_t left;
};
// Neighbouring cells share a border column: the first ends at x + 3, where the second begins. The
// release test takes the first cell that holds the pointer and isn't the open page's own, so on
// the game page a release at x + 3 opens graphics.
constexpr Tab TABS[] = {
	{DialogKind::GraphicsOptions, -57},
	{DialogKind::SoundOptions, 3},
	{DialogKind::GameOptions, 63},
};
constexpr std::int32_t TAB_WIDTH = 60;
constexpr std::int32_t TAB_TOP = -56;
constexpr std::int32_t TAB_BOTTOM = -36;

Area TabArea(const CDlgBox& d, const Tab& tab)
{
	return {d.x + tab.left, d.y + TAB_TOP, d.x + tab.left + TAB_WIDTH, d.y + TAB_BOTTOM};
}

// The colour is state of the renderer, not an argument of the draw, and it stays set afterwards.
// Each text draw here therefore sets its own first. Without a renderer nothing is drawn.
void DrawWide(std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t colour)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = colour;
	renderer->DrawText(x, y, text.from, text.to, 0);
}

void DrawNarrow(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = colour;
	renderer->DrawTextA(x, y, text, 0);
}

void DrawNumber(std::int32_t x, std::int32_t y, std::int32_t value)
{
	// Twelve characters hold the longest 32-bit value, "-2147483648" (11), and the terminating
	// zero.
	char digits[12];
	std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
	DrawNarrow(x, y, digits, DIALOG_TEXT_COLOUR);
}

kr::RangeW GameText(std::uint32_t slot)
{
	return GameTextTable.Text(slot);
}

kr::RangeW StringText(std::uint32_t slot)
{
	// A slot past the table's end gives an empty range, so the table is not read out of bounds.
	return slot < StringTable::SLOT_COUNT ? GameStringTable.Slot(slot).Range() : kr::RangeW();
}

// Frame, page outline with the raised tab of this page, the tab labels and the OK button.
void DrawPageCommon(const CDlgBox& d, DialogKind page, const kr::RangeW (&tabLabels)[3])
{
	DrawDialogFrame(d.x - 75, d.y - 84, 294, 360, DIALOG_FRAME_COLOUR);
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;

	// Falls back to the first tab if the page is not in the table.
	std::int32_t tabLeft = TABS[0].left;
	for (const Tab& tab : TABS) {
		if (tab.page == page)
			tabLeft = tab.left;
	}
	const std::int32_t left = d.x - 57, top = d.y - 36, right = d.x + 202, bottom = d.y + 215;
	// The path climbs the left side, steps up around the open page's tab and comes down the right
	// side. The sound page's tab, for example, lifts the line from y - 36 to y - 56 between x + 3
	// and x + 63. On the graphics page the second and third points coincide, because that tab
	// starts at the outline's left edge.
	const G3DPointI outline[] = {
		{left, bottom},
		{left, top},
		{d.x + tabLeft, top},
		{d.x + tabLeft, d.y + TAB_TOP},
		{d.x + tabLeft + TAB_WIDTH, d.y + TAB_TOP},
		{d.x + tabLeft + TAB_WIDTH, top},
		{right, top},
		{right, bottom},
	};
	renderer->DrawPolyline(static_cast<std::uint32_t>(std::size(outline)), outline, LINE_COLOUR);
	// Each label starts 17 pixels right of its cell's left edge (-57 + 17 = -40). These columns
	// are not computed from TABS, so a moved tab needs its label moved as well.
	DrawWide(d.x - 40, d.y - 41, tabLabels[0], DIALOG_TEXT_COLOUR);
	DrawWide(d.x + 20, d.y - 41, tabLabels[1], DIALOG_TEXT_COLOUR);
	DrawWide(d.x + 80, d.y - 41, tabLabels[2], DIALOG_TEXT_COLOUR);

	const Area ok = OkArea(d);
	renderer->DrawRectI(ok.left, ok.top, ok.right, ok.bottom, BAR_COLOUR, true, true, BLEND_BY_ALPHA);
	DrawWide(d.x + 42, d.y + 240, GameText(382), DIALOG_TEXT_COLOUR);
}

// Here top and bottom are client rows, with the dialog's y already added, unlike the offsets kept
// in SoundGroup. The gap goes to the group box together with x - 37, the column where the title
// starts, and callers choose it per title.
void DrawGroup(const CDlgBox& d, std::int32_t top, std::int32_t bottom, std::int32_t gap, kr::RangeW title,
	std::uint32_t titleColour)
{
	DrawGroupBox(d.x - 52, top, d.x + 197, bottom, d.x - 37, gap, LINE_COLOUR);
	DrawWide(d.x - 37, top + 5, title, titleColour);
}

void DrawCheckBox(const Area& box, bool set)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(box.left, box.top, box.right, box.bottom, LINE_COLOUR, false, true, BLEND_BY_ALPHA);
	if (!set)
		return;
	const float midX = static_cast<float>(box.left + 5);
	// The tick is two strokes that meet at the middle of the box's bottom edge: a short one down
	// from the left, then a long one up to the top right corner.
	renderer->DrawLine(static_cast<float>(box.left + 2), static_cast<float>(box.top + 5), midX,
		static_cast<float>(box.bottom), LINE_COLOUR);
	renderer->DrawLine(midX, static_cast<float>(box.bottom), static_cast<float>(box.right),
		static_cast<float>(box.top), LINE_COLOUR);
}

// A check box with its label 5 pixels to its right on its bottom line.
void DrawLabelledBox(const Area& box, bool set, kr::RangeW label, std::uint32_t colour)
{
	DrawCheckBox(box, set);
	DrawWide(box.right + 5, box.bottom, label, colour);
}

void DrawRadioPair(const Area& first, const Area& second, bool firstChosen)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(first.left, first.top, first.right, first.bottom, LINE_COLOUR, false, true, BLEND_BY_ALPHA);
	renderer->DrawRectI(second.left, second.top, second.right, second.bottom, LINE_COLOUR, false, true, BLEND_BY_ALPHA);
	// One of the two is always filled, so the pair can't show "neither". The mark is a 5-pixel
	// square set 3 pixels in from the box's left and top.
	const Area& chosen = firstChosen ? first : second;
	renderer->DrawRectI(chosen.left + 3, chosen.top + 3, chosen.left + 8, chosen.top + 8, LINE_COLOUR, true, false,
		BLEND_BY_ALPHA);
}

// The track at trackY, the thumb from thumbLeft over the row, the number at the row's bottom.
void DrawSlider(const CDlgBox& d, std::int32_t trackY, std::int32_t thumbLeft, std::int32_t rowTop,
	std::int32_t shown)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// The track spans 200 pixels, from x - 22 to x + 178, and these are limits for the thumb's
	// left edge. Volume and scroll speed use the whole span. Zoom and brightness reach their
	// limits inside it: zoom 45 puts the thumb near x + 16, and gamma 70 puts it at x + 48.
	renderer->DrawLine(static_cast<float>(d.x - 22), static_cast<float>(trackY), static_cast<float>(d.x + 178),
		static_cast<float>(trackY), BAR_COLOUR);
	renderer->DrawRectI(thumbLeft, rowTop, thumbLeft + BOX_SIZE, rowTop + BOX_SIZE, LINE_COLOUR, true, true,
		BLEND_BY_ALPHA);
	DrawNumber(d.x + 136, rowTop + BOX_SIZE, shown);
}

// ---- the items of each page ----

// The area of an item of a page at the dialog's position now (sliders by their values).
bool ItemArea(const CDlgBox& d, DialogKind page, std::int32_t item, Area& area);

// The pointer test of a button down: the first item in the page's order whose area holds it.
std::int32_t ItemAt(const CDlgBox& d, DialogKind page, Point p)
{
	// Item numbers mean something only together with a page: 3 is a check box on the graphics
	// page, the music switch on the sound page and the zoom thumb on the game page. An item
	// missing from its page's list can't be pressed, even if ItemArea knows it.
	static constexpr std::int32_t GRAPHICS_ORDER[] = {0, 1, 2, 3, 4, 7, 8, 9, 14, 10, 11};
	static constexpr std::int32_t SOUND_ORDER[] = {0, 1, 2, 3, 5, 6, 7};
	static constexpr std::int32_t GAME_ORDER[] = {0, 21, 11, 2, 3, 4, 5, 6};
	const std::int32_t* begin = GRAPHICS_ORDER;
	const std::int32_t* end = GRAPHICS_ORDER + std::size(GRAPHICS_ORDER);
	if (page == DialogKind::SoundOptions) {
		begin = SOUND_ORDER;
		end = SOUND_ORDER + std::size(SOUND_ORDER);
	} else if (page == DialogKind::GameOptions) {
		begin = GAME_ORDER;
		end = GAME_ORDER + std::size(GAME_ORDER);
	}
	for (const std::int32_t* item = begin; item != end; ++item) {
		if (*item == 3 && page == DialogKind::GameOptions) {
			// The zoom thumb stands at a fractional offset; the test keeps the fraction.
			const double left = ZoomThumbLeftExact(Config.zoom, d.x);
			// At zoom 50 the exact left edge is x + 24.15, so the first column that takes a press
			// is x + 25, while the thumb is drawn from x + 24. The rows repeat those of item 3 in
			// ItemArea and must stay equal to them.
			if (p.x >= left && p.x <= left + BOX_SIZE && p.y >= d.y + 99 && p.y <= d.y + 109)
				return *item;
			continue;
		}
		Area area{};
		if (ItemArea(d, page, *item, area) && area.Holds(p.x, p.y))
			return *item;
	}
	return NO_ITEM;
}

// Graphics page check boxes: item, column, row, setting.
struct GraphicsBox {
	std::int32_t item;
	std::int32_t column;
	std::int32_t row;
	// A pointer to the member lets one table row serve the drawing, the pointer test and the
	// toggle.
	bool ClientConfig::*setting;
};
// DrawGraphicsOptions pairs its labels with these rows by index, so a row added or moved here
// needs the same change in LABELS.
constexpr GraphicsBox GRAPHICS_BOXES[] = {
	{1, LEFT_BOX, 0, &ClientConfig::filtering},
	{2, LEFT_BOX, 1, &ClientConfig::mapDynamic},
	{3, LEFT_BOX, 2, &ClientConfig::specialEffect},
	{4, LEFT_BOX, 3, &ClientConfig::highTexture},
	{7, RIGHT_BOX, 0, &ClientConfig::shadowDetail},
	{8, RIGHT_BOX, 1, &ClientConfig::unitPortrait},
	{9, RIGHT_BOX, 2, &ClientConfig::useUnitColor},
	{14, RIGHT_BOX, 3, &ClientConfig::mouseFix},
};

Area GraphicsBoxArea(const CDlgBox& d, const GraphicsBox& box)
{
	// Rows are 20 pixels apart, so row 3 starts at y - 5 + 60 = y + 55.
	return BoxAt(d.x + box.column, d.y - 5 + 20 * box.row);
}

// Sound page groups: the switch, the volume slider and where they stand.
struct SoundGroup {
	// Offsets from the dialog's y; the callers add it.
	std::int32_t top, bottom, gap;
	std::uint32_t titleSlot;
	std::int32_t boxItem;
	bool ClientConfig::*enabled;
	std::uint32_t labelSlot;
	std::int32_t sliderItem;
	std::int32_t ClientConfig::*volume;
};
constexpr SoundGroup SOUND_GROUPS[] = {
	{-21, 35, 65, 387, 1, &ClientConfig::useSoundEffect, 388, 2, &ClientConfig::effectVolume},
	{49, 105, 55, 389, 6, &ClientConfig::useVoice, 390, 7, &ClientConfig::voiceVolume},
	{119, 175, 51, 391, 3, &ClientConfig::useBgm, 392, 5, &ClientConfig::volume},
};

// The check box sits 16 pixels under the group's top, the slider row 20 under the box.
Area SoundBoxArea(const CDlgBox& d, const SoundGroup& g)
{
	return BoxAt(d.x + LEFT_BOX, d.y + g.top + 16);
}

std::int32_t SoundRowTop(const CDlgBox& d, const SoundGroup& g)
{
	return d.y + g.top + 36;
}

// The area follows the setting, so during a drag it moves along with the pointer. At volume -2000
// it starts at x + 98.
Area SoundThumbArea(const CDlgBox& d, const SoundGroup& g)
{
	const std::int32_t left = VolumeThumbLeft(Config.*g.volume, d.x);
	const std::int32_t top = SoundRowTop(d, g);
	return {left, top, left + BOX_SIZE, top + BOX_SIZE};
}

// Serves both the press test and the release test, which keeps the two in agreement. When the page
// has no such item it returns false and leaves area unwritten.
bool ItemArea(const CDlgBox& d, DialogKind page, std::int32_t item, Area& area)
{
	if (item == OK_ITEM) {
		area = OkArea(d);
		return true;
	}
	switch (page) {
	case DialogKind::GraphicsOptions:
		for (const GraphicsBox& box : GRAPHICS_BOXES) {
			if (box.item == item) {
				area = GraphicsBoxArea(d, box);
				return true;
			}
		}
		// Full screen is item 10 on the left and windowed is item 11 on the right.
		// DrawGraphicsOptions builds the same two boxes itself, so a change of position has to be
		// made in both places.
		if (item == 10 || item == 11) {
			area = BoxAt(d.x + (item == 10 ? LEFT_BOX : RIGHT_BOX), d.y + 125);
			return true;
		}
		return false;
	case DialogKind::SoundOptions:
		for (const SoundGroup& g : SOUND_GROUPS) {
			if (g.boxItem == item) {
				area = SoundBoxArea(d, g);
				return true;
			}
			if (g.sliderItem == item) {
				area = SoundThumbArea(d, g);
				return true;
			}
		}
		return false;
	case DialogKind::GameOptions:
		// These positions are repeated in DrawGameOptions and have to change together with it.
		switch (item) {
		case 11: area = BoxAt(d.x + RIGHT_BOX, d.y - 5); return true;
		case 21: area = BoxAt(d.x + LEFT_BOX, d.y + 15); return true;
		case 2: {
			const std::int32_t left = ScrollThumbLeft(Config.scrollSpeed, d.x);
			area = {left, d.y + 59, left + BOX_SIZE, d.y + 69};
			return true;
		}
		case 3: {
			// Only the release test gets here for the zoom thumb, since ItemAt tests item 3 on its
			// own with the fractional edge.
			const std::int32_t left = ZoomThumbLeftDrawn(Config.zoom, d.x);
			area = {left, d.y + 99, left + BOX_SIZE, d.y + 109};
			return true;
		}
		case 4: {
			const std::int32_t left = GammaThumbLeft(Config.gamma, d.x);
			area = {left, d.y + 140, left + BOX_SIZE, d.y + 150};
			return true;
		}
		case 5: area = BoxAt(d.x + LEFT_BOX, d.y + 180); return true;
		case 6: area = BoxAt(d.x + 70, d.y + 180); return true;
		default: return false;
		}
	default:
		return false;
	}
}

// ---- what the items do ----

void Toggle(bool& setting)
{
	setting = !setting;
}

// The side colours are given when an object appears; the objects already on the field
// take the new setting now.
void RetintObjects()
{
	// Constructed before the first object is fetched and alive until the function returns, so the
	// guard covers the whole walk of the list.
	const ObjectListGuard guard;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		if ((object->ClassByte() & OBJECT_HAS_HIT_POINTS) != 0)
			ApplyTeamTint(object);
	}
}

void ActOnGraphicsItem(std::int32_t item)
{
	for (const GraphicsBox& box : GRAPHICS_BOXES) {
		if (box.item != item)
			continue;
		// The flip comes before the follow-ups because they depend on the new value: for item 14
		// the clip is released only when mouseFix has just become false.
		Toggle(Config.*box.setting);
		if (item == 9)
			RetintObjects();
		// Confinement on takes hold at the next click on the window; off lets go now.
		if (item == 14 && !Config.mouseFix)
			ClipCursor(nullptr);
		return;
	}
	// The radio items assign instead of toggling, so a click on the one already chosen changes
	// nothing.
	if (item == 10)
		Config.fullScreen = true;
	else if (item == 11)
		Config.fullScreen = false;
}

void ActOnSoundItem(std::int32_t item)
{
	// Slider items match no boxItem and fall out of the loop: their value was already stored
	// during the drag, and the release has nothing left to do.
	for (const SoundGroup& g : SOUND_GROUPS) {
		if (g.boxItem != item)
			continue;
		if (item == 3) {
			// The music follows its switch at once: off drops the stream, on starts the track.
			if (Config.useBgm) {
				Config.useBgm = false;
				StopMusic();
			} else {
				Config.useBgm = true;
				PlayMusic();
			}
			return;
		}
		Toggle(Config.*g.enabled);
		return;
	}
}

void ActOnGameItem(std::int32_t item)
{
	switch (item) {
	case 11: Toggle(Config.boldFriend); break;
	case 21: Toggle(Config.cameraFix); break;
	case 5: Config.fullLoading = false; break;
	case 6: Config.fullLoading = true; break;
	// Reached by the slider items 2, 3 and 4, whose values the drag has already stored.
	default: break;
	}
}

void DragSoundSlider(const CDlgBox& d, Point p)
{
	// The selection set by the button press is what marks a drag; with no slider selected, no
	// group matches and nothing changes. The pointer's row is not looked at, so a drag goes on
	// after the pointer leaves the slider's row.
	for (const SoundGroup& g : SOUND_GROUPS) {
		if (g.sliderItem != d.selection)
			continue;
		const std::int32_t volume = VolumeFromPointer(p.x, d.x);
		Config.*g.volume = volume;
		// Only the music volume is passed on from here; the effect and voice volumes are just
		// stored. A volume of -2000 gives (-2000 + 5000) x 0.0002 = 0.6 of the full level.
		if (g.volume == &ClientConfig::volume)
			SetMusicVolume(static_cast<float>(volume - OPTIONS_VOLUME_MIN) * MUSIC_LEVEL_PER_STEP);
		return;
	}
}

void DragGameSlider(const CDlgBox& d, Point p)
{
	switch (d.selection) {
	case 2: Config.scrollSpeed = ScrollSpeedFromPointer(p.x, d.x); break;
	case 3: Config.zoom = ZoomFromPointer(p.x, d.x); break;
	case 4: {
		const std::int32_t gamma = GammaFromPointer(p.x, d.x);
		// Mouse moves that leave the value as it was end here, so the device's brightness is set
		// only on a change.
		if (gamma == Config.gamma)
			break;
		// Stored before the renderer is looked up, so the setting is kept even when there is none.
		// The device gets the distance from neutral: gamma 150 gives 50 and gamma 70 gives -30.
		Config.gamma = gamma;
		if (G3D* renderer = DrawingRenderer())
			renderer->SetBrightness(gamma - GAMMA_NEUTRAL);
		break;
	}
	default: break;
	}
}

// The message handling the three pages share; the page's own parts are the item actions
// and the drags.
int OnOptionsMessage(CDlgBox& d, DialogKind page, UINT message, WPARAM wParam, LPARAM lParam)
{
	// A press records the item in d.selection, moves drag the selected slider, and the left
	// button's release acts and clears the selection. The result is 1 for a message taken here and
	// 0 for other messages and for keys other than Escape.
	switch (message) {
	case WM_KEYDOWN:
		if (wParam != KEY_ESCAPE)
			return 0;
		// Leaves the page without undoing anything, since the settings were edited in place. The
		// selection is cleared so that no pressed item carries over to the menu.
		d.kind = DialogKind::SystemMenu;
		d.selection = -1;
		return 1;
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
		// On the graphics page both right-button messages select an item just as a left press
		// does; the other pages swallow them. Acting on the selection still takes a release of the
		// left button.
		if (page != DialogKind::GraphicsOptions)
			return 1;
		[[fallthrough]];
	case WM_LBUTTONDOWN: {
		const std::int32_t item = ItemAt(d, page, PointerOf(lParam));
		// A press that hits no item leaves the selection as it was.
		if (item != NO_ITEM)
			d.selection = item;
		return 1;
	}
	case WM_MOUSEMOVE:
		if (page == DialogKind::SoundOptions)
			DragSoundSlider(d, PointerOf(lParam));
		else if (page == DialogKind::GameOptions)
			DragGameSlider(d, PointerOf(lParam));
		return 1;
	case WM_LBUTTONUP: {
		const Point p = PointerOf(lParam);
		const Tab* target = nullptr;
		for (const Tab& tab : TABS) {
			// The open page's own tab is skipped. Tabs need no press first and are tested before
			// the selection, so a slider drag released over another tab switches the page and
			// keeps the value it had reached.
			if (tab.page != page && TabArea(d, tab).Holds(p.x, p.y)) {
				target = &tab;
				break;
			}
		}
		Area area{};
		if (target != nullptr) {
			d.kind = target->page;
		} else if (d.selection == OK_ITEM) {
			// The button needs both press and release inside it; a release elsewhere cancels the
			// click and keeps the page open.
			if (OkArea(d).Holds(p.x, p.y))
				d.kind = DialogKind::SystemMenu;
		} else if (d.selection != NO_ITEM && ItemArea(d, page, d.selection, area) && area.Holds(p.x, p.y)) {
			if (page == DialogKind::GraphicsOptions)
				ActOnGraphicsItem(d.selection);
			else if (page == DialogKind::SoundOptions)
				ActOnSoundItem(d.selection);
			else
				ActOnGameItem(d.selection);
		}
		// Every left release ends the click or drag. This has to follow the actions above, which
		// still read the selection.
		d.selection = -1;
		return 1;
	}
	default:
		return 0;
	}
}

}  // namespace

// ---- slider arithmetic ----

std::int32_t VolumeFromPointer(std::int32_t pointerX, std::int32_t dialogX)
{
	// Integer division truncates towards zero, left of the track as well.
	std::int32_t volume = ((pointerX - dialogX + 22) / 4 - 50) * 100;
	// At x + 100 the step is 122 / 4 = 30, which gives (30 - 50) x 100 = -2000. At x + 300 the
	// formula gives 3000, which is limited to 0.
	if (volume < OPTIONS_VOLUME_MIN)
		volume = OPTIONS_VOLUME_MIN;
	if (volume > OPTIONS_VOLUME_MAX)
		volume = OPTIONS_VOLUME_MAX;
	return volume;
}

std::int32_t VolumeThumbLeft(std::int32_t volume, std::int32_t dialogX)
{
	// Whole steps of 100 count: -2000 gives x + 178 - 80 = x + 98, and -2050 gives the same column
	// because the division truncates towards zero.
	return dialogX + 178 + 4 * (volume / 100);
}

std::int32_t VolumeShown(std::int32_t volume)
{
	// -5000 shows as 0, -2000 as 30 and 0 as 50.
	return volume / 100 + 50;
}

std::int32_t ScrollSpeedFromPointer(std::int32_t pointerX, std::int32_t dialogX)
{
	// At x + 100 this is 122 / 5 = 24, and ScrollThumbLeft puts 24 back at x + 98, the start of
	// that 5-pixel step.
	std::int32_t speed = (pointerX - dialogX + 22) / 5;
	if (speed < OPTIONS_SCROLL_MIN)
		speed = OPTIONS_SCROLL_MIN;
	if (speed > OPTIONS_SCROLL_MAX)
		speed = OPTIONS_SCROLL_MAX;
	return speed;
}

std::int32_t ScrollThumbLeft(std::int32_t speed, std::int32_t dialogX)
{
	return dialogX + 5 * speed - 22;
}

float ZoomFromPointer(std::int32_t pointerX, std::int32_t dialogX)
{
	// A pixel is worth 13 x 0.05 = 0.65, and 14.3 is the 22 pixels left of x at that rate, so zoom
	// 20 would lie at x - 22. At x + 40 the result is 26 + 34.3 = 60.3. The limits cut in early: x
	// + 16 gives 44.7, raised to 45, and x + 132 gives 120.1, lowered to 120.
	float zoom = static_cast<float>(pointerX - dialogX) * 13.0f * 0.05f + 14.3f + 20.0f;
	if (zoom < OPTIONS_ZOOM_MIN)
		zoom = OPTIONS_ZOOM_MIN;
	if (zoom > OPTIONS_ZOOM_MAX)
		zoom = OPTIONS_ZOOM_MAX;
	return zoom;
}

double ZoomThumbLeftExact(float zoom, std::int32_t dialogX)
{
	// The inverse of ZoomFromPointer before its limits: 20 / 13 pixels, about 1.54, for each unit
	// of zoom above 20. Zoom 60.3 comes back to about x + 40.
	return dialogX - 22 + (static_cast<double>(zoom) - 20) * ZOOM_PIXELS_PER_STEP;
}

std::int32_t ZoomThumbLeftDrawn(float zoom, std::int32_t dialogX)
{
	// The zoom loses its fraction first, and the multiplication must come before the division: for
	// 60.3 it is 40 x 20 / 13 = 61, giving x + 39, whereas 40 / 13 x 20 would give 60.
	return dialogX - 22 + (static_cast<std::int32_t>(zoom) - 20) * 20 / 13;
}

std::int32_t GammaFromPointer(std::int32_t pointerX, std::int32_t dialogX)
{
	// The neutral 100 lies at x + 78. At x itself the sum is 22, which is raised to the lower
	// limit.
	std::int32_t gamma = pointerX - dialogX + 22;
	if (gamma < OPTIONS_GAMMA_MIN)
		gamma = OPTIONS_GAMMA_MIN;
	if (gamma > OPTIONS_GAMMA_MAX)
		gamma = OPTIONS_GAMMA_MAX;
	return gamma;
}

std::int32_t GammaThumbLeft(std::int32_t gamma, std::int32_t dialogX)
{
	return dialogX + gamma - 22;
}

// ---- the three pages ----

void DrawGraphicsOptions(CDlgBox& d)
{
	const kr::RangeW tabs[3] = {GameText(365), GameText(366), GameText(367)};
	DrawPageCommon(d, DialogKind::GraphicsOptions, tabs);
	DrawGroup(d, d.y - 21, d.y + 99, 91, GameText(369), DIALOG_TEXT_COLOUR);
	struct Label {
		std::uint32_t slot;  // 0: the literal
		std::uint32_t colour;
	};
	static constexpr Label LABELS[] = {
		{375, DIALOG_LABEL_COLOUR}, {370, DIALOG_TEXT_COLOUR}, {374, DIALOG_LABEL_COLOUR}, {0, DIALOG_LABEL_COLOUR},
		{376, DIALOG_LABEL_COLOUR}, {371, DIALOG_TEXT_COLOUR}, {372, DIALOG_TEXT_COLOUR}, {373, DIALOG_TEXT_COLOUR},
	};
	// Checks only that the counts match; the order of the two tables has to be kept equal by hand.
	static_assert(std::size(LABELS) == std::size(GRAPHICS_BOXES));
	for (std::size_t i = 0; i < std::size(GRAPHICS_BOXES); ++i) {
		const Area box = GraphicsBoxArea(d, GRAPHICS_BOXES[i]);
		if (LABELS[i].slot == 0) {
			DrawCheckBox(box, Config.*GRAPHICS_BOXES[i].setting);
			// The literal is narrow text, which DrawLabelledBox can't take, so the box and label
			// are drawn separately with the same offsets.
			DrawNarrow(box.right + 5, box.bottom, "High texture", LABELS[i].colour);
		} else {
			DrawLabelledBox(box, Config.*GRAPHICS_BOXES[i].setting, GameText(LABELS[i].slot), LABELS[i].colour);
		}
	}

	DrawGroup(d, d.y + 109, d.y + 144, 49, GameText(377), DIALOG_LABEL_COLOUR);
	const Area windowed = BoxAt(d.x + RIGHT_BOX, d.y + 125);
	const Area fullScreen = BoxAt(d.x + LEFT_BOX, d.y + 125);
	DrawRadioPair(fullScreen, windowed, Config.fullScreen);
	DrawWide(fullScreen.right + 5, fullScreen.bottom, GameText(378), DIALOG_LABEL_COLOUR);
	DrawWide(windowed.right + 5, windowed.bottom, GameText(379), DIALOG_LABEL_COLOUR);
	DrawWide(d.x - 47, d.y + 210, GameText(381), DIALOG_LABEL_COLOUR);
}

int OnGraphicsOptionsMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	return OnOptionsMessage(dialog, DialogKind::GraphicsOptions, message, wParam, lParam);
}

void DrawSoundOptions(CDlgBox& d)
{
	const kr::RangeW tabs[3] = {GameText(365), GameText(366), GameText(367)};
	DrawPageCommon(d, DialogKind::SoundOptions, tabs);
	for (const SoundGroup& g : SOUND_GROUPS) {
		DrawGroup(d, d.y + g.top, d.y + g.bottom, g.gap, GameText(g.titleSlot), DIALOG_TEXT_COLOUR);
		DrawLabelledBox(SoundBoxArea(d, g), Config.*g.enabled, GameText(g.labelSlot), DIALOG_TEXT_COLOUR);
		const std::int32_t rowTop = SoundRowTop(d, g);
		// The track runs 5 pixels under the row's top, through the middle of the 10-pixel thumb.
		DrawSlider(d, rowTop + 5, VolumeThumbLeft(Config.*g.volume, d.x), rowTop, VolumeShown(Config.*g.volume));
	}
}

int OnSoundOptionsMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	return OnOptionsMessage(dialog, DialogKind::SoundOptions, message, wParam, lParam);
}

void DrawGameOptions(CDlgBox& d)
{
	const kr::RangeW tabs[3] = {StringText(19), StringText(20), StringText(21)};
	DrawPageCommon(d, DialogKind::GameOptions, tabs);

	DrawGroup(d, d.y - 21, d.y + 39, 41, StringText(23), DIALOG_TEXT_COLOUR);
	DrawLabelledBox(BoxAt(d.x + RIGHT_BOX, d.y - 5), Config.boldFriend, StringText(24), DIALOG_TEXT_COLOUR);
	DrawLabelledBox(BoxAt(d.x + LEFT_BOX, d.y + 15), Config.cameraFix, StringText(25), DIALOG_TEXT_COLOUR);

	DrawGroup(d, d.y + 49, d.y + 79, 68, StringText(26), DIALOG_TEXT_COLOUR);
	DrawSlider(d, d.y + 64, ScrollThumbLeft(Config.scrollSpeed, d.x), d.y + 59, Config.scrollSpeed);

	DrawGroup(d, d.y + 89, d.y + 119, 28, StringText(27), DIALOG_TEXT_COLOUR);
	// The number drops the fraction, as the drawn thumb does: a zoom of 60.3 shows as 60.
	DrawSlider(d, d.y + 104, ZoomThumbLeftDrawn(Config.zoom, d.x), d.y + 99, static_cast<std::int32_t>(Config.zoom));

	DrawGroup(d, d.y + 129, d.y + 159, 56, StringText(28), DIALOG_TEXT_COLOUR);
	DrawSlider(d, d.y + 134, GammaThumbLeft(Config.gamma, d.x), d.y + 140, Config.gamma);

	DrawGroup(d, d.y + 169, d.y + 199, 102, StringText(29), DIALOG_TEXT_COLOUR);
	const Area preloadOff = BoxAt(d.x + LEFT_BOX, d.y + 180);
	const Area preloadOn = BoxAt(d.x + 70, d.y + 180);
	// The first box stands for fullLoading off, hence the negation. It matches item 5, which
	// clears the setting, and the second matches item 6, which sets it.
	DrawRadioPair(preloadOff, preloadOn, !Config.fullLoading);
	// The label columns are the boxes' left edges plus 15 (-37 + 15 and 70 + 15), the same 5-pixel
	// gap that DrawLabelledBox leaves.
	DrawWide(d.x - 22, d.y + 190, StringText(30), DIALOG_TEXT_COLOUR);
	DrawWide(d.x + 85, d.y + 190, StringText(31), DIALOG_TEXT_COLOUR);
}

int OnGameOptionsMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	return OnOptionsMessage(dialog, DialogKind::GameOptions, message, wParam, lParam);
}
