// The edit box's editing through its messages, on boxes in the real widget list, with the
// input method, clipboard and modifier keys of a fake platform.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeTick.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/EditText.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Bit flags that WM_IME_COMPOSITION carries in its lParam to say which parts changed. Each is a
// separate bit, so a test ORs together the parts one message should announce.
constexpr LPARAM COMPSTR = 0x0008;
constexpr LPARAM COMPATTR = 0x0010;
constexpr LPARAM COMPCLAUSE = 0x0020;
constexpr LPARAM CURSORPOS = 0x0080;
constexpr LPARAM RESULTSTR = 0x0800;

// Copies the box's range into an own string, so the result stays valid after later messages change
// the box.
std::wstring Text(const CEditBox& box)
{
	return std::wstring(box.GetText().from, box.GetText().to);
}

// One message with the modifiers held while it arrives.
struct Step {
	UINT message;
	WPARAM code;
	bool ctrl = false;
	bool shift = false;
	LPARAM flags = 0;              // of a composition message
	// Send copies one unit from here, so the pointer may stand in the middle of a longer string.
	const wchar_t* result = nullptr;  // the input method's finished text for it
};
// Gives one WM_CHAR per UTF-16 unit and no WM_KEYDOWN; Backspace and Enter are typed the same way,
// as \b and \r.
std::vector<Step> Typed(const std::wstring& text)
{
	std::vector<Step> steps;
	for (wchar_t unit : text)
		steps.push_back({WM_CHAR, static_cast<WPARAM>(unit)});
	return steps;
}
// Text from 128 up arrives only through the input method: each unit as a finished
// composition.
std::vector<Step> Korean(const wchar_t* text)
{
	// The composition steps keep pointers into text instead of copies, so text must outlive the
	// run of the steps. The callers pass string literals.
	std::vector<Step> steps;
	for (const wchar_t* unit = text; *unit != 0; ++unit) {
		steps.push_back({WM_IME_STARTCOMPOSITION, 0});
		steps.push_back({WM_IME_COMPOSITION, 0, false, false, 0x0800, unit});
		steps.push_back({WM_IME_ENDCOMPOSITION, 0});
	}
	return steps;
}
// Makes the key-down alone, with no WM_CHAR after it, so a key that should also produce a
// character needs Typed as well.
Step Key(WPARAM key, bool ctrl = false, bool shift = false)
{
	return {WM_KEYDOWN, key, ctrl, shift};
}
// The left side is taken by value, so a chain of + grows its own copy and the operands stay as
// they were.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}
std::vector<Step> operator+(std::vector<Step> a, const Step& b)
{
	a.push_back(b);
	return a;
}

// Every test gets its own platform, which installs itself when constructed and uninstalls itself
// when destroyed. TearDown runs before the members are destroyed, so the list is emptied while the
// fake is still installed.
class EditBoxTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		CConsole::Clear();
		ActiveEditLine = nullptr;
		// The composition state is global, so a test that stops in the middle of a composition
		// would otherwise pass it on to the next one.
		EditInputState.composing = false;
		EditInputState.attributes.Clear();
		EditInputState.clauses.Clear();
		FakeTick::now = 1000;
	}
	void TearDown() override
	{
		CConsole::Clear();
		ActiveEditLine = nullptr;
	}
	// Makes a box through the real list and factory and gives it the focus, which also makes its
	// line the active one. A second call therefore takes the focus away from the first box, and
	// several tests rely on that to trigger the loss of focus.
	CEditBox* Box(std::int32_t id = 35, std::uint32_t limit = 12)
	{
		auto* box = dynamic_cast<CEditBox*>(CConsole::CreateAppended(id, 33, 100, 100, 200, 16));
		EXPECT_NE(box, nullptr);
		box->line.limit = limit;
		EXPECT_TRUE(CConsole::MoveFocus(box));
		return box;
	}
	// Sets the modifiers just for the duration of the message and returns the box's answer: 1 for
	// handled, 0 for passed on. A result text stays on the platform after the call until something
	// replaces it.
	int Send(CEditBox* box, const Step& step, LPARAM lParam = 0)
	{
		platform.ctrl = step.ctrl;
		platform.shift = step.shift;
		if (step.result != nullptr)
			platform.result.assign(step.result, 1);
		// Non-zero flags in the step take the place of the lParam argument.
		const int handled = box->OnMessage(nullptr, step.message, step.code, step.flags != 0 ? step.flags : lParam);
		platform.ctrl = platform.shift = false;
		return handled;
	}
	void Run(CEditBox* box, const std::vector<Step>& steps)
	{
		for (const Step& step : steps)
			Send(box, step);
	}
	// A composition message with its change flags.
	int Compose(CEditBox* box, LPARAM flags) { return box->OnMessage(nullptr, WM_IME_COMPOSITION, 0, flags); }

	FakeTick tick;
	FakeEditPlatform platform;
};

}  // namespace

