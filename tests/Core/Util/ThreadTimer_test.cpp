// The timer thread and the message loop: due order, posting to the main thread, the
// translator chain, the quit message, exceptions carried over a dispatch and the rounds of
// a wait against a deadline.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"
#include "Core/Util/ThreadTimer.h"

namespace {

class MarkNode : public kr::ThreadTimer::Node {
public:
	void Run() override {}
};

MarkNode* NodeDue(std::uint32_t ticks)
{
	MarkNode* node = new MarkNode;
	node->due = kr::TimeType::timepoint{ticks};
	return node;
}

TEST(ThreadTimer, KeepsDueOrderNewestFirstAndAcrossTheWrap)
{
	kr::ThreadTimer timer;  // not started: nodes only wait in the list
	const std::uint32_t base = 0xFFFFFF00u;
	MarkNode* firstEqual = NodeDue(base + 0x50);
	timer.Schedule(NodeDue(base + 0x200));  // wraps to 0x100
	timer.Schedule(firstEqual);
	timer.Schedule(NodeDue(base + 0x100));  // wraps to 0
	MarkNode* newestEqual = NodeDue(base + 0x50);
	timer.Schedule(newestEqual);
	std::uint32_t due[8] = {};
	ASSERT_EQ(timer.PendingDueTimes(due, 8), 4u);
	EXPECT_EQ(due[0], 0xFFFFFF50u);
	EXPECT_EQ(due[1], 0xFFFFFF50u);
	EXPECT_EQ(due[2], 0x0u);
	EXPECT_EQ(due[3], 0x100u);
	EXPECT_EQ(newestEqual->next, firstEqual);
	EXPECT_EQ(firstEqual->back, newestEqual);
}

std::vector<int> ran;
DWORD ranOnThread = 0;
void ActionA() { ran.push_back(1); ranOnThread = GetCurrentThreadId(); }
void ActionB() { ran.push_back(2); }
void ActionC() { ran.push_back(3); }
void ActionD() { ran.push_back(4); }

TEST(ThreadTimer, PostedActionsRunOnTheMainThreadInDueOrder)
{
	ran.clear();
	MSG probe;
	PeekMessageW(&probe, nullptr, 0, 0, PM_NOREMOVE);  // the queue the actions are posted to
	const kr::TimeType::timepoint now = kr::TimeType::timepoint::now();
	Network::post(now + 120, &ActionD);
	Network::post(now + 60, &ActionC);
	Network::post(now - 1000, &ActionA);  // past due: at the next wake-up
	Network::post(now + 60, &ActionB);    // equal due time: newest first
	const std::uint32_t giveUp = GetTickCount() + 5000;
	while (ran.size() < 4 && static_cast<std::int32_t>(giveUp - GetTickCount()) > 0)
		kr::MessageLoop::WaitUntil(nullptr, 0, GetTickCount() + 20);
	EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
	EXPECT_EQ(ranOnThread, GetCurrentThreadId());
	EXPECT_EQ(ranOnThread, Network::MainThreadId());
}

class Consumer : public kr::Node {
public:
	UINT swallow = 0;
	int seen = 0;
	bool Translate(MSG* msg) override
	{
		if (msg->message == swallow) {
			++seen;
			return true;
		}
		return false;
	}
};

int plainCalls = 0;
void PlainAction() { ++plainCalls; }

TEST(MessageLoop, ChainQuitAndPlainActions)
{
	Consumer* consumer = new Consumer;
	consumer->swallow = WM_APP + 5;
	consumer->LinkLast();
	PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 0, 0);
	PostThreadMessageW(GetCurrentThreadId(), kr::PostedActionMessage, 0, reinterpret_cast<LPARAM>(&PlainAction));
	PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 77, 0);
	plainCalls = 0;
	EXPECT_EQ(kr::MessageLoop::Run(), 77);
	EXPECT_EQ(consumer->seen, 1);
	EXPECT_EQ(plainCalls, 1);
	consumer->Unlink();
	delete consumer;
	// A deadline in the past polls once and reports that nothing is pending.
	EXPECT_EQ(kr::MessageLoop::WaitUntil(nullptr, 0, GetTickCount() - 100), static_cast<DWORD>(WAIT_TIMEOUT));
}

