/*
 * Implements the model frame tree: creating, cloning and releasing frames, searching them,
 * changing their look and preparing a model for drawing. Clones have their own matrix and model
 * info but share visual objects, animation and bounds through reference counts, so the material
 * swaps build new nodes and a new bounds record instead of editing shared ones. Prepare must run
 * once the tree and its visuals are in place; it numbers the matrix slots, gathers the material
 * sets and measures the box over the model's keys. Several walks stop at children with a template
 * id, which are models mounted under this one, while others cover the whole subtree.
 */
#include "Render/Scene/G3DFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DAnimation.h"

namespace {

// The box is measured from these ends inward.
constexpr float BOX_START = 10000.0f;

// The material of key 0: frame-table entry 0 when the set has a table, else material 0;
// null without materials. An entry naming no material falls back to material 0.
const G3DMaterial* KeyZeroMaterial(const G3DMaterialSet& set)
{
	if (set.count == 0 || set.materials == nullptr)
		return nullptr;
	if (set.frameCount != 0 && set.frameTable != nullptr && set.frameTable[0] < set.count)
		return &set.materials[set.frameTable[0]];
	return &set.materials[0];
}

// Drawn unblended at key 0: blend mode 0, or a set without materials.
bool OpaqueAtKeyZero(const G3DMaterialSet& set)
{
	// A set without materials counts as opaque, so it keeps IsFullyBlended false and lets its mesh
	// extend the box.
	const G3DMaterial* m = KeyZeroMaterial(set);
	return m == nullptr || m->BlendMode() == 0;
}

// Textures are compared by pointer, so an equal image held in another texture object does not
// match.
bool SetUsesTexture(const G3DMaterialSet* set, const G3DTexture* texture)
{
	if (set == nullptr || set->materials == nullptr)
		return false;
	for (std::uint32_t i = 0; i < set->count; ++i) {
		if (set->materials[i].texture == texture)
			return true;
	}
	return false;
}

// The propagation rule: exclude is skipped whatever all says, and with all 0 so is a child that
// has a template id. A skipped child takes its whole subtree with it.
bool PlainOrAll(const G3DFrame* child, const G3DFrame* exclude, int all)
{
	return child != exclude && (all != 0 || child->templateId == G3DFrame::NO_TEMPLATE);
}

// Runs change on frame and on its children by the propagation rule, recursively.
template <typename Change>
void Propagate(G3DFrame* frame, const G3DFrame* exclude, int all, const Change& change)
{
	// The starting frame is changed without a test, even if it is exclude or has a template id;
	// the rule applies to its descendants.
	change(*frame);
	for (G3DFrame* child = frame->firstChild; child != nullptr; child = child->next) {
		if (PlainOrAll(child, exclude, all))
			Propagate(child, exclude, all, change);
	}
}

// Unlike Propagate this has no filter, so it also enters mounted template roots.
template <typename Change>
void ForSubtree(G3DFrame* frame, const Change& change)
{
	change(*frame);
	for (G3DFrame* child = frame->firstChild; child != nullptr; child = child->next)
		ForSubtree(child, change);
}

// Adds in 64 bits and holds the result at the maximum: 0xFFFFFFFF + 1 stays 0xFFFFFFFF instead of
// wrapping to 0, which would make a huge total look small.
std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b)
{
	const std::uint64_t sum = static_cast<std::uint64_t>(a) + b;
	return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
}

// The material index of key k by the clamped rule, checked against the set's count.
const G3DMaterial* ClampedMaterial(const G3DMaterialSet& set, std::uint32_t k)
{
	if (set.count == 0 || set.materials == nullptr)
		return nullptr;
	// A key past the table gives material 0, not the table's last entry: with frameCount 4, key 6
	// yields material 0.
	if (set.frameCount != 0 && set.frameTable != nullptr && k < set.frameCount && set.frameTable[k] < set.count)
		return &set.materials[set.frameTable[k]];
	return &set.materials[0];
}

