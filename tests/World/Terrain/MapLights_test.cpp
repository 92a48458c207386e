// The map lights: reading ".lmap" files (every field, short and damaged files), placing the
// lights with their groups and textures, the pulse, colour fade and chase over given ticks,
// clearing on the next load, and the lights handed to the ground drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Util/WorldCalls.h"
#include "World/LmapWriter.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "World/Terrain/MapLights.h"

namespace {

using Unit = MapLightMap::light_unit_t;

// A renderer without a device: its texture cache keeps names and references only.
class MapLightsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		folder = std::filesystem::temp_directory_path() /
			(std::string("MapLights_") + info->test_suite_name() + "_" + info->name());
		std::filesystem::remove_all(folder);
		std::filesystem::create_directories(folder);
	}
	void TearDown() override
	{
		lights.Clear();
		renderer.reset();
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
	}

	std::string WriteFile(const std::vector<std::uint8_t>& bytes, const std::string& name = "map.lmap")
	{
		const std::filesystem::path path = folder / name;
		std::ofstream out(path, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		return path.string();
	}
	void LoadBytes(const std::vector<std::uint8_t>& bytes)
	{
		BinFileIn_forZelt stream;
		ASSERT_TRUE(stream.Open(WriteFile(bytes).c_str()));
		lights.Load(stream);
	}
	void LoadAndPlace(const std::vector<LmapRecord>& records, std::uint32_t now = 5000)
	{
		ASSERT_TRUE(lights.LoadFile(WriteFile(LmapWriter::Write(records)).c_str(), now));
	}
	G3DTexture* FindTexture(const std::string& name) const
	{
		for (G3DTexture* texture : renderer->textures) {
			if (texture->name == name)
				return texture;
		}
		return nullptr;
	}
	// Which lights are lit, as 1-based positions.
	std::set<int> LitSet() const
	{
		std::set<int> lit;
		for (std::uint32_t i = 0; i < lights.UnitCount(); ++i) {
			if (lights.Units()[i].lit != 0)
				lit.insert(static_cast<int>(i) + 1);
		}
		return lit;
	}
	// The lit sets over updates every 100 ms from start, consecutive repeats dropped.
	std::vector<std::set<int>> LitSequence(std::uint32_t start, int steps)
	{
		std::vector<std::set<int>> sequence;
		for (int k = 1; k <= steps; ++k) {
			lights.Update(start + static_cast<std::uint32_t>(k) * 100);
			const std::set<int> lit = LitSet();
			if (sequence.empty() || sequence.back() != lit)
				sequence.push_back(lit);
		}
		return sequence;
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	MapLightMap lights;
	std::filesystem::path folder;
};

LmapRecord FullRecord()
{
	LmapRecord r;
	r.groupId = 0x01020304;
	r.groupIndex = 7;
	r.follower = 1;
	r.pulseSteps = 3;
	r.pulsePeriod = 10;
	r.radiusStep = 0.5f;
	r.baseRadius = 6.0f;
	r.x = 12.5f;
	r.y = 3.0f;
	r.z = -4.25f;
	r.red = 0x11;
	r.green = 0x22;
	r.blue = 0x33;
	r.alpha = 0x44;
	r.textureName = "lamp.bmp";
	r.chase = 1;
	r.onSeconds = 1.5f;
	r.offSeconds = 0.25f;
	r.startsLit = 1;
	r.chaseMode = 2;
	r.colourPulse = 2;
	return r;
}

LmapRecord Light(std::uint32_t group, std::uint32_t index, bool follower, const std::string& texture = "lamp.bmp")
{
	LmapRecord r;
	r.groupId = group;
	r.groupIndex = index;
	r.follower = follower ? 1 : 0;
	r.baseRadius = 5.0f;
	r.red = 200;
	r.green = 100;
	r.alpha = 255;
	r.textureName = follower ? "" : texture;
	return r;
}

LmapRecord Chaser(std::uint32_t index, bool leads, std::uint32_t mode)
{
	LmapRecord r = Light(9, index, !leads);
	r.chase = 1;
	r.startsLit = leads ? 1 : 0;
	r.onSeconds = 1.0f;
	r.offSeconds = 0.5f;
	r.chaseMode = mode;
	return r;
}

}  // namespace

