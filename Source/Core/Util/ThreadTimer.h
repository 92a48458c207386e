#pragma once
// The timer thread: a worker that keeps timed actions sorted by due time and carries each
// due action to the main thread, where the message loop runs it (PostedActionMessage).
// Network::post is the client's one way of scheduling such an action.
#include <windows.h>

#include <cstdint>

#include "Core/Util/KrSync.h"
#include "Core/Util/KrTime.h"

namespace kr {

// A deferred action; the receiving message loop calls it once and deletes it.
class Callable {
public:
	virtual ~Callable() = default;
	virtual void Call() = 0;
};

// A deferred plain function.
class CallableT : public Callable {
public:
	explicit CallableT(void (*function)()) : function(function) {}
	void Call() override { function(); }
	void (*const function)();
};

// A plain reference count; a node is referenced only by the list and touched by one
// thread at a time.
struct Referencable {
	std::uint32_t reserved = 0;
	std::uint32_t references = 0;
};

class ThreadTimer {
public:
	class Node;
	struct NodeHead {
		Node* next = nullptr;
	};

	// One timed action. Run is called on the timer thread once the due time has come.
	class Node : public NodeHead, public Referencable {
	public:
		virtual ~Node() = default;
		virtual void Run() = 0;
		void AddReference() { ++references; }
		// Drops one reference; at zero the node is destroyed and freed.
		void Release();

		NodeHead* back = nullptr;  // the previous node, or the list head; null when unlinked
		TimeType::timepoint due;
	};

	ThreadTimer() = default;
	~ThreadTimer();
	ThreadTimer(const ThreadTimer&) = delete;
	ThreadTimer& operator=(const ThreadTimer&) = delete;

	// Makes the event and starts the worker thread.
	void Start();
	// Ends the worker (WM_QUIT to it), waits for it and releases the nodes left.
	void Stop();
	// Takes one reference on node and inserts it before the first node due at or after it
	// (so among equal due times the newest runs first); wakes the worker. True.
	bool Schedule(Node* node);
	// Copies the due ticks of the pending nodes in list order (at most max); returns how
	// many nodes are pending.
	std::uint32_t PendingDueTimes(std::uint32_t* out, std::uint32_t max);
	bool IsRunning() const { return static_cast<bool>(thread); }

private:
	static DWORD WINAPI ThreadProc(void* timer);
	std::int32_t ThreadMain();
	// Releases every node still listed (under the lock).
	void ClearList();

	static constexpr DWORD READY_WAIT_MS = 5000;

	CriticalSection lock;
	Handle event;
	Handle ready;  // set once the worker's queue and loop exist
	Handle thread;
	DWORD threadId = 0;
	NodeHead head;
};

}  // namespace kr

// The client's network object as far as the timer goes: its timer thread, the frame period
// of the pump and the main thread's id.
class Network {
public:
	// Schedules function to run on the main thread at due; true.
	static bool post(kr::TimeType::timepoint due, void (*function)());
	static kr::ThreadTimer& Timer();
	// The thread whose message loop runs the posted actions (taken before WinMain).
	static DWORD MainThreadId();
	// Milliseconds between frames; the frame loop advances the pump's deadline by it.
	static std::uint32_t framePeriod;
};
