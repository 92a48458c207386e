#include "World/Terrain/FieldObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DTemplates.h"
#include "World/Terrain/G3DField.h"
#include "World/Model/GXDesc.h"
#include "World/Effect/LightEffects.h"
#include "World/Visual/Visual.h"
#include "World/Visual/VisualModelDesc.h"

namespace {

// Set on a visual that shows its frames.
constexpr std::uint32_t VISUAL_DRAWN = 0x2;

bool ReadFloats(G3DXFile& file, float* out, int n)
{
	for (int i = 0; i < n; ++i) {
		if (!file.ReadF32(out[i]))
			return false;
	}
	return true;
}

// The model of a name: a template of the model table (with its model id), else a named
// model cached or loaded.
G3DFrame* FindModel(G3D& renderer, const char* name, std::int32_t& modelId)
{
	modelId = -1;
	for (std::int32_t id = 0; id < GXDESC_COUNT; ++id) {
		char stored[MODEL_FILE_NAME_BYTES];
		std::memcpy(stored, ModelFileNames[id], sizeof stored);
		stored[sizeof stored - 1] = '\0';
		if (stored[0] != '\0' && SameNoCase(stored, name)) {
			modelId = id;
			return renderer.GetTemplateFrame(id);
		}
	}
	for (const NamedModelEntry* entry : renderer.namedModels) {
		if (entry != nullptr && SameNoCase(entry->name, name))
			return entry->frame;
	}
	// "<name> Object file missing." goes to the debug trace, which the client discards.
	const NamedModelEntry* loaded = renderer.GetNamedModel(name);
	return loaded != nullptr ? loaded->frame : nullptr;
}

}  // namespace

FieldObject::FieldObject() : animationOffset(std::rand()) {}

FieldObject::~FieldObject()
{
	DestroyVisual();
}

void FieldObject::DestroyVisual()
{
	if (visual == nullptr)
		return;
	// Frames of a renderer that has gone were freed with it.
	if (RendererInstance == nullptr || RendererInstance->serial != rendererSerial)
		visual->rootFrame = nullptr;
	delete visual;
	visual = nullptr;
}

bool FieldObject::ReadRecord(G3DXFile& file)
{
	if (file.Left() < RECORD_BYTES)
		return false;
	char name[NAME_BYTES];
	file.Read(name, NAME_BYTES);
	// A name that fills its field without a terminator counts as empty.
	if (std::memchr(name, '\0', NAME_BYTES) == nullptr)
		name[0] = '\0';
	std::memcpy(modelName, name, NAME_BYTES);
	return ReadFloats(file, position, 3) && ReadFloats(file, direction, 3) && ReadFloats(file, up, 3) &&
		ReadFloats(file, scale, 3);
}

bool FieldObject::Read(G3DXFile& file)
{
	return ReadRecord(file) && CreateVisual();
}

bool FieldObject::CreateVisual()
{
	DestroyVisual();
	G3D* renderer = RendererInstance;
	if (modelName[0] == '\0' || renderer == nullptr)
		return false;
	std::int32_t modelId = -1;
	G3DFrame* model = FindModel(*renderer, modelName, modelId);
	if (model == nullptr)
		return false;

	visual = new cVisual;
	rendererSerial = renderer->serial;
	if (!visual->Create(model, ObjectHeaderFrame, position, direction)) {
		DestroyVisual();
		return false;
	}
	// A model of the table may carry a light, placed where the object stands.
	const GXDesc* desc = modelId >= 0 ? renderer->GetGXDesc(modelId) : nullptr;
	VisualLightDesc light;
	if (desc != nullptr && ModelLight(*desc, light)) {
		visual->AttachEffect(new G3DEILight(light.colour, light.kind, light.size, light.time, position, light.param1,
			light.param2, 1), 0);
	}
	visual->SetTransform(position, direction, up, scale, true);

	if ((visual->flags & cVisual::KEPT_HIDDEN) == 0) {
		visual->rootFrame->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
		visual->flags |= VISUAL_DRAWN;
	}
	return true;
}

void FieldObject::UpdateForFrame(const G3DField& field, std::uint32_t now)
{
	if (visual == nullptr || visual->rootFrame == nullptr)
		return;
	G3DFrame* const root = visual->rootFrame;
	const std::int32_t keys = root->GetKeyCount();

	// Objects beyond the visible cells (with a margin of NEAR_MARGIN) are switched off.
	const float cellX = visual->position[0] * 0.4f;
	const float cellZ = visual->position[2] * 0.4f;
	const bool onField = cellX > -1.0f && cellZ > -1.0f && cellX < static_cast<float>(field.width) &&
						 cellZ < static_cast<float>(field.height);
	const std::int32_t column = onField ? static_cast<std::int32_t>(cellX) : -1;
	const std::int32_t row = onField ? static_cast<std::int32_t>(cellZ) : -1;
	const bool near = onField && column >= field.visibleRect[0] - NEAR_MARGIN &&
					  row >= field.visibleRect[1] - NEAR_MARGIN && column <= field.visibleRect[2] + NEAR_MARGIN &&
					  row <= field.visibleRect[3] + NEAR_MARGIN;
	if (!near) {
		root->SetDrawFlags(0);
		visual->flags &= ~VISUAL_DRAWN;
		return;
	}

	const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(field.width) + static_cast<std::size_t>(column);
	const bool cellInView = cell < field.inView.size() && field.inView[cell] != 0;
	if (!cellInView && !root->IsInView())
		return;

	// 40 keys a second, offset so that like objects do not move in step; children that are
	// models of their own keep their keys.
	if (keys > 0) {
		const std::uint32_t key = (now / 25 + static_cast<std::uint32_t>(animationOffset)) % static_cast<std::uint32_t>(keys);
		root->SetKeyFrame(static_cast<std::int32_t>(key), true);
	}
	if ((visual->flags & cVisual::KEPT_HIDDEN) == 0) {
		root->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
		visual->flags |= VISUAL_DRAWN;
	}
	visual->ApplyFieldLighting();
}

void G3DField::UpdateFieldObjects(std::uint32_t now)
{
	for (const std::unique_ptr<FieldObject>& object : objects) {
		if (object)
			object->UpdateForFrame(*this, now);
	}
}

FieldObject* G3DField::FindMarkedObject(std::int32_t& index)
{
	for (std::size_t i = 0; i < objects.size(); ++i) {
		FieldObject* object = objects[i].get();
		if (object != nullptr && object->visual != nullptr && object->visual->rootFrame != nullptr &&
			(object->visual->rootFrame->flags & G3DFrame::FLAG_PICKED) != 0) {
			index = static_cast<std::int32_t>(i);
			return object;
		}
	}
	index = -1;
	return nullptr;
}

FieldObject* G3DField::GetObjectByIndex(std::int32_t index)
{
	if (index < 0 || static_cast<std::size_t>(index) >= objects.size())
		return nullptr;
	return objects[static_cast<std::size_t>(index)].get();
}
