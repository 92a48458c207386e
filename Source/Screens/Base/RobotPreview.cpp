// The base lab's preview object: the slot panels' selection rules, the model it shows, and
// the screen's input.
#include "Screens/Base/RobotPreview.h"

#include <windows.h>

#include <memory>

#include "Core/Shell/ShellTrace.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/ScreenInputs.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/WidgetList.h"

// Points at the object ThePreview owns and stays null until CreateRobotPreview runs, which is why
// callers test it first.
RobotPreview* TheRobotPreview = nullptr;

namespace {

// The panels' top-left corners by slot.
constexpr std::int32_t PANEL_X[BASE_UNIT_SLOTS] = {425, 125, 724, 724, 125, 125};
constexpr std::int32_t PANEL_Y[BASE_UNIT_SLOTS] = {522, 330, 238, 400, 492, 168};
// The Tab cycle: BODY, TOP, ARM, FRONT, BACK, BOOSTER.
constexpr std::int32_t TAB_CYCLE[BASE_UNIT_SLOTS] = {
	BASE_SLOT_BODY, BASE_SLOT_TOP, BASE_SLOT_ARM, BASE_SLOT_FRONT, BASE_SLOT_BACK, BASE_SLOT_BOOSTER};
// While this widget exists the lab's choice of voices is open over the screens.
constexpr std::int32_t VOICE_CHOICE = 20057;

const float ORIGIN[4] = {0, 0, 0, 1};
const float FORWARD[4] = {0, 0, 1, 0};
constexpr std::uint32_t PREVIEW_DRAW_FLAGS = G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS;
constexpr std::uint32_t KEEP_HIDDEN_FLAG = 0x1000;

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : (v > high ? high : v); }

// Both bounds are excluded, so a point exactly on a box's edge is outside it.
bool Inside(std::int32_t v, std::int32_t low, std::int32_t high) { return v > low && v < high; }

// The one preview; its storage is 16-byte aligned by the visual's own allocation.
std::unique_ptr<RobotPreview> ThePreview;

}  // namespace

std::int32_t NextBaseSlot(std::int32_t slot, bool backwards)
{
	std::int32_t at = 0;
	while (at < BASE_UNIT_SLOTS && TAB_CYCLE[at] != slot)
		++at;
	if (at == BASE_UNIT_SLOTS)
		return BASE_SLOT_BODY;
	// Adding the slot count before stepping back keeps the index from going negative: BODY at 0
	// gives (0 + 6 - 1) % 6 = 5, BOOSTER. Forward from there, (5 + 1) % 6 wraps to BODY.
	at = backwards ? (at + BASE_UNIT_SLOTS - 1) % BASE_UNIT_SLOTS : (at + 1) % BASE_UNIT_SLOTS;
	return TAB_CYCLE[at];
}

RobotPreview::RobotPreview()
{
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		panels[slot].x = PANEL_X[slot];
		panels[slot].y = PANEL_Y[slot];
	}
}

void CreateRobotPreview()
{
	TraceShellStep("CreateRobotPreview");
	// A second call keeps the existing object along with its panel state.
	if (ThePreview == nullptr)
		ThePreview = std::make_unique<RobotPreview>();
	TheRobotPreview = ThePreview.get();
}

void RobotPreview::Reset()
{
	for (Panel& panel : panels) {
		panel.cursor = 0;
		panel.selected = 0;
		panel.equipped = false;
	}
	activeSlot = BASE_SLOT_BODY;
	hoveredSlot = -1;
	hoveredButton = NO_BUTTON;
	applyPressed = false;
	upPressed = false;
	downPressed = false;
	ReleaseFrames();
}

void ResetBaseLab()
{
	TraceShellStep("ResetBaseLab");
	// The reset comes first because it clears the rows and releases the model that
	// LoadBaseUnitView then sets again. The slot lists are not rebuilt here, so they must already
	// be filled.
	if (TheRobotPreview != nullptr)
		TheRobotPreview->Reset();
	LoadBaseUnitView();
}

