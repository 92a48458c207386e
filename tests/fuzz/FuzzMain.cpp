// The harness's main: options, seeds, the working folder, the mutation loop, and the
// replacement operator new that bounds every C++ allocation.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "FuzzGuard.h"
#include "FuzzHarness.h"
#include "FuzzHeap.h"
#include "FuzzMutator.h"

namespace {

constexpr std::size_t RECENT_INPUTS = 64;  // mutants kept to be mutated further
constexpr DWORD PROGRESS_EVERY_MS = 10000;

struct Options {
	std::uint64_t runs = 1000;
	std::uint64_t seed = 1;
	std::wstring out = L"fuzz-failures";
	std::vector<std::wstring> seedFolders;
	std::vector<std::wstring> files;
	FuzzLimits limits;
	// Zero means that the driver's own maxInput applies.
	std::size_t maxLength = 0;
	bool guardHeap = true;
};

std::wstring workFolder;

// The length -1 makes the count include the final zero: "abc" gives n = 4 and a string of 3. Text
// that cannot be converted gives an empty string.
std::wstring Widen(const char* text)
{
	const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
	std::wstring out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, L'\0');
	if (n > 1)
		MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
	return out;
}

std::string Narrow(const std::wstring& text)
{
	const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
	std::string out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
	if (n > 1)
		WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
	return out;
}

// Paths are made absolute before the working folder becomes current.
std::wstring Absolute(const std::wstring& path)
{
	wchar_t buffer[MAX_PATH * 2];
	const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
	// When the buffer is too small the call returns the size it needs, which is not below the
	// buffer's, so such a path comes back unchanged.
	return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : path;
}

// Exit code 2 stands for a run that could not start; unreadable seeds and a missing working folder
// end with it too.
[[noreturn]] void Usage(const char* problem)
{
	std::fprintf(stderr,
		"%s\nusage: %s [--runs N] [--seed S] [--out DIR] [--seeds DIR]... [--timeout-ms MS]\n"
		"       [--max-alloc-mb MB] [--max-total-mb MB] [--max-len BYTES] [--no-guard-heap] [FILE...]\n",
		problem, FuzzDriver().name);
	std::exit(2);
}

std::uint64_t Number(const char* text)
{
	char* end = nullptr;
	const unsigned long long value = std::strtoull(text, &end, 10);
	// The whole text must be a number: "12x" stops at the x, and an empty text leaves end at its
	// start.
	if (end == text || *end != 0)
		Usage("not a number");
	return value;
}

Options ParseOptions(int argc, char** argv)
{
	Options options;
	for (int i = 1; i < argc; ++i) {
		const std::string arg = argv[i];
		// Moves i on to the value, so the loop does not take it for an option or a file.
		auto value = [&]() -> const char* {
			if (i + 1 >= argc)
				Usage("an option lacks its value");
			return argv[++i];
		};
		// Sizes in MB are shifted to bytes: 64 << 20 is 67108864. The test for "--" comes after
		// all known options, so only unknown ones reach it, and what is left is a file to run.
		if (arg == "--runs")
			options.runs = Number(value());
		else if (arg == "--seed")
			options.seed = Number(value());
		else if (arg == "--out")
			options.out = Widen(value());
		else if (arg == "--seeds")
			options.seedFolders.push_back(Widen(value()));
		else if (arg == "--timeout-ms")
			options.limits.timeoutMs = static_cast<std::uint32_t>(Number(value()));
		else if (arg == "--max-alloc-mb")
			options.limits.maxAllocation = static_cast<std::size_t>(Number(value())) << 20;
		else if (arg == "--max-total-mb")
			options.limits.maxTotal = static_cast<std::size_t>(Number(value())) << 20;
		else if (arg == "--no-guard-heap")
			options.guardHeap = false;
		else if (arg == "--max-len")
			options.maxLength = static_cast<std::size_t>(Number(value()));
		else if (arg.rfind("--", 0) == 0)
			Usage("unknown option");
		else
			options.files.push_back(Widen(arg.c_str()));
	}
	options.out = Absolute(options.out);
	for (auto& folder : options.seedFolders)
		folder = Absolute(folder);
	for (auto& file : options.files)
		file = Absolute(file);
	return options;
}

