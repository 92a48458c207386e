// The broadcast box: its inner edit box takes the typing while it has the focus, and the
// text it hands to the room request is cut to what the request can carry.
#include <gtest/gtest.h>

#include <string>

#include "FakeTick.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/EditInput.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/ProbeWidget.h"

namespace {

// Puts a broadcast box into the widget list, feeds it characters and input method messages through
// the outer box, and reads the result from the inner one. Focus has to move to the box before it
// is typed into, since that is what makes the inner line the active one. The fixture clears that
// global pointer before and after each test, and stands in for the clock and the input method with
// fakes. Ranges are copied into strings so that they can be compared.
std::wstring Of(kr::RangeW range)
{
	return std::wstring(range.from, range.to);
}

class BroadEditBoxTest : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		ActiveEditLine = nullptr;
		EditInputState.composing = false;
	}
	void TearDown() override
	{
		WidgetListTest::TearDown();
		ActiveEditLine = nullptr;
	}
	// The list is given the raw pointer and the tests do not delete the box themselves.
	CBroadEditBox* Open()
	{
		auto* box = new CBroadEditBox();
		CConsole::Append(box);
		// An empty range clears the inner text, so typing starts from nothing.
		box->inner.SetText(nullptr, nullptr);
		return box;
	}
	FakeTick tick;
	FakeEditPlatform platform;
};

}  // namespace

TEST_F(BroadEditBoxTest, IsMadeWithItsInnerBox)
{
	CBroadEditBox* box = Open();
	EXPECT_EQ(box->id, 51);
	EXPECT_EQ(box->typeCode, 52);
	EXPECT_EQ(box->inner.id, 52);
	EXPECT_EQ(box->inner.typeCode, 33);
	EXPECT_EQ(box->inner.line.limit, 66u * 93u);
	EXPECT_EQ(box->inner.x, 14);
	EXPECT_EQ(box->inner.width, 192);
}

TEST_F(BroadEditBoxTest, TypingAndTheInputMethodEditTheInnerTextWhileFocused)
{
	CBroadEditBox* box = Open();
	ASSERT_TRUE(CConsole::MoveFocus(box));
	EXPECT_EQ(ActiveEditLine, &box->inner.line);
	for (wchar_t unit : std::wstring(L"hi "))
		box->OnMessage(nullptr, WM_CHAR, unit, 0);
	box->OnMessage(nullptr, WM_IME_STARTCOMPOSITION, 0, 0);
	// The fake's composition is filled in before the message that brings it into the text, behind
	// the three typed characters.
	platform.composition = L"가";
	box->OnMessage(nullptr, WM_IME_COMPOSITION, 0, 0x0008);
	EXPECT_EQ(Of(box->inner.GetText()), L"hi 가");
	EXPECT_EQ(box->OnMessage(nullptr, WM_LBUTTONDOWN, 0, 0), 0);
	// The focus moves on while composing: the composition is completed first.
	platform.open = true;
	Probe* other = Add("other", 5);
	ASSERT_TRUE(CConsole::MoveFocus(other));
	EXPECT_EQ(platform.completions, 1);
	EXPECT_EQ(ActiveEditLine, nullptr);
}

TEST_F(BroadEditBoxTest, TheTakenTextFitsTheRoomRequest)
{
	struct Case {
		const char* name;
		std::wstring text;
		std::uint32_t budget;
		std::wstring taken;
	};
	const std::wstring hangul(60, L'가');
	// The budget counts bytes, one for an ASCII letter and two for a Hangul unit: 98 letters or 49
	// Hangul units fill the same room. In "abc가" with a budget of 4, three bytes are used and the
	// last unit needs two, so it is dropped whole.
	const Case cases[] = {
		{"short", L"hello", CBroadEditBox::MAX_TAKEN_BYTES, L"hello"},
		{"long ASCII", std::wstring(300, L'a'), CBroadEditBox::MAX_TAKEN_BYTES, std::wstring(98, L'a')},
		{"long Hangul", hangul, CBroadEditBox::MAX_TAKEN_BYTES, std::wstring(49, L'가')},
		{"a Hangul unit is not split", L"abc가", 4, L"abc"},
		{"what a room name leaves", std::wstring(50, L'b'), 20, std::wstring(20, L'b')},
		{"nothing left", L"x", 0, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		CBroadEditBox* box = Open();
		box->inner.SetText(c.text.data(), c.text.data() + c.text.size());
		EXPECT_EQ(Of(box->TakeEditText(c.budget)), c.taken);
		// The cut text is also kept in the box's own member, apart from the inner text.
		EXPECT_EQ(Of(box->taken.Range()), c.taken);
		EXPECT_EQ(Of(box->inner.GetText()), c.text);  // the box keeps its text
		// Removes this row's box, so the next row opens its own in an empty list.
		CConsole::Clear();
	}
}
