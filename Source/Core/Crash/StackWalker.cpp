/*
 * Walks the current thread's stack on 32-bit x86 and sends a readable line per frame to the
 * debugger. ShowCallstack loads symbols when needed, captures its own registers and lets
 * StackWalk64 step from frame to frame. Each resolved frame goes to OnCallstackEntry, which
 * filters and formats it, while failures go to OnDbgHelpErr; both end in OnOutput. The
 * symbolsStarted and modulesLoaded flags are kept apart so that a failed module load can be
 * retried without starting the symbol handler twice.
 */
#include "Core/Crash/StackWalker.h"

#include <dbghelp.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

namespace kr {

namespace {

constexpr std::size_t LINE_SIZE = 1024;
constexpr DWORD MAX_NAME = 1024;

// Sends the walker's lines to the debugger.
class Walker : public StackWalker {
public:
	void OnOutput(const char* text) override { OutputDebugStringA(text); }
};

// Adapts ReadProcessMemory to the callback type of StackWalk64. A bad stack address makes the read
// fail instead of raising another fault.
BOOL CALLBACK ReadMemory(HANDLE process, DWORD64 address, PVOID buffer, DWORD size, LPDWORD read)
{
	SIZE_T done = 0;
	const BOOL ok = ReadProcessMemory(process, reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
		buffer, size, &done);
	*read = static_cast<DWORD>(done);
	return ok;
}

// The frames of the stop itself and of the run-time start-up print nothing.
bool IsHiddenFunction(const char* name)
{
	// These names must match whole. The prefix tests below include the opening parenthesis in
	// their lengths 18 and 31, so text and length must change together.
	static const char* const HIDDEN[] = {"kr::criticalError", "kr::StackWalker::ShowCallstack", "invoke_main",
		"__scrt_common_main_seh", "__scrt_common_main", "mainCRTStartup"};
	for (const char* hidden : HIDDEN) {
		if (std::strcmp(name, hidden) == 0)
			return true;
	}
	// DbgHelp may give the decorated or argument-carrying form of our own frames.
	return std::strncmp(name, "kr::criticalError(", 18) == 0 || std::strncmp(name, "kr::StackWalker::ShowCallstack(", 31) == 0;
}

}  // namespace

StackWalker* StackWalker::Instance()
{
	static Walker walker;
	return &walker;
}

StackWalker::SymbolStartup StackWalker::symbolStartup = &SymInitialize;

// GetCurrentProcess returns a pseudo handle that needs no closing. DbgHelp identifies the symbol
// session by it, so the same value goes to the later calls.
StackWalker::StackWalker() : process(GetCurrentProcess()), processId(GetCurrentProcessId())
{
}

StackWalker::~StackWalker()
{
	if (symbolsStarted)
		SymCleanup(process);
}

bool StackWalker::LoadModules()
{
	if (!symbolsStarted) {
		// FALSE keeps SymInitialize from loading the modules itself; the loop below does that.
		if (!symbolStartup(process, nullptr, FALSE)) {
			OnDbgHelpErr("SymInitialize", GetLastError(), 0);
			SetLastError(ERROR_DLL_INIT_FAILED);
			return false;
		}
		symbolsStarted = true;
	}
	// Set before the modules load, since line information is read along with them. The other flag
	// suppresses system error boxes.
	SymSetOptions(SymGetOptions() | SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS);
	HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
	if (snapshot == INVALID_HANDLE_VALUE)
		return false;
	MODULEENTRY32 entry = {};
	// Module32First fails unless the size is set.
	entry.dwSize = sizeof entry;
	for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
		char path[MAX_PATH * 2];
		char name[MAX_PATH];
		WideCharToMultiByte(CP_ACP, 0, entry.szExePath, -1, path, sizeof path, nullptr, nullptr);
		WideCharToMultiByte(CP_ACP, 0, entry.szModule, -1, name, sizeof name, nullptr, nullptr);
		if (SymLoadModule64(process, nullptr, path, name, reinterpret_cast<std::uintptr_t>(entry.modBaseAddr),
				entry.modBaseSize) == 0)
			break;
	}
	CloseHandle(snapshot);
	modulesLoaded = true;
	return true;
}

