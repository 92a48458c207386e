/*
 * Turns an exception record into a text report and a minidump, and holds a separate stop for
 * errors the program detects itself. ReportCrash builds one base path from the current directory,
 * the local time and the login id, then passes it with ".txt" to WriteCrashReport and with ".dmp"
 * to WriteMiniDump. Report text goes through the shared CrashReportBuffer, so it must be flushed
 * before the file handle is closed. The shared reportOnce flag limits a run to one text report.
 * criticalError writes no file: it shows a message, prints the call stack and ends the process.
 */
#include "Core/Crash/CrashReport.h"

#include <dbghelp.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/Data/ClientConfig.h"
#include "Core/Crash/StackWalker.h"
#include "Core/Util/PaddedDigits.h"

// The screen state values the report names (menu screens).
extern int ScreenState;
extern int ScreenMode;

namespace {

constexpr std::uint32_t BUFFER_SIZE = 8192;
// Formatting starts with at least 8192 - 7168 = 1024 bytes of room, because a fuller buffer is
// flushed first.
constexpr std::uint32_t FORMAT_FLUSH_LEVEL = 7168;
constexpr std::uint32_t ACCESS_LINE_UNITS = 1000;
constexpr std::uint32_t CRITICAL_TEXT_SIZE = 1024;

// The bytes from 0 up to fill are waiting to be written; what lies beyond is stale. Fill stays
// within BUFFER_SIZE, which the room calculations rely on to avoid wrapping.
struct ReportBuffer {
	char bytes[BUFFER_SIZE];
	std::uint32_t fill = 0;
};
ReportBuffer CrashReportBuffer;
// Cleared before the report file is opened, so a failed open also uses up the run's one attempt.
bool reportOnce = true;

struct NamedCode {
	std::uint32_t code;
	const wchar_t* text;
};
// The texts carry their own article because they follow "caused " in the report line.
const NamedCode EXCEPTION_NAMES[] = {
	{0x40010005, L"a Control-C"},
	{0x40010008, L"a Control-Break"},
	{0x80000002, L"a Datatype Misalignment"},
	{0x80000003, L"a Breakpoint"},
	{0xC0000005, L"an Access Violation"},
	{0xC0000006, L"an In Page Error"},
	{0xC0000017, L"a No Memory"},
	{0xC000001D, L"an Illegal Instruction"},
	{0xC0000025, L"a Noncontinuable Exception"},
	{0xC0000026, L"an Invalid Disposition"},
	{0xC000008C, L"a Array Bounds Exceeded"},
	{0xC000008D, L"a Float Denormal Operand"},
	{0xC000008E, L"a Float Divide by Zero"},
	{0xC000008F, L"a Float Inexact Result"},
	{0xC0000090, L"a Float Invalid Operation"},
	{0xC0000091, L"a Float Overflow"},
	{0xC0000092, L"a Float Stack Check"},
	{0xC0000093, L"a Float Underflow"},
	{0xC0000094, L"an Integer Divide by Zero"},
	{0xC0000095, L"an Integer Overflow"},
	{0xC0000096, L"a Privileged Instruction"},
	{0xC00000FD, L"a Stack Overflow"},
	{0xC0000142, L"a DLL Initialization Failed"},
	{PROGRAM_EXCEPTION_CODE, L"a Program Exception"},
};

// Converts in two passes, one to measure and one to fill. Empty text returns early because
// WideCharToMultiByte treats a length of zero as an error; a failed conversion also gives an empty
// string.
std::string ToCp949(const std::wstring& text)
{
	if (text.empty())
		return {};
	const int n = WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
	std::string out(n > 0 ? n : 0, '\0');
	if (n > 0)
		WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
	return out;
}

void WriteText(HANDLE file, const std::string& text)
{
	WriteFileText(file, text.data(), static_cast<std::uint32_t>(text.size()));
}

std::wstring AfterLastBackslash(const std::wstring& path)
{
	const std::size_t slash = path.rfind(L'\\');
	return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ModulePath(HMODULE module)
{
	wchar_t path[MAX_PATH];
	const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
	// A truncated path is reported by a return value equal to the buffer size, so it is rejected
	// along with a failure. A null module stands for the executable.
	if (n == 0 || n >= MAX_PATH)
		return L"Unknown";
	return std::wstring(path, n);
}

std::string Hex(std::uint32_t value, std::uint32_t width)
{
	char digits[16];
	const kr::PaddedDigits layout = kr::HexDigits(value, width);
	return std::string(digits, layout.WriteA(digits));
}

HANDLE CreateReportFile(const wchar_t* path)
{
	// CREATE_ALWAYS replaces a file of the same name but does not create the folder. Write-through
	// sends the data on to the disk instead of leaving it in the system cache while the process is
	// dying.
	return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr);
}

void WriteRaw(HANDLE file, const char* bytes, std::uint32_t n)
{
	DWORD written = 0;
	if (n > 0)
		WriteFile(file, bytes, n, &written, nullptr);
}

// VerifyVersionInfoW compares major, then minor, then service pack, and a later field matters only
// when the earlier ones are equal. Version 6.1 without a service pack therefore passes a test for
// 5.1 SP3.
bool VersionAtLeast(DWORD major, DWORD minor, WORD servicePack)
{
	OSVERSIONINFOEXW info = {};
	info.dwOSVersionInfoSize = sizeof info;
	info.dwMajorVersion = major;
	info.dwMinorVersion = minor;
	info.wServicePackMajor = servicePack;
	DWORDLONG mask = 0;
	mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
	mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
	mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
	return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

bool IsServerEdition()
{
	OSVERSIONINFOEXW info = {};
	info.dwOSVersionInfoSize = sizeof info;
	info.wProductType = VER_NT_WORKSTATION;
	const DWORDLONG mask = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
	// The test asks for a workstation, so domain controllers count as servers too.
	return !VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, mask);
}

std::uint32_t Megabytes(ULONGLONG bytes)
{
	// Rounds up to whole megabytes: 1048576 bytes give 1 and 1048577 give 2.
	return static_cast<std::uint32_t>((bytes + 0xFFFFF) >> 20);
}

}  // namespace

