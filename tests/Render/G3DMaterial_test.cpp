// Material sets on the real renderer: texture lists read from files in a temporary game
// folder, the three selection rules, the colour and blend setters, copies and their variant
// chain, team-colour copies, releases, and activation drawn and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Render2DTestSupport.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"

namespace {

// A 4 x 4 BMP of one colour (24 bits).
std::vector<std::uint8_t> SolidBmp(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
	// Bytes go in file order: blue, green, red. A row takes 12 bytes, so it needs no padding.
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {b, g, r});
	return MakeBmp(4, 4, 24, pixels);
}

void WriteText(const std::string& path, const std::string& text)
{
	WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Counts the captured dialogs that contain the text, each dialog once. The capture keeps growing,
// so a test that counts clears it just before the call it checks.
size_t CountDialogs(const wchar_t* part)
{
	size_t n = 0;
	for (const std::wstring& text : DialogCapture::Texts()) {
		if (text.find(part) != std::wstring::npos)
			++n;
	}
	return n;
}

// Copies the table so that it can be compared as a whole. A set without a table gives an empty
// vector.
std::vector<std::uint32_t> Table(const G3DMaterialSet& set)
{
	return std::vector<std::uint32_t>(set.frameTable, set.frameTable + set.frameCount);
}

class MaterialSets : public RendererTest {
protected:
	void SetUp() override
	{
		// A fatal failure in the base SetUp returns from that function alone, so it has to be
		// checked here before going on. Dialogs captured during the start are then dropped.
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		DialogCapture::Texts().clear();
	}
	// The renderer lists the new set and nobody holds it yet (refCount 0), so the tests do not
	// delete it.
	G3DMaterialSet* Set() { return renderer->CreateMaterialSet(); }
	// Fills the fields that the tests compare; the others keep the defaults of G3DMaterial.
	static G3DMaterial Material(std::uint32_t flags, std::uint32_t colour2, G3DTexture* texture = nullptr)
	{
		G3DMaterial m;
		m.flags = flags;
		m.colour2 = colour2;
		m.texture = texture;
		return m;
	}
};

}  // namespace

TEST_F(MaterialSets, NewSetHasOneDefaultMaterialAndNoTable)
{
	G3DMaterialSet* set = Set();
	ASSERT_EQ(set->count, 1u);
	EXPECT_EQ(set->frameCount, 0u);
	EXPECT_EQ(set->refCount, 0u);
	EXPECT_EQ(set->materials[0].texture, nullptr);
	EXPECT_EQ(set->materials[0].flags, 0u);
	EXPECT_EQ(set->materials[0].colour1, 0xFFFFFFFFu);
	EXPECT_EQ(set->materials[0].colour2, 0xFFFFFFFFu);
	EXPECT_EQ(set->materials[0].colour3, 0u);
	EXPECT_EQ(set->materials[0].colour4, 0u);
	EXPECT_EQ(set->materials[0].power, 0.0f);
	// New sets are added at the end of the renderer's list.
	EXPECT_EQ(renderer->materialSets.back(), set);
	EXPECT_TRUE(set->IsValid());
}

TEST_F(MaterialSets, TextureListOfTwoFilesGivesItsFrameTable)
{
	WriteFileBytes("kvaro/common/fire1.bmp", SolidBmp(255, 0, 0));
	WriteFileBytes("kvaro/common/fire2.bmp", SolidBmp(0, 255, 0));
	// Skipped: a TGA, an empty line, a name after a leading space, and a line longer than
	// the line buffer that ends in a name of its own.
	WriteText("kvaro/common/fire.ifl", "fire1.bmp\nfire2.bmp 3\nflame.tga\n\n fire2.bmp\n" +
		std::string(300, 'x') + " fire2.bmp\nFIRE1.BMP*2\n");
	G3DMaterialSet* set = Set();
	ASSERT_TRUE(set->LoadIFL("fire.ifl"));
	ASSERT_EQ(set->count, 2u);
	// The table has one entry per frame: fire1 gives 0, "fire2.bmp 3" gives 1 three times, and
	// "FIRE1.BMP*2" gives 0 twice. Names match without regard to case, and both a space and a star
	// introduce the repeat count. Had the tail of the long line been read as a line of its own,
	// there would be one more frame.
	EXPECT_EQ(Table(*set), (std::vector<std::uint32_t>{0, 1, 1, 1, 0, 0}));
	EXPECT_TRUE(set->IsValid());
	for (std::uint32_t i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		ASSERT_NE(set->materials[i].texture, nullptr);
		EXPECT_NE(set->materials[i].texture->texture, nullptr);  // the file was read
		EXPECT_EQ(set->materials[i].flags, 0u);
		EXPECT_EQ(set->materials[i].texture->flags & 0x3000u, 0x3000u);
	}
	// The texture keeps the spelling of the first line that named it.
	EXPECT_EQ(set->materials[0].texture->name, "fire1.bmp");
	EXPECT_EQ(set->materials[1].texture->name, "fire2.bmp");
}

