// The system menu, the yes/no question and the exit confirmation: three kinds of dialog
// 20054 that hand the one widget to each other. The question asks what the global prompt
// state says is pending: the skill the skill lab is about to learn, another player's
// request, an action on a picked player, or leaving the current place.
#include <cstdint>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Net/Requests.h"
#include "Net/RequestPrompt.h"
#include "Render/Device/G3D.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenPrompts.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Ui/Dialogs/SystemMenuDialogs.h"

namespace {

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t ENTRY_BAR_COLOUR = 0xDD141E27;
constexpr WPARAM KEY_ENTER = 13;
constexpr WPARAM KEY_ESC = 27;
constexpr std::int32_t STAND_ALONE_CODE = 38;  // opened by OpenConfirmDialog; 39 is a menu page

// The menu's four entries: 150 x 20 bars 30 pixels apart, ends of the hit ranges included.
constexpr std::int32_t ENTRY_COUNT = 4;
constexpr std::int32_t ENTRY_WIDTH = 150;
constexpr std::int32_t ENTRY_HEIGHT = 20;
constexpr std::int32_t ENTRY_STEP = 30;
constexpr std::uint32_t ENTRY_SLOTS[ENTRY_COUNT] = {359, 360, 361, 363};
constexpr std::uint32_t GUILD_SQUARE_LEAVE_SLOT = 362;

constexpr std::uint32_t REQUEST_TIMEOUT_MS = 3000;
constexpr int ANSWER_YES = 1;
constexpr int ANSWER_NO = 2;
constexpr std::uint32_t SKILL_SOUND = 15;
constexpr char LEAVE_GUILD_SQUARE = '"';

std::int32_t PointerX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
std::int32_t PointerY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

void DrawSlot(G3D& renderer, std::uint32_t slot, std::int32_t x, std::int32_t y)
{
	const kr::RangeW text = GameTextTable.Text(slot);
	renderer.DrawText(x, y, text.from, text.to, 0);
}

bool QuestionAboutAPlayer() { return RequestPrompt.pending != 0 || UserPopupTarget.pending != 0; }

// The skill question moves its buttons down 10 pixels and their hit areas 10 pixels to the
// right of where they are drawn.
std::int32_t ButtonRow(const CDlgBox& dialog) { return dialog.y + (SkillConfirmPending != 0 ? 70 : 60); }
bool OnYes(const CDlgBox& dialog, std::int32_t px, std::int32_t py)
{
	if (SkillConfirmPending != 0)
		return InDialogButton(px, py, dialog.x + 20, dialog.y + 70);
	return InDialogButton(px, py, dialog.x + 10, dialog.y + 60);
}
bool OnNo(const CDlgBox& dialog, std::int32_t px, std::int32_t py)
{
	if (SkillConfirmPending != 0)
		return InDialogButton(px, py, dialog.x + 70, dialog.y + 70);
	return InDialogButton(px, py, dialog.x + 60, dialog.y + 60);
}

// Leaving the guild square is a lobby action; any other place is left through the shell.
void LeaveAction()
{
	if (ScreenState == SCREEN_GUILD_SQUARE)
		SendLobbyAction(LEAVE_GUILD_SQUARE);
	else
		LeaveCurrentPlace();
}

void SendSkillRequest()
{
	PlaySoundById(SKILL_SOUND, nullptr);
	HandBuiltFrame frame('$', '=');
	frame.Byte('"')
		.Digit(static_cast<std::uint32_t>(PendingSkillTree + 1))
		.Digit(static_cast<std::uint32_t>(PendingSkillIndex + 1))
		.Byte(' ')
		.Byte(' ')
		.Digit(static_cast<std::uint32_t>(Config.curSkillDeck));
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
	SkillConfirmPending = 0;
}

void AnswerRequest(int answer)
{
	SendInviteAnswer(RequestPrompt.requestId, answer);
	RequestPrompt.pending = 0;
}

// The program ends through the window's close: the shell destroys the window and quits.
void ConfirmExit(HWND window)
{
	ExitRequested = 0;
	SendMessageW(window, WM_CLOSE, 0, 0);
}

// While the exit was asked for by the window's close, backing out of the question also
// closes the dialog.
void EndExitRequest(CDlgBox& dialog)
{
	if (ExitRequested != 0) {
		dialog.closeRequested = true;
		ExitRequested = 0;
	}
}

void YesStandAlone(CDlgBox& dialog)
{
	if (SkillConfirmPending != 0) {
		SendSkillRequest();
	} else if (RequestPrompt.pending != 0) {
		AnswerRequest(ANSWER_YES);
	} else if (UserPopupTarget.pending != 0) {
		SendInviteAnswer(static_cast<std::uint32_t>(UserPopupTarget.userId), ANSWER_YES);
		UserPopupTarget.pending = 0;
	} else {
		LeaveAction();
	}
	dialog.closeRequested = true;
}

void NoStandAlone(CDlgBox& dialog)
{
	dialog.closeRequested = true;
	SkillConfirmPending = 0;
	if (RequestPrompt.pending != 0)
		AnswerRequest(ANSWER_NO);
	else if (UserPopupTarget.pending != 0)
		UserPopupTarget.pending = 0;
}

// Esc dismisses every pending question without answering, so that no later Yes answers a
// request or a player that is no longer asked about.
void EscStandAlone(CDlgBox& dialog)
{
	SkillConfirmPending = 0;
	RequestPrompt.pending = 0;
	UserPopupTarget.pending = 0;
	dialog.closeRequested = true;
}

// The yes/no question and the exit confirmation share their buttons and keys; the type
// code tells the stand-alone question (38) from the system menu's page (39).

// The Yes and No flags (hover or pressed) from the pointer in lParam: at most one is set.
void MarkButtons(const CDlgBox& dialog, LPARAM lParam, std::int32_t& yesFlag, std::int32_t& noFlag)
{
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	const bool yes = OnYes(dialog, px, py);
	yesFlag = yes ? 1 : 0;
	noFlag = !yes && OnNo(dialog, px, py) ? 1 : 0;
}

int OnQuestionMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	const bool standAlone = dialog.typeCode == STAND_ALONE_CODE;
	const bool exitQuestion = dialog.kind == DialogKind::ExitConfirm;
	switch (message) {
	case WM_KEYDOWN:
		if (wParam == KEY_ENTER) {
			// Yes to the exit question always quits, whichever way the dialog was opened.
			if (exitQuestion) {
				ConfirmExit(window);
				return 1;
			}
			if (standAlone) {
				if (SkillConfirmPending != 0) {
					SendSkillRequest();
				} else if (QuestionAboutAPlayer()) {
					return 0;  // only the buttons answer another player
				} else {
					LeaveAction();
				}
			} else {
				LeaveAction();
			}
			dialog.closeRequested = true;
			return 1;
		}
		if (wParam == KEY_ESC) {
			if (standAlone) {
				EscStandAlone(dialog);
			} else {
				dialog.kind = DialogKind::SystemMenu;
				dialog.selection = -1;
			}
			EndExitRequest(dialog);
			return 1;
		}
		return 0;
	case WM_MOUSEMOVE:
		MarkButtons(dialog, lParam, dialog.okHover, dialog.cancelHover);
		return 1;
	case WM_LBUTTONDOWN:
		MarkButtons(dialog, lParam, dialog.okPressed, dialog.cancelPressed);
		return 1;
	case WM_LBUTTONUP: {
		const std::int32_t px = PointerX(lParam);
		const std::int32_t py = PointerY(lParam);
		const bool yes = OnYes(dialog, px, py);
		const bool no = !yes && OnNo(dialog, px, py);
		dialog.okPressed = 0;
		dialog.cancelPressed = 0;
		if (yes) {
			// The window's close runs the window procedure again before it returns: nothing
			// of the dialog is touched after it.
			if (exitQuestion) {
				ConfirmExit(window);
			} else if (standAlone) {
				YesStandAlone(dialog);
			} else {
				LeaveAction();
				dialog.closeRequested = true;
			}
		} else if (no) {
			if (standAlone)
				NoStandAlone(dialog);
			else
				dialog.kind = DialogKind::SystemMenu;
			EndExitRequest(dialog);
		}
		return 1;
	}
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
		return 1;
	default:
		return 0;
	}
}

