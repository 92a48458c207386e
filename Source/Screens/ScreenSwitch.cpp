/*
 * Switches between menu screens from two sides: a server message handled at once, and a local
 * request number that waits in PendingScreenRequest until the frame loop runs it. Both end in the
 * same screen builders, but only the message path chooses music, honours the reset mark and sets
 * the replay mode. Where a case sets ScreenState here, it does so through EnterScreen before
 * calling the builder, and list resets come before that. Both paths call RemodelRefreshItem ahead
 * of their switch when the remodel screen is showing, because ScreenState still names the old
 * screen at that point.
 */
#include "Screens/ScreenSwitch.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/MusicPlayer.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Fs/Input/BattleInput.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"

namespace {

// Payload offsets of the screen-change message.
constexpr std::uint32_t SCREEN_CHAR_AT = 3;
constexpr std::uint32_t SUB_CHAR_AT = 4;
// The same character as VISITED_SHOP: what the sub-character means depends on the screen, and the
// exchange shop case does not look at reset.
constexpr std::uint8_t RESET_MARK = '!';
// The exchange shop's sub-characters: the player's own shop, or a visit.
constexpr std::uint8_t OWN_SHOP = ' ';
constexpr std::uint8_t VISITED_SHOP = '!';
constexpr std::int32_t EXCHANGE_USER_INFO_MODE = 3;

// Music tracks of the screens.
constexpr int LOBBY_TRACK = 9;
constexpr int ROOM_TRACK = 7;
constexpr int LAB_TRACK = 5;
constexpr int SKILL_TRACK = 6;
constexpr int REMODEL_SHOP_TRACK = 2;

void EnterScreen(int state, int mode)
{
	ScreenState = state;
	ScreenMode = mode;
}

}  // namespace

void OnScreenChange(const std::uint8_t* payload, std::uint32_t length)
{
	TraceShellStep("OnScreenChange");
	if (payload == nullptr || length <= SCREEN_CHAR_AT)
		return;
	const std::uint8_t screen = payload[SCREEN_CHAR_AT];
	// A message cut before its sub-character has none: no reset, and no exchange side.
	const std::uint8_t sub = length > SUB_CHAR_AT ? payload[SUB_CHAR_AT] : 0;
	const bool reset = sub == RESET_MARK;
	// Recording is the default for every screen character, known or not. Only '0' changes it to
	// Play below, so a later message for another screen returns to recording.
	ReplayRecorder::mode = ReplayMode::Record;
	LastScreenChar = static_cast<std::int8_t>(screen);
	// A remodel result still waiting goes into the inventory before the screen is left.
	if (ScreenState == SCREEN_REMODEL)
		RemodelRefreshItem();

	switch (screen) {
	case ' ':
		SelectMusicTrack(LOBBY_TRACK);
		BuildMainLobbyScreen();
		SpecialRoomFlag = 0;
		break;
	case '!': BuildLobbyScreen(0); break;
	case '\'': BuildLobbyScreen(1); break;
	case '"':
	case '5':
		SelectMusicTrack(ROOM_TRACK);
		BuildBattleRoomScreen();
		break;
	case '-':
		SelectMusicTrack(ROOM_TRACK);
		// Set before the builder runs. Within this switch only ' ' clears it again, so '"' and '5'
		// build the room with whatever value is left.
		SpecialRoomFlag = 1;
		BuildBattleRoomScreen();
		break;
	case '0':
		SelectMusicTrack(ROOM_TRACK);
		ReplayRecorder::mode = ReplayMode::Play;
		BuildBattleRoomScreen();
		break;
	case '#':
		SquareHover.index = SquareHoverState::NONE;
		EnterGuildMap();
		break;
	// Builds nothing; only the steps before the switch take effect.
	case '$': break;
	case '%':
		SelectMusicTrack(LAB_TRACK);
		// Without the mark the catalogue and the panel's presses stay as the last visit left them.
		if (reset) {
			ResetLabShopLists();
			ResetLabShopSelection();
		}
		LabState::Reset();
		PrepareLabScreen();
		EnterScreen(SCREEN_LAB, MODE_MENU);
		BuildLabScreen();
		break;
	case '&':
		SelectMusicTrack(LAB_TRACK);
		if (reset) {
			ResetLabShopLists();
			ResetLabShopSelection();
		}
		EnterScreen(SCREEN_LAB_SHOP, MODE_MENU);
		BuildLabShopScreen();
		break;
	case '(':
		SelectMusicTrack(ROOM_TRACK);
		BuildWaitingRoomScreen();
		break;
	case ')': BuildSmallLobbyScreen(); break;
	case '*':
		SelectMusicTrack(SKILL_TRACK);
		BuildSkillLabScreen();
		break;
	case '+':
		ExchangeShopFlag = 0;
		EnterScreen(SCREEN_MULTI_EXCHANGE_SHOP, MODE_MENU);
		UserInfoMode = EXCHANGE_USER_INFO_MODE;
		BuildMultiExShopScreen();
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->Reset();
		break;
	case ',':
		// Back from an exchange shop the lobby's music still plays and its notice is not
		// shown again.
		if (ScreenState == SCREEN_MULTI_EXCHANGE_SHOP || ScreenState == SCREEN_EXCHANGE_SHOP)
			ExchangeLobbyNoticePending = 0;
		else
			SelectMusicTrack(ROOM_TRACK);
		// ScreenState is overwritten only now, because the test above needs to know which screen
		// is being left.
		EnterScreen(SCREEN_LOBBY, MODE_TRADE_LOBBY);
		BuildXLobbyScreen();
		break;
	case '.':
		SelectMusicTrack(REMODEL_SHOP_TRACK);
		if (reset) {
			ResetRemodelShopLists();
			ResetRemodelShopSelection();
		}
		EnterScreen(SCREEN_REMODEL_SHOP, MODE_MENU);
		BuildRemodelShopScreen();
		break;
	case '/':
		SelectMusicTrack(LAB_TRACK);
		// If this message arrives on the remodel screen itself, RemodelRefreshItem has already
		// run, so the reset comes after the waiting result was handled.
		ResetRemodelScreen();
		if (reset) {
			ResetRemodelShopLists();
			ResetRemodelShopSelection();
		}
		EnterScreen(SCREEN_REMODEL, MODE_MENU);
		BuildRemodelScreen();
		break;
	case '1':
		SelectMusicTrack(SKILL_TRACK);
		BuildResourceShopScreen();
		break;
	case '2':
		// Without a side the message names no shop: it must leave every flag as it was.
		if (sub != OWN_SHOP && sub != VISITED_SHOP)
			break;
		ExchangeShopFlag = 1;
		// The side is set before the builder runs and Reset follows it, each only while the object
		// exists. ' ' makes owner true, '!' makes it false.
		if (TheExchangeShop != nullptr)
			TheExchangeShop->owner = sub == OWN_SHOP;
		EnterScreen(SCREEN_EXCHANGE_SHOP, MODE_MENU);
		UserInfoMode = EXCHANGE_USER_INFO_MODE;
		BuildExchangeShopScreen();
		if (TheExchangeShop != nullptr)
			TheExchangeShop->Reset();
		break;
	case '3':
		SelectMusicTrack(LAB_TRACK);
		if (reset) {
			ResetBaseItemLists();
			ResetBaseShopSelection();
		}
		BuildBaseShopScreen();
		break;
	case '4':
		if (reset) {
			ResetBaseItemLists();
			ResetBaseShopSelection();
		}
		EnterScreen(SCREEN_BASE_LAB, MODE_MENU);
		BuildBaseLabScreen();
		ResetBaseLab();
		break;
	default: break;
	}
}

