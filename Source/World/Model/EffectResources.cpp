/*
 * Builds, once per renderer, the textures, sprite templates and materials that effects are drawn
 * with, and hands them out by name or number. LoadEffectResources runs the steps in order, fills
 * the shared resources record and moves the loading screen on through LoadProgressStep. The record
 * carries the serial of the renderer it was made for. The lookup functions go through
 * LiveResources, so they give null until a load has filled the record and again once that renderer
 * is gone or replaced.
 */
#include "World/Model/EffectResources.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ShellTrace.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Scene/G3DFrame.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Model/EffectResourceTables.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"

// Percent reached by the loading screen; LoadProgressStep only ever counts it up.
std::int32_t loadProgress = 0;

namespace {

using namespace effect_tables;

constexpr const char* MINIMAP_FOG_NAME = "MinimapFog";
constexpr std::uint32_t MINIMAP_FOG_SIDE = 128;
constexpr std::uint32_t MINIMAP_FOG_FLAGS = 0x1000;
constexpr std::int32_t FULL_PROGRESS = 100;
constexpr std::int32_t FULL_LOADING_START = 10;  // where the template preload starts counting
constexpr std::uint32_t OPAQUE = 255;

// What one renderer's load made. The pointers are the renderer's objects (textures in its
// cache, material sets and frames in its lists), valid while that renderer lives.
struct Resources {
	std::uint32_t serial = 0;
	// Set once all the objects below are made, so a half-filled record is never handed out.
	bool loaded = false;
	G3DTexture* shore = nullptr;
	G3DTexture* selectionDisc = nullptr;
	G3DTexture* ripple = nullptr;
	G3DTexture* explosionMark = nullptr;
	G3DTexture* groundMarker = nullptr;
	G3DTexture* lightDisc = nullptr;
	G3DMaterialSet* auras[GROUND_AURA_COUNT] = {};
	G3DFrame* sprites[SPRITE_TEMPLATE_COUNT] = {};
	G3DMaterialSet* beams[BEAM_MATERIAL_COUNT] = {};
	G3DMaterialSet* lines[LINE_MATERIAL_COUNT] = {};
};
Resources resources;

// The loading screen's two pictures. Their tiles are device textures of the renderer that
// loaded them: a picture left from a renderer that is gone is abandoned, never released
// through a device that no longer exists.
struct LoadingScreen {
	std::uint32_t serial = 0;
	G3DTiledPicture* background = nullptr;
	G3DTiledPicture* overlay = nullptr;
};
LoadingScreen loadingScreen;

// The serial tells a new renderer from the one the record was filled for; without that comparison,
// pointers to a destroyed renderer's objects could be returned.
const Resources* LiveResources()
{
	const G3D* renderer = RendererInstance;
	if (renderer == nullptr || !resources.loaded || resources.serial != renderer->serial)
		return nullptr;
	return &resources;
}

// The fog of war's texture on the minimap, which the field refreshes every frame; made once
// per renderer. A failure leaves the minimap without fog and is no reason to stop the game.
void CreateMinimapFog(G3D& renderer)
{
	for (const G3DTexture* texture : renderer.textures)
		if (texture != nullptr && texture->name == MINIMAP_FOG_NAME)
			return;
	// The pointer is dropped here: the texture is found again by its name, as the loop above does.
	G3DTexture* fog = nullptr;
	renderer.CreateBlankTexture(&fog, MINIMAP_FOG_NAME, MINIMAP_FOG_SIDE, MINIMAP_FOG_SIDE, TexFormat::REQUEST_RGBA8,
		MINIMAP_FOG_FLAGS, 0, G3D::KIND_MANAGED);
}

G3DTexture* Load(G3D& renderer, const TextureFile& file)
{
	return renderer.LoadTexture(file.name, file.alpha, 0, file.flags);
}

void LoadPictures(G3D& renderer)
{
	// A new serial gets fresh picture objects; under the same serial the existing ones are loaded
	// again.
	if (loadingScreen.serial != renderer.serial) {
		loadingScreen.background = new G3DTiledPicture;
		loadingScreen.overlay = new G3DTiledPicture;
		loadingScreen.serial = renderer.serial;
	}
	loadingScreen.background->Load(LOADING_BACKGROUND);
	loadingScreen.overlay->Load(LOADING_OVERLAY);
}

G3DFrame* MakeSpriteTemplate(G3D& renderer, const SpriteTemplateSpec& spec)
{
	G3DFrame* frame = renderer.CreateFrame(spec.name, G3DFrame::NO_TEMPLATE);
	G3DTexture* texture = renderer.LoadTexture(spec.texture, spec.alpha, 0, SPRITE_TEXTURE_FLAGS);
	// The values are the program's own: the builder refuses none of them.
	frame->MakeDecalFrame(spec.width, spec.height, spec.sizeFactor, spec.colour, spec.colourFactor, spec.copies,
		texture, spec.blend, spec.columns, spec.rows, spec.x, spec.y, spec.z, spec.orientation, spec.cellBlends);
	return frame;
}

void MakeSpriteTemplates(G3D& renderer, std::size_t first, std::size_t end)
{
	// The range is half open, and index i is shared by the specification table and
	// resources.sprites; FindSpriteTemplate relies on that pairing.
	for (std::size_t i = first; i < end; ++i)
		resources.sprites[i] = MakeSpriteTemplate(renderer, SPRITE_TEMPLATES[i]);
}

G3DMaterialSet* MakeBeamMaterial(G3D& renderer, const BeamSpec& spec)
{
	G3DMaterialSet* set = renderer.CreateMaterialSet();
	set->SetTexture(renderer.LoadTexture(spec.texture, spec.alpha, 0, BEAM_TEXTURE_FLAGS));
	set->SetBlendMode(spec.blend, 0);
	return set;
}

G3DMaterialSet* MakeLineMaterial(G3D& renderer, const LineSpec& spec)
{
	G3DMaterialSet* set = renderer.CreateMaterialSet();
	// Only the first colour differs between line materials; the other three are shared by all of
	// them.
	set->SetColours(&spec.first, &LINE_SECOND_COLOUR, &LINE_THIRD_COLOUR, &LINE_FOURTH_COLOUR);
	set->SetBlendMode(spec.blend, 0);
	if (spec.wrap)
		set->SetWrap();
	if (spec.texture != nullptr)
		set->SetTexture(renderer.LoadTexture(spec.texture, nullptr, 0, 0));
	return set;
}

G3DMaterialSet* MakeGroundAura(G3D& renderer, const char* list)
{
	G3DMaterialSet* set = renderer.CreateMaterialSet();
	// A list that cannot be read leaves a set without materials, which draws no aura.
	set->LoadIFL(list);
	// Comes after the list is read, because the blend mode is meant for the materials the list
	// brings.
	set->SetBlendModeAll(GROUND_AURA_BLEND);
	return set;
}

// The loading screen's step, unless every template is preloaded (which then counts alone).
void StepUnlessFull(bool fullLoading, std::int32_t target)
{
	if (!fullLoading)
		LoadProgressStep(target);
}

}  // namespace

bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	G3D* const renderer = RendererInstance;
	// Without a renderer only the interface sprites are loaded, and the record stays as it was.
	if (renderer == nullptr)
		return LoadUiSprites();
	// A repeated call under the same renderer makes nothing twice.
	if (resources.loaded && resources.serial == renderer->serial)
		return true;
	// The old pointers are simply forgotten, as the objects belong to their renderer. This also
	// clears the loaded flag, so lookups give null while the load runs.
	resources = Resources{};
	resources.serial = renderer->serial;
	const bool fullLoading = Config.fullLoading;

	// The loading screen first, so that every later step can show its progress.
	LoadPictures(*renderer);

	resources.shore = Load(*renderer, SHORE_TEXTURE);
	resources.selectionDisc = Load(*renderer, SELECTION_DISC_TEXTURE);
	resources.ripple = Load(*renderer, RIPPLE_TEXTURE);
	// Loaded ahead of use; no pointer is kept in the record.
	Load(*renderer, SPLASH_TEXTURE);
	StepUnlessFull(fullLoading, 30);

	for (std::size_t i = 0; i < GROUND_AURA_COUNT; ++i)
		resources.auras[i] = MakeGroundAura(*renderer, GROUND_AURA_LISTS[i]);
	StepUnlessFull(fullLoading, 40);

	resources.explosionMark = Load(*renderer, EXPLOSION_MARK_TEXTURE);
	Load(*renderer, BASE_FLOOR1_TEXTURE);
	Load(*renderer, BASE_FLOOR2_TEXTURE);
	MakeSpriteTemplates(*renderer, 0, 1);  // "Shock"
	resources.groundMarker = Load(*renderer, GROUND_MARKER_TEXTURE);
	MakeSpriteTemplates(*renderer, 1, FIRST_LATE_SPRITE);  // "BurnOut", "Missile110Frame", "BurnOut2"
	StepUnlessFull(fullLoading, 50);

	MakeSpriteTemplates(*renderer, FIRST_LATE_SPRITE, SPRITE_TEMPLATE_COUNT);
	StepUnlessFull(fullLoading, 70);

	// A failure here does not stop the remaining steps; it is remembered and returned at the end.
	const bool sprites = LoadUiSprites();
	StepUnlessFull(fullLoading, 80);

	for (std::size_t i = 0; i < BEAM_MATERIAL_COUNT; ++i)
		resources.beams[i] = MakeBeamMaterial(*renderer, BEAM_MATERIALS[i]);
	for (std::size_t i = 0; i < LINE_MATERIAL_COUNT; ++i)
		resources.lines[i] = MakeLineMaterial(*renderer, LINE_MATERIALS[i]);
	StepUnlessFull(fullLoading, 99);

	resources.lightDisc = Load(*renderer, LIGHT_DISC_TEXTURE);
	Load(*renderer, SIGHT_TEXTURE);
	CreateMinimapFog(*renderer);
	// Must come before ConnectFieldDecals, which reads the record through LiveResources and would
	// otherwise do nothing.
	resources.loaded = true;
	ConnectFieldDecals(TerrainField);
	if (fullLoading)
		LoadProgressStep(FULL_LOADING_START);

	// Without the model descriptions no template can be named: the load ends here, and the
	// loading picture stays.
	if (!ParseGxDesc())
		return sprites;

	if (fullLoading) {
		for (std::int32_t id = 0; id < G3D::MODEL_ID_COUNT; ++id) {
			renderer->LoadTemplateFrame(id, false);
			// The templates share the 90 percent left after the start at 10: halfway through the
			// ids gives 10 + 45 = 55, and the last id gives exactly 100. Multiplying before
			// dividing keeps the integer division from losing the fraction.
			LoadProgressStep(FULL_LOADING_START + (FULL_PROGRESS - FULL_LOADING_START) * (id + 1) / G3D::MODEL_ID_COUNT);
		}
		renderer->allTemplatesLoaded = true;
	} else {
		// This path takes no further progress steps, so the load itself brings the screen to 99 at
		// most.
		for (const std::int32_t id : PRELOADED_MODELS)
			renderer->LoadTemplateFrame(id, false);
	}

	// Reached only when the descriptions were parsed; the background picture is not cleared here.
	loadingScreen.overlay->Clear();
	return sprites;
}

