// The guild questions: join an inviting guild (20057), leave the own guild (20058) and expel
// a member (20114), each with Yes and No.
#include <cstring>

#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"
#include "Net/GuildInvitation.h"
#include "Net/LocalGuildRank.h"
#include "Net/Requests.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Dialogs/DialogKinds.h"

namespace {

constexpr std::int32_t JOIN_GUILD = 20057;
constexpr std::int32_t LEAVE_GUILD = 20058;
constexpr std::int32_t EXPEL_MEMBER = 20114;

// Command codes for the guild requests. The invitation answer also carries 1 to accept or 0 to
// decline.
constexpr char ANSWER_INVITATION = '(';
constexpr char LEAVE = '#';
constexpr char EXPEL = '$';

// Yes and No stand side by side under the question.
constexpr std::int32_t YES_DX = 10;
// With hit areas 40 pixels wide, Yes covers 10 to 50 and No covers 60 to 100, so the two never
// overlap.
constexpr std::int32_t NO_DX = 60;
constexpr std::int32_t BUTTONS_DY = 60;

// The guild master, and the ranks that hold an office, are told more before they leave.
constexpr std::int32_t GUILD_MASTER_RANK = 9;
// Ranks such as 5 and 7 get the ordinary member's text. Rank 9 is tested before this function is
// called.
bool IsOfficerRank(std::int32_t rank)
{
	return rank == 1 || rank == 2 || rank == 3 || rank == 4 || rank == 6 || rank == 8;
}

bool IsGuildQuestion(std::int32_t id)
{
	return id == JOIN_GUILD || id == LEAVE_GUILD || id == EXPEL_MEMBER;
}

// The invitation's name as stored: at most its buffer less the NUL, whatever the handler left.
std::string_view InvitationName()
{
	// The view points into the shared invitation buffer without copying it, so it must be used
	// before that buffer is written again.
	return std::string_view(PendingGuildInvitationName,
		strnlen(PendingGuildInvitationName, GUILD_INVITATION_NAME_SIZE - 1));
}

bool OverYes(const CDlgBox& dialog, std::int32_t px, std::int32_t py)
{
	return InDialogButton(px, py, dialog.x + YES_DX, dialog.y + BUTTONS_DY);
}

bool OverNo(const CDlgBox& dialog, std::int32_t px, std::int32_t py)
{
	return InDialogButton(px, py, dialog.x + NO_DX, dialog.y + BUTTONS_DY);
}

// Sends the request that belongs to the question, then asks for the dialog to close. An id that is
// no guild question sends nothing and leaves the dialog open.
void AnswerYes(CDlgBox& dialog)
{
	switch (dialog.id) {
	case JOIN_GUILD:
		SendGuildMemberCommand(InvitationName(), ANSWER_INVITATION, 1);
		break;
	case LEAVE_GUILD:
		SendGuildCommand("", LEAVE);
		break;
	case EXPEL_MEMBER:
		// The member's name is held as UTF-16 and is converted to CP949 for the request.
		SendGuildCommand(Cp949Of(dialog.text.Range()), EXPEL);
		break;
	default:
		return;
	}
	dialog.closeRequested = true;
}

// Only an invitation has someone waiting for a refusal, so No on the other questions just closes
// the dialog.
void AnswerNo(CDlgBox& dialog)
{
	if (dialog.id == JOIN_GUILD)
		SendGuildMemberCommand(InvitationName(), ANSWER_INVITATION, 0);
	dialog.closeRequested = true;
}

}  // namespace