TEST_F(MaterialSets, TextureListFailuresLeaveTheSetWithoutMaterials)
{
	// No line gives a usable name: a TGA, an empty line and a count without a name.
	WriteText("kvaro/common/none.ifl", "a.tga\n\n*3\n");
	for (const char* name : {"missing.ifl", "none.ifl"}) {
		SCOPED_TRACE(name);
		G3DMaterialSet* set = Set();
		EXPECT_FALSE(set->LoadIFL(name));
		// A new set starts with one default material, so a failed load also takes that away.
		// Getters and setters must then cope with a null material array: colours read as white and
		// materials as null.
		EXPECT_EQ(set->count, 0u);
		EXPECT_EQ(set->materials, nullptr);
		EXPECT_EQ(set->frameCount, 0u);
		EXPECT_EQ(set->GetColour(0), 0xFFFFFFFFu);
		EXPECT_EQ(set->GetFrameMaterial(3), nullptr);
		EXPECT_EQ(set->FirstMaterial(), nullptr);
		set->ActivateFrame(0);  // nothing to activate
		set->SetColour(0x80FFFFFF);
		EXPECT_EQ(set->count, 0u);
	}
}

TEST_F(MaterialSets, TextureListNamesWithFoldersAreLookedForByBaseNameOnly)
{
	// The game runs in "game"; a picture beside it, outside the game folder, must not be read
	// however the list names it.
	WriteFileBytes("outside.bmp", SolidBmp(255, 255, 255));
	WriteFileBytes("game/kvaro/common/inner.bmp", SolidBmp(0, 0, 255));
	WriteText("game/kvaro/common/paths.ifl", "..\\outside.bmp\n../outside.bmp 2\nsub\\inner.bmp\n");
	const std::filesystem::path home = std::filesystem::current_path();
	// Relative names start at the current folder, so the process enters "game" for the load. The
	// result is kept and the folder restored before the first ASSERT, because a failing ASSERT
	// leaves the test and would strand the process there.
	std::filesystem::current_path(home / "game");
	G3DMaterialSet* set = Set();
	const bool loaded = set->LoadIFL("paths.ifl");
	std::filesystem::current_path(home);
	ASSERT_TRUE(loaded);
	ASSERT_EQ(set->count, 3u);  // the two spellings are two names
	// Both spellings come down to outside.bmp, which the game folder does not have. The material
	// and its texture object still exist, without an image.
	EXPECT_EQ(set->materials[0].texture->texture, nullptr);
	EXPECT_EQ(set->materials[1].texture->texture, nullptr);
	EXPECT_EQ(set->materials[2].texture->name, "inner.bmp");
	EXPECT_NE(set->materials[2].texture->texture, nullptr);
	// The second line carries a count of 2, so its material takes two frames.
	EXPECT_EQ(Table(*set), (std::vector<std::uint32_t>{0, 1, 1, 2}));
}

