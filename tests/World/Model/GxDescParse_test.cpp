// "gxdesc.ini" read into the model file names, the model descriptions and the attack
// descriptions: every model key and attack key with the lookup rules a data author relies
// on, the "[Files]" section's count and its place in the file, attack sections without
// their missile or explosion, and words longer than their buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Sound/SoundNames.h"
#include "World/Model/GxDescTestSupport.h"

using namespace gxdesc_test;
using gxdesc_writer::FileNames;
using gxdesc_writer::PartFile;
using gxdesc_writer::Section;
using gxdesc_writer::WriteTextFile;
using gxdesc_writer::WriteXfi;

namespace {

const std::map<int, std::string> MODELS = {
	{0, "legs01.gx"}, {1, "Tank.gx"}, {2, "scaled.gx"}, {3, "blank.gx"}, {4, "cycle.gx"}, {5, "red.gx"},
	{6, "two.gx"}, {7, "full.gx"}, {8, "pair.gx"}, {9, "nullpair.gx"}, {10, "badpair.gx"},
	{11, "nolight.gx"}, {12, "typeonly.gx"}, {13, "lit.gx"}, {14, "pillar.gx"}, {15, "nosection.gx"},
	{16, "shot.bmp"}, {17, "noxfi.gx"}, {20, "missile.gx"}, {21, "boom.bmp"}, {22, "rocket.gx"},
};

const std::vector<Section> MODEL_SECTIONS = {
	{"tank.GX", {"anispeed=3"}},
	{"scaled.gx", {"scale=2 // twice as large"}},
	{"blank.gx", {" scale=2"}},
	{"cycle.gx", {"auracycle=2"}},
	{"red.gx", {"aura=255 0 0"}},
	{"two.gx", {"aura=255 0"}},
	{"full.gx", {"tail=huge", "aura=10 20 30 40", "aura2=1 2 3", "aurascale=1.5 2", "auramaterial=2",
					"auratype=s62 S64 s69"}},
	{"pair.gx", {"pair=RED.gx", "tail=\xC1\xDF\xB0\xA3"}},  // the text table's word for a medium tail
	{"nullpair.gx", {"anispeed=fast", "pair=NULL", "tail=small"}},
	{"badpair.gx", {"pair=nothing.gx", "tail=tiny"}},
	{"nolight.gx", {"anispeed=0.5"}},
	{"typeonly.gx", {"lighttype=parabola"}},
	{"lit.gx", {"lightcolor=10 20 30", "lighttype=pulse 0.5 2", "lightsize=-2", "lightdiffusechange=1",
				   "lighttime=0.25"}},
	{"pillar.gx", {"lightcolor=1 2 3 4", "lightpillar=1"}},
	{"TANK.gx", {"anispeed=9"}},  // a second header of a name is never read
};

std::vector<Section> AttackSections()
{
	return {
		{"APNormal", {"attacktypecount=300", "missile=missile.gx a-mob225.wav 0.5", "explosion=boom.bmp effect_end.wav",
						 "gxname=legs01.gx", "explosionrotation=90", "missilecount=0", "missilespeed=25",
						 "magazine=3", "missilemove=m3 HOMING"}},
		// three types asked, two given
		{"AP1", {"attacktypecount=3 sequence 5", "missile=missile.gx", "missile1=rocket.gx", "explosion=boom.bmp",
					"explosion1=boom.bmp", "gxname=legs01.gx", "missilecount1=7"}},
		// the second record keeps the first's models and sounds where it names NULL
		{"AP2", {"attacktypecount=4 location", "missile=missile.gx a-mob225.wav", "missile1=NULL NULL",
					"explosion=boom.bmp effect_end.wav", "explosion1=NULL", "gxname=legs01.gx"}},
		// the motion above the missile: the missile lookup finds the motion's line
		{"AP3", {"attacktypecount=1 transform 40", "missilemove=\xC6\xF7\xB9\xB0 roll", "missile=rocket.gx",
					"explosion=boom.bmp", "missileparam=45 1 2", "gxname=legs01.gx"}},
		// the light's curve word, a negative size for a pillar
		{"AP4", {"attacktypecount=1 respective", "missile=rocket.gx", "explosion=boom.bmp", "gxname=nothing.gx",
					"lighttype=\xC1\xF8\xB5\xBF 0.5 2", "lightsize=-2", "lightcolor=10 20 30"}},
		// no light key at all, and an unknown mode word
		{"AP5", {"attacktypecount=1 bogus", "missile=rocket.gx", "explosion=boom.bmp"}},
		// no explosion: this attack has no types, the others are still read
		{"AP6", {"attacktypecount=1 sync", "missile=rocket.gx", "gxname=legs01.gx"}},
		// the second record has an explosion but no missile
		{"AP7", {"attacktypecount=2 sync", "missile=rocket.gx", "explosion=boom.bmp", "explosion1=boom.bmp",
					"gxname=legs01.gx"}},
		// only a light time: the record keeps a light of the default size
		{"AP8", {"missile=rocket.gx", "explosion=boom.bmp", "lighttime=0.5", "gxname=legs01.gx"}},
	};
}

void WriteModels()
{
	for (const auto& [id, name] : MODELS) {
		const std::string base = name.substr(0, name.find('.'));
		if (name.ends_with(".gx") && name != "noxfi.gx")
			WriteTextFile(base + ".xfi", WriteXfi(PartFile{"-1", {}, {}, {}, {}}));
	}
	// The shooter's attack animation: action 5 from frame 31 to 45.
	WriteTextFile("legs01.xfi",
		WriteXfi(PartFile{"legs", 1, {gxdesc_writer::RowTranslation(0, 1, 0)}, {{0, 0, 30}, {5, 31, 45}}, {}}));
}

class GxDescParse : public Fixture {};

}  // namespace

