// The channel-select scene: the channel-list message read field by field (and refused when
// short), the channels' ring slots, the admission limits, the information text, the join
// request read byte for byte from real sockets standing in for both servers, and the ring's
// pure rules (fill bars, the turn's key frames, the stand-in pick).
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/PacketReader.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Device/G3D.h"
#include "Screens/ChannelRing.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"

namespace {

using net_test::D;
using net_test::N;

// One channel as the server writes it after the type byte.
struct Wire {
	std::string name = "Alpha";
	std::uint32_t number = 1234;
	std::string text = "second";
	int kind = 11;
	std::uint32_t users = 30, capacity = 60, levelMin = 0, levelMax = 0;
	std::uint32_t secondMin = 0, secondMax = 0, extra1 = 0, extra2 = 0;

	std::string Bytes() const
	{
		return "x" + D(static_cast<int>(name.size())) + name + N(number, 4) + D(static_cast<int>(text.size())) + text
			+ D(kind) + N(users, 2) + N(capacity, 2) + N(levelMin, 2) + N(levelMax, 2) + N(secondMin, 3)
			+ N(secondMax, 3) + N(extra1, 3) + N(extra2, 3) + "z";
	}
};

PacketMenuList Read(const std::string& bytes)
{
	const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
	kr::PacketReader reader(p, p + bytes.size());
	return ReadPacketMenuList(reader);
}

std::string Str(kr::RangeA r) { return std::string(r.begin(), r.end()); }

// The frame of a payload with its trailing NUL, as the senders write it.
std::string Sent(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

class ChannelSelectTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		CreateRingIconFrames();
		Reset();
	}
	void TearDown() override
	{
		DestroyAllScenes();
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		for (std::int32_t& a : RingIconAvailable)
			a = 0;
		for (G3DFrame* frame : RingIconFrames)
			frame->flags &= ~G3DFrame::FLAG_PICKED;
		ChannelRing = ChannelRingState{};
		CurrentChannelKind = 0;
		UserProfile = UserProfileRecord{};
		ScreenState = 0;
	}
	static void Player(std::int32_t level, std::int32_t secondRating)
	{
		UserProfile.level = level;
		UserProfile.secondRating = secondRating;
	}
	static void Add(SceneMainMenu& scene, const Wire& wire)
	{
		const std::string bytes = wire.Bytes();
		scene.AddChannel(Read(bytes));
	}
	static Wire OfKind(int kind)
	{
		Wire w;
		w.kind = kind;
		return w;
	}
	static void Pick(std::int32_t slot) { RingIconFrames[slot]->flags |= G3DFrame::FLAG_PICKED; }
};

}  // namespace

TEST_F(ChannelSelectTest, ReadsEveryFieldOfTheChannelList)
{
	Wire w;
	w.kind = 17;
	w.users = 9000;
	w.capacity = 9024;
	w.levelMin = 3;
	w.levelMax = 80;
	w.secondMin = 700000;
	w.secondMax = 800001;
	w.extra1 = 5;
	w.extra2 = 857374;
	const std::string bytes = w.Bytes();  // the strings point into it
	const PacketMenuList entry = Read(bytes);
	EXPECT_EQ(entry.first, 'x');
	EXPECT_EQ(Str(entry.name), "Alpha");
	EXPECT_EQ(entry.number, 1234u);
	EXPECT_EQ(Str(entry.text), "second");
	EXPECT_EQ(entry.kind, 17);
	EXPECT_EQ(entry.users, 9000);
	EXPECT_EQ(entry.capacity, 9024);
	EXPECT_EQ(entry.levelMin, 3);
	EXPECT_EQ(entry.levelMax, 80);
	EXPECT_EQ(entry.secondMin, 700000u);
	EXPECT_EQ(entry.secondMax, 800001u);
	EXPECT_EQ(entry.extra1, 5u);
	EXPECT_EQ(entry.extra2, 857374u);
	EXPECT_EQ(entry.last, 'z' - 32);
}

TEST_F(ChannelSelectTest, ShortOrMalformedChannelListThrows)
{
	const std::string bytes = Wire{}.Bytes();
	for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
		SCOPED_TRACE(cut);
		EXPECT_THROW(Read(bytes.substr(0, cut)), kr::NotEnoughSourceException);
	}
	// A name length byte below the digit offset cannot be a length.
	std::string bad = bytes;
	bad[1] = '\x10';
	EXPECT_THROW(Read(bad), kr::NotEnoughSourceException);
	// A name longer than what is left of the message.
	bad = bytes;
	bad[1] = static_cast<char>(32 + 90);
	EXPECT_THROW(Read(bad), kr::NotEnoughSourceException);
}