TEST_F(MaterialSets, TextureListLimitsShowTheirDialogs)
{
	WriteText("kvaro/common/long.ifl", "a.bmp 250\nb.bmp 10\nc.bmp\na.bmp\n");
	G3DMaterialSet* set = Set();
	DialogCapture::Texts().clear();
	ASSERT_TRUE(set->LoadIFL("long.ifl"));
	// The first line takes frames 0 to 249 and the second the remaining 6 of its 10. The other two
	// lines find no room at all, yet c.bmp still becomes a material, which makes 3.
	EXPECT_EQ(set->frameCount, 256u);
	EXPECT_EQ(set->count, 3u);
	EXPECT_EQ(set->frameTable[249], 0u);
	EXPECT_EQ(set->frameTable[255], 1u);
	EXPECT_EQ(CountDialogs(L"256 frames"), 3u);  // once for each line that overflowed
	EXPECT_TRUE(set->IsValid());

	std::string many;
	// Two names more than the limit of 256: if reading went on after the first refusal, a second
	// dialog would show it.
	for (int i = 0; i < 258; ++i)
		many += "f" + std::to_string(i) + ".bmp\n";
	WriteText("kvaro/common/many.ifl", many);
	G3DMaterialSet* wide = Set();
	DialogCapture::Texts().clear();
	ASSERT_TRUE(wide->LoadIFL("many.ifl"));
	EXPECT_EQ(wide->count, 256u);
	EXPECT_EQ(wide->frameCount, 256u);
	EXPECT_EQ(CountDialogs(L"256 files"), 1u);  // the reading ends at the 257th file
	EXPECT_EQ(CountDialogs(L"256 frames"), 0u);
}

TEST_F(MaterialSets, SelectionRulesClampWrapOrTakeTheFirstEntry)
{
	G3DMaterialSet* set = Set();
	const G3DMaterial list[3] = {Material(1, 0xFF000001), Material(4 | 0x100000, 0xFF000002), Material(7, 0xFF000003)};
	set->SetMaterials(list, 3);
	ASSERT_EQ(set->frameCount, 3u);
	// SetMaterials numbers the frames 0, 1, 2. The order is changed so that a frame number and a
	// material number cannot be mistaken for each other.
	set->frameTable[0] = 2;
	set->frameTable[1] = 0;
	set->frameTable[2] = 1;
	ASSERT_TRUE(set->IsValid());
	struct Case {
		std::int32_t key;
		std::uint32_t clamped;
		std::uint32_t wrapped;
	};
	// Inside the table both rules read the same entry. Beyond it, the clamped getters take
	// material 0 itself, not the last entry (1) or the first (2). GetFrameMaterial takes the key
	// modulo 3: key 5 reads entry 2, material 1.
	const Case cases[] = {{0, 2, 2}, {1, 0, 0}, {2, 1, 1}, {3, 0, 2}, {5, 0, 1}, {7, 0, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		EXPECT_EQ(set->GetColour(c.key), list[c.clamped].colour2);
		EXPECT_EQ(set->GetBlendMode(c.key), list[c.clamped].flags & 0xFF);
		// Material 1 alone has bit 0x100000, which lies above the blend mode in the low byte.
		EXPECT_EQ(set->IsTinted(c.key), c.clamped == 1);
		EXPECT_EQ(set->GetFrameMaterial(c.key), &set->materials[c.wrapped]);
	}
	EXPECT_EQ(set->FirstMaterial(), &set->materials[2]);

	// The second argument numbers a material, not a frame: entry 1 of the table would lead to
	// material 0. The low byte is replaced and the higher flags stay.
	set->SetBlendMode(9, 1);
	EXPECT_EQ(set->materials[1].flags, 9u | 0x100000u);
	set->SetBlendMode(5, 3);  // beyond the materials: material 0
	EXPECT_EQ(set->materials[0].flags, 5u);
	// SetWrap adds bits 0x10000 and 0x40000 and must leave the mode 3 in the low byte alone.
	set->SetBlendModeAll(3);
	set->SetWrap();
	for (std::uint32_t i = 0; i < 3; ++i)
		EXPECT_EQ(set->materials[i].flags & 0x500FF, 0x50003u);

	// Without a table every rule takes material 0; a table entry beyond the materials is
	// refused by the check.
	G3DMaterialSet* plain = Set();
	plain->SetMaterials(list, 1);
	// One material needs no table, so none is made.
	EXPECT_EQ(plain->frameCount, 0u);
	EXPECT_EQ(plain->GetFrameMaterial(6), plain->materials);
	EXPECT_EQ(plain->FirstMaterial(), plain->materials);
	EXPECT_EQ(plain->GetColour(6), 0xFF000001u);
	set->frameTable[1] = 3;
	EXPECT_FALSE(set->IsValid());
}

TEST_F(MaterialSets, TranslucentColoursSwitchAnOpaqueMaterialToBlendMode2)
{
	struct Case {
		std::uint32_t mode;
		std::uint32_t colour;
		std::uint32_t expected;
	};
	// An alpha below 255 turns mode 0 into mode 2, and alpha 0 counts as translucent too. A mode
	// that already blends, such as 4, is kept, and so is mode 0 with a full alpha.
	const Case cases[] = {{0, 0x80FFFFFF, 2}, {4, 0x80FFFFFF, 4}, {0, 0xFF123456, 0}, {0, 0x00000000, 2}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.mode << " " << std::hex << c.colour);
		G3DMaterialSet* one = Set();
		// The mode has to be set first, because SetColour decides by the mode it finds.
		one->SetBlendMode(c.mode, 0);
		one->SetColour(c.colour);
		EXPECT_EQ(one->materials[0].flags, c.expected);
		EXPECT_EQ(one->materials[0].colour1, c.colour);
		EXPECT_EQ(one->materials[0].colour2, c.colour);

		G3DMaterialSet* four = Set();
		const G3DMaterial list[2] = {Material(c.mode, 0), Material(0, 0)};
		four->SetMaterials(list, 2);
		const std::uint32_t c1 = 0x11, c3 = 0x33, c4 = 0x44;
		// The first pointer fills colour2 and the second colour1. The first colour's alpha alone
		// decides the mode: c1 has alpha 0, yet 0xFF123456 leaves mode 0. The call also cuts the
		// set to one material, drops the table and sets the power to 1.
		four->SetColours(&c.colour, &c1, &c3, &c4);
		EXPECT_EQ(four->count, 1u);
		EXPECT_EQ(four->frameCount, 0u);
		EXPECT_EQ(four->materials[0].flags, c.expected);
		EXPECT_EQ(four->materials[0].colour2, c.colour);
		EXPECT_EQ(four->materials[0].colour1, c1);
		EXPECT_EQ(four->materials[0].colour3, c3);
		EXPECT_EQ(four->materials[0].colour4, c4);
		EXPECT_EQ(four->materials[0].power, 1.0f);
	}
}