FuzzBytes ReadBytes(const std::wstring& path)
{
	FuzzBytes bytes;
	std::FILE* file = _wfopen(path.c_str(), L"rb");
	if (file == nullptr) {
		std::fprintf(stderr, "cannot read %s\n", Narrow(path).c_str());
		std::exit(2);
	}
	std::uint8_t chunk[4096];
	for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
		bytes.insert(bytes.end(), chunk, chunk + n);
	std::fclose(file);
	return bytes;
}

// To be called only inside a catch handler: it asks for the exception being handled, and a bare
// throw without one would end the process.
std::string DescribeCurrentException()
{
	std::string text = "an exception escaped FuzzOne";
#if defined(__GLIBCXX__)
	if (const std::type_info* type = abi::__cxa_current_exception_type()) {
		int status = 0;
		// The readable name is allocated with malloc, hence the free below, which also accepts the
		// null of a failed call.
		char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
		text += ": ";
		text += status == 0 && readable ? readable : type->name();
		std::free(readable);
	}
#endif
	// Thrown again only to learn its type and reach what(). The catch-all keeps anything not
	// derived from std::exception from escaping; the text then goes without a message.
	try {
		throw;
	} catch (const std::exception& e) {
		text += std::string(" (") + e.what() + ")";
	} catch (...) {
	}
	return text;
}

void RunOne(const FuzzBytes& input)
{
	// An exactly sized copy, so that a read past the input reaches its guard page.
	FuzzHeapBeginInput();
	// Made after FuzzHeapBeginInput so that it is guarded. It is freed after FuzzHeapEndInput,
	// which works because the heap knows a block by its header. An empty input still gets a
	// non-null pointer.
	const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size()]);
	std::copy(input.begin(), input.end(), copy.get());
	FuzzGuardBegin(copy.get(), input.size());
	try {
		FuzzOne(copy.get(), input.size());
	} catch (...) {
		const std::string what = DescribeCurrentException();
		// Does not return, so the input is still the current one when it is saved, and the calls
		// below are not needed on this path.
		FuzzFailNow("exception", what.c_str());
	}
	FuzzGuardEnd();
	FuzzHeapEndInput();
}

void MakeWorkFolder(const char* name)
{
	wchar_t temp[MAX_PATH];
	GetTempPathW(MAX_PATH, temp);
	// The process number keeps runs at the same time apart. Windows reuses such numbers, so a
	// folder left by an earlier run is removed first.
	workFolder = std::wstring(temp) + L"zelt_fuzz_" + Widen(name) + L"_" + std::to_wstring(GetCurrentProcessId());
	FuzzRemove(workFolder);
	std::error_code error;
	std::filesystem::create_directories(workFolder, error);
	if (error || !SetCurrentDirectoryW(workFolder.c_str())) {
		std::fprintf(stderr, "cannot make the working folder %s\n", Narrow(workFolder).c_str());
		std::exit(2);
	}
}

}  // namespace

const std::wstring& FuzzWorkFolder()
{
	return workFolder;
}

void FuzzWriteFile(const std::wstring& path, const std::uint8_t* data, std::size_t size)
{
	const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	DWORD written = 0;
	// An empty input needs no write, as CREATE_ALWAYS already leaves an empty file.
	const bool ok = file != INVALID_HANDLE_VALUE
		&& (size == 0 || (WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size));
	if (file != INVALID_HANDLE_VALUE)
		CloseHandle(file);
	if (!ok)
		FuzzFailNow("harness", "a file of the working folder could not be written");
}

