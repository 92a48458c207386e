// The action confirmations: what Yes, No, OK, Enter and Esc send for each question on each
// screen (frames read on a socket of the test), which widgets they close or hand the focus
// back to, whether they close themselves, and the lines they compose from the screens'
// values, a long server-sent item name included.
#include "Core/Shell/GameWindow.h"
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

#include <functional>
#include <string>
#include <vector>

#include "Fs/Replay/ReplayFiles.h"
#include "Net/Base95.h"
#include "Net/Chat/ChatInput.h"
#include "Net/RoomRequests.h"
#include "Net/SessionMessages.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"
#include "Ui/Dialogs/ConfirmDialogTest.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/EditBox.h"

namespace {

// Passed as the code of each question opened here. The first test asserts that the dialog made
// with it is of kind ActionConfirm.
constexpr std::int32_t ACTION_CODE = 43;

enum class Input { Enter, Esc, OtherKey, Yes, No, Ok, Elsewhere, Wheel, RightUp };

// Builds the expected number fields independently of the code under test: base 95, highest digit
// first, each digit shifted by 32 into a printable character. N(300, 4) has the digits 0, 0, 3, 15
// and gives two spaces, '#' and '/'. A value too large for its digits loses the high ones.
std::string N(std::uint32_t value, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	for (int i = digits - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(value % 95 + 32);
		value /= 95;
	}
	return out;
}

// A string field is one length character, shifted by 32, and then the text: "Ravens" has 6
// characters and becomes "&Ravens". Texts up to 94 characters keep the length printable.
std::string S(const std::string& text)
{
	return std::string(1, static_cast<char>(text.size() + 32)) + text;
}

// A replay store that answers saves as told and remembers the paths.
class FakeReplayStore : public ReplayStore {
public:
	bool Exists(const std::wstring&) override { return true; }
	bool Save(const std::wstring& path) override
	{
		// The path is noted before the answer, so a save that is told to fail still shows up in
		// saved.
		saved.push_back(path);
		return saves;
	}
	void Open(const std::wstring&) override {}
	bool saves = true;
	std::vector<std::wstring> saved;
};

// One row of the answer table: the question, the screen it is asked on and the input, then the
// bytes sent, whether the dialog asks to close and what its message handler returns.
struct ActionCase {
	std::string what;
	std::int32_t id;
	int screen;
	Input input;
	std::string sent;  // the whole expected bytes (frames with their NULs); empty: nothing
	bool closes;
	int result;
};

class ActionConfirm : public ConfirmDialogTest {
protected:
	void SetUp() override
	{
		// The base fixture comes up first and goes down last, since the values below are laid over
		// its state.
		ConfirmDialogTest::SetUp();
		ScreenState = 0;
		ClientSize = {1024, 768};
		RemodelMode = 3;
		// 300, 7 and the '"' come back in the expected remodel frame; 6001 does not appear in it.
		RemodelRequest = {300, 7, 6001, '"'};
		LabShopCursor.saleCategory = '%';
		LabShopCursor.saleId = 120;
		RemodelShopCursor.saleCategory = '&';
		RemodelShopCursor.saleId = 95;
		// The resource frame does not carry this index: for index 5 the table expects the id 78.
		SelectedResourceIndex = 5;
		// The base shop's '+' lists each hold one part: 41 on offer, 17 owned.
		BaseShop.Clear();
		BaseShop.sides[0].list = 1;
		BaseShop.sides[1].list = 1;
		ResetBaseItemLists();
		// The own list is emptied so that the part added below lands in record 0, which the
		// selling test edits directly.
		OwnBaseItems[1] = BaseItemList{};
		BaseItemRecord offer;
		offer.id = 41;
		offer.type = 2;
		AddBaseItem('+', offer);
		BaseItemRecord owned;
		owned.id = 17;
		owned.type = 2;
		UpdateBaseItem('+', owned);
		PendingGuildName = "Ravens";
		SetExchangeChoices("Sword", "Shield");
		// Shows up twice: as five base 95 digits in the register frame and as "1,234,567 GOLD" in
		// the question's lines.
		exchange.offerAmount = 1234567;
		// The globals point at members of this fixture, so TearDown has to clear them, and the
		// replay store, before the fixture is destroyed.
		TheExchangeShop = &exchange;
		TheMultiExchangeShop = &trade;
		SetReplayStore(&replays);
	}
	void TearDown() override
	{
		SetReplayStore(nullptr);
		OwnItems.records[2][0] = ItemRecord{};
		OwnItems.counts[2] = 0;
		TheExchangeShop = nullptr;
		TheMultiExchangeShop = nullptr;
		PendingGuildName.clear();
		InitRemodelGlobals();
		ScreenState = 0;
		ConfirmDialogTest::TearDown();
	}
	// The exchange shop's selected own record (category 2, id 33, level 70) and its one
	// stall entry (category 1, id 200, level 50, 12000 GOLD).
	void SetExchangeChoices(std::string_view ownName, std::string_view entryName)
	{
		ItemRecord& own = OwnItems.records[2][0];
		own = ItemRecord{};
		own.kind = '"';
		// In both records the kind is the category plus 32: '"' is 34 for category 2, and '!'
		// below is 33 for category 1. Keep the two in step when changing either.
		own.id = 33;
		own.level = 70;
		own.SetName(ownName);
		OwnItems.counts[2] = 1;
		exchange.ownCategory = 2;
		exchange.ownSelection[2] = 0;
		exchange.noOwnSelection = false;
		ItemRecord entry;
		entry.kind = '!';
		entry.id = 200;
		entry.level = 50;
		entry.SetName(entryName);
		// Clearing first keeps the stall at one entry when a test calls this a second time with
		// other names.
		exchange.ClearStall();
		exchange.AddEntry(1, entry, 12000);
	}
	CDlgBox* OpenQuestion(std::int32_t id)
	{
		// The skill notice has its own place and size; the rest share one corner and the default
		// size of Open.
		if (id == 20119)
			return Open(id, ACTION_CODE, 451, 354, 275, 120);
		return Open(id, ACTION_CODE, 445, 334);
	}
	static int Apply(CDlgBox& dialog, Input input)
	{
		// The trade question has its buttons elsewhere, so Yes and No need other points for it.
		// The points given to Release count from the dialog's corner, while Message takes the
		// position with dialog.x and dialog.y added.
		const bool trade = dialog.id == 20069;
		switch (input) {
		case Input::Enter: return Key(dialog, VK_RETURN);
		case Input::Esc: return Key(dialog, VK_ESCAPE);
		case Input::OtherKey: return Key(dialog, VK_SPACE);
		case Input::Yes: return trade ? Release(dialog, 26, 95) : Release(dialog, 10, 60);
		case Input::No: return trade ? Release(dialog, 116, 115) : Release(dialog, 100, 80);
		// The OK point of the wider notices follows from their width; the skill notice uses a
		// fixed one.
		case Input::Ok: return dialog.id == 20119 ? Release(dialog, 40, 60) : Release(dialog, dialog.width / 2 + 40, 80);
		case Input::Elsewhere: return Release(dialog, 55, 90);
		// The high word of the wheel message's first parameter holds the distance, and 120 is one
		// notch forward.
		case Input::Wheel: return Message(dialog, WM_MOUSEWHEEL, 120 << 16, dialog.x, dialog.y);
		// Close to the point used for Yes, so this case shows that a right release there does not
		// answer the question.
		case Input::RightUp: return Message(dialog, WM_RBUTTONUP, 0, dialog.x + 15, dialog.y + 65);
		}
		// The handlers are expected to return 0 or 1, so an input added without a case here fails
		// the result check.
		return -1;
	}

