// The scene render on the real device, read back: GX quads in front of the camera through
// the scene and through the immediate draw, a blended quad drawn after the opaque ones, an
// animated model at its keys, a full mesh batch flushed before the next item and a mesh
// too large for it skipped; the order of the scene's steps with and without weather; and
// the objects' visibility and fog-of-war sight markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Fs/TestObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/BattleServices.h"
#include "GxWriter.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DWeather.h"
#include "RenderTestSupport.h"
#include "World/View/Camera.h"
#include "World/View/CameraView.h"
#include "World/Terrain/G3DField.h"
#include "World/Model/GXDesc.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

using namespace gx_writer;

namespace {

// Three fixtures drive the renderer from different depths. SceneRenderTest takes the whole path on
// a device: model bytes are written to a file, loaded into a frame, hung under the scene root,
// drawn and read back as pixels. ObjectVisibilityTest and MeshBatchTest create a G3D without a
// device, call a single step directly and inspect what it leaves in the terrain field, the visuals
// or the mesh batch. Much of the state involved is global (camera, weather, model descriptors,
// terrain, alliances, batch), so a test that changes it has to put it back before the next one
// runs.
constexpr std::uint32_t RED = 0xFF0000;

// Bytes are pushed blue first because a 24-bit BMP stores its pixels that way. A row of 4 pixels
// takes 12 bytes, already a multiple of four, so the data needs no row padding.
std::vector<std::uint8_t> SolidBmp(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i) {
		pixels.push_back(b);
		pixels.push_back(g);
		pixels.push_back(r);
	}
	return MakeBmp(4, 4, 24, pixels);
}

// A unit quad (half side 1) textured with one file, optionally with a baked animation.
std::string QuadModel(const std::string& texture, const std::vector<Matrix>& keys = {})
{
	Writer w;
	w.FrameHead(FRAME, "quad", Identity());
	Material material;
	material.textureKind = TEXTURE_RAW;
	material.texture = texture;
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {material}).Mesh(MESH_BOXED, {Quad(1.0f)});
	if (!keys.empty()) {
		std::vector<std::uint16_t> indices;
		// Index i names key i, so the stored keys play in the order given and SetKeyFrame(i)
		// should show keys[i].
		for (std::size_t i = 0; i < keys.size(); ++i)
			indices.push_back(static_cast<std::uint16_t>(i));
		w.Animation(ANIMATION_INDEXED, keys, indices);
	}
	w.End();
	return w.Bytes();
}

