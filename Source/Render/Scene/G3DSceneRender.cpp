// The per-frame render of the 3D world.
#include "Render/Device/G3D.h"

#include "Core/Shell/ShellTrace.h"

void G3D::RenderScene()
{
	TraceShellStep("G3D::RenderScene");
}
