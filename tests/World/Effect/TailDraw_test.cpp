// Tails drawn on the real device and read back: the camera-facing quads of a generated
// sprite template cover the screen where their particles are, and a tail over a cell the
// side does not see draws nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/WorldDeviceSupport.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t BLEND_NORMAL = 2;

std::vector<std::uint8_t> WhiteBmp()
{
	const std::vector<std::uint8_t> pixels(4 * 4 * 3, 255);
	return MakeBmp(4, 4, 24, pixels);
}

class TailDrawTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		savedCamera = Camera;
		ClearEffects(1);
		WriteFileBytes("white.bmp", WhiteBmp());
		texture = renderer->LoadTexture("white.bmp");

		// An 8 x 8 field without terrain, every cell seen and in view but those of row 2.
		TerrainField.width = 8;
		TerrainField.height = 8;
		TerrainField.inView.assign(64, 1);
		TerrainField.seen.assign(64, 1);
		for (int column = 0; column < 8; ++column)
			TerrainField.seen[static_cast<std::size_t>(2 * 8 + column)] = 0;

		// Above (10, 0, 10), looking down from the +z side.
		Camera.lookAt[0] = 10;
		Camera.lookAt[1] = 0;
		Camera.lookAt[2] = 10;
		Camera.eye[0] = 10;
		Camera.eye[1] = 30;
		Camera.eye[2] = 19;
		Camera.up[0] = 0;
		Camera.up[1] = 1;
		Camera.up[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.nearPlane = 1;
		Camera.farPlane = 400;
	}
	void TearDown() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
		Camera = savedCamera;
		if (renderer != nullptr && texture != nullptr)
			renderer->ReleaseTexture(texture);
		RendererTest::TearDown();
	}

	// A sprite template of one white 1 x 1 quad that faces the camera.
	G3DFrame* Sprite()
	{
		G3DFrame* frame = renderer->CreateFrame("sprite", -1);
		EXPECT_EQ(frame->MakeDecalFrame(1, 1, 1.0f, 0xFFFFFFFF, 1.0f, 1, texture, BLEND_NORMAL, 1, 1, 0, 0, 0,
			G3DFrame::BILLBOARD_FULL, nullptr), 1);
		return frame;
	}

	// A detached burst of one long-lived particle, 2 units wide, at a world point.
	G3DETail* Burst(G3DFrame* sprite, float x, float z)
	{
		G3DETailDesc d;
		G3DETailDesc::Init(d);
		d.lifetime = 100.0f;
		d.interval = 100.0f;
		d.size = 2.0f;
		const float at[4] = {x, 0, z, 1};
		auto* tail = new G3DETail(sprite, 1, d, at, 0);
		tail->owner = G3DEffect::DETACHED;
		AddEffect(tail, 0);
		return tail;
	}

	std::vector<std::uint32_t> Scene(std::uint32_t tick)
	{
		renderer->frameTick = tick;
		return RenderSceneFrame(*renderer, width);
	}

	// The pixel a world point lands on with this frame's view-projection.
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float y, float z) const
	{
		return PixelAtWorldPoint(*renderer, pixels, width, x, y, z);
	}

	CameraState savedCamera;
	G3DTexture* texture = nullptr;
	std::uint32_t width = 0;
};

}  // namespace

TEST_F(TailDrawTest, ATailsQuadsCoverTheScreenWhereItsParticlesAre)
{
	G3DFrame* sprite = Sprite();
	const G3DETail* first = Burst(sprite, 10, 10);
	const G3DETail* second = Burst(sprite, 14, 8);
	const G3DETail* unseen = Burst(sprite, 6, 6);  // row 2 is not seen
	Scene(1000);
	const auto pixels = Scene(1016);
	ASSERT_EQ(first->liveCount, 1u);
	ASSERT_EQ(second->liveCount, 1u);
	ASSERT_EQ(unseen->liveCount, 1u);

	EXPECT_EQ(At(pixels, 10, 0, 10), WHITE);
	EXPECT_EQ(At(pixels, 10.8f, 0, 10), WHITE);  // within the quad's half width of 1
	EXPECT_EQ(At(pixels, 9.2f, 0, 10), WHITE);
	EXPECT_EQ(At(pixels, 11.5f, 0, 10), 0u);
	EXPECT_EQ(At(pixels, 14, 0, 8), WHITE);
	EXPECT_EQ(At(pixels, 12, 0, 9), 0u);  // between the two
	EXPECT_EQ(At(pixels, 6, 0, 6), 0u);
}
