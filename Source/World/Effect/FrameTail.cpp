// The frame tail: afterimages of a model frame, clones of it hung under the object header
// and placed where the frame stood at the last samples, each smaller and fainter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// trunc(value) within the 32-bit range (NaN gives 0).
std::int32_t Truncate(float value)
{
	if (!(value > -2147483648.0f))
		return value < 0.0f ? INT32_MIN : 0;
	if (value >= 2147483647.0f)
		return INT32_MAX;
	return static_cast<std::int32_t>(value);
}

}  // namespace

G3DEFTail::G3DEFTail(G3DFrame* source, std::int32_t count, std::uint32_t interval, float, float scale, float start,
	float factor)
	: sourceFrame(source), cloneCount(std::clamp(count, 0, MAX_CLONES)), intervalMs(interval), scaleFactor(scale),
	  alphaStart(start), alphaFactor(factor)
{
	G3D* renderer = RendererInstance;
	if (source == nullptr || renderer == nullptr) {
		cloneCount = 0;
		return;
	}
	rendererSerial = renderer->serial;
	// Hidden until the first samples place them.
	for (std::int32_t i = 0; i < cloneCount; ++i) {
		clones[i] = renderer->CloneFrame(source);
		if (clones[i] == nullptr)
			continue;
		if (ObjectHeaderFrame != nullptr)
			ObjectHeaderFrame->AddChild(clones[i]);
		clones[i]->SetDrawFlags(0);
	}
}

G3DEFTail::~G3DEFTail()
{
	// A renderer that has gone took the clones with its frame list.
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || renderer->serial != rendererSerial)
		return;
	for (G3DFrame*& clone : clones) {
		renderer->ReleaseFrame(clone);
		clone = nullptr;
	}
}

void G3DEFTail::TakeSample()
{
	if (cloneCount == 0 || sourceFrame == nullptr)
		return;
	// Full: the oldest goes, the rest move down; the newest stands last.
	if (sampleCount < cloneCount) {
		++sampleCount;
	} else {
		std::memmove(&samples[0], &samples[1], sizeof(Sample) * static_cast<std::size_t>(cloneCount - 1));
	}
	Sample& sample = samples[sampleCount - 1];
	// Where the frame stands under the object header; a frame outside it is placed by its
	// whole chain of parents.
	if (ObjectHeaderFrame == nullptr || ObjectHeaderFrame->GetRelativeMatrix(sample.matrix, sourceFrame, 0) == 0) {
		std::memcpy(sample.matrix, sourceFrame->matrix, sizeof(sample.matrix));
		for (const G3DFrame* up = sourceFrame->parent; up != nullptr; up = up->parent)
			G3DMatrixMultiply(sample.matrix, up->matrix, sample.matrix);
	}
	sample.key = sourceFrame->modelInfo != nullptr ? sourceFrame->modelInfo->key : 0;
}

void G3DEFTail::ShowClones()
{
	const bool visible = TerrainField.IsPointVisible(ownerPosition);
	float scale = 1.0f;
	std::int32_t alpha = Truncate(alphaStart * 255.0f);
	for (std::int32_t i = 0; i < cloneCount; ++i) {
		G3DFrame* clone = clones[i];
		scale *= scaleFactor;
		const auto cloneAlpha = static_cast<std::uint8_t>(alpha & 0xFF);
		alpha = Truncate(static_cast<float>(alpha & 0xFF) * alphaFactor);
		if (clone == nullptr)
			continue;
		if (!visible || i >= sampleCount) {
			clone->SetDrawFlags(0);
			continue;
		}
		// Clone i shows the (i + 1)-th newest sample, shrunk once more than the one before.
		const Sample& sample = samples[sampleCount - 1 - i];
		std::memcpy(clone->matrix, sample.matrix, sizeof(clone->matrix));
		for (int r = 0; r < 3; ++r)
			for (int c = 0; c < 3; ++c)
				clone->matrix[r * 4 + c] *= scale;
		clone->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
		// An animated clone takes the key's own matrix.
		clone->SetKeyFrame(sample.key);
		clone->SetAlpha(cloneAlpha, nullptr, 1);
	}
}

void G3DEFTail::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		lastSampleTick = now;
	}
	if (const cVisual* visual = OwnerVisual())
		std::copy(visual->position, visual->position + 3, ownerPosition);

	if (now >= lastSampleTick + intervalMs) {
		lastSampleTick = now;
		if (IsDetached()) {
			// Alone, the chain shortens by one sample an interval and ends with the last.
			if (sampleCount <= 1) {
				owner = nullptr;
			} else {
				std::memmove(&samples[0], &samples[1], sizeof(Sample) * static_cast<std::size_t>(sampleCount - 1));
				--sampleCount;
			}
		} else {
			TakeSample();
		}
	}
	ShowClones();
}
