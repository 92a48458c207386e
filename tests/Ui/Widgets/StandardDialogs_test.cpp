/*
 * Checks the widget factory and the functions that open the system menu, the confirmation and the
 * input dialogs. Log lines from the factory go through a sink into a shared list, which the tests
 * empty before the step they look at. Many expectations depend on whether a type code can be made,
 * so the tests hold both with and without that class. The menu and the confirmation share the id
 * 20054, which is how one finds the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Screens/RoomOptions.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/StandardDialogs.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Record is a plain function with no object to write to, so the lines live in a static that
// outlasts each test.
std::vector<std::string>& LogLines()
{
	static std::vector<std::string> lines;
	return lines;
}

void Record(const char* text)
{
	LogLines().push_back(text);
}

// A table entry may carry a name but no make function, so finding the entry is not enough.
bool Makes(std::int32_t code)
{
	const WidgetClass* entry = FindWidgetClass(code);
	return entry != nullptr && entry->make != nullptr;
}

}  // namespace

class StandardDialogs : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		LogLines().clear();
		SetWidgetLogSink(Record);
		ScreenState = 0;
		RoomOptionFlag1 = 0;
		RoomOptionFlag2 = 0;
	}
	// The sink is taken back before the base class cleans up, and the globals return to 0 so that
	// no later test starts with them set.
	void TearDown() override
	{
		SetWidgetLogSink(nullptr);
		ScreenState = 0;
		RoomOptionFlag1 = 0;
		RoomOptionFlag2 = 0;
		WidgetListTest::TearDown();
	}
};

TEST_F(StandardDialogs, EveryTypeCodeGoesThroughTheFactoryAndEachMissOneLogLine)
{
	// Values outside the 0 to 255 sweep, with both ends of the 32-bit range, to show that the
	// lookup checks its bounds.
	std::vector<std::int32_t> codes = {-1, -32, 256, 1000, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)};
	for (std::int32_t code = 0; code < 256; ++code)
		codes.push_back(code);
	for (std::int32_t code : codes) {
		SCOPED_TRACE(code);
		LogLines().clear();
		CIS* widget = CreateWidget(code);
		// The codes that have a named class, whether or not it can be made: 32 to 60 without four
		// gaps.
		const bool hasClass = code >= 32 && code <= 60 && code != 46 && code != 48 && code != 49 && code != 52;
		EXPECT_EQ(FindWidgetClass(code) != nullptr && FindWidgetClass(code)->name != nullptr, hasClass);
		if (widget != nullptr) {
			EXPECT_TRUE(Makes(code));
			EXPECT_TRUE(LogLines().empty());
			EXPECT_FALSE(widget->attached);
			EXPECT_EQ(widget->next, nullptr);
			// The factory does not link what it makes, so the widget belongs to the caller.
			delete widget;
			continue;
		}
		ASSERT_EQ(LogLines().size(), 1u);
		// The leading space keeps code 5 from matching the end of 15.
		EXPECT_NE(LogLines()[0].find(" " + std::to_string(code)), std::string::npos) << LogLines()[0];
	}
	EXPECT_EQ(CConsole::Head(), nullptr);
}

TEST_F(StandardDialogs, FactoryLinesNameTheCodeAndTheMissingClass)
{
	struct Case {
		std::int32_t code;
		const char* line;
	};
	// A code with a named class gets the name in brackets; 46, a gap in the range, and 31, just
	// below it, get the shorter line.
	const Case cases[] = {
		{33, "CreateWidget: no widget class for type code 33 (CEditBox)"},
		{39, "CreateWidget: no widget class for type code 39 (CDlgBox)"},
		{60, "CreateWidget: no widget class for type code 60 (CPopupNoticeDlg)"},
		{46, "CreateWidget: no widget for type code 46"},
		{31, "CreateWidget: no widget for type code 31"},
		{-5, "CreateWidget: no widget for type code -5"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.code);
		if (Makes(c.code))
			continue;  // that class exists now
		LogLines().clear();
		EXPECT_EQ(CreateWidget(c.code), nullptr);
		EXPECT_EQ(LogLines(), (std::vector<std::string>{c.line}));
	}
}

TEST_F(StandardDialogs, SystemMenuAlreadyOpenIsReturnedUnmoved)
{
	// Position and size differ from what the menu would be given, so any move or resize would
	// show.
	Probe* open = Add("open", 20054, 1, 2, 3, 4);
	Add("other", 5);
	EXPECT_EQ(OpenSystemMenu(421, 313), open);
	EXPECT_EQ(open->x, 1);
	EXPECT_EQ(open->y, 2);
	EXPECT_EQ(open->width, 3);
	EXPECT_EQ(open->height, 4);
	EXPECT_EQ(Widgets().size(), 2u);
	EXPECT_TRUE(LogLines().empty());
}

TEST_F(StandardDialogs, SystemMenuOpensAtTheEndOfTheList)
{
	Add("other", 5);
	CIS* menu = OpenSystemMenu(421, 313);
	// Without a class for code 39 the result is null and the list keeps its one widget.
	if (!Makes(39)) {
		EXPECT_EQ(menu, nullptr);
		EXPECT_EQ(Widgets().size(), 1u);
		return;
	}
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(Widgets().back(), menu);
	EXPECT_EQ(menu->id, 20054);
	EXPECT_EQ(menu->x, 421);
	EXPECT_EQ(menu->y, 313);
	EXPECT_EQ(menu->width, 182);
	EXPECT_EQ(menu->height, 142);
}

TEST_F(StandardDialogs, ConfirmationReplacesTheOpenSystemMenuOrConfirmation)
{
	Add("other", 5);
	Add("open", 20054);
	Journal().clear();
	CIS* confirm = OpenConfirmDialog(100, 200);
	// The old dialog goes before the new one is made, so it is lost even when the confirmation
	// cannot be made.
	EXPECT_EQ(Journal(), (std::vector<std::string>{"open:detach", "open:delete"}));
	if (!Makes(38)) {
		EXPECT_EQ(confirm, nullptr);
		EXPECT_EQ(CConsole::Find(20054), nullptr);
		EXPECT_EQ(Widgets().size(), 1u);
		return;
	}
	ASSERT_NE(confirm, nullptr);
	// The confirmation goes to the front of the list, while the system menu goes to the end.
	EXPECT_EQ(Widgets().front(), confirm);
	EXPECT_EQ(confirm->id, 20054);
	EXPECT_EQ(confirm->width, 64);
	EXPECT_EQ(confirm->height, 32);
}

TEST_F(StandardDialogs, ConfirmationMovesOnTheWaitingRoomWithOptionsAndOnTheExchangeShops)
{
	struct Case {
		int screen;
		std::int32_t flag1, flag2;
		std::int32_t x, y;
	};
	// In the waiting room either flag moves the dialog by 20 and 120, and both together do not add
	// up: (100, 200) becomes (120, 320). The exchange shops move it by 20 across only.
	const Case cases[] = {
		{SCREEN_WAITING_ROOM, 0, 0, 100, 200},
		{SCREEN_WAITING_ROOM, 1, 0, 120, 320},
		{SCREEN_WAITING_ROOM, 0, 1, 120, 320},
		{SCREEN_WAITING_ROOM, 1, 1, 120, 320},
		{SCREEN_MULTI_EXCHANGE_SHOP, 1, 1, 120, 200},
		{SCREEN_EXCHANGE_SHOP, 0, 0, 120, 200},
		{SCREEN_LOBBY, 1, 1, 100, 200},
		{SCREEN_BATTLE, 0, 0, 100, 200},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.screen << " " << c.flag1 << c.flag2);
		ScreenState = c.screen;
		RoomOptionFlag1 = c.flag1;
		RoomOptionFlag2 = c.flag2;
		const DialogOrigin origin = ConfirmDialogOrigin(100, 200);
		EXPECT_EQ(origin.x, c.x);
		EXPECT_EQ(origin.y, c.y);
		// Each pass replaces the confirmation of the pass before, as they share an id.
		if (CIS* confirm = OpenConfirmDialog(100, 200)) {
			EXPECT_EQ(confirm->x, c.x);
			EXPECT_EQ(confirm->y, c.y);
		}
	}
}

TEST_F(StandardDialogs, InputDialogsSkipWhatCannotBeMadeAndFocusTheirFirstBox)
{
	// An unrelated widget holds the focus first, which shows that it keeps it when no edit box can
	// be made.
	Probe* focused = Add("focused", 7);
	ASSERT_TRUE(CConsole::MoveFocus(focused));
	OpenShortInputDialog();
	if (Makes(33)) {
		ASSERT_NE(CConsole::Find(38), nullptr);
		EXPECT_EQ(CConsole::Focused(), CConsole::Find(38));
	} else {
		EXPECT_EQ(CConsole::Focused(), focused);
	}
	// The box and this part have different type codes, so either can be missing without the other.
	EXPECT_EQ(CConsole::Find(20063) != nullptr, Makes(41));

	// Returns 1 even if none of its parts could be made.
	EXPECT_EQ(OpenTripleInputDialog(), 1);
	EXPECT_EQ(CConsole::Find(20064) != nullptr, Makes(41));
	for (std::int32_t id : {42, 43, 44})
		EXPECT_EQ(CConsole::Find(id) != nullptr, Makes(33));
	// Three boxes are made, and the focus ends on the first, not on the last one added.
	EXPECT_EQ(CConsole::Focused(), Makes(33) ? CConsole::Find(42) : focused);
	if (!Makes(33) && !Makes(41)) {
		EXPECT_EQ(Widgets().size(), 1u);
	}
}