	ExchangeShop exchange;
	MultiExchangeShop trade;
	FakeReplayStore replays;
};

}  // namespace

TEST_F(ActionConfirm, AnswersByIdScreenAndInput)
{
	const std::string remodel = Expected('$', "B\"" + N(300, 4) + N(7, 4));
	// The two digits after the id are the preset count. They are 0 here because no preset box is
	// open; the shop test below opens one and expects 2.
	const std::string labShop = Expected('$', "8!%" + N(120, 4) + N(0, 2) + " ");
	const std::string remodelShop = Expected('$', "8!&" + N(95, 4) + N(0, 2) + " ");
	const std::string baseBuy = Expected('$', "8 +" + N(41, 4) + N(0, 2) + " ");
	const std::string resource = Expected('$', "8##" + N(78, 4) + N(0, 2) + " ");
	// Opening and closing the stall send the same frame, so one string serves both rows.
	const std::string comma = Expected('$', "?,");
	// Enter is not the same as Yes everywhere. It sends for the remodel, shop, base buy and
	// resource questions, but only closes the register, open stall, buy, reset, guild and trade
	// ones. Trade differs again: Yes sends and stays open, No sends a frame of its own and closes,
	// and Esc closes in silence. The row "lab notice yes area" presses the No point, which lies
	// outside the notice's single OK button.
	const std::vector<ActionCase> cases = {
		{"remodel yes", 20059, SCREEN_REMODEL, Input::Yes, remodel, true, 1},
		{"remodel enter", 20059, SCREEN_REMODEL, Input::Enter, remodel, true, 1},
		{"remodel no", 20059, SCREEN_REMODEL, Input::No, "", true, 1},
		{"high level enter", 20121, SCREEN_REMODEL, Input::Enter, remodel, true, 1},
		{"special yes", 20122, SCREEN_REMODEL, Input::Yes, remodel, true, 1},
		{"lab shop enter", 20060, SCREEN_LAB_SHOP, Input::Enter, labShop, true, 1},
		{"lab shop yes", 20060, SCREEN_LAB_SHOP, Input::Yes, labShop, true, 1},
		{"remodel shop yes", 20060, SCREEN_REMODEL_SHOP, Input::Yes, remodelShop, true, 1},
		{"base shop yes", 20060, SCREEN_BASE_SHOP, Input::Yes, baseBuy, true, 1},
		{"shop action elsewhere", 20060, SCREEN_LOBBY, Input::Yes, "", true, 1},
		{"base buy enter", 20083, SCREEN_BASE_SHOP, Input::Enter, baseBuy, true, 1},
		{"resource yes", 20082, SCREEN_RESOURCE_SHOP, Input::Yes, resource, true, 1},
		{"resource enter", 20082, SCREEN_RESOURCE_SHOP, Input::Enter, resource, true, 1},
		{"register yes", 20070, SCREEN_EXCHANGE_SHOP, Input::Yes, Expected('$', "?)\"" + N(33, 2) + N(1234567, 5)), true, 1},
		{"register enter", 20070, SCREEN_EXCHANGE_SHOP, Input::Enter, "", true, 1},
		{"open stall yes", 20071, SCREEN_EXCHANGE_SHOP, Input::Yes, comma, true, 1},
		{"open stall enter", 20071, SCREEN_EXCHANGE_SHOP, Input::Enter, "", true, 1},
		{"withdraw yes", 20072, SCREEN_EXCHANGE_SHOP, Input::Yes, Expected('$', "?*!" + N(200, 2)), true, 1},
		{"close stall yes", 20073, SCREEN_EXCHANGE_SHOP, Input::Yes, comma, true, 1},
		{"buy yes", 20074, SCREEN_EXCHANGE_SHOP, Input::Yes, Expected('$', "?+!" + N(200, 2)), true, 1},
		{"buy enter", 20074, SCREEN_EXCHANGE_SHOP, Input::Enter, "", true, 1},
		{"reset yes", 20077, SCREEN_LOBBY, Input::Yes, Expected('$', "C"), true, 1},
		{"reset enter", 20077, SCREEN_LOBBY, Input::Enter, "", true, 1},
		{"new guild yes", 20111, SCREEN_LOBBY, Input::Yes, Expected('#', "A!" + S("Ravens")), true, 1},
		{"new guild enter", 20111, SCREEN_LOBBY, Input::Enter, "", true, 1},
		{"trade yes", 20069, SCREEN_MULTI_EXCHANGE_SHOP, Input::Yes, Expected('$', "?&"), false, 1},
		{"trade no", 20069, SCREEN_MULTI_EXCHANGE_SHOP, Input::No, Expected('$', "?%"), true, 1},
		{"trade enter", 20069, SCREEN_MULTI_EXCHANGE_SHOP, Input::Enter, "", true, 1},
		{"lab notice ok", 20117, SCREEN_LAB, Input::Ok, "", true, 1},
		{"lab notice 2 ok", 20118, SCREEN_LAB, Input::Ok, "", true, 1},
		{"lab notice yes area", 20117, SCREEN_LAB, Input::No, "", false, 1},
		{"skill notice ok", 20119, SCREEN_SKILL_LAB, Input::Ok, "", true, 1},
		{"skill notice enter", 20119, SCREEN_SKILL_LAB, Input::Enter, "", true, 1},
		{"esc", 20082, SCREEN_RESOURCE_SHOP, Input::Esc, "", true, 1},
		{"trade esc", 20069, SCREEN_MULTI_EXCHANGE_SHOP, Input::Esc, "", true, 1},
		{"other key", 20082, SCREEN_RESOURCE_SHOP, Input::OtherKey, "", false, 0},
		{"elsewhere", 20082, SCREEN_RESOURCE_SHOP, Input::Elsewhere, "", false, 1},
		{"wheel", 20077, SCREEN_LOBBY, Input::Wheel, "", false, 1},
		{"right button", 20077, SCREEN_LOBBY, Input::RightUp, "", false, 1},
	};
	for (const ActionCase& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = c.screen;
		// Answers use these two values up: a remodel answer sets the mode to 1 and a confirmed
		// guild empties the name. Without the refill, later rows would depend on earlier ones.
		RemodelMode = 3;
		PendingGuildName = "Ravens";
		CDlgBox* dialog = OpenQuestion(c.id);
		ASSERT_NE(dialog, nullptr);
		ASSERT_EQ(dialog->kind, DialogKind::ActionConfirm);
		EXPECT_EQ(Apply(*dialog, c.input), c.result);
		EXPECT_EQ(Hex(Sent()), Hex(c.sent));
		// Answering only raises a flag and the dialog is still there to be read. It goes with the
		// Clear below, after which the pointer must not be used.
		EXPECT_EQ(dialog->closeRequested, c.closes);
		CConsole::Clear();
	}
}

