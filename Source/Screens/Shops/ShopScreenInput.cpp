// The window-message entries of the lab shop and the remodel shop screens.
#include "Screens/ScreenInputs.h"
#include "Screens/Shops/LabShops.h"

namespace {

int ShopInput(ShopPanel* panel, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Only key codes from VK_TAB to VK_DOWN are passed on; others return 0.
	if (message == WM_KEYDOWN)
		return wParam >= VK_TAB && wParam <= VK_DOWN ? ShopKeyInput(panel, static_cast<std::uint32_t>(wParam)) : 0;
	// The range covers mouse move, left button down and left button up. The wheel message has a
	// number outside it and needs its own test.
	if ((message >= WM_MOUSEMOVE && message <= WM_LBUTTONUP) || message == WM_MOUSEWHEEL)
		return ShopMouseInput(panel, message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
	return 0;
}

}  // namespace

int LabShopInput(UINT message, WPARAM wParam, LPARAM lParam) { return ShopInput(LabShopPanel, message, wParam, lParam); }

int RemodelShopInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	return ShopInput(RemodelShopPanel, message, wParam, lParam);
}
