#include "World/Camera.h"

#include "Core/Shell/ShellTrace.h"

void CameraUpdate()
{
	TraceShellStep("CameraUpdate");
}
