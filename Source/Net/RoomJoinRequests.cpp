#include "Net/RoomJoinRequests.h"

#include <cstring>

#include "Core/Util/TextConv.h"
#include "Fs/QuestCatalogue.h"
#include "Net/InvitationMessages.h"
#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::size_t FRAME_BUFFER = 128;
constexpr std::size_t PASSWORD_MAX = 48;  // the most a room password may have
constexpr std::int32_t PASSWORD_BOX_ID = 38;
constexpr std::int32_t PASSWORD_DIALOG_ID = 20063;

void SendWriterFrame(const kr::PacketWriter& writer)
{
	SendGameFirst(writer.Frame(), writer.FrameSize());
}

}  // namespace

void SendJoinRoom(std::uint32_t room, bool ask, std::uint32_t key)
{
	char password[InvitationRecord::PASSWORD_BYTES] = {};
	std::size_t length = 0;
	bool tooLong = false;
	// A typed password first: the prompt that asked for it closes.
	if (CEditBox* box = FindEditBox(PASSWORD_BOX_ID)) {
		const kr::CP949View typed(box->GetText());
		tooLong = typed.Length() > PASSWORD_MAX;
		if (!tooLong)
			length = typed.CopyTo(password);
		CConsole::Destroy(PASSWORD_BOX_ID);
		CConsole::Destroy(PASSWORD_DIALOG_ID);
		JoinPasswordPending = 0;
	} else if (ask) {
		OpenShortInputDialog();
		JoinPasswordPending = 1;
		return;
	}
	// An invitation's password stands in for it, once.
	if (PendingInvitation.passwordPending != 0) {
		const std::string_view stored = PendingInvitation.Password();
		tooLong = stored.size() > PASSWORD_MAX;
		length = tooLong ? 0 : stored.size();
		std::memcpy(password, stored.data(), length);
		PendingInvitation.ClearPassword();
	}
	// A password the server cannot take is not sent, and not cut either: a cut one would
	// only be refused.
	if (tooLong) {
		std::memset(password, 0, sizeof password);
		return;
	}
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('$', '5');
	writer.PutByte(' ');
	writer.PutByte('!');
	writer.PutNumber4(key);
	writer.PutNumber4(room);
	writer.PutString(std::string_view(password, length));
	writer.End();
	std::memset(password, 0, sizeof password);
	SendWriterFrame(writer);
	std::memset(buffer, 0, sizeof buffer);
}

void SendJoinRoomOfKind(std::uint32_t a, std::uint32_t b)
{
	CurrentQuestStage = 0;
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('$', '5');
	writer.PutByte(' ');
	writer.PutByte('!');
	writer.PutNumber4(a);
	writer.PutNumber4(b);
	writer.End();
	SendWriterFrame(writer);
}

void SendItemSearch(std::string_view text)
{
	HandBuiltFrame frame('$', 'U');
	frame.Byte('*').String(text).Byte('%');
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}
