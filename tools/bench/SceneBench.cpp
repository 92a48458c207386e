// Measures the 3D scene render: 300 clones of three GX models (five material sets, each
// with its own texture) hung under the "Scene" root and drawn through G3D::RenderScene,
// against the same triangles drawn by a bare Direct3D 9 loop on the same device in the
// same process (per visual object of every clone: the world transform, the texture and one
// DrawIndexedPrimitiveUP, the loop a hand-written client would have). The models are
// written with the renderer tests' GX writer and loaded through G3DXFile::LoadGX from a
// temporary folder. Prints the mean milliseconds per frame of each loop, the ratio (the
// target is at most 1.2), and the pixels each loop covered, so that a scene render that
// draws less than the bare loop shows. Not a test: nothing is asserted.
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "GxWriter.h"
#include "Core/Data/ClientConfig.h"
#include "BenchSupport.h"
#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "World/View/Camera.h"
#include "World/View/TransformState.h"

using namespace bench;

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
constexpr int GRID_COLUMNS = 20;
constexpr int GRID_ROWS = 15;  // 300 clones
constexpr float GRID_SPACING = 5.0f;
constexpr int WARM_UP_FRAMES = 10;
constexpr int TIMED_FRAMES = 60;
// Rounds alternate the two loops, so that a busy machine slows both alike; the medians of
// the rounds are printed (300 timed frames of each loop in all).
constexpr int ROUNDS = 5;
constexpr int TEXTURE_SIDE = 64;
constexpr int SPHERE_RINGS = 8;
constexpr int SPHERE_SEGMENTS = 12;
constexpr std::uint32_t BARE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // the scene batch's vertex

const char* const MODEL_FILES[] = {"bench_crate.gx", "bench_tower.gx", "bench_tree.gx"};

struct Vec3 {
	float x, y, z;
};

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalised(Vec3 a)
{
	const float length = std::sqrt(Dot(a, a));
	return length > 0 ? Vec3{a.x / length, a.y / length, a.z / length} : a;
}

struct BareVertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};

// ---- the models ----

// A convex solid as one mesh frame: triangles are turned so that they face outwards (the
// device's default culling drops the inward faces of both loops alike).
class Solid {
public:
	explicit Solid(Vec3 centre) : centre(centre) {}

	std::uint32_t Vertex(Vec3 p, float u, float v)
	{
		frame.positions.insert(frame.positions.end(), {p.x, p.y, p.z});
		const Vec3 n = Normalised(Sub(p, centre));
		frame.normals.insert(frame.normals.end(), {n.x, n.y, n.z});
		frame.uvs.insert(frame.uvs.end(), {u, v});
		return static_cast<std::uint32_t>(frame.positions.size() / 3 - 1);
	}

	void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
	{
		const Vec3 pa = At(a), pb = At(b), pc = At(c);
		const Vec3 middle{(pa.x + pb.x + pc.x) / 3, (pa.y + pb.y + pc.y) / 3, (pa.z + pb.z + pc.z) / 3};
		if (Dot(Cross(Sub(pb, pa), Sub(pc, pa)), Sub(middle, centre)) < 0)
			std::swap(b, c);
		frame.indices.insert(frame.indices.end(), {a, b, c});
	}

	void Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3)
	{
		const std::uint32_t a = Vertex(p0, 0, 1), b = Vertex(p1, 1, 1), c = Vertex(p2, 1, 0), d = Vertex(p3, 0, 0);
		Triangle(a, b, c);
		Triangle(a, c, d);
	}

	gx_writer::MeshFrame frame;

private:
	Vec3 At(std::uint32_t i) const
	{
		return {frame.positions[i * 3], frame.positions[i * 3 + 1], frame.positions[i * 3 + 2]};
	}
	Vec3 centre;
};

