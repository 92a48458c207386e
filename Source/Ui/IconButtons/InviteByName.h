#pragma once
// Whether the invitation dialog invites by the typed name (1) or by the picked player (0);
// the invitation button clears it when it opens the dialog.
#include <cstdint>

extern std::int32_t InviteByName;
