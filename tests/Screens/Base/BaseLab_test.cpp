// The base lab through the 'L' message and its input entry: the slot lists built from the own
// parts, the stored configuration loaded into the panels, the Tab cycle, the row clicks, and
// the apply button's refusals and lab request, written by the real request writer to a fake
// game server on a real socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Net/NetTestSupport.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/XSocket.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/Base/RobotPreview.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

void Click(int x, int y)
{
	BaseLabInput(WM_LBUTTONDOWN, 0, At(x, y));
	BaseLabInput(WM_LBUTTONUP, 0, At(x, y));
}

// A row of a panel: BODY's rows start at its top, the others' below their title row.
POINT RowPoint(std::int32_t slot, std::int32_t windowRow)
{
	const RobotPreview::Panel& p = TheRobotPreview->panels[slot];
	const std::int32_t title = slot == BASE_SLOT_BODY ? 0 : 1;
	return POINT{p.x + 40, p.y + 22 * (windowRow + title) + 5};
}

void ClickRow(std::int32_t slot, std::int32_t windowRow)
{
	const POINT at = RowPoint(slot, windowRow);
	Click(at.x, at.y);
}

constexpr POINT APPLY{500, 485};

struct OwnPart {
	std::int32_t id;
	std::int32_t type;  // 0 a body
	std::int32_t load;
	std::int32_t levelReq;
};

void Own(const OwnPart& part)
{
	BaseItemRecord r;
	r.id = part.id;
	r.type = part.type;
	r.load = part.load;
	r.levelReq = part.levelReq;
	r.a1 = 10 * part.id;
	r.name.Append(kr::RangeW(L"P"));
	UpdateBaseItem(part.type == 0 ? '*' : '+', r);
}

class BaseLabTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		saved = UserProfile;
		UserProfile.level = 20;
		for (BaseItemList& list : OwnBaseItems)
			list = BaseItemList{};
		StoredBaseUnit = BaseUnitConfig{};
		BaseLabView = BaseUnitConfig{};
		CreateRobotPreview();
		// Two bodies, two arms, a back, a booster (type 3), a front, a top, and a part of
		// type 7 that no slot takes.
		for (const OwnPart& part : {OwnPart{1, 0, 100, 1}, OwnPart{2, 0, 150, 1}, OwnPart{11, 1, 50, 1},
				 OwnPart{12, 1, 60, 30}, OwnPart{21, 2, 40, 1}, OwnPart{31, 3, 20, 1}, OwnPart{41, 4, 30, 1},
				 OwnPart{51, 5, 200, 1}, OwnPart{71, 7, 1, 1}})
			Own(part);
		BuildBaseLabLists();
		ScreenState = SCREEN_BASE_LAB;
		ResetBaseLab();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		for (BaseItemList& list : OwnBaseItems)
			list = BaseItemList{};
		BuildBaseLabLists();
		StoredBaseUnit = BaseUnitConfig{};
		BaseLabView = BaseUnitConfig{};
		UserProfile = saved;
		ScreenState = 0;
		NetTest::TearDown();
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
	}
	static std::string LabFrame(const std::vector<std::uint32_t>& ids)
	{
		std::string payload = "G";
		for (const std::uint32_t id : ids)
			payload += N(id, 4);
		return Frame('$', payload) + std::string(1, '\0');
	}
	static std::string Deck(const std::vector<std::uint32_t>& ids)
	{
		std::string payload = "L";
		for (const std::uint32_t id : ids)
			payload += N(id, 2);
		return payload;
	}

	UserProfileRecord saved;
	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(BaseLabTest, TheSlotListsTakeTheOwnPartsByTypeAndTheStoredConfigurationEquipsThePanels)
{
	EXPECT_EQ(BaseLabLists[BASE_SLOT_BODY].count, 2);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_ARM].count, 2);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_BACK].count, 1);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_BOOSTER].count, 1);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_FRONT].count, 1);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_TOP].count, 1);
	for (const BaseLabList& list : BaseLabLists)
		EXPECT_EQ(list.RowOf(71), -1) << "a part of type 7 has no slot";

	// The server's configuration, BODY ARM BACK BOOSTER FRONT TOP: body 2, arm 12, front 41;
	// an id the lists do not hold (99 as BACK) leaves its slot empty.
	net_test::Dispatch(Deck({2, 12, 99, 0, 41, 0}));
	const RobotPreview& p = *TheRobotPreview;
	EXPECT_TRUE(p.panels[BASE_SLOT_BODY].equipped);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_BODY].At(p.panels[BASE_SLOT_BODY].selected)->id, 2);
	EXPECT_TRUE(p.panels[BASE_SLOT_ARM].equipped);
	EXPECT_EQ(BaseLabLists[BASE_SLOT_ARM].At(p.panels[BASE_SLOT_ARM].selected)->id, 12);
	EXPECT_FALSE(p.panels[BASE_SLOT_BACK].equipped);
	EXPECT_EQ(p.panels[BASE_SLOT_BACK].selected, 0);
	EXPECT_FALSE(p.panels[BASE_SLOT_TOP].equipped);
	EXPECT_EQ(StoredBaseUnit.partIds[BASE_SLOT_FRONT], 41);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_ARM], 12);
	// The summary adds the found parts' load; the stored parts are mounted.
	EXPECT_EQ(StoredBaseUnit.summary.load, 150 + 60 + 30);
	EXPECT_EQ(FindOwnBaseItem('+', 12)->mounted, 1);
	EXPECT_EQ(FindOwnBaseItem('+', 11)->mounted, 0);
	// On the base lab the message also says it was stored.
	EXPECT_TRUE(NoticeObject.Active());

	// A short message changes nothing.
	net_test::Dispatch("L" + N(1, 2) + N(11, 2));
	EXPECT_EQ(StoredBaseUnit.partIds[BASE_SLOT_BODY], 2);
}