void WriteText(const std::string& path, const std::string& bytes)
{
	WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The trace sink is a plain function pointer and cannot carry a fixture's this, so the steps are
// collected in a variable at namespace scope. It keeps growing until a test clears it.
std::vector<std::string> TracedSteps;
void RecordStep(const char* step) { TracedSteps.emplace_back(step); }

class SceneRenderTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		WriteFileBytes("red.bmp", SolidBmp(255, 0, 0));
		// Both textures must be on disk before Load, since the models name them by file only.
		WriteFileBytes("blue.bmp", SolidBmp(0, 0, 255));
		// Looking from +z at the origin, 5 units away.
		savedCamera = Camera;
		// With the eye on the z axis the origin projects to the middle of the 1024 by 768 picture,
		// which is why the tests sample (512, 384). A larger z is nearer to the camera.
		Camera.eye[0] = 0;
		Camera.eye[1] = 0;
		Camera.eye[2] = 5;
		Camera.lookAt[0] = Camera.lookAt[1] = Camera.lookAt[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.farPlane = 100;
	}
	void TearDown() override
	{
		// The frames are released while the renderer still exists; the base TearDown comes last
		// for that reason.
		for (G3DFrame* frame : models)
			renderer->ReleaseFrame(frame);
		Camera = savedCamera;
		RendererTest::TearDown();
	}

	// Writes the model to disk and reads it back through the real loader. With inScene false the
	// frame stays out of the scene tree, yet it still enters models, so TearDown releases it
	// either way. A failed load is reported but does not stop the test.
	G3DFrame* Load(const std::string& name, const std::string& bytes, bool inScene = true)
	{
		WriteText(name, bytes);
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		EXPECT_TRUE(G3DXFile::LoadGX(name.c_str(), frame));
		if (inScene)
			SceneRootFrame->AddChild(frame);
		models.push_back(frame);
		return frame;
	}

	// One frame cleared to black, drawn by draw, read back.
	template <class Draw>
	std::vector<std::uint32_t> Frame(Draw draw)
	{
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		draw();
		renderer->EndFrame();
		// The back buffer is read after EndFrame, when drawing is complete, and before Present,
		// after which its contents can no longer be relied on. The call also stores the row width
		// that At needs.
		std::vector<std::uint32_t> pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
		return pixels;
	}
	std::vector<std::uint32_t> Scene()
	{
		return Frame([this] { renderer->RenderScene(); });
	}
	// Uses the width of the latest Frame, so a picture has to be drawn first. A coordinate past
	// the end of the picture throws through vector::at instead of reading foreign memory.
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) const
	{
		return pixels.at(static_cast<std::size_t>(y) * width + x);
	}

	// A model of n copies of a quad of half side 0.5 (4 n vertices, 6 n indices) at x,
	// textured red.
	G3DFrame* QuadStack(std::uint32_t n, float x)
	{
		G3DMesh* mesh = renderer->CreateMesh();
		mesh->meshFrameCount = 1;
		mesh->meshFrames = new G3DMeshFrame[1];
		G3DMeshFrame& f = mesh->meshFrames[0];
		f.vertexCount = 4 * n;
		f.indexCount = 6 * n;
		f.positions = new float[f.vertexCount * 3];
		// The parentheses zero the coordinates. Every vertex then samples the same point of the
		// texture, which is enough for a solid colour.
		f.uvs = new float[f.vertexCount * 2]();
		f.indices = new std::uint16_t[f.indexCount];
		const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
		for (std::uint32_t q = 0; q < n; ++q) {
			for (std::uint32_t c = 0; c < 4; ++c) {
				float* p = f.positions + (q * 4 + c) * 3;
				p[0] = corners[c][0];
				p[1] = corners[c][1];
				p[2] = 0;
			}
			// Indices are 16 bits wide, so a stack must stay within 65536 vertices. The largest
			// one here, 400 quads, ends at index 1599.
			const std::uint16_t base = static_cast<std::uint16_t>(q * 4);
			const std::uint16_t quad[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
				base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
			std::memcpy(f.indices + q * 6, quad, sizeof(quad));
		}
		// The stacks of a test share one material set, which puts them in the same texture group
		// and so makes them compete for the same batch.
		if (stackMaterials == nullptr) {
			stackMaterials = renderer->CreateMaterialSet();
			stackMaterials->SetTexture(renderer->LoadTexture("red.bmp"));
		}
		G3DFrame* frame = renderer->CreateFrame("stack", -1);
		auto* node = new G3DVisualObject;
		node->SetMesh(mesh);
		node->SetMaterialSet(stackMaterials);
		frame->SetVisuals(node);
		// Element 3 is the x translation, as the translation sits in the last column of the
		// row-ordered matrix; y and z are elements 7 and 11.
		frame->matrix[3] = x;
		frame->Prepare();
		SceneRootFrame->AddChild(frame);
		models.push_back(frame);
		return frame;
	}

	std::uint32_t width = 0;
	std::vector<G3DFrame*> models;
	G3DMaterialSet* stackMaterials = nullptr;
	CameraState savedCamera;
};

// The tolerance is added on both sides instead of subtracting, because value - expected would wrap
// around for unsigned numbers when value is the smaller.
bool Near(std::uint32_t value, std::uint32_t expected, std::uint32_t tolerance)
{
	return value + tolerance >= expected && value <= expected + tolerance;
}

}  // namespace

// The sampled columns fit about 286 pixels per world unit at z 0. A quad from -1 to 1 then spans
// columns 226 to 798, so 512 lies inside it while 20 and 1000 lie outside.
TEST_F(SceneRenderTest, ARedQuadInFrontOfTheCameraReadsRedThroughTheScene)
{
	Load("quad.gx", QuadModel("red.bmp"));
	const std::vector<std::uint32_t> pixels = Scene();
	EXPECT_EQ(At(pixels, 512, 384), RED);
	EXPECT_EQ(At(pixels, 20, 20), 0u);  // the quad covers only the middle
	EXPECT_EQ(At(pixels, 1000, 384), 0u);
}

TEST_F(SceneRenderTest, TheImmediateDrawShowsAModelOutsideTheScene)
{
	G3DFrame* quad = Load("quad.gx", QuadModel("red.bmp"), false);
	// Nothing of it in the scene.
	EXPECT_EQ(At(Scene(), 512, 384), 0u);
	// The scene has just been shown black at the centre, so red there can only come from the
	// immediate draw. That draw runs outside RenderScene, so the test sets up projection,
	// model-view and 3D state itself, and matches its push with a pop.
	const std::vector<std::uint32_t> pixels = Frame([&] {
		CameraBuildViewProjection();
		ResetTransforms();
		SetProjection(renderer->viewProjection);
		PushModelView();
		renderer->Begin3D();
		quad->RenderImmediate(0, 0, 0, 1.0f);
		PopModelView();
	});
	EXPECT_EQ(At(pixels, 512, 384), RED);
	EXPECT_EQ(At(pixels, 20, 20), 0u);
}