// Draws and presents one frame for each percent up to the target, which makes the overlay fade in
// gradually over the background. A target at or below the current progress draws nothing, so the
// screen never goes back.
void LoadProgressStep(std::int32_t target)
{
	if (target > FULL_PROGRESS)
		target = FULL_PROGRESS;
	while (loadProgress < target) {
		G3D* const renderer = RendererInstance;
		if (renderer != nullptr) {
			renderer->DiscardDynamicBuffers();
			renderer->InvalidateStateCache();
			renderer->ClearFrame();
			if (renderer->BeginFrame()) {
				renderer->Begin2D();
				// Skips the pictures when they were not loaded for this renderer: they may still
				// be null or hold tiles of another device.
				if (loadingScreen.serial == renderer->serial) {
					// Progress 50 gives alpha 127 and 99 gives 252. The value is drawn before it
					// is counted up, so 100 itself is never drawn.
					const auto alpha = static_cast<std::uint32_t>(loadProgress * 255 / FULL_PROGRESS);
					loadingScreen.background->Draw(0, 0, 1.0f, 1.0f, OPAQUE, 0, 0);
					loadingScreen.overlay->Draw(0, 0, 1.0f, 1.0f, alpha, 0, 0);
				}
				renderer->EndFrame();
			}
			renderer->Present();
		}
		// Counts even when there is no renderer or the frame could not begin; otherwise the loop
		// would not end.
		++loadProgress;
	}
}

