/*
 * Draw stores where the box was painted and HitTest measures against that, so a moved box answers
 * the mouse at its new place only after the next Draw.
 */
#include "Ui/Widgets/CheckBox.h"

#include "Render/Device/G3D.h"

bool CCheckBox::HitTest(std::int32_t px, std::int32_t py) const
{
	// Both edges count: with x at 100, px from 100 to 110 hits.
	return x <= px && px <= x + SIZE && y <= py && py <= y + SIZE;
}

void CCheckBox::Draw(std::int32_t px, std::int32_t py)
{
	x = px;
	y = py + 1;
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(px, py + 1, px + SIZE, py + SIZE + 1, COLOUR, false, true, 2);
	if (checked) {
		const auto f = [](std::int32_t v) { return static_cast<float>(v); };
		renderer->DrawLine(f(px + 2), f(py + 5), f(px + 5), f(py + 10), COLOUR);
		renderer->DrawLine(f(px + 5), f(py + 10), f(px + 10), f(py), COLOUR);
	}
	// The label keeps the caller's text colour.
	renderer->DrawTextA(px + 15, py + 11, label.c_str(), 0);
}
