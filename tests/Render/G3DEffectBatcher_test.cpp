// The effect batcher's buckets and groups, and the renderer's small helpers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Render/Draw2D/G3DEffectBatcher.h"
#include "Render/Device/G3DHelpers.h"

// The leading words the batcher reads: texture pointer, then flags.
struct G3DMaterial {
	const void* texture;
	std::uint32_t flags;
};

namespace {

EffectRecord Record(std::uint32_t n)
{
	EffectRecord record;
	// Each value encodes both record and field: a 45 found later can only be the spare of record
	// 4.
	record.flags = n * 10;
	record.colour = n * 10 + 2;
	record.spare = n * 10 + 5;
	return record;
}

const G3DMaterial* AsMaterial(const G3DMaterial& m)
{
	return &m;
}

}  // namespace

TEST(EffectBatcher, GroupsByTextureAndFlagsInBucketsChosenFromTheMaterial)
{
	G3DEffectBatcher batcher;
	// Only the addresses serve, as distinct texture pointers; the integers are never read.
	int textures[2];
	const G3DMaterial opaque{&textures[0], 0};
	const G3DMaterial sameAsOpaque{&textures[0], 0};  // another address, same words
	const G3DMaterial tinted{&textures[0], 2 | G3DEffectBatcher::MATERIAL_TINT};
	const G3DMaterial blended{&textures[1], 2};
	// Bucket 3 lets the material decide: flags 0 or no material go to bucket 0, the tint bit to
	// bucket 1, and flags 2 without tint to bucket 2.
	batcher.Add(AsMaterial(opaque), Record(1), 3);
	batcher.Add(AsMaterial(sameAsOpaque), Record(2), 3);
	batcher.Add(nullptr, Record(3), 3);
	batcher.Add(AsMaterial(tinted), Record(4), 3);
	batcher.Add(AsMaterial(blended), Record(5), 3);
	batcher.Add(AsMaterial(blended), Record(6), 0);  // a bucket given outright
	batcher.Add(AsMaterial(blended), Record(7), 9);  // no such bucket: ignored

	// The two equal materials share a group, the null material has its own, and the blended one
	// sent outright to bucket 0 makes the third.
	EXPECT_EQ(batcher.groupCount[0], 3u);
	EXPECT_EQ(batcher.groups[0][0].count, 2u);
	EXPECT_EQ(batcher.groups[0][0].items[1].flags, 20u);
	EXPECT_EQ(batcher.keys[0][1], nullptr);
	EXPECT_EQ(batcher.groups[0][1].count, 1u);
	// The key is the caller's own pointer, not a copy, so a material has to outlive its use in the
	// batch.
	EXPECT_EQ(batcher.keys[0][2], &blended);
	EXPECT_EQ(batcher.groupCount[1], 1u);
	EXPECT_EQ(batcher.groups[1][0].items[0].spare, 45u);
	EXPECT_EQ(batcher.groupCount[2], 1u);
	EXPECT_EQ(batcher.groups[2][0].items[0].flags, 50u);
}

TEST(EffectBatcher, GrowsGroupsAndBucketsKeepingRecordsAndResetKeepsStorage)
{
	G3DEffectBatcher batcher;
	EXPECT_EQ(batcher.groupCapacity[0], 50u);
	// One more than the 50 groups a bucket starts with. Each material uses its own address as
	// texture, so no two fall into one group.
	std::vector<G3DMaterial> materials(51);
	for (std::uint32_t i = 0; i < materials.size(); ++i)
		materials[i] = G3DMaterial{&materials[i], 0};
	for (std::uint32_t i = 0; i < 11; ++i)
		batcher.Add(&materials[0], Record(i), 0);
	// The eleventh record made the group grow.
	EXPECT_EQ(batcher.groups[0][0].capacity, 20u);
	EXPECT_EQ(batcher.groups[0][0].count, 11u);
	for (std::uint32_t i = 1; i < materials.size(); ++i)
		batcher.Add(&materials[i], Record(100 + i), 0);
	EXPECT_EQ(batcher.groupCapacity[0], 100u);
	EXPECT_EQ(batcher.groupCount[0], 51u);
	// Record 10 was stored before the bucket grew from 50 to 100 groups, so growth has to carry
	// the groups' records along.
	EXPECT_EQ(batcher.groups[0][0].items[10].flags, 100u);
	EXPECT_EQ(batcher.groups[0][50].items[0].flags, 1500u);

	batcher.Reset();
	EXPECT_EQ(batcher.groupCount[0], 0u);
	EXPECT_EQ(batcher.groupCapacity[0], 100u);
	EXPECT_EQ(batcher.groups[0][0].capacity, 20u);
	batcher.Add(&materials[7], Record(9), 0);
	EXPECT_EQ(batcher.keys[0][0], &materials[7]);
	// The slot used to hold 11 records of another material; after Reset it starts again from its
	// first item.
	EXPECT_EQ(batcher.groups[0][0].count, 1u);
}

TEST(RendererHelpers, RandomFloatSpansItsRangeInEitherOrder)
{
	// A fixed seed makes the sequence the same on every run.
	std::srand(7);
	EXPECT_EQ(RandomFloat(2, 2), 2.0f);
	for (int i = 0; i < 200; ++i) {
		const float down = RandomFloat(5, 1);
		EXPECT_LE(down, 5.0f);
		EXPECT_GE(down, 1.0f);
	}
}

TEST(RendererHelpers, FindNoCaseAndTriangleWave)
{
	const char* text = "the map";
	EXPECT_EQ(FindNoCase(text, "MAP"), text + 4);
	EXPECT_EQ(FindNoCase(text, "maps"), nullptr);
	EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
	EXPECT_EQ(FindNoCase(text, nullptr), nullptr);
	// The wave rises from 0 to 1 at 500 and falls back by 1000. Negative times mirror it, and 1250
	// equals 250.
	const std::pair<std::int32_t, float> waves[] = {{0, 0}, {250, 0.5f}, {500, 1}, {750, 0.5f}, {-250, 0.5f},
		{1250, 0.5f}, {-500, 1}};
	for (const auto& [t, value] : waves)
		EXPECT_FLOAT_EQ(TriangleWave1000(t), value) << t;
}

TEST(RendererHelpers, PointInclusionTests)
{
	// A square whose edge values are positive inside: (0,0), (10,0), (10,10), (0,10).
	const float c1[3] = {0, 0, 0};
	const float c2[3] = {10, 0, 0};
	const float c3[3] = {10, 10, 0};
	const float c4[3] = {0, 10, 0};
	// The height of 9 differs from the corners' 0 and must not matter.
	const float centre[3] = {5, 5, 9};
	const float outside[3] = {11, 5, 0};
	EXPECT_TRUE(PointInQuad(centre, c1, c2, c3, c4));
	// A corner has edge values of zero, which count as inside.
	EXPECT_TRUE(PointInQuad(c3, c1, c2, c3, c4));
	EXPECT_FALSE(PointInQuad(outside, c1, c2, c3, c4));
	EXPECT_FALSE(PointInQuad(centre, c4, c3, c2, c1));  // the other winding
	const float inside[3] = {6, 2, 0};
	EXPECT_TRUE(PointInTriangleSigned(inside, c1, c2, c3));
	// Unlike PointInQuad, the triangle test accepts both windings.
	EXPECT_TRUE(PointInTriangleSigned(inside, c3, c2, c1));
	EXPECT_FALSE(PointInTriangleSigned(outside, c1, c2, c3));
}
