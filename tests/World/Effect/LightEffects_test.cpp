// The light, blob-shadow and selection-mark effects on a clock the test moves: the light
// curves with their ends, switches and pulses, periods of 0, lights on the ground and on a
// model's frames (and the frames let go of a light that is destroyed early), the shadow and
// the mark under shown and hidden owners, the queue limit, the selection ring; and on the
// real device a ground light that lights the terrain under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"
#include "World/WorldDeviceSupport.h"

namespace {

constexpr std::uint32_t START = 10000;  // the frame tick of a test's first frame
const float GREY128[4] = {128, 128, 128, 255};
const float AT[3] = {5, 0, 5};

// An open field of 8 x 8 cells without terrain, every cell in view and seen (or not seen).
void OpenField(bool seen)
{
	TerrainField = G3DField();
	TerrainField.width = 8;
	TerrainField.height = 8;
	TerrainField.inView.assign(64, 1);
	TerrainField.seen.assign(64, seen ? 1 : 0);
}

class LightEffectsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		OpenField(true);
		unit->position[0] = 7;
		unit->position[1] = 1;
		unit->position[2] = 9;
	}
	void TearDown() override
	{
		ClearEffects(1);
		EffectHeaderFrame = nullptr;
		TerrainField = G3DField();
	}

	// One frame at start + ms: the queues emptied, then every effect updated.
	void Frame(std::uint32_t ms)
	{
		TerrainField.ResetDecalQueues();
		renderer->frameTick = START + ms;
		UpdateEffects();
	}
	// A light owned by the unit, in the list; kept by the list.
	G3DEILight* OwnedLight(std::uint8_t kind, float radius, float period, float amplitude = 0, float pulse = 0,
		std::uint8_t onGround = 1, const float* colour = GREY128)
	{
		auto* light = new G3DEILight(colour, kind, radius, period, AT, amplitude, pulse, onGround);
		light->owner = unit.get();
		AddEffect(light, 0);
		return light;
	}
	// A frame with model information, as a prepared model's frames have.
	G3DFrame* ModelFrame(const char* name)
	{
		G3DFrame* frame = renderer->CreateFrame(name, -1);
		frame->modelInfo = new G3DModelInfo;
		return frame;
	}
	static bool Listed(const G3DEffect* effect)
	{
		for (const G3DEffect* e : *EffectList)
			if (e == effect)
				return true;
		return false;
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	std::unique_ptr<cVisual> unit{new cVisual};
};

}  // namespace

TEST_F(LightEffectsTest, TheParabolaPeaksHalfWayAndTheLightEndsAfterItsPeriod)
{
	G3DEILight* light = OwnedLight(G3DEILight::CURVE_PARABOLA, 4.0f, 1.0f);
	Frame(0);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);  // radius 0: nothing
	Frame(250);
	ASSERT_EQ(TerrainField.lightDecalCount, 1u);
	EXPECT_FLOAT_EQ(TerrainField.lightDecals[0].radius, 3.0f);
	// The ground light follows its owner.
	EXPECT_EQ(TerrainField.lightDecals[0].x, 7.0f);
	EXPECT_EQ(TerrainField.lightDecals[0].y, 1.0f);
	EXPECT_EQ(TerrainField.lightDecals[0].z, 9.0f);
	EXPECT_EQ(TerrainField.lightDecals[0].colour, 0xFF808080u);
	Frame(500);
	EXPECT_FLOAT_EQ(TerrainField.lightDecals[0].radius, 4.0f);
	Frame(1000);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);
	EXPECT_EQ(light->light.radius, 0.0f);
	Frame(1001);
	EXPECT_EQ(light->owner, nullptr);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);
	Frame(1002);
	EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(LightEffectsTest, TheDimmingCurveGrowsWhileItsGreyDarkensAndKeepsItsAlpha)
{
	const float grey[4] = {128, 128, 128, 200};
	OwnedLight(G3DEILight::CURVE_DIMMING, 4.0f, 1.0f, 0, 0, 1, grey);
	Frame(0);
	Frame(500);
	ASSERT_EQ(TerrainField.lightDecalCount, 1u);
	EXPECT_FLOAT_EQ(TerrainField.lightDecals[0].radius, 2.0f);
	EXPECT_EQ(TerrainField.lightDecals[0].colour, 0xC8404040u);
}