// A box standing on y = 0.
gx_writer::MeshFrame Box(float w, float h, float d)
{
	const float x = w / 2, z = d / 2;
	Solid s({0, h / 2, 0});
	s.Quad({-x, 0, -z}, {x, 0, -z}, {x, h, -z}, {-x, h, -z});
	s.Quad({x, 0, z}, {-x, 0, z}, {-x, h, z}, {x, h, z});
	s.Quad({-x, 0, z}, {-x, 0, -z}, {-x, h, -z}, {-x, h, z});
	s.Quad({x, 0, -z}, {x, 0, z}, {x, h, z}, {x, h, -z});
	s.Quad({-x, h, -z}, {x, h, -z}, {x, h, z}, {-x, h, z});
	s.Quad({-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z});
	return s.frame;
}

// A four-sided pyramid standing on y = 0.
gx_writer::MeshFrame Pyramid(float w, float h)
{
	const float x = w / 2;
	Solid s({0, h / 3, 0});
	const Vec3 corners[4] = {{-x, 0, -x}, {x, 0, -x}, {x, 0, x}, {-x, 0, x}};
	for (int i = 0; i < 4; ++i) {
		const std::uint32_t a = s.Vertex(corners[i], 0, 1);
		const std::uint32_t b = s.Vertex(corners[(i + 1) % 4], 1, 1);
		const std::uint32_t top = s.Vertex({0, h, 0}, 0.5f, 0);
		s.Triangle(a, b, top);
	}
	s.Quad(corners[3], corners[2], corners[1], corners[0]);
	return s.frame;
}

// A sphere of rings and segments around its centre.
gx_writer::MeshFrame Sphere(float r)
{
	constexpr float PI = 3.14159265f;
	Solid s({0, 0, 0});
	std::vector<std::uint32_t> grid;
	for (int ring = 0; ring <= SPHERE_RINGS; ++ring) {
		const float a = PI * static_cast<float>(ring) / SPHERE_RINGS;
		for (int seg = 0; seg <= SPHERE_SEGMENTS; ++seg) {
			const float b = 2 * PI * static_cast<float>(seg) / SPHERE_SEGMENTS;
			const Vec3 p{r * std::sin(a) * std::cos(b), r * std::cos(a), r * std::sin(a) * std::sin(b)};
			grid.push_back(s.Vertex(p, static_cast<float>(seg) / SPHERE_SEGMENTS, static_cast<float>(ring) / SPHERE_RINGS));
		}
	}
	auto at = [&](int ring, int seg) { return grid[static_cast<size_t>(ring * (SPHERE_SEGMENTS + 1) + seg)]; };
	for (int ring = 0; ring < SPHERE_RINGS; ++ring) {
		for (int seg = 0; seg < SPHERE_SEGMENTS; ++seg) {
			if (ring > 0)
				s.Triangle(at(ring, seg), at(ring, seg + 1), at(ring + 1, seg + 1));
			if (ring < SPHERE_RINGS - 1)
				s.Triangle(at(ring, seg), at(ring + 1, seg + 1), at(ring + 1, seg));
		}
	}
	return s.frame;
}

// One visual object: a one-material list with its texture, and the mesh (kind 0x000C, so
// that the reader builds the box and face normals).
void Visual(gx_writer::Writer& w, const char* texture, const gx_writer::MeshFrame& mesh)
{
	gx_writer::Material material;
	material.power = 1.0f;
	material.texture = texture;
	w.VisualHead(gx_writer::VISUAL).Materials(gx_writer::MATERIALS_NEW, {material});
	w.Mesh(gx_writer::MESH_TABLE, {mesh});
}

std::string CrateModel()
{
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "crate", gx_writer::Identity());
	Visual(w, "bench_crate.bmp", Box(2, 2, 2));
	w.End();
	return w.Bytes();
}

std::string TowerModel()
{
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "tower", gx_writer::Identity());
	Visual(w, "bench_stone.bmp", Box(1.5f, 4, 1.5f));
	w.FrameHead(gx_writer::FRAME, "roof", gx_writer::Translation(0, 4, 0));
	Visual(w, "bench_roof.bmp", Pyramid(2.2f, 1.6f));
	w.End();
	w.End();
	return w.Bytes();
}

