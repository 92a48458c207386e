/*
 * Appends chat lines to a text file, each behind an MD5 tag. Write opens the file on first use,
 * lets FormatLine build the dated CP949 line, then hashes that finished, already cut line with
 * Tag. The file name changes only in the constructor and Close, so a run that passes midnight
 * stays in one file.
 */
#include "Net/Chat/ChatLog.h"

#include <cstdio>
#include <filesystem>

#include "Core/Util/Md5.h"
#include "Core/Util/TextConv.h"

namespace {

constexpr const char LOG_FOLDER[] = "log";
constexpr const char LINE_PREFIX_FORMAT[] = "%y/%m/%d\t%H:%M:%S\t";
constexpr const char FILE_NAME_FORMAT[] = "log/%y%m%d.txt";

// The length of the first `limit` bytes of a CP949 text that do not end inside a
// double-byte character (a byte with the high bit set begins one).
std::size_t Cp949Cut(std::string_view text, std::size_t limit)
{
	std::size_t at = 0;
	while (at < text.size()) {
		const std::size_t step = (static_cast<unsigned char>(text[at]) & 0x80) != 0 ? 2 : 1;
		// With a limit of 3 and two double-byte characters, the second would end at 4, so the cut
		// stays at 2.
		if (at + step > limit)
			break;
		at += step;
	}
	// A lone lead byte at the end steps one past the text, hence the cap.
	return at < text.size() ? at : text.size();
}

}  // namespace

ChatLog::ChatLog(std::time_t start) : fileName(FileNameOf(LocalTime(start))) {}

std::tm ChatLog::LocalTime(std::time_t when)
{
	std::tm local = {};
	localtime_s(&local, &when);
	return local;
}

std::string ChatLog::FileNameOf(const std::tm& day)
{
	char name[32];
	const std::size_t n = std::strftime(name, sizeof name, FILE_NAME_FORMAT, &day);
	return std::string(name, n);
}

std::string ChatLog::FormatLine(kr::RangeW text, const std::tm& when)
{
	char prefix[32];
	const std::size_t n = std::strftime(prefix, sizeof prefix, LINE_PREFIX_FORMAT, &when);
	std::string line(prefix, n);
	const kr::CP949View cp949(text);
	std::string converted(cp949.Length(), '\0');
	converted.resize(cp949.CopyTo(converted.data()));
	// The prefix takes 18 bytes, leaving 494 for the text; the test keeps the unsigned subtraction
	// from wrapping.
	const std::size_t room = MAX_LINE_BYTES > line.size() ? MAX_LINE_BYTES - line.size() : 0;
	line.append(converted, 0, Cp949Cut(converted, room));
	return line;
}

std::string ChatLog::Tag(std::string_view line, std::string_view salt)
{
	MD5Context context;
	MD5Init(context);
	MD5Update(context, line.data(), static_cast<std::uint32_t>(line.size()));
	MD5Update(context, salt.data(), static_cast<std::uint32_t>(salt.size()));
	std::uint8_t digest[MD5_DIGEST_SIZE];
	MD5Final(context, digest);
	std::string hex;
	// Two digits and the NUL.
	char two[3];
	for (const std::uint8_t byte : digest) {
		std::snprintf(two, sizeof two, "%02x", byte);
		hex += two;
	}
	return hex;
}

void ChatLog::Write(kr::RangeW text, std::time_t when, std::string_view salt)
{
	if (!openTried) {
		openTried = true;
		std::error_code ignored;
		// The error code overload does not throw on a failure; the open below decides whether
		// lines are kept.
		std::filesystem::create_directory(LOG_FOLDER, ignored);
		// Binary: every line ends in exactly "\n", as the tag was computed without it.
		file.open(fileName, std::ios::out | std::ios::app | std::ios::binary);
	}
	// A failed write also leaves the stream not good, which drops later lines until Close.
	if (!file.is_open() || !file.good())
		return;
	const std::string line = FormatLine(text, LocalTime(when));
	file << Tag(line, salt) << '\t' << line << '\n';
	file.flush();
}

void ChatLog::Close()
{
	if (file.is_open())
		file.close();
	// Clears error bits a failed open or write left behind.
	file.clear();
	openTried = false;
	fileName = FileNameOf(LocalTime(std::time(nullptr)));
}
