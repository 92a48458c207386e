#include "Net/MessageHandlers.h"

// Each stays empty until its message group is built.
void OnRobotAssembly(const Payload&) {}
