/*
 * Ends a fuzz run at its first detected failure and keeps the input that was running.
 * FuzzGuardInstall stores the limits, hooks exceptions, abort and terminate, and starts a watchdog
 * thread for hangs and memory growth; all of these end in FuzzFailNow, which reports, saves the
 * input and terminates the process. FuzzGuardBegin and FuzzGuardEnd bracket each input and publish
 * it through atomics, because another thread may have to read it. Install has to come before the
 * first input, and the memory cap stays off until FuzzGuardStartMemoryCap has taken its baseline.
 */
#include "FuzzGuard.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include "FuzzHarness.h"
#include "FuzzHeap.h"

namespace {

constexpr UINT FAILURE_EXIT_CODE = 101;
constexpr DWORD WATCHDOG_STEP_MS = 50;
constexpr int MEMORY_CHECK_STEPS = 10;  // every 500 ms
// Limits only the printed dump; the saved file gets the whole input.
constexpr std::size_t DUMP_BYTES = 256;

wchar_t outFolder[MAX_PATH];
char driverName[64];
FuzzLimits limits;
SIZE_T memoryBase = 0;
bool memoryCapOn = false;

// Borrowed, not copied: the bytes must stay valid and unchanged until FuzzGuardEnd, as a failure
// on any thread may read them.
std::atomic<const std::uint8_t*> currentData{nullptr};
std::atomic<std::size_t> currentSize{0};
std::atomic<bool> running{false};
// Goes up with each input, so the watchdog can tell whether the input it timed is still the one
// running.
std::atomic<std::uint32_t> serial{0};
std::atomic<DWORD> startTick{0};
// Zero means that no thread has failed yet; the first to put its id here owns the failure path.
std::atomic<DWORD> failingThread{0};

std::uintptr_t imageBegin = 0;
std::uintptr_t imageEnd = 0;

// A line built in place: the failure paths must not allocate.
class Line {
public:
	// Text that does not fit is cut off; n + 1 keeps one place for the terminator.
	Line& Add(const char* s)
	{
		while (*s && n + 1 < sizeof text)
			text[n++] = *s++;
		text[n] = 0;
		return *this;
	}
	// Pads with zeros to the given width: 0x2a with 8 digits gives 0000002a. Width must not exceed
	// 16, since a shift by 64 bits is undefined.
	Line& Hex(std::uint64_t v, int digits)
	{
		for (int i = digits - 1; i >= 0; --i) {
			const char c = "0123456789abcdef"[(v >> (4 * i)) & 0xF];
			if (n + 1 < sizeof text)
				text[n++] = c;
		}
		text[n] = 0;
		return *this;
	}
	Line& Dec(std::uint64_t v)
	{
		char digits[24];
		// Digits come out lowest first and are then copied in reverse. The do loop makes 0 print
		// as "0", and 24 places hold the 20 digits of the largest value.
		int k = 0;
		do {
			digits[k++] = static_cast<char>('0' + v % 10);
			v /= 10;
		} while (v != 0);
		while (k > 0 && n + 1 < sizeof text)
			text[n++] = digits[--k];
		text[n] = 0;
		return *this;
	}
	const char* Text() const { return text; }

private:
	char text[1024] = {};
	std::size_t n = 0;
};

void Put(const char* text)
{
	DWORD written = 0;
	WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Names the saved file by content, so the same input failing in the same way overwrites its file
// instead of adding another.
std::uint32_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
	std::uint32_t hash = 2166136261u;
	for (std::size_t i = 0; i < size; ++i)
		hash = (hash ^ data[i]) * 16777619u;
	return hash;
}

// Capacity counts characters, not bytes, and includes the terminator. The target must already be
// terminated; what does not fit is dropped.
void AppendWide(wchar_t* to, std::size_t capacity, const wchar_t* from)
{
	std::size_t n = std::wcslen(to);
	while (*from && n + 1 < capacity)
		to[n++] = *from++;
	to[n] = 0;
}

// Writes the current input to the out folder and prints where it went.
void SaveInput(const char* kind)
{
	const std::uint8_t* data = currentData.load();
	const std::size_t size = currentSize.load();
	wchar_t name[128] = {};
	Line narrowName;
	narrowName.Add(driverName).Add("-").Add(kind).Add("-").Hex(Fnv1a(data, size), 8).Add(".bin");
	MultiByteToWideChar(CP_UTF8, 0, narrowName.Text(), -1, name, 128);

	// Static to spare the stack, which may be nearly used up after an overflow. Sharing it is fine
	// because FuzzFailNow lets a single thread in.
	static wchar_t path[MAX_PATH * 2];
	path[0] = 0;
	AppendWide(path, std::size(path), outFolder);
	CreateDirectoryW(path, nullptr);
	AppendWide(path, std::size(path), L"\\");
	AppendWide(path, std::size(path), name);
	const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	bool saved = false;
	if (file != INVALID_HANDLE_VALUE) {
		DWORD written = 0;
		// An empty input counts as saved once the file exists; a partial write does not.
		saved = size == 0 || (WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size);
		CloseHandle(file);
	}
	// Room for the worst case: MAX_PATH * 2 UTF-16 units of at most three UTF-8 bytes each.
	static char narrowPath[MAX_PATH * 6];
	WideCharToMultiByte(CP_UTF8, 0, path, -1, narrowPath, sizeof narrowPath, nullptr, nullptr);
	Put(saved ? "FUZZ INPUT SAVED: " : "FUZZ INPUT COULD NOT BE SAVED: ");
	Put(narrowPath);
	// Under Wine the Unix name is the one to hand to the driver again.
	using UnixName = char*(CDECL*)(LPCWSTR);
	const auto unixName = reinterpret_cast<UnixName>(
		reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
	if (unixName != nullptr) {
		if (const char* unix = unixName(path)) {
			Put(" (");
			Put(unix);
			Put(")");
		}
	}
	Put("\n");

	Line dump;
	dump.Add("  ").Dec(size).Add(" bytes:");
	Put(dump.Text());
	for (std::size_t i = 0; i < size && i < DUMP_BYTES; ++i) {
		Line b;
		if (i % 32 == 0)
			b.Add("\n   ");
		b.Add(" ").Hex(data[i], 2);
		Put(b.Text());
	}
	Put(size > DUMP_BYTES ? " ...\n" : "\n");
}

// C++ exceptions carry a code that is not listed, so ordinary throws still reach their catch
// blocks.
bool IsFatalCode(DWORD code)
{
	switch (code) {
	case EXCEPTION_ACCESS_VIOLATION:
	case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
	case EXCEPTION_DATATYPE_MISALIGNMENT:
	case EXCEPTION_FLT_DIVIDE_BY_ZERO:
	case EXCEPTION_FLT_INVALID_OPERATION:
	case EXCEPTION_FLT_OVERFLOW:
	case EXCEPTION_FLT_STACK_CHECK:
	case EXCEPTION_ILLEGAL_INSTRUCTION:
	case EXCEPTION_IN_PAGE_ERROR:
	case EXCEPTION_INT_DIVIDE_BY_ZERO:
	case EXCEPTION_INT_OVERFLOW:
	case EXCEPTION_PRIV_INSTRUCTION:
	case EXCEPTION_STACK_OVERFLOW:
	case 0xC0000374:  // heap corruption
	case 0xC0000409:  // stack buffer overrun
		return true;
	default:
		return false;
	}
}

[[noreturn]] void FailOnException(const EXCEPTION_RECORD& record)
{
	Line what;
	what.Add("exception 0x").Hex(record.ExceptionCode, 8).Add(" at 0x").Hex(reinterpret_cast<std::uintptr_t>(record.ExceptionAddress), 8);
	if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
		const ULONG_PTR op = record.ExceptionInformation[0];
		what.Add(op == 0 ? " reading 0x" : op == 1 ? " writing 0x" : " executing 0x").Hex(record.ExceptionInformation[1], 8);
	}
	// An offset from the image base stays the same when the program is loaded at another address,
	// so crashes can be compared between runs.
	const auto at = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
	if (at >= imageBegin && at < imageEnd)
		what.Add(" (program offset 0x").Hex(at - imageBegin, 8).Add(")");
	FuzzFailNow("crash", what.Text());
}

// First in line for every exception: a fault while an input runs, or anywhere in the
// program's own code, is a crash even where some handler further on would swallow it.
LONG CALLBACK OnVectoredException(EXCEPTION_POINTERS* info)
{
	const EXCEPTION_RECORD& record = *info->ExceptionRecord;
	const auto at = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
	// Between inputs, a fault outside the program's image is passed on, since a system library may
	// handle its own.
	if (IsFatalCode(record.ExceptionCode) && (running.load() || (at >= imageBegin && at < imageEnd)))
		FailOnException(record);
	return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info)
{
	FailOnException(*info->ExceptionRecord);
}

void OnAbort(int)
{
	FuzzFailNow("abort", "abort() was called");
}

void OnTerminate()
{
	FuzzFailNow("terminate", "std::terminate was called");
}

// Returns 0 when the query fails: as a baseline that leaves the cap off, and as a later reading it
// can't exceed the baseline.
SIZE_T PrivateBytes()
{
	PROCESS_MEMORY_COUNTERS_EX counters = {};
	counters.cb = sizeof counters;
	if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
		return 0;
	return counters.PrivateUsage;
}

// Never throws: it is a thread routine that Windows calls.
DWORD WINAPI Watchdog(void*)
{
	for (int step = 1;; ++step) {
		Sleep(WATCHDOG_STEP_MS);
		if (running.load()) {
			const std::uint32_t seen = serial.load();
			// Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
			// ms. Running and serial are read again because the input may have ended, or the next
			// begun, since the first look.
			const DWORD elapsed = GetTickCount() - startTick.load();
			if (elapsed > limits.timeoutMs && running.load() && serial.load() == seen) {
				Line what;
				what.Add("the input ran for more than ").Dec(limits.timeoutMs).Add(" ms");
				FuzzFailNow("hang", what.Text());
			}
		}
		if (step % MEMORY_CHECK_STEPS == 0)
			FuzzGuardCheckMemory();
	}
}

// Message boxes are modal: a driver's run answers them itself and never shows one.
int WINAPI AnswerMessageBoxA(HWND, LPCSTR, LPCSTR, UINT)
{
	return IDOK;
}
int WINAPI AnswerMessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT)
{
	return IDOK;
}

}  // namespace

