#include "World/Visual/BUVisual.h"

#include <cmath>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/Visual/VisualModelDesc.h"

namespace {

constexpr std::int32_t MODEL_ID_LIMIT = 668;
constexpr std::int32_t FIRST_BODY_MODEL = 611;  // models 611 to 615 are bodies without legs
constexpr std::int32_t LAST_BODY_MODEL = 615;
constexpr std::int32_t TAIL_FRAMES = 16;
constexpr float MOUNT_X = 0.0f;  // where a part sits when its parent offers no mount matrix
constexpr float MOUNT_Y = 0.5f;
constexpr float MOUNT_Z = 0.0f;
// Robots above this much health smoke in two stages.
constexpr float LARGE_ROBOT_HEALTH = 2000.0f;

// The slots hung on the body, in the order they are attached.
constexpr std::int32_t BODY_CHILDREN[] = {
	cBUVisual::LEFT_ARM, cBUVisual::RIGHT_ARM, cBUVisual::TOP, cBUVisual::FRONT,
	cBUVisual::LEFT_SHOULDER, cBUVisual::RIGHT_SHOULDER,
};

void Translation(float m[16], float x, float y, float z)
{
	G3DMatrixIdentity(m);
	m[3] = x;
	m[7] = y;
	m[11] = z;
}

// Takes a frame out of its parent's children, mending the links around it.
void Unlink(G3DFrame* frame)
{
	if (frame == nullptr)
		return;
	if (frame->prev != nullptr)
		frame->prev->next = frame->next;
	if (frame->next != nullptr)
		frame->next->prev = frame->prev;
	if (frame->parent != nullptr && frame->parent->firstChild == frame)
		frame->parent->firstChild = frame->next;
	frame->parent = nullptr;
	frame->prev = nullptr;
	frame->next = nullptr;
}

bool IsBelow(const G3DFrame* frame, const G3DFrame* ancestor)
{
	for (const G3DFrame* up = frame; up != nullptr; up = up->parent) {
		if (up == ancestor)
			return true;
	}
	return false;
}

// The parent part's mount matrix for a child slot, else the default placement.
void MountMatrixOf(const G3DFrame* parent, std::int32_t childSlot, const float fallback[16], float out[16])
{
	const G3DFrame* source = parent;
	if (source != nullptr && source->templateId >= 0 && source->templateId < MODEL_ID_LIMIT && RendererInstance != nullptr) {
		if (const GXDesc* desc = RendererInstance->GetGXDesc(source->templateId)) {
			if (const float* m = ModelMountMatrix(*desc, childSlot)) {
				std::memcpy(out, m, 16 * sizeof(float));
				return;
			}
		}
	}
	std::memcpy(out, fallback, 16 * sizeof(float));
}

void Normalise3(float* v)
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

}  // namespace

cBUVisual::cBUVisual()
{
	maxHealth = 0.0f;
	health = 0.0f;
	for (auto& m : restMatrices)
		G3DMatrixIdentity(m);
}

cBUVisual::~cBUVisual()
{
	ReleaseLooseParts();
}

bool cBUVisual::InTree(const G3DFrame* frame) const
{
	return rootFrame != nullptr && IsBelow(frame, rootFrame);
}

void cBUVisual::ReleaseLooseParts()
{
	// A part whose parent slot is empty stands outside the tree and is freed here.
	for (G3DFrame*& part : parts) {
		if (part != nullptr && !InTree(part) && RendererInstance != nullptr)
			RendererInstance->ReleaseFrame(part);
		part = nullptr;
	}
}

// ---- virtual operations ----

void cBUVisual::SetHealth(float value)
{
	if (value == health)
		return;
	if (RendererInstance != nullptr && RendererInstance->specialEffects) {
		const float old = health;
		const auto cross = [this, old, value](float threshold, char kind) {
			if (old >= threshold && value < threshold)
				StartSmoke(kind);
			else if (old < threshold && value >= threshold)
				StopEffect(EFFECT_TAIL, false);
		};
		if (maxHealth > LARGE_ROBOT_HEALTH) {
			cross(0.4f * maxHealth, 'A');
			cross(0.2f * maxHealth, 'B');
		} else {
			cross(0.4f * maxHealth, 'C');
		}
	}
	health = value;
}

