/*
 * Drives the client's global connections over loopback TCP and checks how raw bytes become
 * packets. The fixture connects NameServerConnection to a local server; a test sends bytes from
 * that side and takes payloads out with NextPacketWithin, which answers false while no frame is
 * complete and throws kr::SocketException when the connection is lost. The connections outlive a
 * single test, so ResetNetworkState runs before and after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Util/KrExceptions.h"
#include "NetTestSupport.h"
#include "Net/XSocket.h"

namespace {

std::string Text(const PacketRange& r) { return std::string(r.begin, r.end); }

class XSocketTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetNetworkState();
		// A fatal failure here makes gtest skip the test body, so the tests can rely on an open
		// connection.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
	}
	void TearDown() override { ResetNetworkState(); }

	LoopbackServer server;
};

}  // namespace

TEST_F(XSocketTest, CutsFramesOutOfGarbageAndSplitReads)
{
	// Garbage, a false start byte whose computed end is not 0x9F, two frames with the
	// client's trailing NULs, a start byte announcing a negative size, and half a frame.
	const std::string third = Frame('$', "Uthird");
	// The NULs are added as chars; as string literals they would append nothing.
	server.Send("xyz\x01" + std::string("\x9E !$") + "abc" + Frame('$', "Afirst") + '\0' + Frame('#', "B") + '\0'
		+ std::string("\x9E\x1F$ ") + third.substr(0, 5));
	PacketRange r;
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(Text(r), "Afirst");
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(Text(r), "B");
	EXPECT_FALSE(NextPacketWithin(NameServerConnection, r, 100));  // the third is not complete
	server.Send(third.substr(5));
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(Text(r), "Uthird");
}

TEST_F(XSocketTest, CompletesAFrameAcrossTheBufferEnd)
{
	// The payload alone is 201 bytes, so a frame starting at offset 4000 cannot lie in one piece
	// before 4096.
	const std::string payload = "Z" + std::string(200, 'q');
	const std::string frame = Frame('$', payload);
	// 4000 bytes of filler put the frame's start near the end of the 4096-byte buffer.
	server.Send(std::string(4000, 'g') + frame.substr(0, 50));
	PacketRange r;
	EXPECT_FALSE(NextPacketWithin(NameServerConnection, r, 200));
	server.Send(frame.substr(50) + Frame('$', "Snext"));
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(Text(r), payload);
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(Text(r), "Snext");
}

TEST_F(XSocketTest, TheLargestFrameFitsAndALargerOneClosesTheConnection)
{
	const std::string largest = "L" + std::string(4090, 'w');  // L = 4091, S = 4096
	server.Send(Frame('$', largest));
	PacketRange r;
	ASSERT_TRUE(NextPacketWithin(NameServerConnection, r));
	EXPECT_EQ(r.Size(), 4091u);

	// One payload byte more, 4092, must end in an exception instead of a wait for a frame that can
	// never fit.
	server.Send(Frame('$', largest + "w"));
	EXPECT_THROW(NextPacketWithin(NameServerConnection, r), kr::SocketException);
	EXPECT_FALSE(NameServerConnection.IsConnected());
}

TEST_F(XSocketTest, APeerCloseThrowsAndCloses)
{
	server.ClosePeer();
	PacketRange r;
	try {
		NextPacketWithin(NameServerConnection, r);
		ADD_FAILURE() << "no exception";
	} catch (const kr::SocketException& e) {
		// Code 0 stands for the peer's orderly close.
		EXPECT_EQ(e.code, 0);
	}
	EXPECT_FALSE(NameServerConnection.IsConnected());
	EXPECT_EQ(SocketWaits.count, 0u);
	EXPECT_THROW(NameServerConnection.Receive(), kr::SocketException);
}

TEST(XSocket, ConnectRefusesWhatCannotBeReached)
{
	ResetNetworkState();
	EXPECT_FALSE(GameServerConnection.Connect(nullptr, 1000));
	EXPECT_FALSE(GameServerConnection.Connect("127.0.0.1", 0));
	std::uint16_t closedPort;
	{
		// The inner scope destroys this server before the connect, leaving a port number that was
		// valid a moment ago.
		LoopbackServer gone;
		closedPort = gone.Port();
	}
	EXPECT_FALSE(GameServerConnection.Connect("127.0.0.1", closedPort));
	EXPECT_FALSE(GameServerConnection.IsConnected());
	EXPECT_FALSE(GameServerConnection.Connect("no-such-host.invalid", 1000));

	// Ports above 32767 are ordinary ports.
	LoopbackServer server;
	// No Accept is needed: the system completes the handshake for a listening socket.
	EXPECT_TRUE(GameServerConnection.Connect("localhost", server.Port()));
	EXPECT_EQ(GameServerConnection.Port(), server.Port());
	EXPECT_EQ(SocketWaits.count, 2u);
	ResetNetworkState();
}
