#pragma once
// The guild records the name server's guild messages fill and the guild square and guild
// screen show: the twenty houses of the square, the members of the player's guild and the
// guild the guild screen is about. Portable: no Windows header. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string_view>

// One house of the guild square. Texts are CP949, NUL-ended within their fields.
struct GuildHouse {
	static constexpr std::size_t GUILD_NAME_BYTES = 21;   // 20 and the NUL
	static constexpr std::size_t SECOND_NAME_BYTES = 13;  // 12 and the NUL
	static constexpr std::size_t LINE_BYTES = 13;         // 12 and the NUL

	char guildName[GUILD_NAME_BYTES] = {};
	char secondName[SECOND_NAME_BYTES] = {};
	std::int32_t guildMark = 0;
	std::int32_t guildId = 0;  // 0: the house has no record
	std::int32_t houseNumber = 0;  // 1..20
	std::int32_t infoA = 0;
	std::int32_t infoB = 0;
	std::int32_t infoC = 0;
	std::int32_t infoD = 0;
	std::int32_t memberCount = 0;
	std::int32_t memberMax = 0;
	std::int32_t infoE = 0;
	std::int32_t infoF = 0;
	std::int32_t houseGroup = 0;  // GuildHouseGroup(houseNumber), 0 for none
	char lineA[LINE_BYTES] = {};
	char lineB[LINE_BYTES] = {};
	char lineC[LINE_BYTES] = {};
};

constexpr std::size_t GUILD_HOUSE_COUNT = 20;
// House number n (1..20) is GuildHouses[n - 1]; all zero until its record comes.
extern GuildHouse GuildHouses[GUILD_HOUSE_COUNT];

// The row of houses a house number belongs to: 1 for 1..8, 2 for 9..16, 3 for 18..20,
// -1 for any other number (17 included).
std::int32_t GuildHouseGroup(std::int32_t houseNumber);
// Stores a house record in its number's entry; false, and nothing stored, for a number
// outside 1..20.
bool StoreGuildHouse(const GuildHouse& house);

// One member of the player's guild.
struct GuildMember {
	static constexpr std::size_t NAME_BYTES = 16;  // 15 and the NUL
	static constexpr std::size_t TEXT_BYTES = 12;  // 10, the NUL and one spare
	static constexpr std::size_t WIRE_TEXT_BYTES = 10;

	std::int32_t gradeKind = 0;
	char name[NAME_BYTES] = {};
	std::int32_t points = 0;
	char memberText[TEXT_BYTES] = {};
	std::int32_t gradeValue = 0;
};

// The members in the order they came; appended by every member record and emptied when
// the guild screen is opened from the square.
struct GuildMemberList {
	static constexpr std::size_t CAPACITY = 80;

	// False, and nothing stored, while the list is full.
	bool Append(const GuildMember& member);
	void Clear();

	GuildMember members[CAPACITY];
	std::size_t count = 0;
};
extern GuildMemberList GuildMembers;

// The guild the guild screen shows, copied from its house when the screen is opened.
struct GuildInfo {
	static constexpr std::size_t GUILD_NAME_BYTES = 21;
	static constexpr std::size_t SECOND_NAME_BYTES = 13;
	static constexpr std::size_t LINE_BYTES = 21;

	// Both names empty, every figure 0.
	GuildInfo();
	// The house's names, lines and figures, each text copied within its field.
	void CopyFrom(const GuildHouse& house);

	std::int32_t guildMark = 0;
	char guildName[GUILD_NAME_BYTES];
	char secondName[SECOND_NAME_BYTES];
	std::int32_t infoB = 0;
	std::int32_t infoD = 0;
	std::int32_t infoA = 0;
	std::int32_t houseGroup = 0;
	std::int32_t houseNumber = 0;
	std::int32_t infoE = 0;
	std::int32_t infoF = 0;
	std::int32_t memberMax = 0;
	std::int32_t memberCount = 0;
	std::int32_t infoC = 0;
	char lineA[LINE_BYTES] = {};
	char lineB[LINE_BYTES] = {};
	char lineC[LINE_BYTES] = {};
};
extern GuildInfo TheGuildInfo;

// The NUL-ended text of a fixed field (at most capacity bytes).
std::string_view FieldText(const char* field, std::size_t capacity);
template <std::size_t N>
std::string_view FieldText(const char (&field)[N])
{
	return FieldText(field, N);
}
// Copies text into a fixed field, cut to capacity - 1 bytes, the rest NUL.
void CopyFieldText(char* field, std::size_t capacity, std::string_view text);