std::vector<ConfirmLine> GuildConfirmLines(const CDlgBox& dialog)
{
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	std::vector<ConfirmLine> lines;
	switch (dialog.id) {
	case JOIN_GUILD: {
		const std::string_view name = InvitationName();
		ConfirmLine question;
		question.place = ConfirmLine::Place::At;
		question.text = FormatTextSlot(445, {name});
		// Moves the line left by 3 pixels for each byte of the name, half of the 6 a byte takes,
		// so that its middle stays put. A name of 10 bytes starts the line at x + 16.
		question.x = x + 46 - 3 * static_cast<std::int32_t>(name.size());
		question.y = y + 28;
		lines.push_back(question);
		ConfirmLine hint;
		hint.place = ConfirmLine::Place::At;
		hint.text = FormatTextSlot(446);
		hint.x = x - 10;
		hint.y = y + 44;
		lines.push_back(hint);
		break;
	}
	case EXPEL_MEMBER: {
		ConfirmLine question;
		question.place = ConfirmLine::Place::WideCentred;
		// The name is already UTF-16, so this line stays wide and the font centres it, with no
		// byte count needed.
		question.wide = FillWide(GameStringTable.Text(0, 71), dialog.text.Range());
		question.x = x + 10;
		question.y = y + 28;
		lines.push_back(question);
		ConfirmLine hint;
		hint.place = ConfirmLine::Place::At;
		hint.text = FormatTextSlot(456);
		hint.x = x - 6;
		hint.y = y + 44;
		lines.push_back(hint);
		break;
	}
	case LEAVE_GUILD: {
		// The first two rows depend on the rank: slots 447 and 448 for the master, 449 and 453 for
		// an officer, 450 and 453 for anyone else. Slot 454 closes all three versions.
		std::uint32_t first = 450;
		std::uint32_t second = 453;
		if (LocalGuildRank == GUILD_MASTER_RANK) {
			first = 447;
			second = 448;
		} else if (IsOfficerRank(LocalGuildRank)) {
			first = 449;
		}
		const std::uint32_t slots[] = {first, second, 454};
		const std::int32_t rows[] = {y + 10, y + 28, y + 48};
		for (int i = 0; i < 3; ++i) {
			// The place keeps its default, Centred, so only the row is set.
			ConfirmLine line;
			line.text = FormatTextSlot(slots[i]);
			line.y = rows[i];
			lines.push_back(line);
		}
		break;
	}
	default:
		break;
	}
	return lines;
}

void DrawGuildConfirm(CDlgBox& dialog)
{
	if (!IsGuildQuestion(dialog.id))
		return;
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	// The leave question has three long rows and needs the larger frame. The frame is drawn before
	// the text and buttons because its fill would cover them.
	if (dialog.id == LEAVE_GUILD)
		DrawDialogFrame(x - 140, y - 30, 384, 132, DIALOG_FRAME_COLOUR);
	else
		DrawDialogFrame(x - 28, y - 10, 162, 112, DIALOG_FRAME_COLOUR);
	DrawConfirmLines(GuildConfirmLines(dialog));
	// The buttons use the same offsets as OverYes and OverNo, so a change to the constants moves
	// picture and hit area together.
	DrawDialogButton(DialogButton::Yes, x + YES_DX, y + BUTTONS_DY, dialog.okHover != 0, dialog.okPressed != 0);
	DrawDialogButton(DialogButton::No, x + NO_DX, y + BUTTONS_DY, dialog.cancelHover != 0, dialog.cancelPressed != 0);
}

// Returns 1 for a message the dialog takes and 0 for one it leaves alone.
int OnGuildConfirmMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (!IsGuildQuestion(dialog.id))
		return 0;
	// The position has meaning only for the mouse messages; for a key press lParam holds key data,
	// and that case does not use it.
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	switch (message) {
	case WM_KEYDOWN:
		// Only Enter answers, and only the join and leave questions; Esc is left to the scene.
		if (wParam != VK_RETURN)
			return 0;
		// Enter on the expel question is taken but does nothing, so expelling a member needs a
		// click on Yes.
		if (dialog.id != EXPEL_MEMBER)
			AnswerYes(dialog);
		return 1;
	case WM_MOUSEMOVE:
		dialog.okHover = OverYes(dialog, px, py) ? 1 : 0;
		// No is tested only when Yes is not hit, so at most one button is marked.
		dialog.cancelHover = dialog.okHover == 0 && OverNo(dialog, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		dialog.okPressed = OverYes(dialog, px, py) ? 1 : 0;
		dialog.cancelPressed = dialog.okPressed == 0 && OverNo(dialog, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		// The pressed flags stay: moving back over a pressed button shows it pressed.
		if (OverYes(dialog, px, py))
			AnswerYes(dialog);
		else if (OverNo(dialog, px, py))
			AnswerNo(dialog);
		// A release outside both buttons sends nothing and leaves the dialog open, but is still
		// taken.
		return 1;
	case WM_RBUTTONDOWN:
	// Right clicks are taken wherever they land, though they do nothing here.
	case WM_RBUTTONUP:
		return 1;
	default:
		return 0;
	}
}
