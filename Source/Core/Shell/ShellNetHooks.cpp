// The shell's side of the network layer's hooks: dialogs, the login window, the main
// window, the settings and the game's entry, reached by the pump and the message handlers.
#include <windows.h>

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/MessageLoop.h"
#include "Fs/BattleServices.h"
#include "Net/NetHooks.h"
#include "Screens/ScreenServices.h"
#include "Ui/Notice.h"

namespace {

// Turns a text reference into characters. A string slot out of range and a null literal give an
// empty string rather than null.
const wchar_t* TextOf(const TextId& id)
{
	switch (id.table) {
	case TextId::Table::Text:
		return GameTextTable.CText(static_cast<std::uint32_t>(id.slot));
	case TextId::Table::String:
		if (id.slot >= 0 && static_cast<std::uint32_t>(id.slot) < StringTable::SLOT_COUNT)
			return GameStringTable.Slot(static_cast<std::uint32_t>(id.slot)).begin;
		return L"";
	case TextId::Table::Literal:
		return id.literal != nullptr ? id.literal : L"";
	}
	return L"";
}

// Overwrites the characters before dropping them, because a freed buffer can keep its old
// contents.
void WipeString(kr::WString& text)
{
	for (wchar_t& c : text)
		c = 0;
	text = kr::WString();
}

// Methods named like a free function call it with a leading ::, since the plain name would find
// the method itself and recurse. The object holds no state; it works on globals such as Config,
// MainWindow and TheLoginWindow.
class ShellNetHooks : public NetHooks {
public:
	std::uint32_t WaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline) override
	{
		// HANDLE is itself a void pointer, so the array is reinterpreted and not copied.
		return kr::MessageLoop::WaitUntil(reinterpret_cast<const HANDLE*>(handles), count, deadline);
	}
	void ShowErrorDialog(TextId text) override { ::ShowErrorDialog(TextOf(text)); }
	void ShowNoticeDialog(TextId text) override { ::ShowNoticeDialog(TextOf(text)); }
	void ShowMessageBox(TextId text, TextId caption) override
	{
		MessageBoxW(MainWindow, TextOf(text), TextOf(caption), MB_OK);
	}
	void PostCloseToMainWindow() override { ::PostCloseToMainWindow(); }
	// Returns only after the main window has handled the close, and by then the login window can
	// be gone.
	void SendCloseToMainWindow() override { SendMessageW(MainWindow, WM_CLOSE, 0, 0); }
	void FocusMainWindow() override { SetFocus(MainWindow); }
	void FatalError(TextId text) override
	{
		// ::FatalError takes the text as a begin and an end, so the terminator is searched for
		// here.
		const wchar_t* begin = TextOf(text);
		::FatalError(begin, begin + wcslen(begin));
	}
	bool LoginWindowExists() override { return TheLoginWindow != nullptr; }
	void DestroyConnectingDialog() override { ::DestroyConnectingDialog(); }
	void DestroyLoginWindow() override { ::DestroyLoginWindow(); }
	void SelectLoginIdText() override
	{
		// Without a login window there is nothing to select, and the call does nothing.
		if (TheLoginWindow != nullptr) {
			SetFocus(TheLoginWindow->idEdit);
			SendMessageW(TheLoginWindow->idEdit, EM_SETSEL, 0, -1);
		}
	}
	void ClearLoginPasswordField() override
	{
		if (TheLoginWindow != nullptr)
			SetWindowTextW(TheLoginWindow->passwordEdit, L"");
	}
	void WipeLoginPassword() override
	{
		// The stored password is wiped whether or not the login window still exists; only the edit
		// depends on it.
		WipeString(Config.password);
		ClearLoginPasswordField();
	}
	void EnterGame() override { ::EnterGame(); }
	// This and LoginPassword return copies of their own, built from the count and not from a
	// terminator.
	std::wstring LoginId() override { return std::wstring(Config.loginId.Data(), Config.loginId.Count()); }
	std::wstring LoginPassword() override { return std::wstring(Config.password.Data(), Config.password.Count()); }
	int CurUnitDeck() override { return Config.curUnitDeck; }
	void SetCurUnitDeck(int deck) override { Config.curUnitDeck = deck; }
	int CurSkillDeck() override { return Config.curSkillDeck; }
	void SetCurSkillDeck(int deck) override { Config.curSkillDeck = deck; }
	void LeaveCurrentPlace() override { ::LeaveCurrentPlace(); }
	void ShowNotice(std::uint32_t ms, TextId text) override { NoticeObject.ShowNotice(ms, TextOf(text)); }
	void DestroyAllObjects() override { ::DestroyAllObjects(); }
	int ScreenState() override { return ::ScreenState; }
	int ScreenMode() override { return ::ScreenMode; }
};

// Static, so the address given to InstallNetHooks stays valid after InstallShellNetHooks returns.
ShellNetHooks shellHooks;

}  // namespace

void InstallShellNetHooks()
{
	InstallNetHooks(&shellHooks);
}
