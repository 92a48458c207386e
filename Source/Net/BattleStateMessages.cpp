// The battle-wide state messages: alliances, the roster, the results, the team and kill
// scores, the map ping and the replay stream, and the replay line sender.
#include "Net/BattleStateMessages.h"

#include <algorithm>
#include <cstring>

#include "Core/Data/CLString.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/DispatchPacket.h"
#include "Net/MessageHandlers.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/ReplayDescription.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/MinimapAlerts.h"

namespace {

// Positions come as three base-95 digits in units of 1 / 1.2 world unit.
constexpr float POSITION_UNIT = 0.8333333f;
constexpr int ALLIANCE_TABLE_COUNT = 11;
constexpr int MAX_TEAM = 8;
constexpr int MAX_NAME = 20;
constexpr int MAX_KILL_ENTRIES = 9;
constexpr std::int32_t REPLAY_DESCRIPTION_PANEL = 20094;
constexpr std::int32_t REPLAY_END_DIALOG = 20068;
constexpr std::int32_t REPLAY_END_DIALOG_CODE = 45;
// A frame around the longest line: its 5 header bytes, the line, the end byte and a NUL.
constexpr std::size_t REPLAY_FRAME_BYTES = MAX_REPLAY_LINE + 7;
// The echo of the longest line ('G' in front) still fits a receive buffer.
static_assert(MAX_REPLAY_LINE + 1 + 5 <= XSocket::BUFFER_SIZE);

std::int32_t N(const Payload& p, std::size_t at, int n) { return static_cast<std::int32_t>(p.Number(at, n)); }

bool IsPlayingBack()
{
	return ReplayRecorder::IsPlaying();
}

// A text of n bytes at `at` into a NUL-terminated field when n is 1..20, else `otherwise`.
template <std::size_t SIZE>
void CopyText(char (&field)[SIZE], const Payload& p, std::size_t at, int n, const char* otherwise)
{
	static_assert(SIZE > MAX_NAME);
	std::memset(field, 0, SIZE);
	if (n >= 1 && n <= MAX_NAME)
		std::memcpy(field, p.Bytes(at, static_cast<std::size_t>(n)), static_cast<std::size_t>(n));
	else
		std::strncpy(field, otherwise, SIZE - 1);
}


}  // namespace

void OnAlliance(const Payload& payload)
{
	const int table = payload.Digit(1);
	const int n = payload.Digit(2);
	if (table < 0 || table >= ALLIANCE_TABLE_COUNT || n < 0)
		return;
	std::int32_t ids[ALLIANCE_IDS] = {};
	const bool fits = n <= ALLIANCE_IDS;
	if (fits) {
		for (int i = 0; i < n; ++i)
			ids[i] = N(payload, 3 + 4 * static_cast<std::size_t>(i), 4);
	}
	StageEventCount = 0;
	StageGoalValue = n;
	OutOfField = 0;
	if (!fits)
		return;
	SetAllianceTable(table, ids);
	if (IsPlayingBack())
		LocalAlliance = 0;
	// The units' bars and minimap marks take the sides' colours while the local player
	// stands in an alliance, and the roster teams' colours otherwise.
	AllianceMode = LocalAlliance != 0 ? 1 : 0;
}

void OnRoster(const Payload& payload)
{
	PLAYERINFO record;
	record.id = N(payload, 1, 4);
	record.team = payload.Digit(5);
	const int n = payload.Digit(6);
	if (record.team < 0 || record.team > MAX_TEAM || n < 0)
		return;
	CopyText(record.name, payload, 7, n, "error");
	const std::size_t k = 7 + static_cast<std::size_t>(n);
	record.colourIndex = payload.Digit(k);
	record.guildMark = N(payload, k + 1, 3);
	record.grade = N(payload, k + 4, 2);
	payload.Bytes(k + 7, 2);  // a value the roster does not keep
	const int m = payload.Digit(k + 9);
	if (m < 0)
		return;
	CopyText(record.title, payload, k + 10, m, "");
	const std::size_t levelAt = k + static_cast<std::size_t>(m) + 11;
	record.level = payload.Size() >= levelAt + 2 ? N(payload, levelAt, 2) : 0;
	AddBattlePlayer(ReplayRecorder::IsRecording(), record);
}