void ResetCrashReportOnce()
{
	reportOnce = true;
	CrashReportBuffer.fill = 0;
}

const wchar_t* ExceptionName(std::uint32_t code)
{
	for (const NamedCode& entry : EXCEPTION_NAMES) {
		if (entry.code == code)
			return entry.text;
	}
	return L"an Unknown exception type";
}

// Goes through the packed DOS date and time. Date 0x5821 holds year 44 after 1980, month 1 and day
// 1, giving 1/1/2024; time 0x6BCF gives 13:30:30. Seconds are stored halved, so they come out
// even.
std::wstring FormatFileTime(const FILETIME& time)
{
	FILETIME local;
	WORD date = 0;
	WORD clock = 0;
	if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToDosDateTime(&local, &date, &clock))
		return {};
	wchar_t text[100];
	std::swprintf(text, 100, L"%d/%d/%d %02d:%02d:%02d", (date >> 5) & 0xF, date & 0x1F, (date >> 9) + 1980,
		clock >> 11, (clock >> 5) & 0x3F, (clock & 0x1F) * 2);
	return text;
}

void FlushCrashReportBuffer(HANDLE file)
{
	WriteRaw(file, CrashReportBuffer.bytes, CrashReportBuffer.fill);
	CrashReportBuffer.fill = 0;
}

