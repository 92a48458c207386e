#include "Net/RoomRequests.h"

#include "Core/Shell/GameWindow.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::size_t FRAME_BUFFER = 128;
constexpr std::int32_t QUICK_START_BUTTON = 20000;
constexpr std::int32_t LEAVE_ROOM_BUTTON = 20001;
constexpr std::int32_t LEAVE_PLACE_BUTTON = 20005;
constexpr std::int32_t INVITATION_DIALOG = 20055;
// What leaving the room closes: the invitation dialog, the two room-password boxes and the
// password prompt.
constexpr std::int32_t ROOM_PROMPTS[] = {INVITATION_DIALOG, 39, 38, 20063};
constexpr std::uint8_t TEAM_CHAT = 1;

// '5' ' ' then the one byte that names the request.
void SendRoomByte(std::uint8_t request)
{
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('$', '5');
	writer.PutByte(' ');
	writer.PutByte(request);
	writer.End();
	SendGameFirst(writer.Frame(), writer.FrameSize());
}

}  // namespace

void SendRoomRequest(std::int32_t button, std::int32_t /*value*/, std::int32_t /*a*/, std::int32_t /*b*/)
{
	switch (button) {
	case QUICK_START_BUTTON:
		if (CConsole::Find(INVITATION_DIALOG) != nullptr)
			return;
		SendRoomByte('!');
		return;
	case LEAVE_ROOM_BUTTON:
		for (const std::int32_t id : ROOM_PROMPTS)
			CConsole::Destroy(id);
		if (ChatMode == TEAM_CHAT)
			ChatMode = 0;
		RoomPasswordPending = 0;
		SendRoomByte('"');
		return;
	case LEAVE_PLACE_BUTTON:
		LeaveCurrentPlace();
		return;
	default:
		return;
	}
}

void SendRoomSlotChoice(char choice)
{
	SendRoomByte(static_cast<std::uint8_t>(choice));
}