TEST_F(LightEffectsTest, TheOtherCurvesFollowTheirFormulas)
{
	struct Case {
		std::uint8_t kind;
		std::uint32_t at;
		float radius;
	};
	const Case cases[] = {
		{G3DEILight::CURVE_SHRINK, 250, 3.0f},
		{G3DEILight::CURVE_SQUARE_GROW, 500, 1.0f},
		{G3DEILight::CURVE_SQUARE_SHRINK, 500, 1.0f},
		{G3DEILight::CURVE_SQUARE_SHRINK, 0, 4.0f},
		{9, 700, 4.0f},  // beyond the curves: the radius it was made with
		// The pillar bit does not change the curve.
		{G3DEILight::CURVE_SHRINK | G3DEILight::PILLAR, 250, 3.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.kind));
		SCOPED_TRACE(c.at);
		ClearEffects(1);
		OwnedLight(c.kind, 4.0f, 1.0f);
		Frame(0);
		Frame(c.at);
		ASSERT_EQ(TerrainField.lightDecalCount, 1u);
		EXPECT_FLOAT_EQ(TerrainField.lightDecals[0].radius, c.radius);
		// A pillar stands at no height, so that the ground takes its whole radius.
		EXPECT_EQ(TerrainField.lightDecals[0].y, (c.kind & G3DEILight::PILLAR) != 0 ? G3DField::DECAL_NO_HEIGHT : 1.0f);
	}
}

TEST_F(LightEffectsTest, APulseToTheEndSwitchesToAShortShrinkWhenLessThan200MsAreLeft)
{
	G3DEILight* light = OwnedLight(G3DEILight::CURVE_PULSE_TO_END | G3DEILight::PILLAR, 2.0f, 2.0f, 0.5f, 0.5f);
	Frame(0);
	Frame(1800);
	EXPECT_EQ(light->kind & G3DEILight::CURVE_BITS, G3DEILight::CURVE_PULSE_TO_END);
	Frame(1801);
	EXPECT_EQ(light->kind, G3DEILight::CURVE_SHRINK | G3DEILight::PILLAR);
	EXPECT_EQ(light->periodMs, 200u);
	EXPECT_EQ(light->startTick, START + 1801);
	// The switching frame still shows the pulse: 1801 ms are 3.602 pulses of 500 ms.
	ASSERT_EQ(TerrainField.lightDecalCount, 1u);
	const float pulse = 2.0f * (1.0f + 0.5f * std::sin(1801.0f * 0.72f * 3.14159265f / 180.0f));
	EXPECT_NEAR(TerrainField.lightDecals[0].radius, pulse, 1e-3f);
	Frame(1901);
	EXPECT_FLOAT_EQ(TerrainField.lightDecals[0].radius, 1.0f);
	Frame(2002);
	EXPECT_EQ(light->owner, nullptr);
}

TEST_F(LightEffectsTest, APulseOfHalfASecondRunsTwiceASecondBetweenHalfAndOneAndAHalfRadii)
{
	OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f, 0.5f, 0.5f);
	Frame(0);
	const struct {
		std::uint32_t at;
		float radius;
	} cases[] = {{0, 2.0f}, {125, 3.0f}, {250, 2.0f}, {375, 1.0f}, {625, 3.0f}, {875, 1.0f}, {1000, 2.0f}, {60125, 3.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ASSERT_EQ(TerrainField.lightDecalCount, 1u);
		EXPECT_NEAR(TerrainField.lightDecals[0].radius, c.radius, 2e-3f);
	}
}

