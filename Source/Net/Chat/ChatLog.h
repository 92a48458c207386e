#pragma once
// The daily chat log: the spoken chat lines and the received whispers of a run, appended to
// "log/%y%m%d.txt" of the day the run started. Each line is tagged with the MD5 digest of the
// line followed by a salt, so that an edited line no longer matches its tag. Portable: the
// file is a standard stream, the text comes as UTF-16 and is written as CP949.
#include <cstddef>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include "Core/Util/KrRange.h"

class ChatLog {
public:
	// The whole line (date, time and text) is cut to this many bytes.
	static constexpr std::size_t MAX_LINE_BYTES = 512;
	static constexpr std::size_t TAG_DIGITS = 32;

	// Names the file after the local day of `start`; nothing is created or opened yet.
	explicit ChatLog(std::time_t start);
	ChatLog(const ChatLog&) = delete;
	ChatLog& operator=(const ChatLog&) = delete;

	// "log/" and the day as "%y%m%d.txt", relative to the current folder.
	const std::string& FileName() const { return fileName; }
	bool IsOpen() const { return file.is_open(); }

	// Appends the tag, a tab, the line of `text` written at `when` and "\n", then flushes.
	// The first line creates "log/" (an existing folder is fine) and opens the file for
	// appending; when it cannot be opened, this and every later line are dropped silently.
	void Write(kr::RangeW text, std::time_t when, std::string_view salt);
	// Closes the file; the next line opens it again, in the folder current then, named
	// after the day of that moment (a new run of the log, as in a test).
	void Close();

	// strftime "%y/%m/%d\t%H:%M:%S\t" of `when`, then the text in CP949; at most
	// MAX_LINE_BYTES in all, never ending inside a double-byte character.
	static std::string FormatLine(kr::RangeW text, const std::tm& when);
	// The MD5 digest of the line followed by the salt, as 32 lowercase hex digits.
	static std::string Tag(std::string_view line, std::string_view salt);
	// "log/%y%m%d.txt" of a local time.
	static std::string FileNameOf(const std::tm& day);
	// The local calendar time of a time point.
	static std::tm LocalTime(std::time_t when);

private:
	std::string fileName;
	std::ofstream file;
	bool openTried = false;  // a failed open is not tried again
};
