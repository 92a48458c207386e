/*
 * Runs a notice popup with an OK button and a check box. Init fills in the label and the button's
 * look; after that, messages and draws first put the button back in place from the current
 * rectangle. A click on OK only sets closeRequested; nothing here closes the popup.
 */
#include "Ui/Widgets/PopupNoticeDlg.h"

#include <windowsx.h>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Screens/NoticeDialog.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// "창틀-소스.bmp": the OK button's frames by state, 42 x 20.
constexpr std::int32_t OK_FRAMES[3] = {25, 26, 27};
constexpr std::int32_t OK_WIDTH = 42, OK_HEIGHT = 20;

}  // namespace

void CPopupNoticeDlg::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	const kr::RangeW label = GameTextTable.Text(LABEL_SLOT);
	// The buffer gets the measured size first, then is cut to the count the conversion returned.
	std::string bytes(kr::textconv::MeasureCP949FromWide(label), '\0');
	bytes.resize(kr::textconv::ConvertCP949FromWide(label, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
	checkBox.label = bytes;
	CImageButton& ok = buttons[OK];
	ok.sheet = UiSpriteSet.Sheet(UiSheet::WindowFrame);
	for (int i = 0; i < 3; ++i)
		ok.frames[i] = OK_FRAMES[i];
	ok.width = OK_WIDTH;
	ok.height = OK_HEIGHT;
	PlaceOkButton();
}

void CPopupNoticeDlg::PlaceOkButton()
{
	auto it = buttons.find(OK);
	if (it == buttons.end())
		return;
	// With x 100, width 200, y 50 and height 150 the button lands at 100 + 100 - 21 = 179 and 50 +
	// 150 - 40 = 160.
	it->second.x = x + width / 2 - OK_WIDTH / 2;
	it->second.y = y + height - 40;
}

int CPopupNoticeDlg::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	const std::int32_t px = GET_X_LPARAM(lParam);
	const std::int32_t py = GET_Y_LPARAM(lParam);
	// The openers set the rectangle after Init: the OK button follows it.
	PlaceOkButton();
	switch (message) {
	case WM_MOUSEMOVE:
		for (auto& [key, b] : buttons) {
			if (!b.HitTest(px, py))
				b.state = CButtonBase::STATE_NORMAL;
			else if (b.state != CButtonBase::STATE_PRESSED)
				b.state = CButtonBase::STATE_HOVER;
		}
		return 0;
	case WM_LBUTTONDOWN:
		for (auto& [key, b] : buttons)
			b.state = b.HitTest(px, py) ? CButtonBase::STATE_PRESSED : CButtonBase::STATE_NORMAL;
		if (checkBox.HitTest(px, py))
			checkBox.pressed = 1;
		return 1;
	case WM_LBUTTONUP: {
		auto ok = buttons.find(OK);
		if (ok != buttons.end() && ok->second.IsClicked(px, py))
			closeRequested = true;
		// The box toggles only when press and release both hit it, so pressed is cleared after
		// this test.
		if (checkBox.pressed != 0 && checkBox.HitTest(px, py))
			checkBox.checked = !checkBox.checked;
		checkBox.pressed = 0;
		for (auto& [key, b] : buttons)
			b.state = CButtonBase::STATE_NORMAL;
		return 1;
	}
	default: return 0;
	}
}

void CPopupNoticeDlg::Draw()
{
	DrawNoticeFrame(x, y, width, height);
	PlaceOkButton();
	for (auto& [key, b] : buttons)
		b.DrawAt(b.x, b.y);
	checkBox.Draw(x + 40, y + 50);
}
