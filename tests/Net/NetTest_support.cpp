/*
 * Builds the surroundings the network tests run in and puts the process-wide state back between
 * them. The clock, random numbers, sleeps, waits, dialogs and sound device are replaced through
 * plain function pointers, so those functions reach the running test through file-scope variables,
 * and only one TestWorld can be in use at a time. NetTest writes and loads its data tables, then
 * clears the network and game state. LoopbackServer plays the remote end over real TCP, and the
 * helpers after it build, collect and print frames.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>

#include "Core/Data/CLString.h"
#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/SoundFixtures.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/ThreadTimer.h"
#include "Fs/BattleServices.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/DispatchPacket.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenObjects.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Notice.h"
#include "Net/Chat/SceneChatView.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Constructed with the other namespace-scope objects, so Winsock is started before a test body
// opens a socket and is released at process exit.
struct Winsock {
	Winsock()
	{
		WSADATA data;
		WSAStartup(MAKEWORD(2, 2), &data);
	}
	~Winsock() { WSACleanup(); }
} winsock;

// Set for the lifetime of a TestWorld. The functions below dereference it without a check, so they
// may run only while one exists.
TestWorld* currentWorld = nullptr;

std::uint32_t TestTick() { return currentWorld->tick; }
std::int64_t TestCounter()
{
	// The value from before the step is returned: with counter 1000 and counterStep 5, two calls
	// give 1000 and then 1005.
	const std::int64_t value = currentWorld->counter;
	currentWorld->counter += currentWorld->counterStep;
	return value;
}
int TestRandom()
{
	TestWorld& w = *currentWorld;
	// The scripted numbers are used up in order; after the last one the answer stays 7 and
	// nextRandom no longer moves.
	return w.nextRandom < w.randoms.size() ? w.randoms[w.nextRandom++] : 7;
}
std::uint32_t TestProcessId() { return 4321; }
// Only records the request. Neither real time nor the test's tick advances.
void TestSleep(std::uint32_t ms) { currentWorld->sleeps.push_back(ms); }
std::uint32_t TestWait(void* const* handles, std::uint32_t count, std::uint32_t deadline)
{
	if (!currentWorld->realWait)
		return WAIT_TIMEOUT;
	// Live sockets: the system's wait, the deadline moved from the test's clock to the system's.
	const std::int32_t remaining = static_cast<std::int32_t>(deadline - currentWorld->tick);
	// The signed difference stays right when the tick wraps: deadline 0x10 at tick 0xFFFFFFF0
	// leaves 32 ms. A deadline already passed becomes a wait of 0, which still polls the handles.
	return kr::systemWorld().waitUntil(handles, count, GetTickCount() + (remaining > 0 ? remaining : 0));
}

// One log shared by the capture functions and ModalCapture, because the hooks carry no object
// pointer.
std::vector<std::string>& ModalLog()
{
	static std::vector<std::string> shown;
	return shown;
}

// Logs the text and answers as if the dialog had been closed, so the calling code runs on without
// waiting for a user.
int CaptureDialog(CapturedDialog kind, const wchar_t* text)
{
	ModalLog().push_back((kind == CapturedDialog::Error ? "Error " : "Notice ") + Narrow(text));
	return ERROR_DIALOG_CLOSE;
}

int CaptureBox(const wchar_t* text, const wchar_t* caption, unsigned)
{
	// A null caption is logged as empty text, since Narrow needs a string to convert.
	ModalLog().push_back("Box " + Narrow(text) + " / " + Narrow(caption != nullptr ? caption : L""));
	return IDOK;
}

void CaptureFatal(const wchar_t* begin, const wchar_t* end)
{
	ModalLog().push_back("Fatal " + Narrow(std::wstring(begin, end)));
	// The exception takes control out of the code that reported the fatal error. The entry is
	// logged first, so a test that catches FatalStop can still read it.
	throw ModalCapture::FatalStop{};
}

int probeCloses = 0;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Swallowed here because DefWindowProcW would answer WM_CLOSE by destroying the window, and
	// the probe has to survive to count further ones.
	if (message == WM_CLOSE) {
		++probeCloses;
		return 0;
	}
	return DefWindowProcW(window, message, wParam, lParam);
}

fake::Device* soundDeviceOfTest = nullptr;

HRESULT CreateFakeSoundDevice(IDirectSound** created)
{
	// The caller receives a reference of its own, as from a COM creation function; the fixture
	// keeps the device itself.
	soundDeviceOfTest->AddRef();
	*created = soundDeviceOfTest;
	return S_OK;
}

// The text tables: slot n of the text table reads "t<n>", text i of the string table "s<i>".
void WriteTextTables()
{
	std::string text;
	for (int slot = 0; slot < 3500; ++slot)
		text += std::to_string(slot) + "\tt" + std::to_string(slot) + "\n";
	testing_support::WriteBytes("kvaro/kr/zttext.dat", text);
	std::string strings;
	for (int i = 0; i < 274; ++i) {
		// NUL stands between entries only, so the data reads s0, NUL, s1 and so on up to s273,
		// with none at either end.
		if (i > 0)
			strings.push_back('\0');
		strings += "s" + std::to_string(i);
	}
	testing_support::WriteBytes("kvaro/kr/strtbl.dat", strings);
}

}  // namespace

namespace net_test {

std::string N(std::uint32_t v, int digits)
{
	// Encode writes through a raw pointer, so the string must have its full width beforehand.
	std::string out(static_cast<std::size_t>(digits), ' ');
	base95::Encode(reinterpret_cast<std::uint8_t*>(out.data()), v, digits);
	return out;
}

// One base-95 digit as a byte: D(5) is 37, the character '%'.
std::string D(int v) { return std::string(1, static_cast<char>(v + 32)); }

// Skips sockets and framing: the payload goes to the dispatcher as if the name server had sent it.
void Dispatch(const std::string& payload)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), PacketSource::NameServer);
}

}  // namespace net_test

// Converts unit by unit, so a character stored as a surrogate pair comes out as two question
// marks.
std::string Narrow(const std::wstring& text)
{
	std::string out;
	for (const wchar_t c : text)
		out += static_cast<char>(c < 128 ? c : '?');
	return out;
}

TestWorld::TestWorld()
	: calls{&TestTick, &TestCounter, &TestRandom, &TestProcessId, &TestSleep, &TestWait}
{
	// Set before the calls are installed, because each of them may use it at once. The destructor
	// goes the opposite way.
	currentWorld = this;
	kr::setWorldCalls(&calls);
}

TestWorld::~TestWorld()
{
	kr::setWorldCalls(nullptr);
	currentWorld = nullptr;
}

ModalCapture::ModalCapture()
{
	// The log outlives each ModalCapture, so entries of an earlier test are dropped here.
	ModalLog().clear();
	SetDialogCaptureHook(&CaptureDialog);
	SetMessageBoxCaptureHook(&CaptureBox);
	SetFatalErrorHook(&CaptureFatal);
}

ModalCapture::~ModalCapture()
{
	SetDialogCaptureHook(nullptr);
	SetMessageBoxCaptureHook(nullptr);
	SetFatalErrorHook(nullptr);
}

const std::vector<std::string>& ModalCapture::Shown() const { return ModalLog(); }

// Compares whole entries, prefix included, as in "Fatal t1390".
bool ModalCapture::Saw(const std::string& entry) const
{
	for (const std::string& shown : ModalLog()) {
		if (shown == entry)
			return true;
	}
	return false;
}

void ModalCapture::Clear() { ModalLog().clear(); }

MainWindowProbe::MainWindowProbe()
{
	WNDCLASSW windowClass = {};
	windowClass.lpfnWndProc = &ProbeProc;
	windowClass.hInstance = GetModuleHandleW(nullptr);
	windowClass.lpszClassName = L"NetTestMainWindow";
	// The class stays registered after the first probe, so a later registration fails and the
	// window is created from the existing class.
	RegisterClassW(&windowClass);
	window = CreateWindowW(L"NetTestMainWindow", L"probe", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
		windowClass.hInstance, nullptr);
	probeCloses = 0;
	MainWindow = window;
}

MainWindowProbe::~MainWindowProbe()
{
	// Entering the game installs the game window's procedure, whose WM_DESTROY would post
	// the quit message: the probe's own procedure goes back first.
	SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG>(&ProbeProc));
	// Cleared before the window goes, so that messages handled during its destruction find no main
	// window.
	MainWindow = nullptr;
	DestroyWindow(window);
}

// Posted closes wait in the queue until they are dispatched here. The filter takes only this
// window's WM_CLOSE and leaves other messages queued.
int MainWindowProbe::Closes()
{
	MSG msg;
	while (PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE))
		DispatchMessageW(&msg);
	return probeCloses;
}

// Does not touch the queue, so a close that was posted but not yet dispatched is missing from the
// count.
int MainWindowProbe::SentCloses() const { return probeCloses; }

void MainWindowProbe::ResetCloses()
{
	// Drains the queue first; a close still waiting there would otherwise be counted after the
	// reset.
	Closes();
	probeCloses = 0;
}

// The files must exist before the tables are loaded, and the device pointer must be set before the
// factory that uses it. A failed ASSERT_TRUE leaves SetUp at that point.
void NetTest::SetUp()
{
	ResetConfigDefaults();
	WriteTextTables();
	ASSERT_TRUE(GameTextTable.Load());
	LoadStringTable();
	soundDeviceOfTest = &soundDevice;
	SetSoundDeviceFactory(&CreateFakeSoundDevice);
	ResetNetworkState();
}

void NetTest::TearDown()
{
	ResetNetworkState();
	// Sound is shut down while the factory and the fixture's device are still in place.
	ShutdownSound();
	SetSoundDeviceFactory(nullptr);
	soundDeviceOfTest = nullptr;
	FreeStringTable();
	ResetConfigDefaults();
}

std::wstring NetTest::NoticeText()
{
	return NoticeObject.Active() ? NoticeObject.Text() : std::wstring();
}

// Each line is the kind character, a blank and the text, such as "& t2640".
std::vector<std::string> NetTest::ChatLines()
{
	std::vector<std::string> lines;
	for (const SceneChatView::Message& message : SceneChatView::Messages())
		lines.push_back(std::string(1, message.kind) + " " + Narrow(message.text));
	return lines;
}

void NetTest::AddSound(std::uint32_t id)
{
	const std::wstring name(SoundName(id));
	const std::vector<std::uint8_t> wave = fixture::MakeWave();
	testing_support::WriteBytes("kvaro/sound/" + std::string(name.begin(), name.end()), std::string(wave.begin(), wave.end()));
}

// Runs before and after each NetTest, and also between the cases of some tests, so it must work
// from any state a test leaves.
void ResetNetworkState()
{
	NameServerConnection.Close();
	GameServerConnection.Close();
	// A drop still pending from one test is taken after the closes, so the next test does not see
	// it.
	NameServerConnection.TakeDrop();
	GameServerConnection.TakeDrop();
	LoginState = NotGreeted;
	LoginKey = 0;
	ReplayRecorder::Reset();
	ReplayHeaderBuffer.Reset();
	ReplayLineBuffer.Reset();
	LocalPlayerId = 0;
	GuildState = 0;
	ServerClock = 0;
	ServerClockTick = 0;
	BattleStartFlag1 = 0;
	BattleStartFlag2 = 0;
	OutOfField = 0;
	PingSequence = 0;
	PingTime = 0;
	OwnNickname.Set("", [] { return 0; });
	// The game the acceptance entered: its scenes, the chat window, the result scene, the
	// widgets, the objects and the keep-alive timed action.
	DestroyAllScenes();
	SceneRegistry.count = 0;
	DeleteDisplayResult();
	CConsole::Clear();
	DestroyAllObjects();
	// Called without a buffer just to learn whether anything is pending; if so, a stop and start
	// discards it.
	if (Network::Timer().PendingDueTimes(nullptr, 0) != 0) {
		Network::Timer().Stop();
		Network::Timer().Start();
	}
	ScreenState = 0;
	ScreenMode = 0;
	CurrentChannelKind = 0;
	for (std::int32_t& count : LabShop::lists.counts)
		count = 0;
	for (std::int32_t& count : BaseItemCounts)
		count = 0;
	SceneChatView::ClearMessages();
	SceneChatView::ResetWindowState();  // ChatMode 0 too
	CloseChatLog();  // the next logged line opens it in the next test's folder
	NoticeObject.Clear();
	UserProfile = UserProfileRecord{};
	BattleTimer.killA = 0;
	BattleTimer.killB = 0;
	BattleTimer.killMode = 0;
	BattleStartedFlag = 0;
	ResetBattleInput();
	CurrentFieldName.clear();
}

LoopbackServer::LoopbackServer()
{
	const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// The port is still 0, so the system picks a free one and several servers can run side by
	// side. getsockname then tells which it was.
	bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
	listen(s, 2);
	int length = sizeof address;
	getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
	port = ntohs(address.sin_port);
	listener = s;
	peer = INVALID_SOCKET;
}

LoopbackServer::~LoopbackServer()
{
	ClosePeer();
	closesocket(static_cast<SOCKET>(listener));
}

// The client may connect before this call: the connection waits in the listen backlog, so one
// thread can play both ends. Gives up after two seconds.
bool LoopbackServer::Accept()
{
	fd_set readable;
	FD_ZERO(&readable);
	FD_SET(static_cast<SOCKET>(listener), &readable);
	timeval wait = {2, 0};
	if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
		return false;
	peer = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
	return peer != INVALID_SOCKET;
}

void LoopbackServer::Send(const std::string& bytes)
{
	send(static_cast<SOCKET>(peer), bytes.data(), static_cast<int>(bytes.size()), 0);
}

// Returns once expected bytes are in, the time is up or the peer has closed. The result can be
// shorter, or longer because one read takes up to 4096 bytes. An empty result after a short wait
// shows that nothing was sent.
std::string LoopbackServer::Receive(std::size_t expected, int waitMs)
{
	std::string out;
	const DWORD until = GetTickCount() + static_cast<DWORD>(waitMs);
	while (out.size() < expected && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(static_cast<SOCKET>(peer), &readable);
		// Waits in slices of 20 ms so that the deadline is checked again while the line is silent.
		timeval wait = {0, 20000};
		if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
			continue;
		char buffer[4096];
		const int n = recv(static_cast<SOCKET>(peer), buffer, sizeof buffer, 0);
		if (n <= 0)
			break;
		out.append(buffer, static_cast<std::size_t>(n));
	}
	return out;
}

// Can be called repeatedly, as the destructor does after a test closed the peer itself. The
// listener stays open.
void LoopbackServer::ClosePeer()
{
	if (peer != INVALID_SOCKET)
		closesocket(static_cast<SOCKET>(peer));
	peer = INVALID_SOCKET;
}

bool NextPacketWithin(XSocket& socket, PacketRange& out, int waitMs)
{
	const DWORD until = GetTickCount() + static_cast<DWORD>(waitMs);
	for (;;) {
		// NextPacket reports that it has no packet by throwing ThrowAbort. It is tried at least
		// once, even with waitMs 0, then every 5 ms or so of real time.
		try {
			out = socket.NextPacket();
			return true;
		} catch (const kr::ThrowAbort&) {
			if (static_cast<std::int32_t>(until - GetTickCount()) <= 0)
				return false;
			::Sleep(5);
		}
	}
}

std::string Frame(char cls, const std::string& payload)
{
	const std::size_t n = payload.size();
	// The length counts the payload alone and is split around the class byte: 100 bytes give '!'
	// (1) before it and '%' (5) after it. The NUL that senders add is left to the caller.
	std::string frame = {'\x9E', static_cast<char>(n / 95 + 32), cls, static_cast<char>(n % 95 + 32)};
	return frame + payload + '\x9F';
}

std::string ReceivedBeforeMarker(LoopbackServer& server)
{
	const std::string marker = Frame('#', "9\"") + std::string(1, '\0');
	// TCP keeps the order, so once this known request arrives, everything ahead of it is what the
	// test sent earlier. The server must be the one this request reaches.
	SendGuildWhere();
	std::string bytes;
	while (bytes.size() < marker.size() || bytes.compare(bytes.size() - marker.size(), marker.size(), marker) != 0) {
		const std::string more = server.Receive(marker.size());
		if (more.empty())
			break;
		bytes += more;
	}
	return bytes.size() >= marker.size() ? bytes.substr(0, bytes.size() - marker.size()) : bytes;
}

std::string Hex(const std::string& bytes)
{
	std::string out;
	char two[4];
	for (const char c : bytes) {
		// Without the cast a negative char would be sign-extended and print as FFFFFF9E instead of
		// 9E.
		std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
		out += two;
	}
	return out;
}