TEST_F(ChannelSelectTest, SceneTakesOnlyChannelListsFromTheDispatcher)
{
	SceneMainMenu* scene = CreateMainMenuScene();
	ASSERT_EQ(FindMainMenuScene(), scene);
	net_test::Dispatch("8" + OfKind(3).Bytes());
	ASSERT_NE(scene->FindChannel(3), nullptr);
	EXPECT_EQ(scene->FindChannel(3)->name, "Alpha");
	EXPECT_EQ(scene->FindChannel(3)->text, "second");
	EXPECT_EQ(RingIconAvailable[1], 1);
	// A short list is dropped by the dispatcher and adds nothing.
	net_test::Dispatch("8" + OfKind(4).Bytes().substr(0, 10));
	EXPECT_EQ(scene->FindChannel(4), nullptr);
	// Other types are not the scene's.
	const std::string other = OfKind(4).Bytes();
	const auto* p = reinterpret_cast<const std::uint8_t*>(other.data());
	kr::PacketReader reader(p, p + other.size());
	EXPECT_FALSE(scene->HandlePacket('9', reader));
	EXPECT_EQ(reader.Remaining(), other.size());
}

TEST_F(ChannelSelectTest, KindsTakeTheirRingSlots)
{
	struct Case {
		int kind;
		std::int32_t slot;  // -1: listed without an icon
	};
	const Case cases[] = {{1, 0}, {11, 0}, {2, 7}, {12, 7}, {3, 1}, {13, 1}, {4, 3}, {14, 3}, {5, 6}, {15, 6},
		{6, 5}, {16, 5}, {7, 2}, {17, 2}, {9, 4}, {19, 4}, {8, -1}, {10, -1}, {18, -1}, {20, -1}, {0, -1}, {-3, -1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		Reset();
		SceneMainMenu scene;
		Add(scene, OfKind(c.kind));
		ASSERT_NE(scene.FindChannel(c.kind), nullptr);
		for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
			EXPECT_EQ(RingIconAvailable[slot], slot == c.slot ? 1 : 0) << slot;
			EXPECT_EQ(scene.slotKinds[slot], slot == c.slot ? c.kind : 0) << slot;
		}
		if (c.kind != 1) {
			EXPECT_EQ(ChannelSlotOfKind(c.kind), c.slot);
		}
	}
}

TEST_F(ChannelSelectTest, LaterChannelTakesTheSlotWhileTheEarlierStaysListed)
{
	SceneMainMenu scene;
	Wire first = OfKind(2);
	first.name = "Two";
	Wire second = OfKind(12);
	second.name = "Twelve";
	Add(scene, first);
	Add(scene, second);
	EXPECT_EQ(scene.slotKinds[7], 12);
	ASSERT_NE(scene.FindChannel(2), nullptr);
	EXPECT_EQ(scene.FindChannel(2)->name, "Two");
	// The same kind again: the newest is the one found.
	Wire third = OfKind(12);
	third.name = "Newer";
	Add(scene, third);
	EXPECT_EQ(scene.FindChannel(12)->name, "Newer");
	Pick(7);
	scene.OnLButtonUp(0, 0);
	EXPECT_EQ(CurrentChannelKind, 12);
}

