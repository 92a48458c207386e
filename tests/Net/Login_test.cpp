#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/Login.h"
#include "Net/MessageHandlers.h"
#include "Net/NetworkPump.h"
#include "Net/ProtocolConstants.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Ui/Notice.h"

namespace {

// Fixed vectors (scrambled login after the type byte, filler 7 in every cell); the fake
// name server's self-test descrambles the same bytes.
// "tester" / "secret" with key 4660 and random 40.
const char* const LOGIN_VECTOR_4660 = "40 28 28 34 28 28 38 28 48 28 47 28 28 34 28 28 49 28 28 28 3A 28 3A 46 28 3A 28 28 28 28 3A 28 54 60 28 48 28 49 28 28 28 28 28 34 28 47 28 49 28 5A 28 5A 28 34 28 55 ";
// "\xD14C\xC2A4\xD130" / "pw" with key 32522 and random 3.
const char* const LOGIN_VECTOR_32522 = "51 28 2B 28 28 6D BD 28 28 C5 28 28 28 28 28 6D 28 28 28 28 2C 28 28 30 28 6D 28 D7 28 28 28 22 28 28 2A 6F 28 28 BA 28 28 CD 28 28 28 6D 28 28 C5 28 28 28 7A 28 28 6D ";

// The server's side of the scrambler, as the fake name server does it: the shifted text
// bytes, or an empty string when the block does not descramble.
std::string Unscramble(const std::string& out, std::uint32_t key)
{
	const std::uint32_t period = protocol::LOGIN_INSERT_PERIOD;
	std::vector<std::uint8_t> block;
	std::vector<std::pair<std::size_t, std::uint8_t>> inserted;
	std::size_t i = 0;
	for (std::size_t j = 0; j < 50 && i < out.size(); ++j) {
		block.push_back(static_cast<std::uint8_t>(out[i++]));
		if ((j + key % period) % period == 0 && i < out.size())
			inserted.emplace_back(j, static_cast<std::uint8_t>(out[i++]));
	}
	if (block.size() != 50 || i != out.size() || inserted.empty())
		return {};
	const std::uint32_t kmul = (key % 95) * protocol::LOGIN_INSERT_KEY_MUL;
	const std::uint32_t random = (inserted[0].second + 95u * 1000 - 32 - kmul - block[inserted[0].first]) % 95;
	std::uint32_t inverse = 1;
	while ((protocol::LOGIN_HEADER_MUL * inverse) % 95 != 1)
		++inverse;
	const std::uint32_t length = ((block[0] + 95u * 1000 - 32 - random - key % 95) * inverse) % 95;
	std::uint8_t grid[49];
	for (int column = 0; column < 7; ++column)
		for (int row = 0; row < 7; ++row)
			grid[row * 7 + column] = block[1 + column * 7 + row];
	const std::uint32_t start = (key % 49 + random * protocol::LOGIN_START_MUL) % 49;
	const std::uint32_t step = protocol::LOGIN_GRID_STEPS[(key % 4 + random) % 4];
	std::string text;
	for (std::uint32_t k = 0; k < length; ++k)
		text += static_cast<char>(grid[(start + k * step) % 49]);
	return text;
}

std::string Unshift(std::string text, std::uint32_t key)
{
	for (char& c : text) {
		int b = static_cast<unsigned char>(c);
		if (b < 32 || b > 126)
			continue;
		b -= static_cast<int>(key & 0xFF);
		if (b < 32)
			b += 95;
		c = static_cast<char>(b);
	}
	return text;
}

std::string Scramble(std::uint32_t key, std::uint32_t random, const std::string& text)
{
	LoginKey = key;
	std::uint8_t out[LOGIN_SCRAMBLED_MAX];
	const std::size_t n = ScrambleLogin(random, reinterpret_cast<const std::uint8_t*>(text.c_str()), out);
	return std::string(out, out + n);
}

void SetLogin(const std::wstring& id, const std::wstring& password)
{
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(id.data(), id.data() + id.size()));
	Config.password = kr::WString::FromRangeZ(kr::RangeW(password.data(), password.data() + password.size()));
}