void cBUVisual::StartSmoke(char kind)
{
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	float offset[4] = {0, 0.1f, 0, 0};
	d.interval = 0.0625f;
	d.spread = 0.3f;
	d.spin = 0.1f;
	d.lifetime = 1.0f;
	d.velocity[0] = d.velocity[2] = 0;
	switch (kind) {
	case 'A':
		d.velocity[1] = 8;
		d.size = 3.0f;
		d.lifetime = 3.0f;
		d.interval = 0.1875f;
		d.spread = 0.1f;
		break;
	case 'B':
		d.velocity[1] = 8;
		d.size = 5.5f;
		break;
	default:
		offset[1] = 0.2f;
		d.velocity[1] = RandomFloat(2.5f, 4.0f);
		d.size = RandomFloat(2.5f, 3.0f);
		break;
	}
	AttachEffect(new G3DETail(FindSpriteTemplate("Smoke"), TAIL_FRAMES, d, offset, 0.0f), 0);
}

void cBUVisual::SetDirection(const float* vector, std::int32_t part)
{
	if (part < BODY || part >= PART_SLOTS) {
		cVisual::SetDirection(vector, part);
		return;
	}
	G3DFrame* frame = parts[part];
	if (frame == nullptr)
		return;

	// The direction in the space of the part's parent: the legs for the body, the body for
	// the parts on it; the add-ons take it as it is.
	float d[4] = {vector[0], vector[1], vector[2], vector[3]};
	const G3DFrame* space = part == BODY ? parts[LEGS] : (part <= FRONT ? parts[BODY] : nullptr);
	if (space != nullptr) {
		float rotation[16];
		std::memcpy(rotation, space->matrix, sizeof rotation);
		rotation[3] = rotation[7] = rotation[11] = 0.0f;
		float inverse[16];
		G3DMatrixInverse(inverse, rotation);
		float turned[4];
		for (int r = 0; r < 4; ++r)
			turned[r] = inverse[r * 4] * d[0] + inverse[r * 4 + 1] * d[1] + inverse[r * 4 + 2] * d[2] + inverse[r * 4 + 3] * d[3];
		std::memcpy(d, turned, sizeof d);
	}
	const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
	if (length > 0.0f) {
		for (float& c : d)
			c /= length;
	}
	if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f && d[3] == 0.0f) {
		std::memcpy(frame->matrix, restMatrices[part], sizeof frame->matrix);
		return;
	}
	const bool straightUp = d[0] == 0.0f && d[1] == 1.0f && d[2] == 0.0f && d[3] == 0.0f;
	const float worldUp[3] = {0.0f, straightUp ? 0.0f : 1.0f, straightUp ? 1.0f : 0.0f};
	float side[3];
	Cross(worldUp, d, side);
	Normalise3(side);
	float partUp[3];
	Cross(d, side, partUp);
	Normalise3(partUp);
	// The basis replaces the rotation; the part keeps where it sits.
	for (int r = 0; r < 3; ++r) {
		frame->matrix[r * 4 + 0] = side[r];
		frame->matrix[r * 4 + 1] = partUp[r];
		frame->matrix[r * 4 + 2] = d[r];
	}
}

