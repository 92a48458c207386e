// Test-only program of the shell tests: runs a deliberate fault or fatal stop under the
// program's crash guard. Modes: "fault-write", "fault-read" (an access violation at address
// 0x10), "throw" (a C++ exception leaves the guarded routine), "fatal" (the fatal stop
// without a device), "critical" (the critical-error stop with "%d" and 5), "critical-no-symbols"
// (the same with a symbol handler that fails to start).
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Crash/CrashGuard.h"
#include "Core/Crash/CrashReport.h"
#include "Core/Crash/StackWalker.h"
#include "Core/Shell/ErrorDialog.h"

namespace {

std::wstring mode;
// Read through a volatile pointer so that the compiler cannot see the fault's address.
std::uintptr_t volatile faultAddress = 0x10;

BOOL WINAPI FailingSymbolStartup(HANDLE, PCSTR, BOOL)
{
	SetLastError(ERROR_MOD_NOT_FOUND);
	return FALSE;
}

int Body()
{
	volatile int* address = reinterpret_cast<volatile int*>(faultAddress);
	if (mode == L"fault-write")
		*address = 1;
	if (mode == L"fault-read")
		return *address;
	if (mode == L"throw")
		throw 5;
	if (mode == L"fatal") {
		const wchar_t text[] = L"fatal\\nstop";
		FatalError(text, text + 11);
	}
	if (mode == L"critical-no-symbols")
		kr::StackWalker::symbolStartup = &FailingSymbolStartup;
	if (mode == L"critical" || mode == L"critical-no-symbols")
		kr::criticalError("%d", 5);
	return 3;
}

}  // namespace

int main()
{
	int count = 0;
	wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
	mode = count > 1 ? args[1] : L"";
	const std::wstring id = count > 2 ? args[2] : L"";
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(id.data(), id.data() + id.size()));
	CreateDirectoryW(L"dump", nullptr);
	return RunGuarded(&Body);
}