void RunPendingScreenRequest()
{
	TraceShellStep("RunPendingScreenRequest");
	const std::int32_t request = PendingScreenRequest;
	// Only 1 to 9 name a screen; with 0 or an unknown number no screen is left, so a waiting
	// remodel result is not touched.
	if (request >= 1 && request <= 9 && ScreenState == SCREEN_REMODEL)
		RemodelRefreshItem();
	switch (request) {
	case 1:
		EnterScreen(SCREEN_LAB_SHOP, MODE_MENU);
		BuildLabShopScreen();
		break;
	case 2:
		LabState::Reset();
		PrepareLabScreen();
		EnterScreen(SCREEN_LAB, MODE_MENU);
		BuildLabScreen();
		break;
	case 3:
		EnterScreen(SCREEN_REMODEL_SHOP, MODE_MENU);
		BuildRemodelShopScreen();
		break;
	case 4:
		// The remodel screen offers the way back to the resource shop it was opened from.
		if (ScreenState == SCREEN_RESOURCE_SHOP)
			RemodelFromResourceShop = 1;
		ResetRemodelScreen();
		EnterScreen(SCREEN_REMODEL, MODE_MENU);
		BuildRemodelScreen();
		break;
	case 5: EnterGuildMap(); break;
	case 6: BuildResourceShopScreen(); break;
	case 7: BuildBaseShopScreen(); break;
	case 8:
		EnterScreen(SCREEN_BASE_LAB, MODE_MENU);
		BuildBaseLabScreen();
		ResetBaseLab();
		break;
	case 9: BuildSkillLabScreen(); break;
	default: break;
	}
	// Cleared whatever the value was, so an unknown request is dropped instead of coming back
	// every frame. A request stored while a builder runs would be dropped too.
	PendingScreenRequest = 0;
}
