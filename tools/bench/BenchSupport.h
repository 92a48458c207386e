#pragma once
// What the benchmark programs share: their window, the message pump, the clock and the
// timing of a frame function, the answered dialogs, the median and the millisecond text.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/Shell/ErrorDialog.h"

namespace bench {

// A dialog would wait for a click that never comes. The renderer reports the data files
// of a game folder that a benchmark does not have; they are only counted.
inline int dialogsAnswered = 0;
inline int AnswerDialog(CapturedDialog, const wchar_t*)
{
	++dialogsAnswered;
	return ERROR_DIALOG_CLOSE;
}

inline std::int64_t Median(std::vector<std::int64_t> values)
{
	std::sort(values.begin(), values.end());
	return values.empty() ? 0 : values[values.size() / 2];
}

// A visible pop-up window of the given size and class name.
inline HWND MakeWindow(const wchar_t* className, int width, int height)
{
	WNDCLASSW windowClass = {};
	windowClass.lpfnWndProc = DefWindowProcW;
	windowClass.hInstance = GetModuleHandleW(nullptr);
	windowClass.lpszClassName = className;
	RegisterClassW(&windowClass);
	return CreateWindowW(className, className, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
		GetModuleHandleW(nullptr), nullptr);
}

inline void PumpMessages()
{
	MSG message;
	while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
		DispatchMessageW(&message);
}

inline std::int64_t Now()
{
	LARGE_INTEGER counter;
	QueryPerformanceCounter(&counter);
	return counter.QuadPart;
}

// Ticks per frame over the timed frames, after a warm-up.
template <class Frame>
std::int64_t Time(Frame frame, int warmUpFrames, int timedFrames)
{
	for (int i = 0; i < warmUpFrames; ++i) {
		frame();
		PumpMessages();
	}
	const std::int64_t start = Now();
	for (int i = 0; i < timedFrames; ++i)
		frame();
	const std::int64_t ticks = Now() - start;
	PumpMessages();
	return timedFrames > 0 ? ticks / timedFrames : 0;
}

// The milliseconds of a tick count, to hundredths, in integers (the device switches the
// FPU to single precision).
inline std::string Milliseconds(std::int64_t ticks, std::int64_t frequency)
{
	const std::int64_t hundredths = frequency > 0 ? ticks * 100000 / frequency : 0;
	char text[32];
	std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
		static_cast<long long>(hundredths % 100));
	return text;
}

}  // namespace bench
