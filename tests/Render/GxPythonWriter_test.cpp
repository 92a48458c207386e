// The model files of the Python writer (tools/gx_writer.py) as the client reads them: the
// fixtures of tools/gen_gx_fixtures.py hold every chunk kind, match the C++ fixture
// writer's bytes and load into the trees they describe; the demo's channel-ring models
// (tools/ring_icons.py) load with their textures, stay within their places on the ring
// and have the keys the ring plays. The build writes the files into GX_PYTHON_FILES.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GxWriter.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "RenderTestSupport.h"
#include "UnixTools.h"

using namespace gx_writer;

namespace {

// A generated file by its path under GX_PYTHON_FILES ('\\' separated; the demo's names
// are Korean); empty when it is not there.
std::string Generated(const std::wstring& relative)
{
	const std::wstring path = unix_tools::WinePath(GX_PYTHON_FILES) + L"\\" + relative;
	std::ifstream in(path.c_str(), std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// Puts a generated file into the current folder (a test's temporary folder) under name.
void Install(const std::wstring& relative, const std::wstring& name)
{
	const std::string bytes = Generated(relative);
	EXPECT_FALSE(bytes.empty()) << "not generated under " << GX_PYTHON_FILES;
	std::ofstream out(name.c_str(), std::ios::binary);
	out << bytes;
}

std::string Cp949(const std::wstring& text)
{
	const int n = WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
	std::string out(n > 0 ? n : 0, '\0');
	if (n > 0)
		WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
	return out;
}

// ---- the fixtures as the C++ writer builds them (tools/gen_gx_fixtures.py) ----

std::string EveryKind()
{
	Writer w;
	w.FrameHead(FRAME, "root", Translation(1, 2, 3));
	Material red;
	red.colour2 = 0x80000000;
	red.texture = "red.bmp";
	Material glow;
	glow.flags = 2;
	glow.power = 4.0f;
	glow.textureKind = TEXTURE_AND_ALPHA;
	glow.texture = "glow.bmp";
	glow.alphaTexture = "glow_a.bmp";
	MeshFrame body = Quad(1.0f);
	body.shadowVertices = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
	body.shadowIndices = {0, 1, 2};
	body.shadowFaceNormals = {0, 0, 1};
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {red, glow}, {0, 1, 1});
	w.Mesh(MESH_BOXED, {body});
	w.Animation(ANIMATION_INDEXED, {Identity(), Translation(0, 5, 0), Translation(0, 10, 0)}, {0, 1, 2, 1, 0});

	w.FrameHead(FRAME_ONE_MATRIX, "arm", Translation(0, 1, 0), 0x10030);
	MeshFrame arm = Quad(0.5f);
	arm.shadowVertices = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
	arm.shadowIndices = {0, 1, 2};
	Material armMaterial;
	armMaterial.flags = 0x10000;
	armMaterial.textureKind = TEXTURE_TEXT;
	armMaterial.texture = "arm.bmp";
	w.VisualHead(VISUAL).Materials(MATERIALS, {armMaterial});
	w.Mesh(MESH_SHADOW, {arm});
	w.Animation(ANIMATION, {Translation(0, 1, 0), Translation(0, 1, 1), Translation(0, 1, 2), Translation(0, 1, 3)});

	w.FrameHead(FRAME_TEXT_FLAGS, "hand", Translation(0, 0, 2), 0x30);
	Material handMaterial;
	handMaterial.power = 1.5f;
	handMaterial.flags = 0x40000;
	handMaterial.texture = "hand.bmp";
	w.VisualHead(VISUAL_OLD).Materials(VISUAL_OLD, {handMaterial});
	w.IgnoredNumber();
	w.Mesh(MESH_16, {Quad(0.25f)});
	w.Animation(ANIMATION_TRANSPOSED, {Translation(1, 0, 0), Translation(2, 0, 0)});
	w.End();
	w.End();

	w.FrameHead(FRAME_TEXT, "leg", Identity());
	std::vector<MeshFrame> poses;
	for (int k = 0; k < 3; ++k) {
		MeshFrame pose = Quad(1.0f);
		for (std::size_t i = 1; i < pose.positions.size(); i += 3)
			pose.positions[i] += static_cast<float>(k);
		poses.push_back(pose);
	}
	w.VisualHead(VISUAL).Mesh(MESH_TABLE, poses, 2, {0, 1, 2, 2});
	w.End();
	w.End();
	return w.Bytes();
}

std::string Oldest()
{
	Writer w;
	w.FrameHead(FRAME_OLDEST, "walker", Identity());
	w.Track(2, 3, {{0, {0, 0, 0, 0}}, {3, {6, 0, 0, 0}}});
	w.Track(0, 3, {{0, {0, 0, 0, 1}}});
	Material old;
	old.power = 2.5f;
	old.textureKind = TEXTURE_TEXT;
	old.texture = "old.bmp";
	w.VisualHead(VISUAL_OLD).Materials(MATERIALS_OLDEST, {old});
	w.IgnoredNumber();
	MeshFrame f;
	f.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
	f.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
	f.uvs = {0, 0, 1, 0, 0, 1};
	f.indices = {0, 1, 2};
	w.Mesh(MESH_OLDEST, {f});
	w.End();
	return w.Bytes();
}

// A renderer's lists without a device (textures keep their names only), in a temporary
// folder, with dialogs captured.
class GxPythonLoad : public ::testing::Test {
protected:
	TempFolder folder;
	DialogCapture dialogs;
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();

	G3DFrame* Load(const char* fixture)
	{
		Install(L"fixtures\\" + unix_tools::Wide(fixture), unix_tools::Wide(fixture));
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		EXPECT_TRUE(G3DXFile::LoadGX(fixture, frame)) << (dialogs.Texts().empty() ? std::wstring() : dialogs.Texts()[0]);
		EXPECT_TRUE(dialogs.Texts().empty());
		return frame;
	}
};

std::string TextureName(const G3DMaterial& material)
{
	return material.texture != nullptr ? material.texture->name : std::string("(none)");
}

float KeyMatrix(const G3DFrame* frame, std::int32_t key, int element)
{
	float m[16] = {};
	EXPECT_TRUE(frame->animation != nullptr && frame->animation->GetMatrix(key, m, false));
	return m[element];
}

}  // namespace

TEST(GxPythonWriter, WritesTheCppWritersBytesForEveryChunkKind)
{
	struct Case {
		const char* file;
		std::string expected;
	};
	const Case cases[] = {{"every_kind.gx", EveryKind()}, {"oldest.gx", Oldest()}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		const std::string made = Generated(L"fixtures\\" + unix_tools::Wide(c.file));
		ASSERT_FALSE(made.empty()) << "not generated: " << GX_PYTHON_FILES;
		std::size_t at = 0;
		while (at < made.size() && at < c.expected.size() && made[at] == c.expected[at])
			++at;
		EXPECT_EQ(at, c.expected.size()) << "first difference at byte " << at;
		EXPECT_EQ(made.size(), c.expected.size());
	}
}

TEST_F(GxPythonLoad, TheNewerKindsReadAsTheirTree)
{
	G3DFrame* root = Load("every_kind.gx");
	ASSERT_NE(root->visuals, nullptr);
	EXPECT_EQ(root->name, "every_kind.gx");
	EXPECT_EQ(root->GetKeyCount(), 5);
	ASSERT_NE(root->modelInfo, nullptr);
	ASSERT_NE(root->modelInfo->bounds, nullptr);
	EXPECT_EQ(root->modelInfo->bounds->matrixSlotCount, 4u);
	EXPECT_EQ(root->modelInfo->bounds->vertexTotal, 16u);

	// The root: two materials by a key table, a boxed mesh with shadow geometry, an indexed
	// animation.
	const G3DMaterialSet* set = root->visuals->materials;
	ASSERT_NE(set, nullptr);
	ASSERT_EQ(set->count, 2u);
	ASSERT_EQ(set->frameCount, 3u);
	EXPECT_EQ(set->frameTable[2], 1u);
	EXPECT_EQ(TextureName(set->materials[0]), "red.bmp");
	EXPECT_EQ(set->materials[0].colour2, 0x80FFFFFFu);
	EXPECT_EQ(TextureName(set->materials[1]), "glow.bmp");
	EXPECT_EQ(set->materials[1].flags, 2u);
	EXPECT_EQ(set->materials[1].power, 4.0f);
	const G3DMesh* mesh = root->visuals->mesh;
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->GetVertexCount(0), 4u);
	EXPECT_EQ(mesh->GetIndexCount(0), 6u);
	EXPECT_EQ(mesh->GetShadowVertexCount(), 3u);
	EXPECT_EQ(mesh->GetShadowIndexCount(), 3u);
	ASSERT_NE(root->animation, nullptr);
	EXPECT_EQ(root->animation->keyCount, 5u);
	EXPECT_EQ(root->animation->matrixCount, 3u);
	EXPECT_EQ(KeyMatrix(root, 3, 7), 5.0f);