TEST_F(ActionConfirm, AnsweredRemodelAndGuildQuestionsLeaveNothingPending)
{
	for (const Input input : {Input::Yes, Input::No}) {
		RemodelMode = 4;
		// Starting values that differ from the request's '"', 300 and 7, so the checks below can
		// tell a Yes that wrote them from a No that left them alone.
		RoomOptionMode = ' ';
		RoomOptionFirst = RoomOptionSecond = 0;
		CDlgBox* dialog = OpenQuestion(20059);
		ASSERT_NE(dialog, nullptr);
		Apply(*dialog, input);
		// Both answers end the pending remodel by taking the mode from 4 to 1; only Yes sends
		// anything.
		EXPECT_EQ(RemodelMode, 1);
		const bool yes = input == Input::Yes;
		EXPECT_EQ(Hex(Sent()), Hex(yes ? Expected('$', "B\"" + N(300, 4) + N(7, 4)) : ""));
		// The confirmed remodel goes out as the room option request and leaves its values.
		EXPECT_EQ(RoomOptionMode, yes ? '"' : ' ');
		EXPECT_EQ(RoomOptionFirst, yes ? 300 : 0);
		EXPECT_EQ(RoomOptionSecond, yes ? 7 : 0);
		CConsole::Clear();
	}
	// Esc leaves the mode as the remodel screen set it.
	RemodelMode = 4;
	CDlgBox* remodel = OpenQuestion(20059);
	ASSERT_NE(remodel, nullptr);
	Key(*remodel, VK_ESCAPE);
	EXPECT_EQ(RemodelMode, 4);
	CConsole::Clear();

	CDlgBox* guild = OpenQuestion(20111);
	ASSERT_NE(guild, nullptr);
	Apply(*guild, Input::Yes);
	// The name is gone after Yes, yet the frame still carries it, so it must be read before it is
	// cleared.
	EXPECT_TRUE(PendingGuildName.empty());
	EXPECT_EQ(Hex(Sent()), Hex(Expected('#', "A!" + S("Ravens"))));
}

