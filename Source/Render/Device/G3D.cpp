// Construction, device start-up and shutdown of the renderer object.
#include "Render/Device/G3D.h"

#include <windows.h>
#include <d3d9.h>

#include <cstring>

#include "Core/Shell/ErrorDialog.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Device/G3DSettings.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DTemplates.h"
#include "Render/Scene/G3DWeather.h"

G3D* RendererInstance = nullptr;

namespace {

// Empties the list before deleting its objects, so that an object's own clean-up never
// finds itself (or an object already deleted) in it.
template <typename T>
void DeleteAll(std::list<T*>& list)
{
	std::list<T*> doomed;
	doomed.swap(list);
	for (T* object : doomed)
		delete object;
}

}  // namespace

G3D* DrawingRenderer()
{
	G3D* renderer = RendererInstance;
	return renderer != nullptr && renderer->HasDevice() ? renderer : nullptr;
}

std::uint32_t FrameTickOrWorldClock()
{
	return RendererInstance != nullptr ? RendererInstance->frameTick : kr::world().tickCount();
}

G3D* TextRenderer()
{
	G3D* renderer = DrawingRenderer();
	return renderer != nullptr && !renderer->fonts.empty() ? renderer : nullptr;
}
G3DFrame* SceneRootFrame = nullptr;
G3DFrame* ObjectHeaderFrame = nullptr;
G3DFrame* EffectHeaderFrame = nullptr;
G3DTexture* RippleTexture = nullptr;
G3DTexture* GroundMarkTexture = nullptr;
G3DWeather* WeatherObject = nullptr;
G3DBatch MeshBatch;

namespace {
IDirect3D9* CreateRealDirect3D(unsigned sdkVersion)
{
	return Direct3DCreate9(sdkVersion);
}

constexpr std::uint32_t SHADOW_VERTEX_COLOUR = 0xFFD0D0D0;
constexpr std::uint32_t SHADOW_VERTEX_STRIDE = 20;
constexpr std::uint32_t SHADOW_COLOUR_OFFSET = 16;  // x, y, z, rhw, then the colour
// Paths are CP949: "a_그통.bmp" and "a_그통a.bmp".
constexpr char GROUND_MARK_FILE[] = "a_\xB1\xD7\xC5\xEB.bmp";
// The literal is split because a hex escape takes in as many hex digits as follow: unsplit, the
// "a" of "a.bmp" would be read as part of the escape before it.
constexpr char GROUND_MARK_ALPHA_FILE[] = "a_\xB1\xD7\xC5\xEB" "a.bmp";
}  // namespace

G3D::Direct3DFactory G3D::direct3DFactory = CreateRealDirect3D;
void (*G3D::cameraBuilder)() = nullptr;

G3D::G3D() : dx(std::make_unique<G3DDeviceState>())
{
	InvalidateStateCache();
	RendererInstance = this;
}

G3D::~G3D()
{
	Shutdown();
	if (RendererInstance == this)
		RendererInstance = nullptr;
}

void G3D::SetDeviceWindow(void* hwnd)
{
	dx->window = static_cast<HWND>(hwnd);
}

bool G3D::HasDevice() const
{
	return dx->device != nullptr;
}

IDirect3DDevice9* G3D::Device() const
{
	return dx->device;
}

std::uint32_t G3D::BackBufferWidth() const
{
	return dx->backBufferDesc.Width;
}

std::uint32_t G3D::BackBufferHeight() const
{
	return dx->backBufferDesc.Height;
}

std::uint32_t G3D::BackBufferFormat() const
{
	return dx->backBufferDesc.Format;
}

std::uint32_t G3D::FullScreenRefreshRate() const
{
	return dx->presentParams.FullScreen_RefreshRateInHz;
}

namespace {

// The three default glow material sets of the colour animation; the renderer holds one
// reference on each until its shutdown frees the set list.
void CreateDefaultGlowSets(G3D& renderer)
{
	G3DMaterialSet* textured = renderer.CreateMaterialSet();
	textured->SetTexture(renderer.LoadTexture("testa.bmp", nullptr, 0, 0x3000));
	textured->SetBlendModeAll(4);
	textured->SetWrap();
	G3DMaterialSet* added = renderer.CreateMaterialSet();
	added->SetColour(0xFFFFFFFF);
	added->SetBlendModeAll(4);
	G3DMaterialSet* blended = renderer.CreateMaterialSet();
	blended->SetColour(0xFFFFFFFF);
	blended->SetBlendModeAll(2);
	G3DMaterialSet* sets[3] = {textured, added, blended};
	for (int i = 0; i < 3; ++i) {
		// The material set list owns the sets and Shutdown deletes them from there;
		// DefaultGlowSets merely points at them and is cleared in the same run.
		sets[i]->refCount = 1;
		DefaultGlowSets[i] = sets[i];
	}
}

}  // namespace

