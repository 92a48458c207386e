#pragma once
// The push button of the widget list (type code 32), and the light buttons that popups and
// panels keep as plain members: their owner hit-tests them, sets their state and draws them.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "Ui/Widgets/WidgetList.h"

class G3DTexture;

// A push button with a centred label. Releasing the left button over it ends the program
// when its id is 48, else types an Enter for the old-UI router; either way the message goes
// on to the later stages.
class CButton : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 32;
	static constexpr std::int32_t QUIT_BUTTON_ID = 48;

	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Stores id and type code; not pressed.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Always 0 (not handled), so that the message goes on.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The label, owned by the creator; empty when either end is null.
	const wchar_t* labelBegin = nullptr;
	const wchar_t* labelEnd = nullptr;
	std::int32_t pressed = 0;  // 1 between a left press and the release
};

// State and rectangle of a light button.
class CButtonBase {
public:
	static constexpr std::int32_t STATE_NORMAL = 0;
	static constexpr std::int32_t STATE_HOVER = 1;
	static constexpr std::int32_t STATE_PRESSED = 2;

	virtual ~CButtonBase() = default;
	// The rectangle with its right and bottom edges.
	virtual bool HitTest(std::int32_t px, std::int32_t py) const;
	// On the button while it is pressed.
	virtual bool IsClicked(std::int32_t px, std::int32_t py) const;
	virtual void SetDefaults() {}

	std::int32_t state = STATE_NORMAL;
	std::int32_t x = 0, y = 0, width = 0, height = 0;

protected:
	// The state as an index into the per-state tables; a state outside 0 to 2 reads as normal.
	std::uint32_t StateIndex() const;
};

// A button drawn as one frame of a sprite sheet per state (-1: nothing in that state).
class CImageButton : public CButtonBase {
public:
	// Every state draws nothing.
	void SetDefaults() override;
	// Moves the button to (px, py) and draws the frame of its state there, in white.
	void DrawAt(std::int32_t px, std::int32_t py);

	G3DTexture* sheet = nullptr;  // not owned; may be null
	std::int32_t frames[3] = {-1, -1, -1};
};

// A filled, bordered button with a CP949 label centred at 6 pixels a byte.
class CTextButton : public CButtonBase {
public:
	CTextButton();
	CTextButton(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h, std::string text);
	CTextButton(const CTextButton&) = default;
	CTextButton& operator=(const CTextButton&) = default;

	// The default colours in all three states.
	void SetDefaults() override { SetDefaultColors(); }
	void SetDefaultColors();
	void Draw() const;

	static constexpr std::uint32_t DEFAULT_TEXT = 0xD4D6E5FE;
	static constexpr std::uint32_t DEFAULT_FILL = 0x501E3C68;
	static constexpr std::uint32_t DEFAULT_BORDER = 0x501E3C68;

	std::string label;  // CP949
	std::uint32_t textColours[3] = {};
	std::uint32_t fillColours[3] = {};
	std::uint32_t borderColours[3] = {};
};

// The image buttons of a popup by their number; the container owns them.
using ButtonMap = std::map<std::int32_t, CImageButton>;
