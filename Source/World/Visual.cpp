/*
 * Destroying a visual hands its root frame back to the renderer if both still exist; the other
 * operations here do nothing.
 */
#include "World/Visual.h"

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"

cVisual::~cVisual()
{
	if (root != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseFrame(root);
}

void cVisual::DrawOverlay(std::uint32_t, bool) {}

void cVisual::Update() {}

void cVisual::SetHighlight(const std::uint32_t*) {}

void cVisual::ApplyFieldLighting() {}

void cVisual::DrawMinimapMark(std::uint32_t, bool) {}