TEST_F(GxDescParse, ModelSectionsGiveTheirDescriptions)
{
	std::vector<Section> sections = MODEL_SECTIONS;
	WriteModels();
	WriteIni(FileNames(MODELS), sections);
	ASSERT_TRUE(ParseGxDesc());

	struct Case {
		int id;
		float aniSpeed, scale;
		std::int32_t pair;
		std::uint32_t flags, auraColour, auraColour2;
		float auraScale, auraScale2, auraCycle;
		std::int32_t auraPeriod, auraMaterial;
	};
	const Case cases[] = {
		// another letter case still finds the section; the later header is not read
		{1, 3.0f, 1, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{2, 1, 2.0f, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{3, 1, 1.0f, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},  // a key must start the line
		{4, 1, 1, -1, GXDesc::AURA, 0xFFFFFFFF, 0, 1, 1.1f, 0.002f, 500, 1},
		{5, 1, 1, -1, GXDesc::AURA, 0xFFFF0000, 0, 1, 1.1f, 0.001f, 1000, 1},
		{6, 1, 1, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},  // two numbers are no colour
		{7, 1, 1, -1, GXDesc::LARGE_TAIL | GXDesc::AURA | 0x1000000 | 0x4000000 | 0x30000000, 0x280A141E,
			0xFF010203, 1.5f, 2.0f, 0.001f, 1000, 2},
		{8, 1, 1, 5, GXDesc::MEDIUM_TAIL, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{9, 1.0f, 1, -1, GXDesc::SMALL_TAIL, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{10, 1, 1, -1, GXDesc::SMALL_TAIL, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{11, 0.5f, 1, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 1},
		{15, 1, 1, -1, 0, 0xFFFFFFFF, 0, 1, 1.1f, 0.001f, 1000, 0},  // no section: the construction values
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(ModelFileNames[c.id]);
		const GXDesc& d = GxDescs[c.id];
		EXPECT_FLOAT_EQ(d.aniSpeed, c.aniSpeed);
		EXPECT_FLOAT_EQ(d.scale, c.scale);
		EXPECT_EQ(d.pair, c.pair);
		EXPECT_EQ(d.flags, c.flags);
		EXPECT_EQ(d.auraColour, c.auraColour);
		EXPECT_EQ(d.auraColour2, c.auraColour2);
		EXPECT_FLOAT_EQ(d.auraScale, c.auraScale);
		EXPECT_FLOAT_EQ(d.auraScale2, c.auraScale2);
		EXPECT_FLOAT_EQ(d.auraCycle, c.auraCycle);
		EXPECT_EQ(d.auraPeriod, c.auraPeriod);
		EXPECT_EQ(d.auraMaterial, c.auraMaterial);
	}
	EXPECT_TRUE(HasTrace("badpair.gx's pair frame name is missing."));
	EXPECT_EQ(Traces().size(), 1u);

	// Lights: none without a light key; a curve word alone gives the default light.
	EXPECT_EQ(GxDescs[11].light, nullptr);
	ASSERT_NE(GxDescs[12].light, nullptr);
	EXPECT_EQ(GxDescs[12].light->kind, 0);
	EXPECT_FLOAT_EQ(GxDescs[12].light->size, 1.0f);
	EXPECT_EQ(GxDescs[12].light->colour, 0x00FFFFFFu);
	ASSERT_NE(GxDescs[13].light, nullptr);
	const LightDesc& lit = *GxDescs[13].light;
	EXPECT_EQ(lit.colour, 0xFF0A141Eu);
	EXPECT_EQ(lit.kind, 5 | LightDesc::PILLAR | LightDesc::DIFFUSE_CHANGE);
	EXPECT_FLOAT_EQ(lit.size, 2.0f);
	EXPECT_FLOAT_EQ(lit.time, 0.25f);
	EXPECT_FLOAT_EQ(lit.param1, 0.5f);
	EXPECT_FLOAT_EQ(lit.param2, 2.0f);
	ASSERT_NE(GxDescs[14].light, nullptr);
	EXPECT_EQ(GxDescs[14].light->kind, LightDesc::PILLAR);
	EXPECT_EQ(GxDescs[14].light->colour, 0x00FFFFFFu);  // four numbers are no light colour

	// The part files: read for every model, missing only where the model has none.
	EXPECT_EQ(GxDescs[0].slot, 0);
	EXPECT_EQ(GxDescs[0].actionCount, 2);
	ASSERT_EQ(dialogs.Texts().size(), 1u);
	EXPECT_NE(dialogs.Texts()[0].find(L"XFI Load Error(noxfi.xfi)."), std::wstring::npos);
	EXPECT_EQ(FindModelId("SHOT.BMP"), 16);
	EXPECT_EQ(FindModelId("shot"), NO_MODEL);
}

TEST_F(GxDescParse, AttackSectionsGiveTheirTypes)
{
	WriteModels();
	WriteIni(FileNames(MODELS), AttackSections());
	ASSERT_TRUE(ParseGxDesc());
	const int mobSound = FindSoundId("a-mob225.wav");
	const int endSound = FindSoundId("effect_end.wav");
	ASSERT_NE(mobSound, -1);
	ASSERT_NE(endSound, -1);

	struct Case {
		const char* section;
		std::uint32_t typeCount;
		std::uint16_t mode, modeParam;
		std::uint32_t records;
	};
	const Case cases[] = {
		{"APNormal", 1, 0, 0, 1},  // a count above 255 is 1
		{"AP1", 3, 2, 5, 2},
		{"AP2", 4, 1, 0, 2},
		{"AP3", 1, 3, 40, 1},
		{"AP4", 1, 4, 0, 1},
		{"AP5", 1, 4, 0, 1},
		{"AP6", 0, 0, 0, 0},  // no explosion: no types
		{"AP7", 0, 0, 0, 0},  // no missile in the second record
		{"AP8", 1, 0, 0, 1},
		{"AP9", 0, 0, 0, 0},  // no section
	};
	for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.section);
		ASSERT_STREQ(AttackNames[i], c.section);
		const AttackDescription* a = GetAttackDescription(FIRST_ATTACK_ID + i);
		ASSERT_EQ(a, &AttackDescriptions[i]);
		EXPECT_EQ(a->typeCount, c.typeCount);
		EXPECT_EQ(a->mode, c.mode);
		EXPECT_EQ(a->modeParam, c.modeParam);
		EXPECT_EQ(a->types.Count(), c.records);
		if (c.records == 0) {
			EXPECT_EQ(a->types.At(0), nullptr);
		}
	}

	const AttackType& normal = *AttackDescriptions[0].types.At(0);
	EXPECT_EQ(normal.missileModel, 20);
	EXPECT_EQ(normal.missileSound, mobSound);
	EXPECT_FLOAT_EQ(normal.missileScale, 0.5f);
	EXPECT_EQ(normal.explosionModel, 21);
	EXPECT_EQ(normal.explosionSound, endSound);
	EXPECT_FLOAT_EQ(normal.explosionRotation, 1.5707963f);
	EXPECT_EQ(normal.attackDelay, 33 * (45 - 31));
	EXPECT_EQ(normal.missileCount, 1);
	EXPECT_FLOAT_EQ(normal.missileSpeed, 25.0f);
	EXPECT_FLOAT_EQ(normal.magazine, 3.0f);
	EXPECT_EQ(normal.moveKind, 3);
	EXPECT_EQ(normal.moveOption, 7);
	EXPECT_FLOAT_EQ(normal.lightSize, 0.0f);  // no light
	EXPECT_FLOAT_EQ(normal.lightTime, 0.2f);
	EXPECT_EQ(normal.lightColour, 0x00FFFFFFu);

	// Records beyond the first: their own keys, the first record's ids where they name NULL.
	const AttackTypeTable& one = AttackDescriptions[1].types;
	EXPECT_EQ(one.At(0)->missileModel, 20);
	EXPECT_EQ(one.At(1)->missileModel, 22);
	EXPECT_EQ(one.At(1)->missileCount, 7);
	EXPECT_EQ(one.At(2), one.At(0));  // the table wraps
	EXPECT_FLOAT_EQ(one.At(1)->explosionRotation, 6.2831855f);
	const AttackTypeTable& two = AttackDescriptions[2].types;
	EXPECT_EQ(two.At(1)->missileModel, 20);
	EXPECT_EQ(two.At(1)->missileSound, mobSound);
	EXPECT_EQ(two.At(1)->explosionModel, 21);
	EXPECT_EQ(two.At(1)->explosionSound, endSound);
	EXPECT_EQ(two.At(0)->moveKind, 2);

	// The motion line above the missile line answers the missile lookup.
	const AttackType& lob = *AttackDescriptions[3].types.At(0);
	EXPECT_EQ(lob.missileModel, -1);
	EXPECT_TRUE(HasTrace("AP3's missile frame name is missing."));
	EXPECT_EQ(lob.moveKind, 8);
	EXPECT_EQ(lob.moveOption, 1);
	EXPECT_NEAR(lob.moveParam1, 1.0f, 1e-5);  // tan(45 degrees)
	EXPECT_FLOAT_EQ(lob.moveParam2, 1.0f);
	EXPECT_FLOAT_EQ(lob.moveParam3, 2.0f);

	const AttackType& pulse = *AttackDescriptions[4].types.At(0);
	EXPECT_EQ(pulse.lightKind, 5 | AttackType::PILLAR);
	EXPECT_FLOAT_EQ(pulse.lightSize, 2.0f);
	EXPECT_FLOAT_EQ(pulse.lightParam1, 0.5f);
	EXPECT_FLOAT_EQ(pulse.lightParam2, 2.0f);
	EXPECT_EQ(pulse.lightColour, 0xFF0A141Eu);
	EXPECT_EQ(pulse.attackDelay, 0);
	EXPECT_TRUE(HasTrace("AP4's gxname frame name is missing."));
	EXPECT_TRUE(HasTrace("GXDESC file AP5 gxname description is missing."));
	EXPECT_FLOAT_EQ(AttackDescriptions[5].types.At(0)->lightSize, 0.0f);
	EXPECT_FLOAT_EQ(AttackDescriptions[8].types.At(0)->lightSize, 3.0f);
	EXPECT_FLOAT_EQ(AttackDescriptions[8].types.At(0)->lightTime, 0.5f);
	EXPECT_TRUE(HasTrace("GXDESC file AP6 explosion description is missing."));
	EXPECT_TRUE(HasTrace("GXDESC file AP7 missile description is missing."));

	EXPECT_EQ(GetAttackDescription(31), nullptr);
	EXPECT_EQ(GetAttackDescription(129), &AttackDescriptions[97]);
	EXPECT_EQ(GetAttackDescription(130), nullptr);
	EXPECT_STREQ(AttackNames[97], "APNMOB21");
}

TEST_F(GxDescParse, TheFilesSectionCountsWhereverItStands)
{
	struct Case {
		const char* name;
		int entries;
		bool last;             // the section ends the file
		bool parsed;           // every model id got a name
		bool countDialog;      // the count is not 668
	};
	const Case cases[] = {
		{"complete, last", 668, true, true, false},
		{"complete, then sections", 668, false, true, false},
		{"short, last", 600, true, false, true},
		{"long, then sections", 670, false, true, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ResetTables();
		DialogCapture::Texts().clear();
		std::vector<Section> sections;
		if (!c.last)
			sections.push_back({"free000.bmp", {"scale=3"}});
		WriteIni(FileNames({}, c.entries), sections);
		EXPECT_EQ(GxDescStore::Load() ? GxDescStore::CountFiles() : -1, c.entries);
		EXPECT_EQ(ParseGxDesc(), c.parsed);
		EXPECT_EQ(DialogCapture::Texts().size(), c.countDialog ? 1u : 0u);
		if (c.countDialog && !DialogCapture::Texts().empty()) {
			EXPECT_NE(DialogCapture::Texts()[0].find(L"the model list is not complete"), std::wstring::npos);
		}
		EXPECT_STREQ(ModelFileNames[0], "free000.bmp");
		EXPECT_STREQ(ModelFileNames[599], "free599.bmp");
		EXPECT_STREQ(ModelFileNames[667], c.parsed ? "free667.bmp" : "");
		EXPECT_FLOAT_EQ(GxDescs[0].scale, c.parsed && !c.last ? 3.0f : 1.0f);
	}
}

TEST_F(GxDescParse, StoreLookupsOfTheFilesSection)
{
	WriteTextFile("gxdesc.ini",
		"[Other]\n"
		"x=1\n"
		"[files]\n"
		"a.gx\n"
		"  b.gx ; indented\n"
		"[Files]\n"
		"c.gx\n");
	ASSERT_TRUE(GxDescStore::Load());
	// The first header counts, up to the next header; entries run on across headers.
	EXPECT_EQ(GxDescStore::CountFiles(), 2);
	EXPECT_STREQ(GxDescStore::GetFilesEntry(0), "a.gx");
	EXPECT_STREQ(GxDescStore::GetFilesEntry(1), "  b.gx ");
	EXPECT_STREQ(GxDescStore::GetFilesEntry(2), "[Files]");
	EXPECT_STREQ(GxDescStore::GetFilesEntry(3), "c.gx");  // the last line of the file
	EXPECT_EQ(GxDescStore::GetFilesEntry(4), nullptr);
	EXPECT_EQ(GxDescStore::GetFilesEntry(-1), nullptr);

	WriteTextFile("gxdesc.ini", "[Other]\nx=1\n");
	ASSERT_TRUE(GxDescStore::Load());
	EXPECT_EQ(GxDescStore::CountFiles(), 0);
	EXPECT_EQ(GxDescStore::GetFilesEntry(0), nullptr);
	std::remove("gxdesc.ini");
	EXPECT_FALSE(ParseGxDesc());
}

TEST_F(GxDescParse, LongWordsStayWithinTheirBuffers)
{
	const std::string longName(300, 'n');
	std::map<int, std::string> named = {{0, longName + ".gx"}, {1, "ok.bmp"}};
	WriteIni(FileNames(named),
		{{"APNormal", {"attacktypecount=1 " + std::string(400, 's') + " 3", "missile=" + std::string(600, 'm'),
						  "explosion=" + std::string(500, 'e') + " " + std::string(300, 'w'), "gxname=ok.bmp"}}});
	ASSERT_TRUE(ParseGxDesc());
	// A name is cut to its field.
	EXPECT_EQ(std::string(ModelFileNames[0]), longName.substr(0, MODEL_FILE_NAME_BYTES - 1));
	EXPECT_STREQ(ModelFileNames[1], "ok.bmp");
	const AttackDescription& a = AttackDescriptions[0];
	ASSERT_EQ(a.types.Count(), 1u);
	EXPECT_EQ(a.types.At(0)->missileModel, -1);
	EXPECT_EQ(a.types.At(0)->explosionModel, -1);
	EXPECT_TRUE(HasTrace("APNormal's missile frame name is missing."));
}
