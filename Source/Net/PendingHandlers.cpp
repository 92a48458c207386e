/*
 * Gives each of these message handlers a body that does nothing: a call reads no payload byte,
 * changes no state and sends no answer.
 */
#include "Net/MessageHandlers.h"

// Each stays empty until its message group is built.
void OnItemListMessage(const Payload&) {}
void OnStatusUpdate(const Payload&) {}
void OnSkillLabMessage(const Payload&) {}
void OnExchangeMessage(const Payload&) {}
void OnListPage(const Payload&) {}
void OnBaseDeck(const Payload&) {}
void OnBaseItemListA(const Payload&) {}
void OnBaseItemListB(const Payload&) {}
void OnSearchMessage(const Payload&) {}
void OnSearchResults(const Payload&) {}
void OnItemRecord(int, const Payload&) {}