// --- result records: a thirteenth player is refused, a held player's record is replaced ---
void OnBattleResult(const Payload& payload)
{
	const int n = payload.Digit(5);
	if (n < 1 || n > MAX_NAME)
		return;
	RESULTINFO record = {};
	std::memcpy(record.name, payload.Bytes(6, static_cast<std::size_t>(n)), static_cast<std::size_t>(n));
	// The numbers start one byte after the name, in message order.
	static constexpr int WIDTHS[RESULTINFO::RESULTS] = {3, 3, 3, 3, 1, 3, 3, 2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 4, 4, 1, 2, 2, 1};
	std::size_t at = 7 + static_cast<std::size_t>(n);
	for (std::uint32_t i = 0; i < RESULTINFO::RESULTS; ++i) {
		record.results[i] = N(payload, at, WIDTHS[i]);
		at += static_cast<std::size_t>(WIDTHS[i]);
	}
	// The scene is made (and shown outside the battle) only for a whole record.
	DisplayResult* scene = ShowDisplayResult();
	if (scene->recordCount >= DisplayResult::MAX_RECORDS && !scene->HoldsName(record.name))
		return;
	scene->AddRecord(record);
}
// --- end of result records ---

void OnMapPing(const Payload& payload)
{
	// Read every field first, so that a short message changes nothing.
	const char glideFlag = static_cast<char>(payload.Byte(1));
	const float x = static_cast<float>(payload.Number(2, 3)) * POSITION_UNIT;
	const float z = static_cast<float>(payload.Number(5, 3)) * POSITION_UNIT;
	const char kind = static_cast<char>(payload.Byte(8));
	PlaceAlertPing(kind, x, z, glideFlag != ' ');
}

void OnTeamScore(const Payload& payload)
{
	const int team = payload.Digit(1);
	const std::int32_t value = N(payload, 2, 3);
	if (team < 0 || team >= ALLIANCE_TABLE_COUNT || value < 0)
		return;
	if (team == LocalAlliance)
		AllianceScore.a = value;
	else
		AllianceScore.b = value;
}

void OnTeamKillScores(const Payload& payload)
{
	const int n = payload.Digit(2);
	if (n < 1 || n > MAX_KILL_ENTRIES)
		return;
	int teams[MAX_KILL_ENTRIES];
	std::int32_t values[MAX_KILL_ENTRIES];
	for (int i = 0; i < n; ++i) {
		const std::size_t at = 3 + 3 * static_cast<std::size_t>(i);
		teams[i] = payload.Digit(at);
		values[i] = N(payload, at + 1, 2);
		if (teams[i] < 0 || teams[i] > MAX_TEAM)
			return;
	}
	const PLAYERINFO* local = FindBattlePlayer(static_cast<std::int32_t>(LocalPlayerId));
	const int ownTeam = local != nullptr ? local->team : -1;
	bool ownFound = false;
	bool otherFound = false;
	std::int32_t own = 0;
	std::int32_t other = 0;
	for (int i = 0; i < n; ++i) {
		if (teams[i] == ownTeam) {
			own = values[i];
			ownFound = true;
		} else if (!otherFound || values[i] > other) {
			other = values[i];
			otherFound = true;
		}
	}
	if (ownFound) {
		BattleTimer.killA = own;
		BattleTimer.killMode = 1;
	}
	if (otherFound) {
		BattleTimer.killB = other;
		BattleTimer.killMode = 1;
	}
}

void OnReplayEcho(const Payload& payload)
{
	const std::uint8_t kind = payload.Byte(1);
	if (ReplayRecorder::IsRecordedType(kind)) {
		// Handled like a live message, and never recorded again.
		DispatchPacket(payload.Begin() + 1, payload.Size() - 1, PacketSource::Replay);
		return;
	}
	switch (kind) {
	case 'H':
		if (CConsole::Find(REPLAY_DESCRIPTION_PANEL) != nullptr)
			ParseReplayDescription(payload.Begin() + 2, payload.Size() - 2);
		return;
	case 'I':
		ReplayRecorder::Stop();
		CConsole::CreateAppended(REPLAY_END_DIALOG, REPLAY_END_DIALOG_CODE, 412, 314, 200, 140);
		return;
	default: SceneChatView::AddMessage('&', nullptr, kr::RangeW(L"replay data error")); return;
	}
}

void SendReplayLine(const char* line, std::size_t length, bool forceNameServer)
{
	if (line == nullptr || length > MAX_REPLAY_LINE || ::strnlen(line, MAX_REPLAY_LINE + 1) > MAX_REPLAY_LINE)
		return;
	std::uint8_t frame[REPLAY_FRAME_BYTES] = {};
	const std::size_t counted = length + 1;  // the type byte and the line
	frame[0] = 0x9E;
	frame[1] = static_cast<std::uint8_t>(counted / 95 + 32);
	frame[2] = '$';
	frame[3] = static_cast<std::uint8_t>(counted % 95 + 32);
	frame[4] = 'D';
	// Bytes past the line's end go out as zeros rather than read from beyond it.
	std::memcpy(frame + 5, line, std::min(length, ::strnlen(line, length)));
	frame[length + 5] = 0x9F;
	frame[length + 6] = 0;
	SendRaw(frame, length + 7, forceNameServer);
}
