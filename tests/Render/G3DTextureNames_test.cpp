// Texture names taken from model files and descriptions: a targa is read from the common
// data folder, and a name that climbs out of it is looked for by its last part there
// instead, never opened beyond the game folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Render/Images/G3DTexture.h"
#include "RenderTestSupport.h"

namespace {

std::vector<std::uint8_t> Pixels(std::size_t count)
{
	return std::vector<std::uint8_t>(count * 4, 0x80);
}

class TextureNameTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		// The game folder is a folder inside the test's own, so that a file can lie just
		// outside it.
		MakeFolders("game/kvaro/common");
		WriteFileBytes("escaped.tga", MakeTga(4, 4, 32, 2, 0, Pixels(16)));
		WriteFileBytes("game/kvaro/common/inside.tga", MakeTga(2, 2, 32, 2, 0, Pixels(4)));
		ASSERT_TRUE(SetCurrentDirectoryW(L"game"));
	}
};

}  // namespace

TEST_F(TextureNameTest, ATargaNameNeverReachesBeyondTheCommonFolder)
{
	struct Case {
		const char* name;
		std::uint32_t width;  // 0: not read
	};
	const Case cases[] = {
		{"inside.tga", 2},
		{"..\\..\\..\\escaped.tga", 0},  // would be the file outside the game folder
		{"C:..\\..\\..\\escaped.tga", 0},
		{"\\..\\..\\..\\inside.tga", 2},  // found by its last part in the common folder
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		G3DTexture* texture = renderer->LoadTexture(c.name, nullptr, 0, 0x1000);
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(texture->width, c.width);
		renderer->ReleaseTexture(texture, true);
	}
}