TEST_F(ChannelSelectTest, AdmissionFollowsLevelAndSecondRatingLimits)
{
	struct Case {
		const char* what;
		std::uint32_t levelMin, levelMax, secondMin, secondMax;
		std::int32_t level, rating;
		bool admitted;
	};
	const Case cases[] = {
		{"no limits", 0, 0, 0, 0, 1, 0, true},
		{"below the level minimum", 10, 0, 0, 0, 9, 0, false},
		{"at the level minimum", 10, 0, 0, 0, 10, 0, true},
		{"above the level maximum", 0, 20, 0, 0, 21, 0, false},
		{"at the level maximum", 0, 20, 0, 0, 20, 0, true},
		{"below the rating minimum", 0, 0, 5, 0, 50, 4, false},
		{"at the rating minimum", 0, 0, 5, 0, 50, 5, true},
		{"above the rating maximum", 0, 0, 0, 7, 50, 8, false},
		{"at the rating maximum", 0, 0, 0, 7, 50, 7, true},
		{"inside every limit", 10, 20, 5, 7, 15, 6, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Reset();
		Player(c.level, c.rating);
		SceneMainMenu scene;
		Wire w = OfKind(3);
		w.levelMin = c.levelMin;
		w.levelMax = c.levelMax;
		w.secondMin = c.secondMin;
		w.secondMax = c.secondMax;
		Add(scene, w);
		EXPECT_EQ(scene.CanEnterChannel(1), c.admitted);
	}
	SceneMainMenu scene;
	Add(scene, OfKind(3));
	EXPECT_FALSE(scene.CanEnterChannel(0));   // no kind in the slot
	EXPECT_FALSE(scene.CanEnterChannel(8));
	EXPECT_FALSE(scene.CanEnterChannel(-1));
	// The grade is not the second rating.
	Reset();
	UserProfile.grade = 100;
	Wire w = OfKind(3);
	w.secondMin = 5;
	Add(scene, w);
	EXPECT_FALSE(scene.CanEnterChannel(1));
}

TEST_F(ChannelSelectTest, InformationTextNamesTheLimitElseTheKind)
{
	struct Case {
		int kind;
		std::int32_t levelMin, levelMax, secondMin;
		const wchar_t* text;
	};
	const Case cases[] = {
		{3, 10, 20, 5, L"t1273"},
		{3, 10, 20, 0, L"t1274t1275"},
		{3, 10, 0, 0, L"t1274t1276"},
		{3, 0, 20, 0, L"t1277"},
		{11, 0, 0, 0, L"t1278"},
		{12, 0, 0, 0, L"t1279"},
		{17, 0, 0, 0, L"t3288"},
		{2, 0, 0, 0, L"t1280"},
	};
	for (const Case& c : cases) {
		Channel channel;
		channel.kind = c.kind;
		channel.levelMin = c.levelMin;
		channel.levelMax = c.levelMax;
		channel.secondMin = c.secondMin;
		EXPECT_EQ(ChannelInfoText(channel), c.text) << c.kind << " " << c.levelMin << " " << c.levelMax;
	}
}

TEST_F(ChannelSelectTest, ClickOnAnIconSendsTheJoinToTheGameServerFirst)
{
	LoopbackServer nameServer;
	LoopbackServer gameServer;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", nameServer.Port()));
	ASSERT_TRUE(nameServer.Accept());
	SceneMainMenu* scene = CreateMainMenuScene();
	Wire w = OfKind(13);
	w.name = "Chan";
	w.number = 95 * 95 + 7;
	w.levelMin = 99;  // a barred channel is still joined
	Add(*scene, w);
	Player(1, 0);
	EXPECT_FALSE(scene->CanEnterChannel(1));

	// Nothing picked, or a picked icon without a channel: nothing at all.
	EXPECT_FALSE(scene->HitTest(0, 0));
	scene->OnLButtonUp(0, 0);
	Pick(5);
	EXPECT_TRUE(scene->HitTest(0, 0));
	scene->OnLButtonUp(0, 0);
	EXPECT_EQ(CurrentChannelKind, 0);
	EXPECT_EQ(ChannelRing.turnRequest, 0);

	// Only the name server is connected: the join goes there.
	RingIconFrames[5]->flags &= ~G3DFrame::FLAG_PICKED;
	Pick(1);
	scene->OnLButtonUp(0, 0);
	const std::string join = Sent('"', "!%" + D(4) + "Chan" + N(95 * 95 + 7, 4));
	EXPECT_EQ(Hex(nameServer.Receive(join.size())), Hex(join));
	EXPECT_EQ(CurrentChannelKind, 13);
	EXPECT_EQ(ChannelRing.turnRequest, 1);

	// With the game server connected it goes there alone; in destination mode no turn is asked.
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", gameServer.Port()));
	ASSERT_TRUE(gameServer.Accept());
	ChannelRing.turnRequest = 0;
	ChannelRing.mode = RING_DESTINATION_MODE;
	scene->OnLButtonUp(0, 0);
	EXPECT_EQ(Hex(gameServer.Receive(join.size())), Hex(join));
	EXPECT_EQ(Hex(nameServer.Receive(1, 50)), "");
	EXPECT_EQ(ChannelRing.turnRequest, 0);
}

TEST_F(ChannelSelectTest, JoinWithoutConnectionsIsDropped)
{
	ChannelJoinRequest request;
	request.name = kr::RangeA("x", 1);
	SendChannelJoin(request);  // nothing to send on, nothing thrown
	SUCCEED();
}

TEST(ChannelRingRules, FillBarPercentAndColour)
{
	struct Case {
		std::int32_t users, capacity, percent;
		std::uint32_t colour;
	};
	const Case cases[] = {
		{0, 50, 0, 0xFF00FF00}, {25, 50, 50, 0xFF00FF00}, {50, 50, 100, 0xFFFF0000},
		{60, 50, 120, 0xFF00FF00}, {1, 3, 33, 0xFF00FF00}, {5, 0, 100, 0xFFFF0000}, {0, 0, 0, 0xFF00FF00},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.users << "/" << c.capacity);
		const std::int32_t p = RingFillPercent(c.users, c.capacity);
		EXPECT_EQ(p, c.percent);
		EXPECT_EQ(RingFillColour(p), c.colour);
	}
}

