// The two dialogs the server's messages open: the room invitation, which joins, declines or
// declines by itself after five seconds, and the quick-start countdown with its moving bar
// and its Cancel.
#include <string>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/GuildMarks.h"
#include "Net/Chat/ChatInput.h"
#include "Net/InvitationMessages.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Net/RoomRequests.h"
#include "Render/Device/G3D.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Dialogs/InvitationDialogs.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// Draws and answers two dialogs opened by server messages: an invitation that can be accepted or
// refused, and a countdown that can be cancelled. Drawing also moves things along: DrawInvitation
// checks the timeout and DrawRoomCountdown steps the bar's marker, so neither advances while its
// dialog is not drawn. The invitation's data lives in the shared PendingInvitation record, while
// the countdown reads its deadline from the dialog's own text. Answers send one request and set
// closeRequested, which also blocks a second answer.
constexpr std::size_t LINE_BUFFER = 128;
constexpr std::uint32_t FULL_ALPHA = 255;

// The invitation.
constexpr std::int32_t INVITATION_TIMEOUT_MS = 5000;
constexpr std::uint32_t ROOM_LINE_SLOT = 443;
constexpr std::uint32_t INVITER_LINE_SLOT = 444;
// Both the drawing and the hit tests add these offsets to the dialog's corner, so they stay
// aligned.
constexpr std::int32_t YES_DX = 10;
constexpr std::int32_t NO_DX = 60;
constexpr std::int32_t BUTTONS_DY = 60;

// The countdown.
constexpr std::uint32_t COUNTDOWN_TITLE_SLOT = 512;
constexpr std::uint32_t COUNTDOWN_OVER_SLOT = 513;
constexpr std::uint32_t COUNTDOWN_LATE_TENTHS_SLOT = 514;   // tenths digit 3 or more
constexpr std::uint32_t COUNTDOWN_EARLY_TENTHS_SLOT = 515;
constexpr std::int32_t QUICK_START_BUTTON = 20000;
constexpr std::int32_t ICON_BUTTON_B = 8;  // what the room buttons send with the request
constexpr std::int32_t MARKER_STEP = 6;
constexpr std::int32_t MARKER_RIGHT_TURN = 92;
constexpr std::int32_t MARKER_LEFT_TURN = 10;
constexpr std::int32_t MARKER_STEP_MS = 50;
constexpr int ESCAPE_KEY = 27;

// The countdown bar's marker, shared by every countdown for the life of the program.
struct MarkerState {
	// Starts at 4, the left end of the marker's swing.
	std::int32_t offset = 4;
	std::int32_t direction = 0;  // 0 right, 1 left
	std::uint32_t nextStep = 0;
	bool stepped = false;  // the first draw steps whatever the tick count reads
};
MarkerState marker;

// The millisecond tick count wraps, so times here are compared through signed differences and not
// directly.
std::uint32_t Now() { return kr::world().tickCount(); }

// Sizes the string by the view's length, copies the bytes in and trims it to the count CopyTo
// reports.
std::string SlotCP949(std::uint32_t slot)
{
	const kr::CP949View view(GameTextTable.Text(slot));
	std::string text(view.Length(), '\0');
	text.resize(view.CopyTo(text.data()));
	return text;
}

// The half is taken as unsigned, so a negative position turns into a large one that hits no
// button.
std::int32_t PointerX(LPARAM lParam) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF); }
std::int32_t PointerY(LPARAM lParam) { return static_cast<std::int32_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF); }

void UseTextColour()
{
	if (G3D* renderer = TextRenderer())
		renderer->textColor = DIALOG_TEXT_COLOUR;
}

// The invitation's refusal: its password is forgotten, the inviter told, the dialog closed.
// A dialog already closing has answered once and answers no more.
void DeclineInvitation(CDlgBox& dialog)
{
	if (dialog.closeRequested)
		return;
	PendingInvitation.ClearPassword();
	// The true marks a refusal addressed to the inviter; an invitation being made passes false.
	SendInvite(PendingInvitation.Inviter(), true);
	dialog.closeRequested = true;
}