// A deep copy of a mesh whose texture coordinates are mapped into the region (uOffset,
// vOffset, uSize, vSize) of the new texture, for the mesh frames of the keys whose material
// in the replacement set has the new texture.
G3DMesh* CopyMeshForRegion(const G3DMesh& source, const G3DMaterialSet& replacement, const G3DTexture* newTexture,
	float uOffset, float vOffset, float uSize, float vSize)
{
	// RendererInstance is used unchecked here; ReplaceTexture, the caller, has already tested it.
	G3DMesh* copy = RendererInstance->CreateMesh();
	copy->CopyFrom(&source);
	if (copy->meshFrames == nullptr || copy->meshFrameCount == 0)
		return copy;
	const bool table = copy->frameTableCount != 0 && copy->frameTable != nullptr;
	const std::uint32_t keys = table ? copy->frameTableCount : 1;
	// Several keys may name the same mesh frame. Marking first and mapping afterwards transforms
	// each frame's coordinates once; mapping inside the key loop would apply the region
	// repeatedly.
	std::vector<bool> marked(copy->meshFrameCount, false);
	for (std::uint32_t k = 0; k < keys; ++k) {
		const G3DMaterial* material = ClampedMaterial(replacement, k);
		if (material == nullptr || material->texture != newTexture)
			continue;
		// Without a frame table only mesh frame 0 is considered, judged by the material of key 0.
		const std::uint32_t index = table ? copy->frameTable[k] : 0;
		if (index < copy->meshFrameCount)
			marked[index] = true;
	}
	const float width = static_cast<float>(newTexture->width);
	const float height = static_cast<float>(newTexture->height);
	if (width == 0.0f || height == 0.0f)
		return copy;  // a texture without an image has no region to map into
	for (std::uint32_t f = 0; f < copy->meshFrameCount; ++f) {
		G3DMeshFrame& frame = copy->meshFrames[f];
		if (!marked[f] || frame.uvs == nullptr)
			continue;
		for (std::uint32_t i = 0; i < frame.vertexCount; ++i) {
			float* uv = frame.uvs + static_cast<std::size_t>(i) * 2;
			// Offsets and sizes are in texels and the result is a fraction of the texture: offset
			// 64, size 32 and width 256 turn u 0.5 into (64 + 16) / 256 = 0.3125.
			uv[0] = (uOffset + uSize * uv[0]) / width;
			uv[1] = (vOffset + vSize * uv[1]) / height;
		}
	}
	return copy;
}

}  // namespace


G3DFrame::G3DFrame()
{
	G3DMatrixIdentity(matrix);
}

// Drops only what the frame itself holds. Children and sibling links are not handled here, so a
// frame in a tree has to go through G3D::ReleaseFrame.
G3DFrame::~G3DFrame()
{
	G3DVisualObject::ReleaseHead(visuals);
	visuals = nullptr;
	if (RendererInstance != nullptr)
		RendererInstance->ReleaseAnimation(animation);
	animation = nullptr;
	delete modelInfo;  // drops the bounds reference and frees the palette
	modelInfo = nullptr;
}

// ---- lifetime ----

G3DFrame* G3D::CreateFrame(const char* frameName, std::int32_t templateId)
{
	auto* frame = new G3DFrame;
	frame->SetName(frameName);
	frame->templateId = templateId;
	// The renderer's list holds the frame until ReleaseFrame removes it. The new frame has no
	// parent yet; AddChild links it.
	sceneFrames.push_back(frame);
	return frame;
}

void G3D::ReleaseFrame(G3DFrame* frame)
{
	if (frame == nullptr || RendererInstance == nullptr)
		return;
	// Children first; each child's successor is read before the child goes.
	for (G3DFrame* child = frame->firstChild; child != nullptr;) {
		G3DFrame* following = child->next;
		child->parent = nullptr;  // so that the child does not unlink itself from us again
		child->prev = nullptr;
		child->next = nullptr;
		ReleaseFrame(child);
		child = following;
	}
	frame->firstChild = nullptr;
	// Closes the gap in the sibling list. For children released by the loop above, these links
	// were already cleared, so the steps below do nothing for them.
	if (frame->prev != nullptr)
		frame->prev->next = frame->next;
	if (frame->next != nullptr)
		frame->next->prev = frame->prev;
	// When the first child goes, its successor takes over as head; otherwise the parent would keep
	// a pointer to a deleted frame.
	if (frame->parent != nullptr && frame->parent->firstChild == frame)
		frame->parent->firstChild = frame->next;
	sceneFrames.remove(frame);
	delete frame;
}

// Clones the subtree recursively. AddChild appends, so the children keep their order. The copy has
// no parent, even when the source frame had one.
G3DFrame* G3D::CloneFrame(G3DFrame* frame)
{
	if (frame == nullptr)
		return nullptr;
	G3DFrame* copy = CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
	// CopyFrom copies from the frame it is called on into its argument, so the clone is the
	// argument.
	frame->CopyFrom(*copy);
	for (G3DFrame* child = frame->firstChild; child != nullptr; child = child->next)
		copy->AddChild(CloneFrame(child));
	return copy;
}

