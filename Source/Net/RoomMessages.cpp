#include "Net/RoomMessages.h"

#include <memory>

#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Fs/MapCatalogue.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Screens/DestinationRing.h"
#include "Screens/ReplayDescription.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// A destination's name below this many bytes is taken; from it on the error text stands.
constexpr int ROOM_NAME_LIMIT = 30;
// A joining user's name is below this many bytes.
constexpr int ROOM_USER_ADDED_LIMIT = 100;
// A leaving user's name is at most this many bytes; a longer one becomes the error text.
constexpr int ROOM_USER_REMOVED_MAX = 79;
// A user update names the player with 1 to 20 bytes.
constexpr int ROOM_USER_UPDATE_MIN = 1;
constexpr int ROOM_USER_UPDATE_MAX = 20;
// A room title text is below this many bytes.
constexpr int ROOM_TITLE_LIMIT = 100;
// The room master's name in the settings is 1 to 12 bytes.
constexpr int MASTER_NAME_MIN = 1;
constexpr int MASTER_NAME_MAX = 12;

constexpr std::uint32_t ROOM_NOTICE_LINE_KIND = '&';
constexpr std::uint32_t ROOM_NOTICE_LINE_TEXT = 1295;
constexpr std::uint32_t ROOM_NOTICE_TEXT = 1296;
constexpr std::uint32_t ROOM_NOTICE_MS = 1200;

// ExchangeShopFlag values.
constexpr std::int32_t TWO_SIDED_SHOP = 0;
constexpr std::int32_t SINGLE_SHOP = 1;

std::int32_t Number(const Payload& payload, std::size_t offset, int digits)
{
	// A digit byte below ' ' makes the value negative, as the server's signed reading does.
	return static_cast<std::int32_t>(payload.Number(offset, digits));
}

// A length byte the server reads as a signed byte: bytes from 0x80 on count as negative.
int SignedLength(const Payload& payload, std::size_t offset)
{
	return static_cast<int>(static_cast<std::int8_t>(payload.Byte(offset))) - 32;
}

std::size_t At(int n) { return static_cast<std::size_t>(n); }

bool IsOwnNickname(std::string_view name) { return name == OwnNickname.Plain(); }

void CloseCountdownDialog() { CConsole::Destroy(COUNTDOWN_DIALOG_ID); }

void SetNumBoxValue(std::int32_t id, std::int32_t value)
{
	if (CNumBox* box = FindNumBox(id))
		box->value = value;
}

// The battle-type selector (or a list in its place) takes a server value inside its range.
void SelectBattleType(std::int32_t value)
{
	CIS* widget = CConsole::Find(CBattleType::WIDGET_ID);
	if (auto* type = dynamic_cast<CBattleType*>(widget)) {
		if (value >= 0 && value < type->typeCount)
			type->value = value;
	} else if (auto* list = dynamic_cast<CListBox*>(widget)) {
		if (value >= 0 && value < list->count)
			list->selected = value;
	}
}

// The first quest of the stage with the id, or -1.
std::int32_t QuestPosition(std::int32_t stage, std::int32_t questId)
{
	const std::int32_t n = QuestCountOfStage(stage);
	for (std::int32_t i = 0; i < n; ++i) {
		const QUESTINFO* quest = FindQuest(stage, i);
		if (quest != nullptr && quest->id == questId)
			return i;
	}
	return -1;
}

MAPINFO* FindMapByCP949Name(std::string_view name)
{
	// A name of at most 94 CP949 bytes never needs more UTF-16 units than bytes.
	wchar_t wide[96] = {};
	const std::uint32_t units = kr::textconv::ConvertWideFromCP949(
		kr::RangeA(name.data(), name.size()), wide, static_cast<std::uint32_t>(sizeof wide / sizeof wide[0] - 1));
	return units == 0 ? nullptr : FindMapByName(kr::RangeW(wide, units));
}

}  // namespace

