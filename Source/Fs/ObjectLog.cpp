#include "Fs/ObjectLog.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* VARIABLE = "ZELT_OBJECT_LOG";

// Opened on the first line; a variable that names no writable file leaves the trace off.
struct Trace {
	bool looked = false;
	std::FILE* file = nullptr;

	~Trace()
	{
		if (file != nullptr)
			std::fclose(file);
	}
	std::FILE* File()
	{
		if (!looked) {
			looked = true;
			const char* path = std::getenv(VARIABLE);
			if (path != nullptr && path[0] != '\0')
				file = std::fopen(path, "wb");
		}
		return file;
	}
};

Trace TheTrace;

}  // namespace

namespace object_log {

void Write(const char* what, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
	std::FILE* file = TheTrace.File();
	if (file == nullptr)
		return;
	std::fprintf(file, "%s %ld %ld %ld %ld\n", what, static_cast<long>(a), static_cast<long>(b), static_cast<long>(c),
		static_cast<long>(d));
	// A test reads the file while the client runs.
	std::fflush(file);
}

}  // namespace object_log
