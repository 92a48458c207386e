#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "Core/Util/KrSync.h"

namespace {

// Whether a thread other than the caller can take the section right now (it is left
// again at once). A critical section is recursive, so only another thread can tell.
bool FreeForAnotherThread(kr::CriticalSection& section)
{
	bool entered = false;
	std::thread other([&] {
		entered = section.TryEnter();
		if (entered)
			section.Leave();
	});
	other.join();
	return entered;
}

}  // namespace

TEST(KrSync, ScopedLockExcludesOtherThreadsUntilItsScopeEnds)
{
	kr::CriticalSection section;
	{
		kr::ScopedLock lock(section);
		EXPECT_FALSE(FreeForAnotherThread(section));
	}
	EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(KrSync, ScopedLockSerialisesTwoThreadsUpdatingSharedState)
{
	// A read-yield-write increment loses updates unless the lock keeps the threads apart.
	constexpr int ROUNDS = 2000;
	kr::CriticalSection section;
	int counter = 0;
	auto work = [&] {
		for (int i = 0; i < ROUNDS; ++i) {
			kr::ScopedLock lock(section);
			const int seen = counter;
			if (i % 64 == 0)
				std::this_thread::yield();
			counter = seen + 1;
		}
	};
	std::thread first(work);
	std::thread second(work);
	first.join();
	second.join();
	EXPECT_EQ(counter, 2 * ROUNDS);
}

TEST(KrSync, AnExceptionLeavingTheScopeLeavesTheSectionUnlocked)
{
	kr::CriticalSection section;
	try {
		kr::ScopedLock lock(section);
		throw std::runtime_error("leaving the scope");
	} catch (const std::runtime_error&) {
	}
	EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(KrSync, HandleClosesARealHandleAndNothingWhenNull)
{
	const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
	ASSERT_NE(event, nullptr);
	DWORD flags = 0;
	{
		kr::Handle owner(event);
		EXPECT_TRUE(owner);
		EXPECT_TRUE(GetHandleInformation(event, &flags));
	}
	EXPECT_FALSE(GetHandleInformation(event, &flags));

	// A null handle must not reach CloseHandle, which would fail and set the last error.
	SetLastError(ERROR_SUCCESS);
	{
		kr::Handle empty;
		EXPECT_FALSE(empty);
		kr::Handle explicitNull(nullptr);
	}
	EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
}

TEST(KrSync, ThreadIdIsTheMakingThreads)
{
	const kr::ThreadId here;
	EXPECT_EQ(here.Value(), GetCurrentThreadId());
	DWORD otherId = 0;
	DWORD madeThere = 0;
	std::thread other([&] {
		otherId = GetCurrentThreadId();
		madeThere = kr::ThreadId().Value();
	});
	other.join();
	EXPECT_EQ(madeThere, otherId);
	EXPECT_NE(madeThere, here.Value());
}