TEST_F(ActionConfirm, ShopActionCarriesThePresetCountAndTheBaseShopRefusesWhatCannotBeSold)
{
	ScreenState = SCREEN_LAB_SHOP;
	auto* presets = dynamic_cast<CNumBox*>(CConsole::CreateAppended(CNumBox::PRESETS, 37, 613, 248, 147, 32));
	// The cast gives null if the console made another class for this id, and the assert stops the
	// test before the value is written.
	ASSERT_NE(presets, nullptr);
	presets->value = 2;
	CDlgBox* dialog = OpenQuestion(20060);
	ASSERT_NE(dialog, nullptr);
	Apply(*dialog, Input::Yes);
	// The preset value 2 fills the count field: N(2, 2) is a space and '"'. The Clear that follows
	// removes the box, so the selling cases below are back at count 0.
	EXPECT_EQ(Hex(Sent()), Hex(Expected('$', "8!%" + N(120, 4) + N(2, 2) + " ")));
	CConsole::Clear();

	ScreenState = SCREEN_BASE_SHOP;
	// On the own side the same question sells instead of buying: the frame starts with "8!+" and
	// carries the owned part 17, where the buying side sends "8 +" and the offered part 41.
	BaseShop.side = BaseShopPanel::OWN_SIDE;
	struct SellCase {
		std::int32_t catalogNo;
		bool mounted;
		std::string sent;
	};
	// Catalogue number 12 can be sold while the part is not mounted. Number 8000 and a mounted
	// part are refused: nothing is sent, but the question closes all the same.
	const std::vector<SellCase> cases = {
		{12, false, Expected('$', "8!+" + N(17, 4) + N(0, 2) + " ")},
		{8000, false, ""},
		{12, true, ""},
	};
	for (const SellCase& c : cases) {
		SCOPED_TRACE(c.catalogNo);
		// Record 0 is the part with id 17 that SetUp put on the own list.
		OwnBaseItems[1].records[0].catalogNo = c.catalogNo;
		OwnBaseItems[1].records[0].mounted = c.mounted ? 1 : 0;
		CDlgBox* sell = OpenQuestion(20060);
		ASSERT_NE(sell, nullptr);
		Apply(*sell, Input::Enter);
		EXPECT_EQ(Hex(Sent()), Hex(c.sent));
		EXPECT_TRUE(sell->closeRequested);
		CConsole::Clear();
	}
}

