#include "World/Camera.h"

#include "Core/Shell/ShellTrace.h"

void CameraUpdate()
{
	TraceShellStep("CameraUpdate");
}

void CameraBuildViewProjection() {}

void CameraSetTarget(float, float) {}
