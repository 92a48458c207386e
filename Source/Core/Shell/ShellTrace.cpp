/*
 * Passes each step name to one replaceable sink, or drops it.
 */
#include "Core/Shell/ShellTrace.h"

namespace {
ShellTraceSink traceSink = nullptr;
}

void SetShellTraceSink(ShellTraceSink sink)
{
	traceSink = sink;
}

void TraceShellStep(const char* step)
{
	if (traceSink != nullptr)
		traceSink(step);
}