TEST(LmapWriter, WritesTheSameBytesAsThePythonWriter)
{
	// tools/lmap_writer.py checks its own output against the same bytes.
	LmapRecord r = FullRecord();
	r.textureName = "ab";
	const auto bytes = LmapWriter::Write({r});
	std::string hex;
	for (const std::uint8_t b : bytes) {
		const char digits[] = "0123456789abcdef";
		hex += digits[b >> 4];
		hex += digits[b & 15];
	}
	EXPECT_EQ(hex,
		"01000000" "04030201" "07000000" "01" "03000000" "0a000000" "0000003f" "0000c040"
		"00004841" "00004040" "000088c0" "11223344" "02" "6162" "01" "0000c03f" "0000803e"
		"01" "02000000" "02");
}

TEST_F(MapLightsTest, LoadReadsEveryFieldInFileOrder)
{
	LmapRecord second = Light(5, 2, true);
	second.textureName = std::string(255, 'n');
	LoadBytes(LmapWriter::Write({FullRecord(), second}));
	ASSERT_EQ(lights.LoadingCount(), 2u);
	const Unit& u = lights.LoadingAt(0);
	EXPECT_EQ(u.groupId, 0x01020304u);
	EXPECT_EQ(u.groupIndex, 7u);
	EXPECT_EQ(u.follower, 1);
	EXPECT_EQ(u.pulseSteps, 3u);
	EXPECT_EQ(u.pulsePeriod, 10u);
	EXPECT_FLOAT_EQ(u.radiusStep, 0.5f);
	EXPECT_FLOAT_EQ(u.baseRadius, 6.0f);
	EXPECT_FLOAT_EQ(u.x, 12.5f);
	EXPECT_FLOAT_EQ(u.y, 3.0f);
	EXPECT_FLOAT_EQ(u.z, -4.25f);
	EXPECT_EQ(u.fileColour, 0x44112233u);
	EXPECT_STREQ(u.textureName, "lamp.bmp");
	EXPECT_EQ(u.chase, 1);
	EXPECT_FLOAT_EQ(u.onSeconds, 1.5f);
	EXPECT_FLOAT_EQ(u.offSeconds, 0.25f);
	EXPECT_EQ(u.startsLit, 1);
	EXPECT_EQ(u.chaseMode, 2u);
	EXPECT_EQ(u.colourPulse, 2);
	// Nothing the file does not carry is set before placing.
	EXPECT_EQ(u.texture, nullptr);
	EXPECT_EQ(u.lit, 0);
	EXPECT_EQ(u.radius, 0.0f);
	// A name of the longest length keeps its terminator.
	EXPECT_EQ(std::string(lights.LoadingAt(1).textureName), std::string(255, 'n'));
	EXPECT_EQ(lights.LoadingAt(1).groupId, 5u);
}

TEST_F(MapLightsTest, ShortFilesKeepWhatWasReadAndLeaveTheRestZero)
{
	const LmapRecord full = FullRecord();
	const auto bytes = LmapWriter::Write({full, full});
	const std::size_t record = LmapWriter::RecordSize(full);
	struct Case {
		std::size_t size;
		std::size_t records;
		std::uint32_t groupId;      // of the last record begun
		std::uint32_t fileColour;   // of the last record begun
		std::uint8_t colourPulse;   // of the last record begun
	};
	const Case cases[] = {
		{0, 0, 0, 0, 0},
		{3, 0, 0, 0, 0},                                 // no whole count
		{4, 0, 0, 0, 0},                                 // the count alone
		{6, 1, 0, 0, 0},                                 // a record begun, its first field short
		{8, 1, 0x01020304, 0, 0},                        // the group id alone
		{4 + 36 + 2, 1, 0x01020304, 0, 0},               // inside the colour
		{4 + record - 1, 1, 0x01020304, 0x44112233, 0},  // all but the last byte
		{4 + record, 1, 0x01020304, 0x44112233, 2},
		{4 + record + 1, 2, 0, 0, 0},
		{bytes.size() - 1, 2, 0x01020304, 0x44112233, 0},
		{bytes.size(), 2, 0x01020304, 0x44112233, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.size);
		LoadBytes({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.size)});
		ASSERT_EQ(lights.LoadingCount(), c.records);
		if (c.records == 0)
			continue;
		const Unit& last = lights.LoadingAt(c.records - 1);
		EXPECT_EQ(last.groupId, c.groupId);
		EXPECT_EQ(last.fileColour, c.fileColour);
		EXPECT_EQ(last.colourPulse, c.colourPulse);
	}
}