// Only the head of the list is counted. Taking the new reference before releasing the old one
// keeps the list alive when head is already attached: its count goes from 1 to 2 and back to 1.
void G3DFrame::SetVisuals(G3DVisualObject* head)
{
	if (head != nullptr)
		++head->refCount;  // first: the head may be our own
	G3DVisualObject::ReleaseHead(visuals);
	visuals = head;
}

// Overwrites target with this frame's state but leaves its tree links and children alone.
void G3DFrame::CopyFrom(G3DFrame& target) const
{
	if (&target == this)
		return;
	target.templateId = templateId;
	target.flags = flags;
	std::memcpy(target.matrix, matrix, sizeof(matrix));
	target.matrixSlot = matrixSlot;
	target.name = name;
	delete target.modelInfo;
	target.modelInfo = nullptr;
	if (modelInfo != nullptr) {
		auto* info = new G3DModelInfo;
		info->key = modelInfo->key;
		std::memcpy(info->colour, modelInfo->colour, sizeof(info->colour));
		info->alpha = modelInfo->alpha;
		info->colourAnim = modelInfo->colourAnim;
		info->bounds = modelInfo->bounds;
		if (info->bounds != nullptr) {
			// The bounds are shared and gain a reference, while the palette is allocated anew with
			// one entry per matrix slot, so that clones in different poses do not overwrite each
			// other's matrices.
			++info->bounds->refCount;
			info->AllocatePalette(info->bounds->matrixSlotCount);
		}
		target.modelInfo = info;
	}
	// Takes a reference to the same animation. It comes after the flags were copied, because
	// SetAnimation sets or clears FLAG_HAS_ANIMATION itself.
	target.SetAnimation(animation);
	target.SetVisuals(visuals);
}

// ---- tree ----

void G3DFrame::AddChild(G3DFrame* child)
{
	// The child is not unlinked from a former parent or siblings, so it must be detached when it
	// is passed in.
	if (child == nullptr)
		return;
	if (firstChild == nullptr) {
		child->parent = this;
		child->next = nullptr;
		child->prev = nullptr;
		firstChild = child;
		return;
	}
	AppendSibling(firstChild, child, this);
}

// Walks to the end of the list and links one frame there. Its next pointer is cleared, so siblings
// that followed it do not come along.
void G3DFrame::AppendSibling(G3DFrame* firstSibling, G3DFrame* frame, G3DFrame* parent)
{
	if (firstSibling == nullptr || frame == nullptr)
		return;
	G3DFrame* last = firstSibling;
	while (last->next != nullptr)
		last = last->next;
	last->next = frame;
	frame->prev = last;
	frame->next = nullptr;
	frame->parent = parent;
}

void G3DFrame::SetName(const char* text)
{
	if (text == nullptr)
		name.clear();
	else
		name = text;
}

// Searches depth first: the frame itself, then each child's whole subtree in order. Frames with an
// empty name never match, whatever the text.
G3DFrame* G3DFrame::FindByName(const char* text, int substring)
{
	if (text == nullptr)
		return nullptr;
	if (!name.empty() && (SameNoCase(name.c_str(), text) || (substring != 0 && FindNoCase(name.c_str(), text) != nullptr)))
		return this;
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (G3DFrame* found = child->FindByName(text, substring))
			return found;
	}
	return nullptr;
}

// Uses the same depth-first order as FindByName, so of several frames with the same id the first
// one reached is returned.
G3DFrame* G3DFrame::FindById(std::int32_t id)
{
	if (templateId == id)
		return this;
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (G3DFrame* found = child->FindById(id))
			return found;
	}
	return nullptr;
}

// Descendants are written before their parent: for children A (with children B and C) and D the
// order is B, C, A, D. The counter continues from the value passed in, and the excluded frame is
// skipped with its subtree.
void G3DFrame::CollectChildren(G3DFrame** out, std::int32_t& counter, std::int32_t max, const G3DFrame* exclude)
{
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (counter >= max)
			return;
		if (child == exclude)
			continue;
		child->CollectChildren(out, counter, max, exclude);
		// Tested again because the recursive call may have filled the array.
		if (counter >= max)
			return;
		out[counter++] = child;
	}
}