TEST(EditText, ColumnsWordsAndTokens)
{
	const std::wstring mixed = L"a가b";
	// Units below 128 count one column and the others two, so the sum is 1 + 2 + 1 = 4. The next
	// two checks pin that border.
	EXPECT_EQ(DisplayColumns(mixed.data(), mixed.data() + mixed.size()), 4u);
	EXPECT_EQ(ColumnsOf(L'\x7F'), 1u);
	EXPECT_EQ(ColumnsOf(L'\x80'), 2u);
	// With 3 columns, a takes 1 and the syllable brings it to 3; b would make 4, so the cut lies
	// after two units.
	const ColumnCut cut = CutToColumns(3, mixed.data(), mixed.data() + mixed.size());
	EXPECT_EQ(cut.end - mixed.data(), 2);
	EXPECT_EQ(cut.columns, 3u);

	const std::wstring two = L"ab  cd";
	const kr::RangeW range(two.data(), two.data() + two.size());
	// The words start at 0 and 4 and the text ends at 6. With no later word the search forward
	// gives the end, and a position past the end, such as 99, acts like the end.
	EXPECT_EQ(WordStartAfter(0, range), 4u);
	EXPECT_EQ(WordStartAfter(4, range), 6u);
	EXPECT_EQ(WordStartBefore(6, range), 4u);
	EXPECT_EQ(WordStartBefore(4, range), 0u);
	EXPECT_EQ(WordStartBefore(99, range), 4u);

	const std::wstring spaced = L"  \tword next";
	const kr::RangeW word = FirstWord(kr::RangeW(spaced.data(), spaced.data() + spaced.size()));
	EXPECT_EQ(std::wstring(word.from, word.to), L"word");
	const std::wstring blank = L" \r\n";
	EXPECT_TRUE(FirstWord(kr::RangeW(blank.data(), blank.data() + blank.size())).IsEmpty());
	const std::wstring bracket = L"x [ name rest] y";
	// The result is the first word between the brackets, without the blank before it or the rest
	// after it.
	const auto inside = ExtractBracketed(kr::RangeW(bracket.data(), bracket.data() + bracket.size()));
	ASSERT_TRUE(inside.has_value());
	EXPECT_EQ(std::wstring(inside->from, inside->to), L"name");
	const std::wstring none = L"no bracket";
	EXPECT_FALSE(ExtractBracketed(kr::RangeW(none.data(), none.data() + none.size())).has_value());
}

TEST(EditText, Cp949CutsNeverSplitACharacter)
{
	struct Case {
		std::string text;
		size_t cut;
	};
	const std::string ascii(50, 'a');
	// 25 syllables of two bytes make 50 bytes, so the text is longer than the cut, and exactly 20
	// of them fill the 40 bytes.
	std::string wide;
	for (int i = 0; i < 25; ++i)
		wide += "\xB0\xA1";  // one Hangul syllable
	// In the fourth case the syllable covers bytes 39 and 40 and would end at 41, so the cut falls
	// back to 39.
	const Case cases[] = {
		{ascii, 40},
		{wide, 40},
		{"a" + wide, 39},                 // the 20th syllable would end at byte 41
		{std::string(39, 'a') + "\xB0\xA1" + "zz", 39},
		{std::string(10, 'a'), 10},       // shorter than the cut: never more than the text
		{std::string(9, 'a') + "\xB0", 9},  // a lone lead byte at the end is left out
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text.size());
		EXPECT_EQ(Cp949SafeCut40(kr::RangeA(c.text.data(), c.text.data() + c.text.size())), c.cut);
	}
}

