#pragma once
// kr::Logger: the process-wide hub of the launcher's log lines. Each line, "[" name "] "
// text "\r\n" in CP949 bytes, goes to every registered sink in registration order, under
// one lock. Sinks are added and removed by the update thread while nobody else logs.
// Portable header: the lock lives in the .cpp.
#include <cstdint>

#include "Core/Util/KrRange.h"

// Lets the compiler check Printf's arguments against its format where it can.
#if defined(__GNUC__)
#define KR_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KR_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

namespace kr {

class Logger {
public:
	struct Sink {
		void* user;
		// Receives one whole line; must not throw (a failing sink drops the line).
		void (*callback)(void* user, const char* bytes, std::uint32_t count);
	};

	// A line of CP949 text, or of UTF-16 text converted to CP949. Outside data (file names,
	// server paths) is always logged through these, never used as a format.
	static void Write(const char* name, RangeA text);
	static void Write(const char* name, RangeW text);
	// A line formatted by the printf conventions from one of the launcher's fixed formats.
	static void Printf(const char* name, const char* format, ...) KR_PRINTF_FORMAT(2, 3);
	// Passes the bytes of one line to every sink.
	static void Dispatch(const char* bytes, std::uint32_t count);
	// The sink stays registered (and must stay alive) until RemoveSink.
	static void AddSink(Sink* sink);
	static void RemoveSink(Sink* sink);
};

}  // namespace kr
