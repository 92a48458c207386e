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
#include "World/Visual/Visual.h"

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

void Normalise(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

void Cross(const float a[3], const float b[3], float out[3])
{
	out[0] = a[1] * b[2] - a[2] * b[1];
	out[1] = a[2] * b[0] - a[0] * b[2];
	out[2] = a[0] * b[1] - a[1] * b[0];
}

// The placing matrix (column vectors, row-major storage): side = up x direction, the
// direction made square to side and up, each axis scaled, the position in the fourth column.
void PlacingMatrix(const float position[4], const float direction[4], const float up[4], const float scale[3], float m[16])
{
	float u[3] = {up[0], up[1], up[2]};
	Normalise(u);
	float side[3];
	Cross(u, direction, side);
	Normalise(side);
	float forward[3];
	Cross(side, u, forward);
	Normalise(forward);
	const float* axes[3] = {side, u, forward};
	for (int row = 0; row < 3; ++row) {
		for (int column = 0; column < 3; ++column)
			m[row * 4 + column] = axes[column][row] * scale[column];
		m[row * 4 + 3] = position[row];
	}
	m[12] = m[13] = m[14] = 0.0f;
	m[15] = 1.0f;
}

// The model of a name: a template of the model table, else a named model cached or loaded.
G3DFrame* FindModel(G3D& renderer, const char* name)
{
	for (std::int32_t id = 0; id < GXDESC_COUNT; ++id) {
		char stored[MODEL_FILE_NAME_BYTES];
		std::memcpy(stored, ModelFileNames[id], sizeof stored);
		stored[sizeof stored - 1] = '\0';
		if (stored[0] != '\0' && SameNoCase(stored, name))
			return renderer.GetTemplateFrame(id);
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
	G3DFrame* model = FindModel(*renderer, modelName);
	if (model == nullptr)
		return false;
	G3DFrame* root = renderer->CloneFrame(model);
	if (root == nullptr)
		return false;

	visual = new cVisual;
	rendererSerial = renderer->serial;
	visual->rootFrame = root;
	if (ObjectHeaderFrame != nullptr)
		ObjectHeaderFrame->AddChild(root);
	for (int i = 0; i < 3; ++i) {
		visual->position[i] = position[i];
		visual->direction[i] = direction[i];
		visual->up[i] = up[i];
		visual->scale[i] = scale[i];
	}
	PlacingMatrix(position, direction, up, scale, root->matrix);

	if ((visual->flags & cVisual::KEPT_HIDDEN) == 0) {
		root->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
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