TEST_F(MapLightsTest, CountsAreBoundedByTheBytesLeft)
{
	const LmapRecord r = Light(1, 1, false);
	struct Case {
		std::uint32_t count;
		std::size_t written;
		std::size_t expected;
	};
	const Case cases[] = {
		{0, 2, 0},
		{1, 2, 1},
		{2, 2, 2},
		{3, 2, 2},
		{1000000, 2, 2},
		{0xFFFFFFFFu, 3, 3},
		{0xFFFFFFFFu, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.count);
		LoadBytes(LmapWriter::Write(std::vector<LmapRecord>(c.written, r), c.count));
		EXPECT_EQ(lights.LoadingCount(), c.expected);
	}
	// Trailing bytes beyond a whole record begin one more record of zeros, and no more.
	auto bytes = LmapWriter::Write({r}, 0xFFFFFFFFu);
	bytes.push_back(0x2A);
	LoadBytes(bytes);
	ASSERT_EQ(lights.LoadingCount(), 2u);
	EXPECT_EQ(lights.LoadingAt(1).groupId, 0u);
	EXPECT_EQ(lights.LoadingAt(1).textureName[0], 0);
}

TEST_F(MapLightsTest, PlacingSetsHeightsColoursAndTimers)
{
	LmapRecord steady = Light(1, 1, false);
	steady.y = 7.0f;
	LmapRecord fading = Light(2, 1, false);
	fading.colourPulse = 1;
	LmapRecord chasing = Light(3, 1, false);
	chasing.chase = 1;
	chasing.startsLit = 1;
	chasing.chaseMode = 2;
	LmapRecord dark = Light(4, 1, false);
	dark.red = dark.green = dark.blue = 0;
	dark.colourPulse = 1;
	LoadAndPlace({steady, fading, chasing, dark}, 12345);
	ASSERT_EQ(lights.UnitCount(), 4u);
	EXPECT_EQ(lights.LoadingCount(), 0u);
	const Unit* u = lights.Units();
	// Outside the (empty) field the ground is at 0.
	EXPECT_EQ(u[0].y, 0.0f);
	for (int i = 0; i < 3; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(u[i].colour, 0xFFC86400u);
		EXPECT_EQ(u[i].colourMax, 200);
		EXPECT_EQ(u[i].colourCounter, 200);
		EXPECT_DOUBLE_EQ(u[i].colourStep[0], 1.0);
		EXPECT_DOUBLE_EQ(u[i].colourStep[1], 0.5);
		EXPECT_DOUBLE_EQ(u[i].colourStep[2], 0.0);
		EXPECT_DOUBLE_EQ(u[i].colourNow[0], 200.0);
		EXPECT_EQ(u[i].onTick, 12345u);
		EXPECT_EQ(u[i].offTick, 12345u);
		EXPECT_EQ(u[i].colourFalling, 1);
	}
	EXPECT_EQ(u[0].colourMin, 0);
	EXPECT_EQ(u[1].colourMin, 100);
	EXPECT_EQ(u[0].lit, 1);
	EXPECT_EQ(u[0].tokens, 0u);
	EXPECT_EQ(u[2].lit, 0);
	EXPECT_EQ(u[2].tokens, 1u);
	EXPECT_EQ(u[2].chaseDirection, 2u);
	EXPECT_DOUBLE_EQ(u[3].colourStep[0], 0.0);
	EXPECT_EQ(u[3].colourMax, 0);
}

