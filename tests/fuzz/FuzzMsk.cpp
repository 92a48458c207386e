// Team-colour masks (".msk", a BMP beside the texture): a small texture is loaded in a
// texture mode varied per input and recoloured with a mask made of the input, for a slot
// mask and colours taken from the input's hash.
#include <cstring>

#include "FuzzHarness.h"
#include "FuzzRenderer.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr std::uint32_t SIDE = 4;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A SIDE x SIDE 24-bit BMP of greys and colours, the texture the masks are laid over.
std::vector<std::uint8_t> BaseBitmap()
{
	const std::uint32_t stride = SIDE * 3;
	std::vector<std::uint8_t> out = {'B', 'M'};
	Put32(out, 54 + stride * SIDE);
	Put32(out, 0);
	Put32(out, 54);
	for (std::uint32_t v : {40u, SIDE, SIDE})
		Put32(out, v);
	out.insert(out.end(), {1, 0, 24, 0});
	for (std::uint32_t v : {0u, stride * SIDE, 2835u, 2835u, 0u, 0u})
		Put32(out, v);
	for (std::uint32_t i = 0; i < SIDE * SIDE; ++i)
		out.insert(out.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(200 - i * 8), 90});
	return out;
}

void SetUp()
{
	FuzzImageSetUp();
	const std::vector<std::uint8_t> base = BaseBitmap();
	FuzzWriteFile(L"kvaro\\common\\base.bmp", base.data(), base.size());
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "msk";
		d.maxInput = 4096;
		d.dictionary = {"BM", std::string("\x28\0\0\0", 4), std::string("\x08\0", 2), std::string("\x18\0", 2),
			std::string("\x20\0", 2), std::string("\xff\xff\xff", 3), std::string("\x04\0\0\0", 4)};
		d.setUp = SetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const std::uint32_t bits = FuzzInputHash(data, size);
	FuzzWriteFile(L"kvaro\\common\\base.msk", data, size);
	G3D& renderer = FuzzRenderer();
	// The base in one of the three texture forms; no size limit or square-only device here.
	FuzzVaryDevice((bits >> 12) & 0x18);
	G3DTexture* base = renderer.LoadTexture("base.bmp", nullptr, 0, 0);
	FuzzCheck(base != nullptr && base->texture != nullptr, "the base texture did not load");
	const std::uint32_t colours[4] = {bits * 2654435761u, bits ^ 0xFF00FF00u, 0x80FF0000u | (bits >> 8), bits << 3};
	const std::uint32_t mask = 1 + bits % 15;
	G3DTexture* variant = base->CreateTeamColourVariant(mask, colours);
	if (variant != nullptr) {
		FuzzCheck(variant->width == base->width && variant->height == base->height, "a variant of another size");
		renderer.ReleaseTexture(variant, true);
	}
	renderer.ReleaseTexture(base, true);
	FuzzRestoreDevice();
}
