#pragma once
// Shared by the network tests. The network layer calls the real services of the client (the
// dialogs, the login window, the settings, the notice, the chat lines, the scene registry,
// the battle, the screens, the sound); the tests replace only the world around them: the
// clock, randomness, the process id, sleeping and the wait (TestWorld), the modal dialogs,
// message boxes and the fatal stop (ModalCapture), the main window (a hidden probe that
// counts the closes it is asked for), the sound device (the scripted fake) and the game
// folder (a temporary one with text tables whose slot n reads "t<n>"). Plus a listening
// socket the test holds and the fake servers in tools/.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Sound/FakeDirectSound.h"
#include "Core/TempFolder.h"
#include "Core/Util/WorldCalls.h"
#include "Net/XSocket.h"

// The clock, randomness, process id, sleep and wait of the tests, installed while it lives.
class TestWorld {
public:
	TestWorld();
	~TestWorld();
	TestWorld(const TestWorld&) = delete;
	TestWorld& operator=(const TestWorld&) = delete;

	std::uint32_t tick = 100000;
	std::int64_t counter = 5000;
	std::int64_t counterStep = 0;  // added to the counter after every read
	std::vector<int> randoms;  // handed out in order, then 7 for ever
	std::size_t nextRandom = 0;
	std::vector<std::uint32_t> sleeps;  // every sleep asked for, in ms (none is slept)
	// When set, the wait is the real one (live sockets, window messages dispatched), with
	// the deadline taken relative to the test's tick; else it reports a timeout at once.
	bool realWait = false;

private:
	kr::WorldCalls calls;
};

// Every modal dialog, message box and fatal stop, recorded instead of shown, in order, as
// "Error <text>", "Notice <text>", "Box <text> / <caption>" and "Fatal <text>" (UTF-16 as
// ASCII, other letters as '?'). A fatal stop throws FatalStop after it is recorded.
class ModalCapture {
public:
	struct FatalStop {};
	ModalCapture();
	~ModalCapture();
	ModalCapture(const ModalCapture&) = delete;
	ModalCapture& operator=(const ModalCapture&) = delete;

	const std::vector<std::string>& Shown() const;
	bool Saw(const std::string& entry) const;
	void Clear();
};

// A hidden window standing in for the main window while it lives: it counts the WM_CLOSE
// messages it gets, sent or posted, and stays.
class MainWindowProbe {
public:
	MainWindowProbe();
	~MainWindowProbe();
	MainWindowProbe(const MainWindowProbe&) = delete;
	MainWindowProbe& operator=(const MainWindowProbe&) = delete;

	// The closes seen so far, posted ones included (they are dispatched first).
	int Closes();
	// The closes sent so far (posted ones not yet dispatched are left waiting).
	int SentCloses() const;
	void ResetCloses();
	HWND Window() const { return window; }

private:
	HWND window = nullptr;
};

// The common fixture: a temporary game folder with both text tables and the settings at
// their defaults, the test world, the capture, the main window probe and the fake sound
// device; every piece of client state the network layer touches starts and ends clean.
class NetTest : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	// The text of text-table slot n as the test tables hold it.
	static std::wstring T(int slot) { return L"t" + std::to_wstring(slot); }
	// The notice now shown ("" when none is active).
	static std::wstring NoticeText();
	// The chat lines added so far, as "<kind> <text>".
	static std::vector<std::string> ChatLines();
	// Writes kvaro/sound/<name of id> with a short tone.
	static void AddSound(std::uint32_t id);

	testing_support::TempFolder folder;
	TestWorld world;
	ModalCapture modal;
	MainWindowProbe mainWindow;
	fake::Device soundDevice;
};

// Closes both connections and returns the session and client state to their start.
void ResetNetworkState();

// UTF-16 as ASCII (other letters as '?').
std::string Narrow(const std::wstring& text);

// The pieces the message tests write payloads with, and their delivery.
namespace net_test {
// v as `digits` base-95 digits, most significant first.
std::string N(std::uint32_t v, int digits);
// v as one digit (v + 32).
std::string D(int v);
// The payload handed to the dispatcher as received from the name server.
void Dispatch(const std::string& payload);
}  // namespace net_test

// A listening socket on 127.0.0.1 that the test holds, with its accepted peer.
class LoopbackServer {
public:
	LoopbackServer();
	~LoopbackServer();
	std::uint16_t Port() const { return port; }
	bool Accept();
	void Send(const std::string& bytes);
	// Everything received within waitMs, or until expected bytes have arrived.
	std::string Receive(std::size_t expected, int waitMs = 2000);
	void ClosePeer();

private:
	std::uintptr_t listener;
	std::uintptr_t peer;
	std::uint16_t port = 0;
};

// Calls NextPacket until a frame arrives (true) or waitMs passes; exceptions other than
// the empty-socket abort propagate.
bool NextPacketWithin(XSocket& socket, PacketRange& out, int waitMs = 2000);

// A frame with the given class and payload (no trailing NUL).
std::string Frame(char cls, const std::string& payload);
// What reached a server from the client up to now: a guild-where request is sent as a
// marker and the bytes before it are returned (all of them when the marker never came).
std::string ReceivedBeforeMarker(LoopbackServer& server);
std::string Hex(const std::string& bytes);