TEST_F(ActionConfirm, ExchangeActionsOnlyCloseWithoutTheShop)
{
	// SetUp points the global at the fixture's shop again for the next test, so nothing has to be
	// restored here.
	TheExchangeShop = nullptr;
	for (const std::int32_t id : {20070, 20071, 20072, 20073, 20074}) {
		SCOPED_TRACE(id);
		CDlgBox* dialog = OpenQuestion(id);
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(Apply(*dialog, Input::Yes), 1);
		EXPECT_EQ(Hex(Sent()), "");
		EXPECT_TRUE(dialog->closeRequested);
		(void)ActionConfirmLines(*dialog);  // composes without the shop
		CConsole::Clear();
	}
}

TEST_F(ActionConfirm, ReplayOverwriteClosesTheSaveDialogOnlyWhenTheSaveSucceeds)
{
	struct ReplayCase {
		std::string what;
		bool saves;
		Input input;
		bool saveDialogsRemain;
	};
	// The three widgets of the save dialog go only after a save that succeeded, whether by Yes or
	// Enter. A failed save and a No both leave them open, so the player can choose another name.
	const std::vector<ReplayCase> cases = {
		{"saved", true, Input::Yes, false},
		{"saved by enter", true, Input::Enter, false},
		{"save failed", false, Input::Yes, true},
		{"declined", true, Input::No, true},
	};
	for (const ReplayCase& c : cases) {
		SCOPED_TRACE(c.what);
		replays.saves = c.saves;
		replays.saved.clear();
		// The overwrite question works on widgets it does not own: the save dialog 20066, the
		// widget 20105 and the name box 45. All three have to exist before it is answered.
		CDlgBox* save = Open(20066, 56, 352, 259, 320, 250);
		ASSERT_NE(save, nullptr);
		ASSERT_NE(CConsole::CreateAppended(20105, 51, 380, 300, 200, 100), nullptr);
		CEditBox* name = AddEditBox(45, 380, 420, 200, 20);
		ASSERT_NE(name, nullptr);
		name->SetText(L"Final", L"Final" + 5);
		CDlgBox* dialog = OpenQuestion(20065);
		ASSERT_NE(dialog, nullptr);
		// Focus goes to the question and the edit flag is cleared, so the No case can prove that
		// both are given back to the save dialog and its name box.
		CConsole::MoveFocus(dialog);
		save->editActive = 0;

		EXPECT_EQ(Apply(*dialog, c.input), 1);
		EXPECT_TRUE(dialog->closeRequested);
		EXPECT_EQ(CConsole::Find(20066) != nullptr, c.saveDialogsRemain);
		EXPECT_EQ(CConsole::Find(20105) != nullptr, c.saveDialogsRemain);
		EXPECT_EQ(CConsole::Find(45) != nullptr, c.saveDialogsRemain);
		if (c.input == Input::No) {
			EXPECT_TRUE(replays.saved.empty());
			EXPECT_EQ(CConsole::Focused(), name);
			EXPECT_EQ(save->editActive, 1);
		} else {
			// The typed name "Final" reaches the store in lower case, with the folder in front and
			// the extension behind. The failed save passes this check too, because the fake notes
			// each path it is asked for.
			EXPECT_EQ(replays.saved, std::vector<std::wstring>{L"replays/final.ztr"});
		}
		CConsole::Clear();
	}

	// Without the name box the question only closes.
	CDlgBox* alone = OpenQuestion(20065);
	ASSERT_NE(alone, nullptr);
	replays.saved.clear();
	EXPECT_EQ(Apply(*alone, Input::Yes), 1);
	EXPECT_TRUE(alone->closeRequested);
	EXPECT_TRUE(replays.saved.empty());
}

