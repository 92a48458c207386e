/*
 * Files draw records so that those with an equal texture pointer and flags word end up in one
 * group. Add resolves the bucket, walks the groups in use there with SameMaterial, and opens a new
 * group when none matches. Vectors are sized to their capacity and keep old contents after Reset,
 * so a reader must stop at groupCount and at each group's count. The keys are borrowed pointers
 * that later Adds read through, so a material must stay alive until Reset.
 */
#include "Render/Draw2D/G3DEffectBatcher.h"

#include <cstring>

namespace {

// The leading words of a material: its texture pointer, then its flags word.
struct MaterialHead {
	const void* texture;
	std::uint32_t flags;
};

MaterialHead HeadOf(const G3DMaterial* material)
{
	MaterialHead head;
	// Copied bytewise because G3DMaterial is an incomplete type here.
	std::memcpy(&head.texture, material, sizeof(head.texture));
	std::memcpy(&head.flags, reinterpret_cast<const std::uint8_t*>(material) + sizeof(head.texture),
		sizeof(head.flags));
	return head;
}

constexpr std::uint32_t BLEND_MODE_MASK = 0xFF;

}  // namespace

G3DEffectBatcher::G3DEffectBatcher()
{
	for (int b = 0; b < BUCKETS; ++b) {
		groups[b].resize(INITIAL_GROUPS);
		for (EffectGroup& group : groups[b]) {
			group.items.resize(EffectGroup::INITIAL_CAPACITY);
			group.capacity = EffectGroup::INITIAL_CAPACITY;
		}
		keys[b].assign(INITIAL_GROUPS, nullptr);
		groupCapacity[b] = INITIAL_GROUPS;
	}
}

std::uint32_t G3DEffectBatcher::BucketOf(const G3DMaterial* material)
{
	if (material == nullptr)
		return BUCKET_OPAQUE;
	const MaterialHead head = HeadOf(material);
	if ((head.flags & BLEND_MODE_MASK) == 0)
		return BUCKET_OPAQUE;
	// Flags 0x100001 give the tinted bucket, 0x1 the blended one; 0x100000 alone has blend mode 0
	// and was already opaque.
	return (head.flags & MATERIAL_TINT) != 0 ? BUCKET_TINTED : BUCKET_BLENDED;
}

bool G3DEffectBatcher::SameMaterial(const G3DMaterial* a, const G3DMaterial* b)
{
	if (a == nullptr || b == nullptr)
		return a == b;
	const MaterialHead x = HeadOf(a);
	const MaterialHead y = HeadOf(b);
	return x.texture == y.texture && x.flags == y.flags;
}

void G3DEffectBatcher::Add(const G3DMaterial* material, const EffectRecord& record, std::uint32_t bucket)
{
	if (bucket == BUCKET_FROM_MATERIAL)
		bucket = BucketOf(material);
	if (bucket >= BUCKETS)
		return;
	for (std::uint32_t i = 0; i < groupCount[bucket]; ++i) {
		if (SameMaterial(keys[bucket][i], material)) {
			AppendItem(groups[bucket][i], record);
			return;
		}
	}
	if (groupCount[bucket] >= groupCapacity[bucket]) {
		groupCapacity[bucket] += GROUP_GROWTH;
		groups[bucket].resize(groupCapacity[bucket]);
		keys[bucket].resize(groupCapacity[bucket], nullptr);
	}
	const std::uint32_t index = groupCount[bucket]++;
	keys[bucket][index] = material;
	EffectGroup& group = groups[bucket][index];
	// A reused group may carry storage from an earlier frame.
	group.count = 0;
	AppendItem(group, record);
}

void G3DEffectBatcher::AppendItem(EffectGroup& group, const EffectRecord& record)
{
	if (group.count >= group.capacity) {
		group.capacity += EffectGroup::GROWTH;
		group.items.resize(group.capacity);
	}
	group.items[group.count++] = record;
}

void G3DEffectBatcher::Reset()
{
	for (int b = 0; b < BUCKETS; ++b) {
		groupCount[b] = 0;
		for (EffectGroup& group : groups[b])
			group.count = 0;
	}
}
