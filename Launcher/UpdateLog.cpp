/*
 * Copies logger lines into a file from construction until Close. A failed open throws before the
 * sink is registered, so the logger never holds a dead sink.
 */
#include "UpdateLog.h"

#include <windows.h>

#include "Core/Util/KrExceptions.h"

UpdateLog::UpdateLog(const wchar_t* path) : sink{this, &UpdateLog::OnLine}
{
	HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (file == INVALID_HANDLE_VALUE) throw kr::FileException{};
	writer = std::make_unique<kr::FileWriter>(file);
	kr::Logger::AddSink(&sink);
}

UpdateLog::~UpdateLog()
{
	Close();
}

void UpdateLog::Close()
{
	if (!writer) return;
	kr::Logger::RemoveSink(&sink);
	// Close also runs from the destructor, where an escaping exception would end the process.
	try {
		writer->Flush();
	} catch (const kr::FileException&) {
	}
	writer.reset();
}

void UpdateLog::OnLine(void* user, const char* bytes, std::uint32_t count)
{
	auto* log = static_cast<UpdateLog*>(user);
	if (!log->writer) return;
	try {
		log->writer->Write(bytes, count);
	} catch (const kr::FileException&) {
	}
}