void CancelCountdown(CDlgBox& dialog)
{
	if (dialog.closeRequested)
		return;
	// Cancelling goes out as a room request under the quick-start button's id. The guard above
	// keeps Escape and a click from sending it twice.
	SendRoomRequest(QUICK_START_BUTTON, 0, 0, ICON_BUTTON_B);
	dialog.closeRequested = true;
}

void StepMarker(std::uint32_t now)
{
	// The signed difference keeps working when the tick count wraps. A draw at exactly nextStep
	// still waits; the next later one steps.
	if (marker.stepped && static_cast<std::int32_t>(now - marker.nextStep) <= 0)
		return;
	marker.stepped = true;
	// From 4 the marker goes 10, 16 and so on to 94, which passes 92 and turns it; on the way back
	// 10 is not below 10, so it turns at 4. The offset thus swings between 4 and 94.
	marker.offset += marker.direction == 0 ? MARKER_STEP : -MARKER_STEP;
	if (marker.offset > MARKER_RIGHT_TURN)
		marker.direction = 1;
	else if (marker.offset < MARKER_LEFT_TURN)
		marker.direction = 0;
	// Counted from now and not from the missed time, so a slow frame gives one step and no burst
	// to catch up.
	marker.nextStep = now + MARKER_STEP_MS;
}

}  // namespace

// Turns a deadline in ticks, written as decimal text, into a template slot and the digits for it.
// With 65430 ms left there are 654 tenths and 65 seconds, giving minute 1, digits 0 and 5, and a
// tenths digit of 4 that selects the late slot.
CountdownLine CountdownLineAt(kr::RangeW deadlineText, std::uint32_t now)
{
	const auto deadline = static_cast<std::uint32_t>(ParseIntW(deadlineText.Data(), deadlineText.Size()));
	const auto left = static_cast<std::int32_t>(deadline - now);
	// Both truncated towards zero: up to a second late still reads 0:00.
	const std::int32_t tenths = left / 100;
	const std::int32_t seconds = tenths / 10;
	// At 950 ms late seconds is still 0; at 1000 ms late it becomes -1 and the line switches to
	// the over text.
	if (seconds < 0)
		return {COUNTDOWN_OVER_SLOT, true, 0, 0, 0};
	const std::int32_t within = seconds % 60;
	const std::uint32_t slot = tenths - 10 * seconds >= 3 ? COUNTDOWN_LATE_TENTHS_SLOT : COUNTDOWN_EARLY_TENTHS_SLOT;
	return {slot, false, seconds / 60, within / 10, within % 10};
}

// The timeout is measured by unsigned subtraction, which stays right across a wrap of the tick
// count. It holds in each later frame too, but DeclineInvitation answers only once.
void DrawInvitation(CDlgBox& dialog)
{
	const InvitationRecord& invitation = PendingInvitation;
	// Left alone, the invitation declines itself; this frame still shows it.
	if (static_cast<std::int32_t>(Now() - invitation.tick) >= INVITATION_TIMEOUT_MS)
		DeclineInvitation(dialog);

	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	DrawDialogFrame(x - 80, y - 14, 288, 118, DIALOG_FRAME_COLOUR);
	UseTextColour();
	const std::string roomLine = FormatTemplateCP949(SlotCP949(ROOM_LINE_SLOT),
		{invitation.room, invitation.Title(), invitation.countP, invitation.countQ}, LINE_BUFFER);
	DrawCentredText(roomLine.c_str(), y + 20);

	const std::string inviterLine = FormatTemplateCP949(SlotCP949(INVITER_LINE_SLOT), {invitation.Inviter()}, LINE_BUFFER);
	// Half the line's width at 6 pixels a byte, used to set the marks left of the centred text. A
	// line of 20 bytes shifts them by 60, so the guild mark lands at x 406.
	const std::int32_t shift = 3 * static_cast<std::int32_t>(inviterLine.size());
	DrawGuildMark(static_cast<std::int32_t>(invitation.guildMark), 466 - shift, y + 26, FULL_ALPHA);
	DrawGradeIcon(static_cast<std::int32_t>(invitation.firstRate), static_cast<std::int32_t>(invitation.secondRate),
		488 - shift, y + 26, FULL_ALPHA);
	DrawColourTag(505 - shift, y + 28, 0);
	UseTextColour();
	DrawCentredText(inviterLine.c_str(), y + 38);

	DrawDialogButton(DialogButton::Yes, x + YES_DX, y + BUTTONS_DY, dialog.okHover != 0, dialog.okPressed != 0);
	DrawDialogButton(DialogButton::No, x + NO_DX, y + BUTTONS_DY, dialog.cancelHover != 0, dialog.cancelPressed != 0);
}

