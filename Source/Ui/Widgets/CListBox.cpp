/*
 * Runs several different lists through one widget class, with a switch on the widget id in
 * drawing, in releases and in Init. A left release turns the y position into a row, stores it in
 * selected and lets LeftRelease act on it; double clicks go to DoubleClick. Picks reach other
 * widgets by looking them up by id, and those may be absent. Most picks only set closeRequested
 * and leave the removal to others, while a double click destroys its list directly. For the replay
 * list selected is a screen row, so the file meant is scroll + selected.
 */
#include "Screens/ScreenState.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Ui/Widgets/CListBox.h"

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrFile.h"
#include "Core/Util/TextConv.h"
#include "Fs/QuestCatalogue.h"
#include "Net/AddDialog.h"
#include "Net/Chat/ChatPanelFrame.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/ChatUserMenu.h"
#include "Net/LocalGuildRank.h"
#include "Net/Requests.h"
#include "Net/Chat/SceneChatView.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBoxLink.h"

namespace {

constexpr std::uint32_t BACKGROUND = 0xF0141E27;
constexpr std::uint32_t SELECTED_ROW = 0x4000D2FF;
constexpr std::uint32_t ARROW_COLUMN = 0x4006132F;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t LABEL_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t MENU_SHADOW = 0xFF050505;
constexpr std::uint32_t MENU_FACE = 0xFF46464F;
constexpr std::int32_t ARROW_SIZE = 21;
constexpr std::int32_t BLEND_BY_ALPHA = 2;

// The slot is this plus the mode, not the row: mode 3 shows slot 814.
constexpr std::uint32_t MODE_TEXT_FIRST = 811;
constexpr std::uint32_t VOICE_TEXT_FIRST = 124;  // rows 0 to 8; row 9 shows slot 123
constexpr std::uint32_t VOICE_TEXT_LAST_ROW = 123;
constexpr std::int32_t VOICE_ROWS = 10;
constexpr std::uint32_t PRESET_TEXTS[] = {618, 619, 620};
// Runs parallel to PRESET_TEXTS: the row showing text i sets value i, so both tables must keep the
// same order and length.
constexpr std::int32_t PRESET_VALUES[] = {0, 2, 4};

// The user menu's rows by their text slot.
constexpr std::uint32_t MENU_WHISPER = 605;
constexpr std::uint32_t MENU_INFO = 606;
constexpr std::uint32_t MENU_INFO_BY_NAME = 607;
constexpr std::uint32_t MENU_GUILD_INVITE = 608;
constexpr std::uint32_t MENU_GUILD_EXPEL = 609;
constexpr std::uint32_t MENU_GUILD_NAME_1 = 610;
constexpr std::uint32_t MENU_GUILD_NAME_2 = 611;
constexpr std::uint32_t MENU_UNIGNORE = 613;
constexpr std::uint32_t MENU_IGNORE = 614;
constexpr std::uint32_t RESTRICTED_INVITE_NOTE = 615;
constexpr std::uint32_t RESTRICTED_EXPEL_NOTE = 616;
constexpr std::uint32_t CHAT_REFUSED_TEXT = 54;  // StringTable
constexpr std::uint32_t CHAT_REFUSED_MS = 3000;
constexpr char NOTE_KIND = '$';

constexpr std::int32_t GUILD_NAME_BOX = 46;
constexpr std::int32_t GUILD_NAME_COLUMNS = 20;
constexpr std::int32_t EDIT_BOX_CODE = 33;
constexpr std::int32_t INPUT_DIALOG_CODE = 41;
constexpr std::int32_t CONFIRM_DIALOG_CODE = 42;

// The invitation dialog and its partner widgets, and the voice-set dialog.
constexpr std::int32_t INVITE_DIALOG = 20055;
constexpr std::int32_t INVITE_NAME_BOX = 41;
constexpr std::int32_t VOICE_DIALOG = 20061;

// Uses the renderer unchecked, as Text does; Draw returns early when there is none, so call these
// only from below it.
void Fill(std::uint32_t colour, bool outline, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	RendererInstance->DrawRect(colour, true, outline, BLEND_BY_ALPHA, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
}

void Text(std::int32_t x, std::int32_t y, kr::RangeW text)
{
	RendererInstance->DrawText(x, y, text.begin(), text.end(), 0);
}

// Callers keep the result in a named local, because the string_view or range they pass on points
// into it and does not own the bytes.
kr::TempString ToCp949(kr::RangeW text)
{
	kr::TempString out;
	kr::CP949View(text).AppendTo(out);
	return out;
}

kr::TempWString FormatWithName(std::uint32_t slot, kr::RangeW name)
{
	kr::TempWString out;
	kr::Formatter formatter(GameTextTable.Text(slot), out);
	formatter.PutText(name);
	formatter.Finish();
	return out;
}

}  // namespace

// Drawing and clicking both build their rows here, which keeps a clicked row number in step with
// the text shown. Rank 4 gives 605, 606, 608, 611 and 614; rank 3 has 609 in place of 611. Ranks 1
// and 2 fill all seven entries, so a further row needs a larger MAX_USER_MENU_ROWS.
std::int32_t UserMenuRows(std::int32_t rank, std::uint32_t (&slots)[MAX_USER_MENU_ROWS])
{
	std::int32_t n = 0;
	slots[n++] = MENU_WHISPER;
	slots[n++] = MENU_INFO;
	slots[n++] = MENU_GUILD_INVITE;
	if (rank >= 1 && rank <= 3)
		slots[n++] = MENU_GUILD_EXPEL;
	if (rank == 1 || rank == 2)
		slots[n++] = MENU_GUILD_NAME_1;
	if (rank == 1 || rank == 2 || rank == 4)
		slots[n++] = MENU_GUILD_NAME_2;
	slots[n++] = MENU_IGNORE;
	return n;
}

CListBox::~CListBox()
{
	SetUser(nullptr);
}

void CListBox::SetUser(ChatUser* chatUser)
{
	// Setting the same user again must not take a second reference, since only one is ever dropped
	// for it.
	if (chatUser == user)
		return;
	// The new reference is taken before the old one is dropped, and the field is switched in
	// between, so user never points at a user already released. The destructor comes through here
	// with null.
	ChatUserAddRef(chatUser);
	ChatUser* previous = user;
	user = chatUser;
	ChatUserRelease(previous);
}

kr::RangeA CListBox::Row(std::int32_t i) const
{
	// Scroll and selection can add up to a row that does not exist; callers get an empty range
	// then and need no check of their own.
	if (i < 0 || i >= ROW_SLOTS)
		return kr::RangeA();
	return rows[i].Range();
}

void CListBox::Init(std::int32_t widgetId, std::int32_t code)
{
	count = 0;
	selected = 0;
	pressedUp = pressedDown = hoverUp = hoverDown = 0;
	id = widgetId;
	typeCode = code;
	if (id != REPLAY_LIST)
		return;
	scroll = 0;
	FillReplayRows();
	// When a replay is to be played, the first file is offered at once, matching the selection of
	// row 0 set above.
	if (ReplayRecorder::mode == ReplayMode::Play && !rows[0].IsEmpty()) {
		if (CIS* box = CConsole::Find(REPLAY_NAME_BOX))
			SetEditBoxTextCp949(box, rows[0].Range());
	}
}

void CListBox::FillReplayRows()
{
	for (kr::String& row : rows)
		row.Clear();
	std::int32_t found = 0;
	// Rows are filled from the front without gaps, in the order the directory gives them;
	// DrawReplayList stops at the first empty row and relies on this.
	for (kr::DirIterator it(L"replays/*.ztr"); it.HasEntry() && found < MAX_REPLAYS; it.Next()) {
		rows[found].Clear();
		kr::CP949View(kr::RangeW(it.Name())).AppendTo(rows[found]);
		++found;
	}
	// Never below 6, so that count - VISIBLE_REPLAYS is not negative: 3 files give count 6 and no
	// scrolling, 20 files let scroll run from 0 to 14.
	count = found < VISIBLE_REPLAYS ? VISIBLE_REPLAYS : found;
}

CListBox::ArrowZone CListBox::ZoneAt(std::int32_t px, std::int32_t py) const
{
	// The edges themselves are outside: with x = 0 and width 200 the arrow column is 180 to 199.
	// Between means the column apart from the two arrows, at whatever height.
	if (!(px > x + width - ARROW_SIZE && px < x + width))
		return ArrowZone::None;
	if (py > y && py < y + ARROW_SIZE)
		return ArrowZone::Up;
	if (py > y + height - ARROW_SIZE && py < y + height)
		return ArrowZone::Down;
	return ArrowZone::Between;
}

void CListBox::ScrollUp()
{
	if (scroll > 0)
		--scroll;
}

void CListBox::ScrollDown()
{
	if (scroll < count - VISIBLE_REPLAYS)
		++scroll;
}

void CListBox::ShowReplayName()
{
	if (CIS* box = CConsole::Find(REPLAY_NAME_BOX))
		SetEditBoxTextCp949(box, Row(scroll + selected));
}

int CListBox::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t px = LOWORD(lParam);
	const std::int32_t py = HIWORD(lParam);
	switch (message) {
	case WM_MOUSEMOVE:
		if (id == REPLAY_LIST) {
			const ArrowZone zone = ZoneAt(px, py);
			hoverUp = zone == ArrowZone::Up ? 1 : 0;
			hoverDown = zone == ArrowZone::Down ? 1 : 0;
		}
		return 0;
	case WM_LBUTTONDOWN:
		if (id == REPLAY_LIST) {
			const ArrowZone zone = ZoneAt(px, py);
			pressedUp = zone == ArrowZone::Up ? 1 : 0;
			pressedDown = zone == ArrowZone::Down ? 1 : 0;
		}
		return 0;
	case WM_LBUTTONUP: {
		lastX = px;
		lastY = py;
		// Kept because RowAt overwrites selected even when the release was on an arrow; the replay
		// list puts the old row back then.
		const std::int32_t previous = selected;
		selected = RowAt(py);
		return LeftRelease(previous, px, py);
	}
	case WM_LBUTTONDBLCLK:
		if (id == REPLAY_LIST)
			return 0;
		selected = RowAt(py);
		DoubleClick();
		return 1;
	case WM_MOUSEWHEEL: {
		if (id != REPLAY_LIST)
			return 0;
		// The wheel delta is signed. Without the cast, -120 would read as 65416 and scroll up.
		// Each message moves one row, however large the delta.
		const short delta = static_cast<short>(HIWORD(wParam));
		if (delta > 0)
			ScrollUp();
		else if (delta < 0)
			ScrollDown();
		// The selection stays on its screen row while the files move beneath it, so the name in
		// the box changes with each scroll.
		ShowReplayName();
		return 1;
	}
	default:
		return 0;
	}
}

