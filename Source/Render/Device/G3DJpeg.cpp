// The JPEG writer of screenshots over libjpeg's compression side. libjpeg reports errors
// through error_exit, which by default ends the process; here it jumps back to the caller
// instead, so a failed screenshot is only a failed save.
#include "Render/Images/G3DPixelImage.h"

#include <csetjmp>
#include <cstdio>
#include <cwchar>

#include <jpeglib.h>

namespace {

constexpr int JPEG_QUALITY = 100;

// The standard error manager with a way back: libjpeg's structure must come first so that
// the library's pointer to it is also a pointer to the whole record.
struct JumpingErrorManager {
	jpeg_error_mgr standard;
	std::jmp_buf back;
};

void JumpBack(j_common_ptr info)
{
	auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
	std::longjmp(manager->back, 1);
}

void Quiet(j_common_ptr)
{
}

// Compresses the image into an open file. Only plain C objects are in scope here, since
// a longjmp out of libjpeg skips destructors. Returns false on any libjpeg error.
bool Compress(std::FILE* file, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
	std::uint32_t pitch)
{
	jpeg_compress_struct info;
	JumpingErrorManager errors;
	info.err = jpeg_std_error(&errors.standard);
	errors.standard.error_exit = JumpBack;
	errors.standard.output_message = Quiet;
	if (setjmp(errors.back) != 0) {
		jpeg_destroy_compress(&info);
		return false;
	}
	jpeg_create_compress(&info);
	jpeg_stdio_dest(&info, file);
	info.image_width = width;
	info.image_height = height;
	info.input_components = 3;
	info.in_color_space = JCS_RGB;
	jpeg_set_defaults(&info);
	jpeg_set_quality(&info, JPEG_QUALITY, TRUE);
	jpeg_start_compress(&info, TRUE);
	while (info.next_scanline < info.image_height) {
		JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) * pitch);
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	return true;
}

}  // namespace

bool WriteJpeg(const PixelImage& image, const wchar_t* path)
{
	if (path == nullptr || image.format != PixelCode::RGB || image.pixels == nullptr)
		return false;
	// Only a file made here is removed again after a failure, never one that was there.
	std::FILE* probe = _wfopen(path, L"rb");
	const bool existed = probe != nullptr;
	if (probe != nullptr)
		std::fclose(probe);
	std::FILE* file = _wfopen(path, L"wb");
	if (file == nullptr)
		return false;
	bool written = Compress(file, image.pixels, image.width, image.height, image.pitch);
	// A close that cannot flush the last bytes is a short file as well.
	if (std::fclose(file) != 0)
		written = false;
	// A cut-off picture is not kept: it would not open, and it would take a number.
	if (!written && !existed)
		_wremove(path);
	return written;
}
