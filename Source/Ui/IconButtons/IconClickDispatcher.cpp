/*
 * A press only marks the button and picks a sound; the action waits for the release, which chooses
 * one of three handlers by ScreenState. The battle handler works by id ranges, the guild handler
 * and the menu handler by a switch over single ids. What they share lives in globals such as
 * LocalGuildRank, IsRoomMaster and PendingScreenRequest, so the same id can act differently from
 * click to click. The battle and guild handlers answer true for every id, the menu handler only
 * for the three room slot buttons.
 */
#include "Ui/IconButtons/IconClickDispatcher.h"

#include <cstdint>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Net/LocalGuildRank.h"
#include "Net/Requests.h"
#include "Net/RoomRequests.h"
#include "Net/RoomState.h"
#include "Render/Device/G3D.h"
#include "Screens/ChannelRing.h"
#include "Screens/ReplayChoice.h"
#include "Screens/RoomScreenState.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenRequests.h"
#include "Screens/WindowOps.h"
#include "Screens/ScreenState.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/Dialogs/InputDialogs.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"

namespace {

// Click sounds.
constexpr std::int32_t ROOM_CLICK_SOUND = 26;
constexpr std::int32_t BATTLE_CLICK_SOUND = 19;
constexpr std::int32_t PLAIN_CLICK_SOUND = 1;

// Type codes of what the buttons open.
constexpr std::int32_t INPUT_DIALOG_CODE = 41;
constexpr std::int32_t GUILD_CONFIRM_CODE = 42;
constexpr std::int32_t ACTION_CONFIRM_CODE = 43;
constexpr std::int32_t REPLAY_DIALOG_CODE = 56;
constexpr std::int32_t LIST_CODE = 51;
constexpr std::int32_t ROOM_POPUP_CODE = 54;
constexpr std::int32_t LIST_POPUP_CODE = 55;

constexpr std::int32_t EXIT_BUTTON = 20098;
constexpr std::int32_t CONFIRM_WIDTH = 182;
constexpr std::int32_t CONFIRM_HEIGHT = 142;

// The button's request: value 0, then 0 and 8, as every room button sends it.
constexpr std::int32_t ROOM_REQUEST_B = 8;

// The notice of a refused guild button, and of a replay room started without its replay.
constexpr std::uint32_t GUILD_REFUSAL_MS = 1500;
constexpr std::uint32_t REPLAY_REFUSAL_MS = 1200;
constexpr std::uint32_t NO_REPLAY_SLOT = 575;

// Both ends belong to the range: 12011 is still in the first skill range, 12012 already in the
// second.
bool InRange(std::int32_t id, std::int32_t first, std::int32_t last)
{
	return id >= first && id <= last;
}

void Notice(std::uint32_t ms, std::uint32_t slot)
{
	ShowNotice(ms, GameTextTable.CText(slot));
}

// An edit box with its column limit. In the guild it then takes the focus.
CEditBox* EditBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t columns)
{
	CEditBox* box = AddEditBox(id, x, y, w, h);
	// The box can come back null; the limit is then skipped and null is returned.
	if (box != nullptr)
		box->line.limit = columns;
	return box;
}

// --- the battle ----------------------------------------------------------------------

struct SkillRange {
	std::int32_t first;
	std::int32_t last;
};
// The floating skill box, the skill row, and the two small skill boxes.
constexpr SkillRange SKILL_RANGES[] = {{12000, 12011}, {12012, 12023}, {12024, 12035}, {12036, 12047}};

bool ReleaseInBattle(std::int32_t id)
{
	// The dialog is centred from the current client size: at 1024 x 768 its corner is (1024 - 182)
	// / 2 = 421 and (768 - 142) / 2 = 313.
	if (id == EXIT_BUTTON) {
		OpenConfirmDialog((ClientSize.width - CONFIRM_WIDTH) / 2, (ClientSize.height - CONFIRM_HEIGHT) / 2);
		return true;
	}
	for (const SkillRange& range : SKILL_RANGES) {
		if (InRange(id, range.first, range.last)) {
			// The slot is counted from the start of its own range, so 12014 gives 12014 - 12012 =
			// 2, the same slot as 12002, 12026 and 12038.
			CurrentSkillDeck().UseSkill(id - range.first);
			return true;
		}
	}
	// Commands take the whole id, not an offset as the skills do.
	if (InRange(id, 10000, 11012)) {
		ExecuteCommand(id);
		return true;
	}
	// An id that no branch above took ends targeting and still counts as handled.
	TargetingMode = 0;
	return true;
}