// Multiplies matrices upwards from the descendant until this frame is met: for this, A, B the
// result is A * B, or this * A * B with includeSelf. If this frame is not above the descendant the
// return is 0, but out has already been written.
int G3DFrame::GetRelativeMatrix(float out[16], const G3DFrame* descendant, int includeSelf) const
{
	if (descendant == nullptr || descendant->parent == nullptr)
		return 0;
	std::memcpy(out, descendant->matrix, sizeof(matrix));
	for (const G3DFrame* up = descendant->parent; up != nullptr; up = up->parent) {
		if (up == this) {
			if (includeSelf != 0)
				G3DMatrixMultiply(out, matrix, out);
			return 1;
		}
		G3DMatrixMultiply(out, up->matrix, out);
	}
	return 0;
}

// Changes this frame's own matrix so that its transform relative to the ancestor becomes m. With
// no ancestor, with this frame as the ancestor or without a parent, m is instead multiplied onto
// the current matrix from the left.
int G3DFrame::GetMatrixToAncestor(float m[16], const G3DFrame* ancestor)
{
	if (ancestor == nullptr || ancestor == this || parent == nullptr) {
		G3DMatrixMultiply(matrix, m, matrix);
		return 1;
	}
	if (ancestor == parent) {
		std::memcpy(matrix, m, sizeof(matrix));
		return 1;
	}
	// B: the product, top-down, of the frames strictly between the ancestor and this frame.
	float between[16];
	G3DMatrixIdentity(between);
	const G3DFrame* up = parent;
	for (; up != nullptr && up != ancestor; up = up->parent)
		G3DMatrixMultiply(between, up->matrix, between);
	// The ancestor is not above this frame; neither matrix nor m has been changed.
	if (up == nullptr)
		return 0;
	float inverse[16];
	G3DMatrixInverse(inverse, between);
	// Since between * matrix must equal m, the matrix is inverse(between) * m. The result passes
	// through m, so the caller's array is overwritten as well.
	G3DMatrixMultiply(m, inverse, m);
	std::memcpy(matrix, m, sizeof(matrix));
	return 1;
}

void G3DFrame::GetBoundingBox(float min[3], float max[3]) const
{
	const G3DModelBounds* bounds = modelInfo != nullptr ? modelInfo->bounds : nullptr;
	for (int a = 0; a < 3; ++a) {
		// In the corner order laid down by Prepare, corner 4 has all three minimums and corner 1
		// all three maximums. Without bounds both ends are 0.
		min[a] = bounds != nullptr ? bounds->corners[4][a] : 0.0f;
		max[a] = bounds != nullptr ? bounds->corners[1][a] : 0.0f;
	}
}

// The largest count among the animation, the material tables and the mesh tables of the whole
// subtree, mounted template roots included. A model with none of them gives 0, which Prepare
// handles with a single pass.
std::int32_t G3DFrame::GetKeyCount() const
{
	std::uint32_t most = animation != nullptr ? animation->keyCount : 0;
	for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
		if (v->materials != nullptr)
			most = std::max(most, v->materials->frameCount);
		if (v->mesh != nullptr)
			most = std::max(most, v->mesh->frameTableCount);
	}
	for (const G3DFrame* child = firstChild; child != nullptr; child = child->next)
		most = std::max(most, static_cast<std::uint32_t>(child->GetKeyCount()));
	// Counts come from files: keep the result a usable positive key count.
	return static_cast<std::int32_t>(std::min<std::uint32_t>(most, 0x7FFFFFFF));
}

// ---- appearance ----

void G3DFrame::SetAlpha(std::uint8_t alpha, const G3DFrame* exclude, int all)
{
	Propagate(this, exclude, all, [alpha](G3DFrame& f) {
		if (f.modelInfo != nullptr)
			f.modelInfo->alpha = alpha;
	});
}

// Recursion leaves out mounted template roots, so they keep their own shadow setting.
void G3DFrame::SetCastShadow(bool on, bool recursive)
{
	if (on)
		flags |= FLAG_CAST_SHADOW;
	else
		flags &= ~FLAG_CAST_SHADOW;
	if (!recursive)
		return;
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (child->templateId == NO_TEMPLATE)
			child->SetCastShadow(on, true);
	}
}

// The record is stored in frames that have model info even where the animation is not allowed;
// only the running flag depends on FLAG_COLOUR_ANIM_ALLOWED. A null record keeps the stored one.
void G3DFrame::SetColorAnim(bool on, bool recursive, const G3DColorAnim* record, int all)
{
	const auto change = [on, record](G3DFrame& f) {
		if (record != nullptr && f.modelInfo != nullptr)
			f.modelInfo->colourAnim = *record;
		if ((f.flags & FLAG_COLOUR_ANIM_ALLOWED) != 0) {
			if (on)
				f.flags |= FLAG_COLOUR_ANIM_RUNNING;
			else
				f.flags &= ~FLAG_COLOUR_ANIM_RUNNING;
		}
	};
	if (recursive)
		Propagate(this, nullptr, all, change);
	else
		change(*this);
}