bool RobotPreview::SelectRow(std::int32_t slot, std::int32_t row)
{
	if (slot < 0 || slot >= BASE_UNIT_SLOTS || BaseLabLists[slot].At(row) == nullptr)
		return false;
	Panel& panel = panels[slot];
	// The cursor moves with the selection until it meets the window's edge, and from there the
	// list scrolls. With cursor and selected both 4, going to row 5 gives 4 + 5 - 4 = 5, clamped
	// to 4, so FirstRow becomes 1. This needs the old selected value, so it must run before the
	// assignment below.
	panel.cursor = Clamp(panel.cursor + row - panel.selected, 0, LAST_CURSOR);
	panel.selected = row;
	return true;
}

std::int32_t RobotPreview::FirstRow(std::int32_t slot) const
{
	if (slot < 0 || slot >= BASE_UNIT_SLOTS)
		return 0;
	return panels[slot].selected - panels[slot].cursor;
}

std::int32_t RobotPreview::SetPart(std::int32_t slot, std::int32_t id)
{
	if (slot < 0 || slot >= BASE_UNIT_SLOTS)
		return 0;
	Panel& panel = panels[slot];
	const std::int32_t row = BaseLabLists[slot].RowOf(id);
	if (row >= 0) {
		SelectRow(slot, row);
		panel.equipped = true;
		return row;
	}
	panel.equipped = false;
	if (BaseLabLists[slot].count > 0)
		SelectRow(slot, 0);
	return 0;
}

void RobotPreview::RebuildModel()
{
	ReleaseFrames();
	// Stays false until a part's model is created as the root, so if that fails the next part is
	// tried as root instead of being attached to nothing.
	bool rooted = false;
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const BaseItemRecord* part = BaseLabView.Part(slot);
		if (part == nullptr)
			continue;
		const std::int32_t model = PartModelId(part->catalogNo);
		if (!rooted)
			rooted = CreateFromModel(model, cVisual::NO_PARENT, ORIGIN, FORWARD);
		else
			AttachModel(model);
	}
	// A root frame that carries KEEP_HIDDEN_FLAG keeps the draw flags it has.
	if (rootFrame != nullptr && (rootFrame->flags & KEEP_HIDDEN_FLAG) == 0)
		rootFrame->SetDrawFlags(PREVIEW_DRAW_FLAGS);
}

void RobotPreview::OnTab(bool backwards) { activeSlot = NextBaseSlot(activeSlot, backwards); }

std::int32_t RobotPreview::SlotAt(std::int32_t x, std::int32_t y) const
{
	// The panel boxes do not overlap, so the order of the search does not matter.
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const Panel& p = panels[slot];
		if (Inside(x, p.x, p.x + PANEL_WIDTH) && Inside(y, p.y, p.y + PANEL_HEIGHT))
			return slot;
	}
	return -1;
}

std::int32_t RobotPreview::ButtonAt(std::int32_t x, std::int32_t y) const
{
	if (x >= 477 && x <= 535 && y >= 475 && y <= 497)
		return APPLY_BUTTON;
	if (x >= 394 && x <= 581 && y >= 692 && y <= 767)
		return LINK_AREA;
	return NO_BUTTON;
}

std::int32_t RobotPreview::ArrowAt(std::int32_t x, std::int32_t y) const
{
	// The clamp keeps the index valid. For BODY at (425, 522) the arrows cover x 568 to 596, with
	// the upper one ending at y 587.
	const Panel& p = panels[Clamp(activeSlot, 0, BASE_UNIT_SLOTS - 1)];
	if (!Inside(x, p.x + 142, p.x + 172) || !Inside(y, p.y + 37, p.y + 91))
		return 0;
	return y <= p.y + 65 ? 1 : 2;
}

void RobotPreview::OnMouseMove(std::int32_t x, std::int32_t y)
{
	pointerX = x;
	pointerY = y;
	hoveredSlot = SlotAt(x, y);
	hoveredButton = ButtonAt(x, y);
}

