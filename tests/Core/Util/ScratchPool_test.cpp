#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrHeap.h"
#include "Core/Util/ScratchPool.h"

namespace {

using Pool = kr::ScratchPool;

// Runs body on a new thread, so that it starts with a fresh pool, and rethrows what it threw
// (gtest failures inside are recorded as usual).
void OnFreshThread(const std::function<void()>& body)
{
	std::exception_ptr error;
	std::thread thread([&] {
		try {
			body();
		} catch (...) {
			error = std::current_exception();
		}
	});
	thread.join();
	if (error) std::rethrow_exception(error);
}

// The block layouts that the growth and move paths depend on, with in-place extension of
// heap blocks turned off so they do not depend on the heap's neighbours.
class ScratchPoolTest : public testing::Test {
protected:
	void SetUp() override { kr::heap::AllowInPlaceResize(false); }
	void TearDown() override { kr::heap::AllowInPlaceResize(true); }
};

std::size_t CountBlocks(const Pool& pool)
{
	std::size_t n = 0;
	for (Pool::Block* b = pool.NewestBlock(); b; b = b->older) ++n;
	return n;
}

}  // namespace

TEST_F(ScratchPoolTest, NewBlocksGrowTheBudgetAndReuseFreedCredit)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		EXPECT_EQ(pool.NewestBlock(), nullptr);
		EXPECT_EQ(pool.Total(), 1024u);
		EXPECT_EQ(pool.Spare(), 1024u);

		// A small request takes the whole starting credit.
		void* small = pool.Allocate(100);
		ASSERT_NE(small, nullptr);
		EXPECT_EQ(Pool::UsableSize(pool.NewestBlock()), 1024u);
		EXPECT_EQ(pool.Total(), 1024u);
		EXPECT_EQ(pool.Spare(), 0u);

		// One that does not fit gets a block of its own full size (above half the budget).
		void* large = pool.Allocate(2000);
		EXPECT_EQ(CountBlocks(pool), 2u);
		EXPECT_EQ(Pool::UsableSize(pool.NewestBlock()), 2016u);
		EXPECT_EQ(pool.Total(), 1024u + 2016u);

		// A request below half the budget still gets half the budget.
		void* third = pool.Allocate(100);
		EXPECT_EQ(Pool::UsableSize(pool.NewestBlock()), (1024u + 2016u) / 2);
		EXPECT_EQ(pool.Total(), 1024u + 2016u + 1520u);

		// Releasing everything frees the emptied blocks newest first, the oldest one too
		// since there is credit, and the next block takes the combined size at once.
		pool.Release(Pool::RecordOfData(third));
		pool.Release(Pool::RecordOfData(large));
		pool.Release(Pool::RecordOfData(small));
		EXPECT_EQ(pool.NewestBlock(), nullptr);
		EXPECT_EQ(pool.Spare(), pool.Total());
		const std::size_t credit = pool.Spare();
		pool.Allocate(credit - 16 - 5);
		EXPECT_EQ(CountBlocks(pool), 1u);
		EXPECT_EQ(Pool::UsableSize(pool.NewestBlock()), credit);
		EXPECT_EQ(pool.Total(), credit);
	});
}

TEST_F(ScratchPoolTest, OldestBlockStaysWhenThereIsNoCredit)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		void* a = pool.Allocate(10);
		Pool::Block* first = pool.NewestBlock();
		pool.Release(Pool::RecordOfData(a));
		EXPECT_EQ(pool.NewestBlock(), first);
		EXPECT_TRUE(first->IsEmpty());
		// The kept block is used again from its start.
		EXPECT_EQ(pool.Allocate(10), a);
	});
}

