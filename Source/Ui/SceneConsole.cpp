/*
 * Gives the console and chat scenes bodies that mostly just call TraceShellStep; the lasting
 * effects are the screenshot request on keypad '*', the stored chat window size and the single
 * chat scene made on first use.
 */
#include "Ui/SceneConsole.h"

#include "Core/Shell/ShellTrace.h"
#include "Ui/Notice.h"

void SceneConsole::Draw()
{
	TraceShellStep("SceneConsole::Draw");
}

bool SceneConsole::OnKeyUp(std::uint32_t key)
{
	constexpr std::uint32_t KEYPAD_MULTIPLY = 0x6A;
	if (key != KEYPAD_MULTIPLY)
		return false;
	ScreenShotObject.requested = 1;
	return true;
}

void CConsole::Clear()
{
	TraceShellStep("CConsole::Clear");
}

SceneChatView& SceneChatView::Instance()
{
	static SceneChatView* scene = new SceneChatView;  // the registry deletes registered scenes
	return *scene;
}

void SceneChatView::OnSizeChanged(std::int32_t newWidth, std::int32_t newHeight)
{
	width = newWidth;
	height = newHeight;
}

void SceneChatView::AddMessage(char, const wchar_t*, const wchar_t*)
{
	TraceShellStep("SceneChatView::AddMessage");
}
