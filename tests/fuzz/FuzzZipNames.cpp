// Zip entry names as the launcher's unzip takes them: CP949 bytes converted to UTF-16 and
// checked, the check's verdict compared with what "inside the target folder" means, and
// the name put into a one-entry archive that the unzip extracts into a temporary folder.
#include <algorithm>
#include <string>

#include "Core/Util/TextConv.h"
#include "FuzzHarness.h"
#include "FuzzZipSupport.h"
#include "LauncherPaths.h"

namespace {

constexpr std::size_t NAME_BYTES = 255;  // the longest name the unzip reads whole

bool IsSeparator(wchar_t c)
{
	return c == L'\\' || c == L'/';
}

// Independent of the launcher's own check: absolute names, drives, leading separators and
// components of dots (and spaces) with two dots or more all leave the folder.
bool StaysInside(const std::wstring& name)
{
	if (name.find(L':') != std::wstring::npos || (!name.empty() && IsSeparator(name[0])))
		return false;
	std::size_t start = 0;
	while (start <= name.size()) {
		std::size_t end = start;
		while (end < name.size() && !IsSeparator(name[end]))
			++end;
		const std::wstring part = name.substr(start, end - start);
		const bool onlyDots = !part.empty() && part.find_first_not_of(L". ") == std::wstring::npos;
		if (onlyDots && std::count(part.begin(), part.end(), L'.') >= 2)
			return false;
		start = end + 1;
	}
	return true;
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "zipnames";
		d.maxInput = NAME_BYTES;
		d.dictionary = {"/", "\\", "..", ".", " ", ":", "C:", "\\\\?\\", "//", "a/", "..\\", "../", ". .", "...",
			"\xB0\xA1", "\x81\x5C", "\xFE\xFF", "con", "aux.", "nul.txt"};
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const std::string bytes(reinterpret_cast<const char*>(data), std::min(size, NAME_BYTES));
	// As the unzip reads it: up to the first zero byte.
	const std::string name = bytes.substr(0, bytes.find('\0'));
	const kr::TempWString converted = kr::toWideCP949(name.c_str());
	const std::wstring wide(converted.Data(), converted.Count());

	const bool safe = IsSafeRelativeName(wide);
	if (safe)
		FuzzCheck(StaysInside(wide), "a zip entry name that leaves its folder passed the check");
	if (IsSafeEntryName(wide))
		FuzzCheck(safe, "an entry name passed the stricter check but not the plain one");

	if (fuzz_zip::NamesDevice(wide))
		FuzzCheck(!safe, "a zip entry name that names a device passed the check");

	if (!name.empty())
		fuzz_zip::ExtractAndCheck(fuzz_zip::OneEntryZip(bytes, "fuzz"));
}