class LoginTest : public NetTest {};

}  // namespace

TEST_F(LoginTest, ScrambledTextComesBackForEveryKeyAndRandom)
{
	const std::string text = std::string("\x26tester") + "\x26secret" + "! ";
	for (std::uint32_t key : {0u, 1u, 94u, 0x1234u, 0x7F0Au, 0x12345640u}) {
		for (std::uint32_t random : {0u, 1u, 47u, 94u}) {
			SCOPED_TRACE(std::to_string(key) + "/" + std::to_string(random));
			const std::string out = Scramble(key, random, text);
			ASSERT_GE(out.size(), 50u);
			EXPECT_LE(out.size(), LOGIN_SCRAMBLED_MAX);
			EXPECT_EQ(Unshift(Unscramble(out, key), key), text);
		}
	}
}

TEST_F(LoginTest, ShiftKeepsBytesPrintableAndLeavesCp949Alone)
{
	// Key low byte 0: printable bytes unchanged; 1: '~' carries past 126 and comes back
	// 95 lower; bytes of 128 and above never change.
	const std::string text = "~a\xB0\xA1z";
	EXPECT_EQ(Unscramble(Scramble(0x100, 3, text), 0x100), text);
	EXPECT_EQ(Unscramble(Scramble(1, 3, text), 1), " b\xB0\xA1{");
	EXPECT_EQ(Unscramble(Scramble(94, 3, "!"), 94), " ");
}

TEST_F(LoginTest, TextsLongerThanTheGridAreRefused)
{
	EXPECT_EQ(Scramble(5, 5, std::string(49, 'a')).size() >= 50, true);
	EXPECT_EQ(Scramble(5, 5, std::string(50, 'a')), "");
	EXPECT_TRUE(LoginTextFits(L"abcdefghijklmnop", L"abcdefghijklmn"));  // 16 + 14 + 4
	// Sixteen Hangul syllables are 32 CP949 bytes: with a 14-letter password, 64 bytes.
	EXPECT_FALSE(LoginTextFits(std::wstring(16, L'\xAC00'), L"abcdefghijklmn"));
	EXPECT_TRUE(LoginTextFits(std::wstring(16, L'\xAC00'), L"abcdefghijklm"));
}

TEST_F(LoginTest, SendLoginWritesTheScrambledFrameOnTheNameServer)
{
	struct Vector {
		std::uint32_t key;
		int random;
		const wchar_t* id;
		const wchar_t* password;
		std::string text;  // the login text the server must find
		const char* hex;   // the fixed vector
	};
	const Vector vectors[] = {
		{0x1234, 40, L"tester", L"secret", "&tester&secret! ", LOGIN_VECTOR_4660},
		// "테스터" is C5 D7 BD BA C5 CD in code page 949.
		{0x7F0A, 3, L"\xD14C\xC2A4\xD130", L"pw", "&\xC5\xD7\xBD\xBA\xC5\xCD\"pw! ", LOGIN_VECTOR_32522},
	};
	for (const Vector& v : vectors) {
		SCOPED_TRACE(v.key);
		ResetNetworkState();
		LoopbackServer server;
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
		SetLogin(v.id, v.password);
		world.randoms = {v.random};  // the random number; the filler then takes 7 for every cell
		world.nextRandom = 0;
		LoginKey = v.key;
		ASSERT_TRUE(SendLogin());
		const std::string frame = server.Receive(100, 300);
		ASSERT_GE(frame.size(), 57u);
		EXPECT_EQ(frame.substr(0, 1), "\x9E");
		EXPECT_EQ(frame[2], '"');
		EXPECT_EQ(frame[4], ' ');
		const std::size_t length = (frame[1] - 32) * 95 + (frame[3] - 32);
		ASSERT_EQ(frame.size(), length + 6);
		EXPECT_EQ(frame.substr(frame.size() - 2), std::string("\x9F\0", 2));
		const std::string scrambled = frame.substr(5, length - 1);
		EXPECT_EQ(Unshift(Unscramble(scrambled, v.key), v.key), v.text);
		// The fixed vectors that the fake name server's self-test descrambles too.
		EXPECT_EQ(Hex(scrambled), v.hex);
	}
}