TEST_F(MapLightsTest, LeadersSpreadTheirSettingsOverTheirGroup)
{
	LmapRecord leader = FullRecord();
	leader.groupId = 1;
	leader.follower = 0;
	leader.textureName = "first.bmp";
	LmapRecord follower = Light(1, 2, true);
	LmapRecord lastLeader = FullRecord();
	lastLeader.groupId = 1;
	lastLeader.follower = 0;
	lastLeader.baseRadius = 9.0f;
	lastLeader.textureName = "second.bmp";
	const LmapRecord orphan = Light(2, 1, true);
	LmapRecord nameless = Light(3, 1, false, "");
	nameless.baseRadius = 2.0f;
	LmapRecord nameless2 = Light(3, 2, true);
	nameless2.baseRadius = 3.0f;
	LoadAndPlace({leader, follower, lastLeader, orphan, nameless, nameless2});
	ASSERT_EQ(lights.UnitCount(), 6u);
	const Unit* u = lights.Units();
	G3DTexture* second = FindTexture("second.bmp");
	ASSERT_NE(second, nullptr);
	// The last leader of a group sets its values, its own position and key aside.
	for (int i = 0; i < 3; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(u[i].texture, second);
		EXPECT_STREQ(u[i].textureName, "second.bmp");
		EXPECT_EQ(u[i].baseRadius, 9.0f);
		EXPECT_EQ(u[i].pulseSteps, 3u);
		EXPECT_EQ(u[i].pulsePeriod, 10u);
		EXPECT_EQ(u[i].radiusStep, 0.5f);
		EXPECT_EQ(u[i].fileColour, 0x44112233u);
		EXPECT_EQ(u[i].colour, 0x44112233u);
		EXPECT_EQ(u[i].onSeconds, 1.5f);
		EXPECT_EQ(u[i].offSeconds, 0.25f);
		EXPECT_EQ(u[i].chase, 1);
		EXPECT_EQ(u[i].chaseMode, 2u);
		EXPECT_EQ(u[i].colourPulse, 2);
	}
	EXPECT_EQ(u[1].groupIndex, 2u);
	EXPECT_EQ(u[1].follower, 1);
	EXPECT_EQ(u[1].startsLit, 0);
	// A follower without a leader, and a group whose leader has no texture name, keep
	// their own values and have no texture.
	EXPECT_EQ(u[3].texture, nullptr);
	EXPECT_EQ(u[3].fileColour, 0xFFC86400u);
	EXPECT_EQ(u[4].texture, nullptr);
	EXPECT_EQ(u[4].baseRadius, 2.0f);
	EXPECT_EQ(u[5].baseRadius, 3.0f);
}

TEST_F(MapLightsTest, TexturesComeFromTheDataLookupByBaseNameAndAreHandedBackOnClear)
{
	LmapRecord a = Light(1, 1, false, "..\\..\\Windows\\lamp.bmp");
	LmapRecord b = Light(2, 1, false, "C:/elsewhere/lamp.bmp");
	LmapRecord c = Light(3, 1, false, "glow.bmp");
	LmapRecord d = Light(4, 1, false, "dir\\");  // nothing left of the name
	LmapRecord e = Light(5, 1, false, "glow.bmp");
	e.groupId = 3;  // a second leader of the first group that uses "glow.bmp"
	LoadAndPlace({a, b, c, d, e});
	G3DTexture* lamp = FindTexture("lamp.bmp");
	G3DTexture* glow = FindTexture("glow.bmp");
	ASSERT_NE(lamp, nullptr);
	ASSERT_NE(glow, nullptr);
	EXPECT_EQ(renderer->textures.size(), 2u);
	EXPECT_EQ(lamp->refCount, 2);
	EXPECT_EQ(glow->refCount, 2);
	EXPECT_EQ(lights.Units()[0].texture, lamp);
	EXPECT_EQ(lights.Units()[3].texture, nullptr);

	// Another user of "lamp.bmp" keeps it after the lights have let go of it.
	G3DTexture* held = renderer->LoadTexture("lamp.bmp");
	lights.Clear();
	EXPECT_EQ(lights.UnitCount(), 0u);
	ASSERT_EQ(renderer->textures.size(), 1u);
	EXPECT_EQ(renderer->textures.front(), held);
	EXPECT_EQ(held->refCount, 1);
	renderer->ReleaseTexture(held);
	EXPECT_TRUE(renderer->textures.empty());
}

TEST_F(MapLightsTest, ANewMapClearsThePreviousLights)
{
	LoadAndPlace({Light(1, 1, false), Light(2, 1, false)});
	ASSERT_EQ(lights.UnitCount(), 2u);
	ASSERT_EQ(renderer->textures.size(), 1u);

	// A map with a light file of its own replaces them.
	LoadAndPlace({Light(1, 1, false, "other.bmp")});
	ASSERT_EQ(lights.UnitCount(), 1u);
	ASSERT_EQ(renderer->textures.size(), 1u);
	EXPECT_EQ(renderer->textures.front()->name, "other.bmp");
	EXPECT_EQ(renderer->textures.front()->refCount, 1);

	// A map without one has no lights at all.
	EXPECT_FALSE(lights.LoadFile((folder / "none.lmap").string().c_str(), 6000));
	EXPECT_EQ(lights.UnitCount(), 0u);
	EXPECT_EQ(lights.LoadingCount(), 0u);
	EXPECT_TRUE(renderer->textures.empty());

	// Loading a stream clears as well, before anything is placed.
	LoadAndPlace({Light(1, 1, false)});
	LoadBytes(LmapWriter::Write({Light(1, 1, false), Light(1, 2, true)}));
	EXPECT_EQ(lights.UnitCount(), 0u);
	EXPECT_EQ(lights.LoadingCount(), 2u);
	EXPECT_TRUE(renderer->textures.empty());
}

