#include "Net/MessageHandlers.h"

// Each stays empty until its message group is built.
void OnRobotAssembly(const Payload&) {}
void OnItemListMessage(const Payload&) {}
void OnStatusUpdate(const Payload&) {}
void OnSkillLabMessage(const Payload&) {}
void OnSearchMessage(const Payload&) {}
void OnSearchResults(const Payload&) {}
void OnItemRecord(int, const Payload&) {}
