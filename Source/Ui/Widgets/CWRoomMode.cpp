/*
 * Cycles the room mode by clicks, opens the drop-down for it and draws the current mode's label.
 * The left button steps forward or works the list, and the right button steps back; in the special
 * lobby both releases are ignored, which keeps the mode fixed there. RoomModeRowCount and
 * RoomModeOfRow translate rows of the drop-down into modes, depending on the channel kind.
 */
#include "Screens/ScreenState.h"
#include "Ui/Widgets/CWRoomMode.h"

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/TextConv.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CListBox.h"

namespace {

constexpr std::int32_t SPECIAL_LOBBY = 19;
constexpr std::uint32_t STEP_SOUND = 3;
constexpr std::uint32_t MODE_TEXT_FIRST = 811;
constexpr std::uint32_t FIELD_FILL = 0x752A4058;
constexpr std::uint32_t FIELD_OUTLINE = 0x751E5199;
constexpr std::uint32_t LABEL_COLOUR = 0xFFD6E5FE;

// The modes the drop-down offers away from the channel kinds 1 and 11.
constexpr std::int32_t SHORT_ROWS[] = {0, 3};

bool AllModesOffered()
{
	return CurrentChannelKind == 1 || CurrentChannelKind == 11;
}

}  // namespace

std::int32_t RoomModeRowCount()
{
	return AllModesOffered() ? CWRoomMode::MODE_COUNT : 2;
}

// The range test also protects the lookup in SHORT_ROWS, so the short row count of 2 must match
// the length of that table. On a short list row 0 gives mode 0, row 1 gives mode 3 and row 2 gives
// -1.
std::int32_t RoomModeOfRow(std::int32_t row)
{
	if (row < 0 || row >= RoomModeRowCount())
		return -1;
	return AllModesOffered() ? row : SHORT_ROWS[row];
}

void CWRoomMode::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	hover = 0;
	pressed = 0;
}

bool CWRoomMode::ArrowHit(std::int32_t px, std::int32_t py) const
{
	return px > x + 63 && px < x + 79 && py > y + 9 && py < y + 25;
}

int CWRoomMode::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	const std::int32_t px = LOWORD(lParam);
	const std::int32_t py = HIWORD(lParam);
	switch (message) {
	case WM_MOUSEMOVE:
		hover = ArrowHit(px, py) ? 1 : 0;
		return 0;
	case WM_LBUTTONDOWN:
		pressed = ArrowHit(px, py) ? 1 : 0;
		return 0;
	case WM_LBUTTONUP:
		// The pressed flag is still cleared in the special lobby, so the arrow does not stay drawn
		// as pressed after the ignored click.
		if (CurrentChannelKind == SPECIAL_LOBBY) {
			pressed = 0;
			return 0;
		}
		if (px <= x + 63) {
			// An open list takes the click for itself: it closes and the mode stays. Otherwise the
			// mode advances, and 3 is followed by 0.
			if (CConsole::Find(CListBox::MODE_LIST) != nullptr)
				CConsole::Destroy(CListBox::MODE_LIST);
			else if (++mode > 3)
				mode = 0;
		} else if (ArrowHit(px, py)) {
			if (CConsole::Find(CListBox::MODE_LIST) != nullptr)
				CConsole::Destroy(CListBox::MODE_LIST);
			else
				CConsole::CreateAppended(CListBox::MODE_LIST, CListBox::TYPE_CODE, 443, 480, 61, 72);
			pressed = 0;
		}
		PlaySoundById(STEP_SOUND, nullptr);
		return 1;
	case WM_RBUTTONDOWN:
		return 1;
	case WM_RBUTTONUP:
		if (CurrentChannelKind == SPECIAL_LOBBY)
			return 0;
		if (--mode < 0)
			mode = 3;
		PlaySoundById(STEP_SOUND, nullptr);
		return 1;
	default:
		return 0;
	}
}

void CWRoomMode::Draw()
{
	if (RendererInstance == nullptr)
		return;
	G3D& g = *RendererInstance;
	g.textColor = LABEL_COLOUR;
	if (G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::RoomCreatePopup))
		sheet->DrawFrame(hover != 0 ? (pressed != 0 ? 13 : 12) : 11, x + 63, y + 9, 0xFFFFFFFF);
	g.DrawRect(FIELD_FILL, true, false, 2, static_cast<float>(x), static_cast<float>(y + 7),
		static_cast<float>(x + width - 25), static_cast<float>(y + height - 5));
	g.DrawRect(FIELD_OUTLINE, false, true, 2, static_cast<float>(x), static_cast<float>(y + 7),
		static_cast<float>(x + width - 25), static_cast<float>(y + height - 5));
	// A mode outside 0 to 3 (set from outside) shows no label rather than another text.
	if (mode < 0 || mode >= MODE_COUNT)
		return;
	kr::TempString label;
	kr::CP949View(GameTextTable.Text(MODE_TEXT_FIRST + static_cast<std::uint32_t>(mode))).AppendTo(label);
	const std::int32_t bytes = static_cast<std::int32_t>(label.Count());
	// Centres the label by assuming 6 pixels for each byte. Bytes are counted and not characters,
	// because a Korean character takes two bytes in CP949 and so counts as 12 pixels. With a width
	// of 85 and a label of 4 bytes the text starts at x - 10 + (85 - 24) / 2 = x + 20.
	g.DrawTextA(x - 10 + (width - 6 * bytes) / 2, y + 22, label.CStr(), 0);
}
