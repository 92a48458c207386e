/*
 * Runs the guild screen on state prepared when it is opened: OpenGuildScreen resets everything,
 * takes over the chosen house, works out the page count and then asks for the members.
 * GuildScreenMouse changes the hover, the pressed flags and the page, and DrawGuildScreen reads
 * them afresh on each call together with TheGuildInfo, GuildMembers and GuildNotice. Members that
 * arrive after the opening therefore show at the next draw without further steps.
 */
#include "Screens/Guild/GuildScreen.h"

// The widget list brings <windows.h>, whose DrawText macro the renderer's header undoes:
// it comes first.
#include "Ui/Widgets/WidgetList.h"

#include <cstdio>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Fs/Roster/GuildMarks.h"
#include "Net/GuildMessages.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/Guild/GuildNotice.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Sprites/UiSprites.h"

GuildScreenState GuildScreen;

namespace {

// Equal to WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP. GuildScreenInput passes the window
// message through unchanged, so the values must match.
constexpr std::uint32_t MOUSE_MOVE = 0x200;
constexpr std::uint32_t LEFT_DOWN = 0x201;
constexpr std::uint32_t LEFT_UP = 0x202;

// The page arrows, edges included.
constexpr std::int32_t RIGHT_LEFT = 534, RIGHT_RIGHT = 551;
constexpr std::int32_t LEFT_LEFT = 474, LEFT_RIGHT = 491;
constexpr std::int32_t ARROW_TOP = 640, ARROW_BOTTOM = 657;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t OWN_NAME_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t OWN_HOUSE_COLOUR = 0xFF0004F7;
constexpr std::uint32_t TEXT_FONT = 0;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr float GUILD_MARK_SCALE = 1.5f;

// The text slots of the screen.
constexpr std::uint32_t NAMED_GRADE_SLOT = 1051;  // a member of grade kind 26
constexpr std::uint32_t INFO_EF_SLOT = 1052;
constexpr std::uint32_t INFO_HOUSE_SLOT = 1053;
constexpr std::uint32_t INFO_QUOTA_SLOT = 1054;
constexpr std::uint32_t EMPTY_NOTICE_SLOT = 1055;
constexpr std::int32_t NAMED_GRADE_KIND = 26;

constexpr std::int32_t IMAGE_BUTTON = 34;
constexpr std::int32_t GUILD_BUTTON_FIRST = 20029;
constexpr std::int32_t GUILD_BUTTONS = 6;
constexpr std::int32_t GUILD_BUTTON_X = 86, GUILD_BUTTON_Y = 623, GUILD_BUTTON_SIDE = 36, GUILD_BUTTON_PITCH = 44;

constexpr std::int32_t NOTICE_X = 100, NOTICE_Y = 538;
constexpr std::int32_t NOTICE_COLUMNS = 32;

// Both ends count, so 534..551 makes an arrow 18 pixels wide.
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }
bool OnRightArrow(std::int32_t x, std::int32_t y) { return Within(x, RIGHT_LEFT, RIGHT_RIGHT) && Within(y, ARROW_TOP, ARROW_BOTTOM); }
bool OnLeftArrow(std::int32_t x, std::int32_t y) { return Within(x, LEFT_LEFT, LEFT_RIGHT) && Within(y, ARROW_TOP, ARROW_BOTTOM); }

void WriteA(G3D& renderer, std::int32_t x, std::int32_t y, std::string_view text)
{
	// The renderer's narrow draw takes a NUL-ended text; fields are at most 21 bytes.
	char buffer[64];
	const std::size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
	text.copy(buffer, n);
	buffer[n] = '\0';
	renderer.DrawTextA(x, y, buffer, TEXT_FONT);
}

void WriteNumber(G3D& renderer, std::int32_t x, std::int32_t y, std::int32_t value)
{
	// The longest value, -2147483648, takes 11 characters and the NUL.
	char text[16];
	std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
	renderer.DrawTextA(x, y, text, TEXT_FONT);
}

void WriteW(G3D& renderer, std::int32_t x, std::int32_t y, kr::RangeW text)
{
	renderer.DrawText(x, y, text.from, text.to, TEXT_FONT);
}