bool cBUVisual::Create(G3DFrame* templateFrame, G3DFrame* parent, const float* newPosition, const float* newDirection)
{
	if (templateFrame == nullptr)
		return false;
	// The old part frames belong to the old root, which Create releases.
	for (std::int32_t i = 0; i < PART_SLOTS; ++i) {
		if (parts[i] != nullptr && !InTree(parts[i]) && RendererInstance != nullptr)
			RendererInstance->ReleaseFrame(parts[i]);
		parts[i] = nullptr;
		partModels[i] = -1;
	}
	if (!cVisual::Create(templateFrame, parent, newPosition, newDirection))
		return false;
	if (parent == NO_PARENT || RendererInstance == nullptr || !RendererInstance->specialEffects)
		return true;

	// The exhaust dust behind a robot on the battlefield.
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	d.lifetime = 2.0f;
	d.interval = 0.15f;
	d.jitter = 0.5f;
	d.spread = 0.4f;
	d.spacing = 0.5f;
	d.spin = 1.0f;
	const float offset[4] = {0, -0.3f, 0, 0};
	AttachEffect(new G3DETrailer(FindSpriteTemplate("Dust"), TAIL_FRAMES, d, offset, 0.0f), 0);
	return true;
}

bool cBUVisual::CreateFromModel(std::int32_t modelId, G3DFrame* parent, const float* newPosition, const float* newDirection)
{
	if (modelId < 0 || modelId >= MODEL_ID_LIMIT || RendererInstance == nullptr)
		return false;
	if (!Create(RendererInstance->GetTemplateFrame(modelId), parent, newPosition, newDirection))
		return false;
	const std::int32_t slot = modelId >= FIRST_BODY_MODEL && modelId <= LAST_BODY_MODEL ? BODY : LEGS;
	parts[slot] = rootFrame;
	partModels[slot] = modelId;
	return true;
}

void cBUVisual::Animate()
{
	cVisual::Animate();
}

G3DFrame* cBUVisual::AttachModel(std::int32_t modelId)
{
	G3D* renderer = RendererInstance;
	if (modelId == -1)
		return rootFrame;
	if (modelId < 0 || modelId >= MODEL_ID_LIMIT || renderer == nullptr)
		return nullptr;
	const GXDesc* desc = renderer->GetGXDesc(modelId);
	const std::int32_t slot = desc != nullptr ? ModelPartSlot(*desc) : -1;
	// A slot out of range from a part file is no robot part.
	if (slot < LEGS || slot >= PART_SLOTS)
		return cVisual::AttachModel(modelId);

	partModels[slot] = modelId;
	if (parts[slot] != nullptr && parts[slot]->templateId == modelId)
		return parts[slot];
	// The legs are the root and come from creation: no frame is made that nothing would hold.
	if (slot == LEGS)
		return parts[LEGS];

	const std::int32_t pair = ModelPairId(*desc);
	if (pair != -1) {
		const std::int32_t mirror = slot == LEFT_ARM ? RIGHT_ARM : (slot == LEFT_SHOULDER ? RIGHT_SHOULDER : RIGHT_ADDON);
		G3DFrame* pairTemplate = pair >= 0 && pair < MODEL_ID_LIMIT ? renderer->GetTemplateFrame(pair) : nullptr;
		MountPart(renderer->CloneFrame(pairTemplate), mirror, MOUNT_X, MOUNT_Y, MOUNT_Z);
	}
	G3DFrame* clone = renderer->CloneFrame(renderer->GetTemplateFrame(modelId));
	MountPart(clone, slot, MOUNT_X, MOUNT_Y, MOUNT_Z);
	return clone;
}

