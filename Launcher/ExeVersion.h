#pragma once
// Version queries of program files (the launcher's own FileVersion text, the game's fixed
// file version) and the start of a program from a command line.
#include <windows.h>

#include <string>
#include <vector>

// The version block of one file.
class CEXEVersion {
public:
	// Reads the block; IsValid() is false when the file has none (also when it is missing).
	explicit CEXEVersion(const wchar_t* path);
	virtual ~CEXEVersion() = default;

	bool IsValid() const { return !block.empty(); }
	// The value "\StringFileInfo\041204B0\FileVersion"; empty when the block lacks it.
	std::wstring GetFileVersion();

private:
	std::vector<unsigned char> block;
	const wchar_t* value = nullptr;
	UINT valueLength = 0;
};

// The FileVersion text of "<application name>.exe" in the current folder, at most
// capacity - 1 units. False when that file has no version block.
bool GetLauncherVersion(wchar_t* buffer, std::size_t capacity);

// "%d, %d, %d, %d" of the program's fixed file version, "0, 0, 0, 0" when it has none.
std::string QueryGameVersion(const wchar_t* programPath);

// Starts a program from a command line with the working folder (no inheritance, no flags,
// the launcher's environment); closes the thread handle and returns the process handle,
// null when the start failed.
HANDLE StartProcess(const std::wstring& commandLine, const wchar_t* workingFolder);
