#include "Net/MessageHandlers.h"

// Each stays empty until its message group is built.
void OnRobotAssembly(const Payload&) {}
void OnExchangeMessage(const Payload&) {}
void OnListPage(const Payload&) {}
void OnBaseDeck(const Payload&) {}
void OnBaseItemListA(const Payload&) {}
void OnBaseItemListB(const Payload&) {}