TEST(ChannelRingRules, TurnKeyFrames)
{
	struct Case {
		std::uint32_t ms;
		std::int32_t icon, step;
	};
	const Case cases[] = {
		{0, 0, 0}, {14, 3, 0}, {15, 3, 1}, {29 * 15, 7, 29}, {30 * 15, 7, 0}, {45 * 15, 5, 15},
		// From f = 46: g = 45 - truncate((0.05 l - 1)(f - 45)), limited to 59, then mod 30.
		{46 * 15, 0, 16},   // 45 + 1 = 46
		{50 * 15, 0, 20},   // 50
		{60 * 15, 0, 29},   // 60 -> 59
		{71 * 15, 0, 29},
		{65 * 15, 1, 29},   // 45 + 19 = 64 -> 59
		{50 * 15, 1, 19},   // 45 + 4.75 -> 49
		{50 * 15, 7, 18},   // 45 + 3.25 -> 48
		{71 * 15, 7, 29},   // 45 + 16.9 -> 61 -> 59
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.ms << " ms, icon " << c.icon);
		EXPECT_EQ(RingTurnStep(c.ms, c.icon), c.step);
	}
	// The mode picks the key: destination plays down from 59, channel up from 31.
	EXPECT_EQ(RingTurnKey(0, RING_DESTINATION_MODE), 59);
	EXPECT_EQ(RingTurnKey(29, RING_DESTINATION_MODE), 30);
	EXPECT_EQ(RingTurnKey(0, RING_CHANNEL_MODE), 31);
	EXPECT_EQ(RingTurnKey(29, RING_CHANNEL_MODE), 60);
	EXPECT_EQ(RingTurnSlot(0, 3), 3);
	EXPECT_EQ(RingTurnSlot(6, 3), 1);
	EXPECT_EQ(RingTurnSlot(2, -1), 1);
}

TEST(ChannelRingRules, KeyFramesStopAtTheModelsLastKey)
{
	G3DFrame frame;
	frame.Prepare();  // a model that could not be loaded is prepared empty
	frame.SetKeyFrame(75);
	EXPECT_EQ(frame.modelInfo->key, 75);  // no model: nothing bounds it
	// A model of 60 poses: a key past the last poses the last one.
	G3DAnimation poses;
	ASSERT_TRUE(poses.Resize(60));
	for (std::uint32_t i = 0; i < 60; ++i)
		poses.matrices[i].m[3] = static_cast<float>(i);
	++poses.refCount;  // held by the test, so that the frame never frees it
	frame.SetAnimation(&poses);
	EXPECT_EQ(frame.GetKeyCount(), 60);
	frame.SetKeyFrame(75);
	EXPECT_EQ(frame.matrix[3], 59.0f);
	frame.SetKeyFrame(-2);
	EXPECT_EQ(frame.matrix[3], 0.0f);
	frame.SetAnimation(nullptr);
}

TEST(ChannelRingRules, TheRingPlacesLieOnTheLobbyRingWindowAroundTheCentre)
{
	const G3DOrthoView view = RingView(1024, 768);
	for (std::int32_t slot = 0; slot < RING_FRAMES; ++slot) {
		SCOPED_TRACE(slot);
		const G3DPointI centre = RingSlotScreenCentre(slot, view, 1024, 768);
		// Every place lies on the lobby ring's window (10, 234, 1024 x 303).
		EXPECT_GT(centre.x, 10 + 20);
		EXPECT_LT(centre.x, 1034 - 20);
		EXPECT_GT(centre.y, 234 + 20);
		EXPECT_LT(centre.y, 537 - 20);
	}
	// Slot 2 lies right of the centre, slot 4 below it, slot 6 left of it.
	EXPECT_EQ(RingSlotScreenCentre(8, view, 1024, 768).x, 512);
	EXPECT_GT(RingSlotScreenCentre(2, view, 1024, 768).x, 600);
	EXPECT_GT(RingSlotScreenCentre(4, view, 1024, 768).y, 450);
	EXPECT_LT(RingSlotScreenCentre(6, view, 1024, 768).x, 420);
	EXPECT_LT(RingSlotScreenCentre(0, view, 1024, 768).y, 320);
}
