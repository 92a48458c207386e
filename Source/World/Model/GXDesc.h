#pragma once
// The model descriptions as the renderer reads them: one record per model id 0..667 with
// the template scale, the action table (frame ranges of each action) and the colour
// animation, the template file names, and the loading of one model file into a frame. The
// reader of the description file ("gxdesc.ini") that fills the records and the names comes
// with the model descriptions; until then every record keeps its construction values and
// every name is empty. Portable: no Windows header.
#include <cstdint>

class G3DFrame;

constexpr int GXDESC_COUNT = 668;
constexpr int TEMPLATE_NAME_BYTES = 256;

struct GXAction {
	std::int32_t action = 0;
	std::int32_t first = 0;
	std::int32_t last = 0;
};

class GXDesc {
public:
	GXDesc() = default;
	~GXDesc();
	GXDesc(const GXDesc&) = delete;
	GXDesc& operator=(const GXDesc&) = delete;

	// The first and last frame of an action: true with the entry of that action; without it
	// the first entry's frames and false; without a table false and nothing written.
	bool GetActionFrames(std::int32_t action, std::int32_t& first, std::int32_t& last) const;
	// Replaces the action table by copies of n entries.
	void SetActions(const GXAction* entries, std::uint32_t n);

	float scale = 1.0f;
	std::uint32_t actionCount = 0;
	GXAction* actions = nullptr;  // owned
	// The colour animation.
	std::uint32_t colourFlags = 0;  // bit 8 enables it; 0x3F000000 mode bits for the draw flags
	std::uint32_t startColour = 0xFFFFFFFF;
	std::uint32_t endColour = 0;
	float startScale = 1.0f;
	float endScale = 1.1f;
	float speed = 0.001f;
	std::uint32_t period = 1000;  // milliseconds
	std::int32_t glowSet = 0;
	std::int32_t partSlot = -1;
	std::int32_t pairModelId = -1;
};

// The descriptions by model id, and the template file names (CP949, NUL-ended).
extern GXDesc GxDescs[GXDESC_COUNT];
extern char TemplateFileNames[GXDESC_COUNT][TEMPLATE_NAME_BYTES];

// Reads "gxdesc.ini" into the model file names, the model descriptions and the attack
// descriptions; false when the file is missing.
bool ParseGxDesc();