int CListBox::LeftRelease(std::int32_t previous, std::int32_t px, std::int32_t py)
{
	switch (id) {
	case MODE_LIST: {
		if (selected < 0)
			selected = 0;
		if (selected > 3)
			selected = 3;
		// The mode named on the row, not the row number: away from channel kinds 1 and 11
		// row 1 shows mode 3, and the blank rows below pick nothing.
		const std::int32_t mode = RoomModeOfRow(selected);
		if (auto* selector = dynamic_cast<CWRoomMode*>(CConsole::Find(CWRoomMode::ROOM_MODE)); selector && mode >= 0)
			selector->mode = mode;
		// Set even when the selector is absent or the row is blank: a click closes the drop-down
		// in either case.
		closeRequested = true;
		return 1;
	}
	case QUEST_LIST: {
		const std::int32_t n = QuestCountOfStage(CurrentQuestStage);
		// A row past n or above the list is only pulled back into range; the selector keeps its
		// quest, and the list closes all the same.
		if (selected > n)
			selected = n;
		else if (selected < 0)
			selected = 0;
		else if (auto* selector = dynamic_cast<CQuestSel*>(CConsole::Find(CQuestSel::QUEST_CHOICE)))
			selector->SetIndex(selected);
		closeRequested = true;
		return 1;
	}
	case PLAYER_LIST:
		// A single click only marks the player and leaves the list open; the invitation is sent by
		// DoubleClick.
		SelectedUserInfoEntry = selected;
		return 1;
	case PRESET_LIST:
		// Rows 0, 1 and 2 give the values 0, 2 and 4. A click below them changes nothing but still
		// closes the list.
		if (selected >= 0 && selected < 3) {
			if (CNumBox* box = FindNumBox(CNumBox::PRESETS))
				box->value = PRESET_VALUES[selected];
		}
		closeRequested = true;
		return 1;
	case REPLAY_LIST: {
		// The arrows go back to their plain look until the next mouse move sets the hover flags
		// again. The pressed flags affect the look only: a release on an arrow scrolls without
		// checking them.
		pressedUp = pressedDown = hoverUp = hoverDown = 0;
		switch (ZoneAt(px, py)) {
		case ArrowZone::Between:
			selected = previous;
			return 0;
		case ArrowZone::Up:
			selected = previous;
			ScrollUp();
			break;
		case ArrowZone::Down:
			// With scroll 3 and selected 2 the file is row 5; after one step down the highlight
			// stays on screen row 2 and the name becomes that of row 6.
			selected = previous;
			ScrollDown();
			break;
		case ArrowZone::None:
			break;
		}
		if (selected < 0)
			selected = 0;
		if (selected > VISIBLE_REPLAYS - 1)
			selected = VISIBLE_REPLAYS - 1;
		ShowReplayName();
		return 1;
	}
	case USER_MENU:
		UserMenuAction(selected);
		return 1;
	default:
		return 1;
	}
}

