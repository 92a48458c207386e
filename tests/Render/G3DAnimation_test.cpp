/*
 * Checks how frames are animated by matrices, one per key, from storage through playback to
 * baking. G3DAnimation holds the matrices and an optional index table, G3DFrame picks a key and
 * passes it down to its children, and BuildTrackAnimation turns position, scale and rotation
 * tracks into such an animation. Most tests mark a matrix through element 3, its x translation, so
 * that the value read back tells which key was used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "G3DFrameTestSupport.h"
#include "World/Model/GXDesc.h"

namespace {

// Model 12's description: action 0 stays on frame 0, action 3 runs from frame 30 back to
// frame 10; another action takes the first entry's frames.
struct ActionsInstalled {
	// The descriptions are global, so the destructor takes the actions out again when the test's
	// scope ends, even after a failed ASSERT.
	ActionsInstalled()
	{
		const GXAction table[] = {{0, 0, 0}, {3, 30, 10}};
		GxDescs[12].SetActions(table, 2);
	}
	~ActionsInstalled() { GxDescs[12].SetActions(nullptr, 0); }
};

// The last frame is given apart from the keys because it alone sets the track's length: a track
// may have one key at frame 0 and still last until frame 5.
void SetTrack(G3DTrack& track, std::uint32_t kind, std::uint32_t lastFrame, const std::vector<G3DTrackKey>& keys)
{
	track.kind = kind;
	track.lastFrame = lastFrame;
	track.SetKeys(keys.data(), static_cast<std::uint32_t>(keys.size()));
}

}  // namespace

TEST_F(FrameTest, GetMatrixWrapsOrStopsAtTheLastKey)
{
	G3DAnimation a;
	float m[16] = {};
	EXPECT_FALSE(a.GetMatrix(0, m, false));  // empty
	ASSERT_TRUE(a.Resize(10));
	for (std::uint32_t i = 0; i < 10; ++i)
		a.matrices[i].m[3] = static_cast<float>(i);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.matrices) % 16, 0u);
	struct Case {
		std::int32_t key;
		bool wrap;
		float x;
	};
	// With ten keys, 25 wraps to 25 mod 10 = 5 or stops at 9. Key 10 is the first one past the end
	// and wraps to 0; a negative key without wrapping gives key 0.
	const Case cases[] = {{25, true, 5}, {25, false, 9}, {9, false, 9}, {10, true, 0}, {3, true, 3}, {-4, false, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		ASSERT_TRUE(a.GetMatrix(c.key, m, c.wrap));
		EXPECT_EQ(m[3], c.x);
	}
	EXPECT_FALSE(a.GetMatrix(0, nullptr, false));
}

TEST_F(FrameTest, IndexTablesNameOnlyStoredMatrices)
{
	G3DAnimation a;
	ASSERT_TRUE(a.Resize(3));
	a.matrices[2].m[3] = 7;
	// A table may repeat matrices, so there can be more keys than matrices: four keys share three
	// here. Key 2 reads entry 2, which names matrix 2 with x = 7.
	const std::uint16_t good[] = {2, 0, 2, 1};
	ASSERT_TRUE(a.SetIndexTable(good, 4));
	EXPECT_EQ(a.keyCount, 4u);
	EXPECT_EQ(a.matrixCount, 3u);
	float m[16];
	ASSERT_TRUE(a.GetMatrix(2, m, false));
	EXPECT_EQ(m[3], 7.0f);
	// An entry past the matrices is refused and the old table stays.
	const std::uint16_t bad[] = {0, 3};
	EXPECT_FALSE(a.SetIndexTable(bad, 2));
	EXPECT_EQ(a.keyCount, 4u);
	EXPECT_EQ(a.indexTable[0], 2);
	// Sizes a 16-bit table cannot reach are refused.
	EXPECT_FALSE(a.Resize(G3DAnimation::MAX_MATRICES + 1));
	EXPECT_EQ(a.matrixCount, 3u);
	// Resize(0) succeeds but changes nothing, so it cannot be used to empty an animation.
	EXPECT_TRUE(a.Resize(0));
	EXPECT_EQ(a.matrixCount, 3u);
}

TEST_F(FrameTest, AnimationsLiveInTheRendererListTillTheLastFrameLetsGo)
{
	// A new animation has no references; the renderer's list alone keeps it until frames take
	// theirs.
	G3DAnimation* a = renderer->CreateAnimation();
	EXPECT_EQ(a->refCount, 0);
	EXPECT_EQ(renderer->animations.back(), a);
	G3DFrame* f = renderer->CreateFrame("f", -1);
	G3DFrame* g = renderer->CreateFrame("g", -1);
	f->SetAnimation(a);
	g->SetAnimation(a);
	EXPECT_NE(f->flags & G3DFrame::FLAG_HAS_ANIMATION, 0u);
	EXPECT_EQ(a->refCount, 2);
	f->SetAnimation(a);  // the same one again keeps it
	EXPECT_EQ(a->refCount, 2);
	f->SetAnimation(nullptr);
	EXPECT_EQ(f->flags & G3DFrame::FLAG_HAS_ANIMATION, 0u);
	EXPECT_EQ(renderer->animations.size(), 1u);
	// Frame g held the last reference, so this also destroys the animation, and a must not be used
	// afterwards.
	renderer->ReleaseFrame(g);
	EXPECT_TRUE(renderer->animations.empty());
	renderer->ReleaseAnimation(nullptr);
}

TEST_F(FrameTest, KeysReachPlainChildrenButNotMountedTemplateRoots)
{
	G3DFrame* root = renderer->CreateFrame("root", 5);
	G3DFrame* plain = Child(root, "plain");
	G3DFrame* deeper = Child(plain, "deeper");
	// An id of its own makes this frame the root of another template. The key stops here and does
	// not reach the frames below it either.
	G3DFrame* mounted = Child(root, "mounted", 9);
	G3DFrame* underMounted = Child(mounted, "underMounted");
	for (G3DFrame* f : {root, plain, deeper, mounted, underMounted})
		f->SetAnimation(Moves({0, 1, 2, 3}));
	root->modelInfo = new G3DModelInfo;
	mounted->modelInfo = new G3DModelInfo;
	root->SetKeyFrame(2);
	EXPECT_EQ(root->modelInfo->key, 2);
	EXPECT_EQ(root->matrix[3], 2.0f);
	EXPECT_EQ(plain->matrix[3], 2.0f);
	EXPECT_EQ(deeper->matrix[3], 2.0f);
	EXPECT_NE(deeper->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
	EXPECT_EQ(mounted->matrix[3], 0.0f);
	EXPECT_EQ(underMounted->matrix[3], 0.0f);
	EXPECT_EQ(mounted->modelInfo->key, 0);
	EXPECT_EQ(mounted->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
	// Four keys: 6 wraps to 6 mod 4 = 2, and without wrapping it stops at 3. The model info keeps
	// the 6 as it was passed.
	root->SetKeyFrame(6, true);
	EXPECT_EQ(deeper->matrix[3], 2.0f);
	root->SetKeyFrame(6, false);
	EXPECT_EQ(deeper->matrix[3], 3.0f);
	EXPECT_EQ(root->modelInfo->key, 6);
}

TEST_F(FrameTest, AnimationTimePicksTheKeyInTheActionsRange)
{
	ActionsInstalled actions;
	G3DFrame* root = renderer->CreateFrame("root", 12);
	root->modelInfo = new G3DModelInfo;
	root->SetAnimation(Moves({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
	G3DFrame* plain = Child(root, "plain");
	plain->SetAnimation(Moves({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
	struct Case {
		float time;
		std::int32_t action;
		std::int32_t key;
	};
	// min(first, last) + fraction(time) x |last - first|, truncated.
	const Case cases[] = {{0.5f, 3, 20}, {2.5f, 3, 20}, {0.0f, 3, 10}, {0.99f, 3, 29}, {0.5f, 1, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.time);
		root->SetAnimationTime(c.time, c.action);
		EXPECT_EQ(root->modelInfo->key, c.key);
		// Frames clamp separately to their own key counts: for key 29 the root shows 22 and the
		// child 15, while the model info still holds 29.
		EXPECT_EQ(root->matrix[3], static_cast<float>(std::min(c.key, 22)));  // clamped to the last key
		EXPECT_EQ(plain->matrix[3], static_cast<float>(std::min(c.key, 15)));
		EXPECT_NE(root->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
	}
	// A frame that is no template's root plays key 0.
	G3DFrame* loose = renderer->CreateFrame("loose", -1);
	loose->modelInfo = new G3DModelInfo;
	// Starts at 4 so that the 0 expected below must have been written by the call.
	loose->modelInfo->key = 4;
	loose->SetAnimationTime(0.5f, 3);
	EXPECT_EQ(loose->modelInfo->key, 0);
}

TEST_F(FrameTest, ARestingRotationTrackBakesIdentities)
{
	G3DFrame* f = renderer->CreateFrame("f", -1);
	Translate(f, 1, 2, 3);
	G3DTrack rotation;
	SetTrack(rotation, G3DTrack::ROTATION, 5, {{0, {0, 0, 0, 1}}});
	// Without position and scale tracks the frame's own matrix supplies those parts, so its
	// translation has to appear in the baked keys.
	f->BuildTrackAnimation(nullptr, nullptr, &rotation);
	ASSERT_NE(f->animation, nullptr);
	EXPECT_NE(f->flags & G3DFrame::FLAG_HAS_ANIMATION, 0u);
	// Frames 0 to 5 inclusive, hence one matrix more than lastFrame.
	ASSERT_EQ(f->animation->matrixCount, 6u);
	EXPECT_EQ(f->animation->keyCount, 6u);
	for (std::uint32_t k = 0; k < 6; ++k) {
		SCOPED_TRACE(k);
		const float* m = f->animation->matrices[k].m;
		for (int i = 0; i < 16; ++i) {
			// Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
			float expected = i % 5 == 0 ? 1.0f : 0.0f;
			if (i == 3 || i == 7 || i == 11)
				expected = static_cast<float>(i / 4 + 1);  // the frame's own translation
			EXPECT_EQ(m[i], expected) << i;
		}
	}
}

TEST_F(FrameTest, TrackFramesBetweenKeysTakeTheLaterKey)
{
	G3DFrame* f = renderer->CreateFrame("f", -1);
	G3DTrack position;
	SetTrack(position, G3DTrack::POSITION, 4, {{0, {1, 2, 3, 0}}, {4, {5, 6, 7, 0}}});
	G3DTrack scale;
	SetTrack(scale, G3DTrack::SCALE, 2, {{0, {2, 2, 2, 0}}, {2, {3, 4, 5, 0}}});
	f->BuildTrackAnimation(&position, &scale, nullptr);
	ASSERT_NE(f->animation, nullptr);
	ASSERT_EQ(f->animation->matrixCount, 5u);  // the longest track decides
	struct Case {
		std::uint32_t frame;
		float x, y, z, sx, sz;
	};
	// Nothing is interpolated: frame 1 already has the position of key 4, where a blend would give
	// x = 2. Frames 3 and 4 lie past the scale track and keep its last key.
	const Case cases[] = {
		{0, 1, 2, 3, 2, 2}, {1, 5, 6, 7, 3, 5}, {2, 5, 6, 7, 3, 5}, {3, 5, 6, 7, 3, 5}, {4, 5, 6, 7, 3, 5},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.frame);
		const float* m = f->animation->matrices[c.frame].m;
		EXPECT_EQ(m[3], c.x);
		EXPECT_EQ(m[7], c.y);
		EXPECT_EQ(m[11], c.z);
		EXPECT_EQ(m[0], c.sx);
		EXPECT_EQ(m[10], c.sz);
	}
}

TEST_F(FrameTest, RotationKeysTurnTheScaledMatrixOnTheRight)
{
	G3DFrame* f = renderer->CreateFrame("f", -1);
	const float h = std::sqrt(0.5f);
	G3DTrack rotation;
	// A quarter turn about z at frame 1; a doubled quaternion at frame 2 (used as stored).
	SetTrack(rotation, G3DTrack::ROTATION, 2, {{0, {0, 0, 0, 1}}, {1, {0, 0, h, h}}, {2, {0, 0, 0, 2}}});
	G3DTrack scale;
	// A single key serves all frames, since a frame without a key of its own takes the last one.
	SetTrack(scale, G3DTrack::SCALE, 2, {{0, {2, 3, 1, 0}}});
	G3DTrack position;
	SetTrack(position, G3DTrack::POSITION, 2, {{0, {9, 8, 7, 0}}});
	f->BuildTrackAnimation(&position, &scale, &rotation);
	ASSERT_NE(f->animation, nullptr);
	const float* m = f->animation->matrices[1].m;
	// S x R: row 0 = 2 x (0, -1, 0), row 1 = 3 x (1, 0, 0); the translation is untouched.
	EXPECT_NEAR(m[0], 0.0f, 1e-6f);
	// The order of the product shows here: R x S would give -3 in this element and 2 in m[4].
	EXPECT_NEAR(m[1], -2.0f, 1e-6f);
	EXPECT_NEAR(m[4], 3.0f, 1e-6f);
	EXPECT_NEAR(m[5], 0.0f, 1e-6f);
	EXPECT_NEAR(m[10], 1.0f, 1e-6f);
	EXPECT_EQ(m[3], 9.0f);
	EXPECT_EQ(m[7], 8.0f);
	EXPECT_EQ(m[11], 7.0f);
	const float* doubled = f->animation->matrices[2].m;
	// The quaternion is not normalised, so its length squared, 2 x 2 = 4, multiplies the scale: 2
	// becomes 8 and 1 becomes 4.
	EXPECT_EQ(doubled[0], 2.0f * 4);
	EXPECT_EQ(doubled[10], 1.0f * 4);
}

TEST_F(FrameTest, TracksWithoutFramesOrPastTheKeyRangeBakeNothing)
{
	G3DFrame* f = renderer->CreateFrame("f", -1);
	G3DTrack still;
	// A last frame of 0 counts as no animation, even though the track has a key.
	SetTrack(still, G3DTrack::POSITION, 0, {{0, {1, 2, 3, 0}}});
	f->BuildTrackAnimation(&still, nullptr, nullptr);
	EXPECT_EQ(f->animation, nullptr);
	f->BuildTrackAnimation(nullptr, nullptr, nullptr);
	EXPECT_EQ(f->animation, nullptr);
	// A damaged file's last frame: no 4-gigabyte table, no wrapped size.
	G3DTrack damaged;
	// Adding one for the matrix count would wrap to 0 in 32 bits, so the range has to be checked
	// on the last frame itself.
	SetTrack(damaged, G3DTrack::POSITION, 0xFFFFFFFF, {{0, {1, 2, 3, 0}}});
	f->BuildTrackAnimation(&damaged, nullptr, nullptr);
	EXPECT_EQ(f->animation, nullptr);
	// The refused calls must not leave an empty animation in the renderer's list either.
	EXPECT_TRUE(renderer->animations.empty());
}

TEST_F(FrameTest, TrackLookupTakesTheExactKeyElseTheLast)
{
	G3DTrack t;
	float out[4] = {-1, -1, -1, -1};
	// The output stays as it was, so a caller has to fill in its default before the lookup.
	t.Lookup(0, out);  // no keys: nothing
	EXPECT_EQ(out[0], -1.0f);
	SetTrack(t, G3DTrack::POSITION, 9, {{2, {1, 0, 0, 0}}, {5, {2, 0, 0, 0}}, {9, {3, 0, 0, 0}}});
	struct Case {
		std::uint32_t frame;
		float x;
	};
	// A miss takes the last key of the track, not the next one: frame 3 gives the value of key 9,
	// not that of key 5. Frame 0, ahead of the first key, does the same.
	const Case cases[] = {{2, 1}, {5, 2}, {9, 3}, {0, 3}, {3, 3}, {12, 3}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.frame);
		t.Lookup(c.frame, out);
		EXPECT_EQ(out[0], c.x);
	}
}