// Step 1 of both questions, which runs with or without a renderer: a request left
// unanswered for 3000 ms is declined and the dialog closes. False when it closed.
bool DeclineLateRequest(CDlgBox& dialog)
{
	if (RequestPrompt.pending == 0)
		return true;
	const std::uint32_t now = kr::world().tickCount();
	if (static_cast<std::int32_t>(now - RequestPrompt.setTick) < static_cast<std::int32_t>(REQUEST_TIMEOUT_MS))
		return true;
	AnswerRequest(ANSWER_NO);
	dialog.closeRequested = true;
	return false;
}

// Steps 2 and 3: the frame, wider while the question is about a player, and the buttons.
void DrawQuestionFrame(const CDlgBox& dialog, G3D& renderer)
{
	if (QuestionAboutAPlayer())
		DrawDialogFrame(dialog.x - 63, dialog.y - 30, 240, 142, DIALOG_FRAME_COLOUR);
	else
		DrawDialogFrame(dialog.x - 35, dialog.y - 30, 182, 142, DIALOG_FRAME_COLOUR);
	const std::int32_t row = ButtonRow(dialog);
	DrawDialogButton(DialogButton::Yes, dialog.x + 10, row, dialog.okHover != 0, dialog.okPressed != 0);
	DrawDialogButton(DialogButton::No, dialog.x + 60, row, dialog.cancelHover != 0, dialog.cancelPressed != 0);
	renderer.textColor = DIALOG_TEXT_COLOUR;
}

}  // namespace

