#include "Core/Util/ThreadTimer.h"

#include <cstdlib>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"

namespace kr {

void ThreadTimer::Node::Release()
{
	if (references > 0)
		--references;
	if (references == 0)
		delete this;
}

ThreadTimer::~ThreadTimer()
{
	if (thread)
		Stop();
	ClearList();
}

void ThreadTimer::Start()
{
	if (thread)
		return;
	event.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
	ready.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
	head.next = nullptr;
	thread.Reset(CreateThread(nullptr, 0, &ThreadTimer::ThreadProc, this, 0, &threadId));
	// The worker sets up its queue and its message loop before Start returns: a worker that
	// first did so while the process is already exiting would wait on the run-time's exit
	// lock that the exiting thread holds while it waits for the worker.
	if (thread)
		WaitForSingleObject(ready.Get(), READY_WAIT_MS);
}

void ThreadTimer::Stop()
{
	if (!thread)
		return;
	// The worker may not have made its queue yet: repeat until the post is taken.
	while (!PostThreadMessageW(threadId, WM_QUIT, 0, 0)) {
		if (WaitForSingleObject(thread.Get(), 10) == WAIT_OBJECT_0)
			break;
	}
	WaitForSingleObject(thread.Get(), INFINITE);
	thread.Reset();
	event.Reset();
	ClearList();
}

bool ThreadTimer::Schedule(Node* node)
{
	node->AddReference();
	{
		ScopedLock hold(lock);
		NodeHead* before = &head;
		while (before->next != nullptr && (before->next->due - node->due) < 0)
			before = before->next;
		node->next = before->next;
		node->back = before;
		if (node->next != nullptr)
			node->next->back = node;
		before->next = node;
	}
	if (event)
		SetEvent(event.Get());
	return true;
}

std::uint32_t ThreadTimer::PendingDueTimes(std::uint32_t* out, std::uint32_t max)
{
	ScopedLock hold(lock);
	std::uint32_t n = 0;
	for (Node* node = head.next; node != nullptr; node = node->next, ++n) {
		if (n < max)
			out[n] = node->due.ticks;
	}
	return n;
}

void ThreadTimer::ClearList()
{
	ScopedLock hold(lock);
	while (head.next != nullptr) {
		Node* node = head.next;
		head.next = node->next;
		node->back = nullptr;
		node->next = nullptr;
		node->Release();
	}
}

DWORD WINAPI ThreadTimer::ThreadProc(void* timer)
{
	try {
		return static_cast<DWORD>(static_cast<ThreadTimer*>(timer)->ThreadMain());
	} catch (...) {
		return 0xFFFFFFFF;
	}
}

std::int32_t ThreadTimer::ThreadMain()
{
	MSG probe;
	PeekMessageW(&probe, nullptr, 0, 0, PM_NOREMOVE);
	MessageLoop::Current();
	SetEvent(ready.Get());
	try {
		for (;;) {
			bool empty;
			{
				ScopedLock hold(lock);
				empty = head.next == nullptr;
			}
			if (empty) {
				HANDLE wake = event.Get();
				MessageLoop::Wait(&wake);
				continue;
			}
			const TimeType::timepoint now = TimeType::timepoint::now();
			TimeType::timepoint deadline = now;
			for (;;) {
				Node* due = nullptr;
				{
					ScopedLock hold(lock);
					Node* first = head.next;
					if (first == nullptr)
						break;
					deadline = first->due;
					if ((first->due - now) > 0)
						break;
					head.next = first->next;
					if (first->next != nullptr)
						first->next->back = &head;
					first->next = nullptr;
					first->back = nullptr;
					due = first;
				}
				due->Run();
				due->Release();
			}
			HANDLE wake = event.Get();
			MessageLoop::WaitUntil(&wake, 1, deadline.ticks);
		}
	} catch (const QuitException& quit) {
		ClearList();
		return quit.code;
	}
}

}  // namespace kr

namespace {

// Carries one deferred action from the timer thread to the main thread.
class LambdaBridge : public kr::ThreadTimer::Node {
public:
	explicit LambdaBridge(kr::Callable* action) : action(action) {}
	~LambdaBridge() override { delete action; }
	void Run() override
	{
		kr::Callable* taken = action;
		action = nullptr;
		if (!PostThreadMessageW(Network::MainThreadId(), kr::PostedActionMessage, 1,
				reinterpret_cast<LPARAM>(taken)))
			delete taken;
	}

private:
	kr::Callable* action;
};

const DWORD mainThreadId = GetCurrentThreadId();  // static initialisation runs on the main thread

kr::ThreadTimer& StartedTimer()
{
	static kr::ThreadTimer timer;
	return timer;
}

void StopTimerAtExit()
{
	StartedTimer().Stop();
}

// The timer thread runs from before WinMain until the process exits.
[[maybe_unused]] const bool timerStarted = [] {
	StartedTimer().Start();
	std::atexit(&StopTimerAtExit);
	return true;
}();

}  // namespace

std::uint32_t Network::framePeriod = 10;

kr::ThreadTimer& Network::Timer()
{
	return StartedTimer();
}

DWORD Network::MainThreadId()
{
	return mainThreadId;
}

bool Network::post(kr::TimeType::timepoint due, void (*function)())
{
	LambdaBridge* bridge = new LambdaBridge(new kr::CallableT(function));
	bridge->due = due;
	return Timer().Schedule(bridge);
}