// --- the guild square and the guild --------------------------------------------------

// The buttons that give the focus up before they act, so that the dialog they open gets it.
constexpr std::int32_t FOCUS_RELEASING[] = {20016, 20017, 20020, 20022, 20023, 20024, 20025, 20026, 20029,
	20030, 20032, 20033, 20034};

constexpr std::int32_t GUILD_NAME_BOX = 46;
constexpr std::int32_t GUILD_NUMBER_BOX = 47;

// The rank of a guild's master; ranks 2 and 3 are its officers.
constexpr std::int32_t GUILD_MASTER = 1;
constexpr std::int32_t FOUNDING_LEVEL = 100;
constexpr std::int32_t FOUNDING_RATING = 300;

// One row holds a dialog and its single edit box. The box has its own coordinates, passed on as
// they are and not added to the dialog's. Seven of the rows below share box 46; only NUMBER_INPUT
// uses 47.
struct GuildInput {
	std::int32_t dialog;
	std::int32_t x, y, w, h;
	std::int32_t box;
	std::int32_t boxX, boxY, boxW, boxH;
	std::uint32_t columns;
};
constexpr GuildInput FOUND_GUILD = {20084, 412, 314, 200, 140, GUILD_NAME_BOX, 455, 369, 160, 16, 20};
constexpr GuildInput MASTER_INPUT = {20085, 412, 314, 200, 140, GUILD_NAME_BOX, 455, 369, 160, 16, 20};
constexpr GuildInput OFFICER_INPUT = {20086, 362, 234, 300, 220, GUILD_NAME_BOX, 475, 289, 96, 16, 12};
constexpr GuildInput NAME_INPUT = {20087, 362, 234, 300, 220, GUILD_NAME_BOX, 475, 289, 96, 16, 12};
constexpr GuildInput NUMBER_INPUT = {20088, 412, 314, 200, 170, GUILD_NUMBER_BOX, 485, 369, 80, 16, 10};
constexpr GuildInput TEXT_INPUT = {20089, 412, 314, 200, 140, GUILD_NAME_BOX, 455, 369, 160, 16, 20};
constexpr GuildInput TALL_INPUT = {20112, 412, 214, 200, 280, GUILD_NAME_BOX, 455, 259, 160, 16, 20};
constexpr GuildInput MIDDLE_INPUT = {20113, 412, 314, 200, 200, GUILD_NAME_BOX, 455, 353, 160, 16, 20};

void OpenGuildInput(const GuildInput& input)
{
	// The order matters: the box must exist before it can be focused by its id.
	CConsole::CreateAtFront(input.dialog, INPUT_DIALOG_CODE, input.x, input.y, input.w, input.h);
	EditBox(input.box, input.boxX, input.boxY, input.boxW, input.boxH, input.columns);
	FocusWindowById(input.box);
}

