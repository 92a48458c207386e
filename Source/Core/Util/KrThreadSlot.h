#pragma once
// kr::ThreadSlot: one pointer per thread, handed to a cleanup function when its thread
// ends. Used instead of thread_local objects with destructors, whose storage this
// tool chain can free before the destructor runs on threads made by CreateThread.

namespace kr {

class ThreadSlot {
public:
	using Cleanup = void (*)(void* value);

	// cleanup runs on each ending thread whose value is not null; it must not throw.
	explicit ThreadSlot(Cleanup cleanup);
	ThreadSlot(const ThreadSlot&) = delete;
	ThreadSlot& operator=(const ThreadSlot&) = delete;

	// The calling thread's value (null until set).
	void* Get() const;
	void Set(void* value) const;

private:
	unsigned long index;
	Cleanup cleanup;
};

}  // namespace kr
