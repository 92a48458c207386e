// The remodel screen drawn on the real device and read back: the chosen part's turning model
// in its box and the chosen '#' item's beside it, the lists' focus marks, the remodel effect
// over the part's model while it runs and the world camera given back after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/Remodel/RemodelScreen.h"
#include "Screens/ScreenDeviceTest.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"
#include "World/View/Camera.h"
#include "World/View/TransformState.h"

namespace {

// The part's and the item's catalogue numbers, which are also their model ids; the effect's
// own model.
constexpr std::int32_t PART_MODEL = 201;
constexpr std::int32_t ITEM_MODEL = 202;
constexpr std::int32_t EFFECT_MODEL = 37;
constexpr std::uint32_t YELLOW_RGB = 0xFFFF00;

constexpr std::uint32_t RED_RGB = 0xFF0000;

// A model of one quad two units wide in one colour (bytes B, G, R), facing the previews' eye.
void WriteQuadModel(const char* name, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
	using namespace gx_writer;
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {b, g, r});
	const std::string texture = std::string(name) + ".bmp";
	WriteFileBytes(texture.c_str(), MakeBmp(4, 4, 24, pixels));
	Material colour;
	colour.textureKind = TEXTURE_RAW;
	colour.texture = texture;
	Writer w;
	w.FrameHead(FRAME, "QUAD", Identity());
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {colour}).Mesh(MESH_BOXED, {Quad(1.0f)});
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes((std::string(name) + ".gx").c_str(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class RemodelScreenDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		WriteQuadModel("remodel_yellow", 0x00, 0xFF, 0xFF);
		WriteQuadModel("remodel_red", 0x00, 0x00, 0xFF);
		for (const std::int32_t id : {PART_MODEL, ITEM_MODEL}) {
			G3DFrame* frame = renderer->CreateFrame("quad", id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[id] = frame;
			ASSERT_TRUE(LoadModelFile("remodel_yellow.gx", frame));
			frame->templateId = id;
			GxDescs[id].slot = 0;
			GxDescs[id].pair = -1;
		}
		InitInventoryLists();
		InitRemodelGlobals();
		ItemRecord part;
		part.kind = ' ';
		part.id = 7;
		part.catalogNo = PART_MODEL;
		part.name.Append(kr::RangeW(L"Strider"));
		OwnItems.records[0][0] = part;
		OwnItems.counts[0] = 1;
		ItemRecord item;
		item.kind = '#';
		item.id = 9;
		item.type = 1;
		item.catalogNo = ITEM_MODEL;
		item.name.Append(kr::RangeW(L"Oil"));
		OwnItems.records[3][0] = item;
		OwnItems.counts[3] = 1;
		// The arrows 8 x 8 and the focus mark 10 x 10, white.
		Install(UiSheet::RoomCreatePopup, "remodel-popup-test.bmp", std::vector<struct FrameRect>(22, {0, 0, 8, 8}));
		Install(UiSheet::ShopBt1, "remodel-shop-bt-test.bmp", std::vector<struct FrameRect>(11, {0, 0, 10, 10}));
		CreateRemodelScreen();
		FrameSeconds = 0;
		PreviewSpinAngle = 0;
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		InitInventoryLists();
		InitRemodelGlobals();
		TheRemodelScreen = nullptr;
		for (const std::int32_t id : {PART_MODEL, ITEM_MODEL})
			GxDescs[id].slot = -1;
		Camera = CameraState{};
		Render2DTest::TearDown();
	}
	void NextFrame()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	bool Drawn(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
	{
		for (std::int32_t j = y; j < y + h; ++j)
			for (std::int32_t i = x; i < x + w; ++i)
				if ((At(i, j) & 0xFFFFFF) != CLEAR_RGB)
					return true;
		return false;
	}
};

}  // namespace

TEST_F(RemodelScreenDevice, TheChosenPartAndItemTurnInTheirBoxes)
{
	TheRemodelScreen->Draw();
	Finish();
	// The part's quad stands in the middle of its box (70, 450, 200 x 200), turned toward the
	// eye and tilted: yellow, nowhere outside the box's columns.
	EXPECT_GT(Count(120, 480, 220, 620, YELLOW_RGB), 1000) << "the part's model";
	EXPECT_EQ(Count(0, 440, 68, 660, YELLOW_RGB), 0);
	// The '#' item's box lies at (519, 373 - 50, 200 x 200).
	EXPECT_GT(Count(560, 340, 680, 500, YELLOW_RGB), 500) << "the item's model";
	// The part lists have the focus: the mark and page 0's arrows.
	EXPECT_EQ(Count(87, 264, 97, 274, 0xFFFFFF), 100);
	EXPECT_EQ(Count(226, 142, 234, 150, 0xFFFFFF), 64);
	EXPECT_EQ(Count(226, 171, 234, 179, 0xFFFFFF), 64);
	// The previews leave the viewport and the 2D state as they found them.
	const G3DRect viewport = renderer->GetViewport();
	EXPECT_EQ(viewport.x, 0);
	EXPECT_EQ(viewport.width, 1024);
}

TEST_F(RemodelScreenDevice, TheEffectColoursThePartAndGivesTheCameraBack)
{
	// The effect's own model: a red quad.
	G3DFrame* effect = renderer->CreateFrame("effect", EFFECT_MODEL);
	effect->modelInfo = new G3DModelInfo;
	renderer->templateFrames[EFFECT_MODEL] = effect;
	ASSERT_TRUE(LoadModelFile("remodel_red.gx", effect));
	effect->templateId = EFFECT_MODEL;
	// A world camera of the battle field, built as a frame builds it.
	Camera.eye[0] = 40, Camera.eye[1] = 60, Camera.eye[2] = 90;
	Camera.lookAt[0] = 40, Camera.lookAt[1] = 0, Camera.lookAt[2] = 30;
	Camera.currentFieldOfView = 0.7f;
	Camera.farPlane = 250.0f;
	CameraBuildViewProjection();
	const CameraState before = Camera;
	float viewProjection[16];
	std::memcpy(viewProjection, renderer->viewProjection, sizeof viewProjection);

	// Four of the five seconds gone: the effect's model plays over the part in its box.
	RemodelScreen& screen = *TheRemodelScreen;
	renderer->frameTick = 20000;
	ASSERT_TRUE(screen.StartEffect(true, renderer->frameTick));
	renderer->frameTick += 4000;
	screen.Draw();
	Finish();
	EXPECT_EQ(screen.effectRunning, 1);
	EXPECT_GT(Count(70, 450, 270, 650, RED_RGB), 500) << "the effect's model";
	EXPECT_EQ(Count(0, 440, 68, 660, RED_RGB), 0) << "only inside the part's box";

	// The camera is the world's again, as are the view and projection the renderer draws with.
	EXPECT_EQ(std::memcmp(Camera.eye, before.eye, sizeof before.eye), 0);
	EXPECT_EQ(std::memcmp(Camera.lookAt, before.lookAt, sizeof before.lookAt), 0);
	EXPECT_EQ(Camera.currentFieldOfView, before.currentFieldOfView);
	EXPECT_EQ(Camera.fieldOfViewAtan, before.fieldOfViewAtan);
	EXPECT_EQ(Camera.farPlane, before.farPlane);
	EXPECT_EQ(std::memcmp(Camera.view, before.view, sizeof before.view), 0);
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(renderer->viewProjection[i], viewProjection[i]) << i;

	// At the end the frame commits what waited and draws the part plainly again.
	ItemRecord improved = OwnItems.records[0][0];
	improved.price = 321;
	KeepRemodelRecord(improved);
	NextFrame();
	renderer->frameTick += 1000;
	screen.Draw();
	Finish();
	EXPECT_EQ(screen.effectRunning, 0);
	EXPECT_EQ(FindOwnItem(' ', 7)->price, 321);
	EXPECT_GT(Count(120, 480, 220, 620, YELLOW_RGB), 1000);
	EXPECT_EQ(Count(70, 450, 270, 650, RED_RGB), 0) << "no effect without its clock";
}
