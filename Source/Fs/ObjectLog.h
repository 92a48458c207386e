#pragma once
// A trace of what the battle's message handlers do to the game objects, for the tests that
// compare a live battle with its replay: when the environment variable ZELT_OBJECT_LOG
// names a file (looked up once, at the first line), every object created, moved, changed or
// removed through the handlers' world calls becomes one line of text there ("create",
// "move", "state", "die", "upgrade", "rebuild", "effect"), and each battle start and end one
// line ("battle start", "battle end"). Without the variable nothing is written and nothing
// costs more than one test of a flag. Main thread only.
#include <cstdint>

namespace object_log {

// One line: the word and up to four numbers, each after a space.
void Write(const char* what, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0);

}  // namespace object_log
