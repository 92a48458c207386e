#pragma once
// kr::Logger: the process-wide hub of the launcher's log lines. Each line, "[" name "] "
// text "\r\n" in CP949 bytes, goes to every registered sink in registration order, under
// one lock. Sinks are added and removed by the update thread while nobody else logs.
// Portable header: the lock lives in the .cpp.
#include <cstdint>

#include "Core/Util/KrRange.h"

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
	static void Printf(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
	// Passes the bytes of one line to every sink.
	static void Dispatch(const char* bytes, std::uint32_t count);
	// The sink stays registered (and must stay alive) until RemoveSink.
	static void AddSink(Sink* sink);
	static void RemoveSink(Sink* sink);
};

}  // namespace kr