// Redirects calls made through this program's own import table; other modules keep the real
// function. Returns the real address, or null if the module is not loaded, lacks the function, or
// is not imported here.
void* FuzzPatchImport(const char* module, const char* function, void* replacement)
{
	const HMODULE target = GetModuleHandleA(module);
	if (target == nullptr)
		return nullptr;
	void* const resolved = reinterpret_cast<void*>(GetProcAddress(target, function));
	if (resolved == nullptr)
		return nullptr;
	auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleW(nullptr));
	const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
	const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
	const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
	if (imports.VirtualAddress == 0)
		return nullptr;
	bool patched = false;
	// Slots are matched by the address they hold, so imports by name and by ordinal are
	// both found.
	for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
		for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); slot->u1.Function != 0; ++slot) {
			if (reinterpret_cast<void*>(slot->u1.Function) != resolved)
				continue;
			DWORD old = 0;
			// The import table may be read-only, so the page is opened for the write and then
			// given back its old protection. The walk goes on, as several slots can hold the same
			// address.
			VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
			slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
			VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
			patched = true;
		}
	}
	return patched ? resolved : nullptr;
}

void FuzzGuardInstall(const std::wstring& folder, const char* name, const FuzzLimits& given)
{
	limits = given;
	outFolder[0] = 0;
	AppendWide(outFolder, std::size(outFolder), folder.c_str());
	// The last byte is never written and stays zero from static storage, so a long name is cut but
	// still terminated.
	std::strncpy(driverName, name, sizeof driverName - 1);

	auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleW(nullptr));
	const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
	imageBegin = reinterpret_cast<std::uintptr_t>(base);
	imageEnd = imageBegin + nt->OptionalHeader.SizeOfImage;

	// No crash dialog and no error boxes: a failure must end the run, not wait.
	SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
	AddVectoredExceptionHandler(1, OnVectoredException);
	SetUnhandledExceptionFilter(OnUnhandledException);
	std::signal(SIGABRT, OnAbort);
	std::set_terminate(OnTerminate);

	FuzzHeapInstall();

	// FuzzPatchImport finds only loaded modules, so user32 is loaded first.
	LoadLibraryW(L"user32.dll");
	FuzzPatchImport("user32.dll", "MessageBoxA", reinterpret_cast<void*>(AnswerMessageBoxA));
	FuzzPatchImport("user32.dll", "MessageBoxW", reinterpret_cast<void*>(AnswerMessageBoxW));

	const HANDLE thread = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
	// Closing the handle does not stop the thread, which runs until the process ends.
	if (thread != nullptr)
		CloseHandle(thread);
}

