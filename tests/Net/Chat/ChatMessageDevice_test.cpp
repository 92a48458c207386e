// Chat messages, name tags, grade icons and guild marks on the real device: fonts and
// colours, line counts measured with the chat font, and drawn lines read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Fs/Roster/GuildMarks.h"
#include "Net/Chat/ChatMessage.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Draw2D/G3DFont.h"
#include "Ui/Sprites/UiSprites.h"
#include "Net/Chat/ShippedWord.h"

namespace {

// Each test here draws through the live renderer, calls Finish, and only then reads pixels back,
// comparing exact colours inside small rectangles. The expected rectangles come from fixed offsets
// plus text widths measured with the chat font, so they follow that font's metrics. The fixture
// puts one-colour sheets into the global sprite set, which makes an icon or guild mark
// recognisable by its colour alone. Chat users, sprite slots, the friend setting and the
// renderer's text colour are shared state, so a test sets what it depends on before it draws.
constexpr std::uint32_t RGB_MASK = 0xFFFFFF;

kr::RangeW R(const std::wstring& text) { return kr::RangeW(text.data(), text.size()); }

class ChatDevice : public Render2DTest {
protected:
	// The user lists, the sprite slots and the friend setting are global and outlive a test. They
	// are reset before the base class tears down, so that no friend or sheet reaches the next
	// test.
	void TearDown() override
	{
		ClearChatUserLists();
		UiSpriteSet.Reset();
		Config.boldFriend = false;
		Render2DTest::TearDown();
	}
	// Pixels of exactly the colour (RGB) within [x0, x1) x [y0, y1).
	std::int32_t Count(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			// Alpha is masked off on both sides, so callers may pass a colour with or without it.
			// A pixel blended with the background does not count, which is why text is checked
			// against a minimum and filled rectangles against their exact area.
			for (std::int32_t x = x0; x < x1; ++x)
				n += (At(x, y) & RGB_MASK) == (colour & RGB_MASK) ? 1 : 0;
		}
		return n;
	}
	std::int32_t Width(const std::wstring& text) const
	{
		return renderer->fonts[CHAT_FONT].MeasureTextI(text.data(), text.data() + text.size());
	}
	// The grade-icon sheet (32 frames of 16 x 16, as the sprite table cuts it) in one colour,
	// frame 27 in another; in the sprite set's slot.
	G3DTexture* LoadGradeSheet(std::uint32_t colour, std::uint32_t frame27Colour)
	{
		// The second colour is filled into the rectangle the sheet's own spec gives for frame 27,
		// so the test does not depend on where that frame lies. The draw functions find the sheet
		// through its slot in the sprite set.
		G3DTexture* sheet = MakeSheet("1emblem-16.bmp", 64, 256, colour);
		Cut(*sheet, UiSheetSpecOf(UiSheet::Emblem16));
		struct FrameRect rect;
		UiSheetFrame(UiSheetSpecOf(UiSheet::Emblem16), 27, rect);
		sheet->Fill(frame27Colour, rect.x, rect.y, rect.width, rect.height);
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem16)] = sheet;
		return sheet;
	}
	static void Cut(G3DTexture& sheet, const UiSheetSpec& spec)
	{
		std::vector<struct FrameRect> rects(spec.frameCount);
		for (std::uint32_t i = 0; i < spec.frameCount; ++i)
			UiSheetFrame(spec, i, rects[i]);
		sheet.SetFrames(spec.frameCount, rects.data());
	}
};

}  // namespace

