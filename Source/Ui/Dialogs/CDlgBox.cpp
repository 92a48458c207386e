/*
 * Decides what a dialog is when it is opened and from then on hands its drawing and messages to
 * the handlers of that kind. Init turns the opener's type code into a kind, and OnMessage and Draw
 * both switch on the stored kind, so Init has to run before either shows the requested dialog. The
 * handlers are free functions that receive the dialog itself and share its press, hover and
 * selection fields. ExitRequested is state common to all dialogs; it is only read here, while a
 * dialog is being initialised.
 */
#include "Ui/Dialogs/CDlgBox.h"

#include "Ui/Dialogs/DialogKinds.h"

std::int32_t ExitRequested = 0;

// The options pages and the exit confirmation have no code in this table, so a type code alone
// never leads to them.
DialogKind CDlgBox::KindOfTypeCode(std::int32_t code)
{
	switch (code) {
	case 38: return DialogKind::YesNo;
	case 39: return DialogKind::SystemMenu;
	case 40: return DialogKind::Invitation;
	case 41: return DialogKind::InputDialog;
	case 42: return DialogKind::GuildConfirm;
	case 43: return DialogKind::ActionConfirm;
	case 44: return DialogKind::InfoBox;
	case 45: return DialogKind::ReplayEnd;
	case 53: return DialogKind::RoomCountdown;
	case 56: return DialogKind::ReplayFile;
	default: return DialogKind::YesNo;
	}
}

bool CDlgBox::IsServerOpenedCode(std::int32_t code)
{
	return code == INVITATION_CODE || code == COUNTDOWN_CODE;
}

void CDlgBox::Init(std::int32_t widgetId, std::int32_t code)
{
	// The table's kind comes first because the exit question may replace it. With ExitRequested at
	// 1, code 42 ends as ExitConfirm, while code 40 stays Invitation.
	kind = KindOfTypeCode(code);
	// The exit question takes over what the player opens while it is pending. A dialog the
	// server opened keeps its kind: it must still send its own decline or time-out.
	if (ExitRequested != 0 && !IsServerOpenedCode(code))
		kind = DialogKind::ExitConfirm;
	// The resets keep a dialog that is initialised again from showing an old press or hover. The
	// text and position are not touched here.
	selection = -1;
	okPressed = 0;
	cancelPressed = 0;
	okHover = 0;
	cancelHover = 0;
	editActive = 0;
	id = widgetId;
	// Keeps the requested code even when the exit question replaced the kind, so typeCode and kind
	// can disagree.
	typeCode = code;
}

int CDlgBox::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	switch (kind) {
	case DialogKind::SystemMenu: return OnSystemMenuMessage(*this, window, message, wParam, lParam);
	case DialogKind::YesNo: return OnYesNoMessage(*this, window, message, wParam, lParam);
	case DialogKind::GraphicsOptions: return OnGraphicsOptionsMessage(*this, window, message, wParam, lParam);
	case DialogKind::SoundOptions: return OnSoundOptionsMessage(*this, window, message, wParam, lParam);
	case DialogKind::ExitConfirm: return OnExitConfirmMessage(*this, window, message, wParam, lParam);
	case DialogKind::GameOptions: return OnGameOptionsMessage(*this, window, message, wParam, lParam);
	case DialogKind::Invitation:
		// The range runs from 0x200 to 0x205, so a left double click passes, but keys, the wheel
		// and the middle button do not.
		if (message < WM_MOUSEMOVE || message > WM_RBUTTONUP)
			return 0;
		return OnInvitationMessage(*this, window, message, wParam, lParam);
	case DialogKind::ReplayEnd: return OnReplayEndMessage(*this, window, message, wParam, lParam);
	case DialogKind::InputDialog: return OnInputDialogMessage(*this, window, message, wParam, lParam);
	case DialogKind::GuildConfirm: return OnGuildConfirmMessage(*this, window, message, wParam, lParam);
	case DialogKind::ActionConfirm: return OnActionConfirmMessage(*this, window, message, wParam, lParam);
	case DialogKind::RoomCountdown: return OnRoomCountdownMessage(*this, window, message, wParam, lParam);
	case DialogKind::ReplayFile: return OnReplayFileMessage(*this, window, message, wParam, lParam);
	case DialogKind::InfoBox: return OnInfoBoxMessage(*this, window, message, wParam, lParam);
	}
	// Reached only if kind holds a value outside the enumeration, since each enumerator has a case
	// above.
	return 0;
}

// A new kind needs a case both here and in OnMessage, or it would take input without being seen.
void CDlgBox::Draw()
{
	switch (kind) {
	case DialogKind::SystemMenu: DrawSystemMenu(*this); return;
	case DialogKind::YesNo: DrawYesNo(*this); return;
	case DialogKind::GraphicsOptions: DrawGraphicsOptions(*this); return;
	case DialogKind::SoundOptions: DrawSoundOptions(*this); return;
	case DialogKind::ExitConfirm: DrawExitConfirm(*this); return;
	case DialogKind::GameOptions: DrawGameOptions(*this); return;
	case DialogKind::Invitation: DrawInvitation(*this); return;
	case DialogKind::ReplayEnd: DrawReplayEnd(*this); return;
	case DialogKind::InputDialog: DrawInputDialog(*this); return;
	case DialogKind::GuildConfirm: DrawGuildConfirm(*this); return;
	case DialogKind::ActionConfirm: DrawActionConfirm(*this); return;
	case DialogKind::RoomCountdown: DrawRoomCountdown(*this); return;
	case DialogKind::ReplayFile: DrawReplayFile(*this); return;
	case DialogKind::InfoBox: DrawInfoBox(*this); return;
	}
}
