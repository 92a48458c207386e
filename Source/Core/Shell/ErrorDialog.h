#pragma once
// The modal error and notice dialogs and the message boxes through which failures reach the
// player, and the fatal stop. Tests (and tools that must never block) install capture hooks
// so that no dialog or box ever waits for a person, and a fatal hook so that the stop does
// not end the process.
#include <cstdint>
#include <string>

// Dialog resources and their controls.
constexpr int ERROR_DIALOG_ID = 152;
constexpr int NOTICE_DIALOG_ID = 155;
constexpr int DIALOG_TEXT_EDIT = 1052;
constexpr int DIALOG_HOME_PAGE_BUTTON = 1055;
// Answer of a dialog closed by its close button.
constexpr int ERROR_DIALOG_CLOSE = 8;

// Shows the error dialog over the main window with a NUL-terminated UTF-16 text and
// returns the id of the button that closed it. Disengages the game window and pauses the
// music first.
int ShowErrorDialog(const wchar_t* text);

// Shows the notice dialog with a NUL-terminated UTF-16 text, after the same disengage and
// music pause.
void ShowNoticeDialog(const wchar_t* text);

// Shows the error dialog for a NUL-terminated CP949 text: the text shown is CR LF
// followed by the converted message, every backslash-n pair turned into CR LF. Does not
// disengage the window.
int ShowErrorDialogA(const char* text);

// Which dialog a captured call would have shown.
enum class CapturedDialog { Error, Notice };

// Receives every dialog instead of showing it, with the final UTF-16 text, and returns
// the button id the dialog would have answered. Null shows the real dialogs again.
using DialogCaptureHook = int (*)(CapturedDialog kind, const wchar_t* text);
void SetDialogCaptureHook(DialogCaptureHook hook);

// Shows a message box (MessageBoxW with the main window as owner, or null before it exists)
// and returns its answer.
int ShowMessageBox(const wchar_t* text, const wchar_t* caption, unsigned type);
// Receives every message box of ShowMessageBox instead of showing it and returns the answer
// it would have given. Null shows the real boxes again.
using MessageBoxCaptureHook = int (*)(const wchar_t* text, const wchar_t* caption, unsigned type);
void SetMessageBoxCaptureHook(MessageBoxCaptureHook hook);

// Receives the fatal stop's message before anything else happens. It must not return (a
// test's hook throws its own exception out of the stop); when it does return, the real stop
// goes on. Null takes the hook away.
using FatalErrorHook = void (*)(const wchar_t* begin, const wchar_t* end);
void SetFatalErrorHook(FatalErrorHook hook);

// The address the notice dialog's home-page button opens.
extern const wchar_t* HomePageAddress;
// True for an "http://" or "https://" address (any letter case), the only kind opened.
bool IsWebAddress(const wchar_t* address);

// The text with every backslash-n pair replaced by CR LF.
std::wstring ExpandLineBreaks(const wchar_t* begin, const wchar_t* end);

// Ends the program with exit code -1 after showing the message: drawn in the game window
// when the device can draw (then only after the player closes the window), else in the
// error dialog. Saves the settings. Never returns (a fatal hook may leave it by throwing).
[[noreturn]] void FatalError(const wchar_t* begin, const wchar_t* end);
// The same for a NUL-terminated text.
[[noreturn]] void FatalError(const wchar_t* text);