void FuzzGuardStartMemoryCap()
{
	// Growth counts from this call, so memory taken earlier during set-up is not charged to the
	// inputs.
	memoryBase = PrivateBytes();
	memoryCapOn = memoryBase != 0;
}

void FuzzGuardCheckMemory()
{
	if (!memoryCapOn)
		return;
	const SIZE_T now = PrivateBytes();
	// The first comparison keeps the unsigned difference from wrapping when the process has shrunk
	// below its baseline.
	if (now > memoryBase && now - memoryBase > limits.maxTotal) {
		Line what;
		what.Add("the process grew by ").Dec((now - memoryBase) >> 20).Add(" MB, over the cap of ").Dec(limits.maxTotal >> 20).Add(" MB");
		FuzzFailNow("memory", what.Text());
	}
}

void FuzzGuardBegin(const std::uint8_t* data, std::size_t size)
{
	currentData.store(data);
	currentSize.store(size);
	startTick.store(GetTickCount());
	serial.fetch_add(1);
	// Set last, so the watchdog never sees a running input whose start tick or serial still
	// belongs to the one before.
	running.store(true);
}

void FuzzGuardEnd()
{
	running.store(false);
}

void FuzzCheckAllocation(const char* function, std::uint64_t bytes)
{
	if (bytes <= limits.maxAllocation)
		return;
	Line what;
	what.Add(function).Add(" of ").Dec(bytes).Add(" bytes, over the bound of ").Dec(limits.maxAllocation).Add(" bytes");
	FuzzFailNow("allocation", what.Text());
}

void FuzzFailNow(const char* kind, const char* what)
{
	const DWORD self = GetCurrentThreadId();
	DWORD none = 0;
	// When the exchange fails, it puts the owner's id into none, which tells a fault inside this
	// function from a failure on another thread.
	if (!failingThread.compare_exchange_strong(none, self)) {
		// A failure inside the failure path ends at once; another thread's failure
		// waits for the first one to end the process.
		if (none == self)
			TerminateProcess(GetCurrentProcess(), FAILURE_EXIT_CODE);
		Sleep(INFINITE);
	}
	Line head;
	head.Add("\nFUZZ FAILURE in ").Add(driverName).Add(": ").Add(kind).Add(": ").Add(what).Add("\n");
	// Printed before saving, so the reason is already out if saving the input faults too.
	Put(head.Text());
	if (running.load())
		SaveInput(kind);
	else
		Put("  (outside any input: during set-up or between inputs)\n");
	// Ends without destructors or exit handlers, which could hang or fault on damaged state.
	TerminateProcess(GetCurrentProcess(), FAILURE_EXIT_CODE);
	for (;;)
		Sleep(INFINITE);
}

void FuzzFail(const char* what)
{
	FuzzFailNow("check", what);
}
