#pragma once
// The batcher of one frame's scene draw records: three buckets by blend class (opaque,
// blended and tinted, blended), each grouped by material in the order of first use, so
// that the scene render switches textures and blend states once per material. Storage is
// kept from frame to frame; Reset only zeroes the counts.
#include <cstdint>
#include <vector>

// A material begins with its texture pointer and its flags word (blend mode in the low
// byte, MATERIAL_TINT for tinted blending); the batcher reads only those two.
struct G3DMaterial;

class G3DMesh;

// One draw item, written by the producer (a frame's render pass or an effect) and read by
// the scene render; copied, never read here.
struct EffectRecord {
	static constexpr std::uint32_t DRAWN = 0x1;        // set by the scene render
	static constexpr std::uint32_t TINTED = 0x2;       // colour from the record's tint
	static constexpr std::uint32_t EFFECT = 0x8;       // record is a G3DEffect, drawn by itself
	static constexpr std::uint32_t GLOW = 0x10;        // scaled and texture-mapped by the glow record
	static constexpr std::uint32_t SPHERE_MAP = 0x20;
	static constexpr std::uint32_t MESH = 0x40;

	std::uint32_t flags = 0;
	void* record = nullptr;  // the model info of a mesh item; the G3DEffect of an effect item
	std::uint32_t colour = 0;  // ARGB; for an effect the argument of its Render
	G3DMesh* mesh = nullptr;
	const float* matrix = nullptr;  // the world matrix in the model's palette
	std::uint32_t spare = 0;
};

struct EffectGroup {
	static constexpr std::uint32_t INITIAL_CAPACITY = 10;
	static constexpr std::uint32_t GROWTH = 10;
	std::vector<EffectRecord> items;  // size is the capacity
	std::uint32_t capacity = 0;
	std::uint32_t count = 0;
};

class G3DEffectBatcher {
public:
	static constexpr int BUCKETS = 3;
	static constexpr std::uint32_t BUCKET_OPAQUE = 0;
	static constexpr std::uint32_t BUCKET_TINTED = 1;
	static constexpr std::uint32_t BUCKET_BLENDED = 2;
	static constexpr std::uint32_t BUCKET_FROM_MATERIAL = 3;
	static constexpr std::uint32_t MATERIAL_TINT = 0x100000;
	static constexpr std::uint32_t INITIAL_GROUPS = 50;
	static constexpr std::uint32_t GROUP_GROWTH = 50;

	G3DEffectBatcher();

	// Appends a record to the group of the material (null allowed) in bucket 0, 1 or 2, or
	// in the material's own bucket for 3. Other buckets are ignored.
	void Add(const G3DMaterial* material, const EffectRecord& record, std::uint32_t bucket);
	static void AppendItem(EffectGroup& group, const EffectRecord& record);
	// Empties all buckets, keeping their storage.
	void Reset();
	// The bucket a material's draw records go to.
	static std::uint32_t BucketOf(const G3DMaterial* material);

	std::vector<EffectGroup> groups[BUCKETS];        // size is the capacity
	std::vector<const G3DMaterial*> keys[BUCKETS];
	std::uint32_t groupCount[BUCKETS] = {};
	std::uint32_t groupCapacity[BUCKETS] = {};

private:
	static bool SameMaterial(const G3DMaterial* a, const G3DMaterial* b);
};