int OnInvitationMessage(CDlgBox& dialog, HWND, UINT message, WPARAM, LPARAM lParam)
{
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	const bool onYes = InDialogButton(px, py, dialog.x + YES_DX, dialog.y + BUTTONS_DY);
	const bool onNo = InDialogButton(px, py, dialog.x + NO_DX, dialog.y + BUTTONS_DY);
	switch (message) {
	case WM_MOUSEMOVE:
		dialog.okHover = onYes ? 1 : 0;
		dialog.cancelHover = onNo ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		dialog.okHover = dialog.okPressed = onYes ? 1 : 0;
		dialog.cancelHover = dialog.cancelPressed = onNo ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		// An answered invitation (closing now) takes no second answer.
		if (dialog.closeRequested)
			return 1;
		// The action depends on where the button is released, not on where it was pressed.
		// Accepting sends the invitation's own key with the join.
		if (onYes) {
			SendJoinRoom(PendingInvitation.room, false, PendingInvitation.key);
			dialog.closeRequested = true;
		} else if (onNo) {
			DeclineInvitation(dialog);
		}
		return 1;
	case WM_LBUTTONDBLCLK:
		return 0;
	default:
		return 1;  // the right button, down and up
	}
}

void DrawRoomCountdown(CDlgBox& dialog)
{
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	DrawDialogFrame(x - 70, y - 30, 274, 132, DIALOG_FRAME_COLOUR);
	UseTextColour();
	DrawCentredText(FormatTemplateCP949(SlotCP949(COUNTDOWN_TITLE_SLOT), {}, LINE_BUFFER).c_str(), y + 10);

	// The remaining time is worked out afresh in each frame from the deadline, so dropped frames
	// do not make the countdown drift.
	const CountdownLine line = CountdownLineAt(kr::RangeW(dialog.text.Data(), dialog.text.Count()), Now());
	const std::string text = line.timeUp ? FormatTemplateCP949(SlotCP949(line.slot), {}, LINE_BUFFER)
		: FormatTemplateCP949(SlotCP949(line.slot), {line.minutes, line.tens, line.units}, LINE_BUFFER);
	DrawCentredText(text.c_str(), y + 50);

	DrawUiSprite(UiSheet::Seekbar, 0, x + 3, y + 20);
	StepMarker(Now());
	DrawUiSprite(UiSheet::Seekbar, 1, x + 7 + marker.offset, y + 23);

	// The only button here is Cancel, and it uses the dialog's ok fields for hover and press. Its
	// place must match the hit test in OnRoomCountdownMessage.
	DrawDialogButton(DialogButton::Cancel, x + dialog.width / 2 + 12, y + 60, dialog.okHover != 0, dialog.okPressed != 0);
}

int OnRoomCountdownMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	const bool onCancel = InDialogButton(PointerX(lParam), PointerY(lParam), dialog.x + dialog.width / 2 + 12, dialog.y + 60);
	switch (message) {
	case WM_KEYDOWN:
		// Other keys return 0, unhandled. onCancel means nothing for a key press, whose lParam
		// holds no position, and is not used in this case.
		if (wParam != ESCAPE_KEY)
			return 0;
		CancelCountdown(dialog);
		return 1;
	case WM_MOUSEMOVE:
		dialog.okHover = onCancel ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		dialog.okPressed = onCancel ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		if (onCancel)
			CancelCountdown(dialog);
		return 1;
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
		return 1;
	default:
		return 0;
	}
}

std::int32_t CountdownMarkerOffset() { return marker.offset; }
// Also clears stepped, so the next draw moves the marker to 10 at once without waiting for a due
// time.
void ResetCountdownMarker() { marker = MarkerState{}; }
