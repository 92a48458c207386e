// Stand-in until the chat window brings its panel sheet: there is no sheet, so nothing is
// drawn.
#include "Net/Chat/ChatPanelFrame.h"

void DrawChatPanelFrame(std::int32_t, std::int32_t, std::int32_t, bool) {}
