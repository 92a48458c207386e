#pragma once
// The one-line text field of the widget list (type code 33): its EditLine, the keyboard,
// character and input-method messages that edit the active line, the clipboard copy, and
// the drawing with a frame chosen by the widget id. Also the chat line's border painter.
#include <windows.h>

#include <cstdint>

#include "Core/Util/KrRange.h"
#include "Ui/Widgets/EditLine.h"
#include "Ui/Widgets/WidgetList.h"

class CEditBox : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 33;
	static constexpr std::uint32_t DEFAULT_LIMIT = 12;  // columns

	// At 10, 10 with an empty line limited to DEFAULT_LIMIT columns, any unit accepted.
	CEditBox();
	// A box that dies while its line is active leaves no line active.
	~CEditBox() override;

	// Activates the line; accepts.
	bool SetFocus() override;
	// Completes a running composition and closes the input method when the line is the
	// active one; always gives the focus up.
	bool KillFocus() override;
	// Ids 40 and 47 take digits only, with the input method closed; 37 and 38 (room
	// passwords) are concealed.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Keys, characters and the input method's messages: the focused box's line becomes the
	// active one first; the active line is edited (HandleEditMessage).
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The frame of the widget id, then the text.
	void Draw() override;

	kr::RangeW GetText() const { return line.Text(); }
	// The longest prefix that fits the limit; caret at its end.
	void SetText(const wchar_t* first, const wchar_t* last);
	// A zero-terminated code page 949 text (null: empty).
	void SetTextCp949(const char* text);
	// Draws [first, last) as this box's text, scrolled so that the cursor stays 20 pixels
	// inside the box, with the selection, the caret and the composition's underlines.
	void DrawEditText(const wchar_t* first, const wchar_t* last);

	EditLine line;
	std::int32_t scroll = 0;  // pixels, recomputed at every draw
};

// Edits ActiveEditLine by a message; false when there is no active line or the message
// is not one the line handles (see the table in EditBox.cpp).
bool HandleEditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts the text on the clipboard as Unicode text; false when the clipboard cannot open.
bool CopyToClipboard(kr::RangeW text);
// The chat line's border on the world screens, frames of "popup-1.BMP".
void DrawChatFieldBorder(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t unused = 0);

// The widget with the id when it is an edit box, else null.
CEditBox* FindEditBox(std::int32_t id);
// Creates an edit box with the id (type code 33), appends it, places it and returns it;
// null when it cannot be made.
CEditBox* AddEditBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