TEST_F(BaseLabTest, TabWalksBodyTopArmFrontBackBoosterAndShiftTabGoesBack)
{
	std::vector<std::int32_t> forward;
	for (int i = 0; i < 6; ++i) {
		BaseLabInput(WM_KEYDOWN, VK_TAB, 0);
		forward.push_back(TheRobotPreview->activeSlot);
	}
	EXPECT_EQ(forward, (std::vector<std::int32_t>{BASE_SLOT_TOP, BASE_SLOT_ARM, BASE_SLOT_FRONT, BASE_SLOT_BACK,
						   BASE_SLOT_BOOSTER, BASE_SLOT_BODY}));
	InputState.keyMap[VK_SHIFT >> 5] |= 1u << (VK_SHIFT & 31);
	BaseLabInput(WM_KEYDOWN, VK_TAB, 0);
	InputState.keyMap[VK_SHIFT >> 5] &= ~(1u << (VK_SHIFT & 31));
	EXPECT_EQ(TheRobotPreview->activeSlot, BASE_SLOT_BOOSTER);
}

TEST_F(BaseLabTest, RowClicksEquipTheTitleRowEmptiesAndTheViewFollows)
{
	RobotPreview& p = *TheRobotPreview;
	// Row 0 of BODY selects the first body.
	ClickRow(BASE_SLOT_BODY, 0);
	EXPECT_TRUE(p.panels[BASE_SLOT_BODY].equipped);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_BODY], BaseLabLists[BASE_SLOT_BODY].records[0].id);
	// The second arm row; then ARM's title row empties the slot.
	ClickRow(BASE_SLOT_ARM, 1);
	EXPECT_EQ(p.activeSlot, BASE_SLOT_ARM);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_ARM], BaseLabLists[BASE_SLOT_ARM].records[1].id);
	const RobotPreview::Panel& arm = p.panels[BASE_SLOT_ARM];
	Click(arm.x + 40, arm.y + 5);
	EXPECT_FALSE(p.panels[BASE_SLOT_ARM].equipped);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_ARM], 0);
	// A row without a record, or below the panel's window, takes nothing.
	ClickRow(BASE_SLOT_BACK, 2);
	EXPECT_FALSE(p.panels[BASE_SLOT_BACK].equipped);
	// The wheel moves the active slot's row within its list.
	ClickRow(BASE_SLOT_BODY, 0);
	BaseLabInput(WM_MOUSEWHEEL, static_cast<WPARAM>(-120 << 16), 0);
	EXPECT_EQ(p.panels[BASE_SLOT_BODY].selected, 1);
	BaseLabInput(WM_MOUSEWHEEL, static_cast<WPARAM>(-120 << 16), 0);
	EXPECT_EQ(p.panels[BASE_SLOT_BODY].selected, 1);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_BODY], BaseLabLists[BASE_SLOT_BODY].records[1].id);
	// The active panel's arrows: the upper half goes up.
	Click(p.panels[BASE_SLOT_BODY].x + 160, p.panels[BASE_SLOT_BODY].y + 45);
	EXPECT_EQ(p.panels[BASE_SLOT_BODY].selected, 0);
}

