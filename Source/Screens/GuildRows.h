#pragma once
// The two guild lists the guild screens show: the status list over the guild square (one
// guild's information a row) and the rows of the guild list screen. The guild messages fill
// them; the guild screen empties the guild list when it is built. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string_view>

// One guild's information. Texts are CP949 and NUL-ended within their fields.
struct GuildInfoRecord {
	static constexpr std::size_t FIRST_NAME_BYTES = 21;   // 20 and the NUL
	static constexpr std::size_t SECOND_NAME_BYTES = 13;  // 12 and the NUL
	static constexpr std::size_t TEXT_BYTES = 13;         // 12 and the NUL

	char firstName[FIRST_NAME_BYTES] = {};
	char secondName[SECOND_NAME_BYTES] = {};
	std::int32_t mark = 0;
	std::int32_t a = 0;
	std::int32_t b = 0;  // the row of the status list it belongs to
	std::int32_t c = 0;
	std::int32_t d = 0;
	std::int32_t e = 0;
	std::int32_t f = 0;
	std::int32_t g = 0;
	std::int32_t h = 0;
	std::int32_t i = 0;
	std::int32_t j = 0;
	std::int32_t grade = 0;
	char t1[TEXT_BYTES] = {};
	char t2[TEXT_BYTES] = {};
	char t3[TEXT_BYTES] = {};
};

// One row of the guild list.
struct GuildListRow {
	static constexpr std::size_t NAME_BYTES = 16;  // 15 and the NUL
	static constexpr std::size_t TEXT_BYTES = 11;  // 10 and the NUL

	std::int32_t kind = 0;
	char name[NAME_BYTES] = {};
	std::int32_t value = 0;
	char text[TEXT_BYTES] = {};
	std::int32_t number = 0;
};

constexpr std::size_t GUILD_SQUARE_ROWS = 20;
constexpr std::size_t GUILD_LIST_CAPACITY = 80;

// Row r (1..20) of the status list is GuildSquareRows[r - 1].
extern GuildInfoRecord GuildSquareRows[GUILD_SQUARE_ROWS];
// The first GuildListRowCount rows are filled, in the order they came.
extern GuildListRow GuildListRows[GUILD_LIST_CAPACITY];
extern std::size_t GuildListRowCount;

// Empties the guild list (the guild screen does this when it is built).
void ClearGuildListRows();

// The NUL-ended text of a fixed field.
std::string_view FieldText(const char* field, std::size_t capacity);
