// The guild questions: what Enter, Esc and the two buttons send on the name-server
// connection and whether the question closes; the pressed flags that stay after a release;
// the leave question's lines by guild rank; and the longest invitation name a server may send.
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Net/GuildInvitation.h"
#include "Net/LocalGuildRank.h"
#include "Ui/Dialogs/ConfirmDialogTest.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Dialogs/DialogText.h"

namespace {

constexpr std::int32_t GUILD_CODE = 42;

enum class Input { Enter, Esc, OtherKey, Yes, No, Elsewhere, RightDown, RightUp };

struct GuildCase {
	std::int32_t id;
	Input input;
	std::string sent;  // payload after the class byte, class '#'; empty: nothing sent
	bool closes;
	int result;
};

std::string S(const std::string& text)
{
	return std::string(1, static_cast<char>(text.size() + 32)) + text;
}

class GuildConfirm : public ConfirmDialogTest {
protected:
	void SetUp() override
	{
		ConfirmDialogTest::SetUp();
		std::strcpy(PendingGuildInvitationName, "Wolves");
		LocalGuildRank = 0;
	}
	void TearDown() override
	{
		PendingGuildInvitationName[0] = '\0';
		LocalGuildRank = 0;
		ConfirmDialogTest::TearDown();
	}
	CDlgBox* OpenQuestion(std::int32_t id)
	{
		CDlgBox* dialog = id == 20057 ? Open(id, GUILD_CODE, 333, 250) : Open(id, GUILD_CODE, 445, 354);
		if (dialog != nullptr && id == 20114)
			dialog->text.Clear().Append(kr::RangeW(L"Bob"));
		return dialog;
	}
	static int Apply(CDlgBox& dialog, Input input)
	{
		switch (input) {
		case Input::Enter: return Key(dialog, VK_RETURN);
		case Input::Esc: return Key(dialog, VK_ESCAPE);
		case Input::OtherKey: return Key(dialog, 'A');
		case Input::Yes: return Release(dialog, 10 + 40, 60 + 20);  // the far corner still counts
		case Input::No: return Release(dialog, 60, 60);
		case Input::Elsewhere: return Release(dialog, 55, 70);
		case Input::RightDown: return Message(dialog, WM_RBUTTONDOWN, 0, dialog.x + 15, dialog.y + 65);
		case Input::RightUp: return Message(dialog, WM_RBUTTONUP, 0, dialog.x + 15, dialog.y + 65);
		}
		return -1;
	}
};

}  // namespace

TEST_F(GuildConfirm, AnswersByIdAndInput)
{
	const std::string join = "A(" + std::string(1, '!') + S("Wolves") + " ";
	const std::string decline = "A(" + std::string(1, ' ') + S("Wolves") + " ";
	const std::vector<GuildCase> cases = {
		{20057, Input::Enter, join, true, 1},
		{20057, Input::Yes, join, true, 1},
		{20057, Input::No, decline, true, 1},
		{20057, Input::Esc, "", false, 0},
		{20057, Input::OtherKey, "", false, 0},
		{20057, Input::Elsewhere, "", false, 1},
		{20057, Input::RightDown, "", false, 1},
		{20057, Input::RightUp, "", false, 1},
		{20058, Input::Enter, "A#" + S(""), true, 1},
		{20058, Input::Yes, "A#" + S(""), true, 1},
		{20058, Input::No, "", true, 1},
		{20058, Input::Esc, "", false, 0},
		{20058, Input::Elsewhere, "", false, 1},
		{20114, Input::Enter, "", false, 1},
		{20114, Input::Yes, "A$" + S("Bob") + " ", true, 1},
		{20114, Input::No, "", true, 1},
		{20114, Input::Esc, "", false, 0},
		{20114, Input::RightUp, "", false, 1},
	};
	for (const GuildCase& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.id << " input " << static_cast<int>(c.input));
		CDlgBox* dialog = OpenQuestion(c.id);
		ASSERT_NE(dialog, nullptr);
		ASSERT_EQ(dialog->kind, DialogKind::GuildConfirm);
		EXPECT_EQ(Apply(*dialog, c.input), c.result);
		EXPECT_EQ(Hex(Sent()), Hex(c.sent.empty() ? "" : Expected('#', c.sent)));
		EXPECT_EQ(dialog->closeRequested, c.closes);
		CConsole::Clear();
	}
}

TEST_F(GuildConfirm, ExpelSendsNothingForANameTheGuildCommandRefuses)
{
	CDlgBox* dialog = OpenQuestion(20114);
	ASSERT_NE(dialog, nullptr);
	dialog->text.Clear().Append(kr::RangeW(L"Bob "));  // a trailing blank
	EXPECT_EQ(Apply(*dialog, Input::Yes), 1);
	EXPECT_EQ(Hex(Sent()), "");
	EXPECT_TRUE(dialog->closeRequested);  // closes all the same
}