// A guild mark's frame from its sheet at a scale, when the frame index is above 0.
void DrawMarkFrame(std::int32_t mark, std::int32_t x, std::int32_t y, float scale)
{
	const GuildMarkPlace place = GuildMarkSheet(mark);
	if (place.icon <= 0)
		return;
	G3DTexture* sheet = nullptr;
	switch (place.source) {
	case GuildMarkSource::MarkSheet: sheet = UiSpriteSet.GuildMarks(place.sheet); break;
	case GuildMarkSource::GradeSheet: sheet = UiSpriteSet.Sheet(UiSheet::Emblem16); break;
	case GuildMarkSource::None: return;
	}
	DrawUiSpriteFrame(sheet, static_cast<std::uint32_t>(place.icon), x, y, WHITE, scale, scale);
}

void DrawGuildInfo(G3D& renderer)
{
	const GuildInfo& info = TheGuildInfo;
	DrawMarkFrame(info.guildMark, 120, 152, GUILD_MARK_SCALE);
	WriteA(renderer, 153, 168, FieldText(info.guildName));
	WriteA(renderer, 181, 200, FieldText(info.secondName));
	constexpr std::int32_t X = 181;
	WriteNumber(renderer, X, 222, info.infoA);
	WriteNumber(renderer, X, 244, info.infoB);
	WriteNumber(renderer, X, 266, info.infoC);
	WriteW(renderer, X, 288, kr::format(GameTextTable.Text(INFO_EF_SLOT), info.infoE, info.infoF).Range());
	WriteNumber(renderer, X, 310, info.infoD);
	WriteW(renderer, X, 332,
		kr::format(GameTextTable.Text(INFO_HOUSE_SLOT), info.houseNumber, info.houseGroup).Range());
	WriteW(renderer, X, 354, kr::format(GameTextTable.Text(INFO_QUOTA_SLOT), GradeQuota(info.houseGroup)).Range());
	// Two numbers of at most 11 characters, the slash and the NUL need 24 bytes.
	char members[32];
	std::snprintf(members, sizeof members, "%d/%d", static_cast<int>(info.memberCount),
		static_cast<int>(info.memberMax));
	renderer.DrawTextA(X, 376, members, TEXT_FONT);
	WriteA(renderer, X, 398, FieldText(info.lineA));
	WriteA(renderer, X, 420, FieldText(info.lineB));
	WriteA(renderer, X, 442, FieldText(info.lineC));
}

void DrawGuildNotice(G3D& renderer)
{
	if (GuildNotice.IsEmpty()) {
		WriteW(renderer, NOTICE_X, NOTICE_Y, GameTextTable.Text(EMPTY_NOTICE_SLOT));
		return;
	}
	G3DFont& font = renderer.GetFont(TEXT_FONT);
	// The line width follows the font: a cellWidth of 8 gives 32 * 8 = 256 pixels.
	const std::int32_t maxWidth = NOTICE_COLUMNS * font.cellWidth;
	const wchar_t* from = GuildNotice.begin();
	const wchar_t* const end = GuildNotice.end();
	std::int32_t y = NOTICE_Y;
	// Each pass draws one line and learns from fit.count how many units it used, so the next pass
	// starts at the first unit not yet drawn. If 32 units fit on a line, a notice of 70 takes
	// three passes: 32, 32 and 6.
	while (from < end) {
		G3DTextFitI fit;
		font.DrawTextClipped(fit, maxWidth, NOTICE_X, y, from, end);
		// A character wider than the whole line would never fit: the rest is not drawn.
		if (fit.count <= 0)
			break;
		from += fit.count;
		y += font.cellHeight;
	}
}

void DrawMemberGrade(G3D& renderer, const GuildMember& member, std::int32_t y)
{
	if (member.gradeKind == NAMED_GRADE_KIND)
		WriteW(renderer, 384, y - 2, GameTextTable.Text(NAMED_GRADE_SLOT));
	else
		DrawGradeIcon(member.gradeKind, member.gradeValue, 390, y - 12, 255);
}

