// The edit box: the message table that edits the active line, the input method's
// composition taken into the text, the clipboard copy, and the drawing.
#include "Ui/Widgets/EditBox.h"

#include <algorithm>
#include <cstring>

#include "Core/Util/TextConv.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/EditInput.h"
#include "World/View/MatrixHelpers.h"

namespace {

// The change flags of a composition message (the input method's GCS_ values).
constexpr LPARAM CHANGED_COMPOSITION = 0x0008;
constexpr LPARAM CHANGED_ATTRIBUTES = 0x0010;
constexpr LPARAM CHANGED_CLAUSES = 0x0020;
constexpr LPARAM CHANGED_CURSOR = 0x0080;
constexpr LPARAM CHANGED_RESULT = 0x0800;

// A composition is a few units; anything the input method claims beyond this is not read.
constexpr std::int32_t MAX_COMPOSITION_BYTES = 0x10000;

constexpr wchar_t BACKSPACE = 8;
constexpr wchar_t ENTER = 13;
constexpr wchar_t FIRST_WIDE_UNIT = 128;  // typed only through the input method
constexpr wchar_t MASK_UNIT = L'*';

// Widget ids with a look or rule of their own.
constexpr std::int32_t CHAT_LINE_ID = 32;
constexpr std::int32_t ROOM_PASSWORD_ID = 37;
constexpr std::int32_t SHORT_INPUT_ID = 38;
constexpr std::int32_t AMOUNT_ID = 40;
constexpr std::int32_t NUMBER_INPUT_ID = 47;
constexpr std::int32_t ROBOT_NAME_ID = 36;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t PALE_TEXT = 0xFFD6E5FE;
constexpr std::uint32_t FIELD_FILL = 0x752A4058;
constexpr std::uint32_t FIELD_OUTLINE = 0x751E5199;
constexpr std::uint32_t SEARCH_STYLE = 0x70000FAA;
constexpr std::uint32_t REPLAY_FIELD = 0x801E3C68;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t SELECTION_FOCUSED = 0xCC4466CC;
constexpr std::uint32_t SELECTION_UNFOCUSED = 0xCCCCCCCC;
// Attribute 1 to 4 of a composed unit.
constexpr std::uint32_t ATTRIBUTE_COLOURS[] = {0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF0000};

// The caret stays this far inside the box while the text scrolls.
constexpr std::int32_t SCROLL_MARGIN = 20;

// Init stores this answer in line.concealed, which makes Draw show masks and OnKeyDown refuse to
// copy or cut.
bool IsMaskedId(std::int32_t id)
{
	return id == ROOM_PASSWORD_ID || id == SHORT_INPUT_ID;
}

// Reads a text part of the composition into a temporary; empty when there is none, when
// it holds fewer than 2 bytes, or when the input method answers nonsense.
kr::TempWString ReadCompositionText(EditPlatform& platform, CompositionPart part)
{
	// The null buffer asks for the size only; a negative answer, for no context or an unreadable
	// part, also ends here because it is below 2.
	const std::int32_t size = platform.ReadComposition(part, nullptr, 0);
	if (size < 2)
		return kr::TempWString();
	// Bytes become whole UTF-16 units and an odd last byte is dropped: 7 bytes give 3 units.
	const std::uint32_t units = static_cast<std::uint32_t>(std::min(size, MAX_COMPOSITION_BYTES)) / 2;
	kr::TempWString text = kr::TempWString::InitSized(units, units);
	const std::int32_t read = platform.ReadComposition(part, text.Data(), units * 2);
	// The second answer is checked again, since it may differ from the size asked for first: a
	// negative one leaves the text empty, and a larger one is cut to the units allocated.
	const std::uint32_t got = read < 2 ? 0 : std::min(static_cast<std::uint32_t>(read) / 2, units);
	text.Resize(got, units);
	return text;
}

// Without an input context the line stays untouched. With one, an unreadable part still reaches
// InsertText, as an empty range.
void InsertCompositionString(EditPlatform& platform, CompositionPart part)
{
	if (!platform.HasInputContext())
		return;
	const kr::TempWString text = ReadCompositionText(platform, part);
	if (ActiveEditLine != nullptr)
		ActiveEditLine->InsertText(text.Range());
}

void ReadAttributes(EditPlatform& platform)
{
	CompositionAttributes& attributes = EditInputState.attributes;
	// The upper bound leaves a negative size negative, so the test below catches failure and
	// emptiness alike and clears the marks of the previous composition.
	const std::int32_t size = std::min(platform.ReadComposition(CompositionPart::Attributes, nullptr, 0), MAX_COMPOSITION_BYTES);
	if (size <= 0) {
		attributes.Clear();
		return;
	}
	const auto bytes = static_cast<std::uint32_t>(size);
	attributes.Resize(bytes, bytes);
	const std::int32_t read = platform.ReadComposition(CompositionPart::Attributes, attributes.Data(), bytes);
	// Only the bytes really delivered stay in the array, because DrawEditText takes Count() as the
	// number of marked units.
	attributes.Resize(read <= 0 ? 0 : std::min(static_cast<std::uint32_t>(read), bytes), 0);
}

void ReadClauses(EditPlatform& platform, const EditLine& line)
{
	CompositionClauses& clauses = EditInputState.clauses;
	const std::int32_t size = std::min(platform.ReadComposition(CompositionPart::Clauses, nullptr, 0), MAX_COMPOSITION_BYTES);
	// Clause offsets take 4 bytes each and a partial one is dropped: 10 bytes give 2 offsets.
	const std::uint32_t count = size <= 0 ? 0 : static_cast<std::uint32_t>(size) / 4;
	if (count == 0) {
		clauses.Clear();
		return;
	}
	clauses.Resize(count, count);
	const std::int32_t read = platform.ReadComposition(CompositionPart::Clauses, clauses.Data(), count * 4);
	clauses.Resize(read <= 0 ? 0 : std::min(static_cast<std::uint32_t>(read) / 4, count), 0);
	// The offsets end at the composition actually in the text (a limit may have cut it).
	const std::uint32_t composed = line.SelectionEnd() - line.SelectionStart();
	// The first offset past the inserted text is pulled back to its end and the later ones are
	// dropped. With 3 units in the text, offsets 0, 2, 5, 7 become 0, 2, 3.
	for (std::uint32_t i = 0; i < clauses.Count(); ++i) {
		if (clauses[i] > composed) {
			clauses[i] = composed;
			clauses.Resize(i + 1, 0);
			break;
		}
	}
}

// The caller has checked that a line is active. One message may carry several changes, and their
// order matters: finished text goes in before the new composition, and cursor and clauses come
// after both because they are bounded by the selection that holds the composed text.
void OnComposition(LPARAM changes)
{
	EditPlatform& platform = CurrentEditPlatform();
	EditLine& line = *ActiveEditLine;
	if ((changes & CHANGED_RESULT) != 0) {
		InsertCompositionString(platform, CompositionPart::Result);
		// Collapsing the selection makes the finished text permanent. Left selected, it would be
		// removed by the DeleteSelection at the end of the composition.
		line.anchor = line.caret;
		EditInputState.compositionCursor = line.caret;
		EditInputState.attributes.Clear();
		EditInputState.clauses.Clear();
	}
	if ((changes & CHANGED_COMPOSITION) != 0)
		InsertCompositionString(platform, CompositionPart::Composition);
	if ((changes & CHANGED_CURSOR) != 0) {
		// For the cursor the return value is the position itself, not a size, so one call without
		// a buffer is enough.
		const std::int32_t position = platform.ReadComposition(CompositionPart::Cursor, nullptr, 0);
		const std::uint32_t composed = line.SelectionEnd() - line.SelectionStart();
		// A negative answer counts as 0 and one past the composed text stops at its end: with
		// units 4 to 7 selected and position 5, the offset is 3 and the cursor lands on 7.
		const std::uint32_t offset = position <= 0 ? 0 : std::min(static_cast<std::uint32_t>(position), composed);
		EditInputState.compositionCursor = line.SelectionStart() + offset;
		TouchCaret();
	}
	if ((changes & CHANGED_ATTRIBUTES) != 0)
		ReadAttributes(platform);
	if ((changes & CHANGED_CLAUSES) != 0)
		ReadClauses(platform, line);
}

// True means the key was used up and false lets OnMessage answer 0. Shift is handed to the moves,
// and each caret move restarts the blink so that the caret is visible while it travels.
bool OnKeyDown(EditLine& line, WPARAM key)
{
	EditPlatform& platform = CurrentEditPlatform();
	const bool shift = platform.KeyHeld(VK_SHIFT);
	// With Control held the second table is never reached, so Control with Home, End or Delete
	// returns false and leaves the line alone.
	if (platform.KeyHeld(VK_CONTROL)) {
		switch (key) {
		case VK_LEFT: TouchCaret(); line.MoveLeft(shift, true); return true;
		case VK_RIGHT: TouchCaret(); line.MoveRight(shift, true); return true;
		case 'A': line.SelectAll(); return true;
		case 'C':
			// A password never leaves its box.
			if (!line.concealed)
				CopyToClipboard(line.Selection());
			return true;
		// The selection is deleted only after the copy succeeded, so a clipboard that cannot be
		// opened costs no text. A concealed line ignores the cut but still uses up the key.
		case 'X':
			if (!line.concealed && CopyToClipboard(line.Selection()))
				line.DeleteSelection();
			return true;
		case 'V': return true;  // there is no paste
		default: return false;
		}
	}
	switch (key) {
	case VK_END: TouchCaret(); line.End(shift); return true;
	case VK_HOME: TouchCaret(); line.Home(shift); return true;
	case VK_LEFT: TouchCaret(); line.MoveLeft(shift, false); return true;
	case VK_RIGHT: TouchCaret(); line.MoveRight(shift, false); return true;
	case VK_DELETE: line.DeleteForward(); return true;
	default: return false;
	}
}

// Works on the characters that Windows derives from key presses. The caret is touched first, so
// even a refused character restarts the blink.
bool OnChar(EditLine& line, WPARAM code)
{
	TouchCaret();
	// Control combinations also arrive as control characters, Control+A as 1 for instance.
	// OnKeyDown has already dealt with them, so they are swallowed here before they can reach the
	// text.
	if (CurrentEditPlatform().KeyHeld(VK_CONTROL))
		return true;
	const auto unit = static_cast<wchar_t>(code);
	if (unit == BACKSPACE) {
		line.Backspace();
		return true;
	}
	// Enter empties the active line and is used up here, so code that needs the text must read it
	// before this message is handled.
	if (unit == ENTER) {
		if (line.Count() != 0)
			line.Clear();
		return true;
	}
	// A refused unit returns true and goes no further, while an accepted one returns false
	// although it was inserted.
	if (unit >= FIRST_WIDE_UNIT || !line.filter(unit))
		return true;
	line.InsertChar(unit);
	return false;  // the character goes on to the later stages
}

// The half-open unit range [from, to) of the text, both clamped to it.
float Width(G3DFont& font, const wchar_t* first, std::uint32_t from, std::uint32_t to)
{
	// An empty or reversed range measures 0 without asking the font, so callers need not order
	// their positions first.
	return to > from ? font.MeasureText(first + from, first + to) : 0.0f;
}

// The frame of a box and its colours, by id; F = the font's cell width x the limit.
void DrawFrame(G3D& renderer, const CEditBox& box, std::int32_t f)
{
	const float x = static_cast<float>(box.x);
	const float y = static_cast<float>(box.y);
	// The frame's right edge follows the column limit, not box.width. With cells 6 wide, a limit
	// of 12 and the box at x 100, f is 72 and a frame from x - 4 to right4 runs from 96 to 176.
	const float right4 = static_cast<float>(box.x + 4 + f);
	const float right2 = static_cast<float>(box.x + 2 + f);
	auto fieldFrame = [&](float left, float right) {
		renderer.DrawRect(FIELD_FILL, true, false, BLEND_BY_ALPHA, left, y + 2, right, y + 22);
		renderer.DrawRect(FIELD_OUTLINE, false, true, BLEND_BY_ALPHA, left, y + 2, right, y + 22);
	};
	switch (box.id) {
	case CHAT_LINE_ID:
		// The text colour stays set on the renderer after the frame is drawn. Ids that fall to the
		// default case set none, so the colour in force before remains.
		renderer.textColor = WHITE;
		if (ScreenState == SCREEN_BATTLE || ScreenState == SCREEN_GUILD_SQUARE) {
			renderer.DrawRect(FIELD_FILL, true, true, BLEND_BY_ALPHA, x - 6, y, right2, y + 24);
			// The border reaches past the filled rectangle, 3 pixels on the left and 6 on the
			// right: it spans x - 9 to x + f + 8, the fill x - 6 to x + f + 2.
			DrawChatFieldBorder(box.x - 9, box.y - 4, f + 17);
		} else {
			fieldFrame(x - 6, right2);
		}
		break;
	case 35:
	case ROOM_PASSWORD_ID:
	case 46:
		renderer.textColor = PALE_TEXT;
		fieldFrame(x - 6, right2);
		break;
	case ROBOT_NAME_ID:
		renderer.textColor = WHITE;
		// This sprite marks the focus and sits at fixed coordinates, so moving the box does not
		// move it.
		if (CConsole::Focused() == &box)
			DrawUiSprite(UiSheet::LabBt1, 13, 852, 328, WHITE);
		break;
	case SHORT_INPUT_ID:
		renderer.textColor = WHITE;
		fieldFrame(x - 4, right4);
		break;
	case 41:
		renderer.textColor = PALE_TEXT;
		fieldFrame(x - 4, right4);
		break;
	case 42:
	case 43:
	case 44:
		renderer.textColor = WHITE;
		// Only these three ids change the outline colour, and it is not put back here.
		renderer.textOutlineColor = SEARCH_STYLE;
		fieldFrame(x - 4, right4);
		break;
	case 45:
		renderer.textColor = PALE_TEXT;
		renderer.DrawRect(REPLAY_FIELD, true, true, BLEND_BY_ALPHA, x - 4, y + 2, right4, y + 22);
		break;
	default:
		break;
	}
}

}  // namespace

