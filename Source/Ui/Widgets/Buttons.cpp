/*
 * Implements two separate kinds of button. CButton is a widget that gets window messages itself,
 * turns a left release into another message and draws its look from the focus. The light buttons
 * get no messages: their owner writes state, and that one field then selects the frame or colours
 * to draw and decides whether a hit counts as a click. Position and size are shared by drawing and
 * hit-testing, so they must be current before either.
 */
#include "Ui/Widgets/Buttons.h"

#include <utility>

#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t FULL_ALPHA = 0xFF000000;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t ENTER = 13;
constexpr std::int32_t LABEL_BYTE_WIDTH = 6;

}  // namespace

void CButton::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	pressed = 0;
}

int CButton::OnMessage(HWND window, UINT message, WPARAM, LPARAM)
{
	switch (message) {
	case WM_LBUTTONDOWN:
		pressed = 1;
		break;
	case WM_LBUTTONUP:
		// The quit button's WM_DESTROY is handled at once (the window procedure ends the
		// program on it); any other button types an Enter that the router reads later.
		if (id == QUIT_BUTTON_ID)
			SendMessageW(window, WM_DESTROY, 0, 0);
		else
			PostMessageW(window, WM_CHAR, ENTER, 0);
		pressed = 0;
		break;
	default:
		break;
	}
	return 0;
}

void CButton::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// A null or reversed range counts as no label; the rectangle is still drawn.
	const bool hasLabel = labelBegin != nullptr && labelEnd != nullptr && labelEnd >= labelBegin;
	G3DFont& font = renderer->GetFont(0);
	const std::int32_t labelWidth = hasLabel ? static_cast<std::int32_t>(font.MeasureText(labelBegin, labelEnd)) : 0;
	const bool focused = CConsole::Focused() == this;
	renderer->textColor = focused ? RED : WHITE;
	renderer->DrawRectI(x, y + 3, x + width, y + height + 3, focused ? WHITE : BLACK, true, true, BLEND_BY_ALPHA);
	if (hasLabel)
		renderer->DrawText(x + (width - labelWidth) / 2, y + 16, labelBegin, labelEnd, 0);
	// The text colour is shared renderer state; left alone, a focused button's red would carry
	// over to later text that sets no colour of its own.
	renderer->textColor = WHITE;
}

bool CButtonBase::HitTest(std::int32_t px, std::int32_t py) const
{
	// Both edges count: x = 10 with width 20 accepts 10 to 30, which is 21 columns.
	return x <= px && px <= x + width && y <= py && py <= y + height;
}

bool CButtonBase::IsClicked(std::int32_t px, std::int32_t py) const
{
	// The owner has to ask before it resets state on the release, or no click is seen.
	return HitTest(px, py) && state == STATE_PRESSED;
}

std::uint32_t CButtonBase::StateIndex() const
{
	return state >= STATE_NORMAL && state <= STATE_PRESSED ? static_cast<std::uint32_t>(state) : 0;
}

void CImageButton::SetDefaults()
{
	frames[0] = frames[1] = frames[2] = -1;
}

void CImageButton::DrawAt(std::int32_t px, std::int32_t py)
{
	// Stored even when no frame is drawn, because HitTest works from these fields.
	x = px;
	y = py;
	const std::int32_t frame = frames[StateIndex()];
	if (sheet != nullptr && frame >= 0)  // -1: nothing in this state
		sheet->DrawFrame(static_cast<std::uint32_t>(frame), px, py, WHITE);
}

CTextButton::CTextButton()
{
	SetDefaultColors();
}

CTextButton::CTextButton(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h, std::string text)
	: label(std::move(text))
{
	x = px;
	y = py;
	width = w;
	height = h;
	SetDefaultColors();
}

void CTextButton::SetDefaultColors()
{
	// The arrays start as zeros, which would make fill and border fully transparent, so both
	// constructors come through here.
	for (std::uint32_t i = 0; i < 3; ++i) {
		textColours[i] = DEFAULT_TEXT;
		fillColours[i] = DEFAULT_FILL;
		borderColours[i] = DEFAULT_BORDER;
	}
}

void CTextButton::Draw() const
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t s = StateIndex();
	renderer->DrawRectI(x, y, x + width - 1, y + height - 1, fillColours[s], true, false, BLEND_BY_ALPHA);
	renderer->DrawRectI(x, y, x + width - 1, y + height - 1, borderColours[s], false, true, BLEND_BY_ALPHA);
	// Forces the label opaque whatever alpha the table holds: 0xD4D6E5FE becomes 0xFFD6E5FE.
	renderer->textColor = textColours[s] | FULL_ALPHA;
	// A label wider than the button starts left of it: the halving keeps its sign.
	const std::int32_t bytes = static_cast<std::int32_t>(label.size());
	// Width 80 and a 5-byte label give (80 - 30) / 2 = 25 pixels from the left; a two-byte
	// character counts as 12 pixels.
	renderer->DrawTextA(x + (width - LABEL_BYTE_WIDTH * bytes) / 2, y + (height + 12) / 2, label.c_str(), 0);
}
