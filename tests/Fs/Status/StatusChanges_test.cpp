// An update's steps, as the lines they add and the values they leave: the edge cases of
// the announcements, the quiet updates, the battle's luck and the special lobby's rating.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fs/Status/StatusChanges.h"
#include "Fs/Status/StatusTestSupport.h"

using status_test::ChatLines;

namespace {

// Adds nothing to the shared fixture; it gives the suite its name and brings in the text table
// whose slots name themselves, so an expected line shows which slot was used.
class StatusChanges : public status_test::StatusTest {};

// One row of the update table. The before step edits a blank profile and the record step a reset
// record, so a row states only what differs; lines must match the whole chat, order included, and
// an empty list means that nothing was said.
struct UpdateCase {
	const char* what;
	std::function<void(UserProfileRecord&)> before;
	std::function<void(STATUSINFO&)> record;  // on a reset record
	int screen;
	int channelKind;
	std::vector<std::string> lines;
	std::function<void(const UserProfileRecord&)> check;
};

}  // namespace

TEST_F(StatusChanges, UpdatesAnnounceTheirChangesInOrder)
{
	// The percentages in these rows are the gain over the level's need, cut to a whole number.
	// Level 1 needs 11213233, so 112132 - 1000 = 111132 is 0.99 %, shown as 0 through slot 1889;
	// level 100 needs 10000, so 3500 - 1000 = 2500 is 25 % through slot 1888.
	const UpdateCase cases[] = {
		{"every field unchanged", [](UserProfileRecord& p) { p.level = 5; p.money = 10; },
			[](STATUSINFO& r) { r.notifyMode = 1; }, SCREEN_LOBBY, 0, {},
			[](const UserProfileRecord& p) {
				// Comparing whole profiles catches a stray write to a field that no other check
				// names. The one permitted change is statusLoaded, which becomes 1 even when the
				// record carries nothing new.
				UserProfileRecord expected;
				expected.level = 5;
				expected.money = 10;
				expected.statusLoaded = 1;
				EXPECT_TRUE(p == expected);
			}},
		{"level 12 to 13", [](UserProfileRecord& p) { p.level = 12; p.experience = 900; },
			[](STATUSINFO& r) { r.level = 13; r.experience = 40; }, SCREEN_LOBBY, 0, {"& s1887 13"},
			[](const UserProfileRecord& p) {
				EXPECT_EQ(p.level, 13);
				EXPECT_EQ(p.experience, 40);
			}},
		{"level change without experience keeps the old amount",
			[](UserProfileRecord& p) { p.level = 12; p.experience = 900; },
			[](STATUSINFO& r) { r.level = 13; }, SCREEN_LOBBY, 0, {"& s1887 13"},
			[](const UserProfileRecord& p) {
				// The record's experience is still -1 here, so the 900 earned at level 12 stays as
				// it was instead of being overwritten by the mark.
				EXPECT_EQ(p.level, 13);
				EXPECT_EQ(p.experience, 900);
			}},
		{"quiet level change keeps the experience", [](UserProfileRecord& p) { p.level = 12; p.experience = 900; },
			[](STATUSINFO& r) { r.notifyMode = 0; r.level = 13; r.experience = 40; }, SCREEN_LOBBY, 0, {},
			[](const UserProfileRecord& p) {
				// The record does carry 40, but with notifyMode 0 a level change takes over the
				// level alone; the announced change from 12 to 13 above stores both.
				EXPECT_EQ(p.level, 13);
				EXPECT_EQ(p.experience, 900);
			}},
		{"gain under one percent", [](UserProfileRecord& p) { p.level = 1; p.experience = 1000; },
			[](STATUSINFO& r) { r.level = 1; r.experience = 112132; }, SCREEN_LOBBY, 0, {"& s1889 0"},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.experience, 112132); }},
		{"gain of some percent, also quiet", [](UserProfileRecord& p) { p.level = 100; p.experience = 1000; },
			[](STATUSINFO& r) { r.notifyMode = 0; r.level = 100; r.experience = 3500; }, SCREEN_LOBBY, 0,
			{"& s1888 25"}, [](const UserProfileRecord& p) { EXPECT_EQ(p.experience, 3500); }},
		{"lower experience is kept", [](UserProfileRecord& p) { p.level = 7; p.experience = 5000; },
			[](STATUSINFO& r) { r.level = 7; r.experience = 4000; }, SCREEN_LOBBY, 0, {},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.experience, 5000); }},
		{"experience without the level is not applied", [](UserProfileRecord& p) { p.level = 7; p.experience = 5; },
			[](STATUSINFO& r) { r.experience = 4000; }, SCREEN_LOBBY, 0, {},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.experience, 5); }},
		{"money down, quiet", [](UserProfileRecord& p) { p.money = 500; },
			[](STATUSINFO& r) { r.notifyMode = 0; r.money = 400; }, SCREEN_LOBBY, 0, {"& s1892 [INFO] -100"},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.money, 400); }},
		{"luck down in a battle", [](UserProfileRecord& p) { p.luck = 10; },
			[](STATUSINFO& r) { r.luck = 8; }, SCREEN_BATTLE, 0, {},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.luck, 8); }},
		{"luck up in a battle", [](UserProfileRecord& p) { p.luck = 10; },
			[](STATUSINFO& r) { r.luck = 12; }, SCREEN_BATTLE, 0, {"& s1895 [INFO] 2"},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.luck, 12); }},
		{"luck down outside a battle", [](UserProfileRecord& p) { p.luck = 10; },
			[](STATUSINFO& r) { r.luck = 8; }, SCREEN_LOBBY, 0, {"& s1895 [INFO] -2"},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.luck, 8); }},
		{"special rating outside the special lobby", [](UserProfileRecord& p) { p.specialRating = 3; },
			[](STATUSINFO& r) { r.specialRating = 9; }, SCREEN_LOBBY, 18, {},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.specialRating, 3); }},
		{"special rating in the special lobby", [](UserProfileRecord& p) { p.specialRating = 3; },
			[](STATUSINFO& r) { r.specialRating = 9; }, SCREEN_LOBBY, 19, {"& s1896 +6%"},
			[](const UserProfileRecord& p) { EXPECT_EQ(p.specialRating, 9); }},
		{"every line in step order",
			[](UserProfileRecord& p) {
				// The old values are chosen so that the difference lines are easy to tell apart:
				// field state 8 - 5 = 3, money 20 - 10 = 10, shared points 4 - 1 = 3, second
				// rating 1 - 3 = -2 and luck 5 - 4 = 1.
				p.tallyA = 1;
				p.level = 2;
				p.experience = 0;
				p.fieldState = 5;
				p.money = 10;
				p.sharedPoints = 1;
				p.secondRating = 3;
				p.luck = 4;
			},
			[](STATUSINFO& r) {
				// The order of these assignments has no effect on the chat; the expected lines
				// follow the steps inside ApplyPlayerStatus. The two tallies share one line,
				// "s1885 2 7", with their new values rather than differences.
				r.tallyA = 2;
				r.tallyB = 7;
				r.noticeValue = 6;
				r.level = 3;
				r.fieldState = 8;
				r.money = 20;
				r.grade = 11;
				r.sharedPoints = 4;
				r.secondRating = 1;
				r.luck = 5;
			},
			SCREEN_LOBBY, 0,
			{"& s1885 2 7", "& s1886 6", "& s1887 3", "& s1890 3", "& s1892 [INFO] 10", "& s1893 [INFO] 3",
				"& s1894 -2", "& s1895 [INFO] 1"},
			[](const UserProfileRecord& p) {
				// The grade produces no line of its own, so only this check shows that it was
				// stored.
				EXPECT_EQ(p.tallyB, 7);
				EXPECT_EQ(p.grade, 11);
				EXPECT_EQ(p.noticeValue, 6);
			}},
		{"quiet update tells only what always shows",
			[](UserProfileRecord& p) { p.tallyA = 1; p.fieldState = 5; p.secondRating = 3; p.sharedPoints = 1; },
			[](STATUSINFO& r) {
				// Mode 0 silences these changes but still stores them. Money and experience gains
				// are different: the quiet rows above expect their lines even so.
				r.notifyMode = 0;
				r.tallyA = 2;
				r.noticeValue = 6;
				r.fieldState = 4;
				r.secondRating = 1;
				r.sharedPoints = 0;
			},
			SCREEN_LOBBY, 0, {},
			[](const UserProfileRecord& p) {
				EXPECT_EQ(p.tallyA, 2);
				EXPECT_EQ(p.fieldState, 4);
				EXPECT_EQ(p.secondRating, 1);
				EXPECT_EQ(p.sharedPoints, 0);
			}},
	};
	for (const UpdateCase& c : cases) {
		SCOPED_TRACE(c.what);
		// SetUp runs once for the whole table, so each row has to clear the profile and the chat
		// itself or it would see what the row before left behind.
		UserProfile = UserProfileRecord{};
		SceneChatView::ClearMessages();
		c.before(UserProfile);
		ScreenState = c.screen;
		CurrentChannelKind = c.channelKind;
		STATUSINFO record;
		// The reset leaves notifyMode at -1, and rows that never set it still expect
		// announcements; only an explicit 0 makes an update quiet.
		ResetStatusInfo(record);
		c.record(record);
		EXPECT_EQ(ApplyPlayerStatus(record), 0);
		EXPECT_EQ(UserProfile.statusLoaded, 1);
		EXPECT_EQ(ChatLines(), c.lines);
		c.check(UserProfile);
	}
}