void G3DFrame::SetDrawFlags(std::uint32_t bits)
{
	// Bits outside DRAW_BITS are ignored in the argument and preserved in the frame.
	ForSubtree(this, [bits](G3DFrame& f) { f.flags = (f.flags & ~DRAW_BITS) | (bits & DRAW_BITS); });
}

void G3DFrame::SetOverrideColour(const std::uint32_t* colour, const G3DFrame* exclude, const G3DPointLight* light,
	int on, int all)
{
	// A null colour means white.
	const std::uint32_t argb = colour != nullptr ? *colour : 0xFFFFFFFF;
	Propagate(this, exclude, all, [argb, light, on](G3DFrame& f) {
		if (on != 0)
			f.flags |= FLAG_OVERRIDE_COLOUR;
		else
			f.flags &= ~FLAG_OVERRIDE_COLOUR;
		if (f.modelInfo == nullptr)
			return;
		// Stored lowest byte first, with the top byte dropped: 0xFF102030 becomes 0x30, 0x20,
		// 0x10.
		f.modelInfo->colour[0] = static_cast<std::uint8_t>(argb);
		f.modelInfo->colour[1] = static_cast<std::uint8_t>(argb >> 8);
		f.modelInfo->colour[2] = static_cast<std::uint8_t>(argb >> 16);
		// A null light must not remove one attached by SetPointLight, which is what
		// FLAG_POINT_LIGHT marks. A light given here replaces it in any case.
		if (light != nullptr || (f.flags & FLAG_POINT_LIGHT) == 0)
			f.modelInfo->light = light;
	});
}

// A null colour switches the tint off and resets the stored value to 0.
void G3DFrame::SetTint(const std::uint32_t* colour, const G3DFrame* exclude, int all)
{
	Propagate(this, exclude, all, [colour](G3DFrame& f) {
		if (colour != nullptr)
			f.flags |= FLAG_TINT;
		else
			f.flags &= ~FLAG_TINT;
		if (f.modelInfo != nullptr)
			f.modelInfo->tint = colour != nullptr ? *colour : 0;
	});
}

// The pointer is stored, not the light, so the light must outlive its use by these frames or be
// cleared with null. Flag and pointer change together, and only in frames with model info.
void G3DFrame::SetPointLight(const G3DPointLight* light)
{
	ForSubtree(this, [light](G3DFrame& f) {
		if (f.modelInfo == nullptr)
			return;
		if (light != nullptr)
			f.flags |= FLAG_POINT_LIGHT;
		else
			f.flags &= ~FLAG_POINT_LIGHT;
		f.modelInfo->light = light;
	});
}

void G3DFrame::SetColourAnimRecord(const G3DColorAnim& record)
{
	ForSubtree(this, [&record](G3DFrame& f) {
		if (f.modelInfo != nullptr)
			f.modelInfo->colourAnim = record;
	});
}

// Scales row by row, one factor for each output axis. The baked matrices must be scaled too, since
// the next SetKeyFrame overwrites the frame's matrix with one of them. They belong to the
// animation, so other frames that share it see the change.
void G3DFrame::Scale(float x, float y, float z)
{
	const float factor[3] = {x, y, z};
	for (int row = 0; row < 3; ++row) {
		for (int col = 0; col < 3; ++col)
			matrix[row * 4 + col] *= factor[row];
	}
	if (animation == nullptr || animation->matrices == nullptr)
		return;
	for (std::uint32_t i = 0; i < animation->matrixCount; ++i) {
		for (int row = 0; row < 3; ++row) {
			for (int col = 0; col < 4; ++col)
				animation->matrices[i].m[row * 4 + col] *= factor[row];
		}
	}
}

void G3DFrame::ScaleLocal(float x, float y, float z)
{
	Scale(x, y, z);
}

// ---- preparation ----

void G3DFrame::ReleaseBounds()
{
	ForSubtree(this, [](G3DFrame& f) {
		if (f.modelInfo != nullptr) {
			G3DModelBounds::Release(f.modelInfo->bounds);
			// Cleared so that deleting the model info later does not drop the same reference
			// twice.
			f.modelInfo->bounds = nullptr;
		}
	});
}