bool ReleaseInGuild(CIconBttn& button)
{
	const std::int32_t id = button.id;
	for (const std::int32_t releasing : FOCUS_RELEASING) {
		// Focus is given up only if this button holds it; when another window has it, it stays
		// there.
		if (id == releasing && CConsole::Focused() == &button) {
			ReleaseFocus(&button);
			break;
		}
	}
	switch (id) {
	case EXIT_BUTTON:
	case 20028: SendLobbyAction('"'); break;
	case 20005: PendingScreenRequest = 5; break;
	case 20016:
		// All three conditions must hold: level 120 with a rating of 299 gets the notice, and so
		// does a player who is already a guild's master.
		if (PlayerLevel >= FOUNDING_LEVEL && PlayerSecondRating >= FOUNDING_RATING && LocalGuildRank != GUILD_MASTER)
			OpenGuildInput(FOUND_GUILD);
		else
			Notice(GUILD_REFUSAL_MS, 571);
		break;
	case 20017:
	case 20029:
		if (LocalGuildRank == GUILD_MASTER)
			OpenGuildInput(MASTER_INPUT);
		else
			Notice(GUILD_REFUSAL_MS, 572);
		break;
	case 20018: SendGuildCommand("", '%'); break;
	case 20019: SendGuildWhere(); break;
	case 20020:
	case 20030:
		// Ranks 1, 2 and 3 pass; 0 or 4 gets the notice instead.
		if (LocalGuildRank >= 1 && LocalGuildRank <= 3) {
			OpenGuildInput(OFFICER_INPUT);
		} else {
			Notice(GUILD_REFUSAL_MS, 573);
			FocusWindowById(GUILD_NAME_BOX);
		}
		break;
	case 20021:
	case 20031: CConsole::CreateAtFront(20058, GUILD_CONFIRM_CODE, 445, 354, 64, 32); break;
	case 20022: OpenGuildInput(NAME_INPUT); break;
	case 20023:
	case 20032: OpenGuildInput(NUMBER_INPUT); break;
	case 20024: OpenGuildInput(TEXT_INPUT); break;
	case 20025:
	case 20033: OpenGuildInput(TALL_INPUT); break;
	case 20026:
	case 20034: OpenGuildInput(MIDDLE_INPUT); break;
	case 20027: ShowScreenHelp(); break;
	default: break;
	}
	return true;
}

// --- every other screen --------------------------------------------------------------

constexpr std::int32_t INVITATION_DIALOG = 20055;
constexpr std::int32_t REPLAY_DIALOG = 20067;

// 0 means that the mode has no popup; the caller tests for it before creating one.
std::int32_t RoomPopupOfMode(std::int32_t mode)
{
	switch (mode) {
	case 6: return 20108;  // battle room
	case 7: return 20107;  // quest room
	case 8: return 20109;  // exchange room
	default: return 0;
	}
}


void OpenInvitation()
{
	// With the dialog already open a second click does nothing, so its windows are not created
	// twice and the entries are not released again.
	if (IsRoomMaster == 0 || CConsole::Find(INVITATION_DIALOG) != nullptr)
		return;
	CConsole::CreateAppended(INVITATION_DIALOG, INPUT_DIALOG_CODE, 407, 224, 170, 320);
	CConsole::CreateAppended(20102, LIST_CODE, 429, 257, 127, 196);
	// The list shows the channel's players; the server sends them again.
	ReleaseUserInfoEntries();
	// This must follow the release above, so that the old entries are gone before new ones are
	// asked for.
	RunChatCommand(kr::RangeW(L"invite"));
	InviteByName = 0;
	EditBox(41, 432, 479, 128, 32, 12);
}

void OpenReplayChoice()
{
	// The same guard as for the invitation: room master only, and one dialog at a time.
	if (IsRoomMaster == 0 || CConsole::Find(REPLAY_DIALOG) != nullptr)
		return;
	CConsole::CreateAppended(REPLAY_DIALOG, REPLAY_DIALOG_CODE, 352, 259, 320, 250);
	CConsole::CreateAppended(20105, LIST_CODE, 374, 302, 277, 108);
	EditBox(45, 377, 429, 327, 50, 30);
}

// A replay room's master starts only with a replay whose description is loaded.
void StartRoom()
{
	// Only a master in play mode is checked; everyone else goes straight to the request below.
	if (IsRoomMaster != 0 && ReplayRecorder::mode == ReplayMode::Play) {
		if (ChosenReplayName[0] == '\0') {
			Notice(REPLAY_REFUSAL_MS, NO_REPLAY_SLOT);
			return;
		}
		// A replay is chosen but its description is not loaded: the click is dropped without a
		// notice, and a later one can succeed.
		if (ReplayDescriptionLoaded == 0)
			return;
	}
	SendRoomRequest(20000, 0, 0, ROOM_REQUEST_B);
}

