// The room invitation ('B') and the room countdown ('C'): the record the invitation dialog
// reads, the automatic answers when it cannot be shown, and the countdown dialog's deadline.
#include "Net/InvitationMessages.h"

#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/WorldCalls.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Net/Requests.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

InvitationRecord PendingInvitation;

namespace {

constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t DECLINED_SLOT = 1517;  // "<inviter> declined"
constexpr std::uint32_t ANSWER_B_SLOT = 1518;
constexpr std::uint32_t ANSWER_C_SLOT = 1519;
// Invitations are shown only on these screen modes; elsewhere the message does nothing.
constexpr int INVITABLE_MODE_A = 6;
constexpr int INVITABLE_MODE_B = 7;
// While one of these is open the player is answering something else: the invitation is
// declined. Dialog 20054 (system menu or yes/no) gives way to the invitation instead.
constexpr std::int32_t PASSWORD_BOX_ID = 38;
constexpr std::int32_t GUILD_INVITATION_ID = 20057;
constexpr std::int32_t MENU_DIALOG_ID = 20054;
constexpr std::int32_t FIRST_ROOM_POPUP_ID = 20107;
constexpr std::int32_t LAST_ROOM_POPUP_ID = 20111;
constexpr std::int32_t DIALOG_WIDTH = 64;
constexpr std::int32_t DIALOG_HEIGHT = 32;

// A length byte of 31 says the text is absent; its -1 still counts in later offsets.
constexpr int ABSENT = -1;

bool IsOpen(std::int32_t id) { return CConsole::Find(id) != nullptr; }

bool IsRoomPopupOpen()
{
	for (std::int32_t id = FIRST_ROOM_POPUP_ID; id <= LAST_ROOM_POPUP_ID; ++id)
		if (IsOpen(id))
			return true;
	return false;
}

void CopyText(char* to, std::size_t capacity, std::string_view text)
{
	std::memset(to, 0, capacity);
	std::memcpy(to, text.data(), text.size() < capacity ? text.size() : capacity - 1);
}

// The sender's name of an answer to the player's own invitation, or false when its length
// byte says more than the name buffer holds.
bool ReadInviter(const Payload& payload, int n, std::string_view& name)
{
	if (n < 0 || n >= static_cast<int>(InvitationRecord::INVITER_BYTES))
		return false;
	name = payload.Text(11, static_cast<std::size_t>(n));
	return true;
}

// The fields of an invitation ('@') into record; false, and the message refused, when a
// length says more than its buffer holds (the record is then not to be used). A field past
// the payload's end throws, and the dispatcher drops the message.
bool ReadInvitation(const Payload& payload, InvitationRecord& record)
{
	record.room = payload.Number(2, 4);
	record.key = payload.Number(6, 4);
	const int n = payload.Digit(10);
	std::string_view inviter;
	if (!ReadInviter(payload, n, inviter))
		return false;
	CopyText(record.inviter, sizeof record.inviter, inviter);
	record.firstRate = payload.Number(static_cast<std::size_t>(n) + 11, 3);
	record.secondRate = payload.Number(static_cast<std::size_t>(n) + 14, 3);
	const int m = payload.Digit(static_cast<std::size_t>(n) + 18);
	if (m < ABSENT || m >= static_cast<int>(InvitationRecord::PASSWORD_BYTES))
		return false;
	if (m != ABSENT) {
		CopyText(record.password, sizeof record.password,
			payload.Text(static_cast<std::size_t>(n) + 19, static_cast<std::size_t>(m)));
		record.passwordPending = 1;
	}
	const int k = payload.Digit(static_cast<std::size_t>(n + m) + 19);
	if (k < ABSENT || k >= static_cast<int>(InvitationRecord::TITLE_BYTES))
		return false;
	if (k != ABSENT)
		CopyText(record.title, sizeof record.title,
			payload.Text(static_cast<std::size_t>(n + m) + 20, static_cast<std::size_t>(k)));
	const std::size_t e = static_cast<std::size_t>(n + m + k);
	record.countP = payload.Number(e + 20, 2);
	record.countQ = payload.Number(e + 22, 2);
	record.guildMark = payload.Number(e + 25, 2);
	return true;
}

// Shows a new invitation, or answers it when it cannot be shown. The record of an
// invitation already on screen is left as it is: the dialog and its join request keep
// naming the room the player sees.
void OfferInvitation(InvitationRecord& record)
{
	const std::string_view inviter = record.Inviter();
	if (SceneChatView::Instance().autoDecline) {
		SendInvite(inviter, true);
		return;
	}
	CConsole::Destroy(MENU_DIALOG_ID);
	if (IsOpen(PASSWORD_BOX_ID) || IsOpen(GUILD_INVITATION_ID)) {
		SendInvite(inviter, true);
		return;
	}
	if (IsOpen(INVITATION_DIALOG_ID)) {
		SendInviteBusy(inviter);
		return;
	}
	if (IsRoomPopupOpen()) {
		SendInvite(inviter, true);
		return;
	}
	record.tick = kr::world().tickCount();
	PendingInvitation = record;
	if (CConsole::CreateAppended(INVITATION_DIALOG_ID, INVITATION_DIALOG_CODE, SERVER_DIALOG_X, SERVER_DIALOG_Y,
			DIALOG_WIDTH, DIALOG_HEIGHT)
		== nullptr) {
		// Nothing to show it in: the inviter still gets an answer.
		PendingInvitation.ClearPassword();
		SendInvite(inviter, true);
	}
}

}  // namespace