TEST_F(EditBoxTest, KeysAndCharactersGiveTextAnchorAndCaret)
{
	struct Case {
		const char* name;
		std::uint32_t limit;
		std::vector<Step> steps;
		std::wstring text;
		// The anchor is the end of the selection that stays and the caret the end that moves; they
		// are equal when nothing is selected. Ctrl+Shift+Left in "ab cd" leaves the anchor at 5
		// and takes the caret to 3.
		std::uint32_t anchor;
		std::uint32_t caret;
	};
	const std::wstring twelve = L"abcdefghijkl";
	// Limits count columns, while anchor and caret count units. Six syllables fill 12 columns with
	// the caret at 6. Nine letters and a syllable make 11 columns: a letter still fits, but
	// another syllable would need 13 and is refused whole.
	const Case cases[] = {
		{"ASCII stops after 12", 12, Typed(twelve + L"mn"), twelve, 12, 12},
		{"Hangul stops after 6", 12, Korean(L"가나다라마바사아"), L"가나다라마바", 6, 6},
		{"11 columns take ASCII", 12, Typed(L"abcdefghi") + Korean(L"가") + Typed(L"z"), L"abcdefghi가z", 11, 11},
		{"11 columns refuse Hangul", 12, Typed(L"abcdefghi") + Korean(L"가나"), L"abcdefghi가", 10, 10},
		{"Ctrl+Shift+Left selects the last word", 12, Typed(L"ab cd") + Key(VK_LEFT, true, true), L"ab cd", 5, 3},
		{"Left collapses the selection", 12, Typed(L"ab cd") + Key(VK_LEFT, true, true) + Key(VK_LEFT), L"ab cd", 3, 3},
		{"Ctrl+Right to the next word", 12, Typed(L"ab  cd") + Key(VK_HOME) + Key(VK_RIGHT, true), L"ab  cd", 4, 4},
		{"Ctrl+Right twice to the end", 12, Typed(L"ab  cd") + Key(VK_HOME) + Key(VK_RIGHT, true) + Key(VK_RIGHT, true), L"ab  cd", 6, 6},
		{"typing over a selection", 12, Typed(L"abcd") + Key(VK_LEFT, false, true) + Key(VK_LEFT, false, true) + Typed(L"X"), L"abX", 3, 3},
		{"Shift+Home and Delete", 12, Typed(L"abcd") + Key(VK_LEFT) + Key(VK_HOME, false, true) + Key(VK_DELETE), L"d", 0, 0},
		{"Backspace in the middle", 12, Typed(L"abc") + Key(VK_LEFT) + Typed(L"\b"), L"ac", 1, 1},
		{"Backspace at 0", 12, Typed(L"ab") + Key(VK_HOME) + Typed(L"\b"), L"ab", 0, 0},
		{"Delete at the end", 12, Typed(L"ab") + Key(VK_DELETE), L"ab", 2, 2},
		{"Ctrl+A selects all", 12, Typed(L"abc") + Key('A', true), L"abc", 0, 3},
		{"Enter empties the box", 12, Typed(L"abc\r"), L"", 0, 0},
		{"characters from 128 only through the input method", 12, Typed(L"a가b"), L"ab", 2, 2},
		{"Ctrl+character changes nothing", 12, std::vector<Step>{{WM_CHAR, 'x', true}}, L"", 0, 0},
		{"unlimited", UNLIMITED_COLUMNS, Typed(std::wstring(100, L'z')), std::wstring(100, L'z'), 100, 100},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The cases reuse id 35, so the box of the previous case has to leave the list first.
		CConsole::Clear();
		CEditBox* box = Box(35, c.limit);
		Run(box, c.steps);
		EXPECT_EQ(Text(*box), c.text);
		EXPECT_EQ(box->line.anchor, c.anchor);
		EXPECT_EQ(box->line.caret, c.caret);
		// The line keeps its width as a stored value, which must still equal a fresh count after
		// every kind of edit.
		EXPECT_EQ(box->line.width, DisplayColumns(box->GetText()));
	}
}