void G3D::Init(std::uint32_t width, std::uint32_t height)
{
	// Settings copied once: a change reaches the renderer only at the next start.
	const G3DSettings settings = ReadRendererSettings();
	textureFiltering = settings.filtering;
	specialEffects = settings.specialEffect;
	lowTextures = !settings.highTexture;
	shadowQuality = settings.shadowDetail ? 4 : 1;

	dx->savedDisplayMode.dmSize = sizeof(dx->savedDisplayMode);
	// dmSize must be filled in before the call. The mode is read before CreateDevice can change
	// it, as Shutdown returns to it after running full screen.
	EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &dx->savedDisplayMode);

	dx->direct3D = direct3DFactory(D3D_SDK_VERSION);
	if (dx->direct3D == nullptr) {
		ShowErrorDialog(L"DirectX 9.0 Create Failed");
		throw kr::QuitException{static_cast<std::int32_t>(QUIT_NO_DEVICE)};
	}

	CreateDevice(width, height);
	ProbeCaps();
	SetDefaultStates();
	QueryVideoMemory();
	ResetViewport();
	if (cameraBuilder != nullptr)
		cameraBuilder();

	SceneRootFrame = CreateFrame("Scene", -1);
	ObjectHeaderFrame = CreateFrame("ObjHeader", -1);
	EffectHeaderFrame = CreateFrame("EffectHeader", -1);
	// Both header frames hang below the scene root, so a walk of the tree from "Scene" reaches
	// them too. Their id -1 lies outside the model ids 0 to 667.
	SceneRootFrame->AddChild(ObjectHeaderFrame);
	SceneRootFrame->AddChild(EffectHeaderFrame);

	CreateFonts();

	// Clears the low two style bits, sets bit 2 and keeps the rest: 0x13 becomes 0x14.
	textStyle = (textStyle & ~3u) | 4u;
	textOutlineColor = 0xFF000000;

	CreateSharedBuffers();

	BuildRenderModeBlocks();
	textColor = 0xFFFFFFFF;

	// The settings step above gives 4 or 1. With 1 this start-up makes no shadowBatch, so code
	// that uses the batch has to allow for null.
	if (shadowQuality == 4) {
		shadowBatch = std::make_unique<G3DBatch>();
		shadowBatch->fvf = FVF_COLOURED_2D;
		shadowBatch->InitForShadow();
		std::uint8_t* vertices = shadowBatch->vertexBuffer->Data();
		for (std::uint32_t i = 0; i < shadowBatch->vertexCapacity; ++i) {
			// The colour is the same for every vertex, so the whole capacity is filled once here.
			// Vertex 2 has its colour at byte 2 * 20 + 16 = 56.
			std::memcpy(vertices + i * SHADOW_VERTEX_STRIDE + SHADOW_COLOUR_OFFSET, &SHADOW_VERTEX_COLOUR,
				sizeof(SHADOW_VERTEX_COLOUR));
		}
		// Sides are cut to the device limit before CreateShadowTarget runs: 256 stays with a limit
		// of 2048 and becomes 128 with a limit of 128.
		for (std::uint32_t& side : shadowTargetSize) {
			if (side > maxTextureSize)
				side = maxTextureSize;
		}
	}

	if (!multiTexture)
		fieldShadowEnabled = false;
	if (fieldShadowEnabled) {
		CreateBlankTexture(&fieldShadowTexture, "FieldShadow", fieldShadowSize[0], fieldShadowSize[1], 0x1908,
			0x1000, 0, KIND_MANAGED);
		const std::uint32_t white = 0xFFFFFFFF;
		fieldShadowTexture->Fill(white, 0, 0, 0, 0);
	}

	CreateShadowTarget();

	// Deleting first keeps a repeated start from leaking the earlier object; after Shutdown the
	// pointer is null and the delete does nothing.
	delete WeatherObject;
	WeatherObject = new G3DWeather;

	GroundMarkTexture = LoadTexture(GROUND_MARK_FILE, GROUND_MARK_ALPHA_FILE, 0, 0x1000);
	RippleTexture = LoadTexture("ripple.bmp", nullptr, 0, 0x1000);

	// The scene render's batch of small meshes: position, colour, texture coordinates.
	MeshBatch.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
	MeshBatch.InitForMeshes();
	CreateDefaultGlowSets(*this);
}