TEST_F(LoginTest, SendLoginWithoutAConnectionSendsNothing)
{
	SetLogin(L"tester", L"secret");
	EXPECT_FALSE(SendLogin());
	SetLogin(std::wstring(16, L'\xAC00'), std::wstring(14, L'\xAC00'));
	EXPECT_FALSE(SendLogin());
}

TEST_F(LoginTest, ALoginTextTooLongForTheGridIsRefusedWithAWord)
{
	LoopbackServer server;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
	ASSERT_TRUE(server.Accept());
	LoginKey = 4660;
	const std::string box = "Box " + Narrow(LOGIN_TEXT_TOO_LONG_TEXT) + " / t2047";
	struct Case {
		std::wstring id;
		std::wstring password;
	};
	// 16 Hangul syllables (32 bytes) with 14 letters: 50 bytes of text for 49 cells; and an
	// id too long even for the 128-byte login text.
	const Case refused[] = {{std::wstring(16, L'\xAC00'), L"abcdefghijklmn"}, {std::wstring(120, L'a'), L"pw"}};
	for (const Case& c : refused) {
		modal.Clear();
		SetLogin(c.id, c.password);
		EXPECT_FALSE(SendLogin());
		EXPECT_EQ(modal.Shown(), std::vector<std::string>{box});
	}
	EXPECT_EQ(server.Receive(1, 100), "");
	// The connection stays open: a shorter id submitted next is sent.
	modal.Clear();
	SetLogin(std::wstring(16, L'\xAC00'), L"abcdefghijklm");
	EXPECT_TRUE(SendLogin());
	EXPECT_TRUE(modal.Shown().empty());
	EXPECT_GE(server.Receive(57, 500).size(), 57u);
}

TEST_F(LoginTest, RedirectConnectsTheGameServerOnAnyPort)
{
	LoopbackServer game;
	// The port digits carry the port plus 65536: the redirect takes it modulo 65536.
	std::string redirect = "!" + std::string(1, static_cast<char>(9 + 32)) + "127.0.0.1";
	std::uint8_t digits[4];
	EncodeBase95_4(digits, game.Port() + 65536u);
	redirect.append(digits, digits + 4);
	const Payload p(reinterpret_cast<const std::uint8_t*>(redirect.data()), redirect.size());
	OnServerRedirect(p);
	EXPECT_TRUE(GameServerConnection.IsConnected());
	EXPECT_EQ(GameServerConnection.Port(), game.Port());
	EXPECT_EQ(NoticeText(), L"");
}

TEST_F(LoginTest, RedirectHostLengthAndUnreachableServer)
{
	struct Case {
		std::size_t hostLength;
		bool attempted;
	};
	for (const Case c : {Case{19, true}, Case{20, false}}) {
		SCOPED_TRACE(c.hostLength);
		NoticeObject.Clear();
		// A host name that does not resolve, and port 1.
		const std::string host = std::string(c.hostLength - 8, 'x') + ".invalid";
		const std::string redirect = "!" + std::string(1, static_cast<char>(host.size() + 32)) + host + "   !";
		OnServerRedirect(Payload(reinterpret_cast<const std::uint8_t*>(redirect.data()), redirect.size()));
		EXPECT_FALSE(GameServerConnection.IsConnected());
		EXPECT_EQ(NoticeText() == GAME_SERVER_UNREACHABLE_TEXT, c.attempted);
		if (c.attempted) {
			EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + 5000);
		}
	}
}
