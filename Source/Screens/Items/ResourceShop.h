#pragma once
// The resource shop screen: the own runes (ResourceList) beside the catalogue of the 13 runes
// for sale, the purchase button with its confirmation, and the screen's input and drawing.
// One object, made after login and kept for the run. Main thread only. The window-message
// entry is ResourceShopInput (Screens/ScreenInputs.h); this header needs no Windows header.
#include <cstdint>

class ResourceShopScreen {
public:
	static constexpr std::int32_t LIST_ROWS = 6;        // own runes in view
	static constexpr std::int32_t CATALOGUE_ROWS = 19;  // catalogue rows in view
	static constexpr std::int32_t CATALOGUE_RUNES = 13; // catalogue entries 0 to 12
	static constexpr std::int32_t CATALOGUE = 3;        // the catalogue's selection index
	static constexpr std::int32_t LAST_PAGE = 2;

	// Clears the hover, the arrows' presses, the focus and every selection and window row;
	// the page and the button's press stay.
	void Reset();
	void Draw();

	// The hit code of a point: 1 the button, 2 the help area, else 0.
	std::int32_t HoverAt(std::int32_t x, std::int32_t y) const;
	// 1 the upper arrow, 2 the lower arrow of the focused list, else 0.
	std::int32_t ArrowAt(std::int32_t x, std::int32_t y) const;
	void OnMouseMove(std::int32_t x, std::int32_t y);
	// 1 when the button was pressed; an arrow only changes its look (0).
	std::int32_t OnMouseDown(std::int32_t x, std::int32_t y);
	// 1 a list row, 2 the button, 3 the upper arrow, 4 the lower arrow, else 0.
	std::int32_t OnClick(std::int32_t x, std::int32_t y);
	void RowUp();
	void RowDown();
	// Selects an own-rune row of list (0 to 2) when it is within ResourceList; the window row
	// follows it within 0..5. False, and nothing changes, otherwise.
	bool SelectRow(std::int32_t list, std::int32_t row);
	// Selects a catalogue row of 0 to 12; the window row follows it within 0..18.
	bool SelectCatalogueRow(std::int32_t row);

	std::int32_t page = 0;
	std::int32_t listFocus = 0;
	std::int32_t selection[4] = {};
	std::int32_t windowRow[4] = {};
	std::int32_t hoverCode = 0;
	std::int32_t buttonPressed = 0;
	std::int32_t upPressed = 0;
	std::int32_t downPressed = 0;

	// The blink of the hovered button and the button sweep, on the millisecond clock.
	bool blinkOn = false;
	std::uint32_t blinkTick = 0;
	std::int32_t sweepStep = 0;
	std::uint32_t sweepTick = 0;
};

// The rune number the purchase confirmation (dialog 20082) buys; it is the shop selection
// that dialog reads.
extern std::int32_t& ChosenRuneNum;

// Post-login: makes the one screen object (TheResourceShopScreen), all fields zero.
void CreateResourceShopScreen();
// The screen switch's reset of the shop (BuildResourceShopScreen).
void ResetResourceShopSelection();
// The shop's key-down (virtual keys 37 to 40, all taken) and mouse messages (512 to 517 and
// 522; x and y from lParam); nonzero when taken.
int ResourceShopKeyInput(std::uint32_t key);
int ResourceShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
void ResourceShopRowUp();
void ResourceShopRowDown();