void DrawSystemMenu(CDlgBox& dialog)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	DrawDialogFrame(x - 30, y - 34, 210, 178, DIALOG_FRAME_COLOUR);
	for (std::int32_t i = 0; i < ENTRY_COUNT; ++i) {
		const std::int32_t top = y + ENTRY_STEP * i;
		renderer->DrawRectI(x, top, x + ENTRY_WIDTH, top + ENTRY_HEIGHT, ENTRY_BAR_COLOUR, true, true, BLEND_BY_ALPHA);
	}
	for (std::int32_t i = 0; i < ENTRY_COUNT; ++i) {
		std::uint32_t slot = ENTRY_SLOTS[i];
		renderer->textColor = DIALOG_TEXT_COLOUR;
		// The leave entry means something only in battle and on the guild square.
		if (i == 2) {
			if (ScreenState == SCREEN_GUILD_SQUARE)
				slot = GUILD_SQUARE_LEAVE_SLOT;
			else if (ScreenState != SCREEN_BATTLE)
				renderer->textColor = DIALOG_DISABLED_COLOUR;
		}
		DrawSlot(*renderer, slot, x + 25, y + 15 + ENTRY_STEP * i);
	}
	renderer->textColor = DIALOG_TEXT_COLOUR;
}

int OnSystemMenuMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	switch (message) {
	case WM_KEYDOWN:
		// Closed, but not consumed: Esc goes on to the later stages of the window's chain.
		if (wParam == KEY_ESC)
			dialog.closeRequested = true;
		return 0;
	case WM_LBUTTONUP: {
		const std::int32_t px = PointerX(lParam);
		const std::int32_t py = PointerY(lParam);
		if (px < dialog.x || px > dialog.x + ENTRY_WIDTH)
			return 1;
		std::int32_t entry = -1;
		for (std::int32_t i = 0; i < ENTRY_COUNT; ++i) {
			const std::int32_t top = dialog.y + ENTRY_STEP * i;
			if (py >= top && py <= top + ENTRY_HEIGHT) {
				entry = i;
				break;
			}
		}
		switch (entry) {
		case 0:
			dialog.closeRequested = true;
			break;
		case 1:
			dialog.kind = DialogKind::GraphicsOptions;
			break;
		case 2:
			if (ScreenState == SCREEN_BATTLE) {
				dialog.kind = DialogKind::YesNo;
			} else if (ScreenState == SCREEN_GUILD_SQUARE) {
				SendLobbyAction(LEAVE_GUILD_SQUARE);
				dialog.closeRequested = true;
			}
			break;
		case 3:
			dialog.kind = DialogKind::ExitConfirm;
			break;
		default:
			break;
		}
		return 1;
	}
	case WM_LBUTTONDOWN:
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
		return 1;
	default:
		return 0;
	}
}

