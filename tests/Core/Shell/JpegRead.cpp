// libjpeg reports errors through error_exit, which by default ends the process; here it
// jumps back to the reader, so a broken or half-written file is only a failed read.
#include "Core/Shell/JpegRead.h"

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

namespace testing_support {

namespace {

// The standard error manager with a way back: libjpeg's structure comes first so that the
// library's pointer to it is also a pointer to the whole record.
struct JumpingErrorManager {
	jpeg_error_mgr standard;
	std::jmp_buf back;
};

void JumpBack(j_common_ptr info)
{
	std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->back, 1);
}

void Quiet(j_common_ptr)
{
}

// Decodes an open file into rgb. Only plain C objects live in this frame, since the jump
// out of libjpeg skips destructors; the vector belongs to the caller's frame.
bool Decompress(std::FILE* file, std::vector<std::uint8_t>& rgb, int& width, int& height)
{
	jpeg_decompress_struct info;
	JumpingErrorManager errors;
	info.err = jpeg_std_error(&errors.standard);
	errors.standard.error_exit = JumpBack;
	errors.standard.output_message = Quiet;
	if (setjmp(errors.back) != 0) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	jpeg_create_decompress(&info);
	jpeg_stdio_src(&info, file);
	jpeg_read_header(&info, TRUE);
	info.out_color_space = JCS_RGB;
	if (info.image_width == 0 || info.image_height == 0 || info.image_width > MAX_JPEG_SIDE
		|| info.image_height > MAX_JPEG_SIDE) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	jpeg_start_decompress(&info);
	width = static_cast<int>(info.output_width);
	height = static_cast<int>(info.output_height);
	if (info.output_components != 3) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
	while (info.output_scanline < info.output_height) {
		JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
		jpeg_read_scanlines(&info, &row, 1);
	}
	// A file cut short is padded by libjpeg with a warning; such a picture is not taken.
	const bool whole = errors.standard.num_warnings == 0;
	jpeg_finish_decompress(&info);
	jpeg_destroy_decompress(&info);
	return whole;
}

}  // namespace

bool ReadJpeg(const std::wstring& path, RgbImage& image)
{
	image = RgbImage();
	std::FILE* file = _wfopen(path.c_str(), L"rb");
	if (file == nullptr)
		return false;
	RgbImage read;
	const bool ok = Decompress(file, read.rgb, read.width, read.height);
	std::fclose(file);
	if (ok)
		image = std::move(read);
	return ok;
}

bool ReadBmp24(const std::filesystem::path& path, RgbImage& image)
{
	std::ifstream file(path, std::ios::binary);
	std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
		return false;
	auto u32 = [&](std::size_t at) {
		return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
	};
	const std::uint32_t offset = u32(10);
	const int width = static_cast<int>(u32(18));
	const int height = static_cast<int>(u32(22));
	const int bits = bytes[28] | bytes[29] << 8;
	const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
	if (bits != 24 || width <= 0 || height <= 0 || offset + stride * height > bytes.size())
		return false;
	image.width = width;
	image.height = height;
	image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
	for (int y = 0; y < height; ++y) {
		const std::uint8_t* row = bytes.data() + offset + stride * (height - 1 - y);
		for (int x = 0; x < width; ++x) {
			std::uint8_t* out = image.rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
			out[0] = row[x * 3 + 2];
			out[1] = row[x * 3 + 1];
			out[2] = row[x * 3];
		}
	}
	return true;
}

}  // namespace testing_support
