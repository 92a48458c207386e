// The object visual: placement with and without a parent frame, the display states, the
// fades, pulses and key frames of a frame tick, named frame positions, the minimap mark's
// letterbox, the ground light it keeps for its frames and the effects it lets go.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/Effect/Tail.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

// Builds visuals from a small template, a root with one named child, then changes their state, the
// clock or the shared field and reads the result back from the visual and its frames. The fixture
// also puts the template in the renderer's table, so Create can take it as a frame and
// CreateFromModel by its id. Time is stepped by hand: Tick moves the frame clock and Animate then
// applies what that time brings. Effects attached to a visual go to global lists that outlive it,
// which lets tests inspect them after the owner is gone. Only the last test draws a frame.
constexpr std::int32_t MODEL = 7;
const float ORIGIN[4] = {0, 0, 0, 1};
const float FORWARD[4] = {0, 0, 1, 0};

class VisualTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// A fatal failure in the base SetUp leaves that function only. Without this check the
		// lines below would go on to use a renderer that may not be there.
		if (HasFatalFailure())
			return;
		// A template with one named child, standing in the renderer's table.
		model = renderer->CreateFrame("model", MODEL);
		model->modelInfo = new G3DModelInfo;
		// Without a template id of its own, this child is the one that RemovePart(-1) finds in a
		// later test.
		G3DFrame* muzzle = renderer->CreateFrame("MUZZLE", G3DFrame::NO_TEMPLATE);
		muzzle->modelInfo = new G3DModelInfo;
		// Elements 3 and 7 of a frame matrix hold the x and y translation.
		muzzle->matrix[7] = 1.0f;  // one unit above the root
		model->AddChild(muzzle);
		renderer->templateFrames[MODEL] = model;
		renderer->frameTick = 100000;
	}
	void TearDown() override
	{
		// The effects go while the renderer and its frames still exist; the base TearDown comes
		// last.
		ClearEffects(1);
		// The description table is global, so actions set by one test would reach the next.
		GxDescs[MODEL].SetActions(nullptr, 0);
		TerrainField = G3DField();
		RendererTest::TearDown();
	}
	// Moves the clock only; a visual's fade or pulse follows at its next Animate.
	void Tick(std::uint32_t ms) { renderer->frameTick += ms; }

	G3DFrame* model = nullptr;
};

// Looks at the running effects only; one still in the delayed queue is not counted.
std::uint32_t OwnedCount(const cVisual& visual, std::int32_t type)
{
	std::uint32_t n = 0;
	for (const G3DEffect* e : *EffectList)
		n += e->owner == &visual && e->GetType() == type ? 1 : 0;
	return n;
}

}  // namespace

