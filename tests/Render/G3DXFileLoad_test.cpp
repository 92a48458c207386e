// Whole model files into frame trees: every frame kind, visual objects with their material
// lists and meshes, nested frames, baked animations and the oldest kind's tracks, LoadGX's
// naming and preparation, and broken files (cut anywhere, wrong children, a frame that is
// not empty) refused with the reader's messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "GxWriter.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "RenderTestSupport.h"

using namespace gx_writer;

namespace {

class GxLoadTest : public ::testing::Test {
protected:
	// The renderer's lists only; no device.
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	DialogCapture dialogs;

	G3DFrame* Read(const std::string& bytes, bool& ok)
	{
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		G3DXFile file;
		file.SetBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
		ok = frame->ReadChunk(file);
		return frame;
	}
};

// A model: root frame (kind 0x0010) with a visual object (materials 0x0017, mesh 0x0015), a
// baked animation with an index table, and a child frame of kind 0x0012 with its own quad.
std::string Model()
{
	Writer w;
	w.FrameHead(FRAME, "root", Translation(1, 2, 3));
	Material red;
	red.textureKind = 0;
	red.colour2 = 0xFF000000;
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {red}).Mesh(MESH_BOXED, {Quad(1.0f)});
	w.Animation(ANIMATION_INDEXED, {Identity(), Translation(0, 5, 0)}, {0, 1, 1});
	w.FrameHead(FRAME_ONE_MATRIX, "arm", Translation(0, 1, 0), 0x10030);
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {red}).Mesh(MESH_BOXED, {Quad(0.5f)});
	w.End();
	w.End();
	return w.Bytes();
}

}  // namespace

TEST_F(GxLoadTest, AModelFileBecomesAFrameTree)
{
	bool ok = false;
	G3DFrame* root = Read(Model(), ok);
	ASSERT_TRUE(ok) << (dialogs.Texts().empty() ? std::wstring() : dialogs.Texts()[0]);
	EXPECT_EQ(root->name, "root");
	EXPECT_EQ(root->matrix[3], 1.0f);
	EXPECT_EQ(root->matrix[11], 3.0f);
	ASSERT_NE(root->visuals, nullptr);
	ASSERT_NE(root->visuals->mesh, nullptr);
	ASSERT_NE(root->visuals->materials, nullptr);
	EXPECT_EQ(root->visuals->mesh->GetVertexCount(0), 4u);
	EXPECT_EQ(root->visuals->materials->materials[0].colour2, 0xFFFFFFFFu);
	ASSERT_NE(root->animation, nullptr);
	EXPECT_EQ(root->animation->keyCount, 3u);
	EXPECT_EQ(root->animation->indexTable[2], 1);
	EXPECT_NE(root->flags & G3DFrame::FLAG_HAS_ANIMATION, 0u);
	ASSERT_NE(root->firstChild, nullptr);
	EXPECT_EQ(root->firstChild->name, "arm");
	EXPECT_EQ(root->firstChild->flags, 0x10030u);
	EXPECT_EQ(root->firstChild->matrix[7], 1.0f);
	EXPECT_TRUE(dialogs.Texts().empty());
	renderer->ReleaseFrame(root);
}

TEST_F(GxLoadTest, TheTextFrameKindsStoreTheirMatricesTransposed)
{
	for (std::uint32_t kind : {FRAME_OLDEST, FRAME_TEXT, FRAME_TEXT_FLAGS}) {
		SCOPED_TRACE(kind);
		Writer w;
		w.FrameHead(kind, "", Translation(4, 5, 6), 0x30).End();
		bool ok = false;
		G3DFrame* frame = Read(w.Bytes(), ok);
		ASSERT_TRUE(ok);
		EXPECT_EQ(frame->matrix[3], 4.0f);
		EXPECT_EQ(frame->matrix[7], 5.0f);
		EXPECT_TRUE(frame->name.empty());
		if (kind == FRAME_TEXT_FLAGS) {
			EXPECT_EQ(frame->flags, 0x30u);
		}
		renderer->ReleaseFrame(frame);
	}
}

TEST_F(GxLoadTest, TheOldestFrameBakesItsPositionTrack)
{
	Writer w;
	w.FrameHead(FRAME_OLDEST, "walker", Identity());
	w.Track(2, 2, {{0, {0, 0, 0, 0}}, {2, {10, 0, 0, 0}}});
	w.End();
	bool ok = false;
	G3DFrame* frame = Read(w.Bytes(), ok);
	ASSERT_TRUE(ok);
	ASSERT_NE(frame->animation, nullptr);
	float m[16];
	ASSERT_TRUE(frame->animation->GetMatrix(2, m, false));
	EXPECT_EQ(m[3], 10.0f);
	renderer->ReleaseFrame(frame);
}