TEST_F(ActionConfirm, TradeStaysOpenAfterYesAndGoesWhenASideIsReset)
{
	CDlgBox* dialog = Open(20069, ACTION_CODE, 437, 309);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(Apply(*dialog, Input::Yes), 1);
	EXPECT_FALSE(dialog->closeRequested);
	EXPECT_EQ(Hex(Sent()), Hex(Expected('$', "?&")));
	// Yes alone leaves the question waiting. A reset of the local player's side then removes it
	// from the console at once, which is why the check looks it up by id and does not read the old
	// pointer.
	trade.OnTradeReset(static_cast<std::int32_t>(LocalPlayerId));
	EXPECT_EQ(CConsole::Find(20069), nullptr);
}

TEST_F(ActionConfirm, RemodelLinesFollowTheRemodelScreensMode)
{
	struct ModeCase {
		std::int32_t id;
		std::int32_t mode;
		std::vector<std::string> lines;
	};
	// In the test's text table entry 466 reads "t466", so the expected lines name the text numbers
	// directly. Modes without a text, such as 0 and 5, give an empty list. Mode 2 of 20059 is
	// checked after the loop because its text arrives in the wide field.
	const std::vector<ModeCase> cases = {
		{20059, 1, {"t2370"}},
		{20059, 3, {"t466", "t467", "t459"}},
		{20059, 4, {"t463", "t464", "t462"}},
		{20121, 4, {"t3130", "t3131", "t462"}},
		{20121, 2, {"t459"}},
		{20059, 0, {}},
		{20121, 5, {}},
	};
	for (const ModeCase& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.id << " mode " << c.mode);
		// Has to be set in each pass, since the Yes at the end of the previous one moved the mode
		// to 1.
		RemodelMode = c.mode;
		CDlgBox* dialog = OpenQuestion(c.id);
		ASSERT_NE(dialog, nullptr);
		const std::vector<ConfirmLine> lines = ActionConfirmLines(*dialog);
		ASSERT_EQ(lines.size(), c.lines.size());
		for (std::size_t i = 0; i < lines.size(); ++i)
			EXPECT_EQ(lines[i].text, c.lines[i]);
		// Yes still sends without a text.
		Apply(*dialog, Input::Yes);
		// The frame is the same in every mode, because it is built from RemodelRequest and not
		// from the lines shown.
		EXPECT_EQ(Hex(Sent()), Hex(Expected('$', "B\"" + N(300, 4) + N(7, 4))));
		CConsole::Clear();
	}

	// Mode 2 of the plain remodel question shows the text as the table holds it.
	RemodelMode = 2;
	CDlgBox* dialog = OpenQuestion(20059);
	ASSERT_NE(dialog, nullptr);
	const std::vector<ConfirmLine> lines = ActionConfirmLines(*dialog);
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].place, ConfirmLine::Place::WideAt);
	EXPECT_EQ(lines[0].wide, L"t459");
	// Lines are centred by taking 3 pixels off the middle for each character: "t459" has 4, so it
	// starts at 512 - 12 = 500. The other tests' x values follow the same sum.
	EXPECT_EQ(lines[0].x, 512 - 3 * 4);
	EXPECT_EQ(lines[0].y, 334 + 28);
}

