// A player's battle outcome ('6'), requests from other players ('A'), the remodel result
// ('E'), the login id ('P'), the profile counters ('Y') and the labelled notices with the
// nickname change ('\\').
#include "Net/UserMessages.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleServices.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Status/StatusChanges.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Net/OwnMarkedObject.h"
#include "Net/RequestPrompt.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t KIND_INFO = '&';  // the chat kind of the profile lines
constexpr std::uint32_t SHORT_NOTICE_MS = 1000;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t PROFILE_NOTICE_MS = 2000;

// The yes/no dialog's size, for centring it on the client area.
constexpr std::int32_t CONFIRM_WIDTH = 182;
constexpr std::int32_t CONFIRM_HEIGHT = 142;

// The user-information message's name is 1 to 20 bytes, like a nickname.
constexpr int USER_NAME_MIN = 1;
constexpr int USER_NAME_MAX = 20;
static_assert(USER_NAME_MAX < static_cast<int>(STATUSINFO::NAME_BYTES), "the record keeps the name with its zero");

constexpr int DECLINE_ANSWER = 2;

constexpr std::uint32_t REMODEL_SOUND = 23;

constexpr std::int32_t RENAME_DIALOG_IDS[] = {20124, 20125};
constexpr std::int32_t RENAME_INPUT_ID = 46;  // closes with either rename dialog

bool InBattleMode() { return ScreenMode == 1 || ScreenMode == 3; }

void CentredConfirm()
{
	OpenConfirmDialog((ClientSize.width - CONFIRM_WIDTH) / 2, (ClientSize.height - CONFIRM_HEIGHT) / 2);
}

void ConfirmUnlessResultShown()
{
	if (GetDisplayResultScene() == nullptr)
		CentredConfirm();
}

void Notice(std::uint32_t ms, std::uint32_t slot) { ShowNotice(ms, GameTextTable.CText(slot)); }

// A chat line of the information kind: slot's text with value.
void ValueLine(std::uint32_t slot, std::int32_t value)
{
	const kr::TempWString text = kr::format(GameTextTable.Text(slot), value);
	SceneChatView::AddMessage(KIND_INFO, nullptr, kr::RangeW::Of(text));
}

// The outcome rows that name the player; any other sub-type does nothing after the fill.
void OwnOutcome(std::uint8_t s, STATUSINFO& record)
{
	switch (s) {
	case ' ':
		record.notifyMode = 1;
		ApplyPlayerStatus(record);
		LeavePromptKind = 2;
		ConfirmUnlessResultShown();
		PlaySoundById(20, nullptr);
		StopBattleTimer();
		return;
	case '!':
		record.notifyMode = 2;
		ApplyPlayerStatus(record);
		LeavePromptKind = 1;
		PlaySoundById(21, nullptr);
		ConfirmUnlessResultShown();
		StopBattleTimer();
		return;
	case '%':
		record.notifyMode = 2;
		ApplyPlayerStatus(record);
		LeavePromptKind = 3;
		ConfirmUnlessResultShown();
		StopBattleTimer();
		return;
	case '&':
		record.notifyMode = 1;
		ApplyPlayerStatus(record);
		Notice(NOTICE_MS, 1297);
		RestartBattleTimer();
		return;
	case '(':
		record.notifyMode = 0;
		ApplyPlayerStatus(record);
		return;
	case '#':
		// Leaving in a battle counts as a loss; elsewhere it only ends the connection.
		if (InBattleMode()) {
			record.notifyMode = 2;
			ApplyPlayerStatus(record);
		} else {
			record.notifyMode = 0;
		}
		GameServerConnection.Close();
		StopBattleTimer();
		return;
	default:
		return;
	}
}

}  // namespace

bool IsAcceptableServerLoginId(const char* text, std::size_t length)
{
	if (length == 0 || length > SERVER_LOGIN_ID_LIMIT || text[0] == '.')
		return false;
	for (std::size_t i = 0; i < length; ++i) {
		const char c = text[i];
		const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
			|| c == '-' || c == '.';
		if (!plain)
			return false;
	}
	return true;
}

void OnUserInfo(const Payload& payload)
{
	const int n = payload.Digit(5);
	if (n < USER_NAME_MIN || n > USER_NAME_MAX)
		return;
	const std::size_t at = static_cast<std::size_t>(n);
	const std::string_view name = payload.Text(6, at);
	const std::uint8_t s = payload.Byte(6 + at);
	// Any outcome report ends the mark of an own object that a search result set.
	OwnMarkedObjectFlag = 0;
	const bool own = name == OwnNickname.Plain();
	STATUSINFO record;
	ResetStatusInfo(record);

	if (s == '+' && own) {
		record.luck = static_cast<std::int32_t>(payload.Number(at + 8, 4));
		ApplyLuckBonus(record);
		return;
	}
	// The whole record is read first, so that a short message changes nothing.
	record.tallyA = static_cast<std::int32_t>(payload.Number(at + 7, 4));
	record.tallyB = static_cast<std::int32_t>(payload.Number(at + 11, 4));
	record.level = static_cast<std::int32_t>(payload.Number(at + 21, 3));
	record.experience = static_cast<std::int32_t>(payload.Number(at + 24, 5));
	record.money = static_cast<std::int32_t>(payload.Number(at + 29, 5));
	record.fieldState = static_cast<std::int32_t>(payload.Number(at + 34, 5));
	record.grade = static_cast<std::int32_t>(payload.Number(at + 39, 2));
	record.secondRating = static_cast<std::int32_t>(payload.Number(at + 41, 3));
	record.luck = static_cast<std::int32_t>(payload.Number(at + 44, 4));
	record.sharedPoints = static_cast<std::int32_t>(payload.Number(at + 50, 3));
	record.tallyC = static_cast<std::int32_t>(payload.Number(at + 53, 3));
	// The last number is the special lobby's rating, which counts only in that lobby.
	record.specialRating = static_cast<std::int32_t>(payload.Number(at + 56, 2));
	std::memcpy(record.name, name.data(), name.size());  // at most 20 bytes, the zero kept

	if (own) {
		OwnOutcome(s, record);
		return;
	}
	if (s == '#' && !InBattleMode())
		ShowNotice(NOTICE_MS, kr::format(GameTextTable.Text(1298), kr::RangeA(name.data(), name.size())).CStr());
}