void CListBox::DoubleClick()
{
	if (id == PLAYER_LIST) {
		// A click below the last player leaves a selected with no entry, and this check keeps it
		// from being looked up.
		if (selected >= 0 && static_cast<std::uint32_t>(selected) < UserInfoCount()) {
			const kr::TempString cp949 = ToCp949(GetUserInfoName(static_cast<std::uint32_t>(selected)));
			SendInvite(std::string_view(cp949.Data(), cp949.Count()), false);
			// This is the list's own id, so the object may be gone afterwards. The name was
			// converted and sent before, and the code that follows reads no member; keep it that
			// way.
			CConsole::Destroy(PLAYER_LIST);
			CConsole::Destroy(INVITE_NAME_BOX);
			CConsole::Destroy(INVITE_DIALOG);
		}
	} else if (id == VOICE_LIST) {
		CConsole::Destroy(VOICE_LIST);
		CConsole::Destroy(VOICE_DIALOG);
		// Windows sends one more WM_LBUTTONUP after a double click, when this list is already
		// destroyed; the flag is set before that release arrives.
		LabSwallowNextRelease = 1;
	}
}

void CListBox::UserMenuAction(std::int32_t row)
{
	std::uint32_t slots[MAX_USER_MENU_ROWS];
	const std::int32_t rowCount = UserMenuRows(LocalGuildRank, slots);
	// Entries from rowCount on are not initialised, so this check has to come before slots[row] is
	// read.
	if (row < 0 || row >= rowCount)
		return;
	const kr::RangeW name = ChatUserName(user);
	switch (slots[row]) {
	case MENU_WHISPER:
		if (!WhisperInputAllowed())
			ShowNotice(CHAT_REFUSED_MS, GameStringTable.Slot(CHAT_REFUSED_TEXT).begin);
		else
			OpenWhisperInput(user);
		closeRequested = true;
		break;
	case MENU_INFO: {
		// A user found in the list is asked for by index, one with a negative index by name. The
		// menu stays open after either request.
		const std::int32_t index = ChatUserListIndex(user);
		if (index >= 0) {
			SendUserMenuRequest(index);
		} else {
			const kr::TempString cp949 = ToCp949(name);
			SendUserMenuText(std::string_view(cp949.Data(), cp949.Count()));
		}
		break;
	}
	case MENU_GUILD_INVITE:
		// In this case the note replaces the command and the menu stays open; only a command that
		// was sent closes it.
		if (SpecialRoomFlag != 0) {
			SceneChatView::AddMessage(NOTE_KIND, nullptr, GameTextTable.CText(RESTRICTED_INVITE_NOTE));
		} else {
			const kr::TempString cp949 = ToCp949(name);
			SendGuildCommand(std::string_view(cp949.Data(), cp949.Count()), '"');
			closeRequested = true;
		}
		break;
	case MENU_GUILD_EXPEL:
		if (SpecialRoomFlag != 0) {
			SceneChatView::AddMessage(NOTE_KIND, nullptr, GameTextTable.CText(RESTRICTED_EXPEL_NOTE));
		} else {
			const kr::TempString cp949 = ToCp949(name);
			// Nothing is sent to the guild from here; the row only opens a dialog that carries the
			// name.
			AddDialog(20114, CONFIRM_DIALOG_CODE, 445, 354, cp949.Range());
			closeRequested = true;
		}
		break;
	case MENU_GUILD_NAME_1:
	case MENU_GUILD_NAME_2: {
		const bool first = slots[row] == MENU_GUILD_NAME_1;
		// The two rows differ only in dialog id and position. The edit box is a separate widget
		// created after the dialog, filled with the user's name and given the focus, so typing
		// goes straight to it.
		CConsole::CreateAppended(first ? 20112 : 20113, INPUT_DIALOG_CODE, 412, first ? 214 : 314, 200, first ? 280 : 200);
		if (CIS* box = CConsole::CreateAppended(GUILD_NAME_BOX, EDIT_BOX_CODE, 455, first ? 259 : 353, 160, 16)) {
			SetEditBoxColumnLimit(box, GUILD_NAME_COLUMNS);
			SetEditBoxTextW(box, name);
			CConsole::MoveFocus(box);
		}
		closeRequested = true;
		break;
	}
	case MENU_IGNORE:
		// One row serves both directions: the slot is 614 in either case, and the user's current
		// state decides which way it switches.
		if (ChatUserIgnored(user))
			ChatUserUnignore(user);
		else
			ChatUserIgnore(user);
		closeRequested = true;
		break;
	default:
		break;
	}
}

