// Pre-converted ".tex" textures: read from an open file as the loader does, and through
// the renderer's cache, with the device's texture modes varied per input so that each of
// the three blocks is the one uploaded.
#include <cstdio>

#include "FuzzHarness.h"
#include "FuzzRenderer.h"
#include "Render/Images/G3DTexture.h"

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "tex";
		d.maxInput = 8192;
		d.dictionary = {std::string("\x04\0\0\0", 4), std::string("\x20\0\0\0", 4), std::string("\0\x01\0\0", 4),
			std::string("\xff\xff\xff\xff", 4), std::string("\0\0\0\x80", 4)};
		d.setUp = FuzzImageSetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const std::uint32_t bits = FuzzInputHash(data, size);
	FuzzWriteFile(L"kvaro\\common\\fuzz.tex", data, size);
	FuzzVaryDevice(bits >> 12);
	{
		G3DTexture texture;
		std::FILE* file = _wfopen(L"kvaro\\common\\fuzz.tex", L"rb");
		FuzzCheck(texture.ReadTex(file), "ReadTex refused an open file");
		std::fclose(file);
		if (texture.texture != nullptr)
			FuzzCheck(static_cast<std::uint64_t>(texture.width) * texture.height <= size, "a texture larger than its file");
	}
	G3D& renderer = FuzzRenderer();
	G3DTexture* texture = renderer.LoadTexture("fuzz.tex", nullptr, 0, 0);
	FuzzCheck(texture != nullptr, "the texture cache gave no texture");
	renderer.ReleaseTexture(texture, true);
	FuzzRestoreDevice();
}