void WriteFileText(HANDLE file, const char* text, std::uint32_t length)
{
	// With 8000 bytes waiting, a 300-byte piece exceeds the 192 left, so the buffer is flushed and
	// the piece starts at 0. Flushing first also keeps an oversized piece behind the text that
	// preceded it.
	if (length > BUFFER_SIZE - CrashReportBuffer.fill)
		FlushCrashReportBuffer(file);
	if (length > BUFFER_SIZE) {
		WriteRaw(file, text, length);  // a piece larger than the whole buffer goes straight out
		return;
	}
	std::memcpy(CrashReportBuffer.bytes + CrashReportBuffer.fill, text, length);
	CrashReportBuffer.fill += length;
}

void WriteFileFormat(HANDLE file, const char* format, ...)
{
	if (CrashReportBuffer.fill > FORMAT_FLUSH_LEVEL)
		FlushCrashReportBuffer(file);
	const std::uint32_t room = BUFFER_SIZE - CrashReportBuffer.fill;
	va_list args;
	va_start(args, format);
	const int n = std::vsnprintf(CrashReportBuffer.bytes + CrashReportBuffer.fill, room, format, args);
	va_end(args);
	// vsnprintf returns the length the full text needs, not what it stored. With 1024 bytes of
	// room and a 1500-byte text, 1023 bytes and a NUL are stored, so fill grows by 1023 and the
	// next piece overwrites the NUL.
	if (n > 0)
		CrashReportBuffer.fill += static_cast<std::uint32_t>(n) < room ? static_cast<std::uint32_t>(n) : room - 1;
}

void WriteSystemInfo(HANDLE file)
{
	FILETIME now;
	GetSystemTimeAsFileTime(&now);
	WriteText(file, "Error occurred at " + ToCp949(FormatFileTime(now)) + ".\r\n");
	WriteText(file, ToCp949(ModulePath(nullptr)) + "\r\n");
	WriteText(file, "Operating system: " + ToCp949(kr::windowsVersionName()) + "\r\n");
	SYSTEM_INFO system;
	GetSystemInfo(&system);
	WriteFileFormat(file, "%d processor(s), type %d.\r\n", static_cast<int>(system.dwNumberOfProcessors),
		static_cast<int>(system.dwProcessorType));
	MEMORYSTATUSEX memory = {};
	// GlobalMemoryStatusEx fails unless the size is set first.
	memory.dwLength = sizeof memory;
	GlobalMemoryStatusEx(&memory);
	WriteFileFormat(file, "%d%% memory in use.\r\n", static_cast<int>(memory.dwMemoryLoad));
	WriteFileFormat(file, "%d MBytes physical memory.\r\n", Megabytes(memory.ullTotalPhys));
	WriteFileFormat(file, "%d MBytes physical memory free.\r\n", Megabytes(memory.ullAvailPhys));
	WriteFileFormat(file, "%d MBytes paging file.\r\n", Megabytes(memory.ullTotalPageFile));
	WriteFileFormat(file, "%d MBytes paging file free.\r\n", Megabytes(memory.ullAvailPageFile));
	WriteFileFormat(file, "%d MBytes user address space.\r\n", Megabytes(memory.ullTotalVirtual));
	WriteFileFormat(file, "%d MBytes user address space free.\r\n", Megabytes(memory.ullAvailVirtual));
}

