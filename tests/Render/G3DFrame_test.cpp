/*
 * Builds small frame trees by hand and checks how they are linked, searched, prepared, posed,
 * cloned, restyled and released. Visuals and animations are attached first; Prepare then gives the
 * model's root a modelInfo with a palette of its own and reference-counted bounds. Clones share
 * visual lists, animations and bounds with their source, and a change of materials gives the
 * changed frame its own list. The renderer's lists of meshes, sets, animations and frames serve as
 * the record of what is still alive. The appearance tests skip Prepare and attach a bare modelInfo
 * to each frame, so that they see only how far a setter reaches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "G3DFrameTestSupport.h"
#include "Render/Images/G3DTexture.h"

namespace {

// The search compares addresses and reads nothing behind them, so a test may ask about an object
// that has already been released.
bool InList(const std::list<G3DMesh*>& list, const G3DMesh* m) { return std::find(list.begin(), list.end(), m) != list.end(); }
bool InList(const std::list<G3DMaterialSet*>& list, const G3DMaterialSet* s)
{
	return std::find(list.begin(), list.end(), s) != list.end();
}
bool InList(const std::list<G3DFrame*>& list, const G3DFrame* f) { return std::find(list.begin(), list.end(), f) != list.end(); }
bool InList(const std::list<G3DAnimation*>& list, const G3DAnimation* a)
{
	return std::find(list.begin(), list.end(), a) != list.end();
}

// A triangle about the origin: x and y from -1 to 1, z 0 to 2.
const std::vector<float> TRIANGLE = {-1, -1, 0, 1, -1, 1, 0, 1, 2};

}  // namespace

// ---- lifetime and tree ----

TEST_F(FrameTest, NewFramesAreAlignedPlainAndListed)
{
	G3DFrame* f = renderer->CreateFrame("Body", 12);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f) % 16, 0u);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f->matrix) % 16, 0u);
	EXPECT_EQ(f->flags, 0x210030u);
	EXPECT_EQ(f->templateId, 12);
	// Minus one means no palette slot; Prepare hands out the slots.
	EXPECT_EQ(f->matrixSlot, -1);
	EXPECT_EQ(f->name, "Body");
	// Indices 0, 5, 10 and 15 are the diagonal, so this expects the identity matrix.
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(f->matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
	EXPECT_TRUE(InList(renderer->sceneFrames, f));
	G3DFrame* unnamed = renderer->CreateFrame("", -1);
	EXPECT_TRUE(unnamed->name.empty());
}

TEST_F(FrameTest, ReleaseTakesTheSubtreeAndRelinksTheSiblings)
{
	G3DFrame* root = renderer->CreateFrame("root", -1);
	G3DFrame* a = Child(root, "a");
	G3DFrame* b = Child(root, "b");
	G3DFrame* c = Child(root, "c");
	G3DFrame* a1 = Child(a, "a1");
	// The first child is the case in which the parent's own link has to move on: firstChild
	// becomes b, and b loses its prev. Releasing c below covers the end of the list.
	renderer->ReleaseFrame(a);
	EXPECT_EQ(root->firstChild, b);
	EXPECT_EQ(b->prev, nullptr);
	EXPECT_FALSE(InList(renderer->sceneFrames, a1));
	renderer->ReleaseFrame(c);
	EXPECT_EQ(b->next, nullptr);
	// The root and b are left; a took a1 with it.
	EXPECT_EQ(renderer->sceneFrames.size(), 2u);
	// A null frame is accepted and changes nothing.
	renderer->ReleaseFrame(nullptr);
}

TEST_F(FrameTest, FindByNameMatchesWholeNamesOrSubstringsInAnyCase)
{
	G3DFrame* root = renderer->CreateFrame("Root", -1);
	G3DFrame* arm = Child(root, "Arm");
	G3DFrame* gun = Child(arm, "Arm_Muzzle01");
	G3DFrame* muzzle = Child(root, "muzzle");
	struct Case {
		const char* name;
		int substring;
		G3DFrame* found;
	};
	// The search visits a frame, then its children in order, and returns the first match.
	// Whole-name mode ignores case but not length, so "Arm_Muzzle" does not find "Arm_Muzzle01". A
	// null name finds nothing.
	const Case cases[] = {
		{"MUZZLE", 1, gun},       // depth first: the arm's child comes before the root's second child
		{"MUZZLE", 0, muzzle},    // whole name only
		{"root", 0, root},        // the frame itself first
		{"zzle0", 1, gun},
		{"Arm_Muzzle", 0, nullptr},
		{"nothing", 1, nullptr},
		{nullptr, 1, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
		SCOPED_TRACE(c.substring);
		EXPECT_EQ(root->FindByName(c.name, c.substring), c.found);
	}
}

TEST_F(FrameTest, FindByIdSearchesDepthFirst)
{
	G3DFrame* root = renderer->CreateFrame("root", 1);
	G3DFrame* a = Child(root, "a", 5);
	G3DFrame* a1 = Child(a, "a1", 7);
	G3DFrame* b = Child(root, "b", 7);
	EXPECT_EQ(root->FindById(1), root);
	// Two frames carry the id 7. The one under a wins although it lies deeper, because a's subtree
	// is finished before b is looked at.
	EXPECT_EQ(root->FindById(7), a1);
	// The search starts with the frame it is called on and does not climb to its parents.
	EXPECT_EQ(b->FindById(7), b);
	EXPECT_EQ(root->FindById(9), nullptr);
}

TEST_F(FrameTest, CollectChildrenStoresDescendantsBeforeTheirParents)
{
	G3DFrame* root = renderer->CreateFrame("root", -1);
	G3DFrame* a = Child(root, "a");
	G3DFrame* a1 = Child(a, "a1");
	G3DFrame* a2 = Child(a, "a2");
	G3DFrame* b = Child(root, "b");
	G3DFrame* b1 = Child(b, "b1");
	G3DFrame* c = Child(root, "c");
	struct Case {
		std::int32_t max;
		const G3DFrame* exclude;
		std::vector<G3DFrame*> out;
	};
	// Children are stored before their parent, and the root itself is not stored. A limit can
	// therefore cut a parent off from its children: with 4 entries b1 is in the list but b is not.
	// Excluding b drops its whole subtree, so b1 goes too.
	const Case cases[] = {
		{10, nullptr, {a1, a2, a, b1, b, c}},
		{3, nullptr, {a1, a2, a}},
		{4, nullptr, {a1, a2, a, b1}},
		{10, b, {a1, a2, a, c}},
		{10, a2, {a1, a, b1, b, c}},
		{0, nullptr, {}},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.max);
		G3DFrame* out[10] = {};
		// The counter belongs to the caller and is advanced by the call; it marks the next free
		// entry and, afterwards, the length of the result.
		std::int32_t counter = 0;
		root->CollectChildren(out, counter, k.max, k.exclude);
		EXPECT_EQ(std::vector<G3DFrame*>(out, out + counter), k.out);
	}
}

TEST_F(FrameTest, RelativeMatrixMultipliesTheAncestorsOnTheLeft)
{
	G3DFrame* root = renderer->CreateFrame("root", -1);
	G3DFrame* a = Child(root, "a");
	G3DFrame* b = Child(a, "b");
	G3DFrame* other = renderer->CreateFrame("other", -1);
	Translate(root, 100, 0, 0);
	a->Scale(2, 2, 2);
	Translate(a, 1, 0, 0);
	Translate(b, 0, 3, 0);
	float m[16];
	// a x b: b's translation scaled by a, then a's added.
	ASSERT_EQ(root->GetRelativeMatrix(m, b, 0), 1);
	EXPECT_EQ(m[3], 1.0f);
	EXPECT_EQ(m[7], 6.0f);
	EXPECT_EQ(m[0], 2.0f);
	ASSERT_EQ(root->GetRelativeMatrix(m, b, 1), 1);
	EXPECT_EQ(m[3], 101.0f);
	// Called on a without a's own matrix, just b's is left, so y is the unscaled 3.
	ASSERT_EQ(a->GetRelativeMatrix(m, b, 0), 1);
	EXPECT_EQ(m[7], 3.0f);
	EXPECT_EQ(other->GetRelativeMatrix(m, b, 1), 0);  // not above b
	EXPECT_EQ(root->GetRelativeMatrix(m, root, 1), 0);  // no parent
	EXPECT_EQ(root->GetRelativeMatrix(m, nullptr, 1), 0);
}

TEST_F(FrameTest, MatrixToAncestorPlacesTheFrameUnderTheFramesBetween)
{
	struct Case {
		const char* what;
		int ancestor;  // 0 null, 1 root, 2 the parent, 3 itself, 4 a frame elsewhere
		int result;
		float x;  // the frame's translation x afterwards
	};
	// The matrix given is the wanted place relative to the ancestor, and the frame's own matrix is
	// solved for it. Under the root, a maps x to 2x + 1, so reaching 5 takes (5 - 1) / 2 = 2. With
	// the parent as ancestor nothing lies between and the matrix is taken as it is. When the
	// ancestor is not above the frame the result is 0 and the old 7 stays.
	const Case cases[] = {
		{"null: m x matrix", 0, 1, 5 + 7},
		{"itself: m x matrix", 3, 1, 5 + 7},
		{"parent: m", 2, 1, 5},
		{"root: inverse of the frames between", 1, 1, (5 - 1) / 2.0f},
		{"not above", 4, 0, 7},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DFrame* root = renderer->CreateFrame("root", -1);
		G3DFrame* a = Child(root, "a");
		G3DFrame* f = Child(a, "f");
		G3DFrame* elsewhere = renderer->CreateFrame("elsewhere", -1);
		Translate(root, 1000, 0, 0);  // the ancestor's own matrix does not count
		a->Scale(2, 2, 2);
		Translate(a, 1, 0, 0);
		Translate(f, 7, 0, 0);
		float m[16];
		G3DMatrixIdentity(m);
		m[3] = 5;
		// The order must match the numbers used in Case::ancestor, which index this array.
		const G3DFrame* ancestors[] = {nullptr, root, a, f, elsewhere};
		EXPECT_EQ(f->GetMatrixToAncestor(m, ancestors[c.ancestor]), c.result);
		EXPECT_FLOAT_EQ(f->matrix[3], c.x);
		renderer->ReleaseFrame(root);
		renderer->ReleaseFrame(elsewhere);
	}
	// A frame without a parent: m x matrix.
	G3DFrame* alone = renderer->CreateFrame("alone", -1);
	Translate(alone, 7, 0, 0);
	float m[16];
	G3DMatrixIdentity(m);
	m[3] = 5;
	EXPECT_EQ(alone->GetMatrixToAncestor(m, SceneRootFrame), 1);
	EXPECT_EQ(alone->matrix[3], 12.0f);
}

// ---- preparation ----

TEST_F(FrameTest, PrepareNumbersTheFramesWithVisualsAndTotalsTheirMeshes)
{
	G3DTexture skin;
	G3DFrame* root = renderer->CreateFrame("root", -1);
	AddVisual(root, Mesh(TRIANGLE, 3), Set(&skin));
	// Two points and six indices, unlike the triangles, so that a total taken from the wrong
	// meshes would show.
	AddVisual(root, Mesh({0, 0, 0, 1, 1, 1}, 6), Set(&skin));
	G3DFrame* empty = Child(root, "empty");
	G3DFrame* leaf = Child(empty, "leaf");
	AddVisual(leaf, Mesh(TRIANGLE, 3), Set(&skin));
	G3DFrame* mounted = Child(root, "mounted", 40);  // another template: keeps its own slots
	AddVisual(mounted, Mesh(TRIANGLE, 3), Set(&skin));
	root->Prepare();
	// Slots are numbered depth first and given just to frames with visuals: the empty frame
	// between gets none, and the leaf takes the next number after the root.
	EXPECT_EQ(root->matrixSlot, 0);
	EXPECT_EQ(empty->matrixSlot, -1);
	EXPECT_EQ(leaf->matrixSlot, 1);
	EXPECT_EQ(mounted->matrixSlot, -1);
	ASSERT_NE(root->modelInfo, nullptr);
	const G3DModelBounds* bounds = root->modelInfo->bounds;
	ASSERT_NE(bounds, nullptr);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bounds) % 16, 0u);
	EXPECT_EQ(bounds->refCount, 1);
	EXPECT_EQ(bounds->matrixSlotCount, 2u);
	// Two meshes on the root and one on the leaf; the three vertices of the mounted model are left
	// out.
	EXPECT_EQ(bounds->vertexTotal, 3u + 2u + 3u);
	EXPECT_EQ(bounds->indexTotal, 3u + 6u + 3u);
	ASSERT_NE(root->modelInfo->palette, nullptr);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(root->modelInfo->palette) % 16, 0u);
	EXPECT_EQ(root->modelInfo->key, 0);
	// The modelInfo belongs to the root of the model, not to the plain frames below it.
	EXPECT_EQ(empty->modelInfo, nullptr);
	// Equal sets (the same texture, flags and colour) count once, the mounted model's too.
	EXPECT_EQ(bounds->materialSetCount, 1u);
	ASSERT_NE(bounds->scratch, nullptr);
	// The vertex count of key 0 goes through the mesh's table.
	G3DFrame* keyed = renderer->CreateFrame("keyed", -1);
	// The table sends key 0 to mesh frame 1, so the totals must be that frame's 9 and 12. Frame 0
	// is there to be passed over.
	G3DMesh* two = Mesh(TRIANGLE, 3, {1});
	delete[] two->meshFrames;
	two->meshFrameCount = 2;
	two->meshFrames = new G3DMeshFrame[2];
	two->meshFrames[1].vertexCount = 9;
	two->meshFrames[1].indexCount = 12;
	AddVisual(keyed, two, Set(&skin));
	keyed->Prepare();
	EXPECT_EQ(keyed->modelInfo->bounds->vertexTotal, 9u);
	EXPECT_EQ(keyed->modelInfo->bounds->indexTotal, 12u);
}

TEST_F(FrameTest, PrepareListsDistinctSetsBlendedFirstAmongSetsOfOneTexture)
{
	G3DTexture skin;
	G3DFrame* root = renderer->CreateFrame("root", -1);
	G3DMaterialSet* opaque = Set(&skin, {0});
	G3DMaterialSet* added = Set(&skin, {4});
	G3DMaterialSet* alpha = Set(&skin, {2});
	G3DMaterialSet* sameAsOpaque = Set(&skin, {0});
	G3DMaterialSet* otherColour = Set(&skin, {0});
	otherColour->materials[0].colour2 = 0x80FFFFFF;
	AddVisual(root, Mesh(TRIANGLE), opaque);
	// The sets are met in the order opaque, alpha, equal opaque, added, which differs from the
	// order expected below, so the list has to be sorted and not just gathered.
	G3DFrame* child = Child(root, "child");
	AddVisual(child, Mesh(TRIANGLE), alpha);
	AddVisual(child, Mesh(TRIANGLE), sameAsOpaque);
	AddVisual(child, Mesh(TRIANGLE), added);
	AddVisual(child, Mesh(TRIANGLE), nullptr);  // no set: not listed
	root->Prepare();
	const G3DModelBounds* bounds = root->modelInfo->bounds;
	ASSERT_EQ(bounds->materialSetCount, 3u);
	EXPECT_EQ(bounds->materialSets[0], added);
	EXPECT_EQ(bounds->materialSets[1], alpha);
	// Of two equal sets the list names the one met first, here the root's; the child's equal set
	// is left out.
	EXPECT_EQ(bounds->materialSets[2], opaque);
	// A colour that differs makes a set of its own; a differing table too.
	AddVisual(child, Mesh(TRIANGLE), otherColour);
	G3DMaterialSet* tabled = Set(&skin, {0, 0}, {0, 1});
	G3DMaterialSet* otherTable = Set(&skin, {0, 0}, {1, 0});
	AddVisual(child, Mesh(TRIANGLE), tabled);
	AddVisual(child, Mesh(TRIANGLE), otherTable);
	// A model can be prepared again after visuals were added. The three sets from before and the
	// three new ones make six.
	root->Prepare();
	EXPECT_EQ(root->modelInfo->bounds->materialSetCount, 6u);
}

TEST_F(FrameTest, PrepareComparesSetsByTheMaterialOfKeyZero)
{
	G3DTexture skin;
	G3DTexture other;
	// Through the table: entry 0 names the blended material.
	G3DMaterialSet* viaTable = Set(&skin, {0, 2}, {1, 0});
	G3DMaterialSet* plain = Set(&skin, {2});
	G3DMaterialSet* opaque = Set(&skin, {0});
	// Key 0 reads table entry 0, which names material 1 with mode 2, the same as the plain set's.
	// Zero means equal in order, not the same set: the test above lists sets apart when just their
	// tables differ.
	EXPECT_EQ(G3DFrame::CompareMaterialSets(viaTable, plain), 0);
	EXPECT_EQ(G3DFrame::CompareMaterialSets(opaque, plain), 1);
	EXPECT_EQ(G3DFrame::CompareMaterialSets(plain, opaque), -1);
	// With equal blend modes the texture still tells two sets apart.
	EXPECT_EQ(G3DFrame::CompareMaterialSets(plain, Set(&other, {2})), 1);
}

TEST_F(FrameTest, ABlendedModelLosesItsShadowAndKeepsZeroCorners)
{
	G3DTexture glow;
	G3DFrame* root = renderer->CreateFrame("root", -1);
	AddVisual(root, Mesh(TRIANGLE), Set(&glow, {2}));
	G3DFrame* child = Child(root, "child");
	AddVisual(child, Mesh(TRIANGLE), Set(&glow, {4}));
	AddVisual(child, Mesh(TRIANGLE), nullptr);  // without a set: does not count
	// A frame with a template id of its own is a separate model, so preparing the root leaves its
	// shadow flag alone.
	G3DFrame* mounted = Child(root, "mounted", 3);
	root->Prepare();
	EXPECT_EQ(root->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	EXPECT_EQ(child->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	EXPECT_NE(mounted->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	// Blended objects are not measured, so with no opaque one the box stays empty. Even the fourth
	// component is 0 here, while measured corners have 1 there.
	for (int c = 0; c < 8; ++c) {
		for (int a = 0; a < 4; ++a)
			EXPECT_EQ(root->modelInfo->bounds->corners[c][a], 0.0f) << c << ' ' << a;
	}
	float min[3];
	float max[3];
	root->GetBoundingBox(min, max);
	EXPECT_EQ(min[0], 0.0f);
	EXPECT_EQ(max[2], 0.0f);
	// One opaque object anywhere (a set without materials counts as opaque) keeps the shadow.
	G3DFrame* solid = renderer->CreateFrame("solid", -1);
	AddVisual(solid, Mesh(TRIANGLE), Set(&glow, {2}));
	G3DMaterialSet* bare = Set(&glow, {0});
	// The set is emptied by hand to get one that exists but has no material to ask for a blend
	// mode.
	delete[] bare->materials;
	bare->materials = nullptr;
	bare->count = 0;
	AddVisual(Child(solid, "bare"), Mesh(TRIANGLE), bare);
	solid->Prepare();
	EXPECT_NE(solid->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	// Corner 1 has the largest x. The value 1 is the triangle's, which shows that the object with
	// the bare set was measured.
	EXPECT_EQ(solid->modelInfo->bounds->corners[1][0], 1.0f);
}

TEST_F(FrameTest, AModelWithoutKeysIsMeasuredOnceInItsPose)
{
	G3DTexture skin;
	G3DFrame* root = renderer->CreateFrame("root", -1);
	// No animation and no table gives a key count of 0, yet Prepare still has to measure the
	// model, in the pose it stands in.
	EXPECT_EQ(root->GetKeyCount(), 0);
	G3DFrame* child = Child(root, "child");
	Translate(child, 10, 20, 30);
	AddVisual(child, Mesh(TRIANGLE), Set(&skin));
	AddVisual(child, Mesh({500, 500, 500}), Set(&skin, {2}));  // blended: not measured
	root->Prepare();
	const auto& c = root->modelInfo->bounds->corners;
	// The child's translation moves the triangle's ranges to x 9 to 11, y 19 to 21 and z 30 to 32.
	// Corners come in pairs of smallest and largest x: the first four at the top y, the last four
	// at the bottom.
	const float expected[8][3] = {
		{9, 21, 32}, {11, 21, 32}, {9, 21, 30}, {11, 21, 30},
		{9, 19, 30}, {11, 19, 30}, {9, 19, 32}, {11, 19, 32},
	};
	for (int k = 0; k < 8; ++k) {
		SCOPED_TRACE(k);
		EXPECT_EQ(c[k][0], expected[k][0]);
		EXPECT_EQ(c[k][1], expected[k][1]);
		EXPECT_EQ(c[k][2], expected[k][2]);
		EXPECT_EQ(c[k][3], 1.0f);
	}
	EXPECT_EQ(root->modelInfo->key, 0);
	// The model was never posed from a key, so the flag for an animated matrix stays clear.
	EXPECT_EQ(root->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
}

TEST_F(FrameTest, TheBoxCoversEveryKeyAndTheModelEndsOnKeyZero)
{
	G3DTexture skin;
	G3DFrame* root = renderer->CreateFrame("root", -1);
	G3DFrame* arm = Child(root, "arm");
	arm->SetAnimation(Moves({0, 10, -5}));
	AddVisual(arm, Mesh(TRIANGLE), Set(&skin));
	G3DFrame* mounted = Child(root, "mounted", 8);
	mounted->SetAnimation(Moves({0, 100}));  // keeps its own keys: not posed by the model
	// The arm's three matrices decide; the mounted model is not asked for its keys.
	EXPECT_EQ(root->GetKeyCount(), 3);
	root->Prepare();
	float min[3];
	float max[3];
	root->GetBoundingBox(min, max);
	// The lowest x comes from key 2, -5 - 1 = -6, and the highest from key 1, 10 + 1 = 11. A box
	// of key 0 alone would run from -1 to 1.
	EXPECT_EQ(min[0], -6.0f);
	EXPECT_EQ(max[0], 11.0f);
	EXPECT_EQ(min[1], -1.0f);
	EXPECT_EQ(max[2], 2.0f);
	EXPECT_EQ(arm->matrix[3], 0.0f);  // key 0 at the end
	EXPECT_NE(arm->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
	EXPECT_EQ(mounted->flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
	// A material table longer than the animation adds keys that pose the last matrix.
	AddVisual(arm, Mesh(TRIANGLE), Set(&skin, {0}, {0, 0, 0, 0, 0}));
	// The longest run in the model counts: five table entries against three matrices.
	EXPECT_EQ(root->GetKeyCount(), 5);
}

// ---- copies and reference counts ----

TEST_F(FrameTest, ACloneSharesTheModelAndHasItsOwnInstanceState)
{
	G3DTexture skin;
	G3DFrame* model = renderer->CreateFrame("model", 4);
	G3DMesh* mesh = Mesh(TRIANGLE);
	G3DMaterialSet* set = Set(&skin);
	AddVisual(model, mesh, set);
	G3DFrame* part = Child(model, "part");
	G3DAnimation* moves = Moves({1, 2});
	part->SetAnimation(moves);
	AddVisual(part, Mesh(TRIANGLE), Set(&skin));
	Child(model, "second");
	model->Prepare();
	// Alpha and tint are set before cloning so that the checks below can tell which instance
	// values the clone takes over.
	model->SetAlpha(100, nullptr, 0);
	const std::uint32_t tint = 0xFF00FF00;
	model->SetTint(&tint, nullptr, 0);
	G3DFrame* clone = renderer->CloneFrame(model);
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(clone->name, "model");
	EXPECT_EQ(clone->templateId, 4);
	EXPECT_EQ(clone->flags, model->flags);
	ASSERT_NE(clone->firstChild, nullptr);
	EXPECT_EQ(clone->firstChild->name, "part");
	EXPECT_EQ(clone->firstChild->next->name, "second");
	EXPECT_EQ(clone->firstChild->parent, clone);
	EXPECT_EQ(clone->visuals, model->visuals);
	// Sharing a list counts on its head node alone, once for each frame that holds it.
	EXPECT_EQ(model->visuals->refCount, 2);
	EXPECT_EQ(clone->firstChild->animation, moves);
	EXPECT_EQ(moves->refCount, 2);
	ASSERT_NE(clone->modelInfo, nullptr);
	EXPECT_NE(clone->modelInfo, model->modelInfo);
	EXPECT_EQ(clone->modelInfo->bounds, model->modelInfo->bounds);
	EXPECT_EQ(model->modelInfo->bounds->refCount, 2);
	// Each instance has its own palette, since source and clone can be posed differently, while
	// the bounds are the same for both and are shared.
	EXPECT_NE(clone->modelInfo->palette, model->modelInfo->palette);
	EXPECT_EQ(clone->modelInfo->alpha, 100);
	EXPECT_EQ(clone->modelInfo->tint, 0u);  // tint and light are not copied
	EXPECT_EQ(renderer->CloneFrame(nullptr), nullptr);
}

TEST_F(FrameTest, TheLastHolderFreesWhatCloneAndSourceShare)
{
	// Both orders are tried, because neither the source nor the clone may count as the owner of
	// what they share.
	for (bool cloneFirst : {true, false}) {
		SCOPED_TRACE(cloneFirst);
		G3DTexture skin;
		G3DFrame* model = renderer->CreateFrame("model", 4);
		G3DMesh* mesh = Mesh(TRIANGLE);
		G3DMaterialSet* set = Set(&skin);
		AddVisual(model, mesh, set);
		G3DAnimation* moves = Moves({1, 2});
		model->SetAnimation(moves);
		model->Prepare();
		G3DModelBounds* bounds = model->modelInfo->bounds;
		G3DFrame* clone = renderer->CloneFrame(model);
		renderer->ReleaseFrame(cloneFirst ? clone : model);
		G3DFrame* survivor = cloneFirst ? model : clone;
		// The survivor still holds all of it, and can still be posed and measured.
		EXPECT_TRUE(InList(renderer->meshes, mesh));
		EXPECT_TRUE(InList(renderer->materialSets, set));
		EXPECT_TRUE(InList(renderer->animations, moves));
		// The mesh is held by the visual node and not by the frames. While source and clone share
		// the node, the mesh's count is 1, and releasing one frame does not change it.
		EXPECT_EQ(mesh->refCount, 1);
		EXPECT_EQ(set->refCount, 1);
		EXPECT_EQ(moves->refCount, 1);
		EXPECT_EQ(survivor->visuals->refCount, 1);
		EXPECT_EQ(bounds->refCount, 1);
		EXPECT_EQ(survivor->modelInfo->bounds, bounds);
		// Reading the pose and the vertex count uses the shared animation and mesh, so this would
		// fail if the first release had freed them.
		survivor->SetKeyFrame(1);
		EXPECT_EQ(survivor->matrix[3], 2.0f);
		EXPECT_EQ(survivor->visuals->mesh->GetVertexCount(0), 3u);
		renderer->ReleaseFrame(survivor);
		EXPECT_FALSE(InList(renderer->meshes, mesh));
		EXPECT_FALSE(InList(renderer->materialSets, set));
		EXPECT_FALSE(InList(renderer->animations, moves));
		EXPECT_TRUE(renderer->sceneFrames.empty());
	}
}

TEST_F(FrameTest, VisualListsKeepTheirNodesTillTheLastHolder)
{
	G3DTexture skin;
	G3DMesh* a = Mesh(TRIANGLE);
	G3DMesh* b = Mesh(TRIANGLE);
	G3DFrame* f = renderer->CreateFrame("f", -1);
	G3DVisualObject* head = AddVisual(f, a, Set(&skin));
	G3DVisualObject* second = AddVisual(f, b, Set(&skin));
	EXPECT_EQ(head->next, second);
	// A node further down the list is held by the one before it, so its count does not follow the
	// number of frames that share the list.
	EXPECT_EQ(second->refCount, 1);
	G3DFrame* g = renderer->CreateFrame("g", -1);
	g->SetVisuals(head);
	EXPECT_EQ(head->refCount, 2);
	// The list survives with g as its holder, and with it the mesh of the second node, on which g
	// has no count of its own.
	renderer->ReleaseFrame(f);
	EXPECT_TRUE(InList(renderer->meshes, b));
	renderer->ReleaseFrame(g);
	EXPECT_FALSE(InList(renderer->meshes, a));
	EXPECT_FALSE(InList(renderer->meshes, b));
	// Setting the list a frame already holds keeps it.
	G3DFrame* h = renderer->CreateFrame("h", -1);
	G3DMesh* c = Mesh(TRIANGLE);
	AddVisual(h, c, nullptr);
	// The list's count is 1 here. Letting go of the old list before taking the new one would free
	// the nodes that are about to be stored.
	h->SetVisuals(h->visuals);
	EXPECT_TRUE(InList(renderer->meshes, c));
	EXPECT_EQ(h->visuals->refCount, 1);
}

// ---- appearance ----

namespace {

// root (model info) with a plain child, a mounted template root and an excluded child,
// each with model info; the plain child has a plain grandchild.
struct Appearance {
	G3DFrame* root;
	G3DFrame* plain;
	G3DFrame* grandchild;
	G3DFrame* mounted;
	G3DFrame* excluded;
};

}  // namespace

class FrameAppearanceTest : public FrameTest {
protected:
	Appearance Make()
	{
		Appearance a{};
		a.root = renderer->CreateFrame("root", 2);
		a.plain = Child(a.root, "plain");
		a.grandchild = Child(a.plain, "grandchild");
		a.mounted = Child(a.root, "mounted", 9);
		a.excluded = Child(a.root, "excluded");
		// Every frame gets a modelInfo by hand, so a value that stays at its default shows a frame
		// the setter did not reach, not one with nowhere to store it. The default alpha and colour
		// bytes are 255.
		for (G3DFrame* f : {a.root, a.plain, a.grandchild, a.mounted, a.excluded})
			f->modelInfo = new G3DModelInfo;
		return a;
	}
};

TEST_F(FrameAppearanceTest, SettersReachPlainChildrenAndTemplateRootsOnlyWithAll)
{
	// With 0 a setter goes through plain children and stops at a frame with its own template id;
	// with 1 it enters that frame too. The excluded frame is passed over in both cases.
	for (int all : {0, 1}) {
		SCOPED_TRACE(all);
		Appearance a = Make();
		a.root->SetAlpha(77, a.excluded, all);
		EXPECT_EQ(a.root->modelInfo->alpha, 77);
		EXPECT_EQ(a.grandchild->modelInfo->alpha, 77);
		EXPECT_EQ(a.mounted->modelInfo->alpha, all != 0 ? 77 : 255);
		EXPECT_EQ(a.excluded->modelInfo->alpha, 255);

		const std::uint32_t tint = 0x80102030;
		a.root->SetTint(&tint, a.excluded, all);
		EXPECT_NE(a.grandchild->flags & G3DFrame::FLAG_TINT, 0u);
		EXPECT_EQ(a.grandchild->modelInfo->tint, tint);
		EXPECT_EQ((a.mounted->flags & G3DFrame::FLAG_TINT) != 0, all != 0);
		EXPECT_EQ(a.excluded->flags & G3DFrame::FLAG_TINT, 0u);
		// A null tint takes the flag away again. It is sent with all set so that it reaches the
		// mounted frame in both rounds.
		a.root->SetTint(nullptr, nullptr, 1);
		EXPECT_EQ(a.mounted->flags & G3DFrame::FLAG_TINT, 0u);

		const std::uint32_t colour = 0xFF112233;
		a.root->SetOverrideColour(&colour, a.excluded, nullptr, 1, all);
		EXPECT_NE(a.plain->flags & G3DFrame::FLAG_OVERRIDE_COLOUR, 0u);
		// The low byte of 0xFF112233 is blue, so 0x33 comes first.
		EXPECT_EQ(a.plain->modelInfo->colour[0], 0x33);  // blue, green, red
		EXPECT_EQ(a.plain->modelInfo->colour[1], 0x22);
		EXPECT_EQ(a.plain->modelInfo->colour[2], 0x11);
		EXPECT_EQ(a.mounted->modelInfo->colour[0], all != 0 ? 0x33 : 255);
		EXPECT_EQ(a.excluded->modelInfo->colour[0], 255);

		G3DColorAnim glow;
		glow.colour = 0x12345678;
		a.root->SetColorAnim(true, true, &glow, all);
		EXPECT_NE(a.grandchild->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
		EXPECT_EQ(a.grandchild->modelInfo->colourAnim.colour, 0x12345678u);
		EXPECT_EQ((a.mounted->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING) != 0, all != 0);
		// The next round needs a new tree, as it judges by values that are still at their
		// defaults.
		renderer->ReleaseFrame(a.root);
	}
}

TEST_F(FrameAppearanceTest, FlagSettersFollowTheirOwnReach)
{
	Appearance a = Make();
	// The second argument asks for the children as well. Without it the call stops at the root.
	a.root->SetCastShadow(false, false);
	EXPECT_EQ(a.root->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	EXPECT_NE(a.plain->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	a.root->SetCastShadow(false, true);
	EXPECT_EQ(a.grandchild->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	// This setter takes no frame to exclude, so the child of that name loses its flag too. It
	// still stops at template roots.
	EXPECT_EQ(a.excluded->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
	EXPECT_NE(a.mounted->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);

	// Draw bits reach every descendant, template roots too; other bits stay.
	a.root->SetDrawFlags(0x1C5);
	// Of 0x1C5 the low byte keeps 0xC0: the bits of 0x05 are not draw bits and are dropped, and
	// the 0x30 a new frame starts with is replaced, not added to.
	for (G3DFrame* f : {a.root, a.grandchild, a.mounted})
		EXPECT_EQ(f->flags & 0xFF, 0xC0u);
	EXPECT_NE(a.mounted->flags & G3DFrame::FLAG_COLOUR_ANIM_ALLOWED, 0u);

	// The point light reaches every frame with model info, and a null override light keeps it.
	G3DPointLight lamp;
	G3DPointLight terrain;
	a.root->SetPointLight(&lamp);
	EXPECT_EQ(a.mounted->modelInfo->light, &lamp);
	EXPECT_NE(a.mounted->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
	// A null colour puts the bytes back to 255. The null light leaves the lamp in place because
	// the point light flag is still set on the frames.
	a.root->SetOverrideColour(nullptr, nullptr, nullptr, 0, 1);
	EXPECT_EQ(a.plain->modelInfo->light, &lamp);
	EXPECT_EQ(a.plain->modelInfo->colour[2], 255);
	EXPECT_EQ(a.plain->flags & G3DFrame::FLAG_OVERRIDE_COLOUR, 0u);
	// A light that is given replaces the lamp, even with the point light flag set.
	a.root->SetOverrideColour(nullptr, nullptr, &terrain, 0, 1);
	EXPECT_EQ(a.plain->modelInfo->light, &terrain);
	a.root->SetPointLight(nullptr);
	EXPECT_EQ(a.plain->flags & G3DFrame::FLAG_POINT_LIGHT, 0u);
	// With the point light taken away first, the same call with nulls ends with no light at all.
	a.root->SetOverrideColour(nullptr, nullptr, nullptr, 0, 1);
	EXPECT_EQ(a.plain->modelInfo->light, nullptr);

	G3DColorAnim record;
	record.mode = 0x1000000;
	a.root->SetColourAnimRecord(record);
	EXPECT_EQ(a.mounted->modelInfo->colourAnim.mode, 0x1000000u);
}

TEST_F(FrameAppearanceTest, ColourAnimationRunsOnlyWhereItIsAllowed)
{
	Appearance a = Make();
	// Permission is taken from the middle frame alone, so the frames above and below it show
	// whether the call goes on past it.
	a.plain->flags &= ~G3DFrame::FLAG_COLOUR_ANIM_ALLOWED;
	G3DColorAnim glow;
	glow.scale = 1.5f;
	a.root->SetColorAnim(true, true, &glow, 0);
	EXPECT_NE(a.root->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
	EXPECT_EQ(a.plain->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
	EXPECT_EQ(a.plain->modelInfo->colourAnim.scale, 1.5f);  // the record still changes
	// The second argument false keeps this call on the root, which is why the grandchild is still
	// running below. It also shows that the plain frame, not allowed itself, did not stop the
	// first call from reaching its child.
	a.root->SetColorAnim(false, false, nullptr, 0);
	EXPECT_EQ(a.root->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
	EXPECT_NE(a.grandchild->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING, 0u);
}

TEST_F(FrameTest, ScaleLeavesTheFramesTranslationButScalesTheAnimationsWhole)
{
	G3DFrame* f = renderer->CreateFrame("f", -1);
	Translate(f, 4, 5, 6);
	f->SetAnimation(Moves({3, 8}));
	// The frame is scaled about its own origin, so 4, 5 and 6 stay. The animation's matrices are
	// scaled with their translations: 8 x 2 = 16 in matrix 1.
	f->Scale(2, 3, 4);
	EXPECT_EQ(f->matrix[0], 2.0f);
	EXPECT_EQ(f->matrix[5], 3.0f);
	EXPECT_EQ(f->matrix[10], 4.0f);
	EXPECT_EQ(f->matrix[3], 4.0f);
	EXPECT_EQ(f->matrix[11], 6.0f);
	EXPECT_EQ(f->animation->matrices[1].m[3], 16.0f);
	EXPECT_EQ(f->animation->matrices[1].m[5], 3.0f);
	G3DFrame* child = Child(f, "child");
	// The factor goes on top of the scale already there, 2 x 2 = 4, and the child's matrix is not
	// touched.
	f->ScaleLocal(2, 1, 1);
	EXPECT_EQ(f->matrix[0], 4.0f);
	EXPECT_EQ(child->matrix[0], 1.0f);
}

// ---- material swaps ----

TEST_F(FrameTest, ReplacingAWholeTextureSwapsTheSetsAndKeepsTheMeshesShared)
{
	G3DTexture oldSkin;
	G3DTexture newSkin;
	newSkin.width = 64;
	newSkin.height = 32;
	G3DTexture other;
	G3DFrame* model = renderer->CreateFrame("model", 3);
	G3DMesh* mesh = Mesh(TRIANGLE);
	G3DMaterialSet* skinned = Set(&oldSkin, {0, 2});
	G3DMaterialSet* untouched = Set(&other);
	AddVisual(model, mesh, skinned);
	G3DFrame* child = Child(model, "child");
	AddVisual(child, Mesh(TRIANGLE), Set(&oldSkin));
	AddVisual(child, Mesh(TRIANGLE), untouched);
	model->Prepare();
	// Cloning first makes list and bounds shared, so the checks can show that the replacement
	// splits them instead of changing the source.
	G3DFrame* clone = renderer->CloneFrame(model);
	G3DModelBounds* shared = model->modelInfo->bounds;
	// The region 0, 0, 64, 32 is the whole new texture. Texture coordinates then need no mapping,
	// and the mesh can stay shared.
	G3DMaterialSet* replacement = clone->ReplaceTexture(&oldSkin, &newSkin, 0, 0, 64, 32, nullptr);
	ASSERT_NE(replacement, nullptr);
	EXPECT_EQ(replacement->count, 2u);
	EXPECT_EQ(replacement->materials[0].texture, &newSkin);
	EXPECT_EQ(replacement->materials[1].texture, &newSkin);
	// The new materials keep the blend modes of the set they replace; the texture is what changes.
	EXPECT_EQ(replacement->materials[1].BlendMode(), 2u);
	// The clone's own list and bounds; the source keeps its own.
	EXPECT_NE(clone->visuals, model->visuals);
	EXPECT_EQ(clone->visuals->materials, replacement);
	EXPECT_EQ(clone->visuals->mesh, mesh);
	// The child had a set of its own with the old texture. It gets the same replacement as the
	// root, made once for the whole call.
	EXPECT_EQ(clone->firstChild->visuals->materials, replacement);
	EXPECT_EQ(clone->firstChild->visuals->next->materials, untouched);
	EXPECT_EQ(model->visuals->materials, skinned);
	// The bounds list the material sets, so a clone with other sets can no longer share them. Its
	// release of the old ones leaves the source as the single holder.
	EXPECT_NE(clone->modelInfo->bounds, shared);
	EXPECT_EQ(shared->refCount, 1);
	const G3DModelBounds* own = clone->modelInfo->bounds;
	for (std::uint32_t i = 0; i < own->materialSetCount; ++i)
		EXPECT_NE(own->materialSets[i], skinned);
	// The source's bounds must still name the old set, exactly once.
	EXPECT_EQ(std::count(shared->materialSets, shared->materialSets + shared->materialSetCount, skinned), 1);
	// Nothing happens without both textures.
	G3DVisualObject* before = model->visuals;
	// With a texture missing the call returns null before it splits the list, so the pointer to
	// the list stays the same.
	EXPECT_EQ(model->ReplaceTexture(&oldSkin, nullptr, 0, 0, 1, 1, nullptr), nullptr);
	EXPECT_EQ(model->visuals, before);
}

TEST_F(FrameTest, ReplacingWithARegionMapsACopiedMeshesCoordinates)
{
	G3DTexture oldSkin;
	G3DTexture newSkin;
	newSkin.width = 256;
	newSkin.height = 128;
	G3DFrame* f = renderer->CreateFrame("f", -1);
	G3DMesh* mesh = Mesh({0, 0, 0, 1, 0, 0});
	mesh->meshFrames[0].uvs[0] = 0.0f;
	mesh->meshFrames[0].uvs[1] = 0.0f;
	mesh->meshFrames[0].uvs[2] = 1.0f;
	mesh->meshFrames[0].uvs[3] = 0.5f;
	AddVisual(f, mesh, Set(&oldSkin));
	++mesh->refCount;  // held by the test too, to look at it afterwards
	// The region starts at 64, 32 and is 128 by 64 within a texture of 256 by 128. Coordinates
	// become (start + uv x size) / texture size: u = 1 gives (64 + 128) / 256 = 0.75, v = 0.5
	// gives (32 + 32) / 128 = 0.5.
	G3DMaterialSet* replacement = f->ReplaceTexture(&oldSkin, &newSkin, 64, 32, 128, 64, nullptr);
	ASSERT_NE(replacement, nullptr);
	G3DMesh* copy = f->visuals->mesh;
	// Changing the coordinates in place would alter them for other holders of the mesh, so the
	// frame has to end up with a copy that it alone holds.
	ASSERT_NE(copy, mesh);
	EXPECT_EQ(copy->refCount, 1);
	EXPECT_EQ(mesh->meshFrames[0].uvs[2], 1.0f);  // the original stays
	EXPECT_EQ(mesh->refCount, 1);  // the frame let go of it
	const float* uv = copy->meshFrames[0].uvs;
	EXPECT_FLOAT_EQ(uv[0], 64.0f / 256);
	EXPECT_FLOAT_EQ(uv[1], 32.0f / 128);
	EXPECT_FLOAT_EQ(uv[2], (64.0f + 128) / 256);
	EXPECT_FLOAT_EQ(uv[3], (32.0f + 32) / 128);
}

TEST_F(FrameTest, TeamColoursGiveEachFrameNewNodesForItsOpaqueSets)
{
	G3DTexture skin;
	G3DFrame* model = renderer->CreateFrame("model", -1);
	G3DMaterialSet* set = Set(&skin);
	AddVisual(model, Mesh(TRIANGLE), set);
	AddVisual(model, Mesh(TRIANGLE), Set(&skin, {2}));
	// The clone starts out on the model's list, whose head then has a count of 2. The checks below
	// see that count fall back to 1.
	G3DFrame* clone = renderer->CloneFrame(model);
	// No colours: no team set, but the clone's list is its own from now on.
	clone->ApplyTeamColours(0, nullptr, 0);
	EXPECT_NE(clone->visuals, model->visuals);
	EXPECT_EQ(model->visuals->refCount, 1);
	EXPECT_EQ(clone->visuals->materials, set);
	// Each node counts its own hold on a set, so with separate lists the same set is held twice.
	EXPECT_EQ(set->refCount, 2);
	ASSERT_NE(clone->visuals->next, nullptr);
	// The whole list is copied, the blended object's node included, and each new node has a single
	// holder.
	EXPECT_EQ(clone->visuals->next->refCount, 1);
	EXPECT_EQ(clone->visuals->refCount, 1);
}