CEditBox::CEditBox()
{
	x = 10;
	y = 10;
	line.limit = DEFAULT_LIMIT;
}

CEditBox::~CEditBox()
{
	// The widget list takes the focus first; a box deleted some other way must not leave
	// the input state pointing into it.
	if (ActiveEditLine == &line)
		ActiveEditLine = nullptr;
}

bool CEditBox::SetFocus()
{
	EditLine::Activate(&line);
	return true;
}

// DeactivateEditLine does nothing unless this line is the active one, so a box that loses the
// focus after another has activated its line does not disturb that line.
bool CEditBox::KillFocus()
{
	DeactivateEditLine(&line);
	return true;
}

void CEditBox::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	// The filter acts on typed characters in OnChar. The imeAllowed flag is read when Activate
	// moves from one line to another.
	if (widgetId == AMOUNT_ID || widgetId == NUMBER_INPUT_ID) {
		line.filter = CharFilter::AcceptDigit();
		line.imeAllowed = false;
	}
	line.concealed = IsMaskedId(widgetId);
}

int CEditBox::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (!IsTypingMessage(message))
		return 0;
	// Messages go to the active line, not to this box as such. Without this step a focused box
	// whose line is not active would pass its keys to another line, or to none.
	if (CConsole::Focused() == this)
		EditLine::Activate(&line);
	return HandleEditMessage(window, message, wParam, lParam) ? 1 : 0;
}

