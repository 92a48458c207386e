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
	// The one walker, built on first use (its symbol handler stays loaded).
	static StackWalker* Instance();

	virtual ~StackWalker();
	virtual void Reserved(void*) {}
	virtual void OnCallstackEntry(const CallstackEntry& entry);
	virtual void OnDbgHelpErr(const char* function, std::uint32_t error, std::uint64_t address);
	virtual void OnOutput(const char* text) = 0;

	bool LoadModules();
	// Prints the calling thread's stack through OnOutput, one "file(line): function" line
	// per frame that has a source file, leaving out the stop's own frames.
	void ShowCallstack();

protected:
	StackWalker();

private:
	HANDLE process;
	DWORD processId;
	bool modulesLoaded = false;
};

}  // namespace kr