std::string TreeModel()
{
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "tree", gx_writer::Identity());
	Visual(w, "bench_bark.bmp", Box(0.5f, 2.2f, 0.5f));
	w.FrameHead(gx_writer::FRAME, "leaves", gx_writer::Translation(0, 3, 0));
	Visual(w, "bench_leaves.bmp", Sphere(1.5f));
	w.End();
	w.End();
	return w.Bytes();
}

// A 24-bit BMP of a colour with a checker of a darker shade.
std::string TextureBmp(std::uint32_t rgb)
{
	const std::uint32_t rowBytes = TEXTURE_SIDE * 3;
	const std::uint32_t dataBytes = rowBytes * TEXTURE_SIDE;
	std::string out;
	auto u16 = [&](std::uint32_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8 & 0xFF); };
	auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
	out += "BM";
	u32(54 + dataBytes); u32(0); u32(54);
	u32(40); u32(TEXTURE_SIDE); u32(TEXTURE_SIDE); u16(1); u16(24); u32(0); u32(dataBytes); u32(2835); u32(2835);
	u32(0); u32(0);
	for (int y = 0; y < TEXTURE_SIDE; ++y) {
		for (int x = 0; x < TEXTURE_SIDE; ++x) {
			const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
			for (int shift : {0, 8, 16}) {
				const std::uint32_t c = rgb >> shift & 0xFF;
				out += static_cast<char>(dark ? c * 3 / 4 : c);
			}
		}
	}
	return out;
}

// The models and their textures in a folder of the benchmark's own, which becomes the
// current folder: the data-file lookup then finds them by their bare names.
bool WriteModelFolder(std::wstring& folder)
{
	wchar_t temp[MAX_PATH] = {};
	GetTempPathW(MAX_PATH, temp);
	folder = std::wstring(temp) + L"zelt_scenebench";
	CreateDirectoryW(folder.c_str(), nullptr);
	if (!SetCurrentDirectoryW(folder.c_str()))
		return false;
	const std::pair<const char*, std::string> files[] = {
		{"bench_crate.gx", CrateModel()}, {"bench_tower.gx", TowerModel()}, {"bench_tree.gx", TreeModel()},
		{"bench_crate.bmp", TextureBmp(0xB08040)}, {"bench_stone.bmp", TextureBmp(0x909098)},
		{"bench_roof.bmp", TextureBmp(0xC03020)}, {"bench_bark.bmp", TextureBmp(0x705030)},
		{"bench_leaves.bmp", TextureBmp(0x30A040)},
	};
	for (const auto& [name, bytes] : files) {
		std::ofstream out(name, std::ios::binary);
		out << bytes;
		if (!out)
			return false;
	}
	return true;
}

// ---- the camera ----

struct CameraPose {
	Vec3 eye;
	Vec3 target;
	float fovY;  // radians
	float zNear;
	float zFar;
};

// Points the orbit camera from the pose's eye at its target.
void AimCamera(G3D& renderer, const CameraPose& pose)
{
	// The orbit camera's own state: the scene render builds its matrices from it every
	// frame, and the bare loop draws with the same view-projection.
	const float eye[4] = {pose.eye.x, pose.eye.y, pose.eye.z, 1.0f};
	const float lookAt[4] = {pose.target.x, pose.target.y, pose.target.z, 1.0f};
	for (int i = 0; i < 4; ++i) {
		Camera.eye[i] = eye[i];
		Camera.lookAt[i] = lookAt[i];
	}
	Camera.up[0] = 0;
	Camera.up[1] = 1;
	Camera.up[2] = 0;
	Camera.up[3] = 0;
	Camera.currentFieldOfView = pose.fovY;
	Camera.nearPlane = pose.zNear;
	Camera.farPlane = pose.zFar;
	Camera.targetLookAt[0] = pose.target.x;
	Camera.targetLookAt[1] = pose.target.z;
	CameraBuildViewProjection();
	(void)renderer;
}

