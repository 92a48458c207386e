// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawInvitation(CDlgBox&) {}
int OnInvitationMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawRoomCountdown(CDlgBox&) {}
int OnRoomCountdownMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