void StackWalker::OnCallstackEntry(const CallstackEntry& entry)
{
	// Frames without source information, such as those in system libraries, are dropped here. A
	// frame with a file but no name prints "?".
	if (entry.fileName == nullptr)
		return;
	const char* function = entry.functionName != nullptr && entry.functionName[0] != 0 ? entry.functionName : "?";
	if (IsHiddenFunction(function))
		return;
	char text[LINE_SIZE];
	std::snprintf(text, sizeof text, "%s(%u): %s\n", entry.fileName, static_cast<unsigned>(entry.line), function);
	OnOutput(text);
}

void StackWalker::OnDbgHelpErr(const char* function, std::uint32_t error, std::uint64_t address)
{
	char text[LINE_SIZE];
	std::snprintf(text, sizeof text, "ERROR: %s, GetLastError: %u (Address: %p)\n", function,
		static_cast<unsigned>(error), reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)));
	OnOutput(text);
}

void StackWalker::ShowCallstack()
{
	if (!modulesLoaded && !LoadModules())
		OutputDebugStringW(L"[StackWalker]Cannot load modules\r\n");
	CONTEXT context = {};
	context.ContextFlags = CONTEXT_FULL;
	// The walk begins inside this very function, whose frame IsHiddenFunction then filters out.
	RtlCaptureContext(&context);
	STACKFRAME64 frame = {};
	frame.AddrPC.Offset = context.Eip;
	frame.AddrPC.Mode = AddrModeFlat;
	frame.AddrFrame.Offset = context.Ebp;
	frame.AddrFrame.Mode = AddrModeFlat;
	frame.AddrStack.Offset = context.Esp;
	frame.AddrStack.Mode = AddrModeFlat;
	// The symbol's name is stored past the end of the structure, hence the extra MAX_NAME bytes.
	alignas(IMAGEHLP_SYMBOL64) unsigned char symbolSpace[sizeof(IMAGEHLP_SYMBOL64) + MAX_NAME] = {};
	IMAGEHLP_SYMBOL64* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(symbolSpace);
	HANDLE thread = GetCurrentThread();
	for (;;) {
		if (!StackWalk64(IMAGE_FILE_MACHINE_I386, process, thread, &frame, &context, &ReadMemory,
				SymFunctionTableAccess64, SymGetModuleBase64, nullptr)) {
			OnDbgHelpErr("StackWalk64", GetLastError(), frame.AddrPC.Offset);
			return;
		}
		if (frame.AddrPC.Offset != 0) {
			// A frame that returns to its own address would keep the walk from advancing, so it
			// ends here.
			if (frame.AddrPC.Offset == frame.AddrReturn.Offset) {
				OnDbgHelpErr("StackWalk64-Endless-Callstack!", 0, frame.AddrPC.Offset);
				return;
			}
			// The entry's pointers refer to symbolSpace and DbgHelp's own storage, which the next
			// frame may overwrite, so OnCallstackEntry must not keep them.
			CallstackEntry entry = {static_cast<std::uint32_t>(frame.AddrPC.Offset), nullptr, "", 0};
			std::memset(symbolSpace, 0, sizeof symbolSpace);
			symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
			symbol->MaxNameLength = MAX_NAME;
			DWORD64 displacement = 0;
			if (SymGetSymFromAddr64(process, frame.AddrPC.Offset, &displacement, symbol))
				entry.functionName = symbol->Name;
			else
				OnDbgHelpErr("SymGetSymFromAddr64", GetLastError(), frame.AddrPC.Offset);
			IMAGEHLP_LINE64 line = {};
			line.SizeOfStruct = sizeof line;
			DWORD lineDisplacement = 0;
			if (SymGetLineFromAddr64(process, frame.AddrPC.Offset, &lineDisplacement, &line)) {
				entry.fileName = line.FileName;
				entry.line = line.LineNumber;
			} else if (GetLastError() != ERROR_INVALID_ADDRESS) {
				// ERROR_INVALID_ADDRESS just means that no line is known for the address, so it is
				// not reported.
				OnDbgHelpErr("SymGetLineFromAddr64", GetLastError(), frame.AddrPC.Offset);
			}
			OnCallstackEntry(entry);
		}
		// A zero return address marks the outermost frame, which has been printed by now.
		if (frame.AddrReturn.Offset == 0) {
			SetLastError(0);
			return;
		}
	}
}

}  // namespace kr
