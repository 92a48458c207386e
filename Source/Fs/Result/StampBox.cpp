/*
 * Keeps a text and its box and draws them once the start tick has been reached. A new or reset
 * stamp is due at once, so its owner sets a later start tick, the box and the text after Reset.
 */
#include "Fs/Result/StampBox.h"

#include <algorithm>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Result/ResultLayout.h"
#include "Render/Device/G3D.h"

cStampBox::cStampBox() : startTick(kr::world().tickCount()) {}

void cStampBox::Reset()
{
	*this = cStampBox();
}

void cStampBox::SetText(kr::RangeW newText)
{
	if (newText.Size() > MAX_TEXT)
		throw kr::NotEnoughSpaceException{};
	// No NUL is stored; textLength alone marks the end, so a text of exactly 200 units fits.
	std::copy(newText.begin(), newText.end(), text);
	textLength = newText.Size();
}

void cStampBox::Draw()
{
	// The signed difference: a wrap of the tick count neither hides nor shows it early.
	if (static_cast<std::int32_t>(kr::world().tickCount() - startTick) < 0)
		return;
	shown = true;
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(x, y, x + width, y + height, colour, true, false, 2);
	renderer->textColor = cStampBox::WHITE;
	renderer->DrawText(textX, textY, text, text + textLength, result_layout::RESULT_FONT);
}
