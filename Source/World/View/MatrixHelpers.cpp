#include "World/View/MatrixHelpers.h"

#include "Render/Device/G3D.h"

namespace {

// The room from offset to the end of an extent, 0 when offset lies beyond it; computed
// wide so that no operand overflows.
std::uint32_t RoomLeft(std::int32_t extent, std::int32_t offset)
{
	const std::int64_t room = static_cast<std::int64_t>(extent) - offset;
	return room > 0 ? static_cast<std::uint32_t>(room) : 0;
}

std::int32_t Smaller(std::int32_t size, std::uint32_t room)
{
	return static_cast<std::uint32_t>(size) < room ? size : static_cast<std::int32_t>(room);
}

}  // namespace

void ClipRectToArea(const G3DRect& area, G3DRect& out, const G3DRect& rect)
{
	G3DRect clipped = rect;
	if (clipped.x < 0)
		clipped.x = 0;
	if (clipped.y < 0)
		clipped.y = 0;
	clipped.width = Smaller(rect.width, RoomLeft(area.width, clipped.x));
	clipped.height = Smaller(rect.height, RoomLeft(area.height, clipped.y));
	clipped.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(clipped.x) + static_cast<std::uint32_t>(area.x));
	clipped.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(clipped.y) + static_cast<std::uint32_t>(area.y));
	out = clipped;
}
