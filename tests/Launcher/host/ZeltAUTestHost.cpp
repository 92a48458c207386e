// The launcher with its test hooks, for the end-to-end tests: the same application as
// ZeltAU, but every message box and error dialog is recorded and answered, the window's
// visible changes are traced, the shell is not started, and the signature check and the
// socket timeout can be chosen. Everything goes to the file named by ZELTAU_TEST_LOG, one
// UTF-8 line per event (tab-separated fields; CR and LF written as \r and \n).
//   ZELTAU_TEST_TRUST=accept|reject   replaces the system's signature check
//   ZELTAU_TEST_SOCKET_TIMEOUT_MS=n   the update connection's send and receive timeout
//   ZELTAU_TEST_LANGUAGE=0409         the string table's language (hexadecimal LANGID)
//   ZELTAU_TEST_PAUSE_AT=text         the thread that records the n-th event holding the text
//   ZELTAU_TEST_PAUSE_AFTER=n         (1 unless given) records "paused" and stops there for
//                                     good, so that a test can end the process at that point
// The update log's lines are recorded too ("log" events), as they are written.
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "AfxSock.h"
#include "Core/Util/KrShell.h"
#include "Logger.h"
#include "Prompts.h"
#include "TrustCheck.h"
#include "ZeltAUApp.h"

CZeltAUApp theApp;

namespace {

std::wstring logPath;
std::mutex logLock;
std::wstring pauseAt;
int pauseAfter = 1;
int pauseMatches = 0;

std::wstring Environment(const wchar_t* name)
{
	wchar_t value[1024];
	const DWORD length = GetEnvironmentVariableW(name, value, 1024);
	if (length == 0 || length >= 1024) return {};
	return std::wstring(value, length);
}

std::string Utf8(const std::wstring& text)
{
	std::wstring escaped;
	for (const wchar_t c : text) {
		if (c == L'\r') escaped += L"\\r";
		else if (c == L'\n') escaped += L"\\n";
		else escaped += c;
	}
	const int size = WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), nullptr, 0, nullptr, nullptr);
	std::string out(static_cast<std::size_t>(size), '\0');
	WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), out.data(), size, nullptr, nullptr);
	return out;
}

void Append(const std::wstring& line)
{
	FILE* out = _wfopen(logPath.c_str(), L"ab");
	if (out == nullptr) return;
	const std::string bytes = Utf8(line) + "\n";
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
}

void Record(const std::wstring& line)
{
	if (logPath.empty()) return;
	bool pause = false;
	{
		std::lock_guard<std::mutex> hold(logLock);
		Append(line);
		if (!pauseAt.empty() && line.find(pauseAt) != std::wstring::npos && ++pauseMatches == pauseAfter) {
			Append(L"paused\t" + line);
			pause = true;
		}
	}
	// The recording thread stops in the middle of what it was doing; the test ends the process.
	if (pause) Sleep(INFINITE);
}

// The update log's lines (CP949) as they are dispatched.
void RecordLogLine(void*, const char* bytes, std::uint32_t count)
{
	const int size = MultiByteToWideChar(949, 0, bytes, static_cast<int>(count), nullptr, 0);
	std::wstring text(static_cast<std::size_t>(size), L'\0');
	MultiByteToWideChar(949, 0, bytes, static_cast<int>(count), text.data(), size);
	Record(L"log\t" + text);
}

kr::Logger::Sink logSink{nullptr, &RecordLogLine};

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
	Record(std::wstring(L"box\t") + caption + L"\t" + text);
	return IDOK;
}

void RecordError(int code, const wchar_t* summary, const wchar_t* detail)
{
	Record(L"error\t" + std::to_wstring(code) + L"\t" + summary + L"\t" + detail);
}

void RecordTrace(const wchar_t* line)
{
	Record(std::wstring(L"trace\t") + line);
}

void RecordExit(int code)
{
	Record(L"exit\t" + std::to_wstring(code));
	ExitProcess(static_cast<UINT>(code));
}

void RecordShell(const wchar_t* path)
{
	Record(std::wstring(L"shell\t") + path);
}

bool AcceptAll(const wchar_t* path)
{
	Record(std::wstring(L"trust\t") + path);
	return true;
}

bool RejectAll(const wchar_t* path)
{
	Record(std::wstring(L"trust\t") + path);
	return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
	logPath = Environment(L"ZELTAU_TEST_LOG");
	LauncherHooks hooks;
	hooks.messageBox = &RecordBox;
	hooks.errorDialog = &RecordError;
	hooks.trace = &RecordTrace;
	hooks.exitProcess = &RecordExit;
	SetLauncherHooks(hooks);
	kr::setShellOpenHook(&RecordShell);
	const std::wstring trust = Environment(L"ZELTAU_TEST_TRUST");
	if (trust == L"accept") SetTrustVerifier(&AcceptAll);
	else if (trust == L"reject") SetTrustVerifier(&RejectAll);
	const std::wstring timeout = Environment(L"ZELTAU_TEST_SOCKET_TIMEOUT_MS");
	if (!timeout.empty()) CSocket::SetTimeout(static_cast<std::uint32_t>(std::wcstoul(timeout.c_str(), nullptr, 10)));
	pauseAt = Environment(L"ZELTAU_TEST_PAUSE_AT");
	const std::wstring after = Environment(L"ZELTAU_TEST_PAUSE_AFTER");
	if (!after.empty()) pauseAfter = static_cast<int>(std::wcstol(after.c_str(), nullptr, 10));
	if (!logPath.empty()) kr::Logger::AddSink(&logSink);
	const std::wstring language = Environment(L"ZELTAU_TEST_LANGUAGE");
	if (!language.empty()) AfxSetStringLanguage(static_cast<LANGID>(std::wcstoul(language.c_str(), nullptr, 16)));

	const int code = AfxWinMain(instance);
	RecordExit(code);
	return code;
}