void G3D::CreateFonts()
{
	struct FontSpec {
		std::int32_t width;
		std::int32_t height;
		bool bold;
		bool colourAtlas;
	};
	static constexpr FontSpec SPECS[FONT_COUNT] = {
		{6, 12, false, false},
		{7, 14, true, true},
		{6, 12, true, true},
		{8, 16, true, true},
	};
	const G3DSettings settings = ReadRendererSettings();
	// Sized once before the loop, so that a font that fails keeps its place and the others keep
	// their numbers. A failure shows a dialog and start-up goes on.
	fonts.resize(FONT_COUNT);
	for (int i = 0; i < FONT_COUNT; ++i) {
		if (!fonts[i].Create(SPECS[i].width, SPECS[i].height, settings.font.c_str(), 0, SPECS[i].bold,
				SPECS[i].colourAtlas))
			ShowErrorDialog(RendererTextSlot(RendererText::FONT_FAILED).c_str());
	}
}

void G3D::CreateSharedBuffers()
{
	quadBuffer = std::make_unique<G3DVertexBuffer>();
	// The strides follow from the formats: four floats and a 4-byte colour make 20 bytes, and two
	// texture coordinates of 4 bytes each bring that to 28.
	quadBuffer->Create(FVF_TEXTURED_2D, quadBufferCapacity, 28);
	lineBuffer = std::make_unique<G3DVertexBuffer>();
	lineBuffer->Create(FVF_COLOURED_2D, 100, 20);
	shapeBuffer = std::make_unique<G3DVertexBuffer>();
	shapeBuffer->Create(FVF_TEXTURED_2D, 100, 28);
}

void G3D::ResetViewport()
{
	viewportRect.x = 0;
	viewportRect.y = 0;
	// Taken from the presentation parameters, so CreateDevice has to fill them first. A size of
	// 1365 x 768 gives the halves 682.5 and 384.
	viewportRect.width = static_cast<std::int32_t>(dx->presentParams.BackBufferWidth);
	viewportRect.height = static_cast<std::int32_t>(dx->presentParams.BackBufferHeight);
	origin2D[0] = 0;
	origin2D[1] = 0;
	halfViewport[0] = viewportRect.width * 0.5f;
	halfViewport[1] = viewportRect.height * 0.5f;
}

// Runs once per renderer: the last step clears RendererInstance, so the destructor's call after an
// explicit one returns at the test. Until then the pointer stays set, since the renderer's release
// operations test it while objects are being deleted. What was made through the device goes before
// the device.
void G3D::Shutdown()
{
	if (RendererInstance != this)
		return;

	shadowBatch.reset();
	delete WeatherObject;
	WeatherObject = nullptr;
	quadBuffer.reset();
	lineBuffer.reset();
	shapeBuffer.reset();

	// Textures first, then the frames, then what the frames did not release themselves.
	DeleteAll(textures);
	DeleteAll(sceneFrames);
	for (G3DMaterialSet*& set : DefaultGlowSets)
		set = nullptr;
	// MeshBatch is a global that outlives the renderer, so it has to be freed by hand while the
	// device still exists.
	MeshBatch.Free();
	DeleteAll(materialSets);
	DeleteAll(animations);
	DeleteAll(meshes);
	for (G3DFrame*& frame : templateFrames)
		frame = nullptr;
	// The named models' frames went with the frame list.
	DeleteAll(namedModels);
	SceneRootFrame = nullptr;
	ObjectHeaderFrame = nullptr;
	EffectHeaderFrame = nullptr;
	GroundMarkTexture = nullptr;
	RippleTexture = nullptr;
	SkillIconTexture = nullptr;
	fieldShadowTexture = nullptr;
	shadowTarget = nullptr;
	probeTexture = nullptr;

	for (G3DFont& font : fonts)
		font.Destroy();
	fonts.clear();

	ReleaseDevice();

	// Done after the device is released, since a full-screen device holds the display mode.
	if (dx->fullScreen)
		ChangeDisplaySettingsW(&dx->savedDisplayMode, CDS_FULLSCREEN);

	RendererInstance = nullptr;
}

void G3D::ReleaseDevice()
{
	ReleaseRenderModeBlocks();
	if (dx->device != nullptr) {
		// The device holds a reference on each bound texture; unbinding lets go of them before the
		// device itself is released.
		for (DWORD stage = 0; stage < TEXTURE_STAGES; ++stage)
			dx->device->SetTexture(stage, nullptr);
	}
	// The cache must agree with the emptied stages, or a texture made later at the same address
	// could be taken as already bound.
	for (StageCache& stage : stages)
		stage.boundTexture = nullptr;
	SafeRelease(dx->device);
	SafeRelease(dx->direct3D);
}