TEST_F(VisualTest, APlacementReplacesTheMatrixUnderAParentAndCompoundsWithoutOne)
{
	struct Case {
		const char* name;
		G3DFrame* parent;
		float x;  // the root's translation after a second placement at x = 1
	};
	const Case cases[] = {
		{"under the object header", nullptr, 1.0f},
		{"detached (parent all ones)", cVisual::NO_PARENT, 2.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		cVisual visual;
		const float at[4] = {1, 0, 0, 1};
		ASSERT_TRUE(visual.Create(model, c.parent, at, FORWARD));
		// A null parent stands for the object header, while NO_PARENT leaves the visual with no
		// parent frame at all.
		EXPECT_EQ(visual.parentFrame, c.parent == nullptr ? ObjectHeaderFrame : nullptr);
		EXPECT_FLOAT_EQ(visual.rootFrame->matrix[3], 1.0f);
		// The same place a second time. Under a parent the matrix is set anew and x stays 1;
		// without one the move is applied on top of the old matrix, so 1 + 1 gives 2.
		visual.SetPosition(at);
		EXPECT_FLOAT_EQ(visual.rootFrame->matrix[3], c.x);
		// The root's last child is "Effect", and a new visual is hidden.
		ASSERT_NE(visual.effectFrame, nullptr);
		EXPECT_EQ(visual.effectFrame->name, "Effect");
		EXPECT_EQ(visual.effectFrame->next, nullptr);
		EXPECT_EQ(visual.flags & cVisual::SHOWN, 0u);
		EXPECT_EQ(visual.rootFrame->flags & G3DFrame::DRAW_BITS, 0u);
	}
}

TEST_F(VisualTest, VisualsOfOneModelStandTogetherUnderTheHeader)
{
	G3DFrame* other = renderer->CreateFrame("other", 9);
	cVisual a;
	cVisual b;
	cVisual c;
	ASSERT_TRUE(a.Create(model, nullptr, ORIGIN, FORWARD));
	ASSERT_TRUE(b.Create(other, nullptr, ORIGIN, FORWARD));
	ASSERT_TRUE(c.Create(model, nullptr, ORIGIN, FORWARD));
	// Made in the order a, b, c but linked as a, c, b: a new root goes next to one of the same
	// template and not simply to an end of the list.
	EXPECT_EQ(a.rootFrame->next, c.rootFrame);
	EXPECT_EQ(c.rootFrame->next, b.rootFrame);
}

TEST_F(VisualTest, KeptHiddenWinsOverStateOneAndTheShownFlags)
{
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	visual.SetState(1);
	EXPECT_TRUE(visual.IsShown());
	EXPECT_EQ(visual.rootFrame->flags & G3DFrame::DRAW_BITS, 0x30u);
	visual.SetState(4096);
	visual.SetState(-2);
	// The same call that showed the visual above no longer does so after the two states before it.
	visual.SetState(1);
	EXPECT_EQ(visual.flags & cVisual::SHOWN, 0u);
	EXPECT_EQ(visual.rootFrame->flags & G3DFrame::DRAW_BITS, 0u);
	// Sets the bits directly, past SetState, to prove that IsShown does not go by them alone.
	visual.flags |= cVisual::SHOWN | cVisual::THROUGH_FOG;
	EXPECT_FALSE(visual.IsShown());
}

TEST_F(VisualTest, PulsesRestartAndReplaceEachOther)
{
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	visual.SetState(1024);
	Tick(300);
	visual.SetState(1024);  // restarts: 100 ms in, the needle is at its thinnest
	// 400 ms after the first call but 100 after the second, so the shape below appears only if the
	// second call restarted the pulse.
	Tick(100);
	visual.Animate();
	EXPECT_FLOAT_EQ(visual.scale[0], 0.2f);
	EXPECT_FLOAT_EQ(visual.scale[1], 5.0f);
	// The scale has to reach the frame's matrix as well as the visual's own field.
	EXPECT_FLOAT_EQ(visual.rootFrame->matrix[0], 0.2f);

	visual.SetState(2048);  // a pop-out replaces the pop-in
	// Both bits are masked and compared with one, so a pop-in left running beside the pop-out
	// would fail.
	EXPECT_EQ(visual.flags & (cVisual::POPPING_IN | cVisual::POPPING_OUT), cVisual::POPPING_OUT);
	Tick(100);
	visual.Animate();
	EXPECT_FLOAT_EQ(visual.scale[0], 0.8f);
	// 500 ms after the pop-out began it is over, and the scale is back at 1 and not at the value
	// of its last step.
	Tick(400);
	visual.Animate();
	EXPECT_EQ(visual.flags & cVisual::POPPING_OUT, 0u);
	EXPECT_FLOAT_EQ(visual.scale[1], 1.0f);
}

TEST_F(VisualTest, AFadeInReachesFullAlphaAt638Milliseconds)
{
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	visual.SetState(2);
	// The frames turn transparent at once, before any Animate, so the visual is not seen at full
	// alpha first.
	EXPECT_EQ(visual.rootFrame->modelInfo->alpha, 0);
	Tick(637);
	// A rate of 0.4 per millisecond fits both checks: 637 ms give 254.8, cut to 254, and 638 give
	// 255.2, held at 255.
	visual.Animate();
	EXPECT_EQ(visual.alpha, 254);
	EXPECT_NE(visual.flags & cVisual::FADING_IN, 0u);
	Tick(1);
	visual.Animate();
	EXPECT_EQ(visual.alpha, 255);
	EXPECT_EQ(visual.flags & cVisual::FADING_IN, 0u);
	// The child frame gets the alpha too, not just the root.
	EXPECT_EQ(visual.rootFrame->firstChild->modelInfo->alpha, 255);

	visual.SetState(4);
	Tick(638);
	visual.Animate();
	EXPECT_EQ(visual.alpha, 0);
	EXPECT_EQ(visual.flags & cVisual::FADING_OUT, 0u);
}

TEST_F(VisualTest, AnimationTimeWrapsOnlyAboveOne)
{
	// Action 3 runs from key 10 to key 30.
	const GXAction action{3, 10, 30};
	GxDescs[MODEL].SetActions(&action, 1);
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	struct Case {
		float time;
		std::int32_t key;
	};
	// The key is 10 plus 20 times the time: 0.5 gives 20, and 1.25 wraps to 0.25 and gives 15.
	// Exactly 1.0 must stay on the last key, 30; wrapping it would fall back to 10.
	for (const Case c : {Case{1.0f, 30}, Case{1.25f, 15}, Case{0.5f, 20}, Case{0.0f, 10}}) {
		SCOPED_TRACE(c.time);
		visual.SetAnimationTime(c.time, 0, 3);
		EXPECT_EQ(visual.keyFrame, c.key);
		EXPECT_EQ(visual.rootFrame->modelInfo->key, c.key);
	}
}

TEST_F(VisualTest, FramePositionsAreInTheParentsSpace)
{
	cVisual visual;
	const float at[4] = {3, 4, 5, 1};
	ASSERT_TRUE(visual.Create(model, nullptr, at, FORWARD));
	struct Case {
		const char* name;
		bool found;
		float y;
	};
	// The names differ in case from those in the template and are still found, but the whole name
	// has to match, so MUZZLE1 is not. The muzzle's y is the visual's 4 plus its own 1.
	for (const Case c : {Case{"MODEL", true, 4.0f}, Case{"muzzle", true, 5.0f}, Case{"MUZZLE1", false, 0}}) {
		SCOPED_TRACE(c.name);
		float out[4] = {};
		ASSERT_EQ(visual.GetFramePosition(out, c.name), c.found);
		if (!c.found)
			continue;
		EXPECT_FLOAT_EQ(out[0], 3.0f);
		EXPECT_FLOAT_EQ(out[1], c.y);
		EXPECT_FLOAT_EQ(out[2], 5.0f);
		EXPECT_FLOAT_EQ(out[3], 1.0f);
	}
	// With both pointers null the call has to return false, so neither may be followed on the way.
	EXPECT_FALSE(visual.GetFramePosition(nullptr, nullptr));
}

TEST_F(VisualTest, AWideFieldIsLetterboxedOnTheMinimapByAQuarterOfItsHeight)
{
	TerrainField.width = 64;
	TerrainField.height = 32;
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	const std::int32_t boxH = HudLayout::Item(HudItem::MinimapH);
	// The layout is laid out for the design height and keeps its distance from the bottom edge: a
	// window 200 pixels taller moves the box down by 200.
	const std::int32_t y0 = ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::MinimapY);
	// The field is half as high as it is wide, so it fills half of the box and leaves a quarter
	// above and below. A box 120 high would have margins of 30 and a field from 30 to 90.
	const std::int32_t margin = boxH / 4;
	std::int32_t x = 0;
	std::int32_t y = 0;
	ASSERT_TRUE(visual.MinimapMarkPoint(x, y));
	EXPECT_EQ(x, HudLayout::MinimapX());
	EXPECT_EQ(y, y0 + margin);
	visual.position[2] = 32 * G3DField::CELL_SIZE;  // the far edge
	ASSERT_TRUE(visual.MinimapMarkPoint(x, y));
	EXPECT_EQ(y, y0 + boxH - margin);
}