// Does nothing without model info. The new reference is taken before the old one is released,
// which allows setting the same bounds again.
void G3DFrame::SetBounds(G3DModelBounds* newBounds)
{
	if (modelInfo == nullptr)
		return;
	if (newBounds != nullptr)
		++newBounds->refCount;
	G3DModelBounds::Release(modelInfo->bounds);
	modelInfo->bounds = newBounds;
}

// Numbers the frames that have visuals in depth-first order and gives the rest -1: an empty root
// with two visible children gets -1, 0 and 1, adding 2 to the slot count. The count later sizes
// the palette, so this must run before AllocatePalette.
void G3DFrame::AssignMatrixSlots(G3DModelBounds& bounds)
{
	if (visuals != nullptr) {
		matrixSlot = static_cast<std::int32_t>(bounds.matrixSlotCount);
		++bounds.matrixSlotCount;
	} else {
		matrixSlot = -1;
	}
	for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
		if (v->mesh == nullptr)
			continue;
		bounds.vertexTotal = SaturatingAdd(bounds.vertexTotal, v->mesh->GetVertexCount(0));
		bounds.indexTotal = SaturatingAdd(bounds.indexTotal, v->mesh->GetIndexCount(0));
	}
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (child->templateId == NO_TEMPLATE)
			child->AssignMatrixSlots(bounds);
	}
}

// Materials are compared by texture, flags and colour2 only, so sets that differ just in colour1
// count as the same. The frame tables must match entry for entry.
bool G3DFrame::SameMaterialSet(const G3DMaterialSet& a, const G3DMaterialSet& b)
{
	if (&a == &b)
		return true;
	if (a.count != b.count || a.frameCount != b.frameCount)
		return false;
	for (std::uint32_t i = 0; i < a.count; ++i) {
		const G3DMaterial& x = a.materials[i];
		const G3DMaterial& y = b.materials[i];
		if (x.texture != y.texture || x.flags != y.flags || x.colour2 != y.colour2)
			return false;
	}
	return a.frameCount == 0 ||
		std::memcmp(a.frameTable, b.frameTable, sizeof(std::uint32_t) * a.frameCount) == 0;
}

// Appends each set not yet represented in the list, up to max; further ones are left out. No
// reference is taken here, and mounted template roots are included.
void G3DFrame::CollectMaterialSets(G3DMaterialSet** list, std::uint32_t& count, std::uint32_t max) const
{
	for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
		if (v->materials == nullptr)
			continue;
		bool known = false;
		for (std::uint32_t i = 0; i < count && !known; ++i)
			known = SameMaterialSet(*list[i], *v->materials);
		if (!known) {
			if (count >= max)
				return;
			list[count++] = v->materials;
		}
	}
	for (const G3DFrame* child = firstChild; child != nullptr; child = child->next)
		child->CollectMaterialSets(list, count, max);
}

int G3DFrame::CompareMaterialSets(const G3DMaterialSet* a, const G3DMaterialSet* b)
{
	const G3DMaterial* x = KeyZeroMaterial(*a);
	const G3DMaterial* y = KeyZeroMaterial(*b);
	const G3DTexture* tx = x != nullptr ? x->texture : nullptr;
	const G3DTexture* ty = y != nullptr ? y->texture : nullptr;
	// Different textures give 1 in both directions, so this is not a valid ordering for std::sort.
	// With equal textures the higher blend mode comes first.
	if (tx != ty)
		return 1;
	const std::uint32_t bx = x != nullptr ? x->BlendMode() : 0;
	const std::uint32_t by = y != nullptr ? y->BlendMode() : 0;
	if (bx < by)
		return 1;
	return bx == by ? 0 : -1;
}

// Visual objects without a material set are passed over, so a frame that has no visuals counts as
// blended. One opaque set anywhere in the subtree makes the result false.
bool G3DFrame::IsFullyBlended() const
{
	for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
		if (v->materials != nullptr && OpaqueAtKeyZero(*v->materials))
			return false;
	}
	for (const G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (!child->IsFullyBlended())
			return false;
	}
	return true;
}

// Extends the box by the opaque parts alone, at the pose currently set. Note the parameter order,
// max before min, the reverse of GetBoundingBox.
void G3DFrame::ComputeBounds(float max[3], float min[3], const float parentMatrix[16], bool& seen) const
{
	float world[16];
	G3DMatrixMultiply(world, parentMatrix, matrix);
	for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
		if (v->materials != nullptr && OpaqueAtKeyZero(*v->materials))
			v->ExtendBounds(max, min, world, seen);
	}
	for (const G3DFrame* child = firstChild; child != nullptr; child = child->next)
		child->ComputeBounds(max, min, world, seen);
}