TEST_F(MaterialSets, SetTextureKeepsOneMaterialAndTheRestOfIt)
{
	// The test writes no t.bmp; the texture object is needed here for its identity, not for its
	// pixels.
	G3DTexture* texture = renderer->LoadTexture("t.bmp", nullptr, 0, 0);
	G3DMaterialSet* set = Set();
	const G3DMaterial list[2] = {Material(6, 0x80102030), Material(0, 0)};
	set->SetMaterials(list, 2);
	// Material 0 survives with its flags and colours and gets the texture. The second material and
	// the table go.
	set->SetTexture(texture);
	ASSERT_EQ(set->count, 1u);
	EXPECT_EQ(set->frameCount, 0u);
	EXPECT_EQ(set->materials[0].texture, texture);
	EXPECT_EQ(set->materials[0].flags, 6u);
	EXPECT_EQ(set->materials[0].colour2, 0x80102030u);
}

TEST_F(MaterialSets, CopiesShareTexturesAndJoinTheEndOfTheChain)
{
	G3DTexture* texture = renderer->LoadTexture("t.bmp", nullptr, 0, 0);
	G3DMaterialSet* first = Set();
	const G3DMaterial list[2] = {Material(2, 0x11, texture), Material(3, 0x22)};
	first->SetMaterials(list, 2);
	// A count other than 0, so that the check below can tell that a copy does not inherit it.
	first->refCount = 4;
	G3DMaterialSet* second = Set();
	second->CopyFrom(*first);
	G3DMaterialSet* third = Set();
	third->CopyFrom(*second);  // still the end of the first's chain

	EXPECT_EQ(second->count, 2u);
	EXPECT_EQ(Table(*second), Table(*first));
	// Materials and table are arrays of the copy's own, so changing one set leaves the other
	// alone. The textures are shared pointers to the same object.
	EXPECT_NE(second->materials, first->materials);
	EXPECT_NE(second->frameTable, first->frameTable);
	EXPECT_EQ(second->materials[0].texture, texture);
	EXPECT_EQ(second->materials[1].colour2, 0x22u);
	EXPECT_EQ(second->refCount, 0u);
	EXPECT_EQ(first->nextVariant, second);
	EXPECT_EQ(second->prevVariant, first);
	EXPECT_EQ(second->nextVariant, third);
	EXPECT_EQ(third->prevVariant, second);
	EXPECT_EQ(third->nextVariant, nullptr);

	// Leaving the chain joins the neighbours.
	second->refCount = 1;
	renderer->ReleaseMaterialSet(second);
	EXPECT_EQ(first->nextVariant, third);
	EXPECT_EQ(third->prevVariant, first);
	// Copying took no reference either: three sets used this texture and its count stayed 1.
	EXPECT_EQ(texture->refCount, 1);  // textures are not released with a set
}

