#pragma once
// One handler per received message type, called by DispatchPacket. Handlers read the
// payload in place through Payload (offset 0 is the type byte); a field past the end
// throws kr::NotEnoughSourceException, and the dispatcher then drops that message.
#include <cstdint>

#include "Net/PacketReader.h"

// Session messages, the redirect and the ping reply.
void OnSessionMessage(const Payload& payload);  // ' '
void OnProfile(const Payload& payload);         // ' ' with selector '!', after the login
void OnServerRedirect(const Payload& payload);  // '!'
void OnJoinChallenge(const Payload& payload);   // '"'
void OnPingReply(kr::PacketReader& reader);     // '$'
void OnGameServerClosed();                      // ','
void OnNoticeCode(int index);                   // '-', byte 1 minus '\''
void OnServerChallenge(const Payload& payload); // 'S'
void OnServerClock(const Payload& payload);     // 'U' with byte 1 ' '

// The chat lines (Net/Chat/ChatMessages) and the friend list (Net/Chat/FriendListMessage).
void OnChatMessage(const Payload& payload);        // '#'
void OnFriendList(const Payload& payload);         // 'J'

// The room invitation and the room countdown (Net/InvitationMessages).
void OnInvitation(const Payload& payload);         // 'B'
void OnCountdown(const Payload& payload);          // 'C'

// The room group: the screen switch, the lobby lists and the room (Net/RoomMessages).
void OnRoomGroupMessage(const Payload& payload);   // '.'

// The battle, item, user and guild messages. The object messages ('%' to ')', '7', '?',
// 'O') are the field scene's (Fs/ZtFsMsHndlr); the others live in Net beside their kin:
// ItemMessages, UserMessages, GuildMessages, BattleStateMessages, BaseItemMessages,
// ExchangeMessage, ListPageMessages, NoticeBoardMessage, RobotAssemblyMessage and
// SkillLabMessage.
void OnSpawnObject(const Payload& payload);        // '%'
void OnMoveObject(const Payload& payload);         // '&'
void OnRemoveObject(const Payload& payload);       // '\''
void OnAttackMessage(const Payload& payload);      // '('
void OnObjectState(const Payload& payload);        // ')'
void OnRobotAssembly(const Payload& payload);      // '*'
void OnItemRecord(int kind, const Payload& payload);  // '/', '0', '1', '2': kinds 32..35
void OnAlliance(const Payload& payload);           // '3'
void OnItemListMessage(const Payload& payload);    // '4'
void OnStatusUpdate(const Payload& payload);       // '5'
void OnUserInfo(const Payload& payload);           // '6'
void OnTimedEffect(const Payload& payload);        // '7'
void OnRoster(const Payload& payload);             // '9'
void OnGuildMessage(const Payload& payload);       // ':'
void OnTeamKillScores(const Payload& payload);     // ';' with byte 1 '!'
void OnSkillLabMessage(const Payload& payload);    // '<'
void OnBattleResult(const Payload& payload);       // '>'
void OnRobotUpgrade(const Payload& payload);       // '?'
void OnExchangeMessage(const Payload& payload);    // '@'
void OnRequestPrompt(const Payload& payload);      // 'A'
void OnMapPing(const Payload& payload);            // 'D'
void OnRemodelResult(const Payload& payload);      // 'E'
void OnTeamScore(const Payload& payload);          // 'F'
void OnReplayEcho(const Payload& payload);         // 'G'
void OnListPage(const Payload& payload);           // 'K'
void OnBaseDeck(const Payload& payload);           // 'L'
void OnBaseItemListA(const Payload& payload);      // 'M'
void OnBaseItemListB(const Payload& payload);      // 'N'
void OnSpawnObject2(const Payload& payload);       // 'O' while in battle
void OnLoginIdUpdate(const Payload& payload);      // 'P'
void OnSearchMessage(const Payload& payload);      // 'X'
void OnProfileValues(const Payload& payload);      // 'Y'
void OnNoticeBoard(const Payload& payload);        // 'Z'
void OnSearchResults(const Payload& payload);      // '['
void OnLabelMessage(const Payload& payload);       // '\\'

// --- the base item lists: one base record read in place, for 'M' and 'N' and for the '4'
// messages '*' and '+' that carry one (Net/BaseItemMessages). OnBaseItemListA and
// OnBaseItemListB also take the '4' payload from its second byte: a first byte of '*' or
// '+' in the place of 'M' or 'N' makes the record a shop offer ---
// Reads one record of list '*' (listB false) or '+' (listB true) from the reader's cursor;
// append (the shop's offer) adds it with AddBaseItem, otherwise UpdateBaseItem stores it in
// the own list. A name over 21 units refuses the record; a field past the payload's end
// throws kr::NotEnoughSourceException; either way no list changes.
void ReadBaseItemList(kr::PacketReader& reader, bool listB, bool append);