// The blue quad is loaded second and moved between two depths. At z 1 half of it is mixed over the
// red; at z -1 the depth already written by the opaque quad rejects it.
TEST_F(SceneRenderTest, BlendedItemsAreDrawnAfterTheOpaqueOnes)
{
	struct Case {
		const char* name;
		float z;  // of the blended quad; the red one stands at 0
		bool mixed;
	};
	const Case cases[] = {
		{"in front: blended over the red", 1.0f, true},
		{"behind: hidden by the red quad's depth", -1.0f, false},
	};
	Load("quad.gx", QuadModel("red.bmp"));
	G3DFrame* blue = Load("blue.gx", QuadModel("blue.bmp"));
	G3DMaterial& material = blue->visuals->materials->materials[0];
	// Replaces the low byte, which holds the blend mode, and keeps the higher flag bits.
	material.flags = (material.flags & ~0xFFu) | 2;  // blended by its alpha
	// Alpha 0x80 is 128 of 255. Over pure red that leaves 255 - 128 = 127 (0x7F) of red and adds
	// 128 (0x80) of blue; the tolerance of 0x10 absorbs the device's rounding.
	material.colour2 = 0x80FFFFFF;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		blue->matrix[11] = c.z;
		const std::uint32_t centre = At(Scene(), 512, 384);
		if (c.mixed) {
			EXPECT_TRUE(Near(centre >> 16, 0x7F, 0x10)) << std::hex << centre;
			EXPECT_TRUE(Near(centre & 0xFF, 0x80, 0x10)) << std::hex << centre;
			EXPECT_EQ((centre >> 8) & 0xFF, 0u);
		} else {
			EXPECT_EQ(centre, RED);
		}
	}
}