void DrawYesNo(CDlgBox& dialog)
{
	if (!DeclineLateRequest(dialog))
		return;
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	DrawQuestionFrame(dialog, *renderer);
	const YesNoLine line = ChooseYesNoLine();
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	switch (line.wording) {
	case YesNoWording::None: return;
	case YesNoWording::Skill:
		DrawSlot(*renderer, 413, x - 14, y + 18);
		DrawSlot(*renderer, 414, x - 14, y + 38);
		DrawSlot(*renderer, 415, x - 14, y + 58);
		return;
	case YesNoWording::Request:
		DrawSlot(*renderer, line.slot, x + line.dx, y + line.dy);
		DrawCentredText(RequestPrompt.name, y + 36);
		return;
	case YesNoWording::PickedPlayer:
		DrawSlot(*renderer, line.slot, x + line.dx, y + line.dy);
		DrawCentredText(UserPopupTarget.name, y + 36);
		return;
	case YesNoWording::Leave:
		DrawSlot(*renderer, line.slot, x + line.dx, y + line.dy);
		DrawSlot(*renderer, 419, x + 23, y + 47);
		return;
	}
}

int OnYesNoMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return OnQuestionMessage(dialog, window, message, wParam, lParam);
}

void DrawExitConfirm(CDlgBox& dialog)
{
	if (!DeclineLateRequest(dialog))
		return;
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	DrawQuestionFrame(dialog, *renderer);
	DrawSlot(*renderer, 441, dialog.x - 5, dialog.y + 22);
	DrawSlot(*renderer, 442, dialog.x - 5, dialog.y + 45);
}

int OnExitConfirmMessage(CDlgBox& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return OnQuestionMessage(dialog, window, message, wParam, lParam);
}

YesNoLine ChooseYesNoLine()
{
	if (LeavePromptKind < 0 || LeavePromptKind > 3)
		return {YesNoWording::None, 0, 0, 0};
	const int screen = ScreenState;
	const bool exchange = screen == SCREEN_MULTI_EXCHANGE_SHOP || screen == SCREEN_EXCHANGE_SHOP;
	if (screen == SCREEN_SKILL_LAB && SkillConfirmPending != 0)
		return {YesNoWording::Skill, 413, -14, 18};
	if (screen == SCREEN_WAITING_ROOM && RequestPrompt.pending != 0)
		return {YesNoWording::Request, 416, -38, 14};
	// In the exchange shops the player question shows only once the shop's screen change
	// has set the leave kind to the shops' own.
	if (UserPopupTarget.pending != 0 && (screen == SCREEN_WAITING_ROOM || (LeavePromptKind == 3 && exchange)))
		return {YesNoWording::PickedPlayer, 416, -38, 14};
	// Worded by the place the last login, screen change or battle outcome left the player in.
	constexpr YesNoLine LEAVE_LINES[] = {
		{YesNoWording::Leave, 418, 11, 25},
		{YesNoWording::Leave, 439, -8, 25},
		{YesNoWording::Leave, 425, -11, 25},
		{YesNoWording::Leave, 432, -8, 25},
	};
	return LEAVE_LINES[LeavePromptKind];
}
