// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawInputDialog(CDlgBox&) {}
int OnInputDialogMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
