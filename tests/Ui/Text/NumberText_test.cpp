/*
 * Checks number formatting, colour packing and the idle meter's texts by running small tables of
 * inputs and comparing each result with a literal. The digit writers return a count of characters,
 * and the tests build strings from that count instead of relying on a terminator. Each failure
 * prints its input, since several cases share one assertion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Util/KrExceptions.h"
#include "Ui/Text/FrameMeters.h"
#include "Ui/Text/NumberText.h"
#include "Ui/Text/UiColors.h"

namespace {

// The returned count sets the string's length. The array is filled while the constructor's
// arguments are evaluated, so it is ready before the constructor reads it.
std::wstring Wide(const kr::PaddedIntDigits& d)
{
	wchar_t out[160];
	return std::wstring(out, d.WriteW(out));
}

TEST(NumberTextTest, PaddedIntegersWriteSignThenFillThenDigits)
{
	struct Case {
		std::int32_t value;
		std::uint32_t width;
		wchar_t fill;
		const wchar_t* text;
	};
	// The width covers fill and digits but not the sign, so -7 at width 3 gives four characters.
	// It is a minimum: 12345 at width 3 keeps all its digits.
	const Case cases[] = {
		{7, 2, L' ', L" 7"},
		{42, 5, L' ', L"   42"},
		{12345, 3, L' ', L"12345"},
		{0, 3, L'0', L"000"},
		{-7, 3, L' ', L"-  7"},  // the sign comes before the fill
		{INT_MIN, 4, L' ', L"-2147483648"},
		{INT_MAX, 0, L' ', L"2147483647"},
	};
	for (const Case& c : cases) {
		const kr::PaddedIntDigits d(c.value, c.width, c.fill);
		EXPECT_EQ(Wide(d), c.text) << c.value;
		EXPECT_EQ(d.length, std::wcslen(c.text)) << c.value;
		char narrow[160];
		const std::uint32_t n = d.WriteA(narrow);
		EXPECT_EQ(std::string(narrow, n), std::string(c.text, c.text + std::wcslen(c.text))) << c.value;
	}
}

TEST(NumberTextTest, FourWideAmountStaysInsideATenByteBuffer)
{
	// Every int32 printed four wide into 10 bytes: at most 9 characters and a NUL, and
	// the bytes after the buffer untouched.
	const std::int32_t values[] = {0, 42, 9999, 123456789, 999999999, 1000000000, INT_MAX, -1, -999, -99999999,
		-123456789, INT_MIN};
	for (std::int32_t v : values) {
		char buffer[16];
		// The known pattern makes a write past the tenth byte visible in the loop below.
		std::memset(buffer, 'x', sizeof buffer);
		const kr::PaddedIntDigits d(v, 4, ' ');
		const std::uint32_t n = d.PrintA(buffer, 10);
		EXPECT_LE(n, 9u) << v;
		EXPECT_EQ(buffer[n], '\0') << v;
		for (size_t i = 10; i < sizeof buffer; ++i)
			EXPECT_EQ(buffer[i], 'x') << v;
		char whole[32];
		const std::uint32_t full = d.WriteA(whole);
		// Cutting keeps the leading characters: INT_MIN needs 11, so "-21474836" is left, while
		// 123456789 fits exactly.
		EXPECT_EQ(std::string(buffer, n), std::string(whole, full < 9 ? full : 9)) << v;
	}
}

TEST(NumberTextTest, TwoDecimalValuesRoundHalfAwayFromZero)
{
	struct Case {
		float value;
		const wchar_t* text;
	};
	// 3.005f is stored as about 3.0050001, which gives 3.01.
	const Case cases[] = {{12.5f, L"12.50"}, {0.5f, L"0.50"}, {3.005f, L"3.01"}, {-1.25f, L"-1.25"}, {0, L"0.00"}};
	for (const Case& c : cases) {
		wchar_t out[32];
		const std::uint32_t n = kr::WriteFixedDigitsW(kr::FixedDigits(c.value), out);
		EXPECT_EQ(std::wstring(out, n), c.text) << c.value;
	}
}

TEST(NumberTextTest, FixedBufferThrowsPastItsCapacityAndKeepsWhatFitted)
{
	FixedWString128 text;
	const std::wstring filler(120, L'a');
	text.Append(filler.data(), filler.data() + filler.size());
	text.Append(kr::PaddedIntDigits(-5, 6, L' '));  // 7 units: 127
	text.Append(L'b');
	EXPECT_EQ(text.size(), 128u);
	EXPECT_THROW(text.Append(L'c'), kr::NotEnoughSpaceException);
	// The buffer is full, so even a single digit must throw and leave the size at 128.
	EXPECT_THROW(text.Append(kr::PaddedIntDigits(1, 1, L' ')), kr::NotEnoughSpaceException);
	EXPECT_EQ(text.size(), 128u);
	EXPECT_EQ(std::wstring(text.begin() + 120, text.end()), L"-     5b");
	FixedWString128 fixed;
	fixed.Append(kr::FixedDigits(3.005f));
	EXPECT_EQ(std::wstring(fixed.begin(), fixed.end()), L"3.01");
}

TEST(NumberTextTest, AmountColoursChangeAtEachPowerOfTen)
{
	struct Case {
		std::uint32_t amount;
		std::uint32_t colour;
	};
	// Neighbouring amounts such as 9999 and 10000 pin the band edges. The largest amount must
	// compare as unsigned, because as a signed number it would be -1 and miss the top band.
	const Case cases[] = {{0, 0xFFFFFFFF}, {9999, 0xFFFFFFFF}, {10000, 0xFF7391DF}, {99999, 0xFF7391DF},
		{100000, 0xFF20EE87}, {1000000, 0xFFE4F85A}, {10000000, 0xFFD59C5E}, {99999999, 0xFFD59C5E},
		{100000000, 0xFFFF0000}, {0xFFFFFFFF, 0xFFFF0000}};
	for (const Case& c : cases)
		EXPECT_EQ(ColorForAmount(c.amount), c.colour) << c.amount;
}

TEST(NumberTextTest, ColoursPackFromBytesAndUnpackBack)
{
	EXPECT_EQ(Color(0x12, 0x34, 0x56, 0x78).argb, 0x78123456u);
	const std::uint8_t rgba[4] = {0x12, 0x34, 0x56, 0x78};
	EXPECT_EQ(ColorFromRgbaBytes(rgba), 0x78123456u);
	const Color c(1, 2, 3, 4);
	std::uint8_t memory[4];
	// This order holds on a little-endian machine: 0x04010203 has its lowest byte, blue 3, first.
	std::memcpy(memory, &c.argb, 4);
	EXPECT_EQ(memory[0], 3);  // blue, green, red, alpha in memory
	EXPECT_EQ(memory[3], 4);
	const ColorBytes b = UnpackColorBytes(0xF0A0B0C0);
	EXPECT_EQ(b.red, 0xA0);
	EXPECT_EQ(b.green, 0xB0);
	EXPECT_EQ(b.blue, 0xC0);
	EXPECT_EQ(b.alpha, 0xF0);
}

TEST(NumberTextTest, IdleMeterAndIdleTimeText)
{
	struct Case {
		double seconds;
		std::int32_t frame;
		const wchar_t* text;
		std::uint32_t colour;
	};
	// Frame and colour have separate thresholds: 0.1 and 0.12 seconds share frame 43 but differ in
	// colour.
	const Case cases[] = {
		{0, 45, L"Idle : 0.00ms", 0xFF20EE87},
		{0.0005, 45, L"Idle : 0.50ms", 0xFF20EE87},
		{0.003005, 45, L"Idle : 3.01ms", 0xFF20EE87},
		{0.0125, 45, L"Idle : 12.50ms", 0xFF20EE87},
		{0.05, 44, L"Idle : 50.00ms", 0xFF20EE87},
		{0.1, 43, L"Idle : 100.00ms", 0xFF20EE87},
		{0.12, 43, L"Idle : 120.00ms", 0xFFE4F85A},
		{0.2, 41, L"Idle : 200.00ms", 0xFFE4F85A},
		{0.5, 41, L"Idle : 500.00ms", 0xFFFF00FF},
		{1e9, 41, nullptr, 0xFFFF00FF},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(IdleMeterFrame(c.seconds), c.frame) << c.seconds;
		// A null text skips only the text check; frame and colour are still compared for 1e9
		// seconds.
		if (c.text != nullptr) {
			EXPECT_EQ(FormatIdleTime(c.seconds), c.text) << c.seconds;
		}
		EXPECT_EQ(IdleTimeColour(c.seconds), c.colour) << c.seconds;
	}
}

}  // namespace