	// The children in file order: the arm, then the leg.
	const G3DFrame* arm = root->firstChild;
	ASSERT_NE(arm, nullptr);
	EXPECT_EQ(arm->name, "arm");
	EXPECT_EQ(arm->flags & ~(G3DFrame::FLAG_HAS_ANIMATION | 0x2u), 0x10030u);
	ASSERT_NE(arm->visuals, nullptr);
	ASSERT_NE(arm->visuals->materials, nullptr);
	ASSERT_EQ(arm->visuals->materials->count, 1u);
	EXPECT_EQ(TextureName(arm->visuals->materials->materials[0]), "arm.bmp");
	// The 0x000E list's V addressing follows U.
	EXPECT_EQ(arm->visuals->materials->materials[0].flags, 0x50000u);
	ASSERT_NE(arm->visuals->mesh, nullptr);
	EXPECT_EQ(arm->visuals->mesh->GetShadowIndexCount(), 3u);
	ASSERT_NE(arm->animation, nullptr);
	EXPECT_EQ(arm->animation->keyCount, 4u);
	EXPECT_EQ(KeyMatrix(arm, 3, 11), 3.0f);

	const G3DFrame* hand = arm->firstChild;
	ASSERT_NE(hand, nullptr);
	EXPECT_EQ(hand->name, "hand");
	EXPECT_EQ(hand->next, nullptr);
	EXPECT_EQ(hand->flags & ~(G3DFrame::FLAG_HAS_ANIMATION | 0x2u), 0x30u);
	ASSERT_NE(hand->visuals, nullptr);
	ASSERT_NE(hand->visuals->materials, nullptr);
	EXPECT_EQ(TextureName(hand->visuals->materials->materials[0]), "hand.bmp");
	EXPECT_EQ(hand->visuals->materials->materials[0].power, 1.5f);
	EXPECT_EQ(hand->visuals->materials->materials[0].flags, 0x40000u);
	ASSERT_NE(hand->visuals->mesh, nullptr);
	EXPECT_EQ(hand->visuals->mesh->GetVertexCount(0), 4u);
	ASSERT_NE(hand->animation, nullptr);
	EXPECT_EQ(hand->animation->keyCount, 2u);
	// Stored transposed, read back in the renderer's order.
	EXPECT_EQ(KeyMatrix(hand, 1, 3), 2.0f);