void CListBox::Draw()
{
	if (RendererInstance == nullptr)
		return;
	G3D& g = *RendererInstance;
	switch (id) {
	case MODE_LIST: {
		Fill(BACKGROUND, false, x, y, x + width, y + height);
		g.textColor = WHITE;
		for (std::int32_t row = 0; row < RoomModeRowCount(); ++row) {
			const kr::RangeW text = GameTextTable.Text(MODE_TEXT_FIRST + static_cast<std::uint32_t>(RoomModeOfRow(row)));
			// Centred on the assumption of 6 pixels a character: width 120 and 10 characters start
			// at x + 2 + 30.
			Text(x + 2 + (width - 6 * static_cast<std::int32_t>(text.Size())) / 2, y + 14 + ROW_HEIGHT * row, text);
		}
		break;
	}
	case QUEST_LIST: {
		Fill(BACKGROUND, false, x, y, x + width, y + height);
		g.textColor = WHITE;
		G3DFont& font = g.GetFont(0);
		const std::int32_t n = QuestCountOfStage(CurrentQuestStage);
		for (std::int32_t i = 0; i < n; ++i) {
			const QUESTINFO* quest = FindQuest(CurrentQuestStage, i);
			font.DrawTextCentered(x + 2 + width / 2, y + 14 + ROW_HEIGHT * i, quest->name.begin(), quest->name.end());
		}
		break;
	}
	case PLAYER_LIST:
	case VOICE_LIST:
		Fill(BACKGROUND, true, x, y, x + width, y + height);
		g.textColor = WHITE;
		// Drawn after the background and before the texts, so that the row's text lies on top of
		// the highlight.
		Fill(SELECTED_ROW, false, x, y + ROW_HEIGHT * selected, x + width, y + ROW_HEIGHT * selected + ROW_HEIGHT);
		if (id == PLAYER_LIST) {
			DrawUserInfoEntries(x, y);
		} else {
			for (std::int32_t row = 0; row < VOICE_ROWS; ++row) {
				const std::uint32_t slot = row < VOICE_ROWS - 1 ? VOICE_TEXT_FIRST + static_cast<std::uint32_t>(row)
				                                                : VOICE_TEXT_LAST_ROW;
				Text(x + 20, y + 15 + ROW_HEIGHT * row, GameStringTable.Slot(slot).Range());
			}
		}
		break;
	case PRESET_LIST: {
		Fill(BACKGROUND, false, x, y, x + width, y + height);
		g.textColor = LABEL_COLOUR;
		G3DFont& font = g.GetFont(0);
		const kr::RangeW first = GameTextTable.Text(PRESET_TEXTS[0]);
		const kr::RangeW second = GameTextTable.Text(PRESET_TEXTS[1]);
		const kr::RangeW third = GameTextTable.Text(PRESET_TEXTS[2]);
		font.DrawTextCentered(x + width / 2, y + 14, first.begin(), first.end());
		font.DrawTextCentered(x + width / 2, y + 32, second.begin(), second.end());
		// Two stars stand before the third label, so it is centred 13 pixels further right, and
		// its drawn width then places them. With width 100 and a label of 40, the text begins at x
		// + 43 and the stars at x + 17 and x + 29.
		const std::int32_t drawn = font.DrawTextCentered(x + (width + 26) / 2, y + 50, third.begin(), third.end());
		if (G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::Number)) {
			sheet->DrawFrame(28, x - 26 + (width - drawn + 26) / 2, y + 39, STAR_COLOUR);
			sheet->DrawFrame(28, x - 14 + (width - drawn + 26) / 2, y + 39, STAR_COLOUR);
		}
		break;
	}
	case REPLAY_LIST:
		DrawReplayList();
		break;
	case USER_MENU:
		DrawUserMenu();
		break;
	default:
		break;
	}
}

