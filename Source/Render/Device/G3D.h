#pragma once
// The renderer: the one object over the Direct3D 9 device through which every part of
// the client draws. It owns the device, the render-state cache and render modes, the
// shared vertex arrays, the frame clock and the lists of textures and frames. The
// Direct3D objects themselves live in G3DDeviceState, seen only by the edge files.
#include <cstdint>

// <windows.h> makes DrawText a macro for DrawTextW, which would rename the renderer's own
// DrawText in the files that include it; Win32 text drawing is DrawTextW by name here.
#ifdef DrawText
#undef DrawText
#endif
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Render/Draw2D/G3DEffectBatcher.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Device/G3DVertexBuffer.h"

struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct IDirect3DSurface9;
class G3DTexture;
class G3DFrame;
class G3DMaterialSet;
class G3DMesh;
class G3DAnimation;
class GXDesc;
struct NamedModelEntry;
class G3DBitmap;
class G3DWeather;
struct G3DDeviceState;
struct AdapterChoice;

// A viewport or screen rectangle in pixels.
struct G3DRect {
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::int32_t width = 0;
	std::int32_t height = 0;
};

// An integer point of a polyline.
struct G3DPointI {
	std::int32_t x = 0;
	std::int32_t y = 0;
};

// A four-float vector; polygons read x and y.
struct G3DVector4 {
	float x = 0;
	float y = 0;
	float z = 0;
	float w = 0;
};

class G3D {
public:
	static constexpr int MODEL_ID_COUNT = 668;       // model ids 0 to 667
	static constexpr int RENDER_MODE_COUNT = 13;     // modes 0 to 12; 13 means none is current
	static constexpr int NO_RENDER_MODE = 13;
	static constexpr int TEXTURE_STAGES = 8;
	static constexpr int FONT_COUNT = 4;
	static constexpr std::uint32_t QUIT_NO_DEVICE = 0x82000003;  // exit code when no device can be made
	static constexpr std::uint32_t FVF_COLOURED_2D = 0x44;        // XYZRHW | DIFFUSE, 20 bytes
	static constexpr std::uint32_t FVF_TEXTURED_2D = 0x144;       // XYZRHW | DIFFUSE | TEX1, 28 bytes
	static constexpr std::uint32_t KIND_DYNAMIC = 0x100000;
	static constexpr std::uint32_t KIND_MANAGED = 0x200000;
	static constexpr std::uint32_t KIND_RENDER_TARGET = 0x300000;

	// Makes Direct3D 9's root object; tests replace it with a fake.
	using Direct3DFactory = IDirect3D9* (*)(unsigned sdkVersion);
	static Direct3DFactory direct3DFactory;
	// Builds the camera's first view and projection at the end of device start-up; set by
	// the world view, which the renderer cannot name.
	static void (*cameraBuilder)();

	G3D();
	~G3D();
	G3D(const G3D&) = delete;
	G3D& operator=(const G3D&) = delete;

	// ---- device (renderer object and device) ----

	// The window the device presents into; set by the game window before Init.
	void SetDeviceWindow(void* hwnd);
	// Device start-up with the client size. Throws kr::QuitException when no device can
	// be made, after the error dialog has been shown.
	void Init(std::uint32_t width, std::uint32_t height);
	// Fills the presentation parameters and creates the device; throws on total failure.
	void CreateDevice(std::uint32_t width, std::uint32_t height);
	bool FindAdapterForWindow(AdapterChoice& choice);
	bool ProbeCaps();
	void EndCapsProbe();
	void QueryVideoMemory();
	// Resets a lost device; 0 when there is no device, else the HRESULT of Reset.
	long ResetDevice();
	bool ReleaseShadowTarget();
	bool CreateShadowTarget();
	void Shutdown();
	void ReleaseDevice();
	void ResetViewport();

	bool HasDevice() const;
	IDirect3DDevice9* Device() const;
	std::uint32_t BackBufferWidth() const;
	std::uint32_t BackBufferHeight() const;
	std::uint32_t BackBufferFormat() const;  // a D3DFORMAT value
	std::uint32_t FullScreenRefreshRate() const;  // of the presentation parameters

