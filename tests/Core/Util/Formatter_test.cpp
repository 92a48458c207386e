#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Core/Util/Formatter.h"

namespace {

std::wstring Str(const kr::RangeW r)
{
	return std::wstring(r.from, r.to);
}

// A placeholder and the line-break pair of the text layout.
#define PH L"\x11\x01"
#define BR L"\x11\x04"

}  // namespace

TEST(Formatter, FillsPlaceholdersInOrder)
{
	const struct {
		std::wstring result;
		std::wstring expected;
	} cases[] = {
		{Str(kr::format(L"Room " PH " of " PH, 3, 12)), L"Room 3 of 12"},
		{Str(kr::format(PH "-" PH "-" PH, 1, -2, INT_MIN)), L"1--2--2147483648"},
		{Str(kr::format(L"[" PH "] lv " PH, L"name", 7)), L"[name] lv 7"},
		{Str(kr::format(L"Hi " PH "!", "\xC7\xD1\xB1\xDB")), L"Hi \xD55C\xAE00!"},
		{Str(kr::format(PH " " PH "/" PH, "abc", 4, 5)), L"abc 4/5"},
		// More arguments than placeholders: the template whole, extras ignored.
		{Str(kr::format(L"only " PH, 1, 2, 3)), L"only 1"},
		{Str(kr::format(L"none", 1, 2)), L"none"},
		// Fewer: the rest stay as their unit pair.
		{Str(kr::format(PH " and " PH, 9)), L"9 and " PH},
		// Other control pairs are template text; a trailing U+0011 is text too.
		{Str(kr::format(L"a" BR PH BR, 5)), L"a" BR L"5" BR},
		{Str(kr::format(L"end \x11", 5)), L"end \x11"},
		{Str(kr::format(L"\x11\x11\x01", 5)), L"\x11\x11\x01"},
		{Str(kr::format(L"", 5)), L""},
	};
	for (const auto& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(Formatter, FormatsIntoAnExistingTemporary)
{
	kr::TempWString out = kr::TempWString::InitReserved();
	out.Append(L"> ");
	kr::formatInto(out, L"x=" PH ", y=" PH, 10, 20);
	EXPECT_EQ(Str(out), L"> x=10, y=20");
	kr::formatInto(out, L"; " PH, "s", 1, 2);
	EXPECT_EQ(Str(out), L"> x=10, y=20; s");
}

TEST(Formatter, NewResultsReserveTheUsualRoom)
{
	const kr::TempWString out = kr::format(L"n" PH, 1);
	EXPECT_GE(out.Capacity(), kr::TempWString::RESERVE);
}

TEST(Formatter, DirectUseStopsAtTheLastPlaceholder)
{
	kr::TempWString out;
	kr::Formatter f(L"a" PH "b", out);
	f.PutInt(1).PutText(L"ignored").PutCP949("ignored");
	EXPECT_TRUE(f.IsDone());
	f.Finish();
	EXPECT_EQ(Str(out), L"a1b");
}
