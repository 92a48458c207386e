#pragma once
// The remodel screen: the own parts of the three part kinds beside the own '#' items, the
// remodel button with its rules and confirmation, the five-second effect over the chosen
// part's model once the server answers, and the screen's input and drawing. One object, made
// after login and kept for the run. Main thread only. The window-message entry is
// RemodelInput (Screens/ScreenInputs.h); this header needs no Windows header.
#include <cstdint>

#include "Screens/Items/ItemRecord.h"

class G3DFrame;

class RemodelScreen {
public:
	static constexpr std::int32_t PART_ROWS = 6;   // part rows in view
	static constexpr std::int32_t ITEM_ROWS = 19;  // '#' rows in view
	static constexpr std::int32_t ITEM_LIST = 3;   // the '#' list's index in selection
	static constexpr std::int32_t LAST_PAGE = 2;
	static constexpr std::uint32_t EFFECT_MS = 5000;

	// Hover codes.
	static constexpr std::int32_t HOVER_BUTTON = 1;
	static constexpr std::int32_t HOVER_HELP = 2;
	static constexpr std::int32_t HOVER_TOGGLE = 5;

	// Entry to the screen: hover, arrow presses, focus, the effect and every selection and
	// window row start again; the page and the button's press stay.
	void Reset();
	void Draw();

	// Selects a row of part list (0 to 2) or of the '#' list when it is within that own
	// category; the window row follows by the same amount within the rows in view. False,
	// and nothing changes, otherwise.
	bool SelectPartRow(std::int32_t list, std::int32_t row);
	bool SelectItemRow(std::int32_t row);
	// The selected row of the focused list one up or down.
	void RowUp();
	void RowDown();

	// 1 the upper arrow, 2 the lower arrow of the focused list, else 0.
	std::int32_t ArrowAt(std::int32_t x, std::int32_t y) const;
	// The hover code of a point (button, help area, detail toggle, else 0).
	std::int32_t HoverAt(std::int32_t x, std::int32_t y) const;
	void OnMouseMove(std::int32_t x, std::int32_t y);
	// 1 when the remodel button was pressed; an arrow only changes its look (0).
	std::int32_t OnMouseDown(std::int32_t x, std::int32_t y);
	// What a release did: the remodel action's code on the button (0 refused, 2 asked),
	// 1 a list row, 3 the upper arrow, 4 the lower arrow, 5 the detail toggle, else 0.
	std::int32_t OnClick(std::int32_t x, std::int32_t y);

	// The server's answer to a remodel request: starts the effect, ending `EFFECT_MS` after
	// now, unless one runs already. False when it was already running.
	bool StartEffect(bool success, std::uint32_t now);
	// One step of the effect clock at the frame clock now. While the effect runs it gives
	// the progress 0..1 of its five seconds; at its end it plays the closing sound, shows
	// the outcome's notice, commits the result (RemodelRefreshItem) and gives -1, as it does
	// without an effect.
	float AdvanceEffect(std::uint32_t now);

	// The part the screen works on (own category `page`, row selection[page]) and the
	// chosen '#' item; the empty record for a row outside the list.
	const ItemRecord& ChosenPart() const;
	const ItemRecord& ChosenItem() const;
	// The page held within 0 to 2.
	std::int32_t PageIndex() const;

	std::int32_t page = 0;
	std::int32_t listFocus = 0;  // 0 the part lists, 1 the '#' list
	std::int32_t selection[4] = {};
	std::int32_t windowRow[4] = {};
	std::int32_t hoverCode = 0;
	std::int32_t buttonPressed = 0;
	std::int32_t upPressed = 0;
	std::int32_t downPressed = 0;
	std::uint32_t effectEndTick = 0;  // frame clock at the effect's end; 0 without one
	std::uint8_t effectRunning = 0;
	std::uint8_t effectSuccess = 0;

	// The button sweep and the hovered button's blink, on the millisecond clock.
	std::int32_t sweepStep = 0;
	std::uint32_t sweepTick = 0;
	bool blinkOn = false;
	std::uint32_t blinkTick = 0;
};

// The one screen object; null before login.
extern RemodelScreen* TheRemodelScreen;

// Post-login: makes the one screen object, all fields zero.
void CreateRemodelScreen();
// The screen switch's reset on entry (nothing before the object exists).
void ResetRemodelScreen();

// The screen's key-down (virtual keys 9 to 40; Tab, the arrows taken) and mouse messages
// (512 to 517 and 522; x and y from lParam, the wheel's delta from wParam); nonzero when
// taken.
int RemodelKeyInput(std::uint32_t key);
int RemodelMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
// The row moves of the keys, the wheel and the arrows: they collapse the description first.
void RemodelRowUp();
void RemodelRowDown();
void RemodelPrevPage();
void RemodelNextPage();

// The effect over a part's model (slot 0 to 3): the model drawn three times in the
// effect's colours by the progress p of a success or failure, then the effect model
// (template 37) at the animation time. The world camera it borrows for the effect model
// is given back as it was.
void DrawRemodelEffect(std::int32_t slot, G3DFrame* model, float animationTime, float p, bool success,
	const float matrix[16]);