TEST_F(ActionConfirm, TradeWithNothingOfferedShowsOnlyItsTwoLines)
{
	CDlgBox* dialog = Open(20069, ACTION_CODE, 437, 309);
	ASSERT_NE(dialog, nullptr);
	std::vector<ConfirmLine> lines = ActionConfirmLines(*dialog);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].text, "t501");
	EXPECT_EQ(lines[0].y, 287);
	EXPECT_EQ(lines[1].text, "t479");
	EXPECT_EQ(lines[1].y, 394);

	// Two partner items and the own GOLD: partner lines from y + 21, own line at y + 30.
	for (const auto& [slot, name, level] : {std::tuple{0, "Gun", 7}, std::tuple{2, "Arm", 40}}) {
		MultiExchangeShop::TradeSlot& s = trade.partner.slots[slot];
		s.used = true;
		s.record.SetName(name);
		s.record.level = level;
	}
	trade.own.amount = 5000;
	lines = ActionConfirmLines(*dialog);
	// The two fixed lines, two partner items and the own GOLD make five. Two lines at y + 21 and y
	// + 39 and a single one at y + 30 share the same middle.
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_EQ(lines[1].text, "Gun (7%)");
	EXPECT_EQ(lines[1].x, 432 - 24);
	EXPECT_EQ(lines[1].y, 309 + 21);
	EXPECT_EQ(lines[1].colour, DIALOG_LABEL_COLOUR);
	EXPECT_EQ(lines[2].text, "Arm (40%)");
	EXPECT_EQ(lines[2].y, 309 + 39);
	EXPECT_EQ(lines[3].text, "5000 GOLD");
	EXPECT_EQ(lines[3].x, 592 - 27);
	EXPECT_EQ(lines[3].y, 309 + 30);
	EXPECT_EQ(lines[3].colour, 0xFFFFFFFFu);
}

TEST_F(ActionConfirm, ExchangeLinesShowTheItemAndItsGold)
{
	CDlgBox* dialog = Open(20070, ACTION_CODE, 437, 325);
	ASSERT_NE(dialog, nullptr);
	const std::vector<ConfirmLine> lines = ActionConfirmLines(*dialog);
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0].text, "t495");  // the test table's text has no placeholder
	EXPECT_EQ(lines[1].place, ConfirmLine::Place::At);
	EXPECT_EQ(lines[1].font, 1u);
	EXPECT_EQ(lines[1].text, "1,234,567 GOLD");
	// "1,234,567 GOLD" has 14 characters, commas and space included, so it starts 42 pixels left
	// of 490.
	EXPECT_EQ(lines[1].x, 490 - 3 * 14);
	EXPECT_EQ(lines[1].colour, 0xFFE4F85Au);  // a million and more
	EXPECT_EQ(lines[2].text, "t496");
}