TEST_F(ScratchPoolTest, RecordsFollowEachOtherAndReleaseCutsTheStack)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		char* a = static_cast<char*>(pool.Allocate(10));
		char* b = static_cast<char*>(pool.Allocate(7));
		char* c = static_cast<char*>(pool.Allocate(3));
		EXPECT_EQ(b, a + 10 + Pool::RECORD_HEADER);
		EXPECT_EQ(c, b + 7 + Pool::RECORD_HEADER);
		EXPECT_EQ(pool.NewestRecord(), Pool::RecordOfData(c));

		pool.Release(Pool::RecordOfData(c));
		EXPECT_EQ(pool.NewestRecord(), nullptr);  // no record is the newest after a release
		pool.Release(Pool::RecordOfData(b));
		EXPECT_EQ(pool.NewestBlock()->Last(), Pool::RecordOfData(a));
		// The next record takes the released room.
		EXPECT_EQ(pool.Allocate(1), b);
		EXPECT_EQ(pool.NewestRecord(), Pool::RecordOfData(b));
	});
}

TEST_F(ScratchPoolTest, AlignedRecordsAndGrowInPlace)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		char* odd = static_cast<char*>(pool.Allocate(3));
		std::uint32_t* count = pool.AllocateAligned(8, 4);
		char* data = reinterpret_cast<char*>(count + 1);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 4, 0u);
		EXPECT_GE(data, odd + 3 + 16);
		EXPECT_LT(data, odd + 3 + 16 + 4);
		EXPECT_EQ(Pool::RecordOfData(data)->End(), data + 8);

		// n = 0 allocates nothing.
		Pool::Record* last = pool.NewestBlock()->Last();
		EXPECT_EQ(pool.AllocateAligned(0, 2), nullptr);
		EXPECT_EQ(pool.NewestBlock()->Last(), last);

		// The last record grows within its block; the next record starts after its new end.
		Pool::Record* record = Pool::RecordOfData(data);
		EXPECT_TRUE(pool.Grow(record, 100));
		EXPECT_EQ(record->End(), data + 100);
		char* next = static_cast<char*>(pool.Allocate(1));
		EXPECT_EQ(next, data + 100 + Pool::RECORD_HEADER);
		// Only the last record of the newest block may grow, and not past its heap block.
		EXPECT_FALSE(pool.Grow(record, 200));
		EXPECT_FALSE(pool.Grow(Pool::RecordOfData(next), 5000));
		EXPECT_EQ(Pool::RecordOfData(next)->End(), next + 1);
		// Growing to 0 releases.
		EXPECT_TRUE(pool.Grow(Pool::RecordOfData(next), 0));
		EXPECT_EQ(pool.NewestBlock()->Last(), record);
	});
}

TEST_F(ScratchPoolTest, OutOfOrderReleaseKeepsLaterTemporariesIntact)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		char* a = static_cast<char*>(pool.Allocate(16));
		char* b = static_cast<char*>(pool.Allocate(16));
		std::memset(b, 'b', 16);
		pool.Release(Pool::RecordOfData(a));
		// b keeps its room: the next record goes after it, not over it.
		char* c = static_cast<char*>(pool.Allocate(16));
		std::memset(c, 'c', 16);
		EXPECT_EQ(c, b + 16 + Pool::RECORD_HEADER);
		EXPECT_EQ(std::string(b, 16), std::string(16, 'b'));
		pool.Release(Pool::RecordOfData(b));
		pool.Release(Pool::RecordOfData(c));
		EXPECT_TRUE(pool.NewestBlock()->IsEmpty());
	});
}