int WriteCrashReport(EXCEPTION_POINTERS* pointers, const wchar_t* path)
{
	if (!reportOnce)
		return 0;
	reportOnce = false;
	std::wstring program = AfterLastBackslash(ModulePath(nullptr));
	const std::size_t dot = program.rfind(L'.');
	if (dot != std::wstring::npos)
		program.resize(dot);
	HANDLE file = CreateReportFile(path);
	if (file == INVALID_HANDLE_VALUE)
		return 0;
	const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
	const CONTEXT& context = *pointers->ContextRecord;
	std::wstring module = L"Unknown";
	MEMORY_BASIC_INFORMATION region;
	// For an address inside a loaded image, the allocation base is the module's load address,
	// which is also its HMODULE. For other memory ModulePath finds no module and the name stays
	// "Unknown".
	if (VirtualQuery(record.ExceptionAddress, &region, sizeof region) != 0 && region.AllocationBase != nullptr) {
		const std::wstring path = ModulePath(static_cast<HMODULE>(region.AllocationBase));
		module = AfterLastBackslash(path);
	}
	WriteFileFormat(file, "state=%d fieldstate=%d.\r\n", ScreenState, ScreenMode);
	std::string line = ToCp949(program) + " caused " + ToCp949(ExceptionName(record.ExceptionCode)) + " (0x" +
		Hex(record.ExceptionCode, 8) + ") \r\nin module " + ToCp949(module) + " at " + Hex(context.SegCs, 4) + ":" +
		Hex(context.Eip, 8) + ".\r\n\r\n";
	WriteText(file, line);
	WriteSystemInfo(file);
	// For an access violation, parameter 0 tells the kind of access, with 0 for a read, and
	// parameter 1 the address touched. The count is checked before either is used.
	if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
		wchar_t text[ACCESS_LINE_UNITS];
		std::swprintf(text, ACCESS_LINE_UNITS, L"%ls location %08x caused an access violation.\r\n",
			record.ExceptionInformation[0] != 0 ? L"Write to" : L"Read from",
			static_cast<unsigned>(record.ExceptionInformation[1]));
		WriteText(file, ToCp949(text));
	}
	// The tail of the report is still in the shared buffer here and would miss this file if the
	// handle were closed first.
	if (CrashReportBuffer.fill > 0)
		FlushCrashReportBuffer(file);
	CloseHandle(file);
	return 1;
}

// Does not look at reportOnce, so a later crash in the same run can still leave a dump. It must
// run on the faulting thread, because the current thread's id is stored beside the exception.
void WriteMiniDump(EXCEPTION_POINTERS* pointers, const wchar_t* path)
{
	HANDLE file = CreateReportFile(path);
	if (file == INVALID_HANDLE_VALUE)
		return;
	MINIDUMP_EXCEPTION_INFORMATION info = {};
	info.ThreadId = GetCurrentThreadId();
	info.ExceptionPointers = pointers;
	// The exception pointers are addresses in this same process, which is the one writing the
	// dump.
	info.ClientPointers = FALSE;
	MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
	CloseHandle(file);
}

std::wstring FileNameSafeId(const wchar_t* begin, const wchar_t* end)
{
	std::wstring safe;
	// The limit counts kept characters, so dropped ones use none of it: "a/b:c" becomes "abc".
	for (const wchar_t* p = begin; p < end && safe.size() < CRASH_NAME_ID_LIMIT; ++p) {
		const wchar_t c = *p;
		if (c < 0x20 || c == 0x7F || std::wcschr(L"\\/:*?\"<>|", c) != nullptr)
			continue;
		safe += c;
	}
	// A name made only of dots would name a folder.
	if (safe.find_first_not_of(L'.') == std::wstring::npos)
		safe.clear();
	return safe;
}

int ReportCrash(EXCEPTION_POINTERS* pointers)
{
	SYSTEMTIME now;
	GetLocalTime(&now);
	wchar_t folder[MAX_PATH];
	const DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
	wchar_t stamp[32];
	// A crash on 7 March at 09:05 gives "Crash03070905_AR_". The stamp stops at minutes, so a
	// second crash of the same id within that minute replaces the files.
	std::swprintf(stamp, 32, L"Crash%02d%02d%02d%02d_AR_", now.wMonth, now.wDay, now.wHour, now.wMinute);
	// The server can change the login id, so it is cut down to a plain file-name part.
	const std::wstring id = FileNameSafeId(Config.loginId.Data(), Config.loginId.Data() + Config.loginId.Count());
	// A result of 0 or at least MAX_PATH means the folder text was not filled in, so it is not
	// read and the path starts at "\dump\".
	const std::wstring base = std::wstring(folder, n < MAX_PATH ? n : 0) + L"\\dump\\" + stamp + id;
	// The text report is finished and closed before the dump starts, so trouble while dumping
	// leaves it intact.
	const int written = WriteCrashReport(pointers, (base + L".txt").c_str());
	WriteMiniDump(pointers, (base + L".dmp").c_str());
	return written;
}

