#pragma once
// The model descriptions: one record per model id 0..667 with what the part file (".xfi")
// and the description file ("gxdesc.ini") say of the model beyond its geometry (part slot,
// mount matrices, action frame ranges, animation speed, template scale, mirror part, tail
// and aura options, carried light), the model file names by id, and the reader that fills
// both and the weapon attack descriptions. Portable: no Windows header.
#include <cstdint>

#include "Render/Scene/G3DMatrix.h"

constexpr int GXDESC_COUNT = 668;
constexpr int MODEL_FILE_NAME_BYTES = 256;  // a NUL-terminated CP949 name per model id
constexpr std::int32_t NO_MODEL = -1;

// The part slots a robot is assembled from.
constexpr std::int32_t PART_SLOT_COUNT = 10;
constexpr std::int32_t NO_PART_SLOT = -1;

// One animation action: the key-frame range it plays.
struct GXAction {
	std::int32_t action = 0;
	std::int32_t first = 0;
	std::int32_t last = 0;
};

// The light a model carries.
struct LightDesc {
	std::uint32_t colour = 0x00FFFFFF;  // ARGB; "lightcolor" makes it opaque
	std::uint8_t kind = 0;              // curve 0..6 in the low bits, DIFFUSE_CHANGE, PILLAR
	float size = 1.0f;                  // radius, also the visual's shadow size
	float time = 1.0f;                  // period in seconds, 0 for no end
	float param1 = 1.0f;                // amplitude of the pulsing curves
	float param2 = 1.0f;                // pulse period in seconds

	static constexpr std::uint8_t DIFFUSE_CHANGE = 0x20;
	static constexpr std::uint8_t PILLAR = 0x80;
};

class GXDesc {
public:
	// Bits of flags.
	static constexpr std::uint32_t SMALL_TAIL = 0x1;
	static constexpr std::uint32_t MEDIUM_TAIL = 0x2;
	static constexpr std::uint32_t LARGE_TAIL = 0x4;
	static constexpr std::uint32_t AURA = 0x8;
	static constexpr std::uint32_t AURA_STYLE_BITS = 0x3F000000;  // three 2-bit style fields

	GXDesc() = default;
	~GXDesc();
	GXDesc(const GXDesc&) = delete;
	GXDesc& operator=(const GXDesc&) = delete;

	// Back to the construction values, freeing the tables and the light.
	void Reset();

	// The first and last frame of an action: true with the first record of that action;
	// without one the first record's frames and false; without a table false and nothing
	// written.
	bool GetActionFrames(std::int32_t action, std::int32_t& first, std::int32_t& last) const;
	// Replaces the action table by copies of n records (none for 0 or null).
	void SetActions(const GXAction* records, std::uint32_t n);
	// Frees the light and stores a copy of the given one (none for null).
	void SetLight(const LightDesc* description);

	// Reads a part file through the data-file lookup into slot, mounts and actions, after
	// dropping the light, the mounts and the actions. False when the file cannot be opened
	// or cannot be read whole (a short file, a slot text of more than 255 bytes or without
	// its comma, a matrix or action count that is negative or more than the file can hold);
	// whatever was read by then stays, matrices and actions not read are zero. A slot
	// number outside -1..9 shows the error dialog and is kept as no slot.
	bool ReadXfi(const char* fileName);

	// The mount matrix of this (parent) part for a child slot: 16 floats, translation in
	// the fourth column; null when this part's slot mounts nothing there or the file gave
	// no such matrix.
	const float* MountMatrix(std::int32_t childSlot) const;

	std::int32_t slot = NO_PART_SLOT;
	std::int32_t mountCount = 0;
	G3DMatrix16* mounts = nullptr;  // owned, mountCount matrices
	std::int32_t actionCount = 0;
	GXAction* actions = nullptr;  // owned
	LightDesc* light = nullptr;   // owned
	float aniSpeed = 1.0f;
	float scale = 1.0f;  // applied to each child frame of the template
	std::uint32_t flags = 0;
	std::int32_t pair = NO_MODEL;  // the mirror part mounted with this one
	std::uint32_t auraColour = 0xFFFFFFFF;  // ARGB at the start of a cycle
	std::uint32_t auraColour2 = 0;          // ARGB at the end of a cycle
	float auraScale = 1.0f;
	float auraScale2 = 1.1f;
	float auraCycle = 0.001f;        // cycles per millisecond
	std::int32_t auraPeriod = 1000;  // milliseconds; 0 or less when the aura does not cycle
	std::int32_t auraMaterial = 0;

private:
	void FreeMounts();
};

// The descriptions by model id, and the model file names (CP949, NUL-terminated, all zero
// until the description file is read).
extern GXDesc GxDescs[GXDESC_COUNT];
extern char ModelFileNames[GXDESC_COUNT][MODEL_FILE_NAME_BYTES];

// The id of the first model file name equal to name without regard to ASCII letter case,
// or NO_MODEL.
std::int32_t FindModelId(const char* name);

// Reads the part file of a model into its record: the model name up to and including its
// first "." followed by "xfi", looked up by its base name only. A failed read shows
// "XFI Load Error(%s)." unless the model is a bitmap or targa sprite. False only when the
// name has no ".".
bool LoadXfi(const char* modelFileName, GXDesc& record);

// Reads "gxdesc.ini" into the model file names, the model descriptions (with their part
// files) and the attack descriptions. False when the file is missing, and when the
// "[Files]" section ends before the last model id (the descriptions are then not read).
bool ParseGxDesc();

// The warnings of the reader (names that are not model files, attack sections without
// their missile or explosion) go to this sink; without one they are discarded.
using GxDescTraceSink = void (*)(const char* text);
void SetGxDescTraceSink(GxDescTraceSink sink);
// Hands a text to the sink.
void TraceGxDesc(const char* text);
