/*
 * Runs the single chat input line: it is placed and focused when opened, and its text is submitted
 * when Toggle closes it. A line that begins with a quotation mark addresses a whisper; FillWhisper
 * writes the name and holds a counted reference to that user, while the space and arrow keys in
 * OnMessage choose the partner. All other input goes on to CEditBox. The placement and the drawing
 * both depend on whether a world screen is showing.
 */
#include "Ui/Widgets/ChatField.h"

#include "Core/Shell/GameWindow.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/EditInput.h"

namespace {

constexpr wchar_t QUOTE = L'"';
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t FIELD_FILL = 0x752A4058;
constexpr std::uint32_t FIELD_OUTLINE = 0x751E5199;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
// The world screens put the line this much right of centre, this much narrower, and this
// much higher than the menu screens.
constexpr std::int32_t WORLD_SHIFT_X = 36;
constexpr std::int32_t WORLD_NARROWER = 94;
constexpr std::int32_t WORLD_RAISE = 146;

CUIChatField chatField;

bool OnWorldScreen()
{
	return ScreenState == SCREEN_BATTLE || ScreenState == SCREEN_GUILD_SQUARE;
}

bool StartsWithQuote(const EditLine& line)
{
	return line.Count() != 0 && line.text[0] == QUOTE;
}

}  // namespace

// Centres the line and keeps its distance from the bottom edge: a client area 200 higher than the
// design height moves it down by 200. With a client width of 1024 and a line width of 400, x is
// 312 on the menu screens and 348 on the world screens, where the width shrinks to 306.
ChatFieldPlace ChatFieldPlacement()
{
	const std::int32_t lineY = HudLayout::Item(HudItem::ChatLineY);
	const std::int32_t lineW = HudLayout::Item(HudItem::ChatLineW);
	const std::int32_t lineH = HudLayout::Item(HudItem::ChatLineH);
	const std::int32_t w = ClientSize.width;
	const std::int32_t h = ClientSize.height;
	if (OnWorldScreen())
		return {(w - lineW) / 2 + WORLD_SHIFT_X, lineY + h - HudLayout::DESIGN_HEIGHT - WORLD_RAISE, lineW - WORLD_NARROWER,
			lineH};
	return {(w - lineW) / 2, lineY + h - HudLayout::DESIGN_HEIGHT, lineW, lineH};
}

CUIChatField& CUIChatField::Instance()
{
	return chatField;
}

CUIChatField::CUIChatField()
{
	id = ID;
	typeCode = TYPE_CODE;
	line.limit = LIMIT;
	// The one instance has static storage and must never be deleted; this flag marks it as not
	// owned.
	notOwned = true;
}

CUIChatField::~CUIChatField()
{
	SetWhisper(nullptr);
}

void CUIChatField::OnDetach()
{
	SetText(nullptr, nullptr);
	// A closed line keeps no input method open behind it.
	DeactivateEditLine(&line);
}

void CUIChatField::OnAttach()
{
	CConsole::MoveFocus(this);
}

bool CUIChatField::Open()
{
	if (!CanOpenChatInput())
		return false;
	if (IsOpen())
		return true;
	CConsole::PushFront(this);
	const ChatFieldPlace place = ChatFieldPlacement();
	x = place.x;
	y = place.y;
	width = place.width;
	height = place.height;
	CConsole::MoveFocus(this);
	return true;
}

// Adds the blank that FillWhisper leaves out, so the message can be typed right after the name.
// With a null user the line just opens.
bool CUIChatField::OpenWhisper(ChatUser* user)
{
	if (!Open())
		return false;
	if (user != nullptr) {
		FillWhisper(user);
		const wchar_t blank = L' ';
		line.Append(kr::RangeW(&blank, &blank + 1));
	}
	return true;
}

void CUIChatField::Toggle(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h)
{
	if (IsOpen()) {
		// The line closes before its text is handled, so that a dialog that a command opens
		// can take the focus the line gives up.
		const kr::WString submitted = kr::WString::FromRange(GetText());
		SetText(nullptr, nullptr);
		CConsole::DetachChatField();
		SubmitChatLine(submitted.Range());
		return;
	}
	x = px;
	y = py;
	width = w;
	height = h;
	CConsole::PushFront(this);
	SetWhisper(nullptr);
	CConsole::MoveFocus(this);
}

bool CUIChatField::CaretAfterSpace() const
{
	return line.caret > 0 && line.caret <= line.Count() && line.text[line.caret - 1] == L' ';
}

void CUIChatField::SetWhisper(ChatUser* user)
{
	// The new reference is taken before the old one is given up. If both are the same user,
	// releasing first could destroy the object that is about to be stored.
	if (user != nullptr)
		user->AddRef();
	ChatUser* previous = whisper;
	whisper = user;
	if (previous != nullptr)
		previous->Release();
}

void CUIChatField::FillWhisper(ChatUser* user)
{
	kr::TempWString text;
	text.PushBack(QUOTE);
	text.Append(user->Name());
	SetText(text.begin(), text.end());
	SetWhisper(user);
}

int CUIChatField::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_KEYDOWN) {
		if (wParam == VK_SPACE) {
			// The space itself follows as a character message.
			if (StartsWithQuote(line) && line.anchor == 1) {
				if (ChatUser* partner = CurrentWhisperPartner())
					FillWhisper(partner);
			}
			return 1;
		}
		if (wParam == VK_UP || wParam == VK_DOWN) {
			// A space before the caret marks the name as finished, so the arrow keys stop
			// replacing the line, which would wipe the typed message. They are consumed in either
			// case and do not reach CEditBox.
			if (StartsWithQuote(line) && !CaretAfterSpace()) {
				if (ChatUser* user = wParam == VK_UP ? NextWhisperPartner() : PrevWhisperPartner())
					FillWhisper(user);
			}
			return 1;
		}
	}
	return CEditBox::OnMessage(window, message, wParam, lParam);
}

void CUIChatField::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || !renderer->HasDevice() || renderer->fonts.empty())
		return;
	renderer->textColor = WHITE;
	const auto left = static_cast<float>(x - 6);
	const auto right = static_cast<float>(x + width + 2);
	if (OnWorldScreen()) {
		renderer->DrawRect(FIELD_FILL, true, true, BLEND_BY_ALPHA, left, static_cast<float>(y), right,
			static_cast<float>(y + 24));
		// The border reaches beyond the fill: it starts 3 pixels further left and 4 pixels higher.
		DrawChatFieldBorder(x - 9, y - 4, width + 17, 0);
	} else {
		renderer->DrawRect(FIELD_FILL, true, false, BLEND_BY_ALPHA, left, static_cast<float>(y + 2), right,
			static_cast<float>(y + 22));
		renderer->DrawRect(FIELD_OUTLINE, false, true, BLEND_BY_ALPHA, left, static_cast<float>(y + 2), right,
			static_cast<float>(y + 22));
	}
	DrawEditText(line.text.begin(), line.text.end());
}

void AppendChatFieldText(const wchar_t* first, const wchar_t* last)
{
	CUIChatField::Instance().line.Append(kr::RangeW(first, last));
}
