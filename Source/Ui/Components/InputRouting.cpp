#include "Ui/Components/InputRouting.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"

MousePoint MousePosition = {0, 0};
SharedInputState InputState;

bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("RouteInputToComponents");
	switch (message) {
	case WM_MOUSEMOVE:
	case WM_LBUTTONDOWN:
	case WM_RBUTTONDOWN:
	case WM_MBUTTONDOWN:
		MousePosition = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
		return false;
	case WM_LBUTTONUP:
		ReleaseMainCapture();
		return !WindowEngaged;
	case WM_KEYDOWN:
	case WM_KEYUP: {
		if (!WindowEngaged)
			return true;
		for (Component* scene = RootComponent.lastChild; scene != nullptr; scene = scene->previous) {
			const bool taken = message == WM_KEYDOWN ? scene->OnKeyDown(static_cast<std::uint32_t>(wParam))
													 : scene->OnKeyUp(static_cast<std::uint32_t>(wParam));
			if (taken)
				return true;
		}
		return false;
	}
	default:
		return false;
	}
}
