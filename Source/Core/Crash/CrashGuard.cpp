#include <windows.h>

#include "Core/Crash/CrashGuard.h"

#include "Core/Crash/CrashReport.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Data/StringTable.h"

namespace {

[[noreturn]] void StopWithCrashText()
{
	const kr::RangeW text = GameStringTable.Text(0, 0);
	FatalError(text.from, text.to);
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers)
{
	ReportCrash(pointers);
	StopWithCrashText();
}

}  // namespace

int RunGuarded(int (*body)())
{
	SetUnhandledExceptionFilter(&CrashFilter);
	try {
		return body();
	} catch (...) {
		// A C++ exception has no fault record of its own: report it with the run-time's
		// exception code at the place it was caught.
		EXCEPTION_RECORD record = {};
		record.ExceptionCode = PROGRAM_EXCEPTION_CODE;
		CONTEXT context = {};
		context.ContextFlags = CONTEXT_FULL;
		RtlCaptureContext(&context);
		record.ExceptionAddress = reinterpret_cast<void*>(static_cast<std::uintptr_t>(context.Eip));
		EXCEPTION_POINTERS pointers = {&record, &context};
		ReportCrash(&pointers);
	}
	StopWithCrashText();
}