// The window is not used. A false answer does not prove that nothing changed, because OnChar also
// returns false after inserting a character.
bool HandleEditMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	EditLine* line = ActiveEditLine;
	if (line == nullptr)
		return false;
	switch (message) {
	case WM_KEYDOWN:
		return OnKeyDown(*line, wParam);
	case WM_CHAR:
		return OnChar(*line, wParam);
	case WM_IME_STARTCOMPOSITION:
		EditInputState.composing = true;
		// Composed text replaces whatever was selected. The selection has to go before the cursor
		// is taken from the anchor, or the cursor could refer to removed units.
		line->DeleteSelection();
		EditInputState.compositionCursor = line->anchor;
		return true;
	case WM_IME_ENDCOMPOSITION:
		EditInputState.composing = false;
		// After a result the selection is already collapsed and nothing is lost here; a cancelled
		// composition is still selected and disappears.
		line->DeleteSelection();  // a composition left selected
		EditInputState.attributes.Clear();
		EditInputState.clauses.Clear();
		return true;
	case WM_IME_COMPOSITION:
		OnComposition(lParam);
		return true;
	default:
		return false;
	}
}

bool CopyToClipboard(kr::RangeW text)
{
	return CurrentEditPlatform().CopyText(text);
}

void CEditBox::SetText(const wchar_t* first, const wchar_t* last)
{
	line.Assign(kr::RangeW(first, last));
}