TEST_F(MaterialSets, ReleaseDestroysOnlyWhenTheLastHolderLetsGo)
{
	G3DMaterialSet* set = Set();
	const size_t before = renderer->materialSets.size();
	renderer->ReleaseMaterialSet(nullptr);
	renderer->ReleaseMaterialSet(set);  // nobody holds it: it waits for the shutdown
	// The count must not drop below 0, where an unsigned value would wrap to a huge number of
	// holders.
	EXPECT_EQ(set->refCount, 0u);
	EXPECT_EQ(renderer->materialSets.size(), before);
	set->refCount = 2;
	renderer->ReleaseMaterialSet(set);
	EXPECT_EQ(set->refCount, 1u);
	EXPECT_EQ(renderer->materialSets.size(), before);
	renderer->ReleaseMaterialSet(set);
	// The last release has destroyed the set, so the check looks at the list and not through the
	// pointer.
	EXPECT_EQ(renderer->materialSets.size(), before - 1);
}

TEST_F(MaterialSets, TeamColourCopiesAreFoundAgainForTheSameColours)
{
	WriteFileBytes("kvaro/common/unit.bmp", SolidBmp(200, 200, 200));
	G3DTexture* texture = renderer->LoadTexture("unit.bmp", nullptr, 0, 0);
	ASSERT_NE(texture->texture, nullptr);
	G3DMaterialSet* set = Set();
	const G3DMaterial list[2] = {Material(0, 0xFFFFFFFF, texture), Material(2, 0xFFFFFFFF)};
	set->SetMaterials(list, 2);

	const std::uint32_t red[4] = {0xFFFF0000, 0, 0, 0};
	const std::uint32_t blue[4] = {0xFF0000FF, 0, 0, 0};
	// A null set, a second argument of 0x100 and null colours are each turned down with a null
	// result.
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(nullptr, 1, red), nullptr);
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(set, 0x100, red), nullptr);
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(set, 1, nullptr), nullptr);

	G3DMaterialSet* redSet = renderer->CreateTeamColourMaterialSet(set, 1, red);
	ASSERT_NE(redSet, nullptr);
	EXPECT_NE(redSet, set);
	// The copy comes back with a count of 1. That reference belongs to the copy itself, so a
	// caller who keeps it adds one.
	EXPECT_EQ(redSet->refCount, 1u);
	EXPECT_EQ(set->nextVariant, redSet);
	ASSERT_NE(redSet->materials[0].texture, nullptr);
	// The copy gets a recoloured texture of its own, and the source set keeps the plain one. A
	// material without a texture stays without.
	EXPECT_NE(redSet->materials[0].texture, texture);
	EXPECT_TRUE(redSet->materials[0].texture->MatchesTeamColours(1, red));
	EXPECT_EQ(redSet->materials[1].texture, nullptr);
	EXPECT_EQ(set->materials[0].texture, texture);

	// The search covers the whole variant chain, whichever member it is given, so asking the set
	// or its red copy finds the same one.
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(set, 1, red), redSet);
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(redSet, 1, red), redSet);
	// No member has these colours yet, so a new copy is made and joins the chain after the red
	// one.
	G3DMaterialSet* blueSet = renderer->CreateTeamColourMaterialSet(redSet, 1, blue);
	ASSERT_NE(blueSet, nullptr);
	EXPECT_NE(blueSet, redSet);
	EXPECT_EQ(redSet->nextVariant, blueSet);
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(set, 1, blue), blueSet);
	// The copy keeps its own reference: a holder's release does not destroy it.
	const size_t sets = renderer->materialSets.size();
	// Plays a holder: the count goes from 1 to 2 and back to 1. It ends at 1 because the repeated
	// lookups above added no references.
	++redSet->refCount;
	renderer->ReleaseMaterialSet(redSet);
	EXPECT_EQ(redSet->refCount, 1u);
	EXPECT_EQ(renderer->materialSets.size(), sets);
	EXPECT_EQ(renderer->CreateTeamColourMaterialSet(set, 1, red), redSet);
}

