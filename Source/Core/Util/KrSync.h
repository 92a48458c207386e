#pragma once
// Owning wrappers of the few Win32 kernel resources of the network object and its timer
// thread: a critical section, a lock held for a scope, a kernel handle and a thread id.
// Each gives its resource back on every exit path, exceptions included; none adds policy.
#include <windows.h>

namespace kr {

// One Win32 critical section, initialised on construction and deleted on destruction.
class CriticalSection {
public:
	CriticalSection();
	~CriticalSection();
	CriticalSection(const CriticalSection&) = delete;
	CriticalSection& operator=(const CriticalSection&) = delete;

	// Recursive, as Win32 critical sections are: the owning thread may enter again and
	// must leave as often as it entered.
	void Enter();
	void Leave();
	// Enters without waiting; false when another thread holds the section.
	bool TryEnter();

private:
	CRITICAL_SECTION section;
};

// Holds a critical section from construction to the end of the scope, also when an
// exception leaves the scope.
class ScopedLock {
public:
	explicit ScopedLock(CriticalSection& section);
	~ScopedLock();
	ScopedLock(const ScopedLock&) = delete;
	ScopedLock& operator=(const ScopedLock&) = delete;

private:
	CriticalSection* section;
};

// One kernel handle (an event or a thread), closed with CloseHandle on destruction unless
// it is null. Not copyable: exactly one owner closes it.
class Handle {
public:
	Handle() = default;
	explicit Handle(HANDLE handle) : handle(handle) {}
	~Handle();
	Handle(const Handle&) = delete;
	Handle& operator=(const Handle&) = delete;

	HANDLE Get() const { return handle; }
	explicit operator bool() const { return handle != nullptr; }
	// Closes the held handle (when not null) and takes ownership of `replacement`.
	void Reset(HANDLE replacement = nullptr);

private:
	HANDLE handle = nullptr;
};

// A thread id, taken from the calling thread when made.
class ThreadId {
public:
	ThreadId() : id(GetCurrentThreadId()) {}
	DWORD Value() const { return id; }

private:
	DWORD id;
};

}  // namespace kr