TEST_F(GuildConfirm, PressedFlagStaysUntilTheNextPressOutsideBothButtons)
{
	CDlgBox* dialog = OpenQuestion(20058);
	ASSERT_NE(dialog, nullptr);
	const std::int32_t x = dialog->x;
	const std::int32_t y = dialog->y;
	EXPECT_EQ(Message(*dialog, WM_LBUTTONDOWN, 0, x + 20, y + 70), 1);
	EXPECT_EQ(dialog->okPressed, 1);
	EXPECT_EQ(dialog->cancelPressed, 0);
	EXPECT_EQ(Release(*dialog, 0, 0), 1);
	EXPECT_FALSE(dialog->closeRequested);
	EXPECT_EQ(dialog->okPressed, 1);
	EXPECT_EQ(Message(*dialog, WM_MOUSEMOVE, 0, x + 20, y + 70), 1);
	EXPECT_EQ(dialog->okHover, 1);
	EXPECT_EQ(dialog->cancelHover, 0);
	EXPECT_EQ(Message(*dialog, WM_MOUSEMOVE, 0, x + 70, y + 70), 1);
	EXPECT_EQ(dialog->okHover, 0);
	EXPECT_EQ(dialog->cancelHover, 1);
	EXPECT_EQ(Message(*dialog, WM_LBUTTONDOWN, 0, x, y), 1);
	EXPECT_EQ(dialog->okPressed, 0);
	EXPECT_EQ(dialog->cancelPressed, 0);
	EXPECT_EQ(Hex(Sent()), "");
}

TEST_F(GuildConfirm, LeaveQuestionTellsEachRankItsOwnLines)
{
	struct RankCase {
		std::int32_t rank;
		std::vector<std::string> lines;
	};
	const std::vector<RankCase> cases = {
		{9, {"t447", "t448", "t454"}},
		{1, {"t449", "t453", "t454"}},
		{4, {"t449", "t453", "t454"}},
		{6, {"t449", "t453", "t454"}},
		{8, {"t449", "t453", "t454"}},
		{0, {"t450", "t453", "t454"}},
		{5, {"t450", "t453", "t454"}},
		{7, {"t450", "t453", "t454"}},
	};
	CDlgBox* dialog = OpenQuestion(20058);
	ASSERT_NE(dialog, nullptr);
	for (const RankCase& c : cases) {
		SCOPED_TRACE(c.rank);
		LocalGuildRank = c.rank;
		const std::vector<ConfirmLine> lines = GuildConfirmLines(*dialog);
		ASSERT_EQ(lines.size(), 3u);
		const std::int32_t rows[] = {364, 382, 402};
		for (std::size_t i = 0; i < 3; ++i) {
			EXPECT_EQ(lines[i].place, ConfirmLine::Place::Centred);
			EXPECT_EQ(lines[i].text, c.lines[i]);
			EXPECT_EQ(lines[i].y, rows[i]);
		}
	}
}

TEST_F(GuildConfirm, ExpelQuestionFillsTheMemberIntoTheStringTableText)
{
	CDlgBox* dialog = OpenQuestion(20114);
	ASSERT_NE(dialog, nullptr);
	const std::vector<ConfirmLine> lines = GuildConfirmLines(*dialog);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].place, ConfirmLine::Place::WideCentred);
	EXPECT_EQ(lines[0].wide, L"s71");  // the test table's text has no placeholder
	EXPECT_EQ(lines[0].x, 455);
	EXPECT_EQ(lines[1].text, "t456");
	EXPECT_EQ(lines[1].x, 439);
}

// A server may name a guild with up to 127 bytes; the question's line stays within its
// 128-byte buffer and ends on a whole character.
TEST_F(GuildConfirm, LongestInvitationNameIsCutAtAWholeCharacter)
{
	// "[%s] 길드의 초대" with the placeholder in front of Korean text.
	UseTextLines("445\t[%s] \xEA\xB8\xB8\xEB\x93\x9C\xEC\x9D\x98 \xEC\xB4\x88\xEB\x8C\x80\n446\tjoin?\n");
	std::string name = "A";
	for (int i = 0; i < 63; ++i)
		name += "\xB0\xA1";  // 가 in code page 949
	ASSERT_EQ(name.size(), GUILD_INVITATION_NAME_SIZE - 1);
	std::memcpy(PendingGuildInvitationName, name.c_str(), name.size() + 1);

	CDlgBox* dialog = OpenQuestion(20057);
	ASSERT_NE(dialog, nullptr);
	const std::vector<ConfirmLine> lines = GuildConfirmLines(*dialog);
	ASSERT_EQ(lines.size(), 2u);
	const std::string& question = lines[0].text;
	EXPECT_LE(question.size(), CONFIRM_LINE_SIZE - 1);
	EXPECT_TRUE(WholeCharacters(question));
	EXPECT_EQ(lines[0].x, 333 + 46 - 3 * 127);
	EXPECT_EQ(lines[0].y, 278);
	if (FormatTemplateCP949("%s", {"x"}, 8) == "x") {
		// With the formatter filling placeholders the name comes first, cut where it must be.
		EXPECT_EQ(question.compare(0, 2, "[A"), 0);
		EXPECT_EQ(question.size() % 2, 0u);  // "[A" and then whole two-byte characters
	}
	EXPECT_EQ(lines[1].text, "join?");

	// The answer with so long a name does not fit a request frame and is not sent; the
	// question closes all the same.
	EXPECT_EQ(Apply(*dialog, Input::Yes), 1);
	EXPECT_EQ(Hex(Sent()), "");
	EXPECT_TRUE(dialog->closeRequested);
}