// ---- the scene ----

// What the bare loop draws for one visual object of one clone.
struct BareItem {
	D3DMATRIX world;  // transposed for the device
	IDirect3DTexture9* texture;
	std::size_t mesh;  // index into the bare meshes
};

struct BareMesh {
	std::vector<BareVertex> vertices;
	std::vector<std::uint16_t> indices;
};

D3DMATRIX DeviceMatrix(const float m[16])
{
	D3DMATRIX out;
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			out.m[c][r] = m[r * 4 + c];
	return out;
}

class Scene {
public:
	explicit Scene(G3D& g3d) : renderer(g3d) {}

	bool LoadModels()
	{
		for (const char* file : MODEL_FILES) {
			G3DFrame* frame = renderer.CreateFrame(nullptr, -1);
			if (!G3DXFile::LoadGX(file, frame)) {
				std::printf("SceneBench: %s did not load\n", file);
				return false;
			}
			// The bare loop draws no shadow: the shadow map stays out of the comparison.
			frame->SetCastShadow(false, true);
			templates.push_back(frame);
		}
		return true;
	}

	// The clones on a grid under the scene root; the bare loop's items from the same trees.
	void PlaceClones()
	{
		for (int row = 0; row < GRID_ROWS; ++row) {
			for (int column = 0; column < GRID_COLUMNS; ++column) {
				G3DFrame* model = templates[static_cast<size_t>(row * GRID_COLUMNS + column) % templates.size()];
				G3DFrame* clone = renderer.CloneFrame(model);
				clone->matrix[3] = (static_cast<float>(column) - (GRID_COLUMNS - 1) / 2.0f) * GRID_SPACING;
				clone->matrix[11] = (static_cast<float>(row) - (GRID_ROWS - 1) / 2.0f) * GRID_SPACING;
				SceneRootFrame->AddChild(clone);
				clones.push_back(clone);
				const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
				CollectBareItems(clone, identity);
			}
		}
	}

	void Release()
	{
		for (G3DFrame* clone : clones)
			renderer.ReleaseFrame(clone);
		for (G3DFrame* model : templates)
			renderer.ReleaseFrame(model);
		clones.clear();
		templates.clear();
	}

	std::size_t Triangles() const
	{
		std::size_t n = 0;
		for (const BareItem& item : items)
			n += meshes[item.mesh].indices.size() / 3;
		return n;
	}

	G3D& renderer;
	std::vector<G3DFrame*> templates;
	std::vector<G3DFrame*> clones;
	std::vector<BareMesh> meshes;
	std::vector<const G3DMesh*> meshKeys;  // the renderer's mesh of each bare mesh
	std::vector<BareItem> items;

private:
	void CollectBareItems(const G3DFrame* frame, const float parent[16])
	{
		float world[16];
		MatrixMultiply(parent, world, frame->matrix);
		for (const G3DVisualObject* v = frame->visuals; v != nullptr; v = v->next) {
			if (v->mesh == nullptr)
				continue;
			const G3DMaterial* material = v->materials != nullptr ? v->materials->FirstMaterial() : nullptr;
			BareItem item;
			item.world = DeviceMatrix(world);
			item.texture = material != nullptr && material->texture != nullptr ? material->texture->texture : nullptr;
			item.mesh = BareMeshOf(v->mesh);
			items.push_back(item);
		}
		for (const G3DFrame* child = frame->firstChild; child != nullptr; child = child->next)
			CollectBareItems(child, world);
	}

