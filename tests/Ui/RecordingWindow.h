#pragma once
// A hidden window for the widget tests that writes down the destroy message and the
// messages of one more kind it receives (sent ones at once, posted ones when taken).
#include <windows.h>

#include <utility>
#include <vector>

class RecordingWindow {
public:
	// also: the message kind written down beside WM_DESTROY (WM_CHAR, WM_KEYDOWN...).
	RecordingWindow(const wchar_t* className, UINT also)
	{
		Recorded() = also;
		WNDCLASSW wc{};
		wc.lpfnWndProc = &Proc;
		wc.hInstance = GetModuleHandleW(nullptr);
		wc.lpszClassName = className;
		RegisterClassW(&wc);
		handle = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
			wc.hInstance, nullptr);
		Received().clear();
	}
	~RecordingWindow()
	{
		DestroyWindow(handle);
		Received().clear();
	}
	RecordingWindow(const RecordingWindow&) = delete;
	RecordingWindow& operator=(const RecordingWindow&) = delete;

	static std::vector<std::pair<UINT, WPARAM>>& Received()
	{
		static std::vector<std::pair<UINT, WPARAM>> received;
		return received;
	}
	void TakePosted() const
	{
		MSG msg;
		while (PeekMessageW(&msg, handle, 0, 0, PM_REMOVE))
			DispatchMessageW(&msg);
	}

	HWND handle = nullptr;

private:
	static UINT& Recorded()
	{
		static UINT recorded = 0;
		return recorded;
	}
	static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_DESTROY || message == Recorded())
			Received().emplace_back(message, wParam);
		return message == WM_DESTROY ? 0 : DefWindowProcW(window, message, wParam, lParam);
	}
};