void CEditBox::SetTextCp949(const char* text)
{
	// A null text leaves this empty, so SetText receives an empty range and the box is emptied.
	// The buffer has to outlive that call, which works on pointers into it.
	kr::TempWString wide;
	if (text != nullptr)
		kr::WideView(kr::RangeA(text)).AppendTo(wide);
	SetText(wide.Data(), wide.Data() + wide.Count());
}

void CEditBox::Draw()
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	// An unlimited line counts as 0 columns, which shrinks its frame to the side margins.
	const std::int64_t columns = line.limit == UNLIMITED_COLUMNS ? 0 : line.limit;
	// The product is formed in 64 bits because a large limit would overflow 32: 8 pixels times
	// 2147483647 columns is about 17 billion. The cap at 32767 then keeps the sums in DrawFrame
	// small.
	const std::int64_t f64 = static_cast<std::int64_t>(renderer->GetFont(0).cellWidth) * columns;
	const auto f = static_cast<std::int32_t>(std::min<std::int64_t>(f64, 0x7FFF));
	DrawFrame(*renderer, *this, f);
	if (!line.concealed) {
		DrawEditText(line.text.begin(), line.text.end());
		return;
	}
	// A password shows one mask per unit, never its units.
	kr::TempWString masked = kr::TempWString::InitSized(line.Count(), line.Count());
	// One mask per unit keeps caret and selection indices valid for the masked text: a caret at 2
	// of 4 units stands after the second mask.
	masked.Fill(MASK_UNIT);
	DrawEditText(masked.begin(), masked.end());
}

