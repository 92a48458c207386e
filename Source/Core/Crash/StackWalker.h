#pragma once
// The call-stack printer of the critical-error stop: loads the symbols of every module of
// the process through the debug help services and prints the current thread's stack.
#include <windows.h>

#include <cstdint>

namespace kr {

struct CallstackEntry {
	std::uint32_t address;
	const char* fileName;  // may be null
	const char* functionName;
	std::uint32_t line;
};

class StackWalker {
public:
	// The one walker, built on first use; its symbols are loaded by the first walk.
	static StackWalker* Instance();

	// The symbol handler's start-up (SymInitialize); tests replace it to make it fail.
	using SymbolStartup = BOOL(WINAPI*)(HANDLE process, PCSTR searchPath, BOOL invadeProcess);
	static SymbolStartup symbolStartup;

	virtual ~StackWalker();
	virtual void Reserved(void*) {}
	virtual void OnCallstackEntry(const CallstackEntry& entry);
	virtual void OnDbgHelpErr(const char* function, std::uint32_t error, std::uint64_t address);
	virtual void OnOutput(const char* text) = 0;

	// Starts the symbol handler (once) and loads the symbols of every module. A failure is
	// reported through OnOutput, so it is never called from the constructor: the derived
	// walker's OnOutput does not exist yet while the base is being built.
	bool LoadModules();
	// Prints the calling thread's stack through OnOutput, one "file(line): function" line
	// per frame that has a source file, leaving out the stop's own frames. Loads the
	// modules first when that has not succeeded yet; a failure there does not stop the walk.
	void ShowCallstack();

protected:
	StackWalker();

private:
	HANDLE process;
	DWORD processId;
	bool modulesLoaded = false;
	bool symbolsStarted = false;  // SymInitialize succeeded: SymCleanup is ours to call
};

}  // namespace kr