void DrawGuildMembers(G3D& renderer)
{
	const GuildScreenState& screen = GuildScreen;
	const std::string_view own = OwnNickname.Plain();
	// Pages count from 1, so page 3 starts at member index 40. The page must be at least 1: for 0
	// the unsigned arithmetic wraps to a huge index and no row is drawn.
	const std::size_t first = static_cast<std::size_t>(screen.page - 1) * GuildScreenState::ROWS_PER_PAGE;
	for (std::int32_t r = 0; r < GuildScreenState::ROWS_PER_PAGE; ++r) {
		const std::size_t i = first + static_cast<std::size_t>(r);
		// The members received so far end the loop, not the stated page count, so a page whose
		// members have not all come is drawn part-filled or empty.
		if (i >= GuildMembers.count)
			break;
		const GuildMember& member = GuildMembers.members[i];
		// Twenty rows, 22 pixels apart, run from y 196 to 614.
		const std::int32_t y = 196 + 22 * r;
		const std::string_view name = FieldText(member.name);
		renderer.textColor = name == own ? OWN_NAME_COLOUR : WHITE;
		DrawMemberGrade(renderer, member, y);
		WriteA(renderer, 432, y, name);
		WriteNumber(renderer, 536, y, member.points);
		WriteA(renderer, 582, y, FieldText(member.memberText));
	}
	// The last row may have been the player's own. Without this the page figures and the house
	// list, drawn next, would take over its colour.
	renderer.textColor = WHITE;
	char pages[32];
	std::snprintf(pages, sizeof pages, "%d/%d", static_cast<int>(screen.page), static_cast<int>(screen.pageCount));
	renderer.DrawTextA(498, 652, pages, TEXT_FONT);
}

void DrawGuildHouses(G3D& renderer)
{
	for (std::size_t i = 0; i < GUILD_HOUSE_COUNT; ++i) {
		const GuildHouseRow& row = GuildScreen.houses[i];
		const std::int32_t y = 180 + 22 * static_cast<std::int32_t>(i);
		// The bar goes down before the row's number, mark and name, so that these lie on top of
		// it.
		if (row.guildMark == TheGuildInfo.guildMark)
			renderer.DrawRect(OWN_HOUSE_COLOUR, true, false, BLEND_BY_ALPHA, 690, static_cast<float>(y), 940,
				static_cast<float>(y + 22));
		WriteNumber(renderer, 700, y + 16, row.houseNumber);
		DrawMarkFrame(row.guildMark, 764, y + 4, 1.0f);
		WriteA(renderer, 820, y + 16, FieldText(row.guildName));
	}
}

void DrawPageArrows()
{
	// The images start one pixel left of and above the arrows' hit areas, which begin at x 534 and
	// 474 and y 640.
	constexpr std::int32_t RIGHT_X = 533, LEFT_X = 473, Y = 639;
	const GuildScreenState& screen = GuildScreen;
	if (screen.hover == GuildScreenState::HOVER_RIGHT)
		DrawUiSprite(UiSheet::GuildArrowMark, 1, RIGHT_X, Y);
	if (screen.hover == GuildScreenState::HOVER_LEFT)
		DrawUiSprite(UiSheet::GuildArrowMark, 0, LEFT_X, Y);
	// Drawn after the hover frames at the same place, so a pressed arrow covers its own highlight.
	if (screen.rightPressed)
		DrawUiSprite(UiSheet::GuildArrowMark, 3, RIGHT_X, Y);
	if (screen.leftPressed)
		DrawUiSprite(UiSheet::GuildArrowMark, 2, LEFT_X, Y);
}

}  // namespace

std::int32_t GuildPageCount(std::int32_t memberCount)
{
	if (memberCount <= 0)
		return 0;
	// Adding 19 before the division rounds up: 40 members give 59 / 20 = 2 pages, 41 give 60 / 20
	// = 3. The cap is 80 / 20 = 4, so a stated 200 still gives 4.
	const std::int32_t pages = (memberCount + GuildScreenState::ROWS_PER_PAGE - 1) / GuildScreenState::ROWS_PER_PAGE;
	return pages < GuildScreenState::MAX_PAGES ? pages : GuildScreenState::MAX_PAGES;
}