TEST_F(EditBoxTest, WhatIsHandledAndWhatGoesOn)
{
	CEditBox* box = Box();
	EXPECT_EQ(Send(box, {WM_CHAR, 'a'}), 0);  // an inserted character goes on
	// Ctrl+V is answered as handled but inserts nothing: the text is still the single a.
	EXPECT_EQ(Send(box, Key('V', true)), 1);
	EXPECT_EQ(Text(*box), L"a");
	EXPECT_EQ(Send(box, Key('Z', true)), 0);
	EXPECT_EQ(Send(box, Key(VK_F5)), 0);
	EXPECT_EQ(Send(box, {WM_LBUTTONDOWN, 0}), 0);
	EXPECT_EQ(Send(box, {0x286, L'가'}), 0);  // WM_IME_CHAR
	// Without an active line nothing is handled.
	ActiveEditLine = nullptr;
	ASSERT_TRUE(ReleaseFocus(box));
	// An inserted character answers 0 as well, so it is the unchanged text that shows the b was
	// ignored.
	EXPECT_EQ(Send(box, {WM_CHAR, 'b'}), 0);
	EXPECT_EQ(Text(*box), L"a");
}

TEST_F(EditBoxTest, DigitBoxesRefuseLettersAndCloseTheInputMethod)
{
	for (std::int32_t id : {40, 47}) {
		SCOPED_TRACE(id);
		CConsole::Clear();
		CEditBox* other = Box(35);
		platform.open = true;
		// Cleared after the first box has taken the focus, so the list holds just the calls made
		// while the focus changes over.
		platform.openCalls.clear();
		CEditBox* digits = Box(id);
		// The other box closed the input method when it let the focus go; with no line active
		// in between, the digits' box leaves it closed.
		EXPECT_EQ(platform.openCalls, std::vector<bool>({false}));
		EXPECT_FALSE(platform.open);
		Run(digits, Typed(L"a1b2"));
		EXPECT_EQ(Text(*digits), L"12");
		(void)other;
	}
}

