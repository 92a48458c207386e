#pragma once
// The multi-line broadcast text box of the room-creation popup: an inner edit box (id 52)
// holds the text, drawn here in lines of 93 units under one another.
#include <windows.h>

#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"
#include "Ui/Widgets/EditBox.h"

class CBroadEditBox : public CIS {
public:
	static constexpr std::int32_t ID = 51;
	static constexpr std::int32_t TYPE_CODE = 52;
	static constexpr std::int32_t INNER_ID = 52;
	// What the room request's name field leaves for the broadcast text at most: 100 bytes
	// less the two-byte separator before it. A column never stands for fewer bytes than its
	// code page 949 form, so a text cut to this many columns always fits.
	static constexpr std::uint32_t MAX_TAKEN_BYTES = 98;

	// Id 51, type code 52; the inner box gets Init(52, 33), 14, 3, 192 x 32, a limit of
	// maxLines x lineUnits columns and the text of text-table slot 213.
	CBroadEditBox();

	// The inner line becomes the active one; accepts.
	bool SetFocus() override;
	// As the edit box's own, for the inner line; gives the focus up.
	bool KillFocus() override;
	// Keys, characters and the input method go to the inner box; anything else: 0.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The taken text := a copy of the inner text cut to what the room request can carry
	// (at most byteBudget code page 949 bytes, never splitting a character); returns it.
	// The room request passes what its name field leaves after the room name.
	kr::RangeW TakeEditText(std::uint32_t byteBudget = MAX_TAKEN_BYTES);

	std::int32_t maxLines = 66;
	std::int32_t lineUnits = 93;  // UTF-16 units per drawn line
	CEditBox inner;
	kr::WString taken;
};
