#pragma once
// Diagnostic log sinks: an abstract text sink, one that shows the text in a message box
// and one that writes it to a numbered log file with a header. The file is created on
// the first write only, so a run that logs nothing leaves no file behind.
#include <fstream>
#include <string>

class Log {
public:
	virtual ~Log() = default;
	// `text` is narrow (CP949) and written as given, without an added line end.
	virtual void Write(const std::string& text) = 0;
};

class LogScreen : public Log {
public:
	// Shows the text in an ownerless OK message box without caption and returns once the
	// user closes it (or at once through LogScreenShowHook when that is set).
	void Write(const std::string& text) override;
};

class LogFile : public Log {
public:
	// Tries LogFileName(0) to LogFileName(MAX_FILE_NUMBERS - 1) in turn.
	static constexpr int MAX_FILE_NUMBERS = 500;

	// Opens the first of the numbered names that can be opened for output (truncating a
	// file of that name) and writes the header, when the sink is still closed; then
	// writes and flushes the text. While no name opens the text is dropped and the next
	// write tries again.
	void Write(const std::string& text) override;
	// The five header lines: "System: ", a dash line, the local time and date, the dash
	// line again and an empty line.
	void WriteHeader();

private:
	std::ofstream stream;
};

// The text the file name is made from; the part after its last "/" is the name part,
// "program" while it is empty. Nothing in the client fills it.
extern std::string LogProgramName;

// "<name part>_Exception<i + 1>.log", in a static buffer of LOG_FILE_NAME_SIZE bytes that
// the next call overwrites.
constexpr int LOG_FILE_NAME_SIZE = 100;
const char* LogFileName(int i);

// Replaces the message box of LogScreen::Write when set, so that tests never block.
using LogScreenShow = void (*)(const char* text);
extern LogScreenShow LogScreenShowHook;

// The two sinks that live for the whole run.
extern LogFile ExceptionLogFile;
extern LogScreen ExceptionLogScreen;
