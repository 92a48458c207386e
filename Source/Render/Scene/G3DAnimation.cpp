/*
 * Plays and builds key-frame animation for model frames: a key selects an entry of an index table,
 * the entry selects a matrix, and that matrix overwrites the frame's own. Animations are listed by
 * the renderer and reference counted, with SetAnimation taking a reference and ReleaseAnimation
 * deleting at the last one. Keyframe tracks are converted to the same form by BuildTrackAnimation,
 * which samples them once per frame number. Setting a key walks down the frame tree but leaves
 * mounted template roots alone.
 */
#include "Render/Scene/G3DAnimation.h"

#include <cmath>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GXDesc.h"

G3DAnimation::~G3DAnimation()
{
	delete[] matrices;
	delete[] indexTable;
}

// With keyCount 4, key 5 gives key 1 with wrap and key 3 without; key -2 gives key 0 either way.
bool G3DAnimation::GetMatrix(std::int32_t key, float* out, bool wrap) const
{
	if (matrices == nullptr || matrixCount == 0 || out == nullptr || indexTable == nullptr || keyCount == 0)
		return false;
	std::uint32_t k = key < 0 ? 0 : static_cast<std::uint32_t>(key);
	if (k >= keyCount)
		k = wrap ? k % keyCount : keyCount - 1;
	const std::uint32_t index = indexTable[k];
	if (index >= matrixCount)
		return false;  // tables are checked when they are set; never reached
	std::memcpy(out, matrices[index].m, sizeof(matrices[index].m));
	return true;
}

bool G3DAnimation::Resize(std::uint32_t n)
{
	if (n == 0)
		return true;
	// Refused before the deletes below, so the old arrays survive. At the limit of 65536 the
	// highest index is 65535, the largest a 16-bit entry can hold.
	if (n > MAX_MATRICES)
		return false;
	delete[] matrices;
	delete[] indexTable;
	matrices = new G3DMatrix16[n];
	indexTable = new std::uint16_t[n];
	for (std::uint32_t i = 0; i < n; ++i) {
		G3DMatrixIdentity(matrices[i].m);
		indexTable[i] = static_cast<std::uint16_t>(i);
	}
	keyCount = n;
	matrixCount = n;
	return true;
}

bool G3DAnimation::SetIndexTable(const std::uint16_t* table, std::uint32_t keys)
{
	if (keys > MAX_KEYS || (keys != 0 && table == nullptr))
		return false;
	// The whole table is checked before the old one is freed, so a bad entry leaves the old one in
	// use. The check is against matrixCount, so the matrices must be in place before their table.
	for (std::uint32_t i = 0; i < keys; ++i) {
		if (table[i] >= matrixCount)
			return false;
	}
	auto* copy = keys != 0 ? new std::uint16_t[keys] : nullptr;
	if (keys != 0)
		std::memcpy(copy, table, sizeof(std::uint16_t) * keys);
	delete[] indexTable;
	// With keys 0 this is null, and GetMatrix then returns false.
	indexTable = copy;
	keyCount = keys;
	return true;
}

// The old keys are freed first, so source must not point into them. lastFrame is not derived from
// the keys here, yet BuildTrackAnimation takes its range from it.
void G3DTrack::SetKeys(const G3DTrackKey* source, std::uint32_t n)
{
	delete[] keys;
	keys = nullptr;
	keyCount = 0;
	if (source == nullptr || n == 0)
		return;
	keys = new G3DTrackKey[n];
	std::memcpy(keys, source, sizeof(G3DTrackKey) * n);
	keyCount = n;
}

// Values are not interpolated: with keys at frames 0, 10 and 20, frame 10 gives the second key,
// while frame 5 stops at key 10 and gives the values of key 20. An exact match is found only if no
// higher frame number precedes it.
void G3DTrack::Lookup(std::uint32_t frame, float out[4]) const
{
	if (keys == nullptr || keyCount == 0)
		return;
	const G3DTrackKey* chosen = &keys[keyCount - 1];
	for (std::uint32_t i = 0; i < keyCount; ++i) {
		if (keys[i].frame > frame)
			break;  // a later key comes first: the last key's values
		if (keys[i].frame == frame) {
			chosen = &keys[i];
			break;
		}
	}
	std::memcpy(out, chosen->value, sizeof(chosen->value));
}

G3DAnimation* G3D::CreateAnimation()
{
	auto* animation = new G3DAnimation;
	animations.push_back(animation);
	return animation;
}

void G3D::ReleaseAnimation(G3DAnimation* animation)
{
	if (animation == nullptr || RendererInstance == nullptr)
		return;
	// A new animation that was never attached has refCount 0, drops to -1 here and is deleted;
	// BuildTrackAnimation relies on this when Resize fails.
	if (--animation->refCount > 0)
		return;
	animations.remove(animation);
	delete animation;
}

