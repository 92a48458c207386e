/*
 * Holds the model records and file names by id, both empty until the reader of "gxdesc.ini" fills
 * them. A record owns its mounts, actions and light on the heap; the reader calls Reset before it
 * refills one. Names must be in the table before FindModelId can turn them into ids.
 */
#include "World/Model/GXDesc.h"

#include <cstring>

GXDesc GxDescs[GXDESC_COUNT];
char ModelFileNames[GXDESC_COUNT][MODEL_FILE_NAME_BYTES] = {};

namespace {

GxDescTraceSink TraceSink = nullptr;

char LowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const char* b)
{
	for (; *a != '\0' && *b != '\0'; ++a, ++b) {
		if (LowerAscii(*a) != LowerAscii(*b))
			return false;
	}
	// Equal only if both ended together: "ab" against "abc" stops at NUL against 'c'.
	return *a == *b;
}

}  // namespace

GXDesc::~GXDesc()
{
	FreeMounts();
	delete[] actions;
	delete light;
}

void GXDesc::FreeMounts()
{
	delete[] mounts;
	// Cleared so that a later Reset or the destructor does not free the block twice.
	mounts = nullptr;
	mountCount = 0;
}

void GXDesc::Reset()
{
	FreeMounts();
	SetActions(nullptr, 0);
	SetLight(nullptr);
	slot = NO_PART_SLOT;
	aniSpeed = 1.0f;
	scale = 1.0f;
	flags = 0;
	pair = NO_MODEL;
	auraColour = 0xFFFFFFFF;
	auraColour2 = 0;
	auraScale = 1.0f;
	auraScale2 = 1.1f;
	auraCycle = 0.001f;
	auraPeriod = 1000;
	auraMaterial = 0;
}

bool GXDesc::GetActionFrames(std::int32_t action, std::int32_t& first, std::int32_t& last) const
{
	if (actions == nullptr || actionCount <= 0)
		return false;
	for (std::int32_t i = 0; i < actionCount; ++i) {
		if (actions[i].action == action) {
			first = actions[i].first;
			last = actions[i].last;
			return true;
		}
	}
	first = actions[0].first;
	last = actions[0].last;
	return false;
}

// The old table is freed before the copy, so records must not point into it.
void GXDesc::SetActions(const GXAction* records, std::uint32_t n)
{
	delete[] actions;
	actions = nullptr;
	actionCount = 0;
	// The upper bound keeps the count within the signed actionCount.
	if (records == nullptr || n == 0 || n > 0x7FFFFFFFu)
		return;
	actions = new GXAction[n];
	std::memcpy(actions, records, sizeof(GXAction) * n);
	actionCount = static_cast<std::int32_t>(n);
}

void GXDesc::SetLight(const LightDesc* description)
{
	delete light;
	light = description != nullptr ? new LightDesc(*description) : nullptr;
}

const float* GXDesc::MountMatrix(std::int32_t childSlot) const
{
	std::int32_t index;
	switch (slot) {
	case 0: index = childSlot - 1; break;  // legs carry the body
	// The body's first child slot is 2, so slot 5 takes matrix 3 and slot 1 gives -1, refused
	// below.
	case 1: index = childSlot - 2; break;  // the body carries arms, top, shoulders, front
	case 5: index = childSlot - 8; break;  // each shoulder carries its add-on
	case 6: index = childSlot - 9; break;
	default: return nullptr;
	}
	if (mounts == nullptr || index < 0 || index >= mountCount)
		return nullptr;
	return mounts[index].m;
}

std::int32_t FindModelId(const char* name)
{
	// Unfilled entries are empty strings, so an empty name would otherwise match one of them.
	if (name == nullptr || *name == '\0')
		return NO_MODEL;
	for (std::int32_t id = 0; id < GXDESC_COUNT; ++id) {
		// The stored name is cut to its field whatever the table holds.
		char stored[MODEL_FILE_NAME_BYTES];
		std::memcpy(stored, ModelFileNames[id], sizeof stored);
		stored[sizeof stored - 1] = '\0';
		if (EqualNoCase(stored, name))
			return id;
	}
	return NO_MODEL;
}

void SetGxDescTraceSink(GxDescTraceSink sink)
{
	TraceSink = sink;
}

void TraceGxDesc(const char* text)
{
	if (TraceSink != nullptr && text != nullptr)
		TraceSink(text);
}
