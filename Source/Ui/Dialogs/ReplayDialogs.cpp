// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawReplayEnd(CDlgBox&) {}
int OnReplayEndMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawReplayFile(CDlgBox&) {}
int OnReplayFileMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawInfoBox(CDlgBox&) {}
int OnInfoBoxMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
