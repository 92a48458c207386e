#pragma once
// A recorder of the frame loop's and the game window's steps: each step names itself here,
// and a test (or a diagnostic run) installs a sink to see the order. No sink, no cost.
using ShellTraceSink = void (*)(const char* step);
void SetShellTraceSink(ShellTraceSink sink);
void TraceShellStep(const char* step);
