#pragma once
// The visual of a robot assembled from part models: one frame per part slot mounted into
// one tree (legs as the root, the body on the legs, arms, top, front and shoulders on the
// body, the add-ons on their shoulders) by the mount matrices of each parent part, with
// damage smoke that follows the health, an exhaust trailer, part aiming, per-part animation
// and tint, and the 2D overlay above the robot (health bar, hero title, name tag).
#include <cstdint>

#include "World/Visual/Visual.h"

class cBUVisual : public cVisual {
public:
	static constexpr std::int32_t PART_SLOTS = 10;
	static constexpr std::int32_t LEGS = 0;
	static constexpr std::int32_t BODY = 1;
	static constexpr std::int32_t LEFT_ARM = 2;
	static constexpr std::int32_t RIGHT_ARM = 3;
	static constexpr std::int32_t TOP = 4;
	static constexpr std::int32_t LEFT_SHOULDER = 5;
	static constexpr std::int32_t RIGHT_SHOULDER = 6;
	static constexpr std::int32_t FRONT = 7;
	static constexpr std::int32_t LEFT_ADDON = 8;
	static constexpr std::int32_t RIGHT_ADDON = 9;
	// As the part of SetAnimationTime: every part.
	static constexpr std::int32_t ALL_PARTS = 10;

	// No health yet (both 0), every rest matrix the identity until its part is mounted.
	cBUVisual();
	// Also frees the part frames that stand outside the tree (an add-on without its shoulder).
	~cBUVisual() override;

	void SetHealth(float value) override;
	// Part 0 turns the whole robot; parts 1 to 9 aim that part.
	void SetDirection(const float* vector, std::int32_t part) override;
	bool Create(G3DFrame* templateFrame, G3DFrame* parent, const float* position, const float* direction) override;
	// The created model becomes the body (ids 611 to 615) or the legs; no model effects.
	bool CreateFromModel(std::int32_t modelId, G3DFrame* parent, const float* position, const float* direction) override;
	void DrawOverlay(std::uint32_t objectId, bool detailed) override;
	void Animate() override;
	// Mounts a part model in its slot (with its mirror pair); a model of no slot hangs under
	// "Effect". Null for an id above 667.
	G3DFrame* AttachModel(std::int32_t modelId) override;
	// part 0 to 9, or ALL_PARTS.
	void SetAnimationTime(float time, std::int32_t part, std::int32_t action) override;
	void ReleaseFrames() override;
	bool IsUnit() const override;

	// Puts a frame (or null) into slot 1 to 9 and rebuilds the tree; (x, y, z) places a part
	// whose parent offers no mount matrix. Slot 0 (the legs are the root) does nothing.
	void MountPart(G3DFrame* frame, std::int32_t slot, float x, float y, float z);
	void UnmountPart(std::int32_t slot);
	// The colour of one part and its plain children, or null for white again.
	void SetPartTint(std::int32_t slot, const std::uint32_t* colour);

	// The hero title for a camera distance: shorter from far away (CP949).
	static const char* HeroTitle(float cameraDistance);

	// Where a part returns when aimed with a zero direction: the placement it was mounted with.
	alignas(16) float restMatrices[PART_SLOTS][16];
	G3DFrame* parts[PART_SLOTS] = {};
	std::int32_t partModels[PART_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
	void StartSmoke(char kind);
	bool InTree(const G3DFrame* frame) const;
	void ReleaseLooseParts();
};
