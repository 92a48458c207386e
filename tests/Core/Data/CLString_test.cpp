/*
 * Checks how the text buffer allocates and grows in steps of 4096 bytes, what a reset leaves
 * behind, and that the two global replay buffers accept text.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Data/CLString.h"

namespace {

// Data is null until the first allocation, and a std::string must not be built from a null
// pointer, so an empty buffer is answered separately.
std::string Text(const CLString& s) { return s.Length() == 0 ? std::string() : std::string(s.Data(), s.Length()); }

}  // namespace

TEST(CLString, AppendingToANeverResetBufferAllocatesItsFirstStep)
{
	CLString s;
	EXPECT_EQ(s.Data(), nullptr);
	EXPECT_EQ(s.Capacity(), 0u);
	ASSERT_TRUE(s.Append("MapName: x\n"));
	EXPECT_EQ(s.Capacity(), 4096u);
	EXPECT_EQ(Text(s), "MapName: x\n");

	// Also an empty text: there is nothing to copy, but the buffer must still exist.
	CLString empty;
	ASSERT_TRUE(empty.Append(""));
	EXPECT_EQ(empty.Capacity(), 4096u);
	EXPECT_EQ(empty.Length(), 0u);
}

TEST(CLString, GrowsByStepsWhenFewerThanTenBytesWouldRemain)
{
	struct Case {
		std::uint32_t held;
		std::uint32_t added;
		std::uint32_t capacityAfter;
	};
	// A single text longer than one step must grow by as many steps as it needs.
	const Case cases[] = {
		{4080, 6, 4096}, {4080, 7, 8192}, {0, 4086, 4096}, {0, 4087, 8192},
		{100, 9000, 12288}, {0, 20000, 20480},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.held << " + " << c.added);
		CLString s;
		s.Reset();
		const std::string first(c.held, 'a');
		const std::string second(c.added, 'b');
		ASSERT_TRUE(s.Append(first.c_str()));
		ASSERT_TRUE(s.Append(second.c_str()));
		// 4080 + 6 = 4086 leaves exactly 10 of 4096 bytes, so the capacity stays; 4080 + 7 leaves
		// 9 and adds a step. 100 + 9000 = 9100 needs three steps, 12288.
		EXPECT_EQ(s.Capacity(), c.capacityAfter);
		EXPECT_EQ(Text(s), first + second);
	}
}

TEST(CLString, ResetStartsAFreshEmptyBuffer)
{
	CLString s;
	const std::string big(10000, 'z');
	s.Append(big.c_str());
	s.Reset();
	// The 10000 characters needed more than one step, so this shows that a reset also gives up the
	// grown capacity.
	EXPECT_EQ(s.Capacity(), 4096u);
	EXPECT_EQ(s.Length(), 0u);
	s.Append("Team 1 a\n");
	s.Append("Team 2 b\n");
	EXPECT_EQ(Text(s), "Team 1 a\nTeam 2 b\n");
}

TEST(CLString, ReplayBuffersExistFromTheStartAndAreUsable)
{
	ReplayHeaderBuffer.Reset();
	ReplayHeaderBuffer.Append("PlayTime: 5\n");
	EXPECT_EQ(Text(ReplayHeaderBuffer), "PlayTime: 5\n");
	ReplayLineBuffer.Append("1 x\n");
	// Only a lower bound, since this buffer was not reset first.
	EXPECT_GE(ReplayLineBuffer.Capacity(), 4096u);
}
