/*
 * Holds a whole model file in memory and reads it through one cursor that text scans and binary
 * reads share, since the format mixes both. ReadAll or SetBytes fills the buffer and rewinds;
 * after that each scan or read continues where the last one stopped. Binary reads either deliver
 * all their bytes or fail without moving, while a scan can stop partway through its pattern and
 * keep the progress it made.
 */
#include "Render/Model/G3DXFile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Takes over the file handle: a non-null file is closed on success and on failure. An empty file
// fails.
bool G3DXFile::ReadAll(std::FILE* file)
{
	data.clear();
	position = 0;
	size = 0;
	if (file == nullptr)
		return false;
	std::vector<char> bytes;
	char chunk[65536];
	for (;;) {
		const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
		if (n == 0)
			break;
		// A model file larger than the position can address is not one.
		if (bytes.size() + n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) {
			std::fclose(file);
			return false;
		}
		bytes.insert(bytes.end(), chunk, chunk + n);
	}
	std::fclose(file);
	if (bytes.empty())
		return false;
	SetBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
	return true;
}

// The added zero is not counted in size: 10 bytes give a buffer of 11 and a size of 10.
void G3DXFile::SetBytes(const void* bytes, std::uint32_t count)
{
	const std::uint32_t limit = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() - 1);
	if (count > limit)
		count = limit;
	data.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + count);
	data.push_back('\0');
	size = static_cast<std::int32_t>(count);
	position = 0;
}

// Returns how many conversions were made. Other pattern characters must match exactly, and the
// first mismatch ends the scan there.
int G3DXFile::Scan(const char* pattern, std::uint32_t* number, float* real)
{
	int written = 0;
	std::int32_t p = position;
	for (const char* c = pattern; *c != '\0'; ++c) {
		if (p >= size)
			break;
		if (c[0] == '%' && (c[1] == 'd' || c[1] == 'u' || c[1] == 'D' || c[1] == 'U')) {
			std::uint32_t value = 0;
			while (p < size && IsDigit(data[static_cast<std::size_t>(p)])) {
				value = value * 10u + static_cast<std::uint32_t>(data[static_cast<std::size_t>(p)] - '0');
				++p;
			}
			if (p >= size)
				break;  // the end inside the number: nothing written
			if (number != nullptr)
				*number = value;
			++written;
			++c;
			continue;
		}
		if (c[0] == '%' && (c[1] == 'f' || c[1] == 'F')) {
			// The buffer ends in a zero, so the conversion cannot run past it.
			const float value = static_cast<float>(std::atof(data.data() + p));
			if (real != nullptr)
				*real = value;
			++written;
			// atof does not report where it stopped, so the digits and dots are stepped over here.
			while (p < size && (IsDigit(data[static_cast<std::size_t>(p)]) || data[static_cast<std::size_t>(p)] == '.'))
				++p;
			++c;
			continue;
		}
		if (data[static_cast<std::size_t>(p)] != *c)
			break;
		++p;
	}
	position = p;
	return written;
}

std::uint32_t G3DXFile::ScanTag()
{
	// The 'd' after %u is a literal: "12d{" gives 12 and moves 4 bytes. Without digits the result
	// is 0 and the cursor stays.
	std::uint32_t value = 0;
	Scan("%ud{", &value);
	return value;
}

std::uint32_t G3DXFile::ScanNumber()
{
	std::uint32_t value = 0;
	Scan("%ud", &value);
	return value;
}

std::uint32_t G3DXFile::PeekTag()
{
	const std::int32_t at = position;
	const std::uint32_t tag = ScanTag();
	position = at;
	return tag;
}

bool G3DXFile::Read(void* out, std::uint32_t bytes)
{
	if (bytes > Left())
		return false;
	std::memcpy(out, data.data() + position, bytes);
	position += static_cast<std::int32_t>(bytes);
	return true;
}

bool G3DXFile::ReadU16(std::uint16_t& out)
{
	std::uint8_t b[2];
	if (!Read(b, sizeof b))
		return false;
	out = static_cast<std::uint16_t>(b[0] | b[1] << 8);
	return true;
}

bool G3DXFile::ReadU32(std::uint32_t& out)
{
	std::uint8_t b[4];
	if (!Read(b, sizeof b))
		return false;
	// Assembles the value low byte first, whatever the host's byte order.
	out = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 | static_cast<std::uint32_t>(b[2]) << 16 |
		static_cast<std::uint32_t>(b[3]) << 24;
	return true;
}

bool G3DXFile::ReadF32(float& out)
{
	std::uint32_t bits = 0;
	if (!ReadU32(bits))
		return false;
	std::memcpy(&out, &bits, sizeof out);
	return true;
}

void G3DXFile::Seek(std::int32_t to)
{
	// The upper clamp runs first, so an empty buffer, where it gives -1, still ends at 0.
	if (to > size - 1)
		to = size - 1;
	if (to < 0)
		to = 0;
	position = to;
}
