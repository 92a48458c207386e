#pragma once
// The draw and message handlers of each dialog kind; CDlgBox dispatches to them. Each
// group lives in its own file.
#include <windows.h>

class CDlgBox;

// System menu, yes/no question and exit confirmation (SystemMenuDialogs.cpp).
void DrawSystemMenu(CDlgBox& dialog);
int OnSystemMenuMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawYesNo(CDlgBox& dialog);
int OnYesNoMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawExitConfirm(CDlgBox& dialog);
int OnExitConfirmMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The graphics, sound and game options pages (OptionsPages.cpp).
void DrawGraphicsOptions(CDlgBox& dialog);
int OnGraphicsOptionsMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawSoundOptions(CDlgBox& dialog);
int OnSoundOptionsMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawGameOptions(CDlgBox& dialog);
int OnGameOptionsMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Guild confirmations (GuildConfirmDialog.cpp) and action confirmations
// (ActionConfirmDialog.cpp).
void DrawGuildConfirm(CDlgBox& dialog);
int OnGuildConfirmMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawActionConfirm(CDlgBox& dialog);
int OnActionConfirmMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Input dialogs (InputDialogs.cpp).
void DrawInputDialog(CDlgBox& dialog);
int OnInputDialogMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Room invitation and room countdown (InvitationDialogs.cpp).
void DrawInvitation(CDlgBox& dialog);
int OnInvitationMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawRoomCountdown(CDlgBox& dialog);
int OnRoomCountdownMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Replay dialogs and information boxes (ReplayDialogs.cpp).
void DrawReplayEnd(CDlgBox& dialog);
int OnReplayEndMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawReplayFile(CDlgBox& dialog);
int OnReplayFileMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawInfoBox(CDlgBox& dialog);
int OnInfoBoxMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