TEST_F(GxLoadTest, BrokenFilesFailCleanly)
{
	struct Case {
		const char* what;
		std::string bytes;
		const wchar_t* message;  // the first dialog, or null for none
	};
	Writer unknownChild;
	unknownChild.FrameHead(FRAME, "x", Identity()).Tag(TEXTURE_RAW).End();
	Writer badNested;
	badNested.FrameHead(FRAME, "x", Identity()).FrameHead(FRAME, std::string(300, 'n'), Identity()).End().End();
	Writer longName;
	longName.FrameHead(FRAME, std::string(256, 'n'), Identity()).End();
	Writer badTable;
	badTable.FrameHead(FRAME, "x", Identity()).Animation(ANIMATION_INDEXED, {Identity()}, {0, 1}).End();
	Writer notAFrame;
	notAFrame.Mesh(MESH_BOXED, {Quad(1.0f)});
	const Case cases[] = {
		{"an unknown child", unknownChild.Bytes(), L"Parsing Error."},
		{"a nested frame that fails", badNested.Bytes(), L"Frame Parsing Error."},
		{"a name above 255 bytes", longName.Bytes(), nullptr},
		{"an index table past the matrices", badTable.Bytes(), L"Animation2 Parsing Error."},
		{"another chunk at the start", notAFrame.Bytes(), nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		DialogCapture::Texts().clear();
		bool ok = true;
		G3DFrame* frame = Read(c.bytes, ok);
		if (c.message == nullptr) {
			EXPECT_FALSE(ok);
			EXPECT_TRUE(DialogCapture::Texts().empty());
		} else {
			ASSERT_FALSE(DialogCapture::Texts().empty());
			EXPECT_NE(DialogCapture::Texts()[0].find(c.message), std::wstring::npos);
		}
		renderer->ReleaseFrame(frame);
	}
	// Every cut of a valid model fails, reading nothing beyond the bytes.
	const std::string whole = Model();
	for (std::size_t length = 0; length + 1 < whole.size(); length += 7) {
		bool ok = true;
		G3DFrame* frame = Read(whole.substr(0, length), ok);
		EXPECT_FALSE(ok) << length;
		renderer->ReleaseFrame(frame);
	}
}

TEST_F(GxLoadTest, LoadGXNamesAndPreparesTheModelAndRefusesAFrameThatIsNotEmpty)
{
	TempFolder folder;
	const std::string bytes = Model();
	std::FILE* out = std::fopen("model.gx", "wb");
	ASSERT_NE(out, nullptr);
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
	G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
	ASSERT_TRUE(G3DXFile::LoadGX("model.gx", frame));
	EXPECT_EQ(frame->name, "model.gx");
	ASSERT_NE(frame->modelInfo, nullptr);
	// Prepared: two frames with visual objects, and the quads' box.
	ASSERT_NE(frame->modelInfo->bounds, nullptr);
	EXPECT_EQ(frame->modelInfo->bounds->matrixSlotCount, 2u);
	EXPECT_EQ(frame->modelInfo->bounds->vertexTotal, 8u);
	// A frame that already holds a model is refused.
	EXPECT_FALSE(G3DXFile::LoadGX("model.gx", frame));
	EXPECT_FALSE(G3DXFile::LoadGX("missing.gx", renderer->CreateFrame(nullptr, -1)));
	// A file that does not parse names itself.
	out = std::fopen("broken.gx", "wb");
	std::fwrite(bytes.data(), 1, bytes.size() / 2, out);
	std::fclose(out);
	DialogCapture::Texts().clear();
	EXPECT_FALSE(G3DXFile::LoadGX("broken.gx", renderer->CreateFrame(nullptr, -1)));
	ASSERT_FALSE(DialogCapture::Texts().empty());
	EXPECT_NE(DialogCapture::Texts().back().find(L"[broken.gx] LoadGX Error."), std::wstring::npos);
	renderer->ReleaseFrame(frame);
}

TEST_F(GxLoadTest, AModelWithAMeshBeyondTheDrawingBuffersIsRefusedAndLeavesTheFrameEmpty)
{
	TempFolder folder;
	// A strip of quads: 4 vertices and 6 indices each.
	auto strip = [](std::uint32_t quads) {
		MeshFrame f;
		for (std::uint32_t q = 0; q < quads; ++q) {
			const float x = static_cast<float>(q);
			const float p[] = {x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0};
			f.positions.insert(f.positions.end(), std::begin(p), std::end(p));
			for (int k = 0; k < 4; ++k) {
				f.normals.insert(f.normals.end(), {0, 0, -1});
				f.uvs.insert(f.uvs.end(), {0, 0});
			}
			const std::uint32_t b = q * 4;
			f.indices.insert(f.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
			f.faceNormals.insert(f.faceNormals.end(), {0, 0, -1, 0, 0, -1});
		}
		f.box.assign(24, 0.0f);
		return f;
	};
	struct Case {
		std::uint32_t quads;
		bool loads;
	};
	// 250 quads are 1000 vertices, the most a model mesh may have; 251 are one quad too many.
	for (const Case c : {Case{250, true}, Case{251, false}}) {
		SCOPED_TRACE(c.quads);
		Writer w;
		w.FrameHead(FRAME, "root", Identity());
		w.FrameHead(FRAME, "part", Identity());
		w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {Material{}}).Mesh(MESH_BOXED, {strip(c.quads)});
		w.End();
		w.End();
		const std::string bytes = w.Bytes();
		std::FILE* out = std::fopen("strip.gx", "wb");
		ASSERT_NE(out, nullptr);
		std::fwrite(bytes.data(), 1, bytes.size(), out);
		std::fclose(out);
		DialogCapture::Texts().clear();
		G3DFrame* frame = renderer->CreateFrame(nullptr, -1);
		EXPECT_EQ(G3DXFile::LoadGX("strip.gx", frame), c.loads);
		if (c.loads) {
			ASSERT_NE(frame->firstChild, nullptr);
		} else {
			EXPECT_EQ(frame->firstChild, nullptr);
			EXPECT_EQ(frame->visuals, nullptr);
			ASSERT_FALSE(DialogCapture::Texts().empty());
			EXPECT_NE(DialogCapture::Texts().back().find(L"[strip.gx] LoadGX Error."), std::wstring::npos);
		}
		renderer->ReleaseFrame(frame);
	}
}