std::string_view InvitationRecord::Inviter() const { return {inviter, ::strnlen(inviter, sizeof inviter)}; }
std::string_view InvitationRecord::Title() const { return {title, ::strnlen(title, sizeof title)}; }
std::string_view InvitationRecord::Password() const { return {password, ::strnlen(password, sizeof password)}; }

void InvitationRecord::ClearPassword()
{
	passwordPending = 0;
	std::memset(password, 0, sizeof password);
}

std::uint32_t CountdownDeadline(std::uint32_t now, std::uint32_t n)
{
	return now + (3 * n / 2 + 1) * 1000;
}

void OnInvitation(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case '@': {
		if (ScreenMode != INVITABLE_MODE_A && ScreenMode != INVITABLE_MODE_B)
			return;
		InvitationRecord record;
		const bool readable = ReadInvitation(payload, record);
		if (readable)
			OfferInvitation(record);
		record.ClearPassword();
		return;
	}
	case 'A': {
		std::string_view inviter;
		if (!ReadInviter(payload, payload.Digit(10), inviter))
			return;
		ShowNotice(NOTICE_MS, kr::format(GameTextTable.Text(DECLINED_SLOT), kr::RangeA(inviter.data(), inviter.size())).CStr());
		return;
	}
	case 'B': ShowNotice(NOTICE_MS, GameTextTable.CText(ANSWER_B_SLOT)); return;
	case 'C': ShowNotice(NOTICE_MS, GameTextTable.CText(ANSWER_C_SLOT)); return;
	default: return;
	}
}

void OnCountdown(const Payload& payload)
{
	const std::uint32_t n = payload.Number(1, 2);
	CIS* widget = CConsole::Find(COUNTDOWN_DIALOG_ID);
	if (widget == nullptr)
		widget = CConsole::CreateAppended(COUNTDOWN_DIALOG_ID, COUNTDOWN_DIALOG_CODE, SERVER_DIALOG_X, SERVER_DIALOG_Y,
			DIALOG_WIDTH, DIALOG_HEIGHT);
	auto* dialog = dynamic_cast<CDlgBox*>(widget);
	if (dialog == nullptr)
		return;
	wchar_t digits[12];
	std::uint32_t value = CountdownDeadline(kr::world().tickCount(), n);
	std::size_t at = sizeof digits / sizeof digits[0];
	digits[--at] = L'\0';
	do {
		digits[--at] = static_cast<wchar_t>(L'0' + value % 10);
		value /= 10;
	} while (value != 0);
	dialog->text.Clear();
	dialog->text.Append(kr::RangeW(digits + at, digits + sizeof digits / sizeof digits[0] - 1));
}
