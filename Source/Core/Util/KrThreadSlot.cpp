#include "Core/Util/KrThreadSlot.h"

#include <windows.h>

#include <new>

namespace kr {

namespace {

// What a thread's slot holds: the value and the cleanup that ends it. The system
// callback receives this record itself at thread exit, so the cleanup never reads storage
// that the run-time may already have released.
struct Entry {
	ThreadSlot::Cleanup cleanup;
	void* value;
};

void WINAPI EndEntry(void* data)
{
	Entry* entry = static_cast<Entry*>(data);
	// Cleanups must not throw: no exception may leave a callback that Windows calls.
	if (entry->value) entry->cleanup(entry->value);
	delete entry;
}

}  // namespace

ThreadSlot::ThreadSlot(Cleanup cleanup) : index(FlsAlloc(&EndEntry)), cleanup(cleanup)
{
	if (index == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
}

void* ThreadSlot::Get() const
{
	const Entry* entry = static_cast<const Entry*>(FlsGetValue(index));
	return entry ? entry->value : nullptr;
}

void ThreadSlot::Set(void* value) const
{
	if (Entry* entry = static_cast<Entry*>(FlsGetValue(index))) {
		entry->value = value;
		return;
	}
	Entry* entry = new Entry{cleanup, value};
	if (!FlsSetValue(index, entry)) {
		delete entry;
		throw std::bad_alloc();
	}
}

}  // namespace kr