TEST_F(LightEffectsTest, PeriodsOfZeroNeverEndAndKeepTheRadiusTheLightWasMadeWith)
{
	for (std::uint8_t kind = 0; kind <= G3DEILight::CURVE_PULSE; ++kind) {
		SCOPED_TRACE(static_cast<int>(kind));
		ClearEffects(1);
		// No period and, for the pulses, no pulse period either.
		G3DEILight* light = OwnedLight(kind, 3.0f, 0.0f, 0.5f, 0.0f);
		EXPECT_EQ(light->periodMs, 0u);
		EXPECT_EQ(light->pulseRate, 0.0f);
		for (std::uint32_t at : {0u, 1u, 199u, 500u, 3600000u}) {
			Frame(at);
			ASSERT_EQ(TerrainField.lightDecalCount, 1u);
			EXPECT_EQ(TerrainField.lightDecals[0].radius, 3.0f);
			EXPECT_EQ(TerrainField.lightDecals[0].colour, 0xFF808080u);
			EXPECT_EQ(light->owner, unit.get());
		}
	}
	// Periods too short for a millisecond, negative or no number have no end either, and
	// pulse periods that are not positive give no pulse.
	const float nan = std::nanf("");
	for (float period : {0.0004f, -1.0f, nan}) {
		const G3DEILight light(GREY128, 0, 1.0f, period, AT, 1.0f, 0.5f, 1);
		EXPECT_EQ(light.periodMs, 0u);
	}
	for (float pulse : {-1.0f, nan}) {
		const G3DEILight light(GREY128, 0, 1.0f, 1.0f, AT, 1.0f, pulse, 1);
		EXPECT_EQ(light.pulseRate, 0.0f);
	}
}

TEST_F(LightEffectsTest, AColourIsTruncatedIntoItsBytesAndALightStartsDetached)
{
	const float colour[4] = {254.9f, 1.5f, 300.0f, -4.0f};
	G3DEILight light(colour, 0, 1.0f, 0.25f, AT, 1.0f, 2.0f, 0);
	EXPECT_EQ(light.owner, G3DEffect::DETACHED);
	EXPECT_EQ(light.baseColour, 0x00FE01FFu);
	EXPECT_EQ(light.periodMs, 250u);
	EXPECT_FLOAT_EQ(light.pulseRate, 0.18f);
	EXPECT_EQ(light.light.x, 5.0f);
	EXPECT_EQ(light.GetType(), 0);
	EXPECT_TRUE(light.SurvivesOwner());
}

TEST_F(LightEffectsTest, ALightOfNoRadiusIsNeitherPushedNorAttached)
{
	G3DFrame* root = ModelFrame("root");
	unit->rootFrame = root;
	for (float radius : {0.0f, -2.0f}) {
		SCOPED_TRACE(radius);
		ClearEffects(1);
		OwnedLight(G3DEILight::CURVE_PULSE, radius, 0.0f, 0.5f, 1.0f, 1);
		OwnedLight(G3DEILight::CURVE_PULSE, radius, 0.0f, 0.5f, 1.0f, 0);
		for (std::uint32_t at : {0u, 250u, 500u}) {
			Frame(at);
			EXPECT_EQ(TerrainField.lightDecalCount, 0u);
			EXPECT_EQ(root->modelInfo->light, nullptr);
		}
	}
}

TEST_F(LightEffectsTest, DetachedLightsShowOnlyWhereTheGroundIsSeenAndPulsesShrinkOutAtOnce)
{
	auto* plain = new G3DEILight(GREY128, G3DEILight::CURVE_SHRINK, 4.0f, 1.0f, AT, 0, 0, 1);
	AddEffect(plain, 0);
	Frame(0);
	ASSERT_EQ(TerrainField.lightDecalCount, 1u);
	EXPECT_EQ(TerrainField.lightDecals[0].x, 5.0f);  // a detached light stays where it was made
	OpenField(false);
	Frame(100);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);
	OpenField(true);

	// A pulse keeps its last radius in the frame it loses its owner, then shrinks in 100 ms.
	G3DEILight* pulse = OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f, 0.5f, 0.5f);
	Frame(1125);  // its first frame: t = 0
	pulse->owner = G3DEffect::DETACHED;
	TerrainField.ResetDecalQueues();
	Frame(1200);
	EXPECT_EQ(pulse->kind, G3DEILight::CURVE_SHRINK);
	EXPECT_EQ(pulse->periodMs, 100u);
	EXPECT_FLOAT_EQ(pulse->light.radius, 2.0f);
	Frame(1250);
	EXPECT_FLOAT_EQ(pulse->light.radius, 1.0f);
	Frame(1301);
	EXPECT_EQ(pulse->owner, nullptr);
}