// A folder that exists is no error. Other errors are dropped here and show when a file is written
// into it.
void FuzzMakeFolder(const std::wstring& path)
{
	std::error_code error;
	std::filesystem::create_directories(path, error);
}

namespace {

// Bounds the recursion. A folder at this depth is not listed, so it goes only if it is empty.
constexpr int MAX_TREE_DEPTH = 64;

// By FindFirstFileW and "\\?\" paths rather than std::filesystem: names the file system
// would change (trailing dots and spaces, made by the code under test under Wine) must be
// reachable too, and an entry that cannot be removed must not stop the walk.
void RemoveTree(const std::wstring& path, int depth)
{
	const DWORD attributes = GetFileAttributesW(path.c_str());
	if (attributes == INVALID_FILE_ATTRIBUTES)
		return;
	// A link is removed itself and never followed, so what it points to outside the tree survives.
	// DeleteFileW refuses links to folders, which RemoveDirectoryW then takes. Attributes are
	// reset first because a read-only file cannot be deleted.
	if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
		SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
		if (!DeleteFileW(path.c_str()))
			RemoveDirectoryW(path.c_str());
		return;
	}
	if (depth < MAX_TREE_DEPTH) {
		// The names are all collected and the search is closed before anything is removed.
		for (const std::wstring& name : FuzzListFolder(path))
			RemoveTree(path + L"\\" + name, depth + 1);
	}
	RemoveDirectoryW(path.c_str());
}

}  // namespace

void FuzzRemove(const std::wstring& path)
{
	const std::wstring full = Absolute(path);
	// The prefix turns off Windows' own path clean-up, so the path must already be absolute: C:\a
	// becomes \\?\C:\a. A path that starts with two backslashes is left as it is.
	RemoveTree(full.rfind(L"\\\\", 0) == 0 ? full : L"\\\\?\\" + full, 0);
}

std::vector<std::wstring> FuzzListFolder(const std::wstring& folder)
{
	std::vector<std::wstring> names;
	WIN32_FIND_DATAW found;
	const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
	if (search == INVALID_HANDLE_VALUE)
		return names;
	do {
		const std::wstring name = found.cFileName;
		if (name != L"." && name != L"..")
			names.push_back(name);
	} while (FindNextFileW(search, &found));
	FindClose(search);
	// Makes the order of the seeds independent of the file system, so that the same --seed picks
	// the same ones.
	std::sort(names.begin(), names.end());
	return names;
}