TEST_F(VisualTest, FieldLightingOutsideOrWithoutAFieldIsSafe)
{
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	struct Case {
		const char* name;
		std::int32_t side;
		float x;
		std::uint8_t level;
	};
	const Case cases[] = {
		{"no field: full light", 0, 1.0f, 0xFF},
		{"left of the field: the first corner", 2, -3.0f, 0x11},
		{"far beyond: the first corner", 2, 1e30f, 0x11},
		{"inside", 2, 3.0f, 0x22},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TerrainField.width = c.side;
		TerrainField.height = c.side;
		// Light is kept per corner: 2 by 2 cells have 9. Without a field the array is empty, so
		// even reading the first corner would be out of bounds.
		TerrainField.currentLight.assign(c.side == 0 ? 0 : 9, 0x11);
		if (c.side != 0)
			TerrainField.currentLight[1] = 0x22;
		visual.position[0] = c.x;
		visual.ApplyFieldLighting();
		EXPECT_EQ(visual.rootFrame->modelInfo->colour[1], c.level);
	}
}

TEST_F(VisualTest, FramesKeepTheirGroundLightWhenTheFramesQueueIsEmptied)
{
	cVisual visual;
	ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
	TerrainField.width = 4;
	TerrainField.height = 4;
	TerrainField.currentLight.assign(25, 0x80);
	// Position, radius 3 and colour. The visual at the origin is about 1.4 away and so within
	// reach.
	TerrainField.QueueLight({1, 0, 1, 3, 0xFF123456});
	visual.ApplyFieldLighting();
	TerrainField.ResetDecalQueues();
	// The queue's slot is overwritten by the next frame's lights; the frame's record is not.
	TerrainField.lightDecals[0] = {50, 0, 50, 1, 0};
	const G3DPointLight* light = visual.rootFrame->modelInfo->light;
	// The frames point at the visual's own copy of the light and not into the field's queue, which
	// is reused.
	ASSERT_EQ(light, &visual.fieldLight);
	EXPECT_FLOAT_EQ(light->radius, 3.0f);
	EXPECT_EQ(light->colour, 0xFF123456u);

	// No light in reach the next frame: the frames drop it.
	visual.ApplyFieldLighting();
	// The pointer itself has to be cleared; the old record in the visual would otherwise go on
	// lighting the frames.
	EXPECT_EQ(visual.rootFrame->modelInfo->light, nullptr);
}