	std::size_t BareMeshOf(const G3DMesh* mesh)
	{
		const auto known = std::find(meshKeys.begin(), meshKeys.end(), mesh);
		if (known != meshKeys.end())
			return static_cast<std::size_t>(known - meshKeys.begin());
		BareMesh bare;
		const std::uint32_t vertices = mesh->GetVertexCount(0);
		const float* p = mesh->GetPositions(0);
		const float* uv = mesh->GetUVs(0);
		for (std::uint32_t i = 0; i < vertices; ++i)
			bare.vertices.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 0xFFFFFFFF, uv[i * 2], uv[i * 2 + 1]});
		const std::uint16_t* indices = mesh->GetIndices(0);
		bare.indices.assign(indices, indices + mesh->GetIndexCount(0));
		meshKeys.push_back(mesh);
		meshes.push_back(std::move(bare));
		return meshes.size() - 1;
	}
};

// ---- the two loops ----



// One frame through the renderer, as the client's frame loop draws a battle.
void RendererFrame(G3D& renderer, bool present = true)
{
	renderer.ClearFrame();
	if (!renderer.BeginFrame())
		return;
	renderer.RenderScene();
	renderer.EndFrame();
	if (present)
		renderer.Present();
}

// The same triangles with bare device calls: per item its world transform, its texture and
// one indexed draw, with the view-projection the camera built.
void BareFrame(G3D& renderer, const Scene& scene, bool present = true)
{
	IDirect3DDevice9* device = renderer.Device();
	device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
	device->BeginScene();
	device->SetRenderState(D3DRS_LIGHTING, FALSE);
	device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
	device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
	device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
	device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
	device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
	device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
	device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	device->SetFVF(BARE_FVF);
	const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const D3DMATRIX flat = DeviceMatrix(identity);
	const D3DMATRIX projection = DeviceMatrix(renderer.viewProjection);
	device->SetTransform(D3DTS_VIEW, &flat);
	device->SetTransform(D3DTS_PROJECTION, &projection);
	for (const BareItem& item : scene.items) {
		const BareMesh& mesh = scene.meshes[item.mesh];
		device->SetTransform(D3DTS_WORLD, &item.world);
		device->SetTexture(0, item.texture);
		device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(mesh.vertices.size()),
			static_cast<UINT>(mesh.indices.size() / 3), mesh.indices.data(), D3DFMT_INDEX16, mesh.vertices.data(),
			sizeof(BareVertex));
	}
	// The renderer transforms on the processor and expects identity world and view.
	device->SetTransform(D3DTS_WORLD, &flat);
	device->SetTexture(0, nullptr);
	device->EndScene();
	if (present)
		device->Present(nullptr, nullptr, nullptr, nullptr);
	renderer.InvalidateStateCache();
	renderer.DiscardDynamicBuffers();
}

// The back buffer's pixels that are not the clear colour, after a frame drawn without
// presenting it; -1 when it cannot be read.
template <class Frame>
long CoveredPixels(G3D& renderer, Frame frame)
{
	frame();
	IDirect3DDevice9* device = renderer.Device();
	IDirect3DSurface9* back = nullptr;
	IDirect3DSurface9* copy = nullptr;
	long covered = -1;
	D3DSURFACE_DESC desc = {};
	if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && SUCCEEDED(back->GetDesc(&desc))
		&& SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
			nullptr))
		&& SUCCEEDED(device->GetRenderTargetData(back, copy))) {
		D3DLOCKED_RECT locked = {};
		if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
			covered = 0;
			for (UINT y = 0; y < desc.Height; ++y) {
				const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits)
					+ static_cast<std::ptrdiff_t>(y) * locked.Pitch);
				for (UINT x = 0; x < desc.Width; ++x)
					covered += (row[x] & 0xFFFFFF) != 0 ? 1 : 0;
			}
			copy->UnlockRect();
		}
	}
	if (copy != nullptr)
		copy->Release();
	if (back != nullptr)
		back->Release();
	device->Present(nullptr, nullptr, nullptr, nullptr);
	return covered;
}

// ---- reporting ----





