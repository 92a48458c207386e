#pragma once
// Shared by the zip drivers: a one-entry stored archive built in memory, and the launcher's
// unzip of an archive into a target folder four levels down the working folder, after
// which nothing may have appeared outside the target folder.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "LauncherTemporaries.h"
#include "Unzipper.h"

namespace fuzz_zip {

inline void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A stored (uncompressed) archive of one entry named by the given bytes.
inline std::vector<std::uint8_t> OneEntryZip(const std::string& name, const std::string& content)
{
	const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
	const std::uint32_t size = static_cast<std::uint32_t>(content.size());
	const std::uint32_t nameSize = static_cast<std::uint32_t>(name.size());
	constexpr std::uint32_t DOS_TIME = 0x5A4C6000;  // 2025-02-12 12:00
	std::vector<std::uint8_t> zip;
	// The fields both headers share: flags, method (stored), time, date, CRC, sizes, name length.
	const auto putEntryFields = [&] {
		Put(zip, 0, 2);
		Put(zip, 0, 2);
		Put(zip, DOS_TIME & 0xFFFF, 2);
		Put(zip, DOS_TIME >> 16, 2);
		Put(zip, crc, 4);
		Put(zip, size, 4);
		Put(zip, size, 4);
		Put(zip, nameSize, 2);
	};
	Put(zip, 0x04034B50, 4);
	Put(zip, 20, 2);
	putEntryFields();
	Put(zip, 0, 2);
	zip.insert(zip.end(), name.begin(), name.end());
	zip.insert(zip.end(), content.begin(), content.end());
	const std::uint32_t central = static_cast<std::uint32_t>(zip.size());
	Put(zip, 0x02014B50, 4);
	Put(zip, 20, 2);
	Put(zip, 20, 2);
	putEntryFields();
	for (int i = 0; i < 4; ++i)
		Put(zip, 0, 2);  // extra, comment, disk, internal attributes
	Put(zip, 0, 4);      // external attributes
	Put(zip, 0, 4);      // offset of the local header
	zip.insert(zip.end(), name.begin(), name.end());
	const std::uint32_t centralSize = static_cast<std::uint32_t>(zip.size()) - central;
	Put(zip, 0x06054B50, 4);
	Put(zip, 0, 2);
	Put(zip, 0, 2);
	Put(zip, 1, 2);
	Put(zip, 1, 2);
	Put(zip, centralSize, 4);
	Put(zip, central, 4);
	Put(zip, 0, 2);
	return zip;
}

// True when a name has a component that Windows takes for a device (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9, with any extension, trailing dots and spaces ignored): an independent
// statement of what the launcher must refuse.
inline bool NamesDevice(const std::wstring& name)
{
	std::size_t start = 0;
	while (start <= name.size()) {
		std::size_t end = name.find_first_of(L"\\/", start);
		if (end == std::wstring::npos)
			end = name.size();
		std::wstring part = name.substr(start, end - start);
		part = part.substr(0, part.find(L'.'));
		while (!part.empty() && part.back() == L' ')
			part.pop_back();
		for (wchar_t& c : part)
			c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
		if (part == L"CON" || part == L"PRN" || part == L"AUX" || part == L"NUL" || part == L"CONIN$" || part == L"CONOUT$"
			|| (part.size() == 4 && (part.compare(0, 3, L"COM") == 0 || part.compare(0, 3, L"LPT") == 0) && part[3] >= L'0'
				&& part[3] <= L'9'))
			return true;
		start = end + 1;
	}
	return false;
}

// Unzips the archive bytes into <work>\a\b\c\out\ and checks that every level above the
// target still holds only the way down: an entry that left the target folder fails the
// run. The folders are removed afterwards. Returns ExtractAll's result (or 1 when the
// archive did not open).
inline int ExtractAndCheck(const std::vector<std::uint8_t>& archive)
{
	const std::wstring& work = FuzzWorkFolder();
	const std::wstring archivePath = work + L"\\in.zip";
	FuzzWriteFile(archivePath, archive.data(), archive.size());
	const std::wstring levels[] = {work + L"\\a", work + L"\\a\\b", work + L"\\a\\b\\c"};
	const std::wstring target = work + L"\\a\\b\\c\\out\\";
	FuzzMakeFolder(target);
	int result = 1;
	{
		kr::Unzipper unzipper;
		if (unzipper.Open(archivePath.c_str())) {
			result = unzipper.ExtractAll(target.c_str());
			unzipper.Close();
		}
	}
	const std::wstring below[] = {L"b", L"c", L"out"};
	for (int i = 0; i < 3; ++i) {
		const std::vector<std::wstring> names = FuzzListFolder(levels[i]);
		FuzzCheck(names.size() == 1 && names[0] == below[i], "an archive entry was written outside the target folder");
	}
	for (const std::wstring& name : FuzzListFolder(work))
		FuzzCheck(name == L"a" || name == L"in.zip" || name == L"scan.zip" || name == L"junk" || name == TEMPORARY_FOLDER_LIST,
			"an archive entry was written outside the target folder");
	FuzzRemove(work + L"\\a");
	// The launcher lists the folders that got its temporaries in the working folder.
	FuzzRemove(work + L"\\" + TEMPORARY_FOLDER_LIST);
	FuzzRemove(work + L"\\junk");
	return result;
}

}  // namespace fuzz_zip