	// Device operations of the texture code. Kind: KIND_MANAGED, KIND_DYNAMIC, else a
	// render target. Always true; callers test *out.
	bool CreateDeviceTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
		std::uint32_t format, IDirect3DTexture9** out, std::uint32_t kind);
	bool CreateSystemSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
		IDirect3DSurface9** out);
	// rect is left, top, right, bottom, or null for the whole level.
	bool LockTextureLevel(IDirect3DTexture9* texture, std::uint32_t level, void** bits, std::int32_t* pitch);
	bool LockSurface(IDirect3DSurface9* surface, const std::int32_t* rect, void** bits, std::int32_t* pitch);
	// Fills a rectangle of level 0 with one texel value of 2 or 4 bytes.
	long FillTextureRect(IDirect3DTexture9* texture, std::uint32_t value, std::uint32_t bytesPerPixel,
		std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
	// Copies a rectangle between surfaces by locking them (or UpdateSurface into the default pool).
	void CopySurfaceRect(IDirect3DSurface9* destination, IDirect3DSurface9* source, std::uint32_t x,
		std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX,
		std::uint32_t sourceY, std::uint32_t sourceWidth, std::uint32_t sourceHeight);
	void CopySurfaceToTexture(IDirect3DTexture9* destination, IDirect3DSurface9* source, std::uint32_t x,
		std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX,
		std::uint32_t sourceY, std::uint32_t sourceWidth, std::uint32_t sourceHeight);
	void CopyTextureToSurface(IDirect3DSurface9* destination, IDirect3DTexture9* source, std::uint32_t width,
		std::uint32_t height, std::uint32_t sourceWidth, std::uint32_t sourceHeight);
	// The D3DFORMAT of level 0, or 0 when the level cannot be read.
	std::uint32_t TextureLevelFormat(IDirect3DTexture9* texture);
	// A block of TEXTURE_BLOCK_SIDE x TEXTURE_BLOCK_SIDE texels between the level-0 surfaces.
	void CopyTextureBlock(IDirect3DTexture9* destination, IDirect3DTexture9* source, std::uint32_t x,
		std::uint32_t y, std::uint32_t sourceX, std::uint32_t sourceY);
	// The same copies for renderer textures, which pass their Direct3D textures.
	void CopySurfaceToG3DTexture(G3DTexture* destination, IDirect3DSurface9* source, std::uint32_t x,
		std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX,
		std::uint32_t sourceY, std::uint32_t sourceWidth, std::uint32_t sourceHeight);
	void CopyG3DTextureToSurface(IDirect3DSurface9* destination, G3DTexture* source, std::uint32_t width,
		std::uint32_t height, std::uint32_t sourceWidth, std::uint32_t sourceHeight);
	void CopyG3DTextureBlock(G3DTexture* destination, G3DTexture* source, std::uint32_t x, std::uint32_t y,
		std::uint32_t sourceX, std::uint32_t sourceY);
	static constexpr std::uint32_t TEXTURE_BLOCK_SIDE = 42;  // one icon cell

	// ---- screenshots ----

	// Copies the back buffer and writes it as the next numbered JPEG under "shots/"; true
	// only when the whole file was written.
	bool SaveScreenshot();
	// "shots/Zelt" + the next free number (at least 4 digits) + ".jpg"; creates "shots/".
	std::wstring NextScreenshotName();

	// ---- render states and render modes ----

	void SetBlendMode(std::uint32_t mode);
	void SetZWrite(bool on);
	void SetAlphaBlend(bool on);
	void SetAlphaTest(bool on);
	// true: depth function less-or-equal; false: always.
	void SetDepthTest(bool on);
	void SetColorOp(std::uint32_t op);
	void ClearTexture();
	void InvalidateStateCache();
	void SetRenderMode(std::uint32_t mode, bool record = false);
	void BuildRenderModeBlocks();
	void ReleaseRenderModeBlocks();
	void Begin2D();
	void Begin3D();
	void SetDefaultStates();
	void SetBrightness(std::int32_t level);
	// The brightness ramp of one channel for a level (the gamma setting minus 100).
	static void BuildGammaRamp(std::int32_t level, std::uint16_t ramp[256]);
	// Sampler state of stage 0 through the cache (values as D3DTEXTUREFILTERTYPE / D3DTEXTUREADDRESS).
	void SetMinFilter(std::uint32_t filter);
	void SetMagFilter(std::uint32_t filter);
	void SetAddressU(std::uint32_t mode);
	void SetAddressV(std::uint32_t mode);

	// ---- vertex arrays and 2D shapes ----

	// Sets the vertex format on the device unless it is the cached one.
	void SetFvf(std::uint32_t fvf);
	void DrawPrimitiveUP(PrimitiveType type, std::uint32_t fvf, const void* vertices,
		std::uint32_t primitiveCount, std::uint32_t stride);
	void DrawIndexedUP(PrimitiveType type, std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
		std::uint32_t primitiveCount, const std::uint16_t* indices, std::uint32_t stride);
	void DrawRect(std::uint32_t colour, bool fill, bool outline, std::uint32_t blendMode, float x1, float y1,
		float x2, float y2);
	void DrawRectI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t colour,
		bool fill, bool outline, std::uint32_t blendMode);
	void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, std::uint32_t unused = 0);
	// A closed outline through count points; at most 99 points, more draw nothing.
	void DrawPolyline(std::uint32_t count, const G3DPointI* points, const std::uint32_t& colour);
	// A filled polygon with its outline; at most 99 points, more draw nothing.
	void DrawPolygon(std::uint32_t count, const G3DVector4* points, const std::uint32_t& colour);

	// ---- text entry points: font n, or font 0 when font n has no atlas ----

	G3DFont& GetFont(std::uint32_t n);
	float MeasureText(std::uint32_t n, const wchar_t* begin, const wchar_t* end);
	std::int32_t DrawText(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end, std::uint32_t n);
	std::int32_t DrawTextA(std::int32_t x, std::int32_t y, const char* text, std::uint32_t n);

	// ---- frame cycle ----

	bool BeginFrame();
	void EndFrame();
	void Present();
	void ClearFrame();
	// Forgets the cached stream source, index buffer and vertex format, so that the next
	// draw sets them again (the loading screen draws between loading steps).
	void DiscardDynamicBuffers();
	void Shake();
	G3DRect GetViewport() const;
	void SetViewport(const G3DRect& rect);
	// The clock step of Present for a given tick count; Present calls it with GetTickCount.
	void AdvanceClock(std::uint32_t tick);
	// The frames-per-second step of Present for a given tick count.
	void CountFrame(std::uint32_t now);

	// ---- texture cache ----

	// The cached texture of the path's base name (one reference more) or a new one;
	// never null. A file that fails to load still yields a texture without device data.
	G3DTexture* LoadTexture(const char* path, const char* alphaPath = nullptr, std::uint32_t unused = 0,
		std::uint32_t flags = 0);
	G3DTexture* LoadTextureW(const wchar_t* begin, const wchar_t* end, const wchar_t* alphaBegin = nullptr,
		const wchar_t* alphaEnd = nullptr);
	void ReleaseTexture(G3DTexture* texture, bool force = false);
	G3DTexture* FindFlagTexture();
	bool CreateBlankTexture(G3DTexture** out, const char* name, std::uint32_t width, std::uint32_t height,
		std::uint32_t format, std::uint32_t flags, std::uint32_t unused, std::uint32_t kind);
	bool CreateTextureFromBitmap(std::uint32_t width, std::uint32_t height, IDirect3DSurface9** surfaceOut,
		const G3DBitmap* bitmap);

	// ---- the 3D world ----

	// The world of one frame: camera matrices, effects, terrain, the frame tree from
	// "Scene", the weather, the shadow map and the object overlays.
	void RenderScene();
	// Collects the tree into the effect batcher's buckets and draws them in three passes,
	// small meshes batched into one draw per texture group.
	void RenderFrameTree(G3DFrame* root, std::uint32_t collectMask, bool immediate);
	// Adds one mesh item to MeshBatch in the given colour.
	void BatchMesh(EffectRecord& item, std::uint32_t colour);
	// Per frame, under the object list's lock: which visuals are shown, their lighting and
	// update, and the fog of war's sight markers.
	void UpdateObjectVisibility();
	// Per frame: the objects' overlays, the weather's flash and overlay, the minimap.
	void RenderObjectOverlays();
	// Marks the game objects whose models lie in a screen rectangle (pixels); the boxes are
	// the HUD panels' rectangles, four floats each.
	void PickObjectsInRect(float x1, float y1, float x2, float y2, const float* boxesBegin, const float* boxesEnd);

	// ---- shadow map ----

	// Draws the shadow casters of "Scene" into the shadow target, seen from the light.
	void RenderShadowMap();
	// Binds level 0 of the texture as render target with a viewport of its size; saved
	// receives the viewport before. False without a device or when it cannot be bound.
	bool BeginShadowTarget(G3DTexture* texture, G3DRect& saved);
	void EndShadowTarget(const G3DRect& saved);

	// ---- frames, material sets, meshes and animations (each kept in its list) ----

	G3DFrame* CreateFrame(const char* name, std::int32_t templateId);
	void ReleaseFrame(G3DFrame* frame);
	// A copy of a frame tree sharing its meshes, material sets, animations and bounds; null
	// gives null.
	G3DFrame* CloneFrame(G3DFrame* frame);
	G3DMaterialSet* CreateMaterialSet();
	// Reference -1; at 0 the set is destroyed. Nothing for null or without the renderer.
	void ReleaseMaterialSet(G3DMaterialSet* set);
	// The team-colour copy of a set (an existing copy of the same colours is found again), or
	// null.
	G3DMaterialSet* CreateTeamColourMaterialSet(G3DMaterialSet* set, std::uint32_t colourFlags,
		const std::uint32_t* colourData);
	G3DMesh* CreateMesh();
	// Reference -1; below 1 the mesh is destroyed. Nothing for null or without the renderer.
	void ReleaseMesh(G3DMesh* mesh);
	G3DAnimation* CreateAnimation();
	void ReleaseAnimation(G3DAnimation* animation);

	// ---- template and named models ----

	// Loads the template of a model id from its file name (scaled by its description);
	// reload renews a loaded template only. False when a loaded one is kept or the load
	// fails ("[name] File Load Error."; the failed frame stays in the slot).
	bool LoadTemplateFrame(std::int32_t id, bool reload);
	// The template of an id, loaded on first use; null outside 0..667.
	G3DFrame* GetTemplateFrame(std::int32_t id);
	// The description of an id below 668, else null.
	GXDesc* GetGXDesc(std::int32_t id);
	// A new entry of the named-model cache loaded from fileName; null for an empty name, a
	// name already cached (in any letter case) or a load that fails.
	NamedModelEntry* GetNamedModel(const char* fileName);
	bool LoadNamedModel(std::uint32_t index);
	bool RemoveNamedModel(std::uint32_t index);

	// ---- data (read and written directly by the other renderer parts) ----

	// Tells renderers apart over the run, also one made where an earlier one was: state
	// kept for one renderer (frames it made) is kept with its serial.
	inline static std::uint32_t serialCounter = 0;
	const std::uint32_t serial = ++serialCounter;

	float unusedMatrix[16] = {};
	float viewProjection[16] = {};       // filled by the camera each frame
	float lightViewProjection[16] = {};  // filled by the shadow map

	float origin2D[2] = {0, 0};
	float halfViewport[2] = {0, 0};

	bool lowTextures = false;
	bool modelTextureMark = false;  // set by the model loader while it loads with low textures

	std::list<G3DTexture*> textures;
	std::list<G3DMaterialSet*> materialSets;
	std::list<G3DAnimation*> animations;
	std::list<G3DMesh*> meshes;
	std::list<G3DFrame*> sceneFrames;

	G3DFrame* templateFrames[MODEL_ID_COUNT] = {};
	std::list<NamedModelEntry*> namedModels;

	std::vector<G3DFont> fonts;

	std::uint32_t quadBufferCapacity = 5000;
	float texelOffset[2] = {0.49f, 0.49f};
	G3DEffectBatcher effectBatcher;

	G3DRect viewportRect;

	bool specialEffects = false;
	bool textureFiltering = false;
	std::int32_t shadowQuality = 4;
	bool modulateAlphaAddColor = false;
	bool multiTexture = false;
	std::uint32_t textureBytesUsed = 0;
	std::uint32_t textureBudget = 0;
	std::uint32_t maxTextureSize = 0;
	bool squareOnly = false;
	bool supports1555 = false;
	bool supports4444 = false;
	bool supports8888 = false;

	// Render-state cache; -1 and null mean unknown, so that the next setter calls the device.
	struct StageCache {
		std::int32_t colorOp = 4;
		std::int32_t addressU = -1;
		std::int32_t addressV = -1;
		std::int32_t minFilter = -1;
		std::int32_t magFilter = -1;
		const void* boundTexture = nullptr;
	};
	StageCache stages[TEXTURE_STAGES];
	const void* lastMaterial = nullptr;
	bool texturesEnabled = true;  // materials bind their textures only while it is set
	std::uint32_t blendMode = 2;
	bool zWrite = false;
	bool depthTest = false;
	bool alphaBlend = false;
	bool alphaTest = false;
	bool in2D = false;

	std::uint32_t textColor = 0xFFFFFFFF;
	std::uint32_t textOutlineColor = 0xFF000000;
	std::uint32_t textStyle = 0;
	std::uint32_t clearColor = 0;

	std::uint32_t frameTick = 0;
	std::uint32_t prevFrameTick = 0;
	std::uint32_t frameDelta = 0;
	float fps = 0;
	std::uint32_t presentedFrames = 0;
	std::uint32_t shakeDuration = 0;
	std::uint32_t shakeEndTick = 0;
	float shakeAmplitude = 0;
	bool fpsStarted = false;
	std::uint32_t fpsTick = 0;     // tick of the last FPS update
	std::uint32_t fpsFrames = 0;   // frames since then

	bool sceneOpen = false;
	std::uint32_t currentRenderMode = NO_RENDER_MODE;
	const void* currentStream = nullptr;
	const void* currentIndices = nullptr;
	std::uint32_t currentFvf = 0;

	std::unique_ptr<G3DVertexBuffer> quadBuffer;
	std::unique_ptr<G3DVertexBuffer> lineBuffer;
	std::unique_ptr<G3DVertexBuffer> shapeBuffer;

	bool fieldShadowEnabled = true;
	G3DTexture* fieldShadowTexture = nullptr;
	std::uint32_t fieldShadowSize[2] = {256, 256};
	G3DTexture* shadowTarget = nullptr;
	std::uint32_t shadowTargetSize[2] = {256, 256};
	std::unique_ptr<G3DBatch> shadowBatch;
	float shadowCasterBounds[2][4] = {};  // maximum, minimum
	float shadowBounds[4] = {};           // smoothed min x, min y, max x, max y
	bool shadowBoundsStarted = false;
	float previousViewProjection[16] = {};  // the scene render's copy of the last frame
	// ---- effect resources: the preload of every model template ----
	// Set once the resource load with "fullLoading" has loaded all 668 templates.
	bool allTemplatesLoaded = false;

