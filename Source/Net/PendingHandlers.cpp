#include "Net/MessageHandlers.h"

// Each stays empty until its message group is built.
void OnSpawnObject(const Payload&) {}
void OnMoveObject(const Payload&) {}
void OnRemoveObject(const Payload&) {}
void OnAttackMessage(const Payload&) {}
void OnObjectState(const Payload&) {}
void OnRobotAssembly(const Payload&) {}
void OnAlliance(const Payload&) {}
void OnItemListMessage(const Payload&) {}
void OnStatusUpdate(const Payload&) {}
void OnTimedEffect(const Payload&) {}
void OnRoster(const Payload&) {}
void OnTeamKillScores(const Payload&) {}
void OnSkillLabMessage(const Payload&) {}
void OnBattleResult(const Payload&) {}
void OnRobotUpgrade(const Payload&) {}
void OnExchangeMessage(const Payload&) {}
void OnTeamScore(const Payload&) {}
void OnReplayStream(const Payload&) {}
void OnListPage(const Payload&) {}
void OnBaseDeck(const Payload&) {}
void OnBaseItemListA(const Payload&) {}
void OnBaseItemListB(const Payload&) {}
void OnSpawnObject2(const Payload&) {}
void OnSearchMessage(const Payload&) {}
void OnSearchResults(const Payload&) {}
void OnItemRecord(int, const Payload&) {}
