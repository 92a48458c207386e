#pragma once
// The guild screen (ScreenState Guild): the guild's figures, its members twenty to a page
// with the page arrows, its notice and the list of the twenty houses; opened from the
// player's own house on the guild square. Portable: no Windows header. Main thread only.
#include <cstddef>
#include <cstdint>

#include "Screens/Guild/GuildRecords.h"

// One row of the guild screen's house list, copied from GuildHouses.
struct GuildHouseRow {
	std::int32_t houseNumber = 0;
	std::int32_t guildMark = 0;
	char guildName[GuildHouse::GUILD_NAME_BYTES] = {};
};

struct GuildScreenState {
	static constexpr std::int32_t ROWS_PER_PAGE = 20;
	// The member table holds at most this many pages, whatever count the server states.
	static constexpr std::int32_t MAX_PAGES =
		static_cast<std::int32_t>(GuildMemberList::CAPACITY) / ROWS_PER_PAGE;
	static constexpr std::int32_t HOVER_NONE = -1;
	static constexpr std::int32_t HOVER_RIGHT = 1;
	static constexpr std::int32_t HOVER_LEFT = 2;

	std::int32_t page = 1;  // from 1
	std::int32_t rowsPerPage = ROWS_PER_PAGE;
	std::int32_t pageCount = 0;
	std::int32_t hover = HOVER_NONE;
	bool rightPressed = false;
	bool leftPressed = false;
	GuildHouseRow houses[GUILD_HOUSE_COUNT];
};
extern GuildScreenState GuildScreen;

// The pages a stated member count fills (20 a page, rounded up), within 0..MAX_PAGES.
std::int32_t GuildPageCount(std::int32_t memberCount);

// No members, TheGuildInfo emptied, the house rows refilled from GuildHouses (an empty
// house gives a row of zeros), page 1, nothing pressed or hovered.
void ResetGuildScreen();
// From the player's own house on the square: ScreenState Guild, the screen reset, the
// house's guild as TheGuildInfo with its page count, the guild's members asked of the
// name server, and the screen built.
void OpenGuildScreen(const GuildHouse& house);

// The page arrows under the pointer (x, y): message 512 (move) sets the hover, 513 (left
// press) the pressed arrow, 514 (left release) turns the page and is the only one taken
// (true) when it is over an arrow. The page stays within 1..pageCount and never below 1.
bool GuildScreenMouse(std::uint32_t message, std::int32_t x, std::int32_t y);

// The screen over its background: the guild's figures, the notice, the page of members,
// the house list and the page arrows.
void DrawGuildScreen();

// The six image buttons 20029..20034 of the guild screen, each made and linked at the head
// of the widget list. False when one cannot be made (the ones before it stay).
bool CreateGuildButtons();
