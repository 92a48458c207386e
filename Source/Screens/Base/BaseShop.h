#pragma once
// The base shop screen (ScreenState 14): the shop's base parts on the left, the player's own
// on the right, each side with its list of bodies ('*') and of the other parts ('+'); the
// browsing by keys, wheel and mouse, the selected part's values and model, and the buy and
// sell requests its confirmation sends. One panel, made after login and kept for the run.
// Main thread only. The window-message entry is BaseShopInput (Screens/ScreenInputs.h) and
// the console draw DrawBaseShopScreen (Screens/ScreenDraws.h); this header needs no Windows
// header.
#include <cstdint>

#include "Screens/Items/BaseItems.h"

class G3DFrame;

class BaseShopPanel {
public:
	static constexpr char SHOP_SIDE = ' ';
	static constexpr char OWN_SIDE = '!';
	static constexpr std::int32_t WINDOW_ROWS = 6;  // rows of a list in view
	static constexpr std::int32_t LIST_PITCH = 162; // from the '*' list down to the '+' list
	static constexpr std::int32_t ROW_PITCH = 22;
	// The hovered area.
	static constexpr std::int32_t NO_AREA = 0;
	static constexpr std::int32_t ACTION_BUTTON = 1;
	static constexpr std::int32_t LINK_AREA = 2;

	struct Side {
		std::int32_t list = 0;  // 0 the bodies '*', 1 the other parts '+'
		std::int32_t selected[2] = {};
		std::int32_t cursor[2] = {};  // the selected row's place in the window, 0 to 5
	};

	// The pressed and hovered looks cleared (entering the screen); the selections stay.
	void ResetStates();
	// Everything as made: the shop side, both lists of both sides on row 0.
	void Clear();
	// The shop side's two lists back on row 0: their records are gone (ResetBaseItemLists),
	// and a selection left further down would keep the new offer's first rows out of view
	// with no row above it to step to.
	void ClearShopRows();
	void Draw();

	// 0 the shop side, 1 the own side.
	std::int32_t SideIndex() const { return side == OWN_SIDE ? 1 : 0; }
	// The lists a side shows.
	static BaseItemList& ListOf(std::int32_t sideIndex, std::int32_t list);
	// The selected record of a side's list; null when the list has none there.
	const BaseItemRecord* SelectedOf(std::int32_t sideIndex, std::int32_t list) const;
	// The selected record of the current side's current list, or null.
	const BaseItemRecord* Selected() const { return SelectedOf(SideIndex(), sides[SideIndex()].list); }
	// The current list's code, '*' or '+'.
	std::int32_t ListCode() const { return BaseListCode(sides[SideIndex()].list); }
	// Moves a list's selection to a row that holds a record (the cursor row by as much,
	// within 0 to 5); false, and nothing changes, otherwise.
	bool Select(std::int32_t sideIndex, std::int32_t list, std::int32_t row);
	// One row up (-1) or down (+1) in the current list; a move off the list is ignored.
	void Move(std::int32_t delta);

	// Input; each returns nonzero when it used the message.
	int OnKey(std::uint32_t key);
	void OnMouseMove(std::int32_t x, std::int32_t y);
	void OnMouseDown(std::int32_t x, std::int32_t y);
	void OnMouseUp(std::int32_t x, std::int32_t y);
	static std::int32_t AreaAt(std::int32_t x, std::int32_t y);
	// The arrow of the current side's current list under a point: 1 upper, 2 lower, 0 none.
	std::int32_t ArrowAt(std::int32_t x, std::int32_t y) const;

	char side = SHOP_SIDE;
	Side sides[2];
	bool buttonPressed = false;
	bool upPressed = false;
	bool downPressed = false;
	std::int32_t hover = NO_AREA;
	// The blink of the hovered button and its animated pointer, on the millisecond clock.
	bool blinkOn = false;
	std::uint32_t blinkTick = 0;
	std::int32_t pointerFrame = 0;
	std::uint32_t pointerTick = 0;
};

extern BaseShopPanel BaseShop;

// Post-login: the panel as made.
void CreateBaseShopPanel();
// Building the base shop: the pressed and hovered looks cleared.
void ResetBaseShopSelection();
// The confirmed action (dialogs 20083 and 20060): on the own side the selected own part is
// sold unless it is catalogue number 8000 (sound 29 and notice 89 for 8 s) or mounted (sound
// 29 and notice 90 for 3 s); on the shop side the selected offer is bought. Without a
// selected record nothing is sent.
void BaseShopBuyOrSell();
// A successful shop result on the base shop: a purchase (' ') plays sound 9; a sale ('!') of
// list '*' or '+' removes the own part, keeps that list's selection on a record and plays
// sound 10; anything else does nothing.
void OnBaseItemRemoved(std::int32_t action, std::int32_t list, std::int32_t id);
// An own record was stored new at a position of list index 0 or 1 (UpdateBaseItem): the own
// side's view of that list keeps showing the record it selected.
void OnOwnBaseItemInserted(std::int32_t listIndex, std::int32_t position);
// The own parts' sale price factor: 0.7 for a premium player (kind 1, kind 3 in bonus time,
// or the premium flag), else 0.6.
double BaseSaleFactor();

// The value lines of a base part at (x, y), 20 pixels apart, in a framed box when framed;
// nothing without a record.
void DrawBaseItemInfo(std::int32_t x, std::int32_t y, std::int32_t list, const BaseItemRecord* record, bool framed);
// A part's model turned by angle (radians) into its 230 x 230 view beside the lists; nothing
// for a list index above 1 or without a model.
void DrawBasePartPreview(std::int32_t listIndex, std::int32_t type, G3DFrame* frame, float angle);
// The texts of DrawBaseItemInfo's lines, as (icon, text) pairs in drawing order.
struct BaseInfoLine {
	std::int32_t icon = 0;
	char text[32] = {};
	bool kindText = false;   // icon 2: the text is the kind's text-table slot below
	std::uint32_t kindSlot = 0;
	bool strong = false;     // icon 2 with b5 of 1 or more
};
std::int32_t LayoutBaseItemInfo(std::int32_t list, const BaseItemRecord& record, BaseInfoLine (&lines)[12]);
