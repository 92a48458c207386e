#include "Net/Login.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Net/MessageHandlers.h"
#include "Net/NetworkPump.h"
#include "Net/PacketWriter.h"
#include "Net/ProtocolConstants.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Ui/Notice.h"

const wchar_t* const LOGIN_TEXT_TOO_LONG_TEXT = L"The id and password are too long. Please use shorter ones.";

namespace {

constexpr int GRID_SIDE = 7;
constexpr std::size_t LOGIN_TEXT_BUFFER = 128;
constexpr std::size_t REDIRECT_HOST_MAX = 19;
constexpr std::uint32_t ERROR_NOTICE_MS = 5000;
// The caption of the login window's own message boxes.
constexpr int LOGIN_BOX_CAPTION_SLOT = 2047;
static_assert(GRID_SIDE * GRID_SIDE == LOGIN_GRID_CELLS);
static_assert(protocol::LOGIN_RANDOM_RANGE <= 95);

// Overwrites memory that held the password so that no copy outlives the login.
void Wipe(void* memory, std::size_t n)
{
	volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(memory);
	while (n--)
		*p++ = 0;
}

void Wipe(std::string& text)
{
	Wipe(text.data(), text.size());
	text.clear();
}

void Wipe(std::wstring& text)
{
	Wipe(text.data(), text.size() * sizeof(wchar_t));
	text.clear();
}

std::string ToCp949(const std::wstring& text)
{
	if (text.empty())
		return {};
	const int n = WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
	std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
	if (n > 0)
		WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
	return out;
}

// S(id) S(password) '!' ' ' and NUL into buffer; returns the length without the NUL.
std::size_t BuildLoginText(const std::string& id, const std::string& password, std::uint8_t (&buffer)[LOGIN_TEXT_BUFFER])
{
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.PutString(id);
	writer.PutString(password);
	writer.PutByte('!');
	writer.PutByte(' ');
	writer.PutByte(0);
	return writer.FrameSize() - 1;
}

std::uint8_t Shift(std::uint8_t b, std::uint32_t key)
{
	if (b < 32 || b > 126)
		return b;
	unsigned shifted = static_cast<std::uint8_t>(b + (key & 0xFF));
	if (shifted > 126)
		shifted -= 95;
	return static_cast<std::uint8_t>(shifted);
}

}  // namespace

bool LoginTextFits(const std::wstring& id, const std::wstring& password)
{
	std::string cpId = ToCp949(id);
	std::string cpPassword = ToCp949(password);
	const bool fits = cpId.size() <= kr::PacketWriter::MAX_STRING && cpPassword.size() <= kr::PacketWriter::MAX_STRING
		&& cpId.size() + cpPassword.size() + 4 <= LOGIN_GRID_CELLS;
	Wipe(cpPassword);
	return fits;
}

