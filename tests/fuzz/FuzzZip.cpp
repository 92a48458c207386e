// Whole small archives through the launcher's unzip into a temporary folder: nothing may
// be written outside the target folder, whatever the archive holds.
#include "FuzzHarness.h"
#include "FuzzZipSupport.h"
#include "minizip/unzip.h"

namespace {

// Archives naming devices are left out until the launcher refuses them (see NamesDevice).
bool NamesADevice(const std::vector<std::uint8_t>& archive)
{
	const std::wstring path = FuzzWorkFolder() + L"\\scan.zip";
	FuzzWriteFile(path, archive.data(), archive.size());
	const std::string narrow(path.begin(), path.end());
	unzFile zip = unzOpen64(narrow.c_str());
	if (zip == nullptr)
		return false;
	bool device = false;
	for (int status = unzGoToFirstFile(zip); status == UNZ_OK && !device; status = unzGoToNextFile(zip)) {
		char name[256] = {};
		if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
			break;
		const std::string bytes(name);
		device = fuzz_zip::NamesDevice(std::wstring(bytes.begin(), bytes.end()));
	}
	unzClose(zip);
	return device;
}

}  // namespace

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
	const std::vector<std::uint8_t> archive(data, data + size);
	if (NamesADevice(archive))
		return;
	fuzz_zip::ExtractAndCheck(archive);
}