void CEditBox::DrawEditText(const wchar_t* first, const wchar_t* last)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr || last < first)
		return;
	G3DFont& font = renderer->GetFont(0);
	const std::int32_t h = font.cellHeight;
	const auto count = static_cast<std::uint32_t>(last - first);
	const bool active = ActiveEditLine == &line;

	// Positions, each within the text drawn.
	const std::uint32_t selStart = std::min(line.SelectionStart(), count);
	// Caret and selection belong to the line, while the range drawn is the caller's and may be
	// shorter, so each index is cut to count before it is used on first.
	const std::uint32_t selEnd = std::min(line.SelectionEnd(), count);
	std::uint32_t cursor = line.caret;
	// While composing, the cursor shown is the input method's, which may stand inside the composed
	// text; it is never placed beyond the line's caret.
	if (active && EditInputState.composing)
		cursor = std::min(EditInputState.compositionCursor, line.caret);
	// Keeping the cursor at or after selStart lets the widths below add up: start to selection,
	// selection to cursor, cursor to end.
	cursor = std::clamp(cursor, selStart, count);
	const bool caretShown = active && CaretBlinkShown();

	// The box, 5 pixels taller for the underlines, is the viewport while the text draws.
	const G3DRect saved = renderer->GetViewport();
	G3DRect clipped;
	ClipRectToArea(saved, clipped, G3DRect{x, y, width, height + 5});
	// Nothing of the box is visible, and the viewport has not been changed yet, so there is
	// nothing to restore. Later returns rely on the restore object that follows.
	if (clipped.width == 0 || clipped.height == 0)
		return;
	const G3DViewportRestore restore(*renderer, saved);
	renderer->SetViewport(clipped);

	// Scroll so that the cursor stays inside, a text that fits is never scrolled.
	const auto w1 = static_cast<std::int32_t>(Width(font, first, 0, selStart));
	const auto w2 = static_cast<std::int32_t>(Width(font, first, selStart, cursor));
	const auto w3 = static_cast<std::int32_t>(Width(font, first, cursor, count));
	const std::int32_t cursorX = w1 + w2;
	const std::int32_t total = cursorX + w3;
	// With width 100, total 300 and the cursor at 150, scroll goes from 0 to 70 and the cursor
	// shows at 80, 20 short of the right edge. Moving it back to 60 lowers scroll to 40, so it
	// shows at 20. The bound at 0 comes last because a cursor near the start would otherwise give
	// a negative scroll.
	if (total > width) {
		scroll = std::max(scroll, cursorX - width + SCROLL_MARGIN);
		scroll = std::min(scroll, cursorX - SCROLL_MARGIN);
		scroll = std::min(scroll, total - width + SCROLL_MARGIN);
		scroll = std::max(scroll, 0);
	} else {
		scroll = 0;
	}

	// The first visible unit and where the pen starts.
	G3DTextFitI hidden;
	font.FitTextI(hidden, scroll, first, last);
	const std::uint32_t firstVisible = std::min(static_cast<std::uint32_t>(std::max(hidden.count, 0)), count);
	// The pen starts at or left of the edge so that a partly hidden unit is cut, not skipped: if 8
	// units of 8 pixels fit into a scroll of 70, the ninth starts at 64 - 70 = -6.
	float pen = static_cast<float>(hidden.width - scroll);
	const float baseline = static_cast<float>(h + 5);
	font.SetBlendState();
	std::uint32_t from = firstVisible;
	// Units before the selection are drawn first and move the pen to its start. When the selection
	// begins in the scrolled-off part, from stays at the first visible unit.
	if (selStart > firstVisible) {
		pen += font.DrawText(pen, baseline, 0, first + firstVisible, first + selStart);
		from = selStart;
	}
	if (selEnd > from) {
		const float selection = Width(font, first, from, selEnd);
		// The highlight goes down before its text so that the units lie on top. The blend state is
		// set again because the rectangle was drawn with a mode of its own.
		renderer->DrawRect(CConsole::Focused() == this ? SELECTION_FOCUSED : SELECTION_UNFOCUSED, true, false,
			BLEND_BY_ALPHA, pen, 5, pen + selection + 1, static_cast<float>(h + 8));
		font.SetBlendState();
	}
	// The remaining text is drawn in two pieces that meet at the cursor; taking the larger value
	// keeps the first piece from running backwards.
	const std::uint32_t split = std::max(cursor, from);
	if (split > from)
		pen += font.DrawText(pen, baseline, 0, first + from, first + split);
	if (count > split)
		font.DrawText(pen, baseline, 0, first + split, last);

	if (caretShown) {
		const auto caretX = static_cast<float>(cursorX - scroll);
		renderer->DrawLine(caretX, baseline, caretX, 5, WHITE);
	}
	// The composition's marks are shared by all edit boxes, so a box whose line is not active must
	// stop here or it would underline its own text with them.
	if (!active)
		return;

	// The clauses of the composition, underlined one by one from the selection's start.
	const CompositionClauses& clauses = EditInputState.clauses;
	const std::uint32_t composed = selEnd - selStart;
	if (!clauses.IsEmpty()) {
		const auto row = static_cast<float>(h + 8);
		std::int32_t cx = w1 - scroll;
		// Each clause runs from one offset to the next, so 0, 2, 3 gives two underlines, units 0
		// to 2 and 2 to 3, and a lone offset gives none.
		std::uint32_t previous = std::min(clauses[0], composed);
		for (std::uint32_t i = 1; i < clauses.Count(); ++i) {
			// An offset lower than the one before it yields an empty clause instead of a negative
			// range.
			const std::uint32_t end = std::clamp(clauses[i], previous, composed);
			if (cx + 1 >= width)
				break;
			const auto clauseWidth = static_cast<std::int32_t>(Width(font, first, selStart + previous, selStart + end));
			// The line is inset at both ends so that neighbouring clauses stay apart: a 16 pixel
			// clause at 10 is drawn from 11 to 24, and the next starts at 27. Clauses wholly left
			// of the box are skipped but still advance cx.
			if (cx + clauseWidth - 2 > 0)
				renderer->DrawLine(static_cast<float>(cx + 1), row, static_cast<float>(cx + clauseWidth - 2), row, WHITE);
			cx += clauseWidth;
			previous = end;
		}
	}
	// The attributes, one line per composed unit, bounded by both the composition in the
	// text and the attributes the input method gave.
	const CompositionAttributes& attributes = EditInputState.attributes;
	// With clauses present the attribute lines move one pixel below the clause row at h + 8, so
	// neither covers the other.
	const auto row = static_cast<float>(clauses.IsEmpty() ? h + 6 : h + 9);
	float ax = static_cast<float>(w1 - scroll);
	const std::uint32_t marked = std::min(composed, attributes.Count());
	for (std::uint32_t i = 0; i < marked; ++i) {
		if (ax >= static_cast<float>(width))
			break;
		const wchar_t unit = first[selStart + i];
		const float advance = unit < 32 ? 0.0f : font.MeasureText(&unit, &unit + 1);
		const std::uint8_t attribute = attributes[i];
		// Values outside 1 to 4 have no colour and must not index the table; the unit still
		// advances ax so that later marks stay under their own units.
		if (attribute >= 1 && attribute <= 4 && ax + advance > 0)
			renderer->DrawLine(ax, row, ax + advance, row, ATTRIBUTE_COLOURS[attribute - 1]);
		ax += advance;
	}
}