// Bold needs three things together: the setting switched on, a sender who is a friend, and a kind
// that allows it. The table varies the sender and the kind; the line after the loop switches the
// setting off.
TEST_F(ChatDevice, AFriendsSpokenLineTakesTheBoldFontAndAShadedOutline)
{
	// The references keep both users, and the friend flag on the first, alive while the table
	// holds plain pointers to them.
	ChatUserRef kim(FindOrAddChatUser(L"BoldKim"));
	ChatUserRef lee(FindOrAddChatUser(L"BoldLee"));
	kim->AddFriendQuietly();
	Config.boldFriend = true;
	ASSERT_TRUE(renderer->fonts[BOLD_CHAT_FONT].HasAtlas());
	struct Case {
		const char* what;
		ChatUser* sender;
		std::uint32_t kind;
		bool bold;
	} cases[] = {
		{"a friend's room line", kim.Get(), ' ', true},
		{"a friend's whisper", kim.Get(), 0x22, true},
		{"a friend's team line", kim.Get(), '#', true},
		{"a friend's sent whisper", kim.Get(), ')', true},
		{"a friend's '2' line", kim.Get(), '2', true},
		{"a friend's note", kim.Get(), '$', false},
		{"a friend's guild line", kim.Get(), '/', false},
		{"another's room line", lee.Get(), ' ', false},
		{"no sender", nullptr, ' ', false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const ChatMessage message(c.kind, c.sender, L"hello");
		// Font returns a reference into the renderer's font array, so comparing addresses shows
		// which slot was chosen.
		EXPECT_EQ(&message.Font(), &renderer->fonts[c.bold ? BOLD_CHAT_FONT : CHAT_FONT]);
	}
	Config.boldFriend = false;
	EXPECT_EQ(&ChatMessage(' ', kim.Get(), L"hello").Font(), &renderer->fonts[CHAT_FONT]);

	// The outline: the kind colour times 0.66 per channel, only for a friend.
	renderer->textStyle = 0xF;
	// Style and outline start from known values, so that a change and an untouched value can be
	// told apart.
	renderer->textOutlineColor = 0xFF000000;
	const ChatMessage other(' ', lee.Get(), L"hi");
	// KindColour does more than return a colour: it also sets the renderer's text colour and
	// clears the two lowest style bits, 0xF becoming 0xC.
	EXPECT_EQ(other.KindColour(), 0xFFD6E5FEu);
	EXPECT_EQ(renderer->textColor, 0xFFD6E5FEu);
	EXPECT_EQ(renderer->textStyle, 0xCu);
	EXPECT_EQ(renderer->textOutlineColor, 0xFF000000u);
	const ChatMessage friendly(' ', kim.Get(), L"hi");
	friendly.KindColour();
	// Alpha is scaled like the other channels and fractions are dropped: 255, 214, 229 and 254
	// times 0.66 give 168, 141, 151 and 167, which is A8 8D 97 A7.
	EXPECT_EQ(renderer->textOutlineColor, 0xA88D97A7u);
	Finish();
}

TEST_F(ChatDevice, LinesAreCountedAtTheChatListWidthAfterEachKindsIndent)
{
	const std::int32_t advance = Width(L"a");
	ASSERT_GT(advance, 0);
	// The number of letters that fit a width, for text made of a single repeated letter. The
	// assertion above keeps the divisor from being zero.
	const auto fit = [&](std::int32_t width) { return static_cast<std::size_t>(width / advance); };
	struct Case {
		const char* what;
		std::uint32_t kind;
		std::int32_t guildMark;
		std::wstring prefix;  // drawn before the wrapped text
		// Pixels taken from the first line only. A guild mark adds 18 to the usual 8, and the '['
		// form adds 8 for its block. The width of the prefix itself is not subtracted.
		std::int32_t indent;
	} cases[] = {
		{"a note", ',', -1, L"", 8},
		{"a guild line without mark", '/', -1, L"", 8},
		{"a guild line with a mark", '/', 5, L"", 26},
		{"a '2' line with '['", '2', -1, L"[x", 16},
		{"a '2' line without '['", '2', -1, L"", 8},
		{"a user information line", '*', -1, L"ab", 8},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The first line has 266 less the indent, and later lines have 236, which is 266 less 30.
		// If a letter were 6 wide and the indent 8, 43 letters would fit the first line and 39 the
		// next: 43 letters make one line, 44 and 82 make two, 83 make three.
		const std::size_t first = fit(266 - c.indent);
		const std::size_t next = fit(236);
		// Both sides of each wrap are tried, and text with nothing after the prefix still counts
		// as one line.
		for (const auto& [units, lines] : std::vector<std::pair<std::size_t, std::uint32_t>>{
				 {0, 1}, {1, 1}, {first, 1}, {first + 1, 2}, {first + next, 2}, {first + next + 1, 3}}) {
			SCOPED_TRACE(units);
			const std::wstring text = c.prefix + std::wstring(units, L'a');
			ChatMessage message(c.kind, nullptr, R(text));
			message.guildMark = c.guildMark;
			EXPECT_EQ(message.CountLines(), lines);
			EXPECT_EQ(message.lineCount, lines);
		}
	}
	Finish();
}

TEST_F(ChatDevice, ARoomLineDrawsItsBlockItsTextAndItsFilteredWordInTheWarningColour)
{
	const std::wstring w = ShippedLatinWord();
	ASSERT_FALSE(w.empty());
	ChatUserRef kim(FindOrAddChatUser(L"DrawKim"));
	const std::wstring text = L"Kim:" + w + L" hi";
	ChatMessage message(' ', kim.Get(), R(text));
	// The drawing checks below assume exactly one filtered word, starting at index 4, right after
	// "Kim:".
	ASSERT_EQ(message.matches.size(), 1u);
	const std::int32_t x = 100;
	const std::int32_t y = 100;
	// Draw returns the height used, 16 per line. With width 0 it returns 0 and draws nothing,
	// which the last check confirms around y 300.
	EXPECT_EQ(message.Draw(266, x, y), 16);
	EXPECT_EQ(message.Draw(0, x, 300), 0);
	Finish();
	// The block: 6 x 12 at the line's start, a little below its top.
	EXPECT_EQ(At(x + 3, y + 8) & RGB_MASK, CHAT_BLOCK_COLOUR & RGB_MASK);
	EXPECT_EQ(At(x + 7, y + 8) & RGB_MASK, CLEAR_RGB);
	// Positions are measured on the masked text, because that is what is drawn and the mask
	// characters may be wider or narrower than the word.
	const std::wstring masked(message.Text().begin(), message.Text().end());
	const std::int32_t wordX = x + 8 + Width(masked.substr(0, 4));
	const std::int32_t wordEnd = wordX + Width(masked.substr(4, w.size()));
	const std::int32_t lineEnd = x + 8 + Width(masked);
	// The name part in the kind colour, the word only in the warning colour, the rest again
	// in the kind colour.
	EXPECT_GT(Count(0xD6E5FE, x + 8, y, wordX, y + 16), 5);
	EXPECT_EQ(Count(0xFF8888, x + 8, y, wordX, y + 16), 0);
	EXPECT_GT(Count(0xFF8888, wordX, y, wordEnd, y + 16), 5);
	EXPECT_EQ(Count(0xD6E5FE, wordX, y, wordEnd, y + 16), 0);
	EXPECT_GT(Count(0xD6E5FE, wordEnd, y, lineEnd, y + 16), 2);
	EXPECT_EQ(Count(0xFF8888, wordEnd, y, lineEnd + 20, y + 16), 0);
	EXPECT_EQ(Count(0xD6E5FE, x, y + 16, x + 266, y + 40), 0);
	EXPECT_EQ(Count(0xD6E5FE, x, 290, x + 266, 320), 0);
}

TEST_F(ChatDevice, AGameMastersLineIsDrawnInTheGMColourAndWrapsThirtyPixelsIn)
{
	ChatUserRef gm(FindOrAddChatUser(L"GMPark"));
	const std::int32_t advance = Width(L"a");
	ASSERT_GT(advance, 0);
	// Three letters more than the first line holds, so the second line has exactly three.
	const std::size_t first = static_cast<std::size_t>((266 - 8) / advance);
	const std::wstring text(first + 3, L'a');
	ChatMessage message('#', gm.Get(), R(text));
	EXPECT_EQ(message.CountLines(), 2u);
	// At x 0, as the chat list draws: the first line's width is the width less x.
	const std::int32_t x = 0;
	const std::int32_t y = 200;
	EXPECT_EQ(message.Draw(266, x, y), 32);
	Finish();
	EXPECT_GT(Count(CHAT_GM_COLOUR, x + 8, y, x + 266, y + 16), 20);
	// The line is of the team kind, so the team colour must not appear anywhere: the sender's GM
	// colour replaces it.
	EXPECT_EQ(Count(0xFFA59D, x, y, x + 266, y + 32), 0);
	// The second line: three letters from x + 30.
	EXPECT_EQ(Count(CHAT_GM_COLOUR, x, y + 16, x + 30, y + 32), 0);
	EXPECT_GT(Count(CHAT_GM_COLOUR, x + 30, y + 16, x + 30 + 3 * advance, y + 32), 5);
	EXPECT_EQ(Count(CHAT_GM_COLOUR, x + 30 + 3 * advance + 2, y + 16, x + 266, y + 32), 0);
}

TEST_F(ChatDevice, GradeIconsDrawTheirFrameWithALevelFrameAboveLevel100)
{
	constexpr std::uint32_t ICON = 0xFF20A040;
	constexpr std::uint32_t SPECIAL = 0xFF4060E0;
	// Without the sheet nothing is drawn.
	DrawGradeIcon(3, 105, 10, 10, 255);
	DrawGuildMark(800002, 40, 10, 255);
	LoadGradeSheet(ICON, SPECIAL);
	DrawGradeIcon(3, 100, 100, 100, 255);
	DrawGradeIcon(3, 105, 200, 100, 255);
	// Grades 26 and -1 and guild marks 0 and 2560 must leave no pixel in the icon colour.
	DrawGradeIcon(26, 0, 300, 100, 255);
	DrawGradeIcon(-1, 0, 340, 100, 255);
	DrawGuildMark(800002, 400, 100, 255);  // frame 27 of the grade-icon sheet
	DrawGuildMark(0, 440, 100, 255);
	DrawGuildMark(2560, 480, 100, 255);
	Finish();
	EXPECT_EQ(Count(ICON, 0, 0, 80, 40), 0);
	EXPECT_EQ(Count(SPECIAL, 0, 0, 80, 40), 0);
	EXPECT_EQ(Count(ICON, 100, 100, 116, 116), 16 * 16);
	EXPECT_EQ(Count(0x7898F5, 90, 90, 130, 130), 0);
	// The level frame lies one pixel outside the 16 x 16 icon, so the area searched is 18 x 18. At
	// level 100 exactly there is no frame.
	EXPECT_GT(Count(0x7898F5, 199, 99, 217, 117), 20);
	EXPECT_GT(Count(ICON, 202, 102, 214, 114), 100);
	EXPECT_EQ(Count(ICON, 290, 90, 380, 130), 0);
	EXPECT_EQ(Count(SPECIAL, 400, 100, 416, 116), 16 * 16);
	EXPECT_EQ(Count(ICON, 430, 90, 520, 130), 0);
}

TEST_F(ChatDevice, TheNameTagDrawsMarkGradeBlockAndNameAndAGuildLineItsMark)
{
	constexpr std::uint32_t ICON = 0xFF20A040;
	constexpr std::uint32_t MARK = 0xFFC08020;
	LoadGradeSheet(ICON, ICON);
	G3DTexture* marks = MakeSheet("guildMark01.bmp", 256, 256, MARK);
	Cut(*marks, GuildMarkSpec());
	// Mark 300 belongs to slot 1, since 300 / 256 is 1.
	UiSpriteSet.guildMarks[1] = marks;  // marks 256 to 511
	ChatUserRef kim(FindOrAddChatUser(L"TagKim"));
	kim->guildMark = 300;
	kim->grade = 1;
	// The tag's name is drawn in the renderer's current text colour, so white is set here for the
	// pixel check below.
	renderer->textColor = 0xFFFFFFFF;
	const std::int32_t width = kim->DrawNameTag(100, 100);
	// The mark takes 19 pixels. The next 26 hold the 16-pixel grade icon, a gap of 2, the 6-pixel
	// block and another gap of 2, and the name follows.
	EXPECT_EQ(width, 19 + 26 + Width(L"TagKim"));
	// A guild line with its mark: at x 32, the text 18 px further in.
	ChatMessage guild('/', nullptr, L"g");
	guild.guildMark = 256;
	EXPECT_EQ(guild.Draw(266, 0, 300), 16);
	Finish();
	EXPECT_EQ(Count(MARK, 100, 100, 116, 116), 16 * 16);
	EXPECT_EQ(Count(ICON, 119, 100, 135, 116), 16 * 16);
	EXPECT_EQ(Count(CHAT_BLOCK_COLOUR, 119 + 18, 102, 119 + 24, 114), 6 * 12);
	EXPECT_GT(Count(0xFFFFFF, 119 + 26, 100, 100 + width + 1, 116), 10);
	EXPECT_EQ(Count(MARK, 32, 300, 48, 316), 16 * 16);
	EXPECT_EQ(Count(MARK, 0, 300, 32, 316), 0);
}

TEST_F(ChatDevice, TheBracketAndUserInformationLayoutsDrawTheirPrefixFirst)
{
	const std::int32_t y = 100;
	// '2' beginning with '[': the two characters, then the block 3 px lower, then the rest.
	ChatMessage bracket('2', nullptr, L"[x]yz");
	EXPECT_EQ(bracket.Draw(266, 0, y), 16);
	const std::int32_t blockX = 8 + Width(L"[x");
	// '*': the two characters, the sender's name tag (no mark, no grade sheet), the rest.
	ChatUserRef kim(FindOrAddChatUser(L"InfoTagKim"));
	// Without a guild mark the tag loses its first 19 pixels, so the name starts 26 after the
	// tag's left edge.
	kim->guildMark = 0;
	const std::wstring text = L"<>" L" rest";
	ChatMessage info('*', kim.Get(), R(text));
	const std::int32_t infoY = 200;
	EXPECT_EQ(info.Draw(266, 0, infoY), 16);
	const std::int32_t tagX = 8 + Width(L"<>");
	const std::int32_t restX = tagX + 26 + Width(L"InfoTagKim");
	Finish();
	// The block covers y + 5 to y + 17 here, against y + 2 to y + 14 in a name tag.
	EXPECT_EQ(Count(CHAT_BLOCK_COLOUR, blockX, y + 5, blockX + 6, y + 17), 6 * 12);
	EXPECT_EQ(Count(CHAT_BLOCK_COLOUR, blockX, y, blockX + 6, y + 5), 0);
	EXPECT_EQ(Count(CHAT_BLOCK_COLOUR, 0, y, blockX, y + 16), 0);
	EXPECT_GT(Count(0x45A2FE, 8, y, blockX, y + 16), 3);
	EXPECT_GT(Count(0x45A2FE, blockX + 8, y, blockX + 8 + Width(L"]yz"), y + 16), 3);
	// No grade sheet is loaded, yet the block still sits 18 pixels into the tag: the icon's space
	// is kept even when no icon can be drawn.
	EXPECT_EQ(Count(CHAT_BLOCK_COLOUR, tagX + 18, infoY + 2, tagX + 24, infoY + 14), 6 * 12);
	EXPECT_GT(Count(0x45A2FE, 8, infoY, tagX, infoY + 16), 3);
	EXPECT_GT(Count(0x45A2FE, tagX + 26, infoY, restX, infoY + 16), 10);
	EXPECT_GT(Count(0x45A2FE, restX, infoY, restX + Width(L" rest"), infoY + 16), 5);
	EXPECT_EQ(Count(0x45A2FE, restX + Width(L" rest") + 2, infoY, 266, infoY + 16), 0);
}
