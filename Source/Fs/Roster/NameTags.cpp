#include "Fs/Roster/NameTags.h"

#include <cstring>

#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Roster/GuildMarks.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

const std::uint32_t TitleColours[TITLE_COLOUR_COUNT] = {
	0xFFFFFFFF, 0xFFFF0000, 0xFFFEA700, 0xFFE4F85A, 0xFF00FF00, 0xFF0000FF, 0xFF0000B1, 0xFFFF00FF, 0xFFFF0080, 0xFF000000,
};

namespace {

constexpr std::uint32_t NAME_FONT = 0;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t PLATE_COLOUR = 0x6414143C;
constexpr std::uint32_t BALLOON_COLOUR = 0x70142854;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::int32_t MAX_GRADE = 25;
constexpr std::uint32_t MAX_TITLE = 20;
constexpr std::uint32_t BALLOON_MS = 5000;
constexpr std::uint32_t MARK_ALPHA = 170;
// The plaza modes show the chat balloon over the name tag.
constexpr int PLAZA_MODE = 1;
constexpr int PLAZA_ARENA_MODE = 3;

// The length of a text field up to its NUL or its end.
std::int32_t FieldLength(const char* field, std::size_t size)
{
	const void* nul = std::memchr(field, 0, size);
	return static_cast<std::int32_t>(nul != nullptr ? static_cast<const char*>(nul) - field : size);
}

void DrawPart(G3D& renderer, std::int32_t x, std::int32_t y, const char* from, std::size_t length)
{
	// A part is never longer than the whole title: one byte more holds its end.
	char part[MAX_TITLE + 1] = {};
	std::memcpy(part, from, length < MAX_TITLE ? length : MAX_TITLE);
	renderer.DrawTextA(x, y, part, NAME_FONT);
}

}  // namespace

void SetTextColourByIndex(std::int32_t index)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || index < 0 || index >= static_cast<std::int32_t>(TITLE_COLOUR_COUNT))
		return;
	renderer->textColor = TitleColours[index];
}

void DrawColouredTitle(std::int32_t x, std::int32_t y, const char* text)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr || text == nullptr)
		return;
	const std::size_t length = strnlen(text, MAX_TITLE + 1);
	if (length == 0 || length > MAX_TITLE)
		return;
	// The codes: where each '@' stands and where its part begins, with its digit.
	std::size_t at[MAX_TITLE / 2] = {};
	std::int32_t digit[MAX_TITLE / 2] = {};
	std::size_t codes = 0;
	for (std::size_t i = 0; i + 1 < length; ++i) {
		if (text[i] == '@' && text[i + 1] >= '0' && text[i + 1] <= '9') {
			at[codes] = i;
			digit[codes] = text[i + 1] - '0';
			++codes;
			++i;
		}
	}
	const std::int32_t visible = static_cast<std::int32_t>(length - 2 * codes);
	const std::int32_t left = x - 3 * visible;
	if (codes == 0) {
		renderer->textColor = WHITE;
		DrawPart(*renderer, left, y, text, length);
		return;
	}
	std::int32_t drawn = 0;
	if (at[0] > 0) {
		DrawPart(*renderer, left, y, text, at[0]);
		drawn = static_cast<std::int32_t>(at[0]);
	}
	for (std::size_t c = 0; c < codes; ++c) {
		const std::size_t from = at[c] + 2;
		const std::size_t to = c + 1 < codes ? at[c + 1] : length;
		SetTextColourByIndex(digit[c]);
		DrawPart(*renderer, left + 6 * drawn, y, text + from, to - from);
		drawn += static_cast<std::int32_t>(to - from);
	}
}

void DrawChatBalloon(std::int32_t x, std::int32_t y, std::int32_t id)
{
	PLAYERINFO* player = nullptr;
	for (std::uint32_t i = 0; i < BattleRoster.count && i < BattleRosterState::MAX_PLAYERS; ++i) {
		if (BattleRoster.players[i].id == id && BattleRoster.players[i].balloonShown == 1) {
			player = &BattleRoster.players[i];
			break;
		}
	}
	if (player == nullptr)
		return;
	if (kr::world().tickCount() - player->balloonTick > BALLOON_MS) {
		player->balloonShown = 0;
		std::memset(player->balloonText, 0, PLAYERINFO::BALLOON_BYTES);
		return;
	}
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	// The text is ended inside its field even should a caller have filled it to the end.
	char text[PLAYERINFO::BALLOON_BYTES] = {};
	const std::int32_t length = FieldLength(player->balloonText, PLAYERINFO::BALLOON_BYTES - 1);
	std::memcpy(text, player->balloonText, static_cast<std::size_t>(length));
	const std::int32_t w = 3 * length;
	renderer->DrawRectI(x - w + 60, y - 80, x + w + 70, y - 64, BALLOON_COLOUR, true, false, BLEND_BY_ALPHA);
	renderer->textColor = WHITE;
	renderer->DrawTextA(x - w + 65, y - 68, text, NAME_FONT);
}

void DrawNameTag(std::int32_t x, std::int32_t y, std::int32_t id, bool full)
{
	G3D* renderer = TextRenderer();
	const PLAYERINFO* player = FindBattlePlayer(id);
	if (renderer == nullptr || player == nullptr)
		return;
	renderer->textColor = WHITE;
	// The entry's values, copied: the balloon below may clear its text.
	char name[PLAYERINFO::NAME_BYTES] = {};
	const std::int32_t len = FieldLength(player->name, PLAYERINFO::NAME_BYTES - 1);
	std::memcpy(name, player->name, static_cast<std::size_t>(len));
	char title[PLAYERINFO::TITLE_BYTES] = {};
	std::memcpy(title, player->title, static_cast<std::size_t>(FieldLength(player->title, PLAYERINFO::TITLE_BYTES - 1)));
	const std::int32_t guildMark = player->guildMark;
	const std::int32_t grade = player->grade;
	const std::int32_t level = player->level;
	const std::int32_t hasMark = guildMark != 0 ? 1 : 0;
	const std::int32_t hasGrade = grade <= MAX_GRADE ? 1 : 0;
	const std::int32_t k = full ? 8 * (hasMark + hasGrade) : 0;
	const std::int32_t s = full ? 12 * hasGrade + 10 * hasMark : 0;

	// The plate and the name on it.
	renderer->DrawRectI(x - 3 * len - k + 50, y - 66, x + 3 * len + k + 62, y - 45, PLATE_COLOUR, true, false, BLEND_BY_ALPHA);
	renderer->DrawTextA(x - 3 * len + 53 + s, y - 52, name, NAME_FONT);
	// In the plazas the chat balloon rides over the tag, higher when a title is shown.
	if (ScreenMode == PLAZA_MODE || ScreenMode == PLAZA_ARENA_MODE)
		DrawChatBalloon(x, title[0] != '\0' ? y - 20 : y, id);
	// The mark and the grade before the name.
	if (full && UiSpriteSet.Sheet(UiSheet::Emblem16) != nullptr) {
		DrawGuildMark(guildMark, x - 3 * len - k + 53, y - 64, MARK_ALPHA);
		DrawGradeIcon(grade, level, x - 3 * len - k + 53 + 18 * hasMark, y - 64, MARK_ALPHA);
	}
	if (title[0] != '\0')
		DrawColouredTitle(x + 53 + s, y - 70, title);
}
