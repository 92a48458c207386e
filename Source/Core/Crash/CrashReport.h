#pragma once
// The crash report: a plain-text report and a minidump written into "dump\" when a fault
// escapes the program, and the critical-error stop that prints the call stack.
#include <windows.h>

#include <cstdint>
#include <string>

// Writes "dump\Crash<MMDDHHMM>_AR_<login id>.txt" and the ".dmp" beside it; returns 1 when
// the text report was written. Only the first crash of a run writes a text report.
int ReportCrash(EXCEPTION_POINTERS* pointers);
int WriteCrashReport(EXCEPTION_POINTERS* pointers, const wchar_t* path);
void WriteMiniDump(EXCEPTION_POINTERS* pointers, const wchar_t* path);
void WriteSystemInfo(HANDLE file);
// The report's name of an exception code ("an Access Violation", ...).
const wchar_t* ExceptionName(std::uint32_t code);
// "month/day/year hh:mm:ss" in local time; empty when a conversion fails.
std::wstring FormatFileTime(const FILETIME& time);
// Buffered output of the report (8192 bytes, flushed when the next piece would not fit).
void WriteFileText(HANDLE file, const char* text, std::uint32_t length);
void WriteFileFormat(HANDLE file, const char* format, ...);
// Writes what is buffered and empties the buffer.
void FlushCrashReportBuffer(HANDLE file);

// The login id as it may appear in a file name: characters that a file name cannot hold
// (path separators, wildcards, quotes, colons, control characters) are left out, and the
// name is cut at CRASH_NAME_ID_LIMIT units.
constexpr std::size_t CRASH_NAME_ID_LIMIT = 64;
std::wstring FileNameSafeId(const wchar_t* begin, const wchar_t* end);

// Lets the next ReportCrash write a text report again (tests).
void ResetCrashReportOnce();

// The code a C++ exception that leaves the program is reported with.
constexpr std::uint32_t PROGRAM_EXCEPTION_CODE = 0xE06D7363;

namespace kr {

// The operating system line of the report.
std::wstring windowsVersionName();
// Shows the message in a message box, prints the call stack to the debugger output and
// ends the process with -1. printf-style.
[[noreturn]] void criticalError(const char* format, ...);

}  // namespace kr
