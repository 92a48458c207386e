#include "Net/Chat/ChatMessage.h"

#include <algorithm>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/GuildMarks.h"
#include "Render/Device/G3D.h"
#include "Ui/Text/FrameMeters.h"

namespace {

constexpr std::uint32_t WHISPER_RECEIVED = 0x22;
constexpr std::int32_t BASELINE = 13;         // text baseline below a line's top
constexpr std::int32_t BLOCK_TOP = 2;          // the block's top below a line's top
constexpr std::int32_t BLOCK_ADVANCE = 8;      // the text starts this far right of a block
constexpr std::int32_t TEXT_INDENT = 8;        // the kinds whose text starts 8 px in
constexpr std::int32_t SECOND_BLOCK_DROP = 3;  // the '2' layout's block sits this much lower
constexpr std::int32_t GUILD_MARK_X = 32;      // where a '/' line's guild mark goes
constexpr std::int32_t GUILD_MARK_ADVANCE = 18;
constexpr std::uint32_t FULL_ALPHA = 255;
constexpr std::uint32_t PREFIX_UNITS = 2;      // units drawn before the name tag or block
constexpr float OUTLINE_SHADE = 0.66f;

constexpr kr::RangeW INFO_TO_PREFIX(L"[INFO] TO ", 10);
constexpr kr::RangeW INFO_TO_SEPARATOR(L" : ", 3);
constexpr kr::RangeW WHISPER_ARROW(L"->", 2);

// The colour a kind without one of its own takes: the last kind colour set.
std::uint32_t lastKindColour = 0xFFFFFFFF;

// The kind's own colour; false for a kind that has none.
bool OwnColour(std::uint32_t kind, std::uint32_t& colour)
{
	switch (kind) {
	case ' ': colour = 0xFFD6E5FE; return true;
	case WHISPER_RECEIVED: colour = 0xFFFFFF00; return true;
	case '#': colour = 0xFFFFA59D; return true;
	case '$': colour = 0xFFFF80BC; return true;
	case '&': colour = 0xFF11E68B; return true;
	case '\'': colour = 0xFF45A2FE; return true;
	case '(': colour = 0xFF45A2FE; return true;
	case ')': colour = 0xFFBEA276; return true;
	case '*': colour = 0xFF45A2FE; return true;
	case '+': colour = 0xFFFFFF00; return true;
	case ',': colour = 0xFF11E68B; return true;
	case '.': colour = 0xFFFFFF00; return true;
	case '/': colour = 0xFFFFFF00; return true;
	case '1': colour = 0xFF45A2FE; return true;
	case '2': colour = 0xFF45A2FE; return true;
	case '3': colour = 0xFFFFFF00; return true;
	default: return false;
	}
}

// The spoken kinds: a player's own lines, which take the bold friend font and the "GM" colour.
bool IsSpokenKind(std::uint32_t kind)
{
	return kind == ' ' || kind == WHISPER_RECEIVED || kind == '#' || kind == ')' || kind == '2';
}

bool HasBlock(std::uint32_t kind)
{
	return kind == ' ' || kind == WHISPER_RECEIVED || kind == '#' || kind == ')';
}

// Each channel times 0.66 in single precision, truncated.
std::uint32_t Shade(std::uint32_t colour)
{
	std::uint32_t out = 0;
	for (std::uint32_t shift = 0; shift < 32; shift += 8) {
		const float channel = static_cast<float>((colour >> shift) & 0xFF) * OUTLINE_SHADE;
		out |= (static_cast<std::uint32_t>(channel) & 0xFF) << shift;
	}
	return out;
}

// The units of text that fit in width from the start, at least one so that every line moves on.
std::uint32_t FitLine(G3DFont& font, std::int32_t width, const wchar_t* begin, const wchar_t* end)
{
	G3DTextFit fit;
	font.FitText(fit, static_cast<float>(width), begin, end);
	return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(fit.count));
}

}  // namespace