G3DFrame* FindSpriteTemplate(const char* name)
{
	const Resources* live = LiveResources();
	if (live == nullptr || name == nullptr)
		return nullptr;
	// The name is matched without regard to case, and its position in the table picks the frame.
	for (std::size_t i = 0; i < SPRITE_TEMPLATE_COUNT; ++i)
		if (SameNoCase(name, SPRITE_TEMPLATES[i].name))
			return live->sprites[i];
	return nullptr;
}

G3DMaterialSet* BeamMaterial(const char* textureName)
{
	const Resources* live = LiveResources();
	if (live == nullptr || textureName == nullptr)
		return nullptr;
	// The key is the main texture's file name, not the alpha file's: \"chainli.bmp\" gives
	// beams[3].
	for (std::size_t i = 0; i < BEAM_MATERIAL_COUNT; ++i)
		if (SameNoCase(textureName, BEAM_MATERIALS[i].texture))
			return live->beams[i];
	return nullptr;
}

G3DMaterialSet* LineMaterial(int n)
{
	const Resources* live = LiveResources();
	if (live == nullptr || n < 1 || n > static_cast<int>(LINE_MATERIAL_COUNT))
		return nullptr;
	// Line materials are numbered from 1: 1 gives the first entry and 6 the last, while 0 and 7
	// give null.
	return live->lines[n - 1];
}

G3DMaterialSet* GroundAuraAnimation(int i)
{
	const Resources* live = LiveResources();
	// Unlike line materials, auras are numbered from 0.
	if (live == nullptr || i < 0 || i >= static_cast<int>(GROUND_AURA_COUNT))
		return nullptr;
	return live->auras[i];
}

G3DTexture* ShoreTexture()
{
	const Resources* live = LiveResources();
	return live != nullptr ? live->shore : nullptr;
}

G3DTexture* RippleWakeTexture()
{
	const Resources* live = LiveResources();
	return live != nullptr ? live->ripple : nullptr;
}

void ConnectFieldDecals(G3DField& field)
{
	const Resources* live = LiveResources();
	// Without live resources the field keeps whatever textures and animations it had.
	if (live == nullptr)
		return;
	field.decalTextures[G3DField::DECAL_LIGHT] = live->lightDisc;
	field.decalTextures[G3DField::DECAL_SELECT_MARK] = live->selectionDisc;
	field.decalTextures[G3DField::DECAL_MARK] = live->explosionMark;
	field.decalTextures[G3DField::DECAL_GROUND_MARKER] = live->groundMarker;
	// Bounded by both counts, so neither array is overrun if one of them changes.
	for (std::uint32_t i = 0; i < G3DField::AURA_KINDS && i < GROUND_AURA_COUNT; ++i)
		field.auraAnimations[i] = live->auras[i];
}
