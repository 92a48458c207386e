/*
 * Gives each thread one loop object and routes its messages through it. Run and the waits fetch
 * into the loop's single message slot and call Dispatch, which offers the message to the linked
 * translators before the window procedure. Exceptions parked in a callback surface from Dispatch,
 * and a quit met inside a nested wait travels as QuitException up to Run. All state is per thread,
 * so linking a node or replacing the wait services affects just the calling thread.
 */
#include "Core/Util/MessageLoop.h"

#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrThreadSlot.h"
#include "Core/Util/ThreadTimer.h"

namespace kr {

namespace {

bool IsInputWaiting(DWORD result, DWORD count)
{
	// The wait numbers the handles from 0 and reports input as the index after the last: with two
	// handles, 0 and 1 are handles and 2 is input.
	return result == WAIT_OBJECT_0 + count;
}

std::uint32_t SystemTickCount()
{
	return GetTickCount();
}

DWORD SystemWaitForInput(DWORD count, const HANDLE* handles, DWORD timeoutMs)
{
	return MsgWaitForMultipleObjects(count, handles, FALSE, timeoutMs, QS_ALLINPUT);
}

constexpr MessageLoop::WaitServices SYSTEM_WAIT_SERVICES = {&SystemTickCount, &SystemWaitForInput};

}  // namespace

MessageLoop::MessageLoop()
{
	// An empty chain is the sentinel linked to itself, so linking and unlinking need no special
	// case for the ends.
	sentinel.previous = &sentinel;
	sentinel.next = &sentinel;
}

MessageLoop::~MessageLoop()
{
	FreeTranslators();
}

MessageLoop& MessageLoop::Current()
{
	// A thread slot rather than a thread_local object: this tool chain can free a
	// thread_local's storage before its destructor runs on threads made by CreateThread.
	static const kr::ThreadSlot slot([](void* value) { delete static_cast<MessageLoop*>(value); });
	auto* loop = static_cast<MessageLoop*>(slot.Get());
	if (loop == nullptr) {
		loop = new MessageLoop;
		slot.Set(loop);
	}
	return *loop;
}

void MessageLoop::FreeTranslators()
{
	NodeLink* link = sentinel.next;
	while (link != &sentinel) {
		// Read before the node's links are cleared and the node possibly deleted.
		NodeLink* next = link->next;
		Node* node = static_cast<Node*>(link);
		// Null links mark the node as unlinked, so a later Unlink on a node that survives does not
		// touch this chain.
		node->previous = nullptr;
		node->next = nullptr;
		if (node->heapOwned)
			delete node;
		link = next;
	}
	sentinel.previous = &sentinel;
	sentinel.next = &sentinel;
}

void Node::Unlink()
{
	if (next == nullptr)
		return;
	previous->next = next;
	next->previous = previous;
	previous = nullptr;
	next = nullptr;
}

void Node::LinkLast()
{
	Unlink();
	NodeLink& head = MessageLoop::Current().Chain();
	previous = head.previous;
	next = &head;
	head.previous->next = this;
	head.previous = this;
}

void Node::LinkFirst()
{
	Unlink();
	NodeLink& head = MessageLoop::Current().Chain();
	next = head.next;
	previous = &head;
	head.next->previous = this;
	head.next = this;
}

bool BasicTranslator::Translate(MSG* msg)
{
	TranslateMessage(msg);
	return false;
}

void MessageLoop::Park(std::exception_ptr error)
{
	MessageLoop& loop = Current();
	if (!loop.parked)
		loop.parked = error;
}

void MessageLoop::RethrowParked()
{
	MessageLoop& loop = Current();
	if (loop.parked) {
		std::exception_ptr error = loop.parked;
		// Cleared before the throw; otherwise the next Dispatch would raise the same exception
		// again.
		loop.parked = nullptr;
		std::rethrow_exception(error);
	}
}

void MessageLoop::Dispatch()
{
	MessageLoop& loop = Current();
	MSG* msg = &loop.message;
	for (NodeLink* link = loop.sentinel.next; link != &loop.sentinel;) {
		NodeLink* next = link->next;  // a translator may unlink itself
		if (static_cast<Node*>(link)->Translate(msg)) {
			// A translator that consumes a message may have run a window procedure itself, so a
			// parked exception is checked on this path too.
			RethrowParked();
			return;
		}
		link = next;
	}
	DispatchMessageW(msg);
	RethrowParked();
	// GetMessageW ends Run by itself on this message; the throw serves the PeekMessageW path,
	// where the quit has to unwind out of a wait.
	if (msg->message == WM_QUIT)
		throw QuitException{static_cast<std::int32_t>(msg->wParam)};
	// Only messages posted to the thread count; with a window handle the same number belongs to
	// that window's procedure.
	if (msg->message == PostedActionMessage && msg->hwnd == nullptr) {
		if (msg->wParam == 0) {
			reinterpret_cast<void (*)()>(msg->lParam)();
		} else {
			Callable* action = reinterpret_cast<Callable*>(msg->lParam);
			// Deletes the action even when Call throws.
			struct Deleter {
				Callable* action;
				~Deleter() { delete action; }
			} owner{action};
			action->Call();
		}
	}
}

std::int32_t MessageLoop::Run()
{
	MessageLoop& loop = Current();
	try {
		for (;;) {
			const BOOL got = GetMessageW(&loop.message, nullptr, 0, 0);
			if (got == 0 || got == -1)
				return static_cast<std::int32_t>(loop.message.wParam);
			Dispatch();
		}
	} catch (const QuitException& quit) {
		return quit.code;
	}
}

void MessageLoop::DispatchWaiting()
{
	MessageLoop& loop = Current();
	// The queue is emptied completely because the wait call wakes only for input that arrived
	// since the queue was last examined; a message left behind could go unnoticed.
	while (PeekMessageW(&loop.message, nullptr, 0, 0, PM_REMOVE))
		Dispatch();
}

DWORD MessageLoop::Poll(const HANDLE* handles, DWORD count)
{
	for (;;) {
		const DWORD result = Services().waitForInput(count, handles, 0);
		if (!IsInputWaiting(result, count))
			return result;
		DispatchWaiting();
	}
}

DWORD MessageLoop::Wait(const HANDLE* handle)
{
	for (;;) {
		const DWORD result = MsgWaitForMultipleObjects(1, handle, FALSE, INFINITE, QS_ALLINPUT);
		if (!IsInputWaiting(result, 1))
			return result;
		DispatchWaiting();
	}
}

DWORD MessageLoop::WaitUntil(const HANDLE* handles, DWORD count, std::uint32_t deadline)
{
	for (;;) {
		// Taken again every round: the messages dispatched since the last one used up
		// part of the time, and a wait of the first round's length would overrun.
		const std::int32_t remaining = static_cast<std::int32_t>(deadline - Services().tickCount());
		// The difference survives the tick wrap: deadline 0x10 at tick 0xFFFFFFF0 leaves 32 ms. A
		// deadline 2^31 ms or more ahead would count as passed.
		if (remaining <= 0)
			return Poll(handles, count);
		// Being positive, remaining cannot turn into INFINITE when cast.
		const DWORD result = Services().waitForInput(count, handles, static_cast<DWORD>(remaining));
		if (!IsInputWaiting(result, count))
			return result;
		DispatchWaiting();
	}
}

void MessageLoop::SetWaitServices(const WaitServices* services)
{
	// Just the pointer is kept, so the services must stay alive until they are replaced.
	Current().waitServices = services;
}

const MessageLoop::WaitServices& MessageLoop::Services()
{
	const WaitServices* services = Current().waitServices;
	return services != nullptr ? *services : SYSTEM_WAIT_SERVICES;
}

}  // namespace kr
