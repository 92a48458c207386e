/*
 * Turns each log call into one "[name] text" line and passes its bytes to every registered sink.
 * Both Write forms and Printf end in Dispatch, which shares one lock with sink registration.
 */
#include "Logger.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrSync.h"
#include "Core/Util/TextConv.h"

namespace kr {
namespace {

struct LoggerState {
	CriticalSection lock;  // recursive: Printf formats and dispatches under the same lock
	std::vector<Logger::Sink*> sinks;
};

LoggerState& State()
{
	// Built on first use, so logging also works during static initialisation elsewhere.
	static LoggerState state;
	return state;
}

// "[" name "] " then the text appended by fill, then "\r\n", in one scratch string.
template <typename Fill>
void BuildAndDispatch(const char* name, Fill fill)
{
	TempString line = TempString::InitReserved();
	line.Append(RangeA("["));
	line.Append(RangeA(name));
	line.Append(RangeA("] "));
	fill(line);
	line.Append(RangeA("\r\n"));
	Logger::Dispatch(line.Data(), line.Count());
}

}  // namespace

void Logger::Write(const char* name, RangeA text)
{
	BuildAndDispatch(name, [&](TempString& line) { line.Append(text); });
}

void Logger::Write(const char* name, RangeW text)
{
	BuildAndDispatch(name, [&](TempString& line) { CP949View(text).AppendTo(line); });
}

void Logger::Printf(const char* name, const char* format, ...)
{
	ScopedLock hold(State().lock);
	va_list args;
	va_start(args, format);
	// Measuring consumes an argument list, so it gets a copy and the original remains for the real
	// formatting.
	va_list measure;
	va_copy(measure, args);
	const int length = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (length < 0) {
		va_end(args);
		return;
	}
	// One extra place for the terminator: "abc" measures 3 and needs 4.
	TempString text = TempString::InitSized(static_cast<std::uint32_t>(length) + 1, static_cast<std::uint32_t>(length) + 1);
	std::vsnprintf(text.Data(), static_cast<std::size_t>(length) + 1, format, args);
	va_end(args);
	// Takes the terminator out of the count again, so sinks don't receive it.
	text.Resize(static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(length) + 1);
	Write(name, text.Range());
}

void Logger::Dispatch(const char* bytes, std::uint32_t count)
{
	LoggerState& state = State();
	ScopedLock hold(state.lock);
	// Callbacks run under the lock and must not add or remove sinks, which would upset this loop.
	for (Sink* sink : state.sinks) sink->callback(sink->user, bytes, count);
}

void Logger::AddSink(Sink* sink)
{
	LoggerState& state = State();
	ScopedLock hold(state.lock);
	// Only the pointer is kept: the sink must outlive its registration.
	state.sinks.push_back(sink);
}

void Logger::RemoveSink(Sink* sink)
{
	LoggerState& state = State();
	ScopedLock hold(state.lock);
	for (auto it = state.sinks.begin(); it != state.sinks.end(); ++it) {
		// Removes one registration; a sink added twice stays listed once.
		if (*it == sink) {
			state.sinks.erase(it);
			return;
		}
	}
}

}  // namespace kr