void G3DFrame::Prepare()
{
	// A fresh model info and a fresh box: what was set on the instance before is dropped.
	ReleaseBounds();
	delete modelInfo;
	modelInfo = new G3DModelInfo;
	auto* bounds = new G3DModelBounds;
	// This reference belongs to the new model info, so SetBounds is not used and must not count it
	// again.
	bounds->refCount = 1;
	modelInfo->bounds = bounds;

	AssignMatrixSlots(*bounds);
	modelInfo->AllocatePalette(bounds->matrixSlotCount);

	G3DMaterialSet* sets[MAX_MODEL_MATERIAL_SETS];
	std::uint32_t setCount = 0;
	CollectMaterialSets(sets, setCount, MAX_MODEL_MATERIAL_SETS);
	// An insertion sort: the order is not a consistent one between sets of different
	// textures, which a library sort may not be given.
	for (std::uint32_t i = 1; i < setCount; ++i) {
		// Because different textures compare as 1, a set moves ahead of those with other textures:
		// A, B, C with three textures ends as C, B, A. Sets that compare equal keep their order.
		for (std::uint32_t j = i; j > 0 && CompareMaterialSets(sets[j - 1], sets[j]) > 0; --j)
			std::swap(sets[j - 1], sets[j]);
	}
	if (setCount != 0) {
		bounds->materialSets = new G3DMaterialSet*[setCount];
		std::copy(sets, sets + setCount, bounds->materialSets);
		// Sixteen bytes for each set, zeroed by the trailing parentheses.
		bounds->scratch = new std::uint8_t[static_cast<std::size_t>(setCount) * 16]();
	}
	bounds->materialSetCount = setCount;

	if (IsFullyBlended()) {
		// Nothing solid to cast a shadow with.
		SetCastShadow(false, true);
	}

	// The box over every key of the model.
	float min[3] = {BOX_START, BOX_START, BOX_START};
	// Starts inverted, with max below min, so that the first point measured can replace both ends.
	float max[3] = {-BOX_START, -BOX_START, -BOX_START};
	bool seen = false;
	float identity[16];
	G3DMatrixIdentity(identity);
	const std::int32_t keys = GetKeyCount();
	// Runs from the last key down to 0: three keys give 2, 1, 0. Without keys there is one pass
	// with key -1, so a static model is measured too.
	for (std::int32_t key = keys > 0 ? keys - 1 : -1; key >= (keys > 0 ? 0 : -1); --key) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
			if (child->templateId == NO_TEMPLATE)
				child->SetKeyFrame(key);
		}
		modelInfo->key = key;
		if ((flags & FLAG_HAS_ANIMATION) != 0) {
			if (animation != nullptr)
				animation->GetMatrix(key, matrix, false);
			flags |= FLAG_ANIMATED_MATRIX;
		}
		// Uses the matrices just set for this key, so it must come after the children and this
		// frame are posed. The identity parent leaves this frame's own matrix included in the box.
		ComputeBounds(max, min, identity, seen);
	}
	// If nothing opaque was measured the inverted starting values must not reach the corners.
	if (seen) {
		// Corner order: (min, max, max), (max, max, max), (min, max, min), (max, max, min),
		// (min, min, min), (max, min, min), (min, min, max), (max, min, max).
		static constexpr bool X_MAX[8] = {false, true, false, true, false, true, false, true};
		static constexpr bool Y_MAX[8] = {true, true, true, true, false, false, false, false};
		static constexpr bool Z_MAX[8] = {true, true, false, false, false, false, true, true};
		for (int c = 0; c < 8; ++c) {
			bounds->corners[c][0] = X_MAX[c] ? max[0] : min[0];
			bounds->corners[c][1] = Y_MAX[c] ? max[1] : min[1];
			bounds->corners[c][2] = Z_MAX[c] ? max[2] : min[2];
			bounds->corners[c][3] = 1.0f;
		}
	}
	// The loop leaves its poses in the matrices, so the model is put at key 0 explicitly.
	SetKeyFrame(0);
}

// ---- material swaps ----

