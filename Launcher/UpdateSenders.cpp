/*
 * Sends each request with a single Send call and reports success only when the returned count
 * equals the message length, so a partial send counts as a failure just as an error does.
 */
#include "UpdateSenders.h"

#include <string>

#include "UpdateList.h"

namespace {

constexpr int REPLY_BYTES = 128;

bool SendMessageBytes(CSocket& connection, std::string_view message)
{
	return connection.Send(message.data(), static_cast<int>(message.size())) == static_cast<int>(message.size());
}

}  // namespace

bool SendProtocolNumber(CSocket& connection, std::int32_t number)
{
	return SendMessageBytes(connection, MakeProtocolMessage(number));
}

bool SendLauncherVersion(CSocket& connection, std::wstring_view version)
{
	return SendMessageBytes(connection, MakeLauncherVersionMessage(version));
}

bool SendGameVersion(CSocket& connection, std::string_view version)
{
	return SendMessageBytes(connection, MakeGameVersionMessage(version));
}

bool SendNext(CSocket& connection)
{
	return SendMessageBytes(connection, NEXT_MESSAGE);
}

bool ReadReply(CSocket& connection)
{
	char reply[REPLY_BYTES];
	// A closed connection gives 0 and an error a negative count, so both come out false.
	return connection.Receive(reply, REPLY_BYTES) > 0;
}
