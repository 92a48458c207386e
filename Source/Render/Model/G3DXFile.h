#pragma once
// The reader of the GX model files: the whole file in one buffer, the read position, the
// scanner of the decimal tokens (tags, numbers, text floats) and the raw little-endian reads
// of the payloads between them. A read never passes the end of the buffer: a raw value that
// would is not read and the position stays; the text scans stop at the end. Portable: no
// Windows header.
#include <cstdint>
#include <cstdio>
#include <vector>

class G3DFrame;

class G3DXFile {
public:
	// Reads a model file (found through the data-file lookup) into an empty frame, names the
	// frame after the file and prepares it; false (with "[name] LoadGX Error." for a file
	// that fails to parse) otherwise.
	static bool LoadGX(const char* fileName, G3DFrame* frame);

	// The decimal value of a tag is 0xFFFF0000 + its chunk kind.
	static constexpr std::uint32_t TAG_BASE = 0xFFFF0000u;
	static constexpr std::uint32_t END_TAG = TAG_BASE + 0x0006;

	// Reads an open file completely and closes it; false (the file closed) for an empty one
	// or a null file.
	bool ReadAll(std::FILE* file);
	// Takes a copy of bytes as the file (for tests and for readers of embedded chunks).
	void SetBytes(const void* bytes, std::uint32_t count);

	// The scanner: %d, %u, %D and %U read decimal digits (32-bit wrap-around; 0 when none;
	// nothing is written when the end comes inside the number), %f and %F a text float;
	// every other pattern character must equal the next byte. The scan stops at the first
	// mismatch (the position at that byte) or at the end. Returns the number of conversions
	// written.
	int Scan(const char* pattern, std::uint32_t* number, float* real = nullptr);
	// A tag ("%ud{"): its value, 0 when there was no digit.
	std::uint32_t ScanTag();
	// A number token ("%ud").
	std::uint32_t ScanNumber();
	// The tag at the read position without moving it.
	std::uint32_t PeekTag();

	// Raw reads; false, nothing read and the position unchanged, past the end.
	bool Read(void* out, std::uint32_t bytes);
	bool ReadU8(std::uint8_t& out) { return Read(&out, 1); }
	bool ReadU16(std::uint16_t& out);
	bool ReadU32(std::uint32_t& out);
	bool ReadF32(float& out);
	// The bytes left after the read position.
	std::uint32_t Left() const { return position < size ? static_cast<std::uint32_t>(size - position) : 0; }

	// Clamped to 0 below and to size - 1 above.
	void Seek(std::int32_t to);
	std::int32_t Position() const { return position; }
	std::int32_t Size() const { return size; }

private:
	std::int32_t position = 0;
	std::int32_t size = 0;
	// The file's bytes and a terminating zero after them, so that the text float's
	// conversion stops inside the buffer.
	std::vector<char> data;
};