void G3DFrame::ApplyTeamColours(std::uint32_t colourFlags, const std::uint32_t* colourData, int all)
{
	if (visuals != nullptr && RendererInstance != nullptr) {
		G3DVisualObject* head = nullptr;
		// The visual list may be shared with clones, so a new list is built and attached; changing
		// the nodes in place would recolour the clones too.
		for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
			auto* node = new G3DVisualObject;
			node->CopyFrom(*v);
			if (node->materials != nullptr) {
				const G3DMaterial* first = KeyZeroMaterial(*node->materials);
				// Only sets that are unblended at key 0 are recoloured; blended ones keep their
				// set.
				if (first != nullptr && first->BlendMode() == 0) {
					G3DMaterialSet* team =
						RendererInstance->CreateTeamColourMaterialSet(node->materials, colourFlags, colourData);
					if (team != nullptr && team != node->materials)
						node->SetMaterialSet(team);
				}
			}
			if (head == nullptr)
				head = node;
			else
				G3DVisualObject::Append(head, node);
		}
		// Attached once the new list is complete, because this may free the old nodes the loop
		// reads.
		SetVisuals(head);
	}
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (all != 0 || child->templateId == NO_TEMPLATE)
			child->ApplyTeamColours(colourFlags, colourData, all);
	}
}

// Swaps a texture throughout the subtree, template roots included. The replacement set is handed
// from frame to frame and returned, so all the swaps use one set; the result is null if none was
// passed in and no set used the old texture.
G3DMaterialSet* G3DFrame::ReplaceTexture(G3DTexture* oldTexture, G3DTexture* newTexture, float uOffset,
	float vOffset, float uSize, float vSize, G3DMaterialSet* replacement)
{
	if (oldTexture == nullptr || newTexture == nullptr || RendererInstance == nullptr)
		return replacement;
	G3D& renderer = *RendererInstance;
	// The replacement is made once, from the first set that uses the old texture.
	const auto ensureReplacement = [&](G3DMaterialSet* from) {
		if (replacement != nullptr)
			return;
		replacement = renderer.CreateMaterialSet();
		replacement->CopyFrom(*from);
		// Only materials with the old texture change; the others in the copied set keep theirs.
		for (std::uint32_t i = 0; i < replacement->count; ++i) {
			if (replacement->materials[i].texture == oldTexture)
				replacement->materials[i].texture = newTexture;
		}
	};

	// The model's list of sets: a private copy with the old sets swapped.
	G3DModelBounds* bounds = modelInfo != nullptr ? modelInfo->bounds : nullptr;
	if (bounds != nullptr && bounds->materialSets != nullptr) {
		bool uses = false;
		for (std::uint32_t i = 0; i < bounds->materialSetCount && !uses; ++i)
			uses = SetUsesTexture(bounds->materialSets[i], oldTexture);
		if (uses) {
			auto* own = new G3DModelBounds;
			own->CopyFrom(*bounds);
			// May free the old bounds, so from here on only own is used.
			SetBounds(own);
			for (std::uint32_t i = 0; i < own->materialSetCount; ++i) {
				if (SetUsesTexture(own->materialSets[i], oldTexture)) {
					ensureReplacement(own->materialSets[i]);
					own->materialSets[i] = replacement;
				}
			}
		}
	}

	// The frame's own visual objects: new nodes, and a mesh of its own where only a region
	// of the new texture is used.
	bool anyUses = false;
	for (const G3DVisualObject* v = visuals; v != nullptr && !anyUses; v = v->next)
		anyUses = SetUsesTexture(v->materials, oldTexture);
	if (anyUses) {
		// The region is the full texture when both offsets are 0 and the sizes equal its
		// dimensions; then the coordinates already fit and the mesh stays shared. On a 256 x 256
		// texture, uSize 128 forces a mesh copy.
		const bool region = uSize != static_cast<float>(newTexture->width) ||
			vSize != static_cast<float>(newTexture->height) || uOffset != 0.0f || vOffset != 0.0f;
		G3DVisualObject* head = nullptr;
		for (const G3DVisualObject* v = visuals; v != nullptr; v = v->next) {
			auto* node = new G3DVisualObject;
			node->CopyFrom(*v);
			if (SetUsesTexture(node->materials, oldTexture)) {
				ensureReplacement(node->materials);
				node->SetMaterialSet(replacement);
				// The copy is made from the node's present mesh before SetMesh replaces it,
				// leaving the shared source mesh with its own coordinates.
				if (region && node->mesh != nullptr)
					node->SetMesh(CopyMeshForRegion(*node->mesh, *replacement, newTexture, uOffset, vOffset, uSize, vSize));
			}
			if (head == nullptr)
				head = node;
			else
				G3DVisualObject::Append(head, node);
		}
		SetVisuals(head);
	}

	// Passing the result on to the next child keeps a later subtree from creating a second
	// replacement.
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next)
		replacement = child->ReplaceTexture(oldTexture, newTexture, uOffset, vOffset, uSize, vSize, replacement);
	return replacement;
}
