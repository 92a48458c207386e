/*
 * Keeps the action table each model description owns, finds an action's frame range in it, and
 * chooses by file extension how a model file is loaded.
 */
#include "World/GXDesc.h"

#include <cstring>

#include "Render/Device/G3DHelpers.h"
#include "Render/Model/G3DXFile.h"

GXDesc GxDescs[GXDESC_COUNT];
char TemplateFileNames[GXDESC_COUNT][TEMPLATE_NAME_BYTES] = {};

GXDesc::~GXDesc() { delete[] actions; }

bool GXDesc::GetActionFrames(std::int32_t action, std::int32_t& first, std::int32_t& last) const
{
	// With an empty table first and last are left untouched, so callers must not rely on them
	// after false.
	if (actions == nullptr || actionCount == 0)
		return false;
	for (std::uint32_t i = 0; i < actionCount; ++i) {
		if (actions[i].action == action) {
			first = actions[i].first;
			last = actions[i].last;
			return true;
		}
	}
	// An unknown action still gets the first entry's frames, but with false.
	first = actions[0].first;
	last = actions[0].last;
	return false;
}

void GXDesc::SetActions(const GXAction* entries, std::uint32_t n)
{
	// The old table is freed before the copy, so entries must not point into it.
	delete[] actions;
	actions = nullptr;
	actionCount = 0;
	if (entries == nullptr || n == 0)
		return;
	actions = new GXAction[n];
	std::memcpy(actions, entries, sizeof(GXAction) * n);
	actionCount = n;
}

bool LoadModelFile(const char* fileName, G3DFrame* frame)
{
	if (fileName == nullptr || frame == nullptr)
		return false;
	const char* dot = std::strrchr(fileName, '.');
	if (dot == nullptr)
		return false;
	// A decal model is built from its description section, which the description file
	// brings; without one the frame stays empty.
	if (SameNoCase(dot + 1, "bmp") || SameNoCase(dot + 1, "tga"))
		return true;
	return G3DXFile::LoadGX(fileName, frame);
}
