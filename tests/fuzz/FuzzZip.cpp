// Whole small archives through the launcher's unzip into a temporary folder: nothing may
// be written outside the target folder, whatever the archive holds.
#include "FuzzHarness.h"
#include "FuzzZipSupport.h"

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "zip";
		d.maxInput = 4096;
		d.dictionary = {"PK\x03\x04", "PK\x01\x02", "PK\x05\x06", "../", "..\\", "/", "\\", "C:"};
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	fuzz_zip::ExtractAndCheck(std::vector<std::uint8_t>(data, data + size));
}