TEST_F(LightEffectsTest, AHiddenOwnerShowsNoLightShadowOrMark)
{
	unit->flags = 0;
	OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f);
	unit->AttachEffect(new G3DEShadow(1.5f, -1, -1), 0);
	unit->AttachEffect(new G3DESelectMark(0, 0xFF00FF00u, 1.5f), 0);
	Frame(0);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);
	EXPECT_EQ(TerrainField.shadowDecalCount, 0u);
	EXPECT_EQ(TerrainField.selectMarkDecalCount, 0u);
	// Shown through the fog, or shown: all three.
	for (std::uint32_t flags : {cVisual::THROUGH_FOG, cVisual::SHOWN}) {
		unit->flags = flags;
		Frame(10);
		EXPECT_EQ(TerrainField.lightDecalCount, 1u);
		ASSERT_EQ(TerrainField.shadowDecalCount, 1u);
		EXPECT_EQ(TerrainField.selectMarkDecalCount, 1u);
	}
	const DiscDecal& shadow = TerrainField.shadowDecals[0];
	EXPECT_EQ(shadow.x, 7.0f);
	EXPECT_EQ(shadow.y, 1.0f);
	EXPECT_EQ(shadow.z, 9.0f);
	EXPECT_EQ(shadow.radius, 1.5f);
	EXPECT_EQ(shadow.colour, 0xFFFFFFFFu);
	// Kept hidden wins over shown.
	unit->flags = cVisual::SHOWN | cVisual::KEPT_HIDDEN;
	Frame(20);
	EXPECT_EQ(TerrainField.shadowDecalCount, 0u);
}

TEST_F(LightEffectsTest, EveryQueueTakes167EntriesAFrame)
{
	for (int i = 0; i < 170; ++i) {
		OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f);
		unit->AttachEffect(new G3DEShadow(1.0f, -1, -1), 0);
		unit->AttachEffect(new G3DESelectMark(0, 0xFFFFFFFFu, 1.0f), 0);
	}
	Frame(0);
	EXPECT_EQ(TerrainField.lightDecalCount, 167u);
	EXPECT_EQ(TerrainField.shadowDecalCount, 167u);
	EXPECT_EQ(TerrainField.selectMarkDecalCount, 167u);
}