// The three keys shift the quad by -1.5, 0 and 1.5, or about 429 pixels, giving the columns 512 -
// 429 = 83, 512 and 941. A shifted quad ends half a unit short of the origin, so exactly one
// sample is red for each key.
TEST_F(SceneRenderTest, AnAnimatedModelShowsTheKeyedFrames)
{
	G3DFrame* quad = Load("walk.gx", QuadModel("red.bmp", {Translation(-1.5f, 0, 0), Identity(), Translation(1.5f, 0, 0)}));
	constexpr std::int32_t MODEL = 5;
	const GXAction walk{0, 0, 2};
	GxDescs[MODEL].SetActions(&walk, 1);
	quad->templateId = MODEL;

	struct Case {
		const char* name;
		void (*pose)(G3DFrame*);
		bool left, centre, right;
	};
	// The timed cases fit a key equal to the fraction of the time multiplied by the span of 2 and
	// cut to an integer: 0.5 gives 1, and 1.99 wraps to 0.99, giving 1.98 and so key 1. The
	// lambdas capture nothing, which lets them convert to function pointers.
	const Case cases[] = {
		{"key 0", [](G3DFrame* f) { f->SetKeyFrame(0); }, true, false, false},
		{"key 1", [](G3DFrame* f) { f->SetKeyFrame(1); }, false, true, false},
		{"key 2", [](G3DFrame* f) { f->SetKeyFrame(2); }, false, false, true},
		{"time 0.5 of the action: key 1", [](G3DFrame* f) { f->SetAnimationTime(0.5f, 0); }, false, true, false},
		{"time 0.0: key 0", [](G3DFrame* f) { f->SetAnimationTime(0.0f, 0); }, true, false, false},
		{"time 1.99: key 1 again", [](G3DFrame* f) { f->SetAnimationTime(1.99f, 0); }, false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		c.pose(quad);
		const std::vector<std::uint32_t> pixels = Scene();
		EXPECT_EQ(At(pixels, 83, 384) == RED, c.left);
		EXPECT_EQ(At(pixels, 512, 384) == RED, c.centre);
		EXPECT_EQ(At(pixels, 941, 384) == RED, c.right);
	}
	// The descriptor table outlives the test while walk is a local, so the entry is emptied before
	// returning.
	GxDescs[MODEL].SetActions(nullptr, 0);
}

// A stack of 200 quads has 800 vertices and 1200 indices. Two of them need 1600 vertices against a
// capacity of 1500, but just 2400 of 4500 indices, so it is the vertex limit that forces the
// flush.
TEST_F(SceneRenderTest, AFullMeshBatchIsDrawnBeforeTheNextItemAndAnOversizedMeshIsSkipped)
{
	// Two stacks of 800 vertices in one texture group: the second does not fit behind the
	// first, which must be drawn before the batch starts again.
	QuadStack(200, -1.0f);
	QuadStack(200, 1.0f);
	std::vector<std::uint32_t> pixels = Scene();
	// The stacks stand one unit left and right of the middle, at columns 512 - 286 = 226 and 798.
	// Both being red shows that the first was not lost when the batch restarted.
	EXPECT_EQ(At(pixels, 226, 384), RED);
	EXPECT_EQ(At(pixels, 798, 384), RED);
	EXPECT_EQ(At(pixels, 512, 384), 0u);
	EXPECT_LE(MeshBatch.verticesUsed, MeshBatch.vertexCapacity);

	// 1600 vertices can never fit: that mesh is left out, the others still drawn.
	QuadStack(400, 0.0f);
	pixels = Scene();
	// The large stack would cover the centre if it were drawn, so black here shows it was skipped,
	// and the two neighbours show that skipping it did not end the group.
	EXPECT_EQ(At(pixels, 512, 384), 0u);
	EXPECT_EQ(At(pixels, 226, 384), RED);
	EXPECT_EQ(At(pixels, 798, 384), RED);
	EXPECT_LE(MeshBatch.verticesUsed, MeshBatch.vertexCapacity);
	EXPECT_LE(MeshBatch.indicesUsed, MeshBatch.indexCapacity);
}

TEST_F(SceneRenderTest, TheWeatherPassAndTheShadowMapFollowTheWeather)
{
	G3DWeather* weather = WeatherObject;
	struct Case {
		const char* name;
		bool hasWeather;
		std::int32_t type;
		bool specialEffects;
		bool weatherPass;
		bool shadowMap;
	};
	const Case cases[] = {
		{"no weather object: no weather pass, the shadow map runs", false, 0, true, false, true},
		{"rain", true, G3DWeather::TYPE_RAIN, true, true, true},
		{"overlay weather with the special effects: no shadow map", true, G3DWeather::TYPE_OVERLAY, true, true, false},
		{"overlay weather without them", true, G3DWeather::TYPE_OVERLAY, false, true, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The global is swapped for null just for the case that needs it. The local pointer keeps
		// the object reachable, so its fields can be set in every case and the global restored
		// afterwards.
		WeatherObject = c.hasWeather ? weather : nullptr;
		weather->type = c.type;
		weather->requestedType = c.type;
		renderer->specialEffects = c.specialEffects;
		// Clearing first and recording around this one Scene call keeps the steps of earlier cases
		// out of the result.
		TracedSteps.clear();
		SetShellTraceSink(&RecordStep);
		Scene();
		SetShellTraceSink(nullptr);
		// Compares the text of a step, not its address. It answers whether the step ran at all, so
		// neither position nor repetition matters.
		const auto has = [](const char* step) {
			return std::find(TracedSteps.begin(), TracedSteps.end(), std::string(step)) != TracedSteps.end();
		};
		EXPECT_TRUE(has("G3D::RenderScene"));
		EXPECT_EQ(has("G3DWeather::UpdateAndDraw"), c.weatherPass);
		EXPECT_EQ(has("G3D::RenderShadowMap"), c.shadowMap);
	}
	// The expectations in the loop do not leave the test on failure, so this point is reached and
	// the teardown finds the weather object back in place.
	WeatherObject = weather;
	weather->type = G3DWeather::TYPE_NONE;
	weather->requestedType = G3DWeather::TYPE_NONE;
}

TEST_F(SceneRenderTest, TheStartUpMakesTheThreeDefaultGlowSetsAndTheMeshBatch)
{
	struct Case {
		const char* texture;  // null: untextured
		std::uint32_t blend;
		std::uint32_t wrap;
		std::uint32_t colour;
	};
	const Case cases[3] = {
		{"testa.bmp", 4, 0x50000, 0xFFFFFFFF},
		{nullptr, 4, 0, 0xFFFFFFFF},
		{nullptr, 2, 0, 0xFFFFFFFF},
	};
	for (int i = 0; i < 3; ++i) {
		SCOPED_TRACE(i);
		const G3DMaterialSet* set = DefaultGlowSets[i];
		// These two checks stop the test, because the lines after them read through the set and
		// its first material.
		ASSERT_NE(set, nullptr);
		ASSERT_GE(set->count, 1u);
		const G3DMaterial& m = set->materials[0];
		EXPECT_EQ(m.BlendMode(), cases[i].blend);
		EXPECT_EQ(m.flags & 0x50000u, cases[i].wrap);
		EXPECT_EQ(m.colour2, cases[i].colour);
		// "testa.bmp" is not in the test's folder: a texture without image, but a texture.
		EXPECT_EQ(m.texture != nullptr, cases[i].texture != nullptr);
	}
	EXPECT_EQ(MeshBatch.fvf, 0x142u);
	EXPECT_EQ(MeshBatch.vertexCapacity, 1500u);
	EXPECT_EQ(MeshBatch.indexCapacity, 4500u);
	// Shutting down explicitly lets the test observe that the globals are cleared: the glow sets
	// become null and the batch reports no capacity.
	renderer->Shutdown();
	for (const G3DMaterialSet* set : DefaultGlowSets)
		EXPECT_EQ(set, nullptr);
	EXPECT_EQ(MeshBatch.vertexCapacity, 0u);
	models.clear();
}

// ---- object visibility, without a device ----

namespace {

// Works on the global terrain field with a single seen cell, index 5 * 10 + 5 = 55, so that an
// object's cell alone decides whether it is in fog.
class ObjectVisibilityTest : public ::testing::Test {
protected:
	static constexpr std::uint32_t OWN = 77;
	static constexpr std::uint32_t OTHER = 88;

	void SetUp() override
	{
		savedPlayer = LocalPlayerId;
		LocalPlayerId = OWN;
		// The local player on a side of its own: without one every player counts as friendly.
		LocalAlliance = 1;
		AllianceTables[1][0] = OWN;
		field.width = 10;
		field.height = 10;
		field.seen.assign(100, 0);
		field.seen[5 * 10 + 5] = 1;  // only cell (5, 5) is seen
		field.visibleRect[0] = field.visibleRect[1] = 4;
		field.visibleRect[2] = field.visibleRect[3] = 6;  // widened: cells 1 to 9
		field.sightSourceCount = 0;
	}
	void TearDown() override
	{
		// Objects go first, since they point to the visuals. Destroying an object leaves its
		// visual alive, so the fixture keeps the list and deletes them here, once each.
		DestroyAllObjects();
		for (cVisual* visual : visuals)
			delete visual;
		field = G3DField();
		LocalPlayerId = savedPlayer;
		LocalAlliance = 0;
		AllianceTables[1][0] = 0;
	}

	// An object of an id, owner and class flags at cell (cx, cz), with a visual there when
	// visualFlags is not -1.
	cObjectEnergized* Add(std::int32_t id, std::uint32_t owner, std::uint32_t classFlags, float cx, float cz,
		std::int64_t visualFlags = 0)
	{
		auto* object = NewTestEnergized(id);
		object->owner = owner;
		object->classFlags = classFlags;
		// Cells are 2.5 units wide and the added 1 moves the object off the cell's edge: cell 8
		// gives 21, between 20 and 22.5.
		object->x = cx * 2.5f + 1.0f;
		object->z = cz * 2.5f + 1.0f;
		if (visualFlags >= 0) {
			auto* visual = new cVisual;
			visual->position[0] = object->x;
			visual->position[2] = object->z;
			visual->flags = static_cast<std::uint32_t>(visualFlags);
			visual->rootFrame = renderer->CreateFrame("root", -1);
			object->visual = visual;
			visuals.push_back(visual);
		}
		RegisterObject(object);
		return object;
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	G3DField& field = TerrainField;
	std::vector<cVisual*> visuals;
	std::uint32_t savedPlayer = 0;
};

constexpr std::uint32_t ROBOT = OBJECT_ROBOT | OBJECT_HAS_HIT_POINTS;

}  // namespace

// Each case gives one object a cell, an owner and a starting state, runs the update and compares
// two separate results: the visual's own flags and the draw bits of its root frame.
TEST_F(ObjectVisibilityTest, VisualsAreShownByTheirCellTheirOwnerAndTheVisibleRectangle)
{
	struct Case {
		const char* name;
		std::int32_t id;
		std::uint32_t owner;
		std::uint32_t classFlags;
		float cx, cz;
		std::uint32_t flagsBefore;
		std::uint32_t drawFlagsBefore;
		std::uint32_t flagsAfter;
		std::uint32_t drawFlagsAfter;
	};
	constexpr std::uint32_t ALWAYS = cVisual::THROUGH_FOG;
	constexpr std::uint32_t DRAW = 0x30;
	// Ownership shows an object in an unseen cell, but not outside the rectangle. THROUGH_FOG
	// decides what happens to another's unseen object: with it SHOWN and the draw bits are
	// cleared, without it they stay and only IN_SIGHT goes. KEPT_HIDDEN blocks showing but not the
	// sight mark, and an object without class flags loses that mark even in a seen cell.
	const Case cases[] = {
		{"own, unseen cell inside the widened rectangle", 1, OWN, ROBOT, 8, 8, ALWAYS, 0, ALWAYS | cVisual::SHOWN, DRAW},
		{"another's, unseen cell, not in view: hidden", 2, OTHER, ROBOT, 8, 8, ALWAYS | cVisual::SHOWN, DRAW, ALWAYS, 0},
		{"own, outside the widened rectangle: hidden", 3, OWN, ROBOT, 0, 0, ALWAYS | cVisual::SHOWN, DRAW, ALWAYS, 0},
		{"another's, seen cell: shown and in view", 4, OTHER, ROBOT, 5, 5, 0, 0, cVisual::SHOWN | cVisual::IN_SIGHT, DRAW},
		{"another's base, seen: base mark", 260001, OTHER, OBJECT_BASE | OBJECT_HAS_HIT_POINTS, 5, 5, 0, 0,
			cVisual::SHOWN | cVisual::IN_SIGHT | cVisual::SEEN_ONCE, DRAW},
		{"a plain object seen: shown, never in view", 5, OTHER, 0, 5, 5, cVisual::IN_SIGHT, 0, cVisual::SHOWN, DRAW},
		{"kept hidden", 6, OWN, ROBOT, 5, 5, cVisual::KEPT_HIDDEN, 0, cVisual::KEPT_HIDDEN | cVisual::IN_SIGHT, 0},
		{"unseen and not always tested: left as it was", 7, OTHER, ROBOT, 8, 8, cVisual::SHOWN | cVisual::IN_SIGHT, DRAW,
			cVisual::SHOWN, DRAW},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		cObjectEnergized* object = Add(c.id, c.owner, c.classFlags, c.cx, c.cz, c.flagsBefore);
		// The frame starts with draw bits that agree with the visual's flags, so a case expecting
		// no change differs from one where the bits are set or cleared.
		object->visual->rootFrame->SetDrawFlags(c.drawFlagsBefore);
		renderer->UpdateObjectVisibility();
		EXPECT_EQ(object->visual->flags, c.flagsAfter);
		EXPECT_EQ(object->visual->rootFrame->flags & 0xF0, c.drawFlagsAfter);
		// Leaves the next case with its own object alone in the update.
		DestroyAllObjects();
	}
}

// None of these objects has a visual, so the update is observed through the sight markers it
// appends to the field. The monster that reveals differs from the next one just by its neutral
// byte.
TEST_F(ObjectVisibilityTest, SightSourcesComeFromOwnFriendlyAndRevealingObjectsUpTo167)
{
	cObjectEnergized* own = Add(10, OWN, ROBOT, 2, 3, -1);
	own->sight = 4;
	own->y = 7.0f;
	cObjectEnergized* revealing = Add(11, OTHER, OBJECT_MONSTER | OBJECT_HAS_HIT_POINTS, 1, 1, -1);
	revealing->neutral = 1;
	Add(12, OTHER, OBJECT_MONSTER | OBJECT_HAS_HIT_POINTS, 1, 1, -1);  // no marker byte: no sight
	Add(13, OTHER, ROBOT, 1, 1, -1);                                        // hostile robot: none
	Add(509999, OWN, 0, 4, 4, -1);                                          // the own beacon
	Add(509999, OTHER, 0, 4, 4, -1);                                        // another's: none
	renderer->UpdateObjectVisibility();
	ASSERT_EQ(field.sightSourceCount, 3u);
	// Newest first: the beacon, the revealing monster, the own robot.
	EXPECT_EQ(field.sightSources[0].sight, 13);
	EXPECT_EQ(field.sightSources[0].eyeHeight, 100.0f);
	// A marker's radius is the object's sight plus one: the own robot's 4 becomes 5, and the
	// monster's becomes 1.
	EXPECT_EQ(field.sightSources[1].sight, 1);
	EXPECT_EQ(field.sightSources[2].sight, 5);
	EXPECT_EQ(field.sightSources[2].eyeHeight, 7.0f);
	// The marker is moved by half a cell of 2.5. The robot in cell (2, 3) stands at x 6 and z 8.5,
	// so its marker lies at 7.25 and 9.75.
	EXPECT_EQ(field.sightSources[2].x, own->x + 1.25f);
	EXPECT_EQ(field.sightSources[2].z, own->z + 1.25f);

	// The 168th marker of a frame is dropped.
	DestroyAllObjects();
	// The count is zeroed by hand so the second run fills an empty list.
	field.sightSourceCount = 0;
	for (int i = 0; i < 170; ++i)
		Add(100 + i, OWN, ROBOT, 1, 1, -1)->sight = i;
	renderer->UpdateObjectVisibility();
	EXPECT_EQ(field.sightSourceCount, 167u);
	// Markers are taken newest first, so entry 0 belongs to i = 169 and entry 166 to i = 3, whose
	// sight of 3 is stored as 4. The three oldest objects are the ones left out.
	EXPECT_EQ(field.sightSources[166].sight, 170 - 167 + 1);
}

// ---- the mesh batch, without a device ----

namespace {

class MeshBatchTest : public ::testing::Test {
protected:
	// Mirrors one batch vertex as stored for the format 0x142: position, packed colour and one
	// pair of texture coordinates, 24 bytes together. It must change along with that format, or
	// VertexAt reads at the wrong stride.
	struct Vertex {
		float x, y, z;
		std::uint32_t colour;
		float u, v;
	};

	void SetUp() override
	{
		// The format is set before the buffers are created, and Begin follows so that BatchMesh
		// has an open batch to write to.
		MeshBatch.fvf = 0x142;
		MeshBatch.InitForMeshes();
		MeshBatch.Begin(MeshBatch.vertexCapacity);
		info.key = 0;
		std::memset(matrix, 0, sizeof(matrix));
		matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1;
	}
	void TearDown() override
	{
		MeshBatch.Free();
		// The view direction is global and the glow test changes it, so a fixed direction is
		// stored again after every test.
		const float back[4] = {0, -0.70710677f, -0.70710677f, 0};
		CameraStoreViewDirection(back);
	}

	// A mesh of one frame: points, normals (3 each, may be empty), uvs (2 each) and indices.
	G3DMesh* Mesh(const std::vector<float>& points, const std::vector<float>& normals, const std::vector<float>& uvs,
		const std::vector<std::uint16_t>& indices)
	{
		G3DMesh* mesh = renderer->CreateMesh();
		mesh->meshFrameCount = 1;
		mesh->meshFrames = new G3DMeshFrame[1];
		G3DMeshFrame& f = mesh->meshFrames[0];
		f.vertexCount = static_cast<std::uint32_t>(points.size() / 3);
		f.positions = new float[points.size()];
		std::copy(points.begin(), points.end(), f.positions);
		// An empty list leaves the pointer as CreateMesh made it, which is how a test asks for a
		// mesh without normals or texture coordinates.
		if (!normals.empty()) {
			f.normals = new float[normals.size()];
			std::copy(normals.begin(), normals.end(), f.normals);
		}
		if (!uvs.empty()) {
			f.uvs = new float[uvs.size()];
			std::copy(uvs.begin(), uvs.end(), f.uvs);
		}
		f.indexCount = static_cast<std::uint32_t>(indices.size());
		f.indices = new std::uint16_t[indices.size()];
		std::copy(indices.begin(), indices.end(), f.indices);
		return mesh;
	}

	EffectRecord Item(G3DMesh* mesh, std::uint32_t flags = EffectRecord::MESH)
	{
		EffectRecord item;
		item.flags = flags;
		// The item points to the fixture's info and matrix instead of copying them, so changes
		// made to either before BatchMesh take effect, and the item must not outlive the fixture.
		item.record = &info;
		item.mesh = mesh;
		item.matrix = matrix;
		return item;
	}

	// Reads straight from the batch's vertex memory without a bounds check; i has to stay below
	// the number of vertices written.
	const Vertex& VertexAt(std::uint32_t i) const
	{
		return reinterpret_cast<const Vertex*>(MeshBatch.vertexBuffer->Data())[i];
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	G3DModelInfo info;
	float matrix[16];
};

}  // namespace

// Six indices refer to four corners, so the count rises from 10 to 14, not to 16. Each index is
// shifted by the 10 vertices already present, and corner 2 at (1, 1) lands in slot 12 with x = 1 +
// 5 = 6.
TEST_F(MeshBatchTest, SharedVerticesAreTransformedOnceAndIndexedFromTheBatchsCount)
{
	G3DMesh* mesh = Mesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {}, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 0, 2, 3});
	matrix[3] = 5;  // translated by 5 on x
	MeshBatch.verticesUsed = 10;  // vertices of earlier groups stay in front
	EffectRecord item = Item(mesh);
	renderer->BatchMesh(item, 0x11223344);
	ASSERT_EQ(MeshBatch.verticesUsed, 14u);
	ASSERT_EQ(MeshBatch.indicesUsed, 6u);
	const std::uint16_t expected[6] = {10, 11, 12, 10, 12, 13};
	for (int k = 0; k < 6; ++k)
		EXPECT_EQ(MeshBatch.indices[k], expected[k]);
	EXPECT_EQ(VertexAt(12).x, 6.0f);
	EXPECT_EQ(VertexAt(12).y, 1.0f);
	EXPECT_EQ(VertexAt(12).u, 1.0f);
	EXPECT_EQ(VertexAt(12).v, 1.0f);
	EXPECT_EQ(VertexAt(13).colour, 0x11223344u);
}

// Each bad mesh breaks one rule: 1501 vertices against 1500, 4503 indices against 4500, or index 3
// in a mesh of three vertices. Both counters staying at 0 shows that a mesh is rejected whole,
// before any part of it is counted.
TEST_F(MeshBatchTest, MeshFramesThatCannotFitOrIndexBeyondTheirVerticesAreSkipped)
{
	std::vector<float> points(3 * 1501, 0.0f);
	std::vector<std::uint16_t> indices(3, 0);
	G3DMesh* tooManyVertices = Mesh(points, {}, {}, indices);
	G3DMesh* tooManyIndices = Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {}, std::vector<std::uint16_t>(4503, 0));
	G3DMesh* badIndex = Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {}, {0, 1, 3});
	for (G3DMesh* mesh : {tooManyVertices, tooManyIndices, badIndex}) {
		EffectRecord item = Item(mesh);
		renderer->BatchMesh(item, 0);
		EXPECT_EQ(MeshBatch.verticesUsed, 0u);
		EXPECT_EQ(MeshBatch.indicesUsed, 0u);
	}
	// One that fits exactly fills the batch.
	std::vector<std::uint16_t> all(1500);
	for (std::uint16_t i = 0; i < 1500; ++i)
		all[i] = i;
	G3DMesh* full = Mesh(points, {}, {}, std::vector<std::uint16_t>(all.begin(), all.end()));
	// The points still hold 1501 entries, so the count is lowered to exactly the capacity. This
	// pins the limit as inclusive.
	full->meshFrames[0].vertexCount = 1500;
	EffectRecord item = Item(full);
	renderer->BatchMesh(item, 0);
	EXPECT_EQ(MeshBatch.verticesUsed, 1500u);
	EXPECT_EQ(MeshBatch.indicesUsed, 1500u);
}

