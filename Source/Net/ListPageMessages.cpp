// The list-page message ('K'). Every field is read before anything changes, so a short
// payload or a name longer than its field leaves the page as it was.
#include "Net/ListPageMessages.h"

#include <cstring>
#include <string_view>

#include "Net/MessageHandlers.h"
#include "Screens/RoomPopups.h"
#include "Screens/ScreenRequests.h"

std::int32_t ListPageBaseFlag = 0;

namespace {

constexpr int NAME_MAX = 12;   // bytes of a row's name
constexpr int TEXT_MAX = 20;   // bytes of a row's second text

static_assert(NAME_MAX < static_cast<int>(RankingEntry::NAME_BYTES), "a name and its NUL fit the row");
static_assert(TEXT_MAX < static_cast<int>(RankingEntry::TEXT_BYTES), "a text and its NUL fit the row");

template <std::size_t N>
void StoreText(char (&field)[N], std::string_view text)
{
	std::memset(field, 0, N);
	std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

void AddRow(const Payload& p)
{
	const std::int32_t index = static_cast<std::int32_t>(p.Number(2, 2));
	const std::int32_t mark = p.Digit(4);
	const std::int32_t score = static_cast<std::int32_t>(p.Number(6, 4));
	const int m = p.Digit(10);
	if (m < 1 || m > NAME_MAX)
		return;
	const std::string_view name = p.Text(11, static_cast<std::size_t>(m));
	const int q = p.Digit(11 + static_cast<std::size_t>(m));
	if (q < 0 || q > TEXT_MAX)
		return;
	const std::size_t textAt = 12 + static_cast<std::size_t>(m);
	const std::string_view text = p.Text(textAt, static_cast<std::size_t>(q));
	const std::int32_t grade = static_cast<std::int32_t>(p.Number(textAt + static_cast<std::size_t>(q), 2));

	if (ListPageBaseFlag == 0)
		ListPageBaseFlag = 1;
	// Only rows of the page the popup asked for have a place in it.
	const std::int32_t row = index - ListPopupPageStart;
	if (row < 0 || row >= RANKING_PAGE_ROWS)
		return;
	RankingEntry& entry = RankingPage[row];
	entry.rank = index;
	entry.guildMark = mark;
	entry.score = score;
	StoreText(entry.name, name);
	StoreText(entry.text, text);
	entry.grade = grade;
}

}  // namespace

void OnListPage(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case '!': ListPageBaseFlag = 0; break;
	case ' ': AddRow(payload); break;
	default: break;
	}
}
