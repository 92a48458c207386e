/*
 * Delivers diagnostic text to a message box or a log file. The file sink probes the names from
 * LogFileName until one opens, then puts the header ahead of the first text. LogProgramName is
 * read at each probe, so it counts only until a file is open.
 */
#include "Core/Data/LogSink.h"

#include <cstdio>

#include <windows.h>

std::string LogProgramName;
LogScreenShow LogScreenShowHook = nullptr;
LogFile ExceptionLogFile;
LogScreen ExceptionLogScreen;

void LogScreen::Write(const std::string& text)
{
	if (LogScreenShowHook != nullptr) {
		LogScreenShowHook(text.c_str());
		return;
	}
	MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
}

const char* LogFileName(int i)
{
	static char name[LOG_FILE_NAME_SIZE];
	const char* part = "program";
	if (!LogProgramName.empty()) {
		const std::size_t slash = LogProgramName.rfind('/');
		// With "bin/client" and i = 0 the finished name is "client_Exception1.log".
		part = LogProgramName.c_str() + (slash == std::string::npos ? 0 : slash + 1);
	}
	std::snprintf(name, sizeof name, "%s_Exception%d.log", part, i + 1);
	return name;
}

void LogFile::Write(const std::string& text)
{
	if (!stream.is_open()) {
		for (int i = 0; i < MAX_FILE_NUMBERS && !stream.is_open(); ++i) {
			stream.clear();
			stream.open(LogFileName(i), std::ios::out | std::ios::trunc);
		}
		if (!stream.is_open())
			return;
		WriteHeader();
	}
	stream << text;
	// Flushed on each write so that no text is left in the stream's buffer if the program dies
	// next.
	stream.flush();
}

void LogFile::WriteHeader()
{
	static constexpr char DASHES[] = "------------------------------------------";
	static_assert(sizeof DASHES - 1 == 42);

	SYSTEMTIME now;
	GetLocalTime(&now);
	char timeAndDate[64];
	std::snprintf(timeAndDate, sizeof timeAndDate, "Time: %02d:%02d:%02d\t\tDate: %d.%02d.%02d", now.wHour,
		now.wMinute, now.wSecond, now.wYear, now.wMonth, now.wDay);

	for (const char* line : {"System: ", DASHES, static_cast<const char*>(timeAndDate), DASHES, ""}) {
		stream << line << '\n';
		stream.flush();
	}
}
