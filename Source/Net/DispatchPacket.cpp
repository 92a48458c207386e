#include "Net/DispatchPacket.h"

#include "Core/Util/KrExceptions.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/MessageHandlers.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"

namespace {

// Types that only the name server may send: the login result, the redirect and the ping
// reply. Coming from the game server or a replay they could end the login or move the
// client to another server, so they are dropped there.
bool IsNameServerOnly(const Payload& payload)
{
	switch (payload.Byte(0)) {
	case ' ': return payload.Has(1) && (payload.Byte(1) == ' ' || payload.Byte(1) == '!');
	case '!':
	case '$': return true;
	default: return false;
	}
}

// The registered scenes, highest id first; the count is read again after each scene, since
// a scene's hook may change the registry.
void OfferToScenes(std::uint8_t type, kr::PacketReader& reader)
{
	for (std::uint32_t slot = SceneRegistry.count; slot-- > 0;) {
		if (slot >= SceneRegistry.count)
			continue;
		SceneBase* scene = SceneRegistry.slots[slot];
		if (scene != nullptr && scene->HandlePacket(type, reader))
			return;
	}
}

void RunHandler(const Payload& payload, kr::PacketReader& reader)
{
	const std::uint8_t type = payload.Byte(0);
	switch (type) {
	case ' ': OnSessionMessage(payload); break;
	case '!': OnServerRedirect(payload); break;
	case '"': OnJoinChallenge(payload); break;
	case '#': OnChatMessage(payload); break;
	case '$': OnPingReply(reader); break;
	case '%': OnSpawnObject(payload); break;
	case '&': OnMoveObject(payload); break;
	case '\'': OnRemoveObject(payload); break;
	case '(': OnAttackMessage(payload); break;
	case ')': OnObjectState(payload); break;
	case '*': OnRobotAssembly(payload); break;
	case ',': OnGameServerClosed(); break;
	case '-': {
		const std::uint8_t code = payload.Byte(1);
		if (code >= '\'' && code <= 'O')
			OnNoticeCode(code - '\'');
		break;
	}
	case '.': OnRoomGroupMessage(payload); break;
	case '/':
	case '0':
	case '1':
	case '2': OnItemRecord(32 + (type - '/'), payload); break;
	case '3': OnAlliance(payload); break;
	case '4': OnItemListMessage(payload); break;
	case '5': OnStatusUpdate(payload); break;
	case '6': OnUserInfo(payload); break;
	case '7': OnTimedEffect(payload); break;
	case '9': OnRoster(payload); break;
	case ':': OnGuildMessage(payload); break;
	case ';':
		if (payload.Byte(1) == '!')
			OnTeamKillScores(payload);
		break;
	case '<': OnSkillLabMessage(payload); break;
	case '>': OnBattleResult(payload); break;
	case '?': OnRobotUpgrade(payload); break;
	case '@': OnExchangeMessage(payload); break;
	case 'A': OnRequestPrompt(payload); break;
	case 'B': OnInvitation(payload); break;
	case 'C': OnCountdown(payload); break;
	case 'D': OnMapPing(payload); break;
	case 'E': OnRemodelResult(payload); break;
	case 'F': OnTeamScore(payload); break;
	case 'G': OnReplayEcho(payload); break;
	case 'J': OnFriendList(payload); break;
	case 'K': OnListPage(payload); break;
	case 'L': OnBaseDeck(payload); break;
	case 'M': OnBaseItemListA(payload); break;
	case 'N': OnBaseItemListB(payload); break;
	case 'O':
		if (ScreenState == SCREEN_BATTLE)
			OnSpawnObject2(payload);
		break;
	case 'P': OnLoginIdUpdate(payload); break;
	case 'S': OnServerChallenge(payload); break;
	case 'U':
		if (payload.Byte(1) == ' ')
			OnServerClock(payload);
		break;
	case 'X': OnSearchMessage(payload); break;
	case 'Y': OnProfileValues(payload); break;
	case 'Z': OnNoticeBoard(payload); break;
	case '[': OnSearchResults(payload); break;
	case '\\': OnLabelMessage(payload); break;
	default: break;  // '+', '8', '=', 'H', 'I', 'Q', 'R', 'T', 'V', 'W' and the rest
	}
}

}  // namespace

void DispatchPacket(const std::uint8_t* payload, std::size_t length, PacketSource source)
{
	// An empty payload has no type: nothing to record, offer or handle.
	if (length == 0)
		return;
	if (source != PacketSource::Replay && !ReplayRecorder::RecordMessage(payload, length))
		return;
	const Payload view(payload, length);
	try {
		if (source != PacketSource::NameServer && IsNameServerOnly(view))
			return;
		kr::PacketReader reader(payload + 1, payload + length);
		OfferToScenes(payload[0], reader);
		RunHandler(view, reader);
	} catch (const kr::NotEnoughSourceException&) {
		// A message shorter than its fields: this one message is dropped.
	} catch (const kr::NotEnoughSpaceException&) {
		// --- item records: a name or text longer than the fixed field that holds it ---
		// This one message is dropped, as a short one is.
	} catch (const kr::ThrowAbort&) {
		// A scene's packet hook stopped this message. Left to travel on, the abort would
		// reach the frame reader, which takes it for an empty socket and would leave the
		// frames after this one waiting for more bytes to arrive.
	}
}
