// The per-frame render of the 3D world.
#include "Render/Device/G3D.h"

#include "Core/Shell/ShellTrace.h"

G3DMaterialSet* DefaultGlowSets[3] = {};

void G3D::RenderScene()
{
	TraceShellStep("G3D::RenderScene");
}

void G3D::RenderFrameTree(G3DFrame*, std::uint32_t, bool) {}

void G3D::BatchMesh(EffectRecord&, std::uint32_t) {}

void G3D::UpdateObjectVisibility() {}

void G3D::RenderObjectOverlays() {}