TEST_F(MaterialSets, MergingDuplicatesRenumbersTheTable)
{
	G3DTexture* t = renderer->LoadTexture("t.bmp", nullptr, 0, 0);
	G3DMaterialSet* set = Set();
	const G3DMaterial list[5] = {Material(2, 0x11, t), Material(2, 0x22, t), Material(2, 0x11, t),
		Material(2, 0x22, t), Material(3, 0x11, t)};
	set->SetMaterials(list, 5);
	// The table is now 4, 1, 2, 3, 4. Materials 2 and 3 repeat 0 and 1, while 4 differs in its
	// flags and moves down to 2. Entries follow their materials, giving 2, 1, 0, 1, 2; the number
	// of frames stays 5.
	set->frameTable[0] = 4;
	set->MergeDuplicates();
	ASSERT_EQ(set->count, 3u);
	EXPECT_EQ(set->materials[0].colour2, 0x11u);
	EXPECT_EQ(set->materials[1].colour2, 0x22u);
	EXPECT_EQ(set->materials[2].flags, 3u);
	EXPECT_EQ(Table(*set), (std::vector<std::uint32_t>{2, 1, 0, 1, 2}));
	EXPECT_TRUE(set->IsValid());

	G3DMaterialSet* same = Set();
	const G3DMaterial alike[3] = {Material(2, 0x11, t), Material(2, 0x11, t), Material(2, 0x11, t)};
	same->SetMaterials(alike, 3);
	// When one material is left the table is dropped as well, as for a set made with a single
	// material.
	same->MergeDuplicates();
	EXPECT_EQ(same->count, 1u);
	EXPECT_EQ(same->frameCount, 0u);
	EXPECT_EQ(same->frameTable, nullptr);
}

// ---- activation on the device ----

namespace {

// The field order has to match FVF_TEXTURED_2D, since the device reads the raw bytes: 4 floats, a
// colour and 2 floats, 28 bytes without gaps. With rhw the positions are already in screen pixels.
struct TexturedVertex {
	float x, y, z, rhw;
	std::uint32_t diffuse;
	float u, v;
};

class MaterialDrawing : public Render2DTest {
protected:
	// Draws a 20 x 20 square with its top left corner at (x, y), using whatever material was
	// activated last. The texture spans it once.
	void Quad(float x, float y, std::uint32_t colour)
	{
		// Top left, bottom left, top right, bottom right: counter-clockwise, not culled.
		const TexturedVertex v[4] = {{x, y, 0, 1, colour, 0, 0}, {x, y + 20, 0, 1, colour, 0, 1},
			{x + 20, y, 0, 1, colour, 1, 0}, {x + 20, y + 20, 0, 1, colour, 1, 1}};
		// The 2 counts triangles, not vertices: a strip of 4 vertices makes 2.
		renderer->DrawPrimitiveUP(PrimitiveType::TriangleStrip, G3D::FVF_TEXTURED_2D, v, 2, sizeof(TexturedVertex));
	}
};

}  // namespace

