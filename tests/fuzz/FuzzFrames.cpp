// Received bytes as either connection takes them: cut into frames in a receive buffer of
// the connections' size, in receive-sized pieces, and each payload handed to the
// dispatcher. No socket is involved; the redirect handler's connect is refused.
#include <winsock2.h>

#include <algorithm>
#include <cstring>

#include "Core/Data/CLString.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "FuzzHarness.h"
#include "Net/DispatchPacket.h"
#include "Net/FrameCutter.h"
#include "Net/XSocket.h"

namespace {

// The input's first byte: bits 0-1 the source (name server, game server, replay stream),
// bits 2-3 the replay recorder (idle, starting, recording, playing back), bits 4-7 the
// pattern of receive sizes. The rest is the byte stream.
constexpr std::size_t CONTROL_BYTES = 1;

SOCKET WSAAPI RefuseSocket(int, int, int)
{
	WSASetLastError(WSAENETDOWN);
	return INVALID_SOCKET;
}

// The fatal stop ends the handling of the input, as it would end the program.
struct FatalStop {};

int AnswerDialog(CapturedDialog, const wchar_t*)
{
	return ERROR_DIALOG_CLOSE;
}

int AnswerMessageBox(const wchar_t*, const wchar_t*, unsigned)
{
	return IDOK;
}

void StopAtFatal(const wchar_t*, const wchar_t*)
{
	throw FatalStop{};
}

// No sound device: the game's entry stays silent instead of opening the audio driver.
HRESULT RefuseSoundDevice(IDirectSound** created)
{
	*created = nullptr;
	return E_FAIL;
}

void NoSleep(std::uint32_t) {}

void SetUp()
{
	// Dialogs and boxes are answered, never shown; the pause before some login refusals is
	// taken out so that it does not count as a hang.
	SetDialogCaptureHook(AnswerDialog);
	SetMessageBoxCaptureHook(AnswerMessageBox);
	SetFatalErrorHook(StopAtFatal);
	SetSoundDeviceFactory(RefuseSoundDevice);
	static kr::WorldCalls calls = kr::systemWorld();
	calls.sleep = NoSleep;
	kr::setWorldCalls(&calls);
	// The login acceptance saves the settings into the working folder: keep them out of
	// the build folder.
	wchar_t temp[MAX_PATH];
	const DWORD n = GetTempPathW(MAX_PATH, temp);
	FuzzCheck(n > 0 && n < MAX_PATH - 32, "no temporary folder");
	const std::wstring folder = std::wstring(temp) + L"ZeltFuzzFrames";
	FuzzMakeFolder(folder);
	FuzzMakeFolder(folder + L"\\kvaro");
	FuzzCheck(SetCurrentDirectoryW(folder.c_str()) != 0, "the working folder cannot be set");
	// The redirect message connects to the host it names: keep that off the network.
	LoadLibraryW(L"ws2_32.dll");
	FuzzCheck(FuzzPatchImport("ws2_32.dll", "socket", reinterpret_cast<void*>(RefuseSocket)) != nullptr,
		"the connect of the redirect could not be kept off the network");
}

PacketSource SourceOf(std::uint8_t control)
{
	switch (control & 3) {
	case 0: return PacketSource::NameServer;
	case 1: return PacketSource::GameServer;
	default: return PacketSource::Replay;
	}
}

std::vector<FuzzBytes> Seeds()
{
	// A stream of the client's own ping request, cut and dispatched from each source.
	const std::uint8_t ping[] = {0x9E, 0x20, 0x22, 0x22, 0x26, 0x20, 0x9F, 0x00};
	std::vector<FuzzBytes> seeds;
	for (std::uint8_t control : {0x00, 0x01, 0x02, 0x38}) {
		FuzzBytes seed{control};
		seed.insert(seed.end(), ping, ping + sizeof ping);
		seeds.push_back(seed);
	}
	return seeds;
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "frames";
		d.maxInput = 12000;  // room for frames across the buffer's end and its compaction
		d.dictionary = {"\x9E", "\x9F", "\x9F", "\x9E \"", " !", "~~", "U R Connected 2 NS 1.6.", "\x9E\x7E$\x7E"};
		d.seeds = Seeds;
		d.setUp = SetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	if (size < CONTROL_BYTES)
		return;
	const std::uint8_t control = data[0];
	const PacketSource source = SourceOf(control);
	// Each input starts from an idle recorder with empty replay buffers.
	ReplayRecorder::Reset();
	ReplayHeaderBuffer.Reset();
	ReplayLineBuffer.Reset();
	switch ((control >> 2) & 3) {
	case 1: ReplayRecorder::state = ReplayState::Starting; break;
	case 2: ReplayRecorder::state = ReplayState::Running; ReplayRecorder::mode = ReplayMode::Record; break;
	case 3: ReplayRecorder::state = ReplayState::Running; ReplayRecorder::mode = ReplayMode::Play; break;
	default: break;
	}
	std::uint32_t pattern = 0x9E3779B9u * ((control >> 4) + 1);

	static std::uint8_t buffer[XSocket::BUFFER_SIZE];
	std::size_t readCursor = 0;
	std::size_t fillEnd = 0;
	std::size_t taken = CONTROL_BYTES;
	for (;;) {
		PacketRange frame;
		const CutStep step = CutFrame(buffer, sizeof buffer, readCursor, fillEnd, frame);
		if (step == CutStep::TooLarge)
			return;  // the connection would be closed
		if (step == CutStep::Frame) {
			FuzzCheck(frame.begin >= buffer && frame.end <= buffer + sizeof buffer && frame.begin <= frame.end,
				"a frame's payload lies outside the receive buffer");
			// The reading loops end on these two, as after an empty socket or a lost one.
			try {
				DispatchPacket(frame.begin, frame.Size(), source);
			} catch (const kr::ThrowAbort&) {
				return;
			} catch (const kr::SocketException&) {
				return;
			} catch (const kr::QuitException&) {
				return;  // the program would end in order
			} catch (const FatalStop&) {
				return;
			}
			continue;
		}
		// The next receive: at most the room left, in sizes a socket would hand out.
		FuzzCheck(fillEnd < sizeof buffer, "the cutter asks for bytes with no room left");
		if (taken == size)
			return;  // nothing more to read now
		pattern = pattern * 1103515245u + 12345u;
		const std::size_t piece = (pattern >> 16) % 4 == 0 ? sizeof buffer : 1 + (pattern >> 16) % 700;
		const std::size_t n = std::min({piece, sizeof buffer - fillEnd, size - taken});
		std::memcpy(buffer + fillEnd, data + taken, n);
		fillEnd += n;
		taken += n;
	}
}