void DrawChatFieldBorder(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t)
{
	// The two corner pieces take 29 pixels each and the edge between them is tiled in steps of 16.
	// A width of 557 gives k = 31, so 32 tiles reach 13 pixels into the right corner; the corners
	// are drawn afterwards and cover that. At a width of 42 or less k is negative and no tile is
	// drawn.
	const std::int32_t k = (width - 58) / 16;
	for (std::int32_t i = 0; i <= k; ++i) {
		DrawUiSprite(UiSheet::Popup1, 15, left + 29 + 16 * i, top + 3);
		DrawUiSprite(UiSheet::Popup1, 15, left + 29 + 16 * i, top + 26);
	}
	DrawUiSprite(UiSheet::Popup1, 14, left + 2, top + 11);
	DrawUiSprite(UiSheet::Popup1, 14, left + width - 5, top + 11);
	DrawUiSprite(UiSheet::Popup1, 10, left, top);
	DrawUiSprite(UiSheet::Popup1, 11, left + width - 29, top);
	DrawUiSprite(UiSheet::Popup1, 12, left, top + 19);
	DrawUiSprite(UiSheet::Popup1, 13, left + width - 29, top + 19);
	DrawUiSprite(UiSheet::Popup1, 16, left - 3, top + 5);
	DrawUiSprite(UiSheet::Popup1, 17, left + width - 5, top + 5);
}

// The cast turns a missing widget and a widget of another class into the same null, so callers
// need one check.
CEditBox* FindEditBox(std::int32_t id)
{
	return dynamic_cast<CEditBox*>(CConsole::Find(id));
}

CEditBox* AddEditBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	return dynamic_cast<CEditBox*>(CConsole::CreateAppended(id, CEditBox::TYPE_CODE, x, y, width, height));
}