	const G3DFrame* leg = arm->next;
	ASSERT_NE(leg, nullptr);
	EXPECT_EQ(leg->name, "leg");
	EXPECT_EQ(leg->next, nullptr);
	EXPECT_EQ(leg->firstChild, nullptr);
	ASSERT_NE(leg->visuals, nullptr);
	EXPECT_EQ(leg->visuals->next, nullptr);
	EXPECT_EQ(leg->visuals->materials, nullptr);
	const G3DMesh* legMesh = leg->visuals->mesh;
	ASSERT_NE(legMesh, nullptr);
	EXPECT_EQ(legMesh->meshFrameCount, 3u);
	EXPECT_EQ(legMesh->frameTableCount, 4u);
	// Positions per key: pose k is raised by k.
	ASSERT_NE(legMesh->GetPositions(1), nullptr);
	EXPECT_EQ(legMesh->GetPositions(1)[1], 0.0f);
	EXPECT_EQ(legMesh->GetPositions(3)[1], 1.0f);
	renderer->ReleaseFrame(root);
}

TEST_F(GxPythonLoad, TheOldestKindsBakeTheirTracks)
{
	G3DFrame* frame = Load("oldest.gx");
	EXPECT_EQ(frame->name, "oldest.gx");
	EXPECT_EQ(frame->firstChild, nullptr);
	ASSERT_NE(frame->animation, nullptr);
	EXPECT_EQ(frame->GetKeyCount(), 4);
	// Frames between keys take the track's later key.
	EXPECT_EQ(KeyMatrix(frame, 1, 3), 6.0f);
	EXPECT_EQ(KeyMatrix(frame, 0, 3), 0.0f);
	ASSERT_NE(frame->visuals, nullptr);
	ASSERT_NE(frame->visuals->materials, nullptr);
	ASSERT_EQ(frame->visuals->materials->count, 1u);
	EXPECT_EQ(frame->visuals->materials->materials[0].power, 2.5f);
	EXPECT_EQ(TextureName(frame->visuals->materials->materials[0]), "old.bmp");
	ASSERT_NE(frame->visuals->mesh, nullptr);
	EXPECT_EQ(frame->visuals->mesh->GetVertexCount(0), 3u);
	EXPECT_EQ(frame->visuals->mesh->GetIndexCount(0), 3u);
	// Normals as stored (the first is not zero, so they are not rebuilt).
	ASSERT_NE(frame->visuals->mesh->GetNormals(0), nullptr);
	EXPECT_EQ(frame->visuals->mesh->GetNormals(0)[2], 1.0f);
	renderer->ReleaseFrame(frame);
}

