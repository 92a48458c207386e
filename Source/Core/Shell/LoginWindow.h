#pragma once
// The login window: a painted background, the server combo box, the id and password edits
// and a painted connect button, the modeless connecting dialog, and the translator that
// gives the controls Tab, Shift+Tab and Enter.
#include <windows.h>

#include <cstdint>

#include "Core/Util/MessageLoop.h"
#include "Render/Images/G3DBitmap.h"

constexpr std::int32_t LOGIN_CLIENT_WIDTH = 400;
constexpr std::int32_t LOGIN_CLIENT_HEIGHT = 310;
constexpr int LOGIN_ID_LIMIT = 16;        // characters of the id edit
constexpr int LOGIN_PASSWORD_LIMIT = 14;  // characters of the password edit
constexpr int SERVER_COMBO_ID = 100;
constexpr int CONNECTING_DIALOG_ID = 135;
constexpr int CONNECTING_ICON_CONTROL = 1043;
constexpr UINT CONNECTING_TIMER = 1002;

class LoginWindow {
public:
	// Registers the window class "ZELT2207" and creates the window (MainWindow).
	LoginWindow();
	~LoginWindow();
	LoginWindow(const LoginWindow&) = delete;
	LoginWindow& operator=(const LoginWindow&) = delete;

	// Checks the fields and connects to the chosen name server (or sends the login when
	// the connection is already greeted).
	void Submit();
	// Frees the bitmaps, destroys the controls, the dialog, the font and the brushes.
	void Destroy();

	HWND idEdit = nullptr;
	HWND passwordEdit = nullptr;
	HWND serverCombo = nullptr;
	HWND connectingDialog = nullptr;
	HFONT font = nullptr;
	HBRUSH editBrush = nullptr;
	HBRUSH blackBrush = nullptr;
	std::int32_t LoginButtonState = 0;  // 0 normal, 1 pressed, 2 hover
	std::int32_t captured = 0;
	G3DBitmap background;
	G3DBitmap button;
};

// The login window while it exists.
extern LoginWindow* TheLoginWindow;

void CreateLoginWindowFrame();
RECT CenterOnCursorMonitor(std::int32_t width, std::int32_t height);
HWND CreateLoginEdit(DWORD style, int x, int y, int width, int height, HWND parent);
HWND CreateServerComboBox(int x, int y, int width, int height, HWND parent);
LRESULT CALLBACK LoginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowConnectingDialog();
void DestroyConnectingDialog();
// Deletes the login window object (the main window stays).
void DestroyLoginWindow();
// Focuses the id edit and selects its whole text (a refusal that lets the player retype).
void SelectLoginIdText();
// Empties the password edit.
void ClearLoginPasswordField();
// Overwrites and frees the stored password and empties the password edit: no copy of it
// outlives the server's answer.
void WipeLoginPassword();

// Moves between the login controls with Tab, Shift+Tab and Enter; Enter in the last
// control submits.
class ZeltTranslatorType : public kr::Node {
public:
	ZeltTranslatorType() : kr::Node(false) {}
	bool Translate(MSG* msg) override;
};
extern ZeltTranslatorType ZeltTranslator;
void AddTranslatorToChain();