ChatMessage::ChatMessage(std::uint32_t messageKind, ChatUser* from, kr::RangeW line)
	: sender(from), created(kr::world().tickCount()), kind(messageKind), length(line.Size()),
	  text(new wchar_t[line.Size() + 1])
{
	std::copy(line.begin(), line.end(), text.get());
	text[length] = 0;

	// Where the word filter starts, for the kinds it reads; a GM's lines are never filtered.
	const kr::RangeW all = Text();
	const bool player = sender && !sender->IsGameMaster();
	bool filtered = false;
	std::uint32_t start = 0;
	switch (kind) {
	case ' ':
	case '#':
	case '/':
		if (player) {
			filtered = true;
			start = static_cast<std::uint32_t>(FindSubstringW(all, L":") + 1);
		}
		break;
	case WHISPER_RECEIVED:
	case ')':
		if (player) {
			filtered = true;
			start = static_cast<std::uint32_t>(FindSubstringW(all, WHISPER_ARROW) + 2);
		}
		break;
	case '&':
		// A whisper the server echoes to its sender: the partner is the one to filter for.
		if (BeginsWithW(all, INFO_TO_PREFIX)) {
			const std::int32_t separator = FindSubstringW(all, INFO_TO_SEPARATOR, INFO_TO_PREFIX.Size());
			if (separator >= 0) {
				sender = FindOrAddChatUser(kr::RangeW(all.begin() + INFO_TO_PREFIX.Size(), all.begin() + separator));
				filtered = true;
				start = static_cast<std::uint32_t>(separator);
			}
		}
		break;
	default:
		break;
	}
	if (filtered) {
		matches = FindBadWordsInChat(sender->filterCursor, start, all);
		MaskMatches(text.get(), length, matches);
	}
}

std::uint32_t ChatMessage::KindColour() const
{
	std::uint32_t colour = lastKindColour;
	if (OwnColour(kind, colour))
		lastKindColour = colour;
	if (G3D* renderer = RendererInstance) {
		renderer->textColor = colour;
		renderer->textStyle &= ~3u;
		if (sender && sender->IsFriend())
			renderer->textOutlineColor = Shade(colour);
	}
	return colour;
}

G3DFont& ChatMessage::Font() const
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || renderer->fonts.empty()) {
		static G3DFont none;
		return none;
	}
	const bool bold = Config.boldFriend && sender && sender->IsFriend() && IsSpokenKind(kind) &&
		renderer->fonts.size() > BOLD_CHAT_FONT && renderer->fonts[BOLD_CHAT_FONT].HasAtlas();
	return renderer->GetFont(bold ? BOLD_CHAT_FONT : CHAT_FONT);
}

std::uint32_t ChatMessage::PrefixLength() const
{
	if (kind == '*' || (kind == '2' && length > 0 && text[0] == L'['))
		return std::min(PREFIX_UNITS, length);
	return 0;
}

std::int32_t ChatMessage::FirstLineIndent() const
{
	if (kind == '/' && guildMark != -1)
		return TEXT_INDENT + GUILD_MARK_ADVANCE;
	if (kind == '2' && length > 0 && text[0] == L'[')
		return TEXT_INDENT + BLOCK_ADVANCE;
	return TEXT_INDENT;
}

std::uint32_t ChatMessage::CountLines()
{
	// Without the renderer's fonts nothing can be measured: one line for now. The chat
	// list only takes messages while the device (and with it the fonts) exists, and calls
	// this again whenever it needs the count anew, which then wraps for real.
	lineCount = 1;
	if (TextRenderer() == nullptr)
		return lineCount;
	G3DFont& font = Font();
	const wchar_t* end = text.get() + length;
	std::uint32_t position = PrefixLength();
	std::int32_t width = CHAT_LIST_WIDTH - FirstLineIndent();
	while (position < length) {
		position += FitLine(font, width, text.get() + position, end);
		if (position >= length)
			break;
		++lineCount;
		width = CHAT_LIST_WIDTH - CHAT_CONTINUATION_INDENT;
	}
	return lineCount;
}

