#pragma once
// One chat line as the chat window keeps and draws it: kind, sender, creation tick, the
// text with its filtered words masked and their ranges, and its wrapped layout; the
// per-kind colours, fonts and markers.
#include <cstdint>
#include <memory>

#include "Core/Util/KrRange.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/WordFilter.h"

class G3DFont;

// Colour of the markers' block and of the hovered-line rectangle's neighbours.
constexpr std::uint32_t CHAT_BLOCK_COLOUR = 0xFF367BA5;
// Text colour of a "GM" sender's lines of the spoken kinds.
constexpr std::uint32_t CHAT_GM_COLOUR = 0xFFFFBC5A;
// Colour filtered words are redrawn in.
constexpr std::uint32_t CHAT_FILTERED_COLOUR = 0xFFFF8888;
// The unit that replaces every character of a filtered word.
constexpr wchar_t CHAT_MASK_UNIT = 0xBFC5;
// The renderer's fonts the chat draws with: the normal chat font and its bold form.
constexpr std::uint32_t CHAT_FONT = 0;
constexpr std::uint32_t BOLD_CHAT_FONT = 2;
// The chat list's width, and how much narrower its continuation lines are.
constexpr std::int32_t CHAT_LIST_WIDTH = 266;
constexpr std::int32_t CHAT_CONTINUATION_INDENT = 30;
constexpr std::int32_t CHAT_LINE_HEIGHT = 16;

class ChatMessage {
public:
	// Stores the creation tick, kind and text, takes the sender, runs the word filter for
	// the kinds that have one and masks what it found (see the kind table). A '&' line
	// "[INFO] TO name : text" takes the named user as its sender.
	ChatMessage(std::uint32_t kind, ChatUser* sender, kr::RangeW text);
	ChatMessage(const ChatMessage&) = delete;
	ChatMessage& operator=(const ChatMessage&) = delete;

	// Sets the renderer's text colour (and outline for a friend) to the kind's and clears
	// the two lowest style bits; returns the colour. A kind without a colour of its own
	// takes the last kind colour set.
	std::uint32_t KindColour() const;
	// The bold chat font for a friend's spoken line with "boldFriend" on (when the renderer
	// has the bold font), else the normal one. Only while the renderer exists; without it
	// an empty font that measures nothing.
	G3DFont& Font() const;
	// Wraps the text after its drawn prefix at the chat list width (the first line 266 px
	// less the indent, the others 236 px); stores and returns the line count (>= 1).
	std::uint32_t CountLines();
	// Draws at x, y within width; the height used (0 for a width below 1).
	std::int32_t Draw(std::int32_t width, std::int32_t x, std::int32_t y);

	kr::RangeW Text() const { return kr::RangeW(text.get(), length); }
	ChatUser* Sender() const { return sender.Get(); }

	ChatUserRef sender;
	std::uint32_t created = 0;      // GetTickCount at creation
	std::int32_t guildMark = -1;    // drawn for kind '/', -1 for none
	std::uint32_t kind = 0;
	std::uint32_t lineCount = 0;    // set when the message joins the list
	WordMatches matches;            // filtered ranges of the text
	ChatMessage* older = nullptr;   // chat list links
	ChatMessage* newer = nullptr;
	std::uint32_t length = 0;

private:
	// The parts of a drawn line inside match ranges again in CHAT_FILTERED_COLOUR; range is
	// the first match not yet wholly drawn, carried from line to line.
	void DrawFilteredRanges(std::size_t& range, std::uint32_t lineStart, std::uint32_t lineLength,
		float x, float baseline);
	// The units drawn before the wrapped text ('*' and '[' of '2': the first two).
	std::uint32_t PrefixLength() const;
	// How far in the wrapped text starts on the first line, for counting lines.
	std::int32_t FirstLineIndent() const;
	std::unique_ptr<wchar_t[]> text;
};

// The colour of a kind (the last kind colour set for a kind without one).
std::uint32_t ChatKindColour(std::uint32_t kind);
// Whether lines of the kind go to the daily chat log (' ' and the received whisper).
bool ChatKindLogged(std::uint32_t kind);

// A CP949 text as a message of kind '.' without sender.
std::unique_ptr<ChatMessage> MakeChatMessageFromCP949(kr::RangeA text);

// Every unit inside a match range becomes CHAT_MASK_UNIT (ranges past the text are cut).
void MaskMatches(wchar_t* text, std::uint32_t length, const WordMatches& matches);

// Index of the first pattern in text at or after from, or -1 (also when from is past the
// end); an empty pattern is found at from.
std::int32_t FindSubstringW(kr::RangeW text, kr::RangeW pattern, std::uint32_t from = 0);
// Whether text begins with prefix.
bool BeginsWithW(kr::RangeW text, kr::RangeW prefix);