void OnRequestPrompt(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case '@': {
		const std::uint32_t id = payload.Number(2, 4);
		const CWRUserMngr* users = FindRoomUserList();
		const cWRUser* user = users != nullptr ? users->FindUser(static_cast<std::int32_t>(id)) : nullptr;
		// Without the room's list, or from someone the list does not know (no name to ask
		// about), the request is declined at once; so is a name the prompt cannot hold.
		if (user == nullptr || std::strlen(user->name) >= RequestPromptState::NAME_BYTES) {
			SendInviteAnswer(id, DECLINE_ANSWER);
			return;
		}
		RequestPrompt.pending = 1;
		std::memset(RequestPrompt.name, 0, sizeof RequestPrompt.name);
		std::memcpy(RequestPrompt.name, user->name, std::strlen(user->name));
		RequestPrompt.requestId = id;
		CentredConfirm();
		RequestPrompt.setTick = kr::world().tickCount();
		return;
	}
	case 'A': Notice(NOTICE_MS, 1514); return;
	case 'B': Notice(NOTICE_MS, 1515); return;
	case 'C': Notice(NOTICE_MS, 1516); return;
	default: return;
	}
}

void OnRemodelResult(const Payload& payload)
{
	const std::uint8_t result = payload.Byte(5);
	switch (result) {
	case ' ':
	case '!':
		PlaySoundById(REMODEL_SOUND, nullptr);
		if (TheRemodelScreen != nullptr)
			TheRemodelScreen->StartEffect(result == ' ', FrameTickOrWorldClock());
		return;
	case '"':
		ShowRemodelRefusal();
		return;
	default: return;
	}
}

void OnLoginIdUpdate(const Payload& payload)
{
	const int n = payload.Digit(1);
	if (n < 0)
		return;
	const std::string_view id = payload.Text(2, static_cast<std::size_t>(n));
	// A value that could not be typed in the login window, or that could name another
	// place as a file name, is refused and the setting keeps its value.
	if (!IsAcceptableServerLoginId(id.data(), id.size()))
		return;
	kr::WString wide;
	kr::WideView(kr::RangeA(id.data(), id.size())).AppendTo(wide);
	Config.loginId = std::move(wide);
}

void OnProfileValues(const Payload& payload)
{
	std::int32_t* words = UserProfile.leading;
	const auto number2 = [&](std::size_t at) { return static_cast<std::int32_t>(payload.Number(at, 2)); };
	switch (payload.Byte(1)) {
	case ' ': words[1] = payload.Digit(2); ValueLine(2256, words[1]); return;
	case '!': words[0] = payload.Digit(2); ValueLine(2246, words[0]); return;
	case '"': words[2] = payload.Digit(2); ValueLine(2236, words[2]); return;
	case '#': {
		// Read whole before anything is written, so that a short message changes nothing.
		const int a = payload.Digit(2), b = payload.Digit(3), c = payload.Digit(4);
		const std::int32_t d = number2(5), e = number2(7), f = number2(9), g = number2(11);
		words[1] = a;
		words[0] = b;
		words[2] = c;
		words[3] = d;
		words[4] = e;
		words[5] = f;
		words[6] = g;
		return;
	}
	case 'F': Notice(PROFILE_NOTICE_MS, 1324); return;
	case 'G': Notice(PROFILE_NOTICE_MS, 1363); return;
	case 'H': Notice(PROFILE_NOTICE_MS, 1311); return;
	case 'Q': words[6] = number2(2); ValueLine(3274, words[6]); return;
	case 'R': words[5] = number2(2); ValueLine(3275, words[5]); return;
	case 'S': words[4] = number2(2); ValueLine(3276, words[4]); return;
	case 'T': words[3] = number2(2); ValueLine(3277, words[3]); return;
	case 'U': UserProfile.spareD = number2(2); ValueLine(3278, UserProfile.spareD); return;
	default: return;
	}
}

void OnLabelMessage(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case 'P': Notice(SHORT_NOTICE_MS, 3235); return;
	case 'Q': Notice(SHORT_NOTICE_MS, 3232); return;
	case 'R': Notice(SHORT_NOTICE_MS, 3236); return;
	case 'S': Notice(SHORT_NOTICE_MS, 3237); return;
	case 'T': {
		const int value = payload.Digit(2);
		const int n = payload.Digit(3);
		// A name the nickname cannot hold (or a negative length) refuses the whole message.
		if (n < 0 || static_cast<std::size_t>(n) >= OwnNicknameStore::MAX_LENGTH)
			return;
		const std::string_view name = payload.Text(4, static_cast<std::size_t>(n));
		UserProfile.spareD = value;
		OwnNickname.Set(name, kr::world().random);
		for (const std::int32_t dialog : RENAME_DIALOG_IDS)
			if (CConsole::Destroy(dialog))
				CConsole::Destroy(RENAME_INPUT_ID);
		Notice(SHORT_NOTICE_MS, 3238);
		return;
	}
	default: return;
	}
}
