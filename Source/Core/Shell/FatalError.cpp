// The fatal stop: the message drawn inside the game window (or shown in the error dialog
// when there is no device), the settings saved, and the process ended with -1.
#include <windows.h>

#include <cwchar>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Data/StringTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"

namespace {

FatalErrorHook fatalHook = nullptr;

constexpr std::uint32_t BOX_FILL = 0xEE000000;
constexpr std::uint32_t BOX_OUTLINE = 0xFFFF0000;
constexpr std::int32_t BOX_HALF_WIDTH = 150;
constexpr std::int32_t BOX_HEIGHT = 200;
constexpr std::int32_t TEXT_WRAP_WIDTH = 300;
constexpr std::int32_t LINE_HEIGHT = 18;

// Draws the lines of text centred at cx from y on, wrapping at TEXT_WRAP_WIDTH pixels;
// returns the y below the last line.
std::int32_t DrawWrapped(G3D& renderer, std::uint32_t font, std::int32_t cx, std::int32_t y, const wchar_t* begin,
	const wchar_t* end)
{
	const wchar_t* lineStart = begin;
	while (lineStart < end) {
		const wchar_t* lineEnd = lineStart;
		const wchar_t* lastFit = lineStart + 1;
		while (lineEnd < end && *lineEnd != L'\n') {
			++lineEnd;
			if (renderer.MeasureText(font, lineStart, lineEnd) > TEXT_WRAP_WIDTH)
				break;
			lastFit = lineEnd;
		}
		if (lineEnd < end && *lineEnd != L'\n')
			lineEnd = lastFit;
		const std::int32_t width = static_cast<std::int32_t>(renderer.MeasureText(font, lineStart, lineEnd));
		renderer.DrawText(cx - width / 2, y, lineStart, lineEnd, font);
		y += LINE_HEIGHT;
		lineStart = (lineEnd < end && *lineEnd == L'\n') ? lineEnd + 1 : lineEnd;
	}
	return y + LINE_HEIGHT;
}

void DrawFatalBox(G3D& renderer, const wchar_t* begin, const wchar_t* end)
{
	SetWindowLongW(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(&SecondaryWindowProc));
	const std::int32_t cx = ClientSize.width / 2;
	const std::int32_t top = ClientSize.height / 2 - 100;
	renderer.DrawRectI(cx - BOX_HALF_WIDTH, top, cx + BOX_HALF_WIDTH, top + BOX_HEIGHT, BOX_FILL, true, false, 2);
	renderer.DrawRectI(cx - BOX_HALF_WIDTH, top, cx + BOX_HALF_WIDTH, top + BOX_HEIGHT, BOX_OUTLINE, false, true, 2);
	renderer.textColor = 0xFFFFFFFF;
	const std::uint32_t font = renderer.fonts.size() > 1 && renderer.GetFont(1).HasAtlas() ? 1 : 0;
	std::int32_t y = top + 30;
	if (font < renderer.fonts.size()) {
		y = DrawWrapped(renderer, font, cx, y, begin, end);
		const kr::RangeW second = GameStringTable.Text(0, 15);
		DrawWrapped(renderer, font, cx, y, second.from, second.to);
	}
	if (renderer.sceneOpen)
		renderer.EndFrame();
	renderer.Present();
}

}  // namespace

void SetFatalErrorHook(FatalErrorHook hook)
{
	fatalHook = hook;
}

void FatalError(const wchar_t* text)
{
	if (text == nullptr)
		text = L"";
	FatalError(text, text + wcslen(text));
}

void FatalError(const wchar_t* begin, const wchar_t* end)
{
	if (fatalHook != nullptr)
		fatalHook(begin, end);
	try {
		NameServerConnection.Close();
		GameServerConnection.Close();
		G3D* renderer = RendererInstance;
		if (renderer != nullptr && renderer->HasDevice()) {
			if (renderer->BeginFrame())
				DrawFatalBox(*renderer, begin, end);
			DisengageWindow();
			kr::MessageLoop::Run();
		} else {
			const std::wstring shown = ExpandLineBreaks(begin, end);
			ShowErrorDialog(shown.c_str());
		}
		SaveConfig();
		FreeConfigStrings();
		FreeStringTable();
	} catch (...) {
		// The fatal stop must end the process whatever failed on its way.
	}
	TerminateProcess(GetCurrentProcess(), 0xFFFFFFFF);
	for (;;)
		Sleep(INFINITE);
}
