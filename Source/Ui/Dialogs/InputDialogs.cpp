// The input dialogs: one or more edit boxes, sometimes a list and choice marks, with OK and
// Cancel; the dialog finds its partner widgets by id, passes typing to them, reads them on
// OK and destroys them when it closes.
#include "Ui/Dialogs/InputDialogs.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/TextConv.h"
#include "Net/AddDialog.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Net/RoomState.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

// Draws and runs the input dialogs, which share CDlgBox and are told apart by d.id: switches on
// the id pick button places, partner widgets, texts and the request to send. OnInputDialogMessage
// takes the messages and passes list clicks to the list, typing to the edit box and a button
// release to OkAction or CancelAction. A typical OK action reads its box, converts the text to
// CP949, sends it and calls Close, or shows a notice and leaves the dialog open. The choice
// globals join the halves: clicks write them, DrawTexts shows them, OK actions read them.
std::int32_t InviteByName = 0;
std::int32_t GuildMoneyWithdraw = 0;
std::int32_t GuildClassChoice = 0;
std::int32_t GuildClassOption = 0;
std::int32_t GuildChoice = 0;

namespace {

// Dialog ids.
constexpr std::int32_t INVITE = 20055;
constexpr std::int32_t VOICE_SET = 20061;
constexpr std::int32_t PASSWORD = 20063;
constexpr std::int32_t LOBBY_SEARCH = 20064;
constexpr std::int32_t GUILD_CREATE = 20084;
constexpr std::int32_t GUILD_NAME_AMP = 20085;
constexpr std::int32_t GUILD_EXPEL = 20086;
constexpr std::int32_t GUILD_NAME_QUOTE = 20087;
constexpr std::int32_t GUILD_MONEY = 20088;
constexpr std::int32_t GUILD_NAME_COMMA = 20089;
constexpr std::int32_t GUILD_CLASS = 20112;
constexpr std::int32_t GUILD_CHOICE = 20113;
constexpr std::int32_t TEXT_REQUEST = 20115;

// Partner widgets.
constexpr std::int32_t PASSWORD_BOX = 38;
constexpr std::int32_t INVITE_NAME_BOX = 41;
constexpr std::int32_t ROOM_TITLE_BOX = 42;
constexpr std::int32_t ROOM_NUMBER_BOX = 43;
constexpr std::int32_t ITEM_NAME_BOX = 44;
constexpr std::int32_t NAME_BOX = 46;
constexpr std::int32_t AMOUNT_BOX = 47;
constexpr std::int32_t ITEM_SEARCH_POPUP = 20123;
constexpr std::int32_t EXPEL_CONFIRM = 20114;
// Has the same number as ROOM_TITLE_BOX, but ExpelOk hands it to AddDialog and no widget is looked
// up by it.
constexpr std::int32_t GUILD_CONFIRM_CODE = 42;

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t CHOICE_BOX_COLOUR = 0x551E5199;
constexpr std::uint32_t CHOICE_MARK_FRAME = 22;
constexpr std::uint32_t NOTICE_MS = 1500;
constexpr std::uint32_t SHORT_NOTICE_MS = 1000;
constexpr std::uint32_t INVITE_NOTICE_MS = 1200;
// A typed room number has at most this many digits; more cannot name a room.
constexpr std::size_t ROOM_NUMBER_DIGITS = 9;

// Text-table slots.
constexpr std::uint32_t EMPTY_INVITE_NAME_TEXT = 346;
constexpr std::uint32_t EMPTY_SEARCH_TEXT = 232;
constexpr std::uint32_t SHORT_ITEM_NAME_TEXT = 3217;
constexpr std::uint32_t EMPTY_GUILD_NAME_TEXT = 348;
constexpr std::uint32_t EMPTY_MEMBER_NAME_TEXT = 350;
constexpr std::uint32_t EMPTY_AMOUNT_TEXT = 352;
constexpr std::uint32_t EMPTY_NICKNAME_TEXT = 353;
constexpr std::uint32_t EMPTY_REQUEST_TEXT = 354;
constexpr std::uint32_t EMPTY_CLASS_NAME_TEXT = 355;

// OK and Cancel positions are offsets from the dialog's corner; the three frames are OK's looks in
// the WindowFrame sheet. Cancel needs none here because DrawDialogButton picks its own.
struct ButtonPlace {
	std::int32_t okX, okY, cancelX, cancelY;
	std::uint32_t okNormal, okHover, okPressed;
};

// The hit sizes are the same for every dialog; only the positions vary by id.
constexpr std::int32_t OK_HIT_WIDTH = 40;
constexpr std::int32_t CANCEL_HIT_WIDTH = 55;
constexpr std::int32_t BUTTON_HIT_HEIGHT = 20;

// The one source of button places for drawing, hovering and clicking, so a button moved here moves
// in all three. The default row serves the ids that have no case of their own, such as
// GUILD_CREATE and GUILD_CHOICE.
ButtonPlace ButtonsOf(std::int32_t id)
{
	switch (id) {
	case INVITE: return {30, 290, 80, 290, 15, 17, 19};
	case VOICE_SET: return {30, 240, 80, 240, 22, 23, 24};
	case PASSWORD: return {55, 95, 105, 95, 22, 23, 24};
	case LOBBY_SEARCH: return {75, 169, 145, 168, 22, 23, 24};
	case GUILD_EXPEL:
	case GUILD_NAME_QUOTE: return {110, 95, 160, 95, 25, 26, 27};
	case GUILD_MONEY: return {55, 125, 105, 125, 25, 26, 27};
	case GUILD_CLASS: return {55, 175, 105, 175, 25, 26, 27};
	case TEXT_REQUEST: return {90, 95, 160, 95, 25, 26, 27};
	default: return {55, 95, 105, 95, 25, 26, 27};
	}
}

// Both ends count, so a box 40 wide accepts 41 pixel columns.
bool Within(std::int32_t v, std::int32_t low, std::int32_t high)
{
	return v >= low && v <= high;
}

bool InBox(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	return Within(px, x, x + w) && Within(py, y, y + h);
}

// With an INVITE dialog at x 400, OK starts at 430 and accepts px from 430 to 470.
bool OverOk(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	const ButtonPlace b = ButtonsOf(d.id);
	return InBox(px, py, d.x + b.okX, d.y + b.okY, OK_HIT_WIDTH, BUTTON_HIT_HEIGHT);
}

bool OverCancel(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	const ButtonPlace b = ButtonsOf(d.id);
	return InBox(px, py, d.x + b.cancelX, d.y + b.cancelY, CANCEL_HIT_WIDTH, BUTTON_HIT_HEIGHT);
}

// Gives an empty text both for a missing box and for an empty one. OK actions that must tell the
// two apart call FindEditBox first.
std::wstring BoxText(std::int32_t id)
{
	const CEditBox* box = FindEditBox(id);
	if (box == nullptr)
		return std::wstring();
	const kr::RangeW text = box->GetText();
	return std::wstring(text.begin(), text.end());
}

// Measures first, converts into a string of that size, then shrinks it to the count really
// written, so no padding NULs travel with the text.
std::string ToCp949(std::wstring_view text)
{
	const kr::RangeW range(text.data(), text.size());
	std::string out(kr::textconv::MeasureCP949FromWide(range), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(range, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

// The reverse of ToCp949, with the same measure, convert and shrink steps.
std::wstring ToWide(std::string_view text)
{
	const kr::RangeA range(text.data(), text.size());
	std::wstring out(kr::textconv::MeasureWideFromCP949(range), L'\0');
	out.resize(kr::textconv::ConvertWideFromCP949(range, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

void Notice(std::uint32_t ms, std::uint32_t slot)
{
	ShowNotice(ms, GameTextTable.CText(slot));
}

// A room number typed by the player: decimal digits only, blanks around them allowed;
// 0 (no room) for anything else, so that letters never count as digits.
std::int32_t ParseRoomNumber(std::wstring_view text)
{
	while (!text.empty() && text.front() == L' ')
		text.remove_prefix(1);
	while (!text.empty() && text.back() == L' ')
		text.remove_suffix(1);
	// Nine digits reach 999999999 at most, which fits a 32-bit integer, so the sum below cannot
	// overflow. Leading zeros count towards the nine.
	if (text.empty() || text.size() > ROOM_NUMBER_DIGITS)
		return 0;
	std::int32_t n = 0;
	for (const wchar_t unit : text) {
		if (unit < L'0' || unit > L'9')
			return 0;
		// For "042" n goes 0, 4, 42, so leading zeros do no harm.
		n = n * 10 + (unit - L'0');
	}
	return n;
}

// Destroys the id's partner widgets and asks the sweep to remove the dialog.
void Close(CDlgBox& d)
{
	// Each partner destroyed here must match what EditBoxOf and the OK actions look up for the
	// same id. The default covers the dialogs that type into NAME_BOX.
	switch (d.id) {
	case INVITE:
		CConsole::Destroy(INVITE_NAME_BOX);
		CConsole::Destroy(CListBox::PLAYER_LIST);
		break;
	case VOICE_SET: CConsole::Destroy(CListBox::VOICE_LIST); break;
	case PASSWORD: CConsole::Destroy(PASSWORD_BOX); break;
	case LOBBY_SEARCH:
		CConsole::Destroy(ROOM_TITLE_BOX);
		CConsole::Destroy(ROOM_NUMBER_BOX);
		CConsole::Destroy(ITEM_NAME_BOX);
		break;
	case GUILD_MONEY: CConsole::Destroy(AMOUNT_BOX); break;
	default: CConsole::Destroy(NAME_BOX); break;
	}
	// Only a flag is set, so the caller may still read d after Close returns, as CancelAction
	// does.
	d.closeRequested = true;
}

// The focus alone tells which of the three searches the player means; 0 says that none of their
// boxes has it.
std::int32_t FocusedSearchBox()
{
	const CIS* focused = CConsole::Focused();
	if (focused == nullptr)
		return 0;
	switch (focused->id) {
	case ROOM_TITLE_BOX:
	case ROOM_NUMBER_BOX:
	case ITEM_NAME_BOX: return focused->id;
	default: return 0;
	}
}

// The box that receives typing for a dialog, or 0 when no box should. An invitation takes typing
// only while the by-name mark is set; otherwise the player comes from the list.
std::int32_t EditBoxOf(std::int32_t dialogId)
{
	switch (dialogId) {
	case INVITE: return InviteByName != 0 ? INVITE_NAME_BOX : 0;
	case VOICE_SET: return 0;
	case PASSWORD: return PASSWORD_BOX;
	case LOBBY_SEARCH: return FocusedSearchBox();
	case GUILD_MONEY: return AMOUNT_BOX;
	default: return NAME_BOX;
	}
}

// ---- OK actions -------------------------------------------------------------------------

int InviteOk(CDlgBox& d)
{
	if (InviteByName != 0) {
		// A missing box reads as an empty name here and gets the same notice.
		const std::wstring name = BoxText(INVITE_NAME_BOX);
		if (name.empty()) {
			Notice(INVITE_NOTICE_MS, EMPTY_INVITE_NAME_TEXT);
			// Releases the drawn button, since the dialog stays open after the refusal.
			d.okPressed = 0;
			return 1;
		}
		// The false marks an invitation being made; the same call with true is how an invitation
		// is declined.
		SendInvite(ToCp949(name), false);
	} else {
		const std::int32_t selected = SelectedUserInfoEntry;
		// The selection may be negative or past the end of the list; then nothing is sent, yet the
		// dialog still closes. The sign is tested before the cast because -1 would turn into a
		// huge unsigned number.
		if (selected >= 0 && static_cast<std::uint32_t>(selected) < UserInfoCount()) {
			const kr::RangeW name = GetUserInfoName(static_cast<std::uint32_t>(selected));
			SendInvite(ToCp949(std::wstring_view(name.begin(), name.Size())), false);
		}
	}
	Close(d);
	// Reset so that the next opening starts with the list and not the typed name.
	InviteByName = 0;
	return 1;
}

int VoiceSetOk(CDlgBox& d)
{
	// The lab screen opens the list with the dialog; without it there is nothing to choose.
	if (const CListBox* list = FindListBox(CListBox::VOICE_LIST)) {
		const std::int32_t row = list->selected;
		// List rows run one behind the set numbers, with the last one wrapping to the start: row 0
		// gives set 1, row 8 gives set 9 and row 9 gives set 0.
		CurrentVoiceSet = row == 9 ? GetVoiceSet(0) : GetVoiceSet(static_cast<unsigned>(row + 1));
	}
	Close(d);
	return 1;
}

int LobbySearchOk(CDlgBox& d)
{
	// All three searches are dropped without the room manager, so the dialog just closes.
	CWRoomMngr* rooms = FindRoomManager();
	if (rooms == nullptr) {
		Close(d);
		return 1;
	}
	// Which box has the focus picks the search. With the focus elsewhere OK does nothing and the
	// dialog stays open.
	switch (FocusedSearchBox()) {
	case ROOM_TITLE_BOX: {
		std::wstring filter = BoxText(ROOM_TITLE_BOX);
		// Cut to LOBBY_SEARCH_UNITS before the empty test, so the filter stored below never
		// exceeds that length.
		filter.resize(std::min<std::size_t>(filter.size(), LOBBY_SEARCH_UNITS));
		if (filter.empty()) {
			Notice(SHORT_NOTICE_MS, EMPTY_SEARCH_TEXT);
			d.okPressed = 0;
			return 1;
		}
		// The filter has to be stored before ShowTitleSearch, which is given no text of its own.
		RoomTitleFilter.AssignRange(kr::RangeW(filter.data(), filter.size()));
		rooms->ShowTitleSearch();
		Close(d);
		return 1;
	}
	case ROOM_NUMBER_BOX: {
		// A result of 0 stands for blank or malformed input as well as a typed 0, and none of them
		// sends a join. The dialog closes in every case, also when no such room is listed.
		const std::int32_t n = ParseRoomNumber(BoxText(ROOM_NUMBER_BOX));
		if (n > 0) {
			// The kind to match is the one at position n, as the server's numbering has it.
			if (const RoomListEntry* room = rooms->rooms.Find(n, rooms->rooms.KindAt(n))) {
				// Set before the join request because the password dialog shows this number and
				// its OK joins the room it names.
				SelectedRoomNumber = n;
				SendJoinRoom(static_cast<std::uint32_t>(n), room->password != 0, 0);
			}
		}
		Close(d);
		return 1;
	}
	case ITEM_NAME_BOX: {
		std::wstring text = BoxText(ITEM_NAME_BOX);
		text.resize(std::min<std::size_t>(text.size(), LOBBY_SEARCH_UNITS));
		ItemSearchText.Clear();
		// The text is stored even when it proves too short below, so ItemSearchText reflects the
		// last attempt and not the last search sent.
		ItemSearchText.AssignRange(kr::RangeW(text.data(), text.size()));
		// At least two UTF-16 units are needed. The count is taken before the CP949 conversion, so
		// it does not depend on how many bytes a character takes there.
		if (text.size() >= 2) {
			SendItemSearch(ToCp949(text));
			Close(d);
			// An item search popup that is already open is kept, so repeated searches do not stack
			// a second one.
			if (CConsole::Find(ITEM_SEARCH_POPUP) == nullptr)
				CConsole::Append(new CItemSearch());
		} else if (text.size() == 1) {
			Notice(SHORT_NOTICE_MS, SHORT_ITEM_NAME_TEXT);
		} else {
			Notice(SHORT_NOTICE_MS, EMPTY_SEARCH_TEXT);
			d.okPressed = 0;
		}
		return 1;
	}
	default: return 1;
	}
}

// The guild requests that send the typed name with one mode.
int GuildNameOk(CDlgBox& d, char mode, std::uint32_t emptySlot)
{
	// A missing box closes the dialog, while an empty box is refused and leaves it open. BoxText
	// alone could not tell these cases apart.
	if (FindEditBox(NAME_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	const std::wstring name = BoxText(NAME_BOX);
	if (name.empty()) {
		Notice(NOTICE_MS, emptySlot);
		// The 0 travels back through OkAction and LeftButtonUp as the message result; the dialog
		// stays open for another try.
		return 0;
	}
	SendGuildCommand(ToCp949(name), mode);
	Close(d);
	return 1;
}

// Sends no guild command itself: it opens a confirmation dialog that carries the typed name, and
// then closes this one.
int ExpelOk(CDlgBox& d)
{
	if (FindEditBox(NAME_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	const std::wstring name = BoxText(NAME_BOX);
	if (name.empty()) {
		Notice(NOTICE_MS, EMPTY_MEMBER_NAME_TEXT);
		return 0;
	}
	const std::string cp949 = ToCp949(name);
	// The range points into the local cp949 string, which therefore has to be a named variable
	// that outlives the call.
	AddDialog(EXPEL_CONFIRM, GUILD_CONFIRM_CODE, 445, 354, kr::RangeA(cp949.data(), cp949.size()));
	Close(d);
	return 1;
}

// The amount goes out as the typed text; no number is parsed or range-checked here.
// GuildMoneyWithdraw picks which of the two requests carries it.
int GuildMoneyOk(CDlgBox& d)
{
	if (FindEditBox(AMOUNT_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	const std::wstring amount = BoxText(AMOUNT_BOX);
	if (amount.empty()) {
		Notice(NOTICE_MS, EMPTY_AMOUNT_TEXT);
		return 0;
	}
	if (GuildMoneyWithdraw != 0)
		SendWithdrawAmount(ToCp949(amount));
	else
		SendDepositAmount(ToCp949(amount));
	Close(d);
	return 1;
}

// The option picks the row and the class the column: option 1 with class 2 gives '5', option 0
// with class 2 gives '2'. Both rows start with '0', so the option has no effect for class 0.
char GuildClassMode()
{
	static constexpr char MODES[2][4] = {{'0', '1', '2', '3'}, {'0', '4', '5', '6'}};
	// The choice is a global that other code can write, so it is clamped before it indexes the
	// table.
	const std::int32_t choice = std::clamp(GuildClassChoice, 0, 3);
	const std::int32_t option = GuildClassOption == 1 ? 1 : 0;
	return MODES[option][choice];
}

int GuildClassOk(CDlgBox& d)
{
	if (FindEditBox(NAME_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	// With an option chosen for a class the request names nobody, whatever was typed.
	const bool nameless = GuildClassChoice != 0 && GuildClassOption == 1;
	const std::wstring name = nameless ? std::wstring() : BoxText(NAME_BOX);
	if (!nameless && name.empty()) {
		Notice(NOTICE_MS, EMPTY_CLASS_NAME_TEXT);
		return 0;
	}
	SendGuildCommand(ToCp949(name), GuildClassMode());
	Close(d);
	return 1;
}

// The request is the same as for the other guild names, with mode '8' for choice 1 and '7' for
// anything else.
int GuildChoiceOk(CDlgBox& d)
{
	if (FindEditBox(NAME_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	const std::wstring name = BoxText(NAME_BOX);
	if (name.empty()) {
		Notice(NOTICE_MS, EMPTY_CLASS_NAME_TEXT);
		return 0;
	}
	SendGuildCommand(ToCp949(name), GuildChoice == 1 ? '8' : '7');
	Close(d);
	return 1;
}

// Follows the pattern of the guild name actions, but sends through SendDialogTextI and so needs no
// mode.
int TextRequestOk(CDlgBox& d)
{
	if (FindEditBox(NAME_BOX) == nullptr) {
		Close(d);
		return 1;
	}
	const std::wstring text = BoxText(NAME_BOX);
	if (text.empty()) {
		Notice(NOTICE_MS, EMPTY_REQUEST_TEXT);
		return 0;
	}
	SendDialogTextI(ToCp949(text));
	Close(d);
	return 1;
}

// The id's OK action; false where it refuses an empty text.
int OkAction(CDlgBox& d)
{
	switch (d.id) {
	case INVITE: return InviteOk(d);
	case VOICE_SET: return VoiceSetOk(d);
	case PASSWORD:
		// The join request sends the typed password and destroys the box and this dialog:
		// nothing of the dialog may be touched after it.
		SendJoinRoom(SelectedRoomNumber, true, 0);
		return 1;
	case LOBBY_SEARCH: return LobbySearchOk(d);
	case GUILD_CREATE: return GuildNameOk(d, '!', EMPTY_GUILD_NAME_TEXT);
	case GUILD_NAME_AMP: return GuildNameOk(d, '&', EMPTY_GUILD_NAME_TEXT);
	case GUILD_EXPEL: return ExpelOk(d);
	case GUILD_NAME_QUOTE: return GuildNameOk(d, '"', EMPTY_MEMBER_NAME_TEXT);
	case GUILD_MONEY: return GuildMoneyOk(d);
	case GUILD_NAME_COMMA: return GuildNameOk(d, ',', EMPTY_NICKNAME_TEXT);
	case GUILD_CLASS: return GuildClassOk(d);
	case GUILD_CHOICE: return GuildChoiceOk(d);
	case TEXT_REQUEST: return TextRequestOk(d);
	default: return 1;
	}
}

// JoinPasswordPending is cleared so that a cancelled password does not leave a join waiting for
// one.
int CancelAction(CDlgBox& d)
{
	if (d.id == PASSWORD)
		JoinPasswordPending = 0;
	Close(d);
	// Reading the id after Close works because Close leaves the dialog object in place. Cancel
	// resets the by-name mark just as OK does.
	if (d.id == INVITE)
		InviteByName = 0;
	return 1;
}

// Enter confirms only the invitation and the text request. In the voice dialog it closes without
// applying the selected row; elsewhere it is used up with no effect.
int EnterAction(CDlgBox& d)
{
	switch (d.id) {
	case INVITE:
	case TEXT_REQUEST: return OkAction(d);
	case VOICE_SET:
		Close(d);
		return 1;
	default: return 1;
	}
}

// ---- mouse ------------------------------------------------------------------------------

void ChoiceClick(std::int32_t id, std::int32_t px, std::int32_t py)
{
	switch (id) {
	case GUILD_MONEY:
		if (Within(py, 400, 416)) {
			if (Within(px, 460, 476))
				GuildMoneyWithdraw = 0;
			else if (Within(px, 525, 561))
				GuildMoneyWithdraw = 1;
		}
		break;
	case GUILD_CLASS:
		// Rows are 20 apart and 16 high: row 2 covers y 320 to 336, and a click in the gap from
		// 337 to 339 changes nothing.
		if (Within(px, 460, 476))
			for (std::int32_t row = 0; row < 4; ++row)
				if (Within(py, 280 + 20 * row, 296 + 20 * row))
					GuildClassChoice = row;
		if (Within(py, 420, 436)) {
			if (Within(px, 460, 476))
				GuildClassOption = 0;
			else if (Within(px, 525, 541))
				GuildClassOption = 1;
		}
		break;
	case GUILD_CHOICE:
		if (Within(py, 380, 396)) {
			if (Within(px, 460, 476))
				GuildChoice = 0;
			else if (Within(px, 525, 561))
				GuildChoice = 1;
		}
		break;
	default: break;
	}
}

// The search dialog's rows: a click gives a box the focus and empties the other two.
void SearchRowClick(std::int32_t px, std::int32_t py)
{
	std::int32_t chosen = 0;
	if (Within(px, 440, 593) && Within(py, 344, 366))
		chosen = ROOM_TITLE_BOX;
	else if (Within(px, 440, 593) && Within(py, 372, 394))
		chosen = ROOM_NUMBER_BOX;
	else if (Within(px, 440, 623) && Within(py, 400, 422))
		chosen = ITEM_NAME_BOX;
	if (chosen == 0)
		return;
	// The other boxes lose the focus before the chosen one gains it. Emptying them leaves a single
	// search text on show, in line with LobbySearchOk, which reads only the focused box.
	for (const std::int32_t other : {ROOM_TITLE_BOX, ROOM_NUMBER_BOX, ITEM_NAME_BOX}) {
		if (other == chosen)
			continue;
		if (CEditBox* box = FindEditBox(other)) {
			ReleaseFocus(box);
			box->SetText(nullptr, nullptr);
		}
	}
	if (CEditBox* box = FindEditBox(chosen))
		CConsole::MoveFocus(box);
}

// Unlike the choice boxes this mark is placed relative to the dialog. The comparisons are strict,
// so the border of the 10 by 10 square that DrawTexts draws does not react.
void InviteCheckClick(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	if (!(px > d.x + 22 && px < d.x + 32 && py > d.y + 240 && py < d.y + 250))
		return;
	InviteByName = InviteByName != 0 ? 0 : 1;
	// The focus follows the mark: setting it lets the player type a name at once, and clearing it
	// takes the focus back from the box.
	if (CEditBox* box = FindEditBox(INVITE_NAME_BOX)) {
		if (InviteByName != 0)
			CConsole::MoveFocus(box);
		else
			ReleaseFocus(box);
	}
}

// The row and mark clicks come first because they only move the focus or flip the mark. The button
// actions come last, and d is not used after them, since a password join destroys the dialog.
int LeftButtonUp(CDlgBox& d, std::int32_t px, std::int32_t py)
{
	if (d.id == LOBBY_SEARCH)
		SearchRowClick(px, py);
	if (d.id == INVITE)
		InviteCheckClick(d, px, py);
	// Only the release position counts; okPressed serves the drawing and is not tested here.
	if (OverOk(d, px, py))
		return OkAction(d);
	if (OverCancel(d, px, py))
		return CancelAction(d);
	return 1;
}

// ---- drawing ----------------------------------------------------------------------------

std::wstring Slot(std::uint32_t slot)
{
	const kr::RangeW text = GameTextTable.Text(slot);
	return std::wstring(text.begin(), text.Size());
}

// With no arguments a conversion in the slot stays as its own text, but "%%" still becomes a
// single percent sign.
std::wstring FormatSlot(std::uint32_t slot)
{
	return FormatDialogText(Slot(slot), {});
}

std::wstring FormatSlotWithRoom(std::uint32_t slot)
{
	return FormatDialogText(Slot(slot), {SelectedRoomNumber});
}

void Text(std::int32_t x, std::int32_t y, const std::wstring& text)
{
	RendererInstance->DrawText(x, y, text.data(), text.data() + text.size(), 0);
}

// Centred on x 512 at 3 pixels a UTF-16 unit.
void WideCentred(std::int32_t y, const std::wstring& text)
{
	// A text of 20 units starts at 512 - 60 = 452, which amounts to assuming 6 pixels a unit.
	Text(512 - 3 * static_cast<std::int32_t>(text.size()), y, text);
}

// Leaves the centring to the font and so does not rely on the fixed unit width of WideCentred.
void FontCentred(std::int32_t y, const std::wstring& text)
{
	RendererInstance->GetFont(0).DrawTextCentered(512, y, text.data(), text.data() + text.size());
}

void ChoiceBox(std::int32_t x, std::int32_t y)
{
	RendererInstance->DrawRectI(x, y, x + 16, y + 16, CHOICE_BOX_COLOUR, true, true, BLEND_BY_ALPHA);
}

void ChoiceMark(std::int32_t x, std::int32_t y)
{
	DrawUiSprite(UiSheet::RoomCreatePopup, CHOICE_MARK_FRAME, x, y);
}

// Mixes positions relative to the dialog with fixed screen positions. The fixed ones belong to the
// choice and search rows and have to agree with ChoiceClick and SearchRowClick.
void DrawTexts(const CDlgBox& d)
{
	const std::int32_t x = d.x;
	const std::int32_t y = d.y;
	switch (d.id) {
	case INVITE:
		Text(x + 22, y + 22, Slot(304));
		Text(x + 35, y + 250, Slot(305));
		// This is the square InviteCheckClick tests; InviteByName goes in as a drawing flag, so
		// the square's look follows the choice.
		RendererInstance->DrawRectI(x + 22, y + 240, x + 32, y + 250, DIALOG_TEXT_COLOUR, InviteByName != 0, true,
			BLEND_BY_ALPHA);
		break;
	case VOICE_SET: Text(x + 22, y + 22, Slot(306)); break;
	case PASSWORD: {
		kr::TempWString formatted = kr::format(GameTextTable.Text(307), SelectedRoomNumber);
		std::wstring text(formatted.begin(), formatted.end());
		// Cut to 255 units, the same bound FormatDialogText keeps by default, because kr::format
		// does not go through it.
		text.resize(std::min(text.size(), DIALOG_TEXT_UNITS - 1));
		FontCentred(y + 40, text);
		break;
	}
	case LOBBY_SEARCH: {
		Text(440, 362, FormatSlotWithRoom(308));
		static constexpr std::uint32_t LINES[] = {309, 3241, 3242, 3243, 3244};
		static constexpr std::int32_t ROWS[] = {390, 418, 438, 458, 478};
		// LINES and ROWS run in parallel, so a line added to one needs a partner in the other.
		for (std::size_t i = 0; i < std::size(LINES); ++i)
			Text(440, ROWS[i], FormatSlot(LINES[i]));
		break;
	}
	case GUILD_CREATE: FontCentred(y + 40, Slot(310)); break;
	case GUILD_NAME_AMP: WideCentred(y + 40, FormatSlotWithRoom(311)); break;
	case GUILD_EXPEL: WideCentred(y + 40, FormatSlotWithRoom(312)); break;
	case GUILD_NAME_QUOTE:
		WideCentred(y + 32, FormatSlotWithRoom(316));
		WideCentred(y + 48, FormatSlotWithRoom(317));
		break;
	case GUILD_MONEY:
		WideCentred(y + 40, FormatSlot(322));
		ChoiceBox(460, 400);
		ChoiceBox(525, 400);
		Text(480, 414, Slot(324));
		Text(545, 414, Slot(325));
		// The mark is drawn after both boxes so that it lies on top of the chosen one.
		ChoiceMark(GuildMoneyWithdraw != 0 ? 525 : 460, 400);
		break;
	case GUILD_NAME_COMMA:
		WideCentred(y + 30, FormatSlotWithRoom(326));
		WideCentred(y + 48, FormatSlot(327));
		break;
	case GUILD_CLASS:
		WideCentred(y + 40, FormatSlot(330));
		for (std::int32_t row = 0; row < 4; ++row) {
			ChoiceBox(460, 280 + 20 * row);
			Text(480, 294 + 20 * row, Slot(331 + static_cast<std::uint32_t>(row)));
		}
		ChoiceMark(460, 280 + 20 * GuildClassChoice);
		// The option boxes appear only for a class other than 0, matching GuildClassMode, where
		// class 0 ignores the option.
		if (GuildClassChoice != 0) {
			ChoiceBox(460, 420);
			ChoiceBox(525, 420);
			Text(480, 434, Slot(338));
			Text(545, 434, Slot(339));
			// The two boxes are 65 apart: option 0 marks x 460 and option 1 marks x 525.
			ChoiceMark(460 + 65 * GuildClassOption, 420);
		}
		break;
	case GUILD_CHOICE:
		WideCentred(y + 40, FormatSlot(340));
		ChoiceBox(460, 380);
		ChoiceBox(525, 380);
		Text(480, 394, Slot(338));
		Text(545, 394, Slot(339));
		ChoiceMark(460 + 65 * GuildChoice, 380);
		break;
	case TEXT_REQUEST: {
		const std::wstring request = FormatSlot(328);
		// This dialog centres its lines on x 499 and not 512, so WideCentred does not fit.
		Text(499 - 3 * static_cast<std::int32_t>(request.size()), y + 54, request);
		// strnlen stops at ROOM_TITLE_BYTES in case the title fills its buffer without a NUL. The
		// view refers to the temporary string from ToWide, which lives until the end of this
		// statement; FormatDialogText has copied it into its own result by then.
		const std::wstring title = FormatDialogText(Slot(329), {std::wstring_view(ToWide(std::string_view(CurrentRoomTitle, strnlen(CurrentRoomTitle, ROOM_TITLE_BYTES))))});
		Text(499 - 3 * static_cast<std::int32_t>(title.size()), y + 30, title);
		break;
	}
	default: break;
	}
}

void DrawButtons(const CDlgBox& d)
{
	const ButtonPlace b = ButtonsOf(d.id);
	// Hover comes before pressed: a button held down with the pointer moved off it is drawn in its
	// normal look.
	const std::uint32_t ok = d.okHover == 0 ? b.okNormal : (d.okPressed != 0 ? b.okPressed : b.okHover);
	DrawUiSprite(UiSheet::WindowFrame, ok, d.x + b.okX, d.y + b.okY);
	DrawDialogButton(DialogButton::Cancel, d.x + b.cancelX, d.y + b.cancelY, d.cancelHover != 0, d.cancelPressed != 0);
}

// ---- formatting -------------------------------------------------------------------------

struct Conversion {
	// Filled in by ReadConversion and used by Convert; each attempt starts from a fresh one.
	bool leftAlign = false, zeroPad = false, plus = false, space = false;
	std::size_t width = 0;
	std::size_t precision = 0;
	bool hasPrecision = false;
	wchar_t type = 0;
};

// The widest field a conversion may ask for: no text of the dialogs is that long.
constexpr std::size_t MAX_FIELD = DIALOG_TEXT_UNITS;

// Reads the conversion after a '%' at text[i]; the index past it, or 0 when none starts there.
std::size_t ReadConversion(std::wstring_view text, std::size_t i, Conversion& c)
{
	// Reads flags, width, precision, length letters and type in that order. For "%05.2ld" at index
	// 0 it finds zeroPad, width 5, precision 2, skips the l and returns 7. A valid end is at least
	// i + 2, which leaves 0 free to mean no conversion.
	std::size_t p = i + 1;
	for (; p < text.size(); ++p) {
		const wchar_t f = text[p];
		// A blank is a flag too, so "5% down" holds a valid d conversion; a template needs "%%"
		// there to keep its percent sign. '#' is accepted but changes nothing.
		if (f == L'-') c.leftAlign = true;
		else if (f == L'0') c.zeroPad = true;
		else if (f == L'+') c.plus = true;
		else if (f == L' ') c.space = true;
		else if (f != L'#') break;
	}
	for (; p < text.size() && text[p] >= L'0' && text[p] <= L'9'; ++p)
		c.width = std::min(c.width * 10 + static_cast<std::size_t>(text[p] - L'0'), MAX_FIELD);
	if (p < text.size() && text[p] == L'.') {
		c.hasPrecision = true;
		for (++p; p < text.size() && text[p] >= L'0' && text[p] <= L'9'; ++p)
			c.precision = std::min(c.precision * 10 + static_cast<std::size_t>(text[p] - L'0'), MAX_FIELD);
	}
	// Length letters are skipped because the argument's own type settles its size.
	while (p < text.size() && (text[p] == L'l' || text[p] == L'h'))
		++p;
	if (p >= text.size())
		return 0;
	switch (text[p]) {
	case L's': case L'S': case L'd': case L'i': case L'u': case L'x': case L'X': case L'c':
		c.type = text[p];
		return p + 1;
	default: return 0;
	}
}

// Builds the number from its last digit forwards: 255 in base 16 gives "f", then "ff". The loop
// runs at least once, so 0 yields "0" and not an empty text.
std::wstring Digits(std::uint64_t v, unsigned base, bool upper)
{
	const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
	std::wstring out;
	do {
		out.insert(out.begin(), digits[v % base]);
		v /= base;
	} while (v != 0);
	return out;
}

// The conversion filled with the argument; false when the argument does not suit it.
bool Convert(const Conversion& c, const WideTextArg& arg, std::wstring& out)
{
	std::wstring body;
	std::wstring sign;
	const bool text = c.type == L's' || c.type == L'S';
	// Tested before anything is appended, so a refusal leaves out untouched and the caller can
	// copy the conversion as plain text.
	if (text != (arg.type == WideTextArg::Type::Text))
		return false;
	if (text) {
		// Precision cuts texts only: "%.3s" with "abcdef" gives "abc". For numbers it is read but
		// has no effect.
		body.assign(arg.text.substr(0, c.hasPrecision ? c.precision : arg.text.size()));
	} else if (c.type == L'c') {
		body.assign(1, static_cast<wchar_t>(arg.number));
	} else if (c.type == L'd' || c.type == L'i') {
		const std::int64_t v = arg.number;
		// The sign is kept apart from the digits so that zero padding can go between them.
		sign = v < 0 ? L"-" : (c.plus ? L"+" : (c.space ? L" " : L""));
		body = Digits(static_cast<std::uint64_t>(v < 0 ? -v : v), 10, false);
	} else {
		// Unsigned and hexadecimal types see the low 32 bits, so -1 prints as 4294967295 or
		// ffffffff.
		const std::uint32_t v = static_cast<std::uint32_t>(arg.number);
		body = c.type == L'u' ? Digits(v, 10, false) : Digits(v, 16, c.type == L'X');
	}
	const std::size_t length = sign.size() + body.size();
	const std::size_t pad = c.width > length ? c.width - length : 0;
	// Left alignment wins over zero padding. With -42, "%05d" gives "-0042", "%5d" gives two
	// blanks and "-42", and "%-5d" puts the blanks behind. Texts and single characters are padded
	// with blanks only.
	if (c.leftAlign)
		out.append(sign).append(body).append(pad, L' ');
	else if (c.zeroPad && !text && c.type != L'c')
		out.append(sign).append(pad, L'0').append(body);
	else
		out.append(pad, L' ').append(sign).append(body);
	return true;
}

}  // namespace

// The dynamic_cast also yields null when the id belongs to a widget of another kind, so callers
// need one null test for both cases.
CListBox* FindListBox(std::int32_t id)
{
	return dynamic_cast<CListBox*>(CConsole::Find(id));
}

std::wstring FormatDialogText(std::wstring_view templateText, std::initializer_list<WideTextArg> args,
	std::size_t capacity)
{
	// Walks the template once and appends to out. Argument text is never scanned again, so a
	// percent sign typed by a player stays plain text. "Room %d" with 12 becomes "Room 12".
	std::wstring out;
	const WideTextArg* next = args.begin();
	std::size_t i = 0;
	// Leaves room for a NUL in the caller's terms; a capacity of 0 is handled apart because 0 - 1
	// would wrap to a huge limit.
	const std::size_t limit = capacity == 0 ? 0 : capacity - 1;
	while (i < templateText.size() && out.size() < limit) {
		const wchar_t unit = templateText[i];
		if (unit == kr::FORMAT_MARK && i + 1 < templateText.size() && templateText[i + 1] == kr::FORMAT_PLACEHOLDER &&
			next != args.end()) {
			const WideTextArg& arg = *next++;
			out.append(arg.type == WideTextArg::Type::Text ? std::wstring(arg.text) : std::to_wstring(arg.number));
			i += 2;
			continue;
		}
		// Tested before the conversions, so an escaped percent sign takes no argument.
		if (unit == L'%' && i + 1 < templateText.size() && templateText[i + 1] == L'%') {
			out.push_back(L'%');
			i += 2;
			continue;
		}
		if (unit == L'%') {
			Conversion c;
			const std::size_t end = ReadConversion(templateText, i, c);
			if (end != 0 && next != args.end() && Convert(c, *next, out)) {
				// The argument is used up only on success; after a refusal the same one is offered
				// to the next placeholder.
				++next;
				i = end;
				continue;
			}
		}
		// A '%' that starts nothing usable is copied alone, and the units behind it follow one by
		// one in later rounds.
		out.push_back(unit);
		++i;
	}
	// The loop checks the length only between steps, so one long argument or a wide field can
	// overshoot the limit and is cut here.
	if (out.size() > limit) {
		out.resize(limit);
	}
	// A high surrogate left at the end lost its partner to the cut.
	if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF && out.size() == limit)
		out.pop_back();
	return out;
}

void DrawInputDialog(CDlgBox& d)
{
	if (RendererInstance == nullptr)
		return;
	// Some frames are widened evenly round the dialog: 25 to the left goes with 50 more width.
	// Only the frame grows; buttons and hit tests still count from d.x and d.y.
	switch (d.id) {
	case INVITE: DrawDialogFrame(d.x - 5, d.y - 10, d.width + 10, d.height + 20, DIALOG_FRAME_COLOUR); break;
	case VOICE_SET: DrawDialogFrame(d.x, d.y, d.width, d.height + 15, DIALOG_FRAME_COLOUR); break;
	case GUILD_NAME_AMP:
	case GUILD_EXPEL: DrawDialogFrame(d.x - 25, d.y, d.width + 50, d.height, DIALOG_FRAME_COLOUR); break;
	case GUILD_NAME_QUOTE:
	case GUILD_NAME_COMMA: DrawDialogFrame(d.x - 50, d.y, d.width + 100, d.height, DIALOG_FRAME_COLOUR); break;
	default: DrawDialogFrame(d.x, d.y, d.width, d.height, DIALOG_FRAME_COLOUR); break;
	}
	// Set before DrawTexts because none of its text helpers sets a colour of its own.
	RendererInstance->textColor = DIALOG_TEXT_COLOUR;
	DrawTexts(d);
	DrawButtons(d);
}

int OnInputDialogMessage(CDlgBox& d, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// The halves are read as unsigned, so a coordinate of -1 becomes 65535 and misses every box.
	const std::int32_t px = static_cast<std::int32_t>(lParam & 0xFFFF);
	const std::int32_t py = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);

	// Clicks over the list go to it.
	if (message != WM_KEYDOWN) {
		CIS* list = nullptr;
		// The list area counts only while the invitation picks from the list; with the by-name
		// mark set the same clicks stay with the dialog.
		if (d.id == INVITE && InviteByName == 0 && Within(px, 427, 556) && Within(py, 257, 453))
			list = CConsole::Find(CListBox::PLAYER_LIST);
		else if (d.id == VOICE_SET && Within(px, 427, 530) && Within(py, 257, 437))
			list = CConsole::Find(CListBox::VOICE_LIST);
		if (list != nullptr)
			return list->OnMessage(window, message, wParam, lParam);
	}

	if (IsTypingMessage(message)) {
		// Enter is taken before the edit box can see it, so it never reaches the box as a typed
		// character.
		if (wParam == 13 && (message == WM_KEYDOWN || message == WM_CHAR || message == WM_IME_CHAR))
			return EnterAction(d);
		const std::int32_t boxId = EditBoxOf(d.id);
		CEditBox* box = boxId != 0 ? FindEditBox(boxId) : nullptr;
		// Without a box to take it the typing is reported as not handled.
		return box != nullptr ? box->OnMessage(window, message, wParam, lParam) : 0;
	}

	switch (message) {
	case WM_MOUSEMOVE:
		d.okHover = OverOk(d, px, py) ? 1 : 0;
		// Cancel is considered only when OK is not hit, so at most one button is lit.
		d.cancelHover = d.okHover == 0 && OverCancel(d, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		d.okPressed = OverOk(d, px, py) ? 1 : 0;
		d.cancelPressed = d.okPressed == 0 && OverCancel(d, px, py) ? 1 : 0;
		// Choices change on the press, while the buttons act on the release.
		ChoiceClick(d.id, px, py);
		return 1;
	case WM_LBUTTONUP: return LeftButtonUp(d, px, py);
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP: return 1;
	default: return 0;
	}
}