bool ReleaseOnMenuScreen(std::int32_t id, HWND window)
{
	switch (id) {
	case 20006:
		// Posted, so the key goes through the message queue and is handled after this click has
		// returned.
		PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
		return false;
	case 20002:
		// The chat field is detached even when the mode has no popup to open.
		CConsole::DetachChatField();
		if (const std::int32_t popup = RoomPopupOfMode(ScreenMode))
			CConsole::CreateAppended(popup, ROOM_POPUP_CODE, 319, 251, 386, 290);
		return false;
	case 20095: SendRoomSlotChoice('&'); return true;
	case 20096: SendRoomSlotChoice('\''); return true;
	case 20097: SendRoomSlotChoice('('); return true;
	case 48:
		// Sent rather than posted, so the window procedure has handled it before this call
		// returns.
		SendMessageW(window, WM_DESTROY, 0, 0);
		return false;
	case 20004:
		SendLeaveRequest();
		ChannelRing.turnStart = FrameTickOrWorldClock();
		ChannelRing.turnAnchor = 0;
		return false;
	// The screen buttons only record a number, and a later click overwrites it. The numbers do not
	// follow the ids: 20008 asks for 2, 20009 for 1.
	case 20008: PendingScreenRequest = 2; return false;
	case 20009: PendingScreenRequest = 1; return false;
	case 20010: PendingScreenRequest = 3; return false;
	case 20011: PendingScreenRequest = 4; return false;
	case 20012: PendingScreenRequest = 6; return false;
	case 20013: PendingScreenRequest = 7; return false;
	case 20014: PendingScreenRequest = 8; return false;
	case 20035:
		CConsole::CreateAppended(20077, ACTION_CONFIRM_CODE, 437, 309, 64, 32);
		return false;
	case 20036:
		CConsole::DetachChatField();
		// The page is requested from the current ListPopupPageStart before the popup is created.
		SendListPageRequest(ListPopupPageStart);
		CConsole::CreateAppended(20110, LIST_POPUP_CODE, 121, 69, 783, 600);
		return false;
	case 20007: OpenInvitation(); return false;
	case 20015: OpenReplayChoice(); return false;
	case 20000: StartRoom(); return false;
	default:
		// An id without a case, such as 20001, becomes the request code itself.
		SendRoomRequest(id, 0, 0, ROOM_REQUEST_B);
		return false;
	}
}

}  // namespace

// The ranges do not overlap, so the order of the tests is free. For example, 20004 gives 26, 12005
// gives 19 and 20016 gives -1.
std::int32_t IconButtonClickSound(std::int32_t id)
{
	if (InRange(id, 20000, 20011) || InRange(id, 20095, 20097))
		return ROOM_CLICK_SOUND;
	if (InRange(id, 10001, 19999) || id == EXIT_BUTTON)
		return BATTLE_CLICK_SOUND;
	if (id == 20099)
		return PLAIN_CLICK_SOUND;
	return -1;
}

bool OnIconButtonPress(CIconBttn& button)
{
	button.pressed = 1;
	const std::int32_t sound = IconButtonClickSound(button.id);
	// Tested before the cast, which would turn -1 into a huge unsigned sound id.
	if (sound >= 0)
		PlaySoundById(static_cast<std::uint32_t>(sound), nullptr);
	return false;
}

bool OnIconButtonRelease(CIconBttn& button, HWND window)
{
	// Both are reset before the dispatch, so each handler runs with the button already up.
	button.pressed = 0;
	CommandClickFlag = 0;
	switch (ScreenState) {
	case SCREEN_BATTLE: return ReleaseInBattle(button.id);
	case SCREEN_GUILD_SQUARE:
	case SCREEN_GUILD: return ReleaseInGuild(button);
	// Any state not named above lands here, so a new screen gets the menu table unless it has its
	// own case.
	default: return ReleaseOnMenuScreen(button.id, window);
	}
}
