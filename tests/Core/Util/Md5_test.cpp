#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Util/Md5.h"

namespace {

std::string Hex(const std::uint8_t digest[MD5_DIGEST_SIZE])
{
	std::string text;
	char two[3];
	for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
		std::snprintf(two, sizeof two, "%02x", digest[i]);
		text += two;
	}
	return text;
}

// Feeds `bytes` in pieces whose sizes cycle through `pieces` (a single 0 means all at once).
std::string DigestInPieces(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint32_t>& pieces)
{
	MD5Context context;
	MD5Init(context);
	size_t at = 0;
	for (size_t k = 0; at < bytes.size(); ++k) {
		std::uint32_t n = pieces[k % pieces.size()];
		if (n == 0 || n > bytes.size() - at)
			n = std::uint32_t(bytes.size() - at);
		MD5Update(context, bytes.data() + at, n);
		MD5Update(context, bytes.data() + at, 0);  // empty updates change nothing
		at += n;
	}
	std::uint8_t digest[MD5_DIGEST_SIZE];
	MD5Final(context, digest);
	return Hex(digest);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Bytes of every value, so that high bytes and block boundaries are both covered.
std::vector<std::uint8_t> Pattern(size_t n)
{
	std::vector<std::uint8_t> bytes(n);
	for (size_t i = 0; i < n; ++i)
		bytes[i] = std::uint8_t(i * 7 + 3);
	return bytes;
}

struct Case {
	std::vector<std::uint8_t> input;
	const char* digest;
};

std::vector<Case> Cases()
{
	// RFC 1321 appendix A.5, then lengths around the padding boundaries (56 bytes mod 64
	// is where the length no longer fits in the last block), checked with python's hashlib.
	return {
		{Bytes(""), "d41d8cd98f00b204e9800998ecf8427e"},
		{Bytes("a"), "0cc175b9c0f1b6a831c399e269772661"},
		{Bytes("abc"), "900150983cd24fb0d6963f7d28e17f72"},
		{Bytes("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
		{Bytes("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b"},
		{Bytes("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), "d174ab98d277d9f5a5611c2c9f419d9f"},
		{Bytes("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
			"57edf4a22be3c955ac49da2e2107b67a"},
		{Pattern(55), "52c0e574e1198de5fe3f8f11440dcb1b"},
		{Pattern(56), "46c9907fc908ee68b1e7b8e71286a518"},
		{Pattern(63), "a62f6d59e837867693f042f5b8f5a236"},
		{Pattern(64), "7160b8fb5e9e4023d549c3971fbaeead"},
		{Pattern(65), "70bd662e7aefbda85a0f7244167b7897"},
		{Pattern(1000), "10046f077f2082ac19676b8079f1cb1a"},
	};
}

}  // namespace

TEST(Md5, GivesTheReferenceDigestsWholeAndInPieces)
{
	const std::vector<std::vector<std::uint32_t>> splits = {
		{0}, {1}, {3}, {63}, {64}, {65}, {1, 62, 5}, {7, 64, 0},
	};
	for (const Case& c : Cases()) {
		SCOPED_TRACE(c.input.size());
		for (const auto& pieces : splits) {
			SCOPED_TRACE(pieces.front());
			EXPECT_EQ(DigestInPieces(c.input, pieces), c.digest);
		}
	}
}

TEST(Md5, CountCarriesIntoTheHighWord)
{
	MD5Context context;
	MD5Init(context);
	context.count[0] = 0xFFFFFFFC;  // as a caller may set the fields itself
	const std::uint8_t eight[8] = {};
	MD5Update(context, eight, 8);
	EXPECT_EQ(context.count[0], 4u);
	EXPECT_EQ(context.count[1], 1u);
}
