/*
 * Unpacks the pointer position and hands it on. GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a
 * pointer left of the client area gives a negative x.
 */
#include "Screens/Guild/GuildInputs.h"

#include <windowsx.h>

#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"

int StatusScreenInput(UINT message, WPARAM, LPARAM lParam)
{
	switch (message) {
	case WM_MOUSEMOVE: StatusScreenHover(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), GetTickCount()); break;
	case WM_LBUTTONUP: StatusScreenClick(); break;
	default: break;
	}
	return 0;
}

int GuildScreenInput(UINT message, WPARAM, LPARAM lParam)
{
	return GuildScreenMouse(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) ? 1 : 0;
}