namespace kr {

std::wstring windowsVersionName()
{
	struct Step {
		DWORD major;
		DWORD minor;
		WORD servicePack;
		const wchar_t* name;
	};
	// Ordered newest first, because the first step that passes wins. Windows 7 SP1 fails the three
	// rows above and stops at {6, 1, 1}; with {6, 1, 0} placed earlier it would be named plain
	// "Windows 7".
	static const Step STEPS[] = {
		{10, 0, 0, L"Windows 10"}, {6, 3, 0, L"Windows 8.1"}, {6, 2, 0, L"Windows 8"},
		{6, 1, 1, L"Windows 7 SP1"}, {6, 1, 0, L"Windows 7"}, {6, 0, 2, L"Windows Vista SP2"},
		{6, 0, 1, L"Windows Vista SP1"}, {6, 0, 0, L"Windows Vista"}, {5, 1, 3, L"Windows XP SP3"},
		{5, 1, 2, L"Windows XP SP2"}, {5, 1, 1, L"Windows XP SP1"}, {5, 1, 0, L"Windows XP"},
	};
	std::wstring name = L"Under Windows XP";
	for (const Step& step : STEPS) {
		if (VersionAtLeast(step.major, step.minor, step.servicePack)) {
			name = step.name;
			break;
		}
	}
	if (IsServerEdition())
		name += L" Server";
	using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
	// VerifyVersionInfoW's answers depend on the executable's manifest from Windows 8.1 on, while
	// RtlGetVersion gives the real numbers. If it cannot be found, the name goes out without them.
	HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
	RtlGetVersionFn getVersion =
		ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
			  : nullptr;
	OSVERSIONINFOEXW info = {};
	info.dwOSVersionInfoSize = sizeof info;  // the extended record, 284 bytes
	if (getVersion != nullptr && getVersion(&info) == 0) {
		wchar_t text[160];
		std::swprintf(text, 160, L" (ID %u) (Version %u.%u) (SP %u.%u) (Build %u)",
			static_cast<unsigned>(info.dwPlatformId), static_cast<unsigned>(info.dwMajorVersion),
			static_cast<unsigned>(info.dwMinorVersion), static_cast<unsigned>(info.wServicePackMajor),
			static_cast<unsigned>(info.wServicePackMinor), static_cast<unsigned>(info.dwBuildNumber));
		name += text;
	}
	return name;
}

void criticalError(const char* format, ...)
{
	char text[CRITICAL_TEXT_SIZE];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof text, format, args);
	va_end(args);
	OutputDebugStringA(text);
	OutputDebugStringW(L"\r\n");
	// The client's narrow texts are CP949; shown through UTF-16 they read right whatever
	// the system's own code page is.
	wchar_t wide[CRITICAL_TEXT_SIZE];
	// The length -1 converts the NUL as well. CP949 text needs no more UTF-16 units than it has
	// bytes, so equal array sizes suffice.
	if (MultiByteToWideChar(949, 0, text, -1, wide, CRITICAL_TEXT_SIZE) == 0)
		wide[0] = 0;
	MessageBoxW(nullptr, wide, L"치명적 프로그램 오류", MB_ICONERROR);
	StackWalker::Instance()->ShowCallstack();
	// Ends the process without running destructors or exit handlers, which might touch broken
	// state.
	TerminateProcess(GetCurrentProcess(), 0xFFFFFFFF);
	// Keeps the [[noreturn]] promise should control come back from TerminateProcess.
	for (;;)
		Sleep(INFINITE);
}

}  // namespace kr
