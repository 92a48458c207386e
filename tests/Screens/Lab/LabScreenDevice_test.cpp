// The lab screen built by its builder and drawn on the real device, read back from the
// screen: the robot previews of the design grid and the edit preview show the design's
// generated part model in their cells, an empty design's cell stays empty, and the kind
// row shows the chosen part's turning model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Lab/LabDraw.h"
#include "Screens/Lab/LabScreen.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"
#include "World/View/TransformState.h"

namespace {

// The root part's catalogue number, which is also its model id (its text slot).
constexpr std::int32_t ROOT_MODEL = 201;
constexpr std::int32_t ROOT_ID = 7;

// A model of one yellow quad two units wide, facing the previews' eye.
void WriteRootModel()
{
	using namespace gx_writer;
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {0x00, 0xFF, 0xFF});
	WriteFileBytes("lab_yellow.bmp", MakeBmp(4, 4, 24, pixels));
	Material yellow;
	yellow.textureKind = TEXTURE_RAW;
	yellow.texture = "lab_yellow.bmp";
	Writer w;
	w.FrameHead(FRAME, "ROOT", Identity());
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {yellow}).Mesh(MESH_BOXED, {Quad(1.0f)});
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes("root.gx", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class LabScreenDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// The root part's template, loaded by the model loader.
		WriteRootModel();
		G3DFrame* frame = renderer->CreateFrame("root", ROOT_MODEL);
		frame->modelInfo = new G3DModelInfo;
		renderer->templateFrames[ROOT_MODEL] = frame;
		ASSERT_TRUE(LoadModelFile("root.gx", frame));
		frame->templateId = ROOT_MODEL;
		GxDescs[ROOT_MODEL].slot = 0;
		GxDescs[ROOT_MODEL].pair = -1;

		// Design 2 of set 0 mounts the part; the others are empty.
		ItemRecord root;
		root.kind = ' ';
		root.id = ROOT_ID;
		root.catalogNo = ROOT_MODEL;
		root.s1 = 50;
		OwnItems.records[0][0] = root;
		OwnItems.counts[0] = 1;
		LabParts.records[0][0] = root;
		LabParts.counts[0] = 1;
		RobotAssemblies[2].partId[0] = ROOT_ID;
		RobotAssemblies[2].number = 3;
		Config.curUnitDeck = 0;
		FrameSeconds = 0;
		PreviewSpinAngle = 0;
	}
	void TearDown() override
	{
		DestroyLabScreen();
		CConsole::Clear(true);
		OwnItems.records[0][0] = ItemRecord();
		OwnItems.counts[0] = 0;
		LabParts.records[0][0] = ItemRecord();
		LabParts.counts[0] = 0;
		RobotAssemblies[2] = RobotAssembly();
		PartDescriptions.Reset();
		GxDescs[ROOT_MODEL].slot = -1;
		ScreenState = 0;
		Render2DTest::TearDown();
	}
	// Whether any pixel of the rectangle differs from the cleared frame.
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

TEST_F(LabScreenDevice, TheBuiltLabShowsTheDesignsRobotInItsCellAndAsTheEditedDesign)
{
	// The switch's steps for the lab, then the picked design.
	LabState::Reset();
	PrepareLabScreen();
	ScreenState = SCREEN_LAB;
	BuildLabScreen();
	LabScreen* screen = LabState::labScreen;
	ASSERT_NE(screen, nullptr);
	ASSERT_NE(screen->previews[2].rootFrame, nullptr) << "design 2 has a root part";
	EXPECT_EQ(screen->previews[1].rootFrame, nullptr);
	screen->currentDesign = 2;
	LabState::Load();
	screen->RebuildPreviews();
	ASSERT_NE(screen->editPreview.rootFrame, nullptr);

	// A few frames, the last read back as the screenshot.
	for (int frame = 0; frame < 3; ++frame) {
		if (frame > 0) {
			renderer->ClearFrame();
			ASSERT_TRUE(renderer->BeginFrame());
			renderer->Begin2D();
		}
		DrawLabScreen();
		if (frame < 2) {
			renderer->EndFrame();
			renderer->Present();
		}
	}
	Finish();
	// With LAB_SHOT naming a file, the screenshot is kept there as a BMP to look at.
	if (const char* shot = std::getenv("LAB_SHOT")) {
		std::vector<std::uint8_t> rgb;
		for (std::int32_t y = 0; y < 768; ++y)
			for (std::int32_t x = 0; x < 1024; ++x) {
				const std::uint32_t p = At(x, y);
				rgb.insert(rgb.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16)});
			}
		std::vector<std::uint8_t> bmp = MakeBmp(1024, 768, 24, rgb);
		if (std::FILE* f = std::fopen(shot, "wb")) {
			std::fwrite(bmp.data(), 1, bmp.size(), f);
			std::fclose(f);
		}
	}

	// Design 2's cell (upper row, column 2): the robot stands in its lower middle.
	EXPECT_TRUE(Drawn(435 + 111 * 2 + 40, 120, 32, 60)) << "design 2's preview";
	EXPECT_FALSE(Drawn(435 + 111 * 1 + 10, 75, 92, 110)) << "design 1 is empty";
	// The edited design in (534, 431, 245 x 245).
	EXPECT_TRUE(Drawn(534 + 90, 431 + 130, 60, 60)) << "the edit preview";
	// The root kind's row shows the chosen part's model in (71, 123, 115 x 115).
	EXPECT_TRUE(Drawn(71 + 30, 123 + 30, 55, 55)) << "the part's turning model";
	// The previews leave the viewport as it was.
	const G3DRect viewport = renderer->GetViewport();
	EXPECT_EQ(viewport.x, 0);
	EXPECT_EQ(viewport.width, 1024);
}

// A chosen part with a description offers the kind panel's toggle box (192, 121, 27 x 16 for
// the first kind); one without shows the stat lines and no box.
TEST_F(LabScreenDevice, APartWithADescriptionOffersItsToggleInTheKindPanel)
{
	const auto drawLab = [&](bool withDescription) {
		PartDescriptions.Reset();
		OwnItems.records[0][0].name.AssignRange(kr::RangeW(L"Root"));
		LabParts.records[0][0].name.AssignRange(kr::RangeW(L"Root"));
		if (withDescription) {
			const std::string line = std::to_string(ROOT_MODEL + 1) + "\t0\tRoot\tA sturdy frame.";
			PartDescriptions.AddLine(kr::RangeA(line.data(), line.data() + line.size()));
		}
		LabState::Reset();
		PrepareLabScreen();
		ScreenState = SCREEN_LAB;
		BuildLabScreen();
		LabScreen* screen = LabState::labScreen;
		ASSERT_NE(screen, nullptr);
		screen->currentDesign = 2;
		LabState::Load();
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawLabScreen();
		Finish();
	};
	drawLab(true);
	EXPECT_EQ(At(192 + 20, 121 + 2) & 0xFFFFFF, 0x20EE87u) << "the toggle box";
	DestroyLabScreen();
	drawLab(false);
	EXPECT_NE(At(192 + 20, 121 + 2) & 0xFFFFFF, 0x20EE87u) << "no description, no toggle";
}