void RemoveModelFolder(const std::wstring& folder)
{
	wchar_t temp[MAX_PATH] = {};
	GetTempPathW(MAX_PATH, temp);
	SetCurrentDirectoryW(temp);
	for (const char* name : {"bench_crate.gx", "bench_tower.gx", "bench_tree.gx", "bench_crate.bmp", "bench_stone.bmp",
			 "bench_roof.bmp", "bench_bark.bmp", "bench_leaves.bmp"})
		DeleteFileW((folder + L"\\" + std::wstring(name, name + std::char_traits<char>::length(name))).c_str());
	RemoveDirectoryW(folder.c_str());
}

int Run()
{
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	SetDialogCaptureHook(AnswerDialog);
	ResetConfigDefaults();
	std::wstring folder;
	if (!WriteModelFolder(folder)) {
		std::printf("SceneBench: the model folder could not be written\n");
		return 1;
	}
	HWND window = MakeWindow(L"ZeltSceneBench", SCREEN_W, SCREEN_H);
	G3D renderer;
	renderer.SetDeviceWindow(window);
	renderer.Init(SCREEN_W, SCREEN_H);
	if (!renderer.HasDevice() || SceneRootFrame == nullptr) {
		std::printf("SceneBench: no device or no scene root\n");
		return 1;
	}
	Scene scene(renderer);
	if (!scene.LoadModels())
		return 1;
	scene.PlaceClones();
	AimCamera(renderer, CameraPose{{0, 50, -82}, {0, 0, 2}, 0.9f, 1.0f, 500.0f});

	LARGE_INTEGER frequency;
	QueryPerformanceFrequency(&frequency);
	std::printf("SceneBench: %d clones of %d models, %d draw items, %d triangles, %d rounds of %d frames per loop\n",
		static_cast<int>(scene.clones.size()), static_cast<int>(scene.templates.size()),
		static_cast<int>(scene.items.size()), static_cast<int>(scene.Triangles()), ROUNDS, TIMED_FRAMES);
	std::vector<std::int64_t> bare;
	std::vector<std::int64_t> drawn;
	std::vector<std::int64_t> ratios;  // hundredths
	for (int round = 0; round < ROUNDS; ++round) {
		bare.push_back(Time([&] { BareFrame(renderer, scene); }, WARM_UP_FRAMES, TIMED_FRAMES));
		drawn.push_back(Time([&] { RendererFrame(renderer); }, WARM_UP_FRAMES, TIMED_FRAMES));
		ratios.push_back(bare.back() > 0 ? drawn.back() * 100 / bare.back() : 0);
	}
	const std::int64_t ratio = Median(ratios);
	std::printf("%12s %12s %8s\n", "bare ms", "renderer ms", "ratio");
	std::printf("%12s %12s %5lld.%02lldx   (target: at most 1.20x)\n",
		Milliseconds(Median(bare), frequency.QuadPart).c_str(), Milliseconds(Median(drawn), frequency.QuadPart).c_str(),
		static_cast<long long>(ratio / 100), static_cast<long long>(ratio % 100));
	const long bareCovered = CoveredPixels(renderer, [&] { BareFrame(renderer, scene, false); });
	const long drawnCovered = CoveredPixels(renderer, [&] { RendererFrame(renderer, false); });
	std::printf("pixels covered: bare %ld, renderer %ld%s\n", bareCovered, drawnCovered,
		drawnCovered < bareCovered * 9 / 10 ? "  (the scene render drew less than the bare loop: the ratio is not yet"
			" a comparison)" : "");
	std::printf("(%d dialogs about missing game data answered)\n", dialogsAnswered);
	scene.Release();
	renderer.Shutdown();
	DestroyWindow(window);
	RemoveModelFolder(folder);
	return 0;
}

}  // namespace

int main()
{
	try {
		return Run();
	} catch (...) {
		std::printf("SceneBench: the renderer could not be started\n");
		return 1;
	}
}