void cBUVisual::MountPart(G3DFrame* frame, std::int32_t slot, float x, float y, float z)
{
	G3D* renderer = RendererInstance;
	if (slot <= LEGS || slot >= PART_SLOTS || renderer == nullptr)
		return;

	// Every part leaves the tree, and so does the root (which may be no part at all).
	G3DFrame* old = parts[slot];
	bool effectMoved = false;
	if (effectFrame != nullptr && old != nullptr && old != frame && IsBelow(effectFrame, old)) {
		// "Effect" hangs on a part about to go (a body that was the root): it stays.
		Unlink(effectFrame);
		effectMoved = true;
	}
	for (G3DFrame* part : parts)
		Unlink(part);
	Unlink(rootFrame);

	if (old != frame) {
		if (rootFrame == old)
			rootFrame = nullptr;
		renderer->ReleaseFrame(old);
	}
	parts[slot] = frame;

	float placement[16];
	Translation(placement, x, y, z);

	// The legs are the root; a root that is no part (made by Create alone) serves as legs,
	// else an empty frame stands in.
	if (parts[LEGS] == nullptr) {
		bool rootIsPart = false;
		for (const G3DFrame* part : parts)
			rootIsPart = rootIsPart || (part != nullptr && part == rootFrame);
		parts[LEGS] = rootFrame != nullptr && !rootIsPart ? rootFrame : renderer->CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
	}
	rootFrame = parts[LEGS];
	G3DFrame* legs = parts[LEGS];

	if (parts[BODY] == nullptr)
		parts[BODY] = renderer->CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
	G3DFrame* body = parts[BODY];
	legs->AddChild(body);
	MountMatrixOf(legs, BODY, placement, body->matrix);
	std::memcpy(restMatrices[BODY], body->matrix, sizeof body->matrix);

	for (std::int32_t child : BODY_CHILDREN) {
		if (G3DFrame* part = parts[child]) {
			body->AddChild(part);
			MountMatrixOf(body, child, placement, part->matrix);
			std::memcpy(restMatrices[child], part->matrix, sizeof part->matrix);
		}
	}
	const std::int32_t addons[2][2] = {{LEFT_ADDON, LEFT_SHOULDER}, {RIGHT_ADDON, RIGHT_SHOULDER}};
	for (const auto& [addon, shoulder] : addons) {
		if (parts[addon] != nullptr && parts[shoulder] != nullptr) {
			parts[shoulder]->AddChild(parts[addon]);
			MountMatrixOf(parts[shoulder], addon, placement, parts[addon]->matrix);
			std::memcpy(restMatrices[addon], parts[addon]->matrix, sizeof placement);
		}
	}

	if (effectMoved)
		rootFrame->AddChild(effectFrame);
	if (parentFrame != nullptr)
		parentFrame->AddChild(rootFrame);
	SetTransform(position, direction, up, scale, true);
}

void cBUVisual::UnmountPart(std::int32_t slot)
{
	MountPart(nullptr, slot, MOUNT_X, MOUNT_Y, MOUNT_Z);
}

void cBUVisual::SetPartTint(std::int32_t slot, const std::uint32_t* colour)
{
	if (slot < LEGS || slot >= PART_SLOTS || parts[slot] == nullptr)
		return;
	// Only the part and its plain children: mounted parts are models of their own.
	parts[slot]->SetOverrideColour(colour, effectFrame, nullptr, 0, 0);
}

void cBUVisual::SetAnimationTime(float time, std::int32_t part, std::int32_t action)
{
	const float f = time > 1.0f ? time - std::trunc(time) : time;
	const auto animate = [this, f, action](G3DFrame* frame, bool needsModel) {
		std::int32_t first = 0;
		std::int32_t last = 0;
		const bool described = frame->templateId >= 0 && frame->templateId < MODEL_ID_LIMIT && RendererInstance != nullptr;
		if (!described && needsModel)
			return;
		if (described) {
			if (const GXDesc* desc = RendererInstance->GetGXDesc(frame->templateId))
				desc->GetActionFrames(action, first, last);
		}
		const std::int32_t lo = first < last ? first : last;
		const std::int32_t span = first < last ? last - first : first - last;
		keyFrame = static_cast<std::int32_t>(static_cast<float>(lo) + static_cast<float>(span) * f);
		frame->SetAnimationTime(f, action);
	};
	if (part == ALL_PARTS) {
		for (G3DFrame* frame : parts) {
			if (frame != nullptr)
				animate(frame, true);
		}
	} else if (part >= LEGS && part < PART_SLOTS && parts[part] != nullptr) {
		animate(parts[part], false);
	}
}

void cBUVisual::ReleaseFrames()
{
	ReleaseLooseParts();
	for (std::int32_t& model : partModels)
		model = -1;
	ReleaseRootFrame();
}

bool cBUVisual::IsUnit() const
{
	return true;
}