TEST_F(BaseLabTest, ApplyRefusesTooHighLevelsOutOfRangeLoadsAndABoosterWithoutBackAndSendsTheSixIds)
{
	RobotPreview& p = *TheRobotPreview;
	// Nothing equipped: load 0.
	Click(APPLY.x, APPLY.y);
	EXPECT_EQ(ApplyBaseConfig(), BaseApplyResult::LoadOutOfRange);
	ExpectSent("");

	struct Case {
		const char* what;
		std::vector<std::pair<std::int32_t, std::int32_t>> rows;  // (slot, row of its list)
		BaseApplyResult result;
	};
	// Row ids: BODY 0 -> 1 or 2 by the lists' order, ARM rows hold 11 and 12 (12 needs
	// level 30), TOP 51 loads 200.
	const auto rowOf = [](std::int32_t slot, std::int32_t id) { return BaseLabLists[slot].RowOf(id); };
	const std::vector<Case> cases = {
		{"level 30 arm", {{BASE_SLOT_BODY, rowOf(BASE_SLOT_BODY, 1)}, {BASE_SLOT_ARM, rowOf(BASE_SLOT_ARM, 12)}},
			BaseApplyResult::LevelTooLow},
		{"load above 300", {{BASE_SLOT_BODY, rowOf(BASE_SLOT_BODY, 2)}, {BASE_SLOT_TOP, 0}}, BaseApplyResult::LoadOutOfRange},
		{"booster alone", {{BASE_SLOT_BODY, rowOf(BASE_SLOT_BODY, 1)}, {BASE_SLOT_BOOSTER, 0}},
			BaseApplyResult::BoosterNeedsBack},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		p.Reset();
		LoadBaseUnitView();
		for (const auto& [slot, row] : c.rows) {
			ASSERT_TRUE(p.SelectRow(slot, row));
			p.panels[slot].equipped = true;
		}
		RefreshBaseView();
		NoticeObject.Clear();
		EXPECT_EQ(ApplyBaseConfig(), c.result);
		EXPECT_TRUE(NoticeObject.Active());
		ExpectSent("");
	}

	// Body 1 (100), arm 11 (50), back 21 (40), booster 31 (20), front 41 (30): load 240, sent
	// through the apply button in the order BODY ARM BACK BOOSTER FRONT TOP.
	p.Reset();
	LoadBaseUnitView();
	for (const auto& [slot, id] : std::vector<std::pair<std::int32_t, std::int32_t>>{
			 {BASE_SLOT_BODY, 1}, {BASE_SLOT_ARM, 11}, {BASE_SLOT_BACK, 21}, {BASE_SLOT_BOOSTER, 31}, {BASE_SLOT_FRONT, 41}}) {
		ASSERT_TRUE(p.SelectRow(slot, rowOf(slot, id)));
		p.panels[slot].equipped = true;
	}
	RefreshBaseView();
	EXPECT_EQ(EquippedBaseLoad(), 240);
	Click(APPLY.x, APPLY.y);
	ExpectSent(LabFrame({1, 11, 21, 31, 41, 0}));

	// Once the server stored it, the same configuration is not sent again.
	net_test::Dispatch(Deck({1, 11, 21, 31, 41, 0}));
	EXPECT_EQ(ApplyBaseConfig(), BaseApplyResult::Unchanged);
	ExpectSent("");
}