void CListBox::DrawReplayList()
{
	G3D& g = *RendererInstance;
	Fill(BACKGROUND, false, x, y, x + width, y + height);
	Fill(SELECTED_ROW, false, x, y + ROW_HEIGHT * selected, x + width - ARROW_SIZE, y + ROW_HEIGHT * selected + ROW_HEIGHT);
	Fill(ARROW_COLUMN, false, x + width - ARROW_SIZE, y, x + width, y + height);
	if (G3DTexture* arrows = UiSpriteSet.Sheet(UiSheet::WaitingRoomBt)) {
		const bool scrolls = count > VISIBLE_REPLAYS;
		// The plain frame stays while all files fit or the mouse is elsewhere; the pressed frame
		// needs hover as well, so moving off a held arrow shows it plain again.
		const std::uint32_t up = !scrolls || hoverUp == 0 ? 25 : (pressedUp != 0 ? 13 : 11);
		const std::uint32_t down = !scrolls || hoverDown == 0 ? 26 : (pressedDown != 0 ? 14 : 12);
		arrows->DrawFrameAlpha(up, x + width - ARROW_SIZE, y + 3, 255);
		arrows->DrawFrameAlpha(down, x + width - ARROW_SIZE, y + height - 18, 255);
	}
	if (count > VISIBLE_REPLAYS) {
		// Count is at least 7 here, so the divisor is at least 2. With 20 files the step is 66 /
		// 15 = 4, and the last position, scroll 14, would be y + 77; in a list 108 high the limit
		// below holds it at y + 66.
		std::int32_t step = 66 / (count - 5);
		// The division gives 0 only from a count of 72 up; the thumb would then stand still.
		if (step == 0)
			step = 1;
		std::int32_t thumbY = y + 21 + scroll * step;
		if (thumbY > y + height - 42)
			thumbY = y + height - 42;
		DrawChatPanelFrame(x + width - ARROW_SIZE, thumbY, 21, false);
	}
	g.textColor = WHITE;
	for (std::int32_t i = 0; i < VISIBLE_REPLAYS; ++i) {
		const kr::RangeA row = Row(scroll + i);
		if (row.Size() == 0)
			break;
		// The name is centred over the full width and then moved 19 pixels left, away from the
		// arrow column.
		g.DrawTextA(x - 19 + (width - 6 * static_cast<std::int32_t>(row.Size())) / 2, y + 14 + ROW_HEIGHT * i,
			rows[scroll + i].CStr(), 0);
	}
}