std::int32_t ChatMessage::Draw(std::int32_t width, std::int32_t x, std::int32_t y)
{
	if (width < 1)
		return 0;
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return CHAT_LINE_HEIGHT * static_cast<std::int32_t>(std::max<std::uint32_t>(1, lineCount));

	// Font and colour, with the "GM" colour for a GM's spoken lines.
	G3DFont& font = Font();
	KindColour();
	if (IsSpokenKind(kind) && sender && sender->IsGameMaster())
		renderer->textColor = CHAT_GM_COLOUR;

	// The kind's marker and prefix.
	std::int32_t penX = x;
	std::uint32_t position = 0;
	const auto drawPrefix = [&] {
		position = PrefixLength();
		font.SetBlendState();
		penX += font.DrawTextI(penX, y + BASELINE, text.get(), text.get() + position);
	};
	if (HasBlock(kind)) {
		DrawCaretBlock(penX, y + BLOCK_TOP);
		penX += BLOCK_ADVANCE;
	} else if (kind == ',') {
		penX += TEXT_INDENT;
	} else if (kind == '/') {
		penX += TEXT_INDENT;
		if (guildMark != -1) {
			DrawGuildMark(guildMark, GUILD_MARK_X, y, FULL_ALPHA);
			penX += GUILD_MARK_ADVANCE;
		}
	} else if (kind == '*') {
		penX += TEXT_INDENT;
		drawPrefix();
		if (sender)
			penX += sender->DrawNameTag(penX, y);
	} else if (kind == '2') {
		penX += TEXT_INDENT;
		if (PrefixLength() != 0) {
			drawPrefix();
			DrawCaretBlock(penX, y + BLOCK_TOP + SECOND_BLOCK_DROP);
			penX += BLOCK_ADVANCE;
		}
	}

	// The rest, wrapped: the first line from the marker on, the others further in.
	font.SetBlendState();
	const wchar_t* end = text.get() + length;
	std::size_t range = 0;
	std::int32_t top = y;
	std::int32_t lineX = penX;
	std::int32_t lineWidth = width - penX;
	while (position < length) {
		const std::uint32_t count = std::min(length - position, FitLine(font, lineWidth, text.get() + position, end));
		const float baseline = static_cast<float>(top + BASELINE);
		font.DrawText(static_cast<float>(lineX), baseline, 0, text.get() + position, text.get() + position + count);
		DrawFilteredRanges(range, position, count, static_cast<float>(lineX), baseline);
		position += count;
		if (position >= length)
			break;
		top += CHAT_LINE_HEIGHT;
		lineX = x + CHAT_CONTINUATION_INDENT;
		lineWidth = width - CHAT_CONTINUATION_INDENT;
	}
	return top - y + CHAT_LINE_HEIGHT;
}

void ChatMessage::DrawFilteredRanges(std::size_t& range, std::uint32_t lineStart, std::uint32_t lineLength,
	float x, float baseline)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	G3DFont& font = Font();
	const std::uint32_t saved = renderer->textColor;
	const std::uint32_t lineEnd = lineStart + lineLength;
	while (range < matches.size()) {
		const WordMatch& match = matches[range];
		if (match.end <= lineStart) {
			++range;
			continue;
		}
		if (match.start >= lineEnd)
			break;
		const std::uint32_t from = std::max(match.start, lineStart);
		const std::uint32_t to = std::min(match.end, lineEnd);
		renderer->textColor = CHAT_FILTERED_COLOUR;
		font.SetBlendState();
		const float offset = font.MeasureText(text.get() + lineStart, text.get() + from);
		font.DrawText(x + offset, baseline, 0, text.get() + from, text.get() + to);
		renderer->textColor = saved | 0xFF000000;
		// A match that goes on past the line stays current for the next one.
		if (match.end > lineEnd)
			break;
		++range;
	}
}

std::uint32_t ChatKindColour(std::uint32_t kind)
{
	std::uint32_t colour = lastKindColour;
	OwnColour(kind, colour);
	return colour;
}

bool ChatKindLogged(std::uint32_t kind)
{
	return kind == ' ' || kind == WHISPER_RECEIVED;
}

std::unique_ptr<ChatMessage> MakeChatMessageFromCP949(kr::RangeA cp949)
{
	std::vector<wchar_t> wide(kr::textconv::MeasureWideFromCP949(cp949) + 1);
	const std::uint32_t count =
		kr::textconv::ConvertWideFromCP949(cp949, wide.data(), static_cast<std::uint32_t>(wide.size()));
	return std::make_unique<ChatMessage>('.', nullptr, kr::RangeW(wide.data(), std::min<std::size_t>(count, wide.size())));
}

void MaskMatches(wchar_t* text, std::uint32_t length, const WordMatches& matches)
{
	for (const WordMatch& match : matches) {
		const std::uint32_t end = std::min(match.end, length);
		for (std::uint32_t i = match.start; i < end; ++i)
			text[i] = CHAT_MASK_UNIT;
	}
}

std::int32_t FindSubstringW(kr::RangeW text, kr::RangeW pattern, std::uint32_t from)
{
	if (from > text.Size())
		return -1;
	const kr::RangeW rest(text.begin() + from, text.end());
	const kr::SearchResult<wchar_t> found = kr::searchW(rest, pattern);
	return found ? static_cast<std::int32_t>(found.match - text.begin()) : -1;
}

bool BeginsWithW(kr::RangeW text, kr::RangeW prefix)
{
	return text.Size() >= prefix.Size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}
