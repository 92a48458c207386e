#pragma once
// The program entry's guard: a fault anywhere under it, or any exception that leaves the
// guarded routine, writes the crash report and minidump and ends in the fatal stop with
// string-table text 0 of group 0.

// Runs body under the guard and returns its result; never returns on a crash.
int RunGuarded(int (*body)());