// Item names come from the server; the longest name a record holds (21 double-byte
// characters) keeps the question's line within its 128-byte buffer on whole characters.
TEST_F(ActionConfirm, LongestServerItemNameFitsOnWholeCharacters)
{
	// Unlike the default "t495", this text has a %s, so the item name really goes into the line
	// whose length is checked.
	UseTextLines("495\t%s \xEC\x9D\x84(\xEB\xA5\xBC) \xEB\x93\xB1\xEB\xA1\x9D\xED\x95\xA0\xEA\xB9\x8C\xEC\x9A\x94?\n");
	std::string name;
	for (int i = 0; i < 21; ++i)
		name += "\xB0\xA1";
	// Replaces both names, so the register question and the buy question each meet the longest
	// one.
	SetExchangeChoices(name, name);
	for (const std::int32_t id : {20070, 20074}) {
		SCOPED_TRACE(id);
		CDlgBox* dialog = Open(id, ACTION_CODE, 437, 325);
		ASSERT_NE(dialog, nullptr);
		const std::vector<ConfirmLine> lines = ActionConfirmLines(*dialog);
		ASSERT_FALSE(lines.empty());
		// The last byte of the buffer is left for the terminating NUL. A cut must also not fall
		// between the two bytes of a character, which the next check covers.
		EXPECT_LE(lines[0].text.size(), CONFIRM_LINE_SIZE - 1);
		EXPECT_TRUE(WholeCharacters(lines[0].text));
		CConsole::Clear();
	}
	const char* own = exchange.OwnItemNameText();
	ASSERT_NE(own, nullptr);
	// The name takes 42 bytes and the level 70 adds " (70%)", 6 more, so the text must come
	// through whole at 48 bytes.
	EXPECT_EQ(std::string(own), name + " (70%)");
	EXPECT_TRUE(WholeCharacters(own));
	exchange.owner = true;
	EXPECT_EQ(exchange.SelectedItemNameText(), nullptr);  // the owner buys nothing of his own
}

TEST_F(ActionConfirm, NoticesHaveOneOkButtonOnTheCancelHover)
{
	CDlgBox* lab = OpenQuestion(20117);
	ASSERT_NE(lab, nullptr);
	// Pins the button's left edge: 32 pixels from the dialog's corner lights it and 31 does not.
	// The single button uses cancelHover, so okHover has to stay 0.
	EXPECT_EQ(Message(*lab, WM_MOUSEMOVE, 0, lab->x + 32, lab->y + 60), 1);
	EXPECT_EQ(lab->okHover, 0);
	EXPECT_EQ(lab->cancelHover, 1);
	EXPECT_EQ(Message(*lab, WM_MOUSEMOVE, 0, lab->x + 31, lab->y + 60), 1);
	EXPECT_EQ(lab->cancelHover, 0);
	const std::vector<ConfirmLine> lines = ActionConfirmLines(*lab);
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].place, ConfirmLine::Place::Writer);
	EXPECT_EQ(lines[0].wide, L"s108");
	EXPECT_EQ(lines[0].x, 512);
	// 5 pixels below the top of the dialog, which OpenQuestion places at 334.
	EXPECT_EQ(lines[0].y, 339);
}

// Every question, the unknown one included, draws without a device and without its screen's
// objects, and a question this kind does not know still closes.
TEST_F(ActionConfirm, EveryQuestionDrawsWithoutADeviceAndAnUnknownOneStillCloses)
{
	TheExchangeShop = nullptr;
	TheMultiExchangeShop = nullptr;
	for (const std::int32_t id : {20059, 20060, 20065, 20069, 20070, 20071, 20072, 20073, 20074, 20077, 20082, 20083,
			 20111, 20117, 20118, 20119, 20121, 20122, 20999}) {
		SCOPED_TRACE(id);
		CDlgBox* dialog = OpenQuestion(id);
		ASSERT_NE(dialog, nullptr);
		// There is no value to compare; the check is that drawing returns without touching a
		// missing device or shop.
		dialog->Draw();
		CConsole::Clear();
	}
	CDlgBox* unknown = OpenQuestion(20999);
	ASSERT_NE(unknown, nullptr);
	EXPECT_TRUE(ActionConfirmLines(*unknown).empty());
	// An id without an action still has to be dismissable: it shows no lines, sends nothing and
	// asks to close.
	EXPECT_EQ(Apply(*unknown, Input::Yes), 1);
	EXPECT_TRUE(unknown->closeRequested);
	EXPECT_EQ(Hex(Sent()), "");
}
