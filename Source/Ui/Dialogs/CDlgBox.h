#pragma once
// The one widget class behind every dialog of the widget list: its kinds, the dispatch of
// drawing and messages to the kind's handlers, and the frame, group box, colour tag and
// centred text that the kinds draw with.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "Core/Util/KrArray.h"
#include "Ui/Widgets/WidgetList.h"

enum class DialogKind : std::int32_t {
	SystemMenu = 1,
	YesNo = 11,
	GraphicsOptions = 12,
	SoundOptions = 13,
	ExitConfirm = 14,
	GameOptions = 15,
	Invitation = 21,
	ReplayEnd = 22,
	InputDialog = 31,
	GuildConfirm = 41,
	ActionConfirm = 51,
	RoomCountdown = 52,
	ReplayFile = 61,
	InfoBox = 71,
};

// Set when the window's close command arrives while logged in: every dialog made then
// starts as the exit confirmation, which clears it.
extern std::int32_t ExitRequested;

// The colour every dialog frame is filled with.
constexpr std::uint32_t DIALOG_FRAME_COLOUR = 0xF0141E27;
// Text colours of the dialogs.
constexpr std::uint32_t DIALOG_TEXT_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t DIALOG_LABEL_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t DIALOG_DISABLED_COLOUR = 0xFF969696;

class CDlgBox : public CIS {
public:
	CDlgBox() = default;
	~CDlgBox() override = default;

	void OnDetach() override {}
	void OnAttach() override {}
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// The kind from the type code (the exit confirmation while ExitRequested is set, except
	// for the server-opened codes), the press, hover and selection state reset, the id and
	// type code stored.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// The kind's message handler (the invitation sees only the six mouse messages).
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The kind's draw handler.
	void Draw() override;

	// The kind a type code gives (YesNo for a code not in the table).
	static DialogKind KindOfTypeCode(std::int32_t code);
	// The room invitation and the room countdown, which only the server's messages open.
	static constexpr std::int32_t INVITATION_CODE = 40;
	static constexpr std::int32_t COUNTDOWN_CODE = 53;
	static bool IsServerOpenedCode(std::int32_t code);

	kr::WString text;  // a name or value the kind needs, stored by its opener
	DialogKind kind = DialogKind::YesNo;
	std::int32_t selection = -1;
	std::int32_t okPressed = 0;
	std::int32_t cancelPressed = 0;
	std::int32_t okHover = 0;
	std::int32_t cancelHover = 0;
	std::int32_t editActive = 0;
};

// One sprite of the standard frame: frame n of "popup-1.BMP" at x, y.
struct DialogFrameTile {
	std::uint32_t frame;
	std::int32_t x;
	std::int32_t y;
};
// The sprites of the standard frame in drawing order: the top and bottom edge tiles, the
// side tiles, then the four 68 x 68 corners over them. A side shorter than 121 pixels gets
// no edge tiles.
std::vector<DialogFrameTile> DialogFrameTiles(std::int32_t x, std::int32_t y, std::int32_t width,
	std::int32_t height);
// The standard frame: the fill, the edge tiles and the four corners of "popup-1.BMP".
void DrawDialogFrame(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t colour);
// A one-pixel outline from (x1, y1) to (x2, y2) with its top edge open from gapX over
// gapWidth pixels.
void DrawGroupBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t gapX,
	std::int32_t gapWidth, std::uint32_t colour);
// A 6 x 12 block in the colour of tag 0, 1 or 2 (0xBF047CF4 for a negative tag; nothing
// above 2).
void DrawColourTag(std::int32_t x, std::int32_t y, std::int32_t tag);
// A CP949 text in font 0 centred on x 512 at 6 pixels a byte.
void DrawCentredText(const char* text, std::int32_t y);

// The dialog buttons of "창틀-소스.bmp".
enum class DialogButton { Yes, No, Ok, Cancel };
// Draws a button at x, y in its normal, hover or pressed-and-hovered frame.
void DrawDialogButton(DialogButton button, std::int32_t x, std::int32_t y, bool hover, bool pressed);
// The usual hit area of a button drawn at x, y: x .. x + 40, y .. y + 20, ends included.
bool InDialogButton(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y);
