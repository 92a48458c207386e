// Stand-in until the kinds of this file are built: they draw nothing and take no message.
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"

void DrawGraphicsOptions(CDlgBox&) {}
int OnGraphicsOptionsMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawSoundOptions(CDlgBox&) {}
int OnSoundOptionsMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void DrawGameOptions(CDlgBox&) {}
int OnGameOptionsMessage(CDlgBox&, HWND, UINT, WPARAM, LPARAM) { return 0; }
