/*
 * Forwards each wrapper to its Win32 call. ScopedLock keeps the section's address rather than a
 * copy, so the section must outlive the lock.
 */
#include "Core/Util/KrSync.h"

namespace kr {

CriticalSection::CriticalSection()
{
	InitializeCriticalSection(&section);
}

CriticalSection::~CriticalSection()
{
	DeleteCriticalSection(&section);
}

void CriticalSection::Enter()
{
	EnterCriticalSection(&section);
}

void CriticalSection::Leave()
{
	LeaveCriticalSection(&section);
}

bool CriticalSection::TryEnter()
{
	return TryEnterCriticalSection(&section) != FALSE;
}

ScopedLock::ScopedLock(CriticalSection& section) : section(&section)
{
	section.Enter();
}

ScopedLock::~ScopedLock()
{
	section->Leave();
}

Handle::~Handle()
{
	Reset();
}

void Handle::Reset(HANDLE replacement)
{
	// The old handle is closed before the new one is stored, so replacement must not be the handle
	// already held.
	if (handle != nullptr)
		CloseHandle(handle);
	handle = replacement;
}

}  // namespace kr
