#pragma once
// "UpdateLog.txt": the update log file, fed by kr::Logger through one sink and written with
// the buffered kr::FileWriter. Created anew when processing starts, shared for reading.
#include <memory>

#include "Core/Util/KrFile.h"
#include "Logger.h"

class UpdateLog {
public:
	// Creates (or replaces) the file and registers the sink. Throws kr::FileException when
	// the file cannot be created; then nothing is registered.
	explicit UpdateLog(const wchar_t* path);
	// Close() when still open.
	~UpdateLog();
	UpdateLog(const UpdateLog&) = delete;
	UpdateLog& operator=(const UpdateLog&) = delete;

	// Removes the sink, writes the buffered bytes and closes the file. A failed write is
	// dropped: the log is an aid, never a reason to stop the update.
	void Close();

private:
	kr::Logger::Sink sink;
	std::unique_ptr<kr::FileWriter> writer;

	static void OnLine(void* user, const char* bytes, std::uint32_t count);
};