// On the axis the direction around it has no length, so normalising it would divide by zero. The
// expected u is 0 there, while v stays at 1.65 as it is off the axis.
TEST_F(MeshBatchTest, TheGlowMappingsGiveDefinedCoordinatesEvenOnTheirAxis)
{
	// The camera looks along -z.
	const float forward[4] = {0, 0, -1, 0};
	CameraStoreViewDirection(forward);
	const float d = 0.70710677f;
	struct Case {
		const char* name;
		std::uint32_t flags;
		std::uint32_t mapping;  // mode bits 28-29
		float point[3];
		float normal[3];
		float x, u, v;          // position x, then texture coordinates
	};
	// Glow shells are scaled before they are moved, so x = 1 * 2 + 10 = 12, while sphere-mapped
	// ones give 1 + 10 = 11. For the sphere at 45 degrees, reflecting as 2(n·f)n - f gives (-1, 0,
	// 0), and 1 / (2 * sqrt(2)) = 0.35355 is taken from 0.5. The normal (1, 0, 0) reflects to (0,
	// 0, 1), where the sphere map's divisor vanishes and the centre of the texture is expected.
	const Case cases[] = {
		{"around y, off the axis", EffectRecord::GLOW, 1, {1, 0.5f, 0}, {0, 0, 1}, 2 + 10, 1.0f, 0.4f + 2.5f * 0.5f},
		{"around y, on the axis", EffectRecord::GLOW, 1, {0, 0.5f, 0}, {0, 0, 1}, 10, 0.0f, 0.4f + 2.5f * 0.5f},
		{"around z, off the axis", EffectRecord::GLOW, 2, {1, 1, 0.5f}, {0, 0, 1}, 2 + 10, 0.5f, 0.4f + 2.5f * 0.5f},
		{"around z, on the axis", EffectRecord::GLOW, 2, {0, 0, 0.5f}, {0, 0, 1}, 10, 0.0f, 0.4f + 2.5f * 0.5f},
		{"no mapping", EffectRecord::GLOW, 0, {1, 0.5f, 0}, {0, 0, 1}, 2 + 10, 0.0f, 0.0f},
		{"sphere, facing the camera", EffectRecord::SPHERE_MAP, 0, {1, 0, 0}, {0, 0, 1}, 1 + 10, 0.5f, 0.5f},
		{"sphere, at 45 degrees", EffectRecord::SPHERE_MAP, 0, {1, 0, 0}, {d, 0, d}, 1 + 10, 0.5f - 0.35355338f, 0.5f},
		{"sphere, reflecting straight along +z", EffectRecord::SPHERE_MAP, 0, {1, 0, 0}, {1, 0, 0}, 1 + 10, 0.5f, 0.5f},
		{"sphere without normals", EffectRecord::SPHERE_MAP, 0, {1, 0, 0}, {0, 0, 0}, 1 + 10, 0.5f, 0.5f},
	};
	info.colourAnim.scale = 2.0f;  // glow shells only
	info.colourAnim.vOffset = 0.5f;
	matrix[3] = 10;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		info.colourAnim.mode = c.mapping << 28;
		// A zero normal in the table stands for a mesh without normals, so an empty list is passed
		// rather than zero vectors.
		const std::vector<float> normals = c.normal[0] == 0 && c.normal[1] == 0 && c.normal[2] == 0
			? std::vector<float>{}
			: std::vector<float>{c.normal[0], c.normal[1], c.normal[2], c.normal[0], c.normal[1], c.normal[2]};
		// The point is doubled and the triangle uses 0, 1, 1, the least that makes a valid index
		// triple while still counting two vertices.
		G3DMesh* mesh = Mesh({c.point[0], c.point[1], c.point[2], c.point[0], c.point[1], c.point[2]}, normals, {}, {0, 1, 1});
		// Rewinding the batch puts each case's first vertex in slot 0, where it is read below.
		MeshBatch.verticesUsed = 0;
		MeshBatch.indicesUsed = 0;
		EffectRecord item = Item(mesh, EffectRecord::MESH | c.flags);
		renderer->BatchMesh(item, 0);
		ASSERT_EQ(MeshBatch.verticesUsed, 2u);
		const Vertex& v = VertexAt(0);
		EXPECT_NEAR(v.x, c.x, 1e-5f);
		EXPECT_NEAR(v.u, c.u, 1e-5f);
		EXPECT_NEAR(v.v, c.v, 1e-5f);
		EXPECT_FALSE(std::isnan(v.u) || std::isnan(v.v));
	}
}