void ResetGuildScreen()
{
	// Append only adds at the end, so members left from an earlier opening would stay in front of
	// the new ones.
	GuildMembers.Clear();
	TheGuildInfo = GuildInfo{};
	GuildScreenState& screen = GuildScreen;
	// The rows are copies: a house record stored while the screen is open does not reach them
	// until the next reset.
	for (std::size_t i = 0; i < GUILD_HOUSE_COUNT; ++i) {
		GuildHouseRow& row = screen.houses[i];
		row.houseNumber = GuildHouses[i].houseNumber;
		row.guildMark = GuildHouses[i].guildMark;
		CopyFieldText(row.guildName, sizeof row.guildName, FieldText(GuildHouses[i].guildName));
	}
	screen.page = 1;
	screen.rightPressed = false;
	screen.leftPressed = false;
	screen.hover = GuildScreenState::HOVER_NONE;
	screen.rowsPerPage = GuildScreenState::ROWS_PER_PAGE;
}

void OpenGuildScreen(const GuildHouse& house)
{
	TraceShellStep("OpenGuildScreen");
	ScreenState = SCREEN_GUILD;
	// This must come before CopyFrom, because it empties TheGuildInfo. The house may be an entry
	// of GuildHouses, which the reset only reads, so the reference still holds its data
	// afterwards.
	ResetGuildScreen();
	TheGuildInfo.CopyFrom(house);
	// Taken from the count in the house record, since the member list has just been emptied.
	GuildScreen.pageCount = GuildPageCount(house.memberCount);
	// Requested after the reset, so that clearing the list cannot wipe members of the answer.
	SendGuildInfoRequest();
	BuildGuildScreen();
}

bool GuildScreenMouse(std::uint32_t message, std::int32_t x, std::int32_t y)
{
	GuildScreenState& screen = GuildScreen;
	// The two hit areas do not overlap, so at most one of these is true.
	const bool right = OnRightArrow(x, y);
	const bool left = OnLeftArrow(x, y);
	switch (message) {
	case MOUSE_MOVE:
		screen.hover = right ? GuildScreenState::HOVER_RIGHT : left ? GuildScreenState::HOVER_LEFT : GuildScreenState::HOVER_NONE;
		return false;
	case LEFT_DOWN:
		// A press away from both arrows clears both flags.
		screen.rightPressed = right;
		screen.leftPressed = left;
		return false;
	case LEFT_UP:
		// Both flags drop wherever the release lands, so an arrow pressed and then left does not
		// stay drawn as pressed. The turn below depends on the release position alone. With 3
		// pages the right arrow goes from 1 to 2 to 3 and then stays at 3.
		screen.rightPressed = false;
		screen.leftPressed = false;
		// With no members there is no page to turn to: the page stays at 1.
		if (right)
			screen.page = screen.page + 1 < screen.pageCount ? screen.page + 1 : screen.pageCount;
		else if (left)
			screen.page = screen.page - 1;
		else
			return false;
		// The left arrow on page 1 and the right arrow with a page count of 0 both arrive here
		// with 0.
		if (screen.page < 1)
			screen.page = 1;
		return true;
	default: return false;
	}
}

void DrawGuildScreen()
{
	TraceShellStep("DrawGuildScreen");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// DrawGuildInfo and DrawGuildNotice set no colour themselves and rely on this one.
	renderer->textColor = WHITE;
	DrawGuildInfo(*renderer);
	DrawGuildNotice(*renderer);
	DrawGuildMembers(*renderer);
	DrawGuildHouses(*renderer);
	DrawPageArrows();
}

bool CreateGuildButtons()
{
	// The left edges run from 86 to 306 in steps of 44, which leaves 8 pixels between buttons.
	// Each goes in at the front of the list, so the last one made stands ahead of the others.
	for (std::int32_t i = 0; i < GUILD_BUTTONS; ++i)
		if (CConsole::CreateAtFront(GUILD_BUTTON_FIRST + i, IMAGE_BUTTON, GUILD_BUTTON_X + GUILD_BUTTON_PITCH * i,
				GUILD_BUTTON_Y, GUILD_BUTTON_SIDE, GUILD_BUTTON_SIDE) == nullptr)
			return false;
	return true;
}
