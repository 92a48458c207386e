// Decal and sprite frames: a textured quad built from a sprite sheet.
#include "Render/Scene/G3DFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"

namespace {

constexpr char INVALID_PARAMETER[] = "G3DFrame::MakeDecalFrame Error : invalid parameter";

// The sheet sizes and key counts come from the model descriptions: beyond these a quad
// would need more mesh frames than any sprite sheet has cells (a 64 x 64 sheet), and a
// count taken from a damaged file must not size the arrays.
constexpr std::uint32_t MAX_DECAL_CELLS = 4096;
constexpr std::uint32_t MAX_DECAL_FRAMES = 4096;

constexpr std::uint32_t QUAD_VERTICES = 4;
constexpr std::uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};
// The blend mode whose colour frames fade the colour bytes along with alpha.
constexpr std::uint32_t BLEND_ADDITIVE = 4;

// byte x factor truncated, held to the byte's range: a growing factor saturates instead of
// wrapping round to a dark or clear frame.
std::uint32_t ScaleByte(std::uint32_t byte, float factor)
{
	const float product = static_cast<float>(byte) * factor;
	if (!(product > 0.0f))
		return 0;
	if (product >= 255.0f)
		return 255;
	return static_cast<std::uint32_t>(product);
}

// The colour of the next colour frame: alpha (and, for the additive blend, red, green and
// blue) multiplied by the step.
std::uint32_t FadeColour(std::uint32_t colour, float step, bool fadeChannels)
{
	std::uint32_t result = ScaleByte(colour >> 24, step) << 24;
	for (int shift = 0; shift < 24; shift += 8) {
		const std::uint32_t channel = (colour >> shift) & 0xFF;
		result |= (fadeChannels ? ScaleByte(channel, step) : channel) << shift;
	}
	return result;
}

}  // namespace