// The demo's ring models, found through the data-file lookup in "kvaro/common" as the
// demo lays them out, with their textures on the real device.
class DemoRingModels : public RendererTest {};

TEST_F(DemoRingModels, LoadWithTheirTexturesAndPlayTheRingsKeys)
{
	struct Model {
		const wchar_t* file;
		float radius;  // of the place the ring gives it
	};
	const Model models[] = {
		{L"에어리스", 2.5f}, {L"제미니", 2.5f}, {L"고수방", 2.5f}, {L"초보방", 2.5f}, {L"빈방", 2.5f},
		{L"중수방2", 2.5f}, {L"중수방", 2.5f}, {L"타우르스", 2.5f}, {L"중심", 6.0f},
	};
	CreateDirectoryW(L"kvaro", nullptr);
	CreateDirectoryW(L"kvaro\\common", nullptr);
	for (const Model& m : models) {
		const std::wstring name(m.file);
		Install(L"ring\\" + name + L".gx", L"kvaro\\common\\" + name + L".gx");
		Install(L"ring\\" + name + L".bmp", L"kvaro\\common\\" + name + L".bmp");
	}
	DialogCapture::Texts().clear();
	std::set<std::string> textures;
	for (const Model& m : models) {
		const std::string file = Cp949(std::wstring(m.file) + L".gx");
		SCOPED_TRACE(&m - models);
		G3DFrame* root = renderer->CreateFrame(nullptr, -1);
		ASSERT_TRUE(G3DXFile::LoadGX(file.c_str(), root));
		EXPECT_TRUE(DialogCapture::Texts().empty()) << DialogCapture::Texts()[0];
		// The ring plays keys up to 89.
		EXPECT_GE(root->GetKeyCount(), 90);
		// The root stays where the ring puts it; the emblem under it carries the motion.
		EXPECT_EQ(root->animation, nullptr);
		const G3DFrame* emblem = root->firstChild;
		ASSERT_NE(emblem, nullptr);
		ASSERT_NE(emblem->visuals, nullptr);
		ASSERT_NE(emblem->visuals->materials, nullptr);
		const G3DMaterial& material = emblem->visuals->materials->materials[0];
		ASSERT_NE(material.texture, nullptr);
		EXPECT_NE(material.texture->texture, nullptr);
		EXPECT_EQ(material.texture->width, 32u);
		textures.insert(material.texture->name);
		// The root stands at its place on the ring: icon i at -45 x i degrees from the top,
		// 16.5 units out; the centre at the origin.
		const std::ptrdiff_t slot = &m - models;
		const float angle = 45.0f * static_cast<float>(slot) * 3.14159265f / 180.0f;
		const float placeX = slot < 8 ? 16.5f * std::sin(angle) : 0.0f;
		const float placeY = slot < 8 ? 16.5f * std::cos(angle) : 0.0f;
		EXPECT_NEAR(root->matrix[3], placeX, 1e-4f);
		EXPECT_NEAR(root->matrix[7], placeY, 1e-4f);
		// Within its place over every key, and about as large as the place (the box is the
		// model's with the root's own matrix).
		float lo[3];
		float hi[3];
		root->GetBoundingBox(lo, hi);
		const float dx = placeX;
		const float dy = placeY;
		EXPECT_LE(hi[0] - dx, m.radius + 0.01f);
		EXPECT_GE(lo[0] - dx, -m.radius - 0.01f);
		EXPECT_GT(hi[0] - dx, m.radius * 0.7f);
		EXPECT_LE(hi[1] - dy, m.radius + 0.3f);
		EXPECT_GE(lo[1] - dy, -m.radius - 0.3f);
		// The looping ranges join up: a key shows the pose of the key 30 before it in the
		// first 60 keys, and the channel range ends where it began.
		if (m.radius < 3) {
			for (std::int32_t k = 0; k < 30; ++k) {
				float a[16];
				float b[16];
				ASSERT_TRUE(emblem->animation->GetMatrix(k, a, false));
				ASSERT_TRUE(emblem->animation->GetMatrix(k + 30, b, false));
				for (int i = 0; i < 16; ++i)
					EXPECT_EQ(a[i], b[i]) << k;
			}
			float turned[16];
			ASSERT_TRUE(emblem->animation->GetMatrix(75, turned, false));
			EXPECT_NEAR(turned[0], -1.0f, 1e-4f);
		}
		renderer->ReleaseFrame(root);
	}
	EXPECT_EQ(textures.size(), std::size(models));
}