TEST_F(ScratchPoolTest, TemporaryGrowsWhileNewestAndMovesWhenItsBlockIsFull)
{
	OnFreshThread([] {
		Pool& pool = Pool::Current();
		kr::TempString s = kr::TempString::InitReserved();
		EXPECT_EQ(s.Capacity(), 1024u);
		Pool::Block* first = pool.NewestBlock();
		for (int i = 0; i < 1024; ++i) s.PushBack(static_cast<char>('a' + i % 26));
		const char* before = s.Data();
		EXPECT_EQ(s.Data(), before);

		// The block is full and cannot extend: the temporary moves, contents intact, with
		// exactly the capacity asked for.
		s.PushBack('!');
		EXPECT_NE(s.Data(), before);
		EXPECT_EQ(s.Count(), 1025u);
		EXPECT_EQ(s.Capacity(), 1025u);
		for (int i = 0; i < 1024; ++i) ASSERT_EQ(s[i], static_cast<char>('a' + i % 26)) << i;
		EXPECT_EQ(s[1024], '!');
		EXPECT_EQ(CountBlocks(pool), 2u);
		EXPECT_TRUE(first->IsEmpty());
		EXPECT_EQ(pool.NewestRecord(), Pool::RecordOfData(s.Data()));

		// Once it goes, both blocks empty and are freed.
		s = kr::TempString();
		EXPECT_EQ(pool.NewestBlock(), nullptr);
		EXPECT_EQ(pool.Spare(), pool.Total());
	});
}

TEST_F(ScratchPoolTest, TemporaryThatIsNotNewestCannotGrow)
{
	OnFreshThread([] {
		kr::TempWString older = kr::TempWString::InitReserved();
		older.Append(L"abc");
		kr::TempWString newer = kr::TempWString::InitReserved();
		newer.Append(L"x");
		// Within its reserve it may still be appended to.
		older.Append(std::wstring(1000, L'y').c_str());
		EXPECT_EQ(older.Count(), 1003u);
		const std::wstring longer(30, L'z');
		EXPECT_THROW(older.Append(longer.c_str()), kr::NotEnoughSpaceException);
		EXPECT_EQ(older.Count(), 1003u);
		EXPECT_EQ(older[0], L'a');

		// After any release no record is the newest, not even the last one.
		newer = kr::TempWString();
		EXPECT_THROW(older.Append(longer.c_str()), kr::NotEnoughSpaceException);
		// The next allocation is the newest again and may grow.
		kr::TempWString next;
		next.Append(longer.c_str()).Append(longer.c_str());
		EXPECT_EQ(next.Count(), 60u);
	});
}

TEST_F(ScratchPoolTest, TheTwoGrowthStepsOfATemporary)
{
	OnFreshThread([] {
		kr::TempWString s = kr::TempWString::InitReserved();
		s.Append(L"kept");
		const wchar_t* const before = s.Data();
		// Room it already has needs no step; the block is full, so in place fails.
		EXPECT_TRUE(s.TryGrow(kr::TempWString::RESERVE));
		EXPECT_FALSE(s.TryGrow(kr::TempWString::RESERVE + 1));
		EXPECT_EQ(s.Data(), before);
		EXPECT_EQ(s.Capacity(), kr::TempWString::RESERVE);

		s.Relocate(kr::TempWString::RESERVE + 1);
		EXPECT_NE(s.Data(), before);
		EXPECT_EQ(s.Capacity(), kr::TempWString::RESERVE + 1);
		EXPECT_TRUE(s.Equals(L"kept"));
		EXPECT_EQ(kr::ScratchPool::Current().NewestRecord(), Pool::RecordOfData(s.Data()));

		// Once another allocation is newer, growing in place is refused by exception.
		kr::TempWString newer = kr::TempWString::InitReserved();
		EXPECT_THROW(s.TryGrow(kr::TempWString::RESERVE + 2), kr::NotEnoughSpaceException);
		EXPECT_TRUE(s.Equals(L"kept"));

		// The placeholder has no record to grow; relocating it makes its first record.
		kr::TempWString empty;
		EXPECT_FALSE(empty.TryGrow(3));
		empty.Relocate(3);
		EXPECT_FALSE(empty.IsPlaceholder());
		EXPECT_EQ(empty.Capacity(), 3u);
		EXPECT_EQ(empty.Count(), 0u);
	});
}

TEST_F(ScratchPoolTest, ReassigningATemporaryInALoopKeepsThePoolSound)
{
	OnFreshThread([] {
		kr::TempWString s;
		for (int i = 0; i < 50; ++i) {
			kr::TempWString fresh = kr::TempWString::InitReserved();
			fresh.AppendInt(i);
			s = std::move(fresh);
			kr::TempWString other = kr::TempWString::InitReserved();  // placed after s
			other.Append(L"tmp");
			ASSERT_TRUE(s.Equals(std::to_wstring(i).c_str())) << i;
		}
	});
}