int main(int argc, char** argv)
{
	const FuzzDriverInfo& driver = FuzzDriver();
	const Options options = ParseOptions(argc, argv);
	FuzzGuardInstall(options.out, driver.name, options.limits);
	FuzzHeapSetGuarded(options.guardHeap);

	std::vector<FuzzBytes> seeds;
	for (const auto& folder : options.seedFolders) {
		const std::vector<std::wstring> names = FuzzListFolder(folder);
		// A missing folder also gives an empty list, so a mistyped path stops the run instead of
		// quietly testing less.
		if (names.empty()) {
			std::fprintf(stderr, "no seeds in %s\n", Narrow(folder).c_str());
			return 2;
		}
		for (const auto& name : names)
			seeds.push_back(ReadBytes(folder + L"\\" + name));
	}
	if (driver.seeds != nullptr)
		for (auto& seed : driver.seeds())
			seeds.push_back(std::move(seed));
	// With no seeds at all, one empty input is used, so that the random picks below have something
	// to choose from.
	if (seeds.empty())
		seeds.emplace_back();
	std::vector<FuzzBytes> files;
	for (const auto& file : options.files)
		files.push_back(ReadBytes(file));

	MakeWorkFolder(driver.name);
	if (driver.setUp != nullptr) {
		try {
			driver.setUp();
		} catch (...) {
			const std::string what = "set-up failed: " + DescribeCurrentException();
			FuzzFailNow("setup", what.c_str());
		}
	}
	// Seeds, files and the driver's set-up are in memory by now and so belong to the base.
	FuzzGuardStartMemoryCap();

	if (!files.empty()) {
		for (std::size_t i = 0; i < files.size(); ++i) {
			RunOne(files[i]);
			std::printf("%s: %s passed\n", driver.name, Narrow(options.files[i]).c_str());
		}
	} else {
		FuzzRandom random(options.seed);
		const std::size_t maxLength = options.maxLength != 0 ? options.maxLength : driver.maxInput;
		FuzzMutator mutator(random, maxLength, driver.dictionary);
		std::deque<FuzzBytes> recent;
		DWORD lastReport = GetTickCount();
		const DWORD started = lastReport;
		for (std::uint64_t i = 0; i < options.runs; ++i) {
			// Each seed runs once as it is, then mutants of seeds and of earlier mutants.
			FuzzBytes input;
			// The seeds count as runs: with 10 seeds and 1000 runs, 990 are mutants, and with 5
			// runs only the first 5 seeds are tried.
			if (i < seeds.size()) {
				input = seeds[i];
			} else {
				const bool fromRecent = !recent.empty() && random.OneIn(4);
				input = fromRecent ? recent[random.Below(recent.size())] : seeds[random.Below(seeds.size())];
				// The second argument is another random seed for the mutator to draw on; it may be
				// the one input came from.
				mutator.Mutate(input, seeds[random.Below(seeds.size())]);
				if (recent.size() == RECENT_INPUTS)
					recent.pop_front();
				// Each mutant is kept, whatever it did, since nothing here measures coverage; the
				// oldest leaves once 64 are held.
				recent.push_back(input);
			}
			RunOne(input);
			// After every 64th input, first at i = 63.
			if ((i & 63) == 63)
				FuzzGuardCheckMemory();
			// Unsigned subtraction stays right when the tick count wraps to 0, after about 49.7
			// days of uptime.
			if (GetTickCount() - lastReport > PROGRESS_EVERY_MS) {
				lastReport = GetTickCount();
				std::printf("%s: %llu of %llu inputs\n", driver.name, static_cast<unsigned long long>(i + 1),
					static_cast<unsigned long long>(options.runs));
				std::fflush(stdout);
			}
		}
		const double seconds = (GetTickCount() - started) / 1000.0;
		std::printf("%s: %llu inputs from %zu seeds (generator seed %llu) in %.1f s: no failure\n", driver.name,
			static_cast<unsigned long long>(options.runs), seeds.size(), static_cast<unsigned long long>(options.seed),
			seconds);
	}
	std::fflush(stdout);
	wchar_t temp[MAX_PATH];
	GetTempPathW(MAX_PATH, temp);
	// Windows does not remove a folder that is a process's current one, so the process leaves it
	// first.
	SetCurrentDirectoryW(temp);
	FuzzRemove(workFolder);
	return 0;
}

// Every C++ allocation goes to the harness's heap: bounded, and guarded by default.
void* operator new(std::size_t n)
{
	if (void* block = FuzzHeapAllocate(n))
		return block;
	throw std::bad_alloc();
}

void* operator new[](std::size_t n)
{
	if (void* block = FuzzHeapAllocate(n))
		return block;
	throw std::bad_alloc();
}

// The non-throwing forms hand the null on to the caller.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
	return FuzzHeapAllocate(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
	return FuzzHeapAllocate(n);
}

void operator delete(void* block) noexcept
{
	FuzzHeapFree(block);
}

void operator delete[](void* block) noexcept
{
	FuzzHeapFree(block);
}

// The size is not needed, as the heap finds out by itself where the block came from.
void operator delete(void* block, std::size_t) noexcept
{
	FuzzHeapFree(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
	FuzzHeapFree(block);
}

// The language calls this form when a constructor throws in a new expression with std::nothrow.
void operator delete(void* block, const std::nothrow_t&) noexcept
{
	FuzzHeapFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
	FuzzHeapFree(block);
}