int G3DFrame::MakeDecalFrame(float width, float height, float scaleStep, std::uint32_t colour, float alphaStep,
	std::uint32_t frameCount, G3DTexture* texture, std::uint32_t blendMode, std::uint32_t columns, std::uint32_t rows,
	float x, float y, float z, std::uint32_t decalFlags, const std::uint32_t* cellBlendModes)
{
	// Nothing is touched before the parameters are known to be usable.
	const bool sheetFits = columns != 0 && rows != 0 && columns <= MAX_DECAL_CELLS && rows <= MAX_DECAL_CELLS &&
		columns * rows <= MAX_DECAL_CELLS;
	if (!sheetFits || !(width > 0.0f) || !(height > 0.0f) || frameCount > MAX_DECAL_FRAMES) {
		ShowErrorDialogA(INVALID_PARAMETER);
		return 0;
	}
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr)
		return 0;

	// The orientation: a flat ground decal never turns; any other orientation adds its bits.
	if (decalFlags == BILLBOARD_GROUND)
		flags &= ~BILLBOARD_BITS;
	else if (decalFlags != 0)
		flags |= decalFlags & BILLBOARD_BITS;
	G3DMatrixIdentity(matrix);

	const std::uint32_t cells = columns * rows;
	const std::uint32_t positionFrames = scaleStep != 1.0f ? frameCount : 1;
	const std::uint32_t colourFrames = alphaStep != 1.0f ? frameCount : 1;
	// The mesh builder always reads one group of each array.
	const std::uint32_t positionGroups = std::max(positionFrames, 1u);
	const std::uint32_t colourGroups = std::max(colourFrames, 1u);

	// Positions: one quad per position frame, scaled about the frame's origin.
	const bool standing = decalFlags != 0 && decalFlags != BILLBOARD_GROUND;
	const float x0 = x - width * 0.5f;
	const float x1 = x + width * 0.5f;
	const float halfHeight = height * 0.5f;
	std::vector<float> positions(static_cast<std::size_t>(positionGroups) * QUAD_VERTICES * 3);
	float scale = 1.0f;
	for (std::uint32_t k = 0; k < positionGroups; ++k) {
		float quad[QUAD_VERTICES][3];
		if (standing) {
			const float corners[QUAD_VERTICES][3] = {{x0, y + halfHeight, z}, {x0, y - halfHeight, z},
				{x1, y + halfHeight, z}, {x1, y - halfHeight, z}};
			std::memcpy(quad, corners, sizeof(quad));
		} else {
			const float corners[QUAD_VERTICES][3] = {{x0, y, z - halfHeight}, {x0, y, z + halfHeight},
				{x1, y, z - halfHeight}, {x1, y, z + halfHeight}};
			std::memcpy(quad, corners, sizeof(quad));
		}
		float* out = positions.data() + static_cast<std::size_t>(k) * QUAD_VERTICES * 3;
		for (std::uint32_t v = 0; v < QUAD_VERTICES; ++v) {
			for (int a = 0; a < 3; ++a)
				out[v * 3 + a] = quad[v][a] * scale;
		}
		scale *= scaleStep;
	}

	const float normals[QUAD_VERTICES * 3] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};

	// Colours: each colour frame fades from the one before it.
	std::vector<std::uint32_t> colours(static_cast<std::size_t>(colourGroups) * QUAD_VERTICES);
	std::uint32_t frameColour = colour;
	for (std::uint32_t k = 0; k < colourGroups; ++k) {
		std::fill_n(colours.begin() + static_cast<std::ptrdiff_t>(k) * QUAD_VERTICES, QUAD_VERTICES, frameColour);
		frameColour = FadeColour(frameColour, alphaStep, blendMode == BLEND_ADDITIVE);
	}

	// Texture coordinates: one set per cell of the sheet, cells row by row.
	std::vector<float> uvs(static_cast<std::size_t>(cells) * QUAD_VERTICES * 2);
	for (std::uint32_t n = 0; n < cells; ++n) {
		float uLow = 0.0f;
		float vLow = 0.0f;
		float uHigh = 1.0f;
		float vHigh = 1.0f;
		if (cells > 1) {
			uLow = static_cast<float>(n % columns) / static_cast<float>(columns);
			vLow = static_cast<float>(n / columns) / static_cast<float>(rows);
			uHigh = uLow + 1.0f / static_cast<float>(columns);
			vHigh = vLow + 1.0f / static_cast<float>(rows);
		}
		const float cell[QUAD_VERTICES * 2] = {uLow, vLow, uLow, vHigh, uHigh, vLow, uHigh, vHigh};
		std::memcpy(uvs.data() + static_cast<std::size_t>(n) * QUAD_VERTICES * 2, cell, sizeof(cell));
	}

	// The mesh; a single cell with a single colour keeps its colour in the material alone.
	G3DMesh* mesh = renderer->CreateMesh();
	const std::uint32_t meshColourFrames = cells == 1 && colourFrames == 1 ? 0 : colourFrames;
	mesh->BuildQuadMesh(positions.data(), normals, uvs.data(), colours.data(), QUAD_INDICES, positionFrames, cells,
		meshColourFrames);
	auto* node = new G3DVisualObject;
	node->SetMesh(mesh);
	SetVisuals(node);

	// The material set: one material per cell when the cells blend differently.
	G3DMaterialSet* set = renderer->CreateMaterialSet();
	if (cellBlendModes != nullptr) {
		std::vector<G3DMaterial> materials(cells);
		for (std::uint32_t n = 0; n < cells; ++n) {
			materials[n].texture = texture;
			materials[n].colour1 = colour;
			materials[n].colour2 = colour;
			materials[n].flags = cellBlendModes[n] & 0xFF;
		}
		set->SetMaterials(materials.data(), cells);
		set->MergeDuplicates();
	} else {
		set->materials[0].colour1 = colour;
		set->materials[0].colour2 = colour;
		set->SetBlendMode(blendMode, 0);
		if (texture != nullptr)
			set->SetTexture(texture);
	}
	node->SetMaterialSet(set);

	Prepare();
	return 1;
}