LRESULT CALLBACK ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return kr::GuardCallback(-1, [&]() -> LRESULT {
		if (message == WM_APP + 9)
			throw kr::QuitException{42};
		return DefWindowProcW(window, message, wParam, lParam);
	});
}

TEST(MessageLoop, ExceptionFromAProcedureIsRethrownAfterDispatch)
{
	WNDCLASSW wc = {};
	wc.lpfnWndProc = &ThrowingProc;
	wc.hInstance = GetModuleHandleW(nullptr);
	wc.lpszClassName = L"KrThrowingWindow";
	RegisterClassW(&wc);
	HWND window = CreateWindowW(L"KrThrowingWindow", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
	ASSERT_NE(window, nullptr);
	PostMessageW(window, WM_APP + 9, 0, 0);
	int code = 0;
	try {
		kr::MessageLoop::Poll(nullptr, 0);
	} catch (const kr::QuitException& quit) {
		code = quit.code;
	}
	EXPECT_EQ(code, 42);
	DestroyWindow(window);
}

}  // namespace

namespace {

// A clock that moves only when a dispatched message says so, and a wait that records the
// time it was given and, while messages are scripted, posts one that takes 200 ms.
namespace scripted {

std::uint32_t now = 0;
int messagesLeft = 0;
std::vector<DWORD> waits;

std::uint32_t Tick()
{
	return now;
}

void SlowAction()
{
	now += 200;
}

DWORD WaitForInput(DWORD count, const HANDLE* handles, DWORD timeoutMs)
{
	waits.push_back(timeoutMs);
	if (messagesLeft > 0) {
		--messagesLeft;
		PostThreadMessageW(GetCurrentThreadId(), kr::PostedActionMessage, 0, reinterpret_cast<LPARAM>(&SlowAction));
	}
	// Never sleeps: what is waiting is already queued.
	return MsgWaitForMultipleObjects(count, handles, FALSE, 0, QS_ALLINPUT);
}

const kr::MessageLoop::WaitServices SERVICES = {&Tick, &WaitForInput};

}  // namespace scripted

TEST(MessageLoop, EveryRoundOfAWaitWaitsOnlyForTheTimeLeft)
{
	const struct {
		const char* what;
		std::uint32_t start;
		std::int32_t timeLeft;
		int messages;
		std::vector<DWORD> waits;  // the last 0 is the poll that ends the wait
	} cases[] = {
		{"three slow messages", 1000, 500, 3, {500, 300, 100, 0}},
		{"the first message uses up the time", 1000, 100, 1, {100, 0}},
		{"a message lands exactly on the deadline", 1000, 400, 2, {400, 200, 0}},
		{"nothing arrives", 1000, 500, 0, {500}},
		{"deadline already passed", 1000, -100, 0, {0}},
		{"across the tick wrap", 0xFFFFFF00u, 500, 3, {500, 300, 100, 0}},
	};
	kr::MessageLoop::SetWaitServices(&scripted::SERVICES);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		scripted::now = c.start;
		scripted::messagesLeft = c.messages;
		scripted::waits.clear();
		EXPECT_EQ(kr::MessageLoop::WaitUntil(nullptr, 0, c.start + static_cast<std::uint32_t>(c.timeLeft)),
			static_cast<DWORD>(WAIT_TIMEOUT));
		EXPECT_EQ(scripted::waits, c.waits);
		EXPECT_EQ(scripted::messagesLeft, 0);
	}
	kr::MessageLoop::SetWaitServices(nullptr);
}

}  // namespace
