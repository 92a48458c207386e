#pragma once
// The per-thread window-message machinery: a chain of translators that may consume a
// message before it is dispatched, the dispatch of posted actions and of the quit message,
// and the waits that keep dispatching messages while they wait for kernel handles.
//
// A C++ exception must never cross the system's frames inside DispatchMessageW (the
// toolchain's unwinder cannot pass them). Window and dialog procedures therefore catch at
// their edge with GuardCallback, which parks the exception in the thread's loop; Dispatch
// rethrows it as soon as DispatchMessageW has returned.
#include <windows.h>

#include <cstdint>
#include <exception>

namespace kr {

// One member of a translator chain; true from Translate means the message is consumed.
class Translator {
public:
	virtual bool Translate(MSG* msg) = 0;

protected:
	~Translator() = default;
};

// The two links of a chain member; the chain is circular around the loop's sentinel.
struct NodeLink {
	NodeLink* previous = nullptr;
	NodeLink* next = nullptr;
};

// A translator that can be linked into a chain. Unlinked nodes have null links.
class Node : public Translator, public NodeLink {
public:
	// heapOwned: the chain deletes the node when the thread ends while it is still linked;
	// static nodes pass false.
	explicit Node(bool heapOwned = true) : heapOwned(heapOwned) {}
	virtual ~Node() = default;
	const bool heapOwned;
	bool IsLinked() const { return next != nullptr; }
	// Appends this node at the end of the calling thread's chain (unlinks it first).
	void LinkLast();
	// Links this node at the front of the calling thread's chain (unlinks it first).
	void LinkFirst();
	// Takes the node out of whatever chain holds it; nothing when it is not linked.
	void Unlink();
};

// Only calls TranslateMessage; never consumes.
class BasicTranslator : public Node {
public:
	bool Translate(MSG* msg) override;
};

// Window message 0x1400: wParam 0 carries a plain function in lParam, any other wParam a
// kr::Callable that the receiving loop calls and then deletes.
constexpr UINT PostedActionMessage = 0x1400;

class MessageLoop {
public:
	// The calling thread's loop, made on first use with an empty chain.
	static MessageLoop& Current();

	// Handles the current message: translators first to last, then DispatchMessageW, then
	// WM_QUIT (throws kr::QuitException with wParam) and posted actions. Rethrows an
	// exception that a procedure parked during the dispatch.
	static void Dispatch();
	// GetMessageW and Dispatch until the quit; returns the quit code.
	static std::int32_t Run();
	// Dispatches every waiting message, repeatedly, until none waits; returns the first
	// other wait result: a signalled handle's index, WAIT_TIMEOUT, or a failure.
	static DWORD Poll(const HANDLE* handles, DWORD count);
	// Waits without time limit for one handle, dispatching messages meanwhile.
	static DWORD Wait(const HANDLE* handle);
	static DWORD WaitOne(HANDLE handle) { return Wait(&handle); }
	// Waits until the tick deadline (signed 32-bit comparison), dispatching messages;
	// a deadline already passed polls once. Each round waits only for the time still left.
	static DWORD WaitUntil(const HANDLE* handles, DWORD count, std::uint32_t deadline);

	// The clock and the wait call behind Poll and WaitUntil. Tests replace them to follow
	// the rounds of a wait without depending on real time.
	struct WaitServices {
		std::uint32_t (*tickCount)();
		// MsgWaitForMultipleObjects for any handle with the wake mask QS_ALLINPUT.
		DWORD (*waitForInput)(DWORD count, const HANDLE* handles, DWORD timeoutMs);
	};
	// For the calling thread's waits only; null restores the system's services.
	static void SetWaitServices(const WaitServices* services);

	// Keeps an exception caught at a callback's edge for the next Dispatch to rethrow. The
	// first one parked wins; later ones are dropped.
	static void Park(std::exception_ptr error);
	// Rethrows and clears a parked exception; nothing when none is parked.
	static void RethrowParked();

	// Frees the translators still linked (the thread's end does it too).
	void FreeTranslators();

	MSG& CurrentMessage() { return message; }
	NodeLink& Chain() { return sentinel; }

	MessageLoop();
	~MessageLoop();
	MessageLoop(const MessageLoop&) = delete;
	MessageLoop& operator=(const MessageLoop&) = delete;

private:
	NodeLink sentinel;
	MSG message = {};
	std::exception_ptr parked;
	const WaitServices* waitServices = nullptr;  // null: the system's

	static void DispatchWaiting();
	static const WaitServices& Services();
};

// Runs body inside a window, dialog or thread procedure: any exception is parked for
// the loop and fallback is returned instead.
template <typename Body>
LRESULT GuardCallback(LRESULT fallback, Body&& body) noexcept
{
	try {
		return body();
	} catch (...) {
		MessageLoop::Park(std::current_exception());
		return fallback;
	}
}

}  // namespace kr
