// The render-state cache, the blend-mode table, the render modes recorded into state
// blocks, the 2D / 3D switch, the default states and the brightness ramp.
#include <windows.h>
#include <d3d9.h>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DSettings.h"

namespace {

// SetBlendMode refuses numbers from here up, which keeps its index inside the table.
constexpr std::uint32_t BLEND_MODE_COUNT = 12;

// Direct3D multiplies the new colour by source and the colour already in the target by
// destination, then by default adds the two. Mode 3 thus adds the new colour scaled by its alpha,
// and mode 11 (zero and one) leaves the target as it was.
struct BlendPair {
	DWORD source;
	DWORD destination;
};
// Mode 0 sets nothing: it is only recorded, so the device keeps the previous blending.
constexpr BlendPair BLEND_MODES[BLEND_MODE_COUNT] = {
	{0, 0},
	{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
	{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
	{D3DBLEND_SRCALPHA, D3DBLEND_ONE},
	{D3DBLEND_ONE, D3DBLEND_ONE},
	{D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
	{D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
	{D3DBLEND_ZERO, D3DBLEND_SRCALPHA},
	{D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
	{D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
	{D3DBLEND_ONE, D3DBLEND_SRCALPHA},
	{D3DBLEND_ZERO, D3DBLEND_ONE},
};

// The modes that have a preset; the other slots stay empty.
constexpr std::uint32_t MODE_2D = 0;
constexpr std::uint32_t MODE_3D = 1;
constexpr std::uint32_t MODE_ADD_COLOUR = 2;
constexpr std::uint32_t MODE_TEXTURED_LIT = 5;
// BuildRenderModeBlocks records these modes and no others, so a new preset needs an entry here as
// well as a case in SetRenderMode.
constexpr std::uint32_t PRESET_MODES[] = {MODE_2D, MODE_3D, MODE_ADD_COLOUR, MODE_TEXTURED_LIT};

constexpr D3DMATRIX IDENTITY = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

}  // namespace

// The comparison with the cached number spares the device repeated calls. Since mode 0 replaces
// that number too, the sequence 3, 0, 3 sends the factors of mode 3 twice. The number is stored
// even while there is no device.
void G3D::SetBlendMode(std::uint32_t mode)
{
	if (mode == blendMode || mode >= BLEND_MODE_COUNT)
		return;
	blendMode = mode;
	if (mode == 0 || dx->device == nullptr)
		return;
	dx->device->SetRenderState(D3DRS_SRCBLEND, BLEND_MODES[mode].source);
	dx->device->SetRenderState(D3DRS_DESTBLEND, BLEND_MODES[mode].destination);
}

void G3D::SetZWrite(bool on)
{
	if (on == zWrite)
		return;
	zWrite = on;
	if (dx->device != nullptr)
		dx->device->SetRenderState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE);
}

void G3D::SetAlphaBlend(bool on)
{
	if (on == alphaBlend)
		return;
	alphaBlend = on;
	if (dx->device != nullptr)
		dx->device->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
}

void G3D::SetAlphaTest(bool on)
{
	if (on == alphaTest)
		return;
	alphaTest = on;
	if (dx->device != nullptr)
		dx->device->SetRenderState(D3DRS_ALPHATESTENABLE, on ? TRUE : FALSE);
}

// Works through the depth comparison and leaves D3DRS_ZENABLE alone: when off, every pixel passes
// the comparison, while depth writing still follows SetZWrite.
void G3D::SetDepthTest(bool on)
{
	if (on == depthTest)
		return;
	depthTest = on;
	if (dx->device != nullptr)
		dx->device->SetRenderState(D3DRS_ZFUNC, on ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
}

void G3D::SetColorOp(std::uint32_t op)
{
	if (static_cast<std::int32_t>(op) == stages[0].colorOp)
		return;
	stages[0].colorOp = static_cast<std::int32_t>(op);
	if (dx->device != nullptr)
		dx->device->SetTextureStageState(0, D3DTSS_COLOROP, op);
}

void G3D::SetMinFilter(std::uint32_t filter)
{
	if (static_cast<std::int32_t>(filter) == stages[0].minFilter)
		return;
	stages[0].minFilter = static_cast<std::int32_t>(filter);
	if (dx->device != nullptr)
		dx->device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
}

void G3D::SetMagFilter(std::uint32_t filter)
{
	if (static_cast<std::int32_t>(filter) == stages[0].magFilter)
		return;
	stages[0].magFilter = static_cast<std::int32_t>(filter);
	if (dx->device != nullptr)
		dx->device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

void G3D::SetAddressU(std::uint32_t mode)
{
	if (static_cast<std::int32_t>(mode) == stages[0].addressU)
		return;
	stages[0].addressU = static_cast<std::int32_t>(mode);
	if (dx->device != nullptr)
		dx->device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
}

void G3D::SetAddressV(std::uint32_t mode)
{
	if (static_cast<std::int32_t>(mode) == stages[0].addressV)
		return;
	stages[0].addressV = static_cast<std::int32_t>(mode);
	if (dx->device != nullptr)
		dx->device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

// Unbinds without consulting the cache, so the device lets go of its texture even if the cached
// pointer is already null.
void G3D::ClearTexture()
{
	stages[0].boundTexture = nullptr;
	if (dx->device != nullptr)
		dx->device->SetTexture(0, nullptr);
}

// Forgets only the remembered textures and material. The cached flags, blend mode, filters and
// addressing keep their values, so their setters go on skipping equal requests.
void G3D::InvalidateStateCache()
{
	for (StageCache& stage : stages)
		stage.boundTexture = nullptr;
	lastMaterial = nullptr;
}

// With record true this issues the raw state calls that BuildRenderModeBlocks captures; with
// record false it applies the captured block. Recording leaves currentRenderMode alone, because
// captured calls do not change the device.
void G3D::SetRenderMode(std::uint32_t mode, bool record)
{
	IDirect3DDevice9* device = dx->device;
	if (device == nullptr || mode >= RENDER_MODE_COUNT)
		return;
	if (!record) {
		if (mode == currentRenderMode)
			return;
		// The mode becomes current even when its slot holds no block; nothing is sent to the
		// device then.
		currentRenderMode = mode;
		if (dx->modeBlocks[mode] != nullptr)
			dx->modeBlocks[mode]->Apply();
		return;
	}
	switch (mode) {
	case MODE_2D:
		device->SetRenderState(D3DRS_ZENABLE, FALSE);
		device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
		device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
		break;
	case MODE_3D:
		device->SetRenderState(D3DRS_ZENABLE, TRUE);
		device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
		device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
		break;
	// Colour becomes diffuse + diffuse alpha * texture: diffuse 0.2 with alpha 0.5 and texture 0.6
	// give 0.5. Alpha comes from the texture alone, and disabling stage 1 ends the texture
	// cascade.
	case MODE_ADD_COLOUR:
		device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATEALPHA_ADDCOLOR);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
		device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
		break;
	// Texture times diffuse for both colour and alpha, as SetDefaultStates sets stage 0. It writes
	// each state that MODE_ADD_COLOUR writes, so applying it fully undoes that mode.
	case MODE_TEXTURED_LIT:
		device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
		break;
	default:
		break;
	}
}

void G3D::BuildRenderModeBlocks()
{
	IDirect3DDevice9* device = dx->device;
	if (device == nullptr)
		return;
	// The old blocks must go before their slots are overwritten, or their references would leak.
	// This also clears currentRenderMode, so the next request applies its new block instead of
	// being taken as already current.
	ReleaseRenderModeBlocks();
	for (const std::uint32_t mode : PRESET_MODES) {
		// Without an open recording, SetRenderMode(mode, true) would change the live device, so
		// the mode is skipped and its slot stays null.
		if (FAILED(device->BeginStateBlock()))
			continue;
		SetRenderMode(mode, true);
		IDirect3DStateBlock9* block = nullptr;
		if (SUCCEEDED(device->EndStateBlock(&block)))
			dx->modeBlocks[mode] = block;
	}
	in2D = false;
}

// Direct3D 9 needs state blocks released before a device Reset. With no mode current afterwards,
// the next SetRenderMode is not skipped.
void G3D::ReleaseRenderModeBlocks()
{
	for (IDirect3DStateBlock9*& block : dx->modeBlocks)
		SafeRelease(block);
	currentRenderMode = NO_RENDER_MODE;
}

// The state block bypasses SetZWrite and SetDepthTest, so their cached flags are written here by
// hand. Otherwise a SetZWrite(true) in 2D could find true in the cache and never reach the device.
void G3D::Begin2D()
{
	if (in2D)
		return;
	SetRenderMode(MODE_2D, false);
	zWrite = false;
	depthTest = false;
	in2D = true;
}

// Does nothing unless Begin2D came first. The flags again follow what the 3D block holds: depth
// writing on and the LESSEQUAL comparison.
void G3D::Begin3D()
{
	if (!in2D)
		return;
	SetRenderMode(MODE_3D, false);
	in2D = false;
	zWrite = true;
	depthTest = true;
}

void G3D::SetDefaultStates()
{
	IDirect3DDevice9* device = dx->device;
	if (device == nullptr)
		return;
	device->SetTransform(D3DTS_WORLD, &IDENTITY);
	device->SetTransform(D3DTS_VIEW, &IDENTITY);
	device->SetTransform(D3DTS_PROJECTION, &IDENTITY);

	struct StateValue {
		D3DRENDERSTATETYPE state;
		DWORD value;
	};
	// ALPHAREF 0 with NOTEQUAL drops fully transparent pixels while the alpha test is on. With
	// lighting off, vertex colours reach the texture stages unlit. Values here that are also
	// cached must agree with SyncCacheToDefaults.
	static constexpr StateValue STATES[] = {
		{D3DRS_ZENABLE, TRUE},
		{D3DRS_FILLMODE, D3DFILL_SOLID},
		{D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
		{D3DRS_ZWRITEENABLE, TRUE},
		{D3DRS_ALPHATESTENABLE, TRUE},
		{D3DRS_LASTPIXEL, TRUE},
		{D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
		{D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
		{D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
		{D3DRS_ALPHAREF, 0},
		{D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL},
		{D3DRS_DITHERENABLE, FALSE},
		{D3DRS_ALPHABLENDENABLE, FALSE},
		{D3DRS_FOGENABLE, FALSE},
		{D3DRS_SPECULARENABLE, FALSE},
		{D3DRS_FOGCOLOR, 0xFFFFFFFF},
		{D3DRS_FOGTABLEMODE, D3DFOG_NONE},
		{D3DRS_DEPTHBIAS, 0},
		{D3DRS_RANGEFOGENABLE, FALSE},
		{D3DRS_STENCILENABLE, FALSE},
		{D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
		{D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
		{D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
		{D3DRS_STENCILFUNC, D3DCMP_NEVER},
		{D3DRS_STENCILREF, 0},
		{D3DRS_STENCILMASK, 0xFFFFFFFF},
		{D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
		{D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
		{D3DRS_CULLMODE, D3DCULL_CW},
		{D3DRS_CLIPPING, TRUE},
		{D3DRS_LIGHTING, FALSE},
		{D3DRS_AMBIENT, 0xFFFFFFFF},
		{D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
		{D3DRS_COLORVERTEX, TRUE},
		{D3DRS_LOCALVIEWER, TRUE},
		{D3DRS_NORMALIZENORMALS, FALSE},
		{D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
		{D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR1},
		{D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR2},
		{D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
		{D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
		{D3DRS_CLIPPLANEENABLE, 0},
	};
	for (const StateValue& entry : STATES)
		device->SetRenderState(entry.state, entry.value);

	device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
	device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
	device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

	// These go through the setters, which update their own cache entries, so SyncCacheToDefaults
	// leaves filters and addressing out.
	SetMinFilter(D3DTEXF_POINT);
	SetMagFilter(D3DTEXF_POINT);
	SetAddressU(D3DTADDRESS_CLAMP);
	SetAddressV(D3DTADDRESS_CLAMP);

	SyncCacheToDefaults();
}

void G3D::SyncCacheToDefaults()
{
	// The states just set, so that the next setter compares against what the device holds.
	zWrite = true;
	depthTest = true;
	alphaTest = true;
	alphaBlend = false;
	// Mode 2 stands for the SRCALPHA and INVSRCALPHA pair in STATES. Mode 1 has the same pair, so
	// choosing it next only sends equal factors again.
	blendMode = 2;
	stages[0].colorOp = D3DTOP_MODULATE;
}

// Shifts a straight ramp by level and clamps it to 16 bits. With level 10, entry 0 is 2560 and
// entry 246 would be 65536, so it and all later ones become 65535; with level -20, entries 0 to 20
// are 0.
void G3D::BuildGammaRamp(std::int32_t level, std::uint16_t ramp[256])
{
	for (std::int32_t i = 0; i < 256; ++i) {
		std::int32_t value = (level + i) * 256;
		if (value < 0)
			value = 0;
		if (value > 65535)
			value = 65535;
		ramp[i] = static_cast<std::uint16_t>(value);
	}
}

// Needs the full-screen setting, a device and gamma support, and otherwise leaves the display
// alone. The setting is read afresh on each call. One level shifts red, green and blue alike, so
// the ramp adds no tint.
void G3D::SetBrightness(std::int32_t level)
{
	if (!ReadRendererSettings().fullScreen || dx->device == nullptr
		|| (dx->caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) == 0)
		return;
	D3DGAMMARAMP ramp = {};
	BuildGammaRamp(level, ramp.red);
	BuildGammaRamp(level, ramp.green);
	BuildGammaRamp(level, ramp.blue);
	const DWORD calibrate = (dx->caps.Caps2 & D3DCAPS2_CANCALIBRATEGAMMA) != 0 ? D3DSGR_CALIBRATE
																			   : D3DSGR_NO_CALIBRATION;
	dx->device->SetGammaRamp(0, calibrate, &ramp);
}
