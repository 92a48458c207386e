// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawSystemMenu(CDlgBox&) {}
int OnSystemMenuMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawYesNo(CDlgBox&) {}
int OnYesNoMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawExitConfirm(CDlgBox&) {}
int OnExitConfirmMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
