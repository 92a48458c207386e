#pragma once
// The in-process fuzzing harness shared by the drivers of this folder. A driver is one
// executable that defines FuzzDriver() and FuzzOne(); the harness's main runs a seeded
// mutation loop over the driver's seeds and fails the run, saving the input that caused it
// (written before the process dies) with its name printed, on a crash, a hang, an
// allocation beyond the bounds, or an exception that escapes FuzzOne.
//
// Command line: [--runs N] [--seed S] [--out DIR] [--seeds DIR]... [--timeout-ms MS]
// [--max-alloc-mb MB] [--max-total-mb MB] [--max-len BYTES] [--no-guard-heap] [FILE...].
// Files given run once each, unmutated (to reproduce a saved failure); otherwise N inputs
// are run. Every heap block ends at a page that faults (FuzzHeap.h) unless
// --no-guard-heap is given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using FuzzBytes = std::vector<std::uint8_t>;

struct FuzzDriverInfo {
	const char* name = "";
	// Mutated inputs are cut to this many bytes (--max-len overrides it).
	std::size_t maxInput = 4096;
	// Tokens of the format that the mutator inserts or writes over bytes.
	std::vector<std::string> dictionary;
	// Seeds made in code, used beside those read from --seeds folders.
	std::vector<FuzzBytes> (*seeds)() = nullptr;
	// Runs once before the first input, in the driver's own empty working folder.
	void (*setUp)() = nullptr;
};

// Defined by each driver.
const FuzzDriverInfo& FuzzDriver();
// Runs one input. The rejections that the parser's callers expect (the in-house exceptions
// they catch) are caught inside; anything that escapes fails the run.
void FuzzOne(const std::uint8_t* data, std::size_t size);

// Fails the run at once: saves the current input, prints what went wrong and the saved
// file's name, and ends the process. For properties a driver checks itself.
[[noreturn]] void FuzzFail(const char* what);
inline void FuzzCheck(bool condition, const char* what)
{
	if (!condition)
		FuzzFail(what);
}

// Points every import slot of this program that holds module!function at replacement
// and returns the original function, or null when nothing was patched. Lets a driver
// keep the code under test away from the network or other outside effects.
void* FuzzPatchImport(const char* module, const char* function, void* replacement);

// The driver's working folder (current while inputs run), removed at a normal end.
const std::wstring& FuzzWorkFolder();
// Writes bytes to a file, replacing it; fails the run when the file cannot be written
// (the working folder is the harness's own, so that is never the input's fault).
void FuzzWriteFile(const std::wstring& path, const std::uint8_t* data, std::size_t size);
// Makes a folder and the folders on the way to it.
void FuzzMakeFolder(const std::wstring& path);
// Removes a file or a folder tree; nothing when it does not exist.
void FuzzRemove(const std::wstring& path);
// The names in a folder (without "." and ".."), sorted.
std::vector<std::wstring> FuzzListFolder(const std::wstring& folder);