void G3DFrame::SetAnimation(G3DAnimation* newAnimation)
{
	if (newAnimation != nullptr)
		++newAnimation->refCount;  // first: it may be the one already attached
	if (RendererInstance != nullptr)
		RendererInstance->ReleaseAnimation(animation);
	animation = newAnimation;
	if (animation != nullptr)
		flags |= FLAG_HAS_ANIMATION;
	else
		flags &= ~FLAG_HAS_ANIMATION;
}

void G3DFrame::SetKeyFrame(std::int32_t key, bool wrap)
{
	// Template roots mounted under the model keep their own keys.
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (child->templateId == NO_TEMPLATE)
			child->SetKeyFrame(key, wrap);
	}
	if (modelInfo != nullptr)
		modelInfo->key = key;
	if ((flags & FLAG_HAS_ANIMATION) != 0) {
		// When GetMatrix fails the frame keeps the matrix it had.
		if (animation != nullptr)
			animation->GetMatrix(key, matrix, wrap);
		flags |= FLAG_ANIMATED_MATRIX;
	}
}

void G3DFrame::SetAnimationTime(float time, std::int32_t action)
{
	std::int32_t key = 0;
	if (templateId >= 0 && templateId < G3D::MODEL_ID_COUNT) {
		std::int32_t first = 0;
		std::int32_t last = 0;
		GxDescs[templateId].GetActionFrames(action, first, last);
		const float fraction = time - std::trunc(time);
		// 64-bit arithmetic, since the difference of two 32-bit frame numbers may not fit in 32
		// bits.
		const std::int64_t low = first < last ? first : last;
		const std::int64_t span = first < last ? static_cast<std::int64_t>(last) - first
		                                       : static_cast<std::int64_t>(first) - last;
		// Only the fraction of time counts, so the action repeats once per unit: frames 10 to 20
		// at time 2.25 give 10 + trunc(0.25 * 10) = 12.
		key = static_cast<std::int32_t>(low + static_cast<std::int64_t>(fraction * static_cast<float>(span)));
	}
	for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
		if (child->templateId == NO_TEMPLATE)
			child->SetKeyFrame(key, false);
	}
	if (modelInfo != nullptr)
		modelInfo->key = key;
	if ((flags & FLAG_HAS_ANIMATION) != 0) {
		if (animation != nullptr)
			animation->GetMatrix(key, matrix, false);
		flags |= FLAG_ANIMATED_MATRIX;
	}
}

void G3DFrame::BuildTrackAnimation(const G3DTrack* position, const G3DTrack* scale, const G3DTrack* rotation)
{
	std::uint32_t last = 0;
	for (const G3DTrack* track : {position, scale, rotation}) {
		if (track != nullptr && track->lastFrame > last)
			last = track->lastFrame;
	}
	// A frame number past what a key table can reach comes only from a damaged file.
	if (last == 0 || last >= G3DAnimation::MAX_MATRICES || RendererInstance == nullptr)
		return;
	G3DAnimation* baked = RendererInstance->CreateAnimation();
	// Frame numbers start at 0, so a last frame of 30 needs 31 matrices.
	if (!baked->Resize(last + 1)) {
		RendererInstance->ReleaseAnimation(baked);
		return;
	}
	SetAnimation(baked);
	for (std::uint32_t k = 0; k <= last; ++k) {
		float* m = baked->matrices[k].m;
		G3DMatrixIdentity(m);
		// Without position keys each pose keeps the frame's own translation.
		m[3] = matrix[3];
		m[7] = matrix[7];
		m[11] = matrix[11];
		float v[4] = {0, 0, 0, 0};
		if (position != nullptr && position->keyCount != 0) {
			position->Lookup(k, v);
			m[3] = v[0];
			m[7] = v[1];
			m[11] = v[2];
		}
		if (scale != nullptr && scale->keyCount != 0) {
			scale->Lookup(k, v);
			m[0] = v[0];
			m[5] = v[1];
			m[10] = v[2];
		}
		if (rotation != nullptr && rotation->keyCount != 0) {
			rotation->Lookup(k, v);
			const float x = v[0];
			const float y = v[1];
			const float z = v[2];
			const float w = v[3];
			// The quaternion as stored, not normalised.
			const float r[16] = {
				w * w + x * x - y * y - z * z, 2 * (x * y - z * w), 2 * (x * z + y * w), 0,
				2 * (x * y + z * w), w * w - x * x + y * y - z * z, 2 * (y * z - x * w), 0,
				2 * (x * z - y * w), 2 * (y * z + x * w), w * w - x * x - y * y + z * z, 0,
				0, 0, 0, 1,
			};
			// The rotation is the right-hand operand, so it acts before the scale and translation
			// already in m. A quaternion that is not of unit length also scales: (0, 0, 0, 2) puts
			// 4 on the diagonal.
			G3DMatrixMultiply(m, m, r);
		}
	}
}
