/*
 * Holds the shared prompt state, which starts with no request pending.
 */
#include "Net/RequestPrompt.h"

RequestPromptState RequestPrompt;
std::int32_t LeavePromptKind = 0;