std::size_t ScrambleLogin(std::uint32_t random, const std::uint8_t* text, std::uint8_t* out)
{
	const std::size_t length = std::strlen(reinterpret_cast<const char*>(text));
	if (length > LOGIN_GRID_CELLS)
		return 0;
	const std::uint32_t key = LoginKey;
	random %= protocol::LOGIN_RANDOM_RANGE;

	// Header byte from the length, the random number and the key.
	std::uint8_t block[LOGIN_BLOCK_SIZE];
	block[0] = static_cast<std::uint8_t>(32 + (length * protocol::LOGIN_HEADER_MUL + random + key % 95) % 95);

	// The grid: filler first, then the shifted text along a key- and random-driven walk.
	std::uint8_t grid[LOGIN_GRID_CELLS];
	const std::uint32_t fillerSpan = protocol::LOGIN_FILLER_HIGH - protocol::LOGIN_FILLER_LOW + 1;
	for (std::uint8_t& cell : grid)
		cell = static_cast<std::uint8_t>(protocol::LOGIN_FILLER_LOW + static_cast<std::uint32_t>(kr::world().random()) % fillerSpan);
	const std::uint32_t start = (key % LOGIN_GRID_CELLS + random * protocol::LOGIN_START_MUL) % LOGIN_GRID_CELLS;
	const std::uint32_t step = protocol::LOGIN_GRID_STEPS[(key % 4 + random) % 4];
	for (std::size_t i = 0; i < length; ++i)
		grid[(start + i * step) % LOGIN_GRID_CELLS] = Shift(text[i], key);

	// Read out column by column after the header byte.
	for (int column = 0; column < GRID_SIDE; ++column) {
		for (int row = 0; row < GRID_SIDE; ++row)
			block[1 + column * GRID_SIDE + row] = grid[row * GRID_SIDE + column];
	}
	Wipe(grid, sizeof grid);

	// Copy out, inserting a byte after each block position the key selects.
	std::size_t n = 0;
	for (std::size_t j = 0; j < LOGIN_BLOCK_SIZE; ++j) {
		out[n++] = block[j];
		if ((j + key % protocol::LOGIN_INSERT_PERIOD) % protocol::LOGIN_INSERT_PERIOD == 0)
			out[n++] = static_cast<std::uint8_t>(32 + (random + (key % 95) * protocol::LOGIN_INSERT_KEY_MUL + block[j]) % 95);
	}
	Wipe(block, sizeof block);
	return n;
}

bool SendLogin()
{
	std::wstring password(Config.password.Data(), Config.password.Count());
	std::string cpId = ToCp949(std::wstring(Config.loginId.Data(), Config.loginId.Count()));
	std::string cpPassword = ToCp949(password);
	Wipe(password);

	std::uint8_t text[LOGIN_TEXT_BUFFER];
	std::uint8_t buffer[128];
	bool sent = false;
	bool refused = true;
	try {
		BuildLoginText(cpId, cpPassword, text);
		const std::uint32_t random = static_cast<std::uint32_t>(kr::world().random()) % protocol::LOGIN_RANDOM_RANGE;
		kr::PacketWriter writer(buffer, sizeof buffer);
		writer.Begin('"', ' ');
		if (writer.Room() >= LOGIN_SCRAMBLED_MAX) {
			const std::size_t n = ScrambleLogin(random, text, writer.Cursor());
			if (n > 0) {
				refused = false;
				writer.Advance(n);
				writer.End();
				sent = GameServerConnection.IsConnected() || NameServerConnection.IsConnected();
				SendGameFirst(writer.Frame(), writer.FrameSize());
			}
		}
	} catch (const kr::NotEnoughSpaceException&) {
		// An id and password too long for the login text: nothing is sent.
	}
	Wipe(text, sizeof text);
	Wipe(buffer, sizeof buffer);
	Wipe(cpPassword);
	if (refused) {
		// Two-byte letters can make a text the grid cannot hold. Without a word the player
		// would wait at the connecting dialog for an answer that never comes; the
		// connection stays open, so a shorter id or password can be submitted at once.
		DestroyConnectingDialog();
		ShowMessageBox(LOGIN_TEXT_TOO_LONG_TEXT, GameTextTable.CText(LOGIN_BOX_CAPTION_SLOT), MB_OK);
	}
	return sent;
}

void OnServerRedirect(const Payload& p)
{
	const int hostLength = p.Digit(1);
	if (hostLength < 0 || static_cast<std::size_t>(hostLength) > REDIRECT_HOST_MAX)
		return;
	const std::string host(p.Text(2, static_cast<std::size_t>(hostLength)));
	const std::uint16_t port = static_cast<std::uint16_t>(p.Number(2 + static_cast<std::size_t>(hostLength), 4) % 65536);
	if (!GameServerConnection.Connect(host.c_str(), port))
		ShowNotice(ERROR_NOTICE_MS, GAME_SERVER_UNREACHABLE_TEXT);
}