TEST_F(LightEffectsTest, ASelectionDiscPulsesBetweenItsRadiusAndFourFifthsOfIt)
{
	renderer->frameTick = START;
	auto* mark = new G3DESelectMark(0, 0xFF00FF00u, 2.0f);
	EXPECT_EQ(mark->ring, nullptr);
	unit->AttachEffect(mark, 0);
	const struct {
		std::uint32_t at;
		float radius;
	} cases[] = {{0, 2.0f}, {200, 1.7f}, {400, 1.6f}, {800, 2.0f}, {1200, 1.6f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ASSERT_EQ(TerrainField.selectMarkDecalCount, 1u);
		EXPECT_NEAR(TerrainField.selectMarkDecals[0].radius, c.radius, 1e-5f);
		EXPECT_EQ(TerrainField.selectMarkDecals[0].colour, 0xFF00FF00u);
		EXPECT_EQ(TerrainField.selectMarkDecals[0].x, 7.0f);
	}
	// Detached, it shows nothing (and does not survive its owner).
	mark->owner = G3DEffect::DETACHED;
	Frame(1300);
	EXPECT_EQ(TerrainField.selectMarkDecalCount, 0u);
	EXPECT_FALSE(mark->SurvivesOwner());
	EXPECT_EQ(mark->GetType(), 17);
}

TEST_F(LightEffectsTest, ASelectionRingIsAColouredCloneUnderTheEffectHeaderThatFollowsItsOwner)
{
	EffectHeaderFrame = renderer->CreateFrame("EffectHeader", -1);
	G3DFrame* ringTemplate = renderer->CreateFrame("ring", G3DESelectMark::RING_MODEL);
	ringTemplate->AddChild(ModelFrame("band"));
	renderer->templateFrames[G3DESelectMark::RING_MODEL] = ringTemplate;

	renderer->frameTick = START;
	auto* mark = new G3DESelectMark(1, 0xFF112233u, 2.0f);
	G3DFrame* ring = mark->ring;
	ASSERT_NE(ring, nullptr);
	EXPECT_NE(ring, ringTemplate);
	EXPECT_EQ(ring->parent, EffectHeaderFrame);
	ASSERT_NE(ring->firstChild, nullptr);
	EXPECT_NE(ring->firstChild->flags & G3DFrame::FLAG_OVERRIDE_COLOUR, 0u);
	EXPECT_EQ(ring->firstChild->modelInfo->colour[0], 0x33);
	EXPECT_EQ(ring->firstChild->modelInfo->colour[2], 0x11);
	unit->AttachEffect(mark, 0);

	Frame(400);
	EXPECT_EQ(TerrainField.selectMarkDecalCount, 0u);  // the ring is the mark
	EXPECT_FLOAT_EQ(ring->matrix[0], 1.6f);
	EXPECT_FLOAT_EQ(ring->matrix[5], 1.6f);
	EXPECT_FLOAT_EQ(ring->matrix[10], 1.6f);
	EXPECT_EQ(ring->matrix[1], 0.0f);
	EXPECT_EQ(ring->matrix[3], 7.0f);
	EXPECT_EQ(ring->matrix[7], 1.0f);
	EXPECT_EQ(ring->matrix[11], 9.0f);
	EXPECT_EQ(ring->flags & G3DFrame::DRAW_BITS, 0x30u);
	unit->flags = 0;
	unit->position[0] = 3;
	Frame(800);
	EXPECT_EQ(ring->flags & G3DFrame::DRAW_BITS, 0u);
	EXPECT_EQ(ring->firstChild->flags & G3DFrame::DRAW_BITS, 0u);
	EXPECT_FLOAT_EQ(ring->matrix[0], 2.0f);
	EXPECT_EQ(ring->matrix[3], 3.0f);

	// The mark takes its ring with it.
	ClearEffects(1);
	EXPECT_EQ(EffectHeaderFrame->firstChild, nullptr);
}

TEST_F(LightEffectsTest, AModelLightLightsTheOwnersFramesUntilItsPeriodEnds)
{
	G3DFrame* root = ModelFrame("root");
	G3DFrame* part = ModelFrame("part");
	root->AddChild(part);
	unit->rootFrame = root;
	G3DEILight* light = OwnedLight(G3DEILight::CURVE_SHRINK, 4.0f, 1.0f, 0, 0, 0);
	Frame(0);
	EXPECT_EQ(TerrainField.lightDecalCount, 0u);
	EXPECT_EQ(root->modelInfo->light, &light->light);
	EXPECT_EQ(part->modelInfo->light, &light->light);
	EXPECT_NE(part->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
	// A model light keeps the place it was made at.
	EXPECT_EQ(light->light.x, 5.0f);
	Frame(1001);
	EXPECT_EQ(root->modelInfo->light, nullptr);
	EXPECT_EQ(part->modelInfo->light, nullptr);
	EXPECT_EQ(root->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
	EXPECT_EQ(light->owner, nullptr);
}

TEST_F(LightEffectsTest, FramesLetGoOfAModelLightThatIsDestroyedEarly)
{
	G3DFrame* root = ModelFrame("root");
	G3DFrame* part = ModelFrame("part");
	root->AddChild(part);
	unit->rootFrame = root;
	// Another light's record on a frame of another model stays where it is.
	const G3DPointLight other;
	G3DFrame* stranger = ModelFrame("stranger");
	stranger->SetPointLight(&other);

	enum class End { ClearAtOnce, ClearToNextUpdate, OwnerChangedFirst };
	for (End end : {End::ClearAtOnce, End::ClearToNextUpdate, End::OwnerChangedFirst}) {
		SCOPED_TRACE(static_cast<int>(end));
		OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f, 0, 0, 0);
		Frame(0);
		ASSERT_NE(part->modelInfo->light, nullptr);
		switch (end) {
		case End::ClearAtOnce:  // a map change
			ClearEffects(1);
			break;
		case End::ClearToNextUpdate:  // the owners are nulled first, the light goes a frame later
			ClearEffects(0);
			Frame(10);
			break;
		case End::OwnerChangedFirst:  // the object took another visual; the light runs on detached
			(*EffectList->begin())->owner = G3DEffect::DETACHED;
			Frame(10);
			ClearEffects(1);
			break;
		}
		EXPECT_EQ(EffectCount(), 0u);
		EXPECT_EQ(root->modelInfo->light, nullptr);
		EXPECT_EQ(part->modelInfo->light, nullptr);
		EXPECT_EQ(part->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
		EXPECT_EQ(stranger->modelInfo->light, &other);
	}
	// A light destroyed after its renderer has gone touches no frame.
	OwnedLight(G3DEILight::CURVE_PULSE, 2.0f, 0.0f, 0, 0, 0);
	Frame(0);
	unit->rootFrame = nullptr;
	renderer.reset();
	ClearEffects(1);
	EXPECT_EQ(EffectCount(), 0u);
}

// ---- on the real device ----

namespace {


class GroundLightTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		ClearEffects(1);
		renderer->specialEffects = true;
		WriteFileBytes("grey.bmp", SolidBmp(0x40, 0x40, 0x40));
		WriteFileBytes("disc.bmp", DiscBmp());
		savedCamera = Camera;
	}
	void TearDown() override
	{
		ClearEffects(1);
		if (disc != nullptr)
			renderer->ReleaseTexture(disc);
		TerrainField = G3DField();
		Camera = savedCamera;
		RendererTest::TearDown();
	}

	// A flat grey field of 8 x 8 cells at full light, seen from above its middle.
	bool LoadField()
	{
		fld_writer::Field f;
		f.width = 8;
		f.height = 8;
		f.materials = {fld_writer::MaterialChunk("grey.bmp")};
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("map.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		TerrainField.fullBright = 1;
		if (!TerrainField.Load(L"map.fld"))
			return false;
		disc = renderer->LoadTexture("disc.bmp");
		TerrainField.decalTextures[G3DField::DECAL_LIGHT] = disc;
		Camera.lookAt[0] = 10, Camera.lookAt[1] = 0, Camera.lookAt[2] = 10;
		Camera.eye[0] = 10, Camera.eye[1] = 60, Camera.eye[2] = 10 + 60 * 0.3f;
		Camera.up[0] = 0, Camera.up[1] = 1, Camera.up[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.nearPlane = 1;
		Camera.farPlane = 400;
		return true;
	}
	std::vector<std::uint32_t> Scene()
	{
		return RenderSceneFrame(*renderer, width);
	}
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float z) const
	{
		const float* m = renderer->viewProjection;
		const float w = m[12] * x + m[14] * z + m[15];
		const float sx = ((m[0] * x + m[2] * z + m[3]) / w + 1.0f) * renderer->halfViewport[0];
		const float sy = -((m[4] * x + m[6] * z + m[7]) / w - 1.0f) * renderer->halfViewport[1];
		return pixels.at(static_cast<std::size_t>(sy) * width + static_cast<std::size_t>(sx));
	}

	G3DTexture* disc = nullptr;
	std::uint32_t width = 0;
	CameraState savedCamera;
};

}  // namespace

TEST_F(GroundLightTest, AGroundLightLightsTheTerrainUnderItsOwner)
{
	ASSERT_TRUE(LoadField());
	std::unique_ptr<cVisual> unit(new cVisual);
	unit->position[0] = 10;
	unit->position[2] = 10;
	// A steady light of radius 5 standing on the ground, and the same as a pillar from above.
	for (float height : {0.0f, 3.0f}) {
		SCOPED_TRACE(height);
		ClearEffects(1);
		unit->position[1] = height;
		const std::uint8_t kind = height > 0 ? G3DEILight::CURVE_PULSE | G3DEILight::PILLAR : G3DEILight::CURVE_PULSE;
		auto* light = new G3DEILight(GREY128, kind, 5.0f, 0.0f, AT, 0.0f, 0.0f, 1);
		unit->AttachEffect(light, 0);
		const auto pixels = Scene();
		const std::uint32_t ground = At(pixels, 3.0f, 3.0f);
		EXPECT_NEAR(ground & 0xFF, 0x40u, 4u);
		EXPECT_EQ(At(pixels, 14.3f, 10.0f), ground + 0x808080u);
		EXPECT_EQ(At(pixels, 10.0f, 10.0f), ground + 0x808080u);
		EXPECT_EQ(At(pixels, 15.4f, 10.0f), ground);
	}
	// Once the owner is hidden the ground is plain again.
	unit->flags = 0;
	const auto hidden = Scene();
	EXPECT_EQ(At(hidden, 10.0f, 10.0f), At(hidden, 3.0f, 3.0f));
	ClearEffects(1);
}
