// The checked formatting of text-table templates: conversions filled only from arguments of
// their own type, everything else shown as the text it is, bounded to the dialogs' buffers
// and never cut inside a two-byte CP949 character.
#include <gtest/gtest.h>

#include <string>

#include "Ui/Dialogs/DialogText.h"

namespace {

// "한" and "글" in CP949.
const std::string HAN = "\xC7\xD1";
const std::string GEUL = "\xB1\xDB";
// A named string, so that the string_view made of it in the case table has storage that outlasts
// the table; a temporary joined there would be gone before the loop runs.
const std::string HAN_GEUL = HAN + GEUL;

struct Case {
	const char* what;
	std::string templateText;
	// An initializer_list does not own its elements: the array behind it lives only as long as the
	// braced table it is written in, so a Case must not be copied out of its table.
	std::initializer_list<TextArg> args;
	// Counts the terminating NUL, so at most capacity - 1 bytes come back: 5 leaves "abcd" of ten
	// letters, and both 0 and 1 give an empty string.
	std::size_t capacity;
	std::string expected;
};

}  // namespace

TEST(FormatTemplateCP949, FillsOnlyWhatMatchesAndShowsTheRestAsText)
{
	// The two-byte cuts at capacity 4 have 3 bytes to fill: after "ab" one byte is left, too few
	// for HAN, while after "a" HAN fits exactly and GEUL is dropped.
	const Case cases[] = {
		{"text and number", "%s has %d", {"bob", 12}, 128, "bob has 12"},
		{"flags and width", "[%5d|%-4s|%03u|%x|%X|%c|%i]", {-7, "ab", 5u, 255, 255, 65, 3}, 128,
			"[   -7|ab  |005|ff|FF|A|3]"},
		{"precision of a text", "%.3s", {"abcdef"}, 128, "abc"},
		{"unsigned of a negative", "%u", {-1}, 128, "4294967295"},
		{"missing argument", "%s and %d", {"one"}, 128, "one and %d"},
		{"no arguments at all", "%d%%", {}, 128, "%d%"},
		{"text for a number", "%d!", {"x"}, 128, "%d!"},
		{"number for a text", "%s!", {5}, 128, "%s!"},
		{"mismatch uses up its argument", "%d %s", {"x", "y"}, 128, "%d y"},
		{"stray percent", "100% sure", {}, 128, "100% sure"},
		{"percent at the end", "50%", {1}, 128, "50%"},
		{"unknown conversion", "%n%p%f", {1, 2, 3}, 128, "%n%p%f"},
		{"double percent", "%%s %%", {"never"}, 128, "%s %"},
		{"extra arguments", "%d", {1, 2, 3}, 128, "1"},
		{"a trail byte is no percent", HAN + "%s", {"x"}, 128, HAN + "x"},
		{"bounded", "abcdefghij", {}, 5, "abcd"},
		{"bounded after an argument", "%s!", {"abcdefgh"}, 4, "abc"},
		{"cut before a double-byte character", "ab" + HAN + GEUL, {}, 4, "ab"},
		{"whole double-byte characters kept", "a" + HAN + GEUL, {}, 4, "a" + HAN},
		{"cut inside an argument's character", "%s", {std::string_view(HAN_GEUL)}, 4, HAN},
		{"lone lead byte at the end dropped", "ab\xC7", {}, 128, "ab"},
		{"zero capacity", "abc", {}, 0, ""},
		{"one byte: only the NUL", "abc", {}, 1, ""},
		{"huge width bounded", "%999999999d", {1}, 100, std::string(99, ' ')},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(FormatTemplateCP949(c.templateText, c.args, c.capacity), c.expected);
	}
}

TEST(FormatTemplateCP949, TheResultNeverPassesTheBufferOfTheDialogs)
{
	std::string longText;
	for (int i = 0; i < 200; ++i)
		longText += HAN;
	for (std::size_t capacity : {std::size_t{100}, std::size_t{128}}) {
		SCOPED_TRACE(capacity);
		const std::string out = FormatTemplateCP949("%s%s%d", {std::string_view(longText), std::string_view(longText), 123456}, capacity);
		// Capacity 100 leaves 99 bytes, which hold 49 characters or 98 bytes; an odd size would
		// mean half a character, or a digit of the last argument in the spare byte.
		EXPECT_LE(out.size(), capacity - 1);
		EXPECT_EQ(out.size() % 2, 0u);  // whole two-byte characters only
		EXPECT_EQ(out.substr(0, 4), HAN + HAN);
	}
}