TEST_F(MaterialDrawing, ActivatedMaterialSetsBlendingAddressingAndTexture)
{
	G3DTexture* red = MakeSheet("red", 8, 8, 0xFFFF0000);
	G3DMaterial opaque;
	opaque.texture = red;
	G3DMaterial additive;
	additive.texture = red;
	additive.flags = 4 | 0x10000 | 0x80000;  // one plus one; U wrap, V mirror
	G3DMaterial untextured;
	untextured.flags = 2;

	// An argument of 1 leaves the material its own blend mode; the call with 0 near the end forces
	// that mode.
	opaque.Activate(1);
	EXPECT_EQ(renderer->lastMaterial, &opaque);
	EXPECT_FALSE(renderer->alphaBlend);
	// Address mode 3 is clamp, used when no address flags are set; 1 is wrap and 2 is mirror.
	EXPECT_EQ(renderer->stages[0].addressU, 3);
	EXPECT_EQ(renderer->stages[0].addressV, 3);
	EXPECT_EQ(renderer->stages[0].boundTexture, red);
	Quad(100, 100, 0xFFFFFFFF);

	additive.Activate(1);
	EXPECT_TRUE(renderer->alphaBlend);
	EXPECT_EQ(renderer->blendMode, 4u);
	EXPECT_EQ(renderer->stages[0].addressU, 1);
	EXPECT_EQ(renderer->stages[0].addressV, 2);
	Quad(200, 100, 0xFFFFFFFF);

	untextured.Activate(1);
	// The texture of the previous material must be unbound, or the green square would be drawn
	// with red.
	EXPECT_EQ(renderer->stages[0].boundTexture, nullptr);
	Quad(300, 100, 0xFF00FF00);

	// Re-activating the current material binds its texture again after a clear.
	opaque.Activate(1);
	// The renderer still remembers this material as current, so Activate must look at the bound
	// texture too. Otherwise the white square below would come out white instead of red.
	renderer->ClearTexture();
	opaque.Activate(1);
	EXPECT_EQ(renderer->stages[0].boundTexture, red);
	Quad(400, 100, 0xFFFFFFFF);

	// With texturing off a textured material draws its vertex colour.
	renderer->texturesEnabled = false;
	// The material is already the current one, so the remembered state is dropped to have it
	// applied anew under the changed setting.
	renderer->InvalidateStateCache();
	opaque.Activate(1);
	EXPECT_EQ(renderer->stages[0].boundTexture, nullptr);
	Quad(500, 100, 0xFF0000FF);
	renderer->texturesEnabled = true;

	// A forced mode replaces the material's own and always blends.
	additive.Activate(0);
	EXPECT_EQ(renderer->blendMode, 0u);
	EXPECT_TRUE(renderer->alphaBlend);
	Finish();

	EXPECT_EQ(At(110, 110), 0xFF0000u);
	// The texture adds nothing to green and blue, so the background's 0x20 and 0x30 remain while
	// red is full.
	EXPECT_EQ(At(210, 110), 0xFF2030u);  // red added to the cleared frame
	EXPECT_EQ(At(310, 110), 0x00FF00u);
	EXPECT_EQ(At(410, 110), 0xFF0000u);
	EXPECT_EQ(At(510, 110), 0x0000FFu);
	// A point between the first two squares: the background must be untouched.
	EXPECT_EQ(At(150, 110), CLEAR_RGB);
}

TEST_F(MaterialDrawing, ActivateFrameDrawsTheMaterialOfTheKey)
{
	G3DTexture* red = MakeSheet("red", 8, 8, 0xFFFF0000);
	G3DTexture* green = MakeSheet("green", 8, 8, 0xFF00FF00);
	G3DMaterialSet* set = renderer->CreateMaterialSet();
	G3DMaterial list[2];
	list[0].texture = red;
	list[1].texture = green;
	// Two materials get the table 0, 1, so here a key equals its material number.
	set->SetMaterials(list, 2);
	set->ActivateFrame(1);
	Quad(100, 100, 0xFFFFFFFF);
	set->ActivateFrame(0);
	Quad(200, 100, 0xFFFFFFFF);
	// Wrapping would give 9 % 2 = 1, the green material. Red at the third square shows that
	// ActivateFrame follows the clamped rule, unlike GetFrameMaterial.
	set->ActivateFrame(9);  // beyond the table: material 0
	Quad(300, 100, 0xFFFFFFFF);
	// The frame has to be finished before its pixels are read back.
	Finish();
	EXPECT_EQ(At(110, 110), 0x00FF00u);
	EXPECT_EQ(At(210, 110), 0xFF0000u);
	EXPECT_EQ(At(310, 110), 0xFF0000u);
}