void RobotPreview::OnMouseDown(std::int32_t x, std::int32_t y)
{
	// A press sets the pressed looks and nothing more; the action follows on release in OnMouseUp.
	if (ButtonAt(x, y) == APPLY_BUTTON) {
		applyPressed = true;
		return;
	}
	const std::int32_t arrow = ArrowAt(x, y);
	if (arrow == 1)
		upPressed = true;
	else if (arrow == 2)
		downPressed = true;
}

void RobotPreview::Step(std::int32_t slot, std::int32_t delta)
{
	// SelectRow refuses a step past either end of the list, so the view and model are not rebuilt
	// then. The slot's equipped state is left as it was.
	if (SelectRow(slot, panels[slot].selected + delta))
		RefreshBaseView();
}

void RobotPreview::ClickPanel(std::int32_t slot, std::int32_t x, std::int32_t y)
{
	(void)x;
	activeSlot = slot;
	Panel& panel = panels[slot];
	// A point 50 below the panel's top is in row 50 / 22 = 2. That is window row 2 in BODY, but
	// window row 1 in the other panels, whose row 0 is the title.
	const std::int32_t row = (y - panel.y) / ROW_PITCH;
	std::int32_t windowRow = row;
	if (slot != BASE_SLOT_BODY) {
		if (row == 0) {
			// The title row: the slot stays empty.
			panel.equipped = false;
			RefreshBaseView();
			return;
		}
		windowRow = row - 1;
		if (windowRow >= PART_ROWS)
			return;
	} else if (windowRow >= BODY_ROWS) {
		return;
	}
	// Only a row that shows a record takes the click.
	if (!SelectRow(slot, FirstRow(slot) + windowRow))
		return;
	panel.equipped = true;
	RefreshBaseView();
}

void RobotPreview::OnMouseUp(std::int32_t x, std::int32_t y)
{
	// Cleared before any return, so a release anywhere ends the pressed looks.
	applyPressed = false;
	upPressed = false;
	downPressed = false;
	const std::int32_t slot = SlotAt(x, y);
	// Panels are tested before arrows, so where the arrow box reaches into the active panel the
	// release counts as a panel click.
	if (slot >= 0) {
		ClickPanel(slot, x, y);
		return;
	}
	if (ButtonAt(x, y) == APPLY_BUTTON) {
		// The result can be dropped because ApplyBaseConfig shows its own notice when it refuses.
		ApplyBaseConfig();
		return;
	}
	// The arrows act on equipped and empty slots alike, as the wheel does.
	if (const std::int32_t arrow = ArrowAt(x, y); arrow != 0)
		Step(activeSlot, arrow == 1 ? -1 : 1);
}

void RobotPreview::OnWheel(bool forward) { Step(Clamp(activeSlot, 0, BASE_UNIT_SLOTS - 1), forward ? -1 : 1); }

int BaseLabInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	RobotPreview* preview = TheRobotPreview;
	if (preview == nullptr || CConsole::Find(VOICE_CHOICE) != nullptr)
		return 0;
	// The signed 16-bit cast keeps negative coordinates, which occur when the pointer is left of
	// or above the client area: 0xFFFF becomes -1, not 65535.
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	switch (message) {
	case WM_KEYDOWN:
		// Tab is the one message answered with 1; the mouse messages return 0 even after they have
		// been acted on.
		if (wParam == VK_TAB) {
			preview->OnTab(InputState.KeyDown(VK_SHIFT));
			return 1;
		}
		return 0;
	case WM_MOUSEMOVE: preview->OnMouseMove(x, y); return 0;
	case WM_LBUTTONDOWN: preview->OnMouseDown(x, y); return 0;
	case WM_LBUTTONUP: preview->OnMouseUp(x, y); return 0;
	// The wheel distance is the signed high word of wParam, positive when rolled away from the
	// user, which moves the selection up one row whatever its size.
	case WM_MOUSEWHEEL: preview->OnWheel(static_cast<std::int16_t>(HIWORD(wParam)) > 0); return 0;
	default: return 0;
	}
}
