#include "Net/NetHooks.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

bool TextId::operator==(const TextId& other) const
{
	if (table != other.table)
		return false;
	if (table == Table::Literal)
		return literal && other.literal ? std::wcscmp(literal, other.literal) == 0 : literal == other.literal;
	return slot == other.slot;
}

std::uint32_t NetHooks::TickCount() { return GetTickCount(); }

std::int64_t NetHooks::PerformanceCounter()
{
	LARGE_INTEGER value;
	QueryPerformanceCounter(&value);
	return value.QuadPart;
}

int NetHooks::Random() { return std::rand(); }

std::uint32_t NetHooks::ProcessId() { return GetCurrentProcessId(); }

void NetHooks::Sleep(std::uint32_t ms) { ::Sleep(ms); }

namespace {

// Removes and dispatches every waiting window message.
void DispatchWaitingMessages()
{
	MSG msg;
	while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
		TranslateMessage(&msg);
		DispatchMessageW(&msg);
	}
}

}  // namespace

// The stand-alone form of the message loop's timed wait, for a client without a shell
// and for tests; the shell replaces it with its own loop, which also runs translators.
std::uint32_t NetHooks::WaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline)
{
	HANDLE const* waitHandles = reinterpret_cast<HANDLE const*>(handles);
	for (;;) {
		const std::int32_t remaining = static_cast<std::int32_t>(deadline - GetTickCount());
		const DWORD timeout = remaining > 0 ? static_cast<DWORD>(remaining) : 0;
		const DWORD result = MsgWaitForMultipleObjects(count, waitHandles, FALSE, timeout, QS_ALLINPUT);
		if (result != WAIT_OBJECT_0 + count)
			return result;
		DispatchWaitingMessages();
	}
}

namespace {
NetHooks defaultHooks;
NetHooks* installed = &defaultHooks;
}  // namespace

NetHooks& Hooks() { return *installed; }

void InstallNetHooks(NetHooks* hooks) { installed = hooks ? hooks : &defaultHooks; }
