/*
 * Checks the wire format from both ends: base-95 numbers, the writer that wraps them into frames,
 * and the readers that take fields back out. Writer tests go through Build, which runs Begin, the
 * caller's puts and End in that order, then copies the finished frame for byte comparison. Reader
 * tests start from bare bodies without framing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Net/Base95.h"
#include "Net/PacketReader.h"
#include "Net/PacketWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The frame comes out as 0x9E, high length digit, class, low length digit, type, body, 0x9F, NUL.
// The length counts the type and the body, so one digit of body gives L = 2.
template <typename Fill>
Bytes Build(std::uint8_t cls, std::uint8_t type, Fill fill, std::size_t size = 256)
{
	std::vector<std::uint8_t> buffer(size);
	kr::PacketWriter writer(buffer.data(), buffer.size());
	writer.Begin(cls, type);
	fill(writer);
	writer.End();
	return Bytes(writer.Frame(), writer.Frame() + writer.FrameSize());
}

}  // namespace

TEST(Base95, NumbersAtTheirLimits)
{
	struct Case {
		int digits;
		std::uint32_t value;
		std::string bytes;
	};
	const Case cases[] = {
		{2, 0, "  "}, {2, 94, " ~"}, {2, 95, "! "}, {2, 9024, "~~"},
		{3, 857374, "~~~"}, {4, 81450624, "~~~~"}, {5, 0, "     "},
		{5, 0xFFFFFFFFu, ""},  // filled below: round trip only
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.value);
		std::uint8_t buffer[5];
		base95::Encode(buffer, c.value, c.digits);
		if (!c.bytes.empty()) {
			EXPECT_EQ(std::string(buffer, buffer + c.digits), c.bytes);
		}
		EXPECT_EQ(base95::Decode(buffer, c.digits), c.value);
	}
	std::uint8_t wrap[2];
	EncodeBase95_2(wrap, 9025);  // one past two digits wraps
	EXPECT_EQ(std::string(wrap, wrap + 2), "  ");
	const std::uint8_t tildes[5] = {'~', '~', '~', '~', '~'};
	// Five digits can exceed 32 bits: 95^5 - 1 = 7737809374 decodes modulo 2^32 to 3442842078.
	EXPECT_EQ(DecodeBase95_5(tildes), static_cast<std::uint32_t>(7737809374ull % 4294967296ull));
	EXPECT_EQ(DecodeBase95_4(tildes), 81450624u);
	EXPECT_EQ(DecodeBase95_3(tildes), 857374u);
	EXPECT_EQ(DecodeBase95_2(tildes), 9024u);
}

TEST(PacketWriter, BuildsFramesByteExact)
{
	EXPECT_EQ(Build(0x22, 0x26, [](kr::PacketWriter& w) { w.PutDigit(0); }),
		(Bytes{0x9E, 0x20, 0x22, 0x22, 0x26, 0x20, 0x9F, 0x00}));
	// A type byte alone: L = 1.
	EXPECT_EQ(Build('$', 'C', [](kr::PacketWriter&) {}), (Bytes{0x9E, ' ', '$', '!', 'C', 0x9F, 0x00}));
	// L of 95 and more uses the high digit.
	const Bytes long95 = Build('$', 'X', [](kr::PacketWriter& w) {
		for (int i = 0; i < 94; ++i)
			w.PutByte('a');
	});
	EXPECT_EQ(long95.size(), 95u + 6u);
	EXPECT_EQ(long95[1], '!');
	EXPECT_EQ(long95[3], ' ');
}

TEST(PacketWriter, ClampsAndCuts)
{
	// Three and four digits stop at 857374 and 81450624, all tildes; five digits hold any 32-bit
	// value, so nothing is clamped there.
	const Bytes clamped = Build('$', 'N', [](kr::PacketWriter& w) {
		w.PutNumber3(1000000);
		w.PutNumber4(0xFFFFFFFFu);
		w.PutNumber5(0xFFFFFFFFu);
	});
	EXPECT_EQ(std::string(clamped.begin() + 5, clamped.begin() + 12), "~~~~~~~");
	EXPECT_EQ(DecodeBase95_5(clamped.data() + 12), 0xFFFFFFFFu);

	const std::string hundred(100, 'x');
	// A string's length is a single digit, so 94 bytes is the limit and the last 6 of the 100 are
	// dropped.
	const Bytes cut = Build('$', 'S', [&](kr::PacketWriter& w) { w.PutString(hundred); });
	EXPECT_EQ(cut[5], '~');
	EXPECT_EQ(cut.size(), 6u + 1u + 1u + 94u);
	EXPECT_EQ(cut[5 + 94], 'x');
	EXPECT_EQ(cut[6 + 94], 0x9F);
}

TEST(PacketWriter, ThrowsWhenTheBufferIsFull)
{
	std::uint8_t buffer[7];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('$', 'A');
	// Begin has used 5 of the 7 bytes. The refused number must leave the remaining 2 untouched, or
	// the next digit would not fit.
	EXPECT_THROW(writer.PutNumber4(1), kr::NotEnoughSpaceException);
	writer.PutDigit(1);
	EXPECT_THROW(writer.End(), kr::NotEnoughSpaceException);  // room for 0x9F, not the NUL

	std::uint8_t tiny[4];
	kr::PacketWriter short4(tiny, sizeof tiny);
	EXPECT_THROW(short4.Begin('$', 'A'), kr::NotEnoughSpaceException);
}

TEST(PacketReader, ReadsInOrderAndRefusesShortFields)
{
	const Bytes body = B("!~~  ~");
	kr::PacketReader reader(body.data(), body.data() + body.size());
	EXPECT_EQ(reader.GetDigit(), 1);
	EXPECT_EQ(reader.GetNumber2(), 9024);
	EXPECT_THROW(reader.GetNumber4(), kr::NotEnoughSourceException);
	EXPECT_EQ(reader.Remaining(), 3u);  // the failed read moved nothing
	EXPECT_EQ(reader.GetNumber3(), 94u);
	EXPECT_THROW(reader.GetDigit(), kr::NotEnoughSourceException);
}

TEST(Payload, EveryInPlaceReadIsChecked)
{
	const Bytes bytes = B("U !!!!!");
	const Payload p(bytes.data(), bytes.size());
	EXPECT_EQ(p.Byte(0), 'U');
	EXPECT_EQ(p.Digit(1), 0);
	EXPECT_EQ(p.Number(2, 5), DecodeBase95_5(bytes.data() + 2));
	EXPECT_THROW(p.Byte(7), kr::NotEnoughSourceException);
	EXPECT_THROW(p.Number(3, 5), kr::NotEnoughSourceException);
	// An offset past the end fails even for zero bytes, while offset 7, exactly the end, is
	// accepted below.
	EXPECT_THROW(p.Bytes(8, 0), kr::NotEnoughSourceException);
	// Offset plus count would wrap round to 1 here, so a check on the plain sum would let this
	// through.
	EXPECT_THROW(p.Text(2, static_cast<std::size_t>(-1)), kr::NotEnoughSourceException);
	EXPECT_EQ(p.Text(7, 0).size(), 0u);
}