TEST_F(StatusChanges, LuckBonusTellsTheDifference)
{
	struct Case {
		std::int32_t before, luck;
		std::vector<std::string> lines;
		std::int32_t after;
	};
	// A luck of -1 means not carried and changes nothing, while 0 is a real value: from 5 it gives
	// the line with -5 and leaves the profile at 0.
	const Case cases[] = {
		{30, 33, {"& [INFO] Luck Bonus 3"}, 33},
		{30, 30, {}, 30},
		{30, -1, {}, 30},
		{5, 0, {"& [INFO] Luck Bonus -5"}, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.luck);
		UserProfile = UserProfileRecord{};
		SceneChatView::ClearMessages();
		UserProfile.luck = c.before;
		STATUSINFO record;
		ResetStatusInfo(record);
		record.luck = c.luck;
		record.level = 40;  // nothing but the luck counts
		EXPECT_EQ(ApplyLuckBonus(record), 0);
		EXPECT_EQ(UserProfile.statusLoaded, 1);
		EXPECT_EQ(UserProfile.luck, c.after);
		EXPECT_EQ(UserProfile.level, 0);
		EXPECT_EQ(ChatLines(), c.lines);
	}
}

TEST_F(StatusChanges, TemplatesFromTheTableCannotReadMoreThanTheirValue)
{
	// A table text with conversions that are not integers is shown as it stands.
	std::FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	// fputs writes the percent signs as they are. The row reuses slot 1887, so reading it replaces
	// the level text that the fixture loaded.
	std::fputs("1887\tlevel %s%n %d %d\n", file);
	std::rewind(file);
	GameTextTable.Read(file);
	std::fclose(file);
	UserProfile.level = 1;
	STATUSINFO record;
	ResetStatusInfo(record);
	record.level = 2;
	ApplyPlayerStatus(record);
	// The new level 2 goes into the first %d. The second one has no value left to show and stays
	// in the text, just like %s and %n.
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& level %s%n 2 %d"}));
}