TEST_F(EditBoxTest, CopyAndCutOnTheClipboardButNeverFromAPassword)
{
	struct Case {
		std::int32_t id;
		bool opens;
		std::vector<std::wstring> copies;
		std::wstring afterCut;
	};
	const Case cases[] = {
		{35, true, {L"cd", L"cd"}, L"ab "},
		{35, false, {}, L"ab cd"},  // the clipboard did not open: the cut deletes nothing
		{37, true, {}, L"ab cd"},
		{38, true, {}, L"ab cd"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		CConsole::Clear();
		platform.copies.clear();
		platform.clipboardOpens = c.opens;
		CEditBox* box = Box(c.id);
		Run(box, Typed(L"ab cd") + Key(VK_LEFT, true, true));
		// Copy and cut answer 1 even where nothing is copied, so the outcome shows in the recorded
		// copies and the remaining text. In the first case both record "cd", and the cut leaves
		// "ab ".
		EXPECT_EQ(Send(box, Key('C', true)), 1);
		EXPECT_EQ(Send(box, Key('X', true)), 1);
		EXPECT_EQ(platform.copies, c.copies);
		EXPECT_EQ(Text(*box), c.afterCut);
	}
}

TEST_F(EditBoxTest, CompositionIsTheSelectionUntilItsResult)
{
	CEditBox* box = Box(35, 12);
	Run(box, Typed(L"ab"));
	EXPECT_EQ(Send(box, {WM_IME_STARTCOMPOSITION, 0}), 1);
	EXPECT_TRUE(EditInputState.composing);
	platform.composition = L"ㄱ";
	platform.attributes = {1};
	platform.clauses = {0, 1};
	platform.cursor = 1;
	EXPECT_EQ(Compose(box, COMPSTR | COMPATTR | COMPCLAUSE | CURSORPOS), 1);
	EXPECT_EQ(Text(*box), L"abㄱ");
	EXPECT_EQ(box->line.anchor, 2u);
	EXPECT_EQ(box->line.caret, 3u);
	// The input method gives its cursor relative to the composition, here 1; the box stores it
	// relative to the whole text, 2 + 1 = 3.
	EXPECT_EQ(EditInputState.compositionCursor, 3u);
	ASSERT_EQ(EditInputState.attributes.Count(), 1u);
	ASSERT_EQ(EditInputState.clauses.Count(), 2u);
	platform.composition = L"가";
	// The new composition replaces the selected one instead of being added after it.
	Compose(box, COMPSTR);
	EXPECT_EQ(Text(*box), L"ab가");
	platform.result = L"간";
	platform.composition = L"ㄴ";
	// With both flags the result is put in first, in place of the old composition, and the new
	// composition follows as the selection from 3 to 4.
	Compose(box, RESULTSTR | COMPSTR);
	EXPECT_EQ(Text(*box), L"ab간ㄴ");
	EXPECT_EQ(box->line.anchor, 3u);
	EXPECT_EQ(box->line.caret, 4u);
	EXPECT_EQ(EditInputState.attributes.Count(), 0u);
	// Ending drops the unfinished composition and keeps the result, which leaves 1 + 1 + 2 = 4
	// columns.
	EXPECT_EQ(Send(box, {WM_IME_ENDCOMPOSITION, 0}), 1);
	EXPECT_FALSE(EditInputState.composing);
	EXPECT_EQ(Text(*box), L"ab간");
	EXPECT_EQ(box->line.width, 4u);
}

TEST_F(EditBoxTest, ACompositionCutByTheLimitKeepsWhatFitsAndClausesEndThere)
{
	CEditBox* box = Box(35, 6);
	Run(box, Typed(L"abc"));
	Send(box, {WM_IME_STARTCOMPOSITION, 0});
	platform.composition = L"가나";
	platform.clauses = {0, 1, 2};
	Compose(box, COMPSTR | COMPCLAUSE);
	// Three letters and one syllable take 5 of the 6 columns; the second syllable would reach 7.
	// One unit of the composition remains, so the clause border at 2 is pulled back to 1.
	EXPECT_EQ(Text(*box), L"abc가");
	EXPECT_EQ(box->line.caret - box->line.anchor, 1u);
	ASSERT_EQ(EditInputState.clauses.Count(), 3u);
	EXPECT_EQ(EditInputState.clauses[1], 1u);
	EXPECT_EQ(EditInputState.clauses[2], 1u);
}

TEST_F(EditBoxTest, NoLengthFromTheInputMethodOverrunsAnything)
{
	struct Case {
		const char* name;
		std::int32_t claimed;
	};
	// The claim replaces every size and the cursor, but the fake copies no more than it really
	// has. The values cover a size too large, a negative one, one that is no multiple of a unit or
	// a clause entry, and one smaller than a unit.
	const Case cases[] = {{"huge", 0x7FFFFFFF}, {"negative", -7}, {"odd", 3}, {"one byte", 1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		CConsole::Clear();
		CEditBox* box = Box(35, 12);
		Send(box, {WM_IME_STARTCOMPOSITION, 0});
		platform.composition = L"가";
		platform.attributes = {1, 2};
		platform.clauses = {0, 1};
		platform.claimed = c.claimed;
		Compose(box, COMPSTR | COMPATTR | COMPCLAUSE | CURSORPOS | RESULTSTR);
		// Set back before the ending message and the next box, so that those get true sizes again.
		platform.claimed = 0;
		// The checks are bounds and not exact texts: whatever was taken in, the positions must
		// stay inside the line and the width within the limit.
		EXPECT_LE(box->line.width, 12u);
		EXPECT_LE(box->line.caret, box->line.Count());
		EXPECT_LE(box->line.anchor, box->line.Count());
		EXPECT_LE(EditInputState.compositionCursor, box->line.Count());
		EXPECT_LE(EditInputState.attributes.Count(), 0x10000u);
		for (std::uint32_t clause : EditInputState.clauses)
			EXPECT_LE(clause, box->line.Count());
		Send(box, {WM_IME_ENDCOMPOSITION, 0});
	}
}

TEST_F(EditBoxTest, WithoutAContextNothingIsReadOrOpened)
{
	platform.context = false;
	CEditBox* first = Box(35);
	CEditBox* second = Box(41);
	Send(second, {WM_IME_STARTCOMPOSITION, 0});
	platform.composition = L"가";
	Compose(second, COMPSTR | RESULTSTR);
	EXPECT_EQ(Text(*second), L"");
	// The fake records an open or close call even without a context, so an empty list shows that
	// the box did not make the call at all.
	EXPECT_TRUE(platform.openCalls.empty());
	EXPECT_EQ(platform.completions, 0);
	(void)first;
}

TEST_F(EditBoxTest, LosingTheFocusWhileComposingCompletesAndClosesTheInputMethod)
{
	CEditBox* first = Box(35);
	platform.open = true;
	Send(first, {WM_IME_STARTCOMPOSITION, 0});
	// Leaves out the calls made before the focus changes, so the single close below belongs to the
	// loss of focus.
	platform.openCalls.clear();
	CEditBox* second = Box(41);  // takes the focus from the composing box
	EXPECT_EQ(platform.completions, 1);
	EXPECT_EQ(platform.openCalls, std::vector<bool>({false}));
	EXPECT_EQ(ActiveEditLine, &second->line);
}

TEST_F(EditBoxTest, SetTextCutsToTheLimitAndTheFactoryMakesBoxes)
{
	CEditBox* box = Box(35, 5);
	const std::wstring text = L"ab가cd";
	box->SetText(text.data(), text.data() + text.size());
	// The columns add up to 1 + 1 + 2 + 1 = 5, so d is cut off, and the caret stands after the
	// four units that stayed.
	EXPECT_EQ(Text(*box), L"ab가c");
	EXPECT_EQ(box->line.caret, 4u);
	box->SetTextCp949("x\xB0\xA1y");
	EXPECT_EQ(Text(*box), L"x가y");
	// A pair of null pointers counts as an empty text and clears the box.
	box->SetText(nullptr, nullptr);
	EXPECT_EQ(Text(*box), L"");
	EXPECT_EQ(FindEditBox(35), box);
	// CreateWidget does not put the widget into the list, so the test has to delete it itself.
	CIS* made = CreateWidget(33);
	ASSERT_NE(dynamic_cast<CEditBox*>(made), nullptr);
	EXPECT_EQ(made->x, 10);
	EXPECT_EQ(static_cast<CEditBox*>(made)->line.limit, 12u);
	delete made;
}

TEST_F(EditBoxTest, ADeletedActiveBoxLeavesNoActiveLine)
{
	CEditBox* box = Box(35);
	EXPECT_EQ(ActiveEditLine, &box->line);
	// The active line is a member of the box, so a pointer left behind would refer to freed
	// memory.
	delete CConsole::Unlink(35);
	EXPECT_EQ(ActiveEditLine, nullptr);
}

TEST_F(EditBoxTest, TheStandardInputDialogsLimitTheirBoxes)
{
	OpenShortInputDialog();
	CEditBox* password = FindEditBox(38);
	ASSERT_NE(password, nullptr);
	EXPECT_EQ(password->line.limit, 8u);
	EXPECT_TRUE(password->line.concealed);
	EXPECT_EQ(CConsole::Focused(), password);
	CConsole::Clear();
	EXPECT_EQ(OpenTripleInputDialog(), 1);
	const std::pair<std::int32_t, std::uint32_t> limits[] = {{42, 8}, {43, 8}, {44, 13}};
	for (const auto& [id, limit] : limits) {
		SCOPED_TRACE(id);
		CEditBox* box = FindEditBox(id);
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(box->line.limit, limit);
	}
	EXPECT_EQ(CConsole::Focused(), FindEditBox(42));
	// Nine digits against a limit of 8 columns show that the dialog's limit also holds for typing.
	Run(FindEditBox(42), Typed(L"123456789"));
	EXPECT_EQ(Text(*FindEditBox(42)), L"12345678");
}