private:
	void ForgetBufferCaches();
	void CreateSharedBuffers();
	void CreateFonts();

	// Sets the cache to the states SetDefaultStates has just put on the device.
	void SyncCacheToDefaults();
	// Default-pool textures do not survive a reset: released before it, made again after.
	void ReleaseDynamicTextures();
	void RecreateDynamicTextures();

	std::unique_ptr<G3DDeviceState> dx;
	G3DTexture* probeTexture = nullptr;  // the "test" texture of the capability probe
	friend struct G3DDeviceAccess;
};

// The renderer while it lives; null before construction and after shutdown. Every
// release operation of the renderer tests it.
extern G3D* RendererInstance;
// The renderer when it can draw now (it has a device), else null.
G3D* DrawingRenderer();
// The tick of the frame being drawn while the renderer lives, the world's clock otherwise
// (before the window is made, in tests without a renderer).
std::uint32_t FrameTickOrWorldClock();
// The same, and only while its fonts exist: for drawing text.
G3D* TextRenderer();

// Puts a saved viewport back however the drawing in between ends.
class G3DViewportRestore {
public:
	G3DViewportRestore(G3D& renderer, const G3DRect& saved) : renderer(renderer), saved(saved) {}
	~G3DViewportRestore() { renderer.SetViewport(saved); }
	G3DViewportRestore(const G3DViewportRestore&) = delete;
	G3DViewportRestore& operator=(const G3DViewportRestore&) = delete;

private:
	G3D& renderer;
	G3DRect saved;
};
extern G3DFrame* SceneRootFrame;
extern G3DFrame* ObjectHeaderFrame;
extern G3DFrame* EffectHeaderFrame;
extern G3DTexture* RippleTexture;
extern G3DTexture* GroundMarkTexture;
extern G3DWeather* WeatherObject;
extern G3DBatch MeshBatch;
// The default glow material sets: 0 textured "testa.bmp" added and wrapped, 1 white added,
// 2 white blended. Made by the renderer's start-up.
extern G3DMaterialSet* DefaultGlowSets[3];
// Where the light stands from the shadow map's focus: (-2, 10, -2, 0), never changed.
extern float LightOffset[4];

// The integer line of the one renderer.
void DrawLineI(std::uint32_t colour, std::uint32_t unused, std::int32_t x1, std::int32_t y1, std::int32_t x2,
	std::int32_t y2);