void CListBox::DrawUserMenu()
{
	G3D& g = *RendererInstance;
	// Both frames reach more than 60 pixels beyond the widget's own width. Row picking uses only
	// the y position, so width plays no part in it.
	Fill(MENU_SHADOW, true, x - 3, y - 7, x + width + 68, y + height + 7);
	Fill(MENU_FACE, true, x, y - 4, x + width + 65, y + height + 4);
	g.textColor = LABEL_COLOUR;
	std::uint32_t slots[MAX_USER_MENU_ROWS];
	const std::int32_t rowCount = UserMenuRows(LocalGuildRank, slots);
	const kr::RangeW name = ChatUserName(user);
	for (std::int32_t row = 0; row < rowCount; ++row) {
		std::uint32_t slot = slots[row];
		// Only the local copy of the slot changes, for the text. UserMenuAction switches on 606
		// and 614, so the replaced numbers must not find their way into UserMenuRows.
		if (slot == MENU_INFO && ChatUserListIndex(user) < 0)
			slot = MENU_INFO_BY_NAME;
		else if (slot == MENU_IGNORE && ChatUserIgnored(user))
			slot = MENU_UNIGNORE;
		const kr::TempWString text = FormatWithName(slot, name);
		Text(x + 10, y + 14 + ROW_HEIGHT * row, text.Range());
	}
}