std::optional<RoomAddedMessage> DecodeRoomAdded(const Payload& payload)
{
	RoomAddedMessage m;
	m.number = Number(payload, 3, 4);
	m.state = payload.Byte(7);
	const int n = SignedLength(payload, 8);
	if (n < 0)
		return std::nullopt;
	m.name = n < ROOM_NAME_LIMIT ? payload.Text(9, At(n)) : ROOM_NAME_ERROR_TEXT;
	return m;
}

std::optional<RoomListEntryMessage> DecodeRoomListEntry(const Payload& payload)
{
	RoomListEntryMessage e;
	e.roomNumber = Number(payload, 3, 4);
	e.kind = payload.Byte(7);
	e.icon = payload.Digit(8);
	e.maxPlayers = Number(payload, 10, 2);
	e.players = Number(payload, 12, 2);
	const int m = payload.Digit(14);
	if (m < 0)
		return std::nullopt;
	const std::size_t at = At(m);
	e.title = payload.Text(15, at);
	e.valueA = Number(payload, 15 + at, 3);
	e.valueB = Number(payload, 18 + at, 3);
	e.password = payload.Digit(21 + at);
	e.state = payload.Digit(22 + at);
	e.mark1 = payload.Digit(24 + at);
	e.mark2 = payload.Digit(25 + at);
	e.running = payload.Byte(26 + at) != ' ';
	if (e.maxPlayers < 0 || e.players < 0)
		return std::nullopt;
	return e;
}

RoomListStateMessage DecodeRoomListState(const Payload& payload)
{
	return {Number(payload, 3, 4), payload.Digit(7), payload.Byte(8)};
}

RoomListModifyMessage DecodeRoomListModify(const Payload& payload)
{
	return {Number(payload, 3, 4), payload.Byte(7), payload.Byte(8), Number(payload, 9, 4)};
}

std::optional<RoomUserAddedMessage> DecodeRoomUserAdded(const Payload& payload)
{
	RoomUserAddedMessage u;
	u.id = Number(payload, 7, 4);
	const int n = payload.Digit(11);
	if (n < 0 || n >= ROOM_USER_ADDED_LIMIT)
		return std::nullopt;
	const std::size_t at = At(n);
	u.name = payload.Text(12, at);
	u.guildMark = Number(payload, 15 + at, 3);
	u.level = Number(payload, 18 + at, 2);
	u.value5 = Number(payload, 20 + at, 5);
	u.masterMark = payload.Digit(25 + at);
	u.grade = Number(payload, 26 + at, 2);
	u.value2 = Number(payload, 28 + at, 2);
	u.lastValue = payload.Digit(32 + at);
	return u;
}

std::optional<std::string_view> DecodeRoomUserRemoved(const Payload& payload)
{
	const int n = SignedLength(payload, 11);
	if (n < 0)
		return std::nullopt;
	if (n > ROOM_USER_REMOVED_MAX)
		return ROOM_USER_NAME_ERROR_TEXT;
	return payload.Text(12, At(n));
}

std::optional<RoomUserUpdateMessage> DecodeRoomUserUpdate(const Payload& payload)
{
	const int n = payload.Digit(3);
	if (n < ROOM_USER_UPDATE_MIN || n > ROOM_USER_UPDATE_MAX)
		return std::nullopt;
	const std::size_t at = At(n);
	RoomUserUpdateMessage u;
	u.name = payload.Text(4, at);
	u.slotIcon = payload.Digit(4 + at);
	const std::uint8_t b = payload.Byte(5 + at);
	u.place = static_cast<std::int32_t>(b) - 32;
	u.keepsCountdown = b == '!';
	return u;
}

