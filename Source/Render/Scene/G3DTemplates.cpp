/*
 * Fills two model caches on the renderer: template frames indexed by model id, loaded on first
 * request, and a list of named models loaded by file name. Both create an empty frame and let
 * LoadModelFile fill it. A separate helper turns a 2D vector into an angle and length.
 */
#include "Render/Scene/G3DTemplates.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"

namespace {

constexpr std::size_t LOAD_ERROR_BYTES = 100;


}  // namespace

// False covers a bad id, a failed load and a template that is already loaded without reload, so it
// does not by itself mean an error.
bool G3D::LoadTemplateFrame(std::int32_t id, bool reload)
{
	if (id < 0 || id >= MODEL_ID_COUNT)
		return false;
	G3DFrame*& slot = templateFrames[id];
	if (slot != nullptr) {
		if (!reload)
			return false;
		ReleaseFrame(slot);
		slot = nullptr;
	} else if (reload) {
		return true;  // reload only renews loaded templates
	}
	// The name is the description table's, cut to its field whatever it holds.
	char name[MODEL_FILE_NAME_BYTES];
	std::memcpy(name, ModelFileNames[id], sizeof name);
	name[sizeof name - 1] = '\0';
	// The slot is filled before loading and keeps its frame on failure, so later lookups return
	// that frame without loading again.
	slot = CreateFrame(name, id);
	if (!LoadModelFile(name, slot)) {
		char text[LOAD_ERROR_BYTES];
		std::snprintf(text, sizeof text, "[%s] File Load Error.", name);
		ShowErrorDialogA(text);
		return false;
	}
	slot->SetKeyFrame(0);
	const float s = GxDescs[id].scale;
	// Scales the root's direct children, not the root itself; a reload starts from a new frame, so
	// the scale never accumulates.
	for (G3DFrame* child = slot->firstChild; child != nullptr; child = child->next)
		child->ScaleLocal(s, s, s);
	return true;
}

G3DFrame* G3D::GetTemplateFrame(std::int32_t id)
{
	if (id < 0 || id >= MODEL_ID_COUNT)
		return nullptr;
	if (templateFrames[id] == nullptr)
		LoadTemplateFrame(id, false);
	return templateFrames[id];
}

GXDesc* G3D::GetGXDesc(std::int32_t id)
{
	return id >= 0 && id < MODEL_ID_COUNT ? &GxDescs[id] : nullptr;
}

// Adds a model and returns its entry, or null if the name is empty, too long, already listed or
// fails to load.
NamedModelEntry* G3D::GetNamedModel(const char* fileName)
{
	if (fileName == nullptr || *fileName == '\0' || std::strlen(fileName) >= NamedModelEntry::NAME_BYTES)
		return nullptr;
	for (const NamedModelEntry* entry : namedModels) {
		if (SameNoCase(entry->name, fileName))
			return nullptr;
	}
	auto* entry = new NamedModelEntry;
	std::memcpy(entry->name, fileName, std::strlen(fileName));
	namedModels.push_back(entry);
	const std::uint32_t index = static_cast<std::uint32_t>(namedModels.size() - 1);
	if (LoadNamedModel(index))
		return entry;
	RemoveNamedModel(index);
	return nullptr;
}

bool G3D::LoadNamedModel(std::uint32_t index)
{
	if (index >= namedModels.size())
		return false;
	auto at = namedModels.begin();
	std::advance(at, index);
	NamedModelEntry* entry = *at;
	if (entry == nullptr)
		return false;
	entry->frame = CreateFrame(nullptr, -1);
	return LoadModelFile(entry->name, entry->frame);
}

// Erasing moves later entries down one index, so indices held across this call go stale.
bool G3D::RemoveNamedModel(std::uint32_t index)
{
	if (index >= namedModels.size())
		return false;
	auto at = namedModels.begin();
	std::advance(at, index);
	NamedModelEntry* entry = *at;
	namedModels.erase(at);
	if (entry != nullptr) {
		ReleaseFrame(entry->frame);
		delete entry;
	}
	return true;
}

void Vector2ToPolar(const float vector[2], float& angle, float& length)
{
	const float x = vector[0];
	const float y = vector[1];
	length = std::sqrt(x * x + y * y);
	if (length == 0.0f) {
		angle = 0.0f;
		return;
	}
	// Rounding can carry the cosine a hair past 1.
	float cosine = x / length;
	if (cosine > 1.0f)
		cosine = 1.0f;
	if (cosine < -1.0f)
		cosine = -1.0f;
	const float degrees = std::acos(cosine) * 180.0f / 3.14159265358979f;
	// acos covers only 0 to 180, so negative y is mirrored: (0, -1) gives 90, then 270.
	angle = y >= 0.0f ? degrees : 360.0f - degrees;
	// A tiny negative y can round to exactly 360.
	if (angle >= 360.0f)
		angle = 0.0f;
}