TEST_F(MapLightsTest, TexturesOfARendererThatIsGoneAreNotHandedToAnother)
{
	LoadAndPlace({Light(1, 1, false)});
	renderer.reset();
	renderer = std::make_unique<G3D>();
	G3DTexture* own = renderer->LoadTexture("lamp.bmp");
	lights.Clear();
	ASSERT_EQ(renderer->textures.size(), 1u);
	EXPECT_EQ(own->refCount, 1);
	// The new renderer's textures are taken and handed back as usual.
	LoadAndPlace({Light(1, 1, false)});
	EXPECT_EQ(own->refCount, 2);
	lights.Clear();
	EXPECT_EQ(own->refCount, 1);
}

TEST_F(MapLightsTest, PulseStepsTheRadiusEveryPeriod)
{
	LmapRecord r = Light(1, 1, false);
	r.pulseSteps = 3;
	r.pulsePeriod = 10;  // 100 ms
	r.baseRadius = 10.0f;
	r.radiusStep = 1.0f;
	LmapRecord steady = Light(2, 1, false);
	steady.baseRadius = 4.0f;
	LoadAndPlace({r, steady}, 5000);
	struct Step {
		std::uint32_t tick;
		float radius;
	};
	// The last step's tick starts at 0, so the first update already steps.
	const Step steps[] = {{5000, 9}, {5050, 9}, {5099, 9}, {5100, 8}, {5200, 7}, {5300, 8}, {5400, 9},
		{5500, 10}, {5600, 9}, {5700, 8}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.tick);
		lights.Update(s.tick);
		EXPECT_EQ(lights.Units()[0].radius, s.radius);
		EXPECT_EQ(lights.Units()[1].radius, 4.0f);
	}
	// A clock that went back steps too: the distance counts, not its sign.
	lights.Update(5500);
	EXPECT_EQ(lights.Units()[0].radius, 7.0f);
}

TEST_F(MapLightsTest, ColourFadesOneStepPerUpdate)
{
	LmapRecord half = Light(1, 1, false);
	half.colourPulse = 1;
	half.alpha = 0x80;
	LmapRecord black = Light(2, 1, false);
	black.colourPulse = 2;
	black.alpha = 0x80;
	LmapRecord steady = Light(3, 1, false);
	LoadAndPlace({half, black, steady});
	struct Expect {
		int updates;  // in total
		std::uint32_t half;
		std::uint32_t black;
	};
	const Expect table[] = {
		{1, 0x80C76300, 0x80C76300},
		{100, 0x80643200, 0x80643200},
		{150, 0x80964B00, 0x80321900},
		{200, 0x80C86400, 0x80000000},
		{300, 0x80643200, 0x80643200},
		{400, 0x80C86400, 0x80C86400},
	};
	int done = 0;
	for (const Expect& e : table) {
		SCOPED_TRACE(e.updates);
		for (; done < e.updates; ++done)
			lights.Update(6000);
		EXPECT_EQ(lights.Units()[0].colour, e.half);
		EXPECT_EQ(lights.Units()[1].colour, e.black);
		EXPECT_EQ(lights.Units()[2].colour, 0xFFC86400u);
	}
}