std::optional<RoomSettingsMessage> DecodeRoomSettings(const Payload& payload)
{
	RoomSettingsMessage s;
	s.battleType = payload.Digit(3);
	s.stage = payload.Digit(4);
	s.questId = payload.Digit(5);
	s.check1 = payload.Digit(6);
	s.check2 = payload.Digit(7);
	const int m = payload.Digit(8);
	if (m < 0)
		return std::nullopt;
	const std::size_t at = At(m);
	s.mapName = payload.Text(9, at);
	const int k = payload.Digit(9 + at);
	if (k >= MASTER_NAME_MIN && k <= MASTER_NAME_MAX) {
		s.hasMaster = true;
		s.master = payload.Text(10 + at, At(k));
	}
	return s;
}

std::optional<RoomTitleMessage> DecodeRoomTitle(const Payload& payload)
{
	RoomTitleMessage t;
	t.roomNumber = Number(payload, 3, 4);
	t.kind = payload.Byte(7);
	const int n = payload.Digit(8);
	if (n < 0 || n >= ROOM_TITLE_LIMIT)
		return std::nullopt;
	t.text = payload.Text(9, At(n));
	return t;
}

void OnRoomGroupMessage(const Payload& payload)
{
	switch (payload.Byte(2)) {
	case ' ': OnScreenChange(payload.Begin(), static_cast<std::uint32_t>(payload.Size())); return;
	case '!': OnRoomAdded(payload); return;
	case '$': OnRoomListEntry(payload); return;
	case '%': OnRoomListState(payload); return;
	case '&': OnRoomListModify(payload); return;
	case '*': OnRoomUserAdded(payload); return;
	case '+': OnRoomUserRemoved(payload); return;
	case ',': OnRoomUserUpdate(payload); return;
	case '-': OnRoomSettings(payload); return;
	case '2': OnRoomTitle(payload); return;
	case '3': OnRoomNotice(payload); return;
	default: return;
	}
}

void OnRoomAdded(const Payload& payload)
{
	const std::optional<RoomAddedMessage> m = DecodeRoomAdded(payload);
	if (!m)
		return;
	CIndexMngr* ring = FindDestinationRing();
	if (ring == nullptr)
		return;
	auto entry = std::make_unique<cIndex>();
	// A name the entry cannot hold (the error text among them) leaves the ring as it was:
	// an empty entry would stand for its kind and hide an older one of the same kind.
	if (entry->Set(m->number, m->name, m->number, m->state))
		ring->AddEntry(entry.release());
}

void OnRoomListEntry(const Payload& payload)
{
	const std::optional<RoomListEntryMessage> e = DecodeRoomListEntry(payload);
	if (!e)
		return;
	CWRoomMngr* window = FindRoomManager();
	if (window == nullptr)
		return;
	window->rooms.Insert(new RoomListEntry(e->roomNumber, e->maxPlayers, e->players, e->icon, e->kind, e->password,
		e->state, e->valueA, e->valueB, e->mark2, e->mark1, e->running, e->title));
}

void OnRoomListState(const Payload& payload)
{
	const RoomListStateMessage s = DecodeRoomListState(payload);
	CWRoomMngr* window = FindRoomManager();
	if (window == nullptr)
		return;
	// The trade lobby drops a closed stall at once; the other lobbies keep its row.
	if (ScreenMode == MODE_TRADE_LOBBY)
		window->rooms.Remove(s.roomNumber);
	else
		window->rooms.SetState(s.roomNumber, s.action, s.kind);
}

void OnRoomListModify(const Payload& payload)
{
	const RoomListModifyMessage m = DecodeRoomListModify(payload);
	if (CWRoomMngr* window = FindRoomManager())
		window->rooms.Modify(m.roomNumber, m.kind, m.subCode, m.value);
}

