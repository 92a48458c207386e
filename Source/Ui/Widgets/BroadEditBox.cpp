/*
 * Shows one long text as several lines while an inner edit box holds it. Typing messages go to
 * that box, and Draw reads its text and selection afresh each time and does the wrapping and the
 * caret itself. Focus calls act on the inner line, but the caret shows only while the widget list
 * has this outer box as the focused one. TakeEditText copies a shortened text out and leaves the
 * inner text as it is.
 */
#include "Ui/Widgets/BroadEditBox.h"

#include <algorithm>

#include "Core/Data/TextTable.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Ui/Widgets/EditInput.h"

namespace {

constexpr std::uint32_t DEFAULT_TEXT_SLOT = 213;
constexpr std::uint32_t TEXT_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t BACKGROUND = 0x75142854;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::int32_t FIRST_LINE_Y = 18;
constexpr std::int32_t LINE_PITCH = 20;

}  // namespace

CBroadEditBox::CBroadEditBox()
{
	id = ID;
	typeCode = TYPE_CODE;
	inner.Init(INNER_ID, CEditBox::TYPE_CODE);
	inner.x = 14;
	inner.y = 3;
	inner.width = 192;
	inner.height = 32;
	inner.line.limit = static_cast<std::uint32_t>(maxLines * lineUnits);
	const kr::RangeW text = GameTextTable.Text(DEFAULT_TEXT_SLOT);
	inner.SetText(text.from, text.to);
	taken.Resize(0, inner.line.limit);
}

bool CBroadEditBox::SetFocus()
{
	EditLine::Activate(&inner.line);
	return true;
}

bool CBroadEditBox::KillFocus()
{
	DeactivateEditLine(&inner.line);
	return true;
}

int CBroadEditBox::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return IsTypingMessage(message) ? inner.OnMessage(window, message, wParam, lParam) : 0;
}

kr::RangeW CBroadEditBox::TakeEditText(std::uint32_t byteBudget)
{
	const kr::RangeW text = inner.GetText();
	const ColumnCut cut = CutToColumns(byteBudget, text.from, text.to);
	// The copy is kept in the member because the returned range points into it; the range holds
	// only until the next call replaces taken.
	taken = kr::WString::FromRange(kr::RangeW(text.from, cut.end));
	return taken.Range();
}

void CBroadEditBox::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || !renderer->HasDevice() || renderer->fonts.empty())
		return;
	G3DFont& font = renderer->GetFont(0);
	renderer->textColor = TEXT_COLOUR;
	renderer->DrawRect(BACKGROUND, true, true, BLEND_BY_ALPHA, static_cast<float>(x - 4), static_cast<float>(y),
		static_cast<float>(x + width), static_cast<float>(y + height));

	// The text in pieces of lineUnits, the rest as the last line.
	const kr::RangeW text = inner.GetText();
	// At least 1: with 0 units the loop below would never advance and the caret's row would divide
	// by zero.
	const auto units = static_cast<std::uint32_t>(std::max(lineUnits, 1));
	const auto lines = static_cast<std::uint32_t>(std::max(maxLines, 1));
	font.SetBlendState();
	const wchar_t* piece = text.from;
	std::int32_t lineY = y + FIRST_LINE_Y;
	// Strictly more, so a full last line is not followed by an empty one: 200 units give pieces of
	// 93, 93 and 14, at y + 18, y + 38 and y + 58.
	while (static_cast<std::uint32_t>(text.to - piece) > units) {
		font.DrawText(static_cast<float>(x), static_cast<float>(lineY), 0, piece, piece + units);
		piece += units;
		lineY += LINE_PITCH;
	}
	font.DrawText(static_cast<float>(x), static_cast<float>(lineY), 0, piece, text.to);

	// The caret mark at the end of the selection.
	const std::uint32_t count = text.Size();
	const std::uint32_t pos = std::min(inner.line.SelectionEnd(), count);
	std::uint32_t row = 0;
	float w = 0;
	// Position 100 is row 1, measured over units 93 to 99. A position past the last row keeps the
	// caret at that row's end.
	if (pos < lines * units) {
		row = pos / units;
		w = font.MeasureText(text.from + row * units, text.from + pos);
	} else {
		row = lines - 1;
		const std::uint32_t start = std::min(row * units, count);
		w = font.MeasureText(text.from + start, text.from + std::min(start + units, count));
	}
	if (CConsole::Focused() == this && CaretBlinkShown()) {
		font.SetBlendState();
		font.DrawTextAI(x + static_cast<std::int32_t>(w) - 2, y + FIRST_LINE_Y + LINE_PITCH * static_cast<std::int32_t>(row), "|");
	}
}