TEST_F(MapLightsTest, ChasingGroupsPassTheirTokensOn)
{
	using Sequence = std::vector<std::set<int>>;
	struct Case {
		const char* name;
		std::uint32_t mode;
		int steps;
		Sequence expected;
	};
	const Case cases[] = {
		{"forward", 0, 66, {{1}, {}, {2}, {}, {3}, {}, {1}, {}, {2}}},
		{"back and forth", 2, 98, {{1}, {}, {2}, {}, {3}, {}, {2}, {}, {1}, {}, {2}, {}, {3}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		LoadAndPlace({Chaser(1, true, c.mode), Chaser(2, false, c.mode), Chaser(3, false, c.mode)}, 5000);
		// Each round: 1 s lit, 0.5 s dark, one update to move.
		EXPECT_EQ(LitSequence(5000, c.steps), c.expected);
	}
}

TEST_F(MapLightsTest, BackwardChaseWrapsFromTheFirstToTheLast)
{
	// Direction 1 from the start: the tokens run 1, 3, 2, 1.
	LmapRecord a = Chaser(1, true, 1);
	LoadAndPlace({a, Chaser(2, false, 1), Chaser(3, false, 1)}, 5000);
	EXPECT_EQ(LitSequence(5000, 50), (std::vector<std::set<int>>{{1}, {}, {3}, {}, {2}, {}, {1}}));
}

TEST_F(MapLightsTest, UnchasedLightsStayLitAndSharedKeysCountTheFirst)
{
	// Lights 2 and 3 share a key: a token at either moves on from the first one's place.
	LmapRecord lead = Chaser(1, true, 0);
	LmapRecord second = Chaser(5, false, 0);
	LmapRecord third = Chaser(5, false, 0);
	third.startsLit = 1;
	LmapRecord fourth = Chaser(6, false, 0);
	LmapRecord steady = Light(2, 1, false);
	LoadAndPlace({lead, second, third, fourth, steady}, 5000);
	const auto sequence = LitSequence(5000, 20);
	ASSERT_GE(sequence.size(), 3u);
	EXPECT_EQ(sequence[0], (std::set<int>{1, 3, 5}));
	EXPECT_EQ(sequence[1], (std::set<int>{5}));
	// Light 1 passed to position 2; light 3 counted as position 2 and passed to position 3.
	EXPECT_EQ(sequence[2], (std::set<int>{2, 3, 5}));
}

TEST_F(MapLightsTest, DrawingHandsEveryLitTexturedLightAsALightDecal)
{
	LmapRecord lamp = Light(1, 1, false);
	lamp.x = 10.0f;
	lamp.z = 20.0f;
	lamp.baseRadius = 6.0f;
	LmapRecord chaser = Chaser(1, true, 0);  // group 9: starts dark until the first update
	LmapRecord follower = Chaser(2, false, 0);
	const LmapRecord untextured = Light(3, 1, false, "");
	LoadAndPlace({lamp, chaser, follower, untextured}, 5000);

	struct Drawn {
		DiscDecal disc;
		G3DTexture* texture;
	};
	std::vector<Drawn> drawn;
	const MapLightDrawer collect = [](const DiscDecal& disc, G3DTexture* texture, void* context) {
		static_cast<std::vector<Drawn>*>(context)->push_back({disc, texture});
	};
	DrawMapLights(lights, 5100, collect, &drawn);
	ASSERT_EQ(drawn.size(), 2u);
	EXPECT_EQ(drawn[0].disc.x, 10.0f);
	EXPECT_EQ(drawn[0].disc.y, 0.0f);
	EXPECT_EQ(drawn[0].disc.z, 20.0f);
	EXPECT_EQ(drawn[0].disc.radius, 6.0f);
	EXPECT_EQ(drawn[0].disc.colour, 0xFFC86400u);
	EXPECT_EQ(drawn[0].texture, FindTexture("lamp.bmp"));
	// The chase's leader holds the token; its follower is dark.
	EXPECT_EQ(drawn[1].disc.radius, 5.0f);
	EXPECT_EQ(drawn[1].texture, FindTexture("lamp.bmp"));

	// Without a drawer the lights still advance.
	DrawMapLights(lights, 6100, nullptr, nullptr);
	EXPECT_EQ(lights.Units()[1].chaseState, 1u);
}

TEST_F(MapLightsTest, WithoutAGivenTickTheSystemClockIsRead)
{
	static std::uint32_t clock = 0;
	kr::WorldCalls calls = kr::systemWorld();
	calls.tickCount = [] { return clock; };
	kr::setWorldCalls(&calls);
	LmapRecord r = Chaser(1, true, 0);
	r.pulseSteps = 2;
	r.pulsePeriod = 10;
	r.radiusStep = 1.0f;
	ASSERT_TRUE(lights.LoadFile(WriteFile(LmapWriter::Write({r})).c_str(), 0));
	BinFileIn_forZelt stream;
	ASSERT_TRUE(stream.Open(WriteFile(LmapWriter::Write({r})).c_str()));
	EXPECT_FALSE(stream.Open("another.lmap"));  // an open stream stays as it is
	lights.Load(stream);
	clock = 70000;
	lights.Place();
	EXPECT_EQ(lights.Units()[0].onTick, 70000u);
	clock = 70100;
	lights.Update();
	EXPECT_EQ(lights.Units()[0].pulseTick, 70100u);
	EXPECT_EQ(lights.Units()[0].radius, 4.0f);
	kr::setWorldCalls(nullptr);
}