void OnRoomUserAdded(const Payload& payload)
{
	const std::optional<RoomUserAddedMessage> u = DecodeRoomUserAdded(payload);
	if (!u)
		return;
	// The mark as the user's line keeps it: -1 marks a bright line, not a master.
	if (IsOwnNickname(u->name))
		IsRoomMaster = u->masterMark == -1 ? 0 : u->masterMark;
	// The master of a replay room hands every newcomer the replay's description.
	if (IsRoomMaster != 0 && FindReplayDescriptionPanel() != nullptr)
		SendReplayDescription();
	if (CWRUserMngr* users = FindRoomUserList()) {
		auto user = std::make_unique<cWRUser>();
		user->Set(u->id, u->name, u->grade, u->guildMark, u->level, u->value5, u->masterMark, u->value2, u->lastValue);
		users->AddUser(std::move(user));
		return;
	}
	// Without a room user list the user entered one of the exchange shops.
	if (ExchangeShopFlag == TWO_SIDED_SHOP && TheMultiExchangeShop != nullptr)
		TheMultiExchangeShop->OnUserJoined(
			u->id, u->name, u->grade, u->guildMark, u->level, u->value5, u->value2, u->lastValue);
	else if (ExchangeShopFlag == SINGLE_SHOP && TheExchangeShop != nullptr)
		TheExchangeShop->OnUserJoined(
			u->id, u->name, u->grade, u->guildMark, u->level, u->value5, u->value2, u->lastValue);
}

void OnRoomUserRemoved(const Payload& payload)
{
	const std::optional<std::string_view> name = DecodeRoomUserRemoved(payload);
	if (!name)
		return;
	if (CWRUserMngr* users = FindRoomUserList())
		users->RemoveUser(*name);
	else if (ExchangeShopFlag == TWO_SIDED_SHOP && TheMultiExchangeShop != nullptr)
		TheMultiExchangeShop->OnUserLeft(*name);
	else if (ExchangeShopFlag == SINGLE_SHOP && TheExchangeShop != nullptr)
		TheExchangeShop->OnUserLeft(*name);
	// The room changed under a running countdown: it starts again when the server says.
	CloseCountdownDialog();
}

void OnRoomUserUpdate(const Payload& payload)
{
	const std::optional<RoomUserUpdateMessage> u = DecodeRoomUserUpdate(payload);
	if (!u)
		return;
	if (IsOwnNickname(u->name))
		SetNumBoxValue(CNumBox::ROOM_SPINNER, u->slotIcon);
	if (CWRUserMngr* users = FindRoomUserList())
		users->UpdateUser(u->name, u->slotIcon, u->place);
	if (!u->keepsCountdown)
		CloseCountdownDialog();
}

void OnRoomSettings(const Payload& payload)
{
	const std::optional<RoomSettingsMessage> s = DecodeRoomSettings(payload);
	if (!s)
		return;
	SelectBattleType(s->battleType);
	if (s->stage >= 0) {
		CurrentQuestStage = s->stage;
		const std::int32_t position = QuestPosition(s->stage, s->questId);
		if (position >= 0)
			SelectedQuest = position;
	}
	SetNumBoxValue(CNumBox::ROOM_CHECK_1, s->check1);
	SetNumBoxValue(CNumBox::ROOM_CHECK_2, s->check2);
	SelectMap(FindMapByCP949Name(s->mapName));
	if (!s->hasMaster)
		return;
	if (CWRUserMngr* users = FindRoomUserList()) {
		users->ClearMasterMarks();
		users->UpdateFromRoomSettings(s->master);
		IsRoomMaster = IsOwnNickname(s->master) ? 1 : 0;
	}
}

void OnRoomTitle(const Payload& payload)
{
	const std::optional<RoomTitleMessage> t = DecodeRoomTitle(payload);
	if (!t)
		return;
	CWRoomMngr* window = FindRoomManager();
	if (window == nullptr)
		return;
	try {
		window->rooms.SetTitle(t->roomNumber, t->kind, t->text);
	} catch (const kr::NotEnoughSpaceException&) {
		// A title longer than the row holds: the row shows none, and the message ends here.
	}
}

void OnRoomNotice(const Payload&)
{
	SceneChatView::AddMessage(ROOM_NOTICE_LINE_KIND, nullptr, GameTextTable.Text(ROOM_NOTICE_LINE_TEXT));
	ShowNotice(ROOM_NOTICE_MS, GameTextTable.CText(ROOM_NOTICE_TEXT));
}
