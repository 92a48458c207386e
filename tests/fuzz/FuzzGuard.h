#pragma once
// The harness's failure detectors: the crash handlers (vectored and unhandled exception
// handlers, abort and terminate), the watchdog thread (hangs and the total memory cap),
// the per-allocation bound that the harness's heap (FuzzHeap.h) applies, message boxes
// answered instead of shown, and the saving of the input that failed, written before the
// process ends.
#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzLimits {
	std::uint32_t timeoutMs = 2000;
	std::size_t maxAllocation = std::size_t{64} << 20;
	std::size_t maxTotal = std::size_t{1024} << 20;  // private bytes of the whole process
};

// Installs every detector. outFolder is absolute; failing inputs are saved there as
// <driver>-<kind>-<hash>.bin.
void FuzzGuardInstall(const std::wstring& outFolder, const char* driverName, const FuzzLimits& limits);
// Brackets one input: the watchdog times it, a failure saves it.
void FuzzGuardBegin(const std::uint8_t* data, std::size_t size);
void FuzzGuardEnd();
// Checks the process's memory against the total cap (also done by the watchdog).
void FuzzGuardCheckMemory();
// Saves the current input (if any), prints kind, what and the file name, ends the process.
// Allocates nothing, so it is safe inside an allocation or a crash handler.
[[noreturn]] void FuzzFailNow(const char* kind, const char* what);
// Fails the run when one allocation asks for more than the bound (operator new and the
// C run-time heap functions call it).
void FuzzCheckAllocation(const char* function, std::uint64_t bytes);
// Takes the process's memory now as the base of the total cap (after the driver's set-up).
void FuzzGuardStartMemoryCap();