TEST_F(VisualTest, ALightEffectThatStopsFollowingLeavesNoLightOnTheFrames)
{
	struct Case {
		const char* name;
		bool detachAll;
	};
	for (const Case c : {Case{"stopped", false}, Case{"detached", true}}) {
		SCOPED_TRACE(c.name);
		cVisual visual;
		ASSERT_TRUE(visual.Create(model, nullptr, ORIGIN, FORWARD));
		const float colour[4] = {255, 255, 255, 255};
		const float where[4] = {-1, -1, -1, 0};
		visual.AttachEffect(new G3DEILight(colour, 0, 2, 1, where, 1, 1, 1), 0);
		// What the light effect puts on its owner's frames.
		const G3DPointLight record{0, 0, 0, 2, 0xFFFFFFFF};
		// Set by hand, since no effect update runs in this test. The record is a local that
		// outlives the checks of its round.
		visual.rootFrame->SetPointLight(&record);
		if (c.detachAll)
			visual.DetachEffects();
		else
			visual.StopEffect(EFFECT_LIGHT, true);
		// Root and child are both checked, and for both the pointer and the flag, as one could be
		// cleared without the other.
		for (const G3DFrame* f : {visual.rootFrame, visual.rootFrame->firstChild}) {
			EXPECT_EQ(f->modelInfo->light, nullptr);
			EXPECT_EQ(f->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
		}
		ClearEffects(1);
	}
}

TEST_F(VisualTest, EffectsThatSurviveTheirOwnerAreDetachedTheOthersFinished)
{
	auto visual = std::make_unique<cVisual>();
	ASSERT_TRUE(visual->Create(model, nullptr, ORIGIN, FORWARD));
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	// The raw pointers stay usable after the visual is destroyed, because attached effects are
	// held by the effect lists and not by their owner.
	auto* tail = new G3DETail(nullptr, 16, d, ORIGIN, 0);
	auto* shadow = new G3DEShadow(1, -1, -1);
	auto* mark = new G3DESelectMark(0, 0xFFFFFFFF, 1);
	visual->AttachEffect(tail, 0);
	visual->AttachEffect(shadow, 0);
	visual->AttachEffect(mark, 500);  // still in the delayed queue

	visual->StopEffect(EFFECT_SELECT_MARK, false);
	// The stop reaches an effect that is still waiting in the queue and has never run.
	EXPECT_EQ(mark->owner, G3DEffect::DETACHED);
	EXPECT_EQ(mark->stopping, 1);

	visual.reset();
	EXPECT_EQ(tail->owner, G3DEffect::DETACHED);
	EXPECT_EQ(tail->stopping, 1);
	// Null marks an effect that ends with its owner, in contrast to DETACHED for the tail, which
	// carries on alone until it has stopped.
	EXPECT_EQ(shadow->owner, nullptr);
}

TEST_F(VisualTest, AModelVisualTakesItsTemplateAndAModelIdBeyondTheTableFails)
{
	cVisual visual;
	// One past the last id and one before the first. The same visual can still be created properly
	// after both failures.
	EXPECT_FALSE(visual.CreateFromModel(668, nullptr, ORIGIN, FORWARD));
	EXPECT_FALSE(visual.CreateFromModel(-1, nullptr, ORIGIN, FORWARD));
	ASSERT_TRUE(visual.CreateFromModel(MODEL, nullptr, ORIGIN, FORWARD));
	EXPECT_EQ(visual.rootFrame->templateId, MODEL);
	G3DFrame* attached = visual.AttachModel(MODEL);
	ASSERT_NE(attached, nullptr);
	EXPECT_EQ(attached->parent, visual.effectFrame);
	EXPECT_EQ(visual.AttachModel(668), nullptr);
	// The root has this template id as well, yet only the attached part goes.
	EXPECT_TRUE(visual.RemovePart(MODEL));
	EXPECT_EQ(visual.effectFrame->firstChild, nullptr);
	// A plain child goes by template id -1, but "Effect" is no part.
	EXPECT_TRUE(visual.RemovePart(-1));
	// The named child is gone by now, so there is nothing left that counts as a part.
	EXPECT_FALSE(visual.RemovePart(-1));
	EXPECT_EQ(visual.rootFrame->firstChild, visual.effectFrame);
	EXPECT_EQ(OwnedCount(visual, EFFECT_LIGHT), 0u);
}

TEST_F(VisualTest, APortraitPutsTheScenesViewportAndMatricesBack)
{
	// Writes a model file with a single quad, because a portrait needs real geometry to frame and
	// the fixture's template has none.
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "unit", gx_writer::Identity());
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(0.5f)});
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes("unit.gx", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
	G3DFrame* unit = renderer->CreateFrame("unit", 8);
	ASSERT_TRUE(LoadModelFile("unit.gx", unit));

	cVisual visual;
	ASSERT_TRUE(visual.Create(unit, nullptr, ORIGIN, FORWARD));
	// Viewport and matrices are saved before anything is drawn, as the state the portrait has to
	// put back.
	const G3DRect viewport = renderer->GetViewport();
	float projection[16];
	float modelView[16];
	std::memcpy(projection, TransformState.projection, sizeof projection);
	std::memcpy(modelView, TransformState.modelView, sizeof modelView);

	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	// The portrait is drawn from within the 2D state, so it has to switch to 3D by itself.
	renderer->Begin2D();
	visual.RenderPortrait(100, 100, 200, 100);
	visual.RenderPortrait(100, 100, 200, 100);  // the cached box
	renderer->EndFrame();
	renderer->Present();

	const G3DRect after = renderer->GetViewport();
	EXPECT_EQ(after.x, viewport.x);
	EXPECT_EQ(after.y, viewport.y);
	EXPECT_EQ(after.width, viewport.width);
	EXPECT_EQ(after.height, viewport.height);
	// A comparison byte by byte: the matrices must come back exactly, not merely within rounding.
	EXPECT_EQ(std::memcmp(projection, TransformState.projection, sizeof projection), 0);
	EXPECT_EQ(std::memcmp(modelView, TransformState.modelView, sizeof modelView), 0);
	EXPECT_FALSE(renderer->in2D);  // the portrait left the 2D state
}
