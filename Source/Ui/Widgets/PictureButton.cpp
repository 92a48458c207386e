/*
 * Turns the pointer state and the left button's messages into one callback per click. Draw works
 * out hover from the current pointer position, and OnMessage relies on that value instead of the
 * message's coordinates, so a button that has not been drawn yet ignores presses.
 */
#include "Ui/Widgets/PictureButton.h"

#include <cwchar>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Components/InputRouting.h"

namespace {

constexpr std::uint32_t FRAME_HOVER = 0;
constexpr std::uint32_t FRAME_PRESSED = 1;
constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

void Nothing(void*) {}
void NothingMoved(void*, void*) {}

}  // namespace

// The table's address is what marks a holder as empty, so there must be just one.
const UiCallback::Operations& UiCallback::EmptyCallback()
{
	static const Operations table = {&Nothing, &Nothing, &NothingMoved};
	return table;
}

CUIButton::CUIButton(const wchar_t* fileName)
{
	if (RendererInstance != nullptr && fileName != nullptr)
		picture = RendererInstance->LoadTextureW(fileName, fileName + std::wcslen(fileName));
}

CUIButton::~CUIButton()
{
	if (picture != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseTexture(picture);
}

void CUIButton::SetFrames(const struct FrameRect* rects, std::uint32_t count)
{
	if (picture != nullptr)
		picture->SetFrames(count, rects);
}

int CUIButton::OnMessage(HWND, UINT message, WPARAM, LPARAM)
{
	switch (message) {
	case WM_LBUTTONDOWN:
		if (!hover)
			return 0;
		pressed = true;
		return 1;
	case WM_LBUTTONUP:
		if (!pressed)
			return 0;
		// One press, one release: a second release before the next draw runs nothing.
		pressed = false;
		if (hover)
			callback();
		return 1;
	default:
		return 0;
	}
}

void CUIButton::Draw()
{
	hover = Contains(MousePosition.x, MousePosition.y);
	if (hover && picture != nullptr)
		picture->DrawFrame(InputState.leftHeld ? FRAME_PRESSED : FRAME_HOVER, x, y, OPAQUE_WHITE);
	// Drops a press whose release never reached OnMessage, so that a later release cannot run the
	// callback.
	if (!InputState.leftHeld)
		pressed = false;
}
