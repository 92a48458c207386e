// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawActionConfirm(CDlgBox&) {}
int OnActionConfirmMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