TEST(ScratchPool, EmptyValuesShareThePlaceholder)
{
	kr::TempString a;
	kr::TempWString b;
	kr::String c;
	kr::WString d;
	EXPECT_EQ(static_cast<const void*>(a.Data()), static_cast<const void*>(b.Data()));
	EXPECT_EQ(static_cast<const void*>(a.Data()), static_cast<const void*>(c.Data()));
	EXPECT_EQ(static_cast<const void*>(a.Data()), static_cast<const void*>(d.Data()));
	EXPECT_EQ(a.Count(), 0u);
	EXPECT_EQ(b.Data()[0], L'\0');  // an empty value is an empty text of either width
	EXPECT_EQ(a.Data()[0], '\0');
	EXPECT_TRUE(a.IsPlaceholder());
	a.Resize(0, 0);
	EXPECT_TRUE(a.IsPlaceholder());

	// CStr on an empty temporary makes a one-element record.
	const wchar_t* text = b.CStr();
	EXPECT_FALSE(b.IsPlaceholder());
	EXPECT_EQ(b.Capacity(), 1u);
	EXPECT_EQ(b.Count(), 0u);
	EXPECT_EQ(text[0], L'\0');
}

TEST(ScratchPool, CopyMoveAndDetach)
{
	kr::TempWString a;
	a.Append(L"hello");
	kr::TempWString copy(a);
	EXPECT_NE(copy.Data(), a.Data());
	EXPECT_TRUE(copy.Equals(L"hello"));
	copy[0] = L'j';
	EXPECT_TRUE(a.Equals(L"hello"));

	kr::TempWString moved(std::move(copy));
	EXPECT_TRUE(copy.IsPlaceholder());
	EXPECT_TRUE(moved.Equals(L"jello"));

	wchar_t* raw = moved.Detach();
	EXPECT_TRUE(moved.IsPlaceholder());
	kr::TempWString back = kr::TempWString::Adopt(raw);
	EXPECT_TRUE(back.Equals(L"jello"));
}

TEST(ScratchPool, EachThreadHasItsOwnPool)
{
	Pool* main = &Pool::Current();
	Pool* other = nullptr;
	std::thread([&] {
		other = &Pool::Current();
		kr::TempString s;
		s.Append("left behind at thread exit");
		s.Detach();  // the thread's block is freed with its pool
	}).join();
	EXPECT_NE(main, other);
}

namespace {
DWORD WINAPI UsePoolThread(void*)
{
	kr::TempWString s = kr::TempWString::InitReserved();
	s.Append(L"timer thread");
	kr::ScratchPool::Current().Allocate(10);  // left for the thread's end to free
	return 0;
}
}  // namespace

TEST(ScratchPool, SystemThreadsEndCleanlyAfterStandardThreads)
{
	// The pool of a CreateThread thread is freed at its end even after a standard thread
	// ran (where thread_local destructors would read released storage and never finish).
	std::thread([] { kr::ScratchPool::Current().Allocate(10); }).join();
	for (int i = 0; i < 3; ++i) {
		HANDLE thread = CreateThread(nullptr, 0, UsePoolThread, nullptr, 0, nullptr);
		ASSERT_NE(thread, nullptr);
		EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
		CloseHandle(thread);
	}
}

TEST(ScratchPool, LargeGrowthOnTheRealHeap)
{
	kr::TempString s = kr::TempString::InitReserved();
	std::string expected;
	for (int i = 0; i < 20000; ++i) {
		const char piece[] = {static_cast<char>('a' + i % 26), static_cast<char>('0' + i % 10), 0};
		s.Append(piece);
		expected += piece;
	}
	ASSERT_EQ(s.Count(), expected.size());
	EXPECT_EQ(std::string(s.Data(), s.Count()), expected);
}
