#include "Fs/Status/StatusChanges.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/Chat/SceneChatView.h"
#include "Screens/ScreenState.h"

namespace {

constexpr std::uint32_t KIND_SYSTEM = '&';  // the chat kind of the status lines
constexpr std::size_t LINE_LIMIT = 255;     // UTF-16 units of one templated line
constexpr std::size_t LUCK_LINE_LIMIT = 255;  // bytes of the luck bonus line

constexpr std::uint32_t TALLY_TEXT = 1885;
constexpr std::uint32_t NOTICE_VALUE_TEXT = 1886;
constexpr std::uint32_t LEVEL_TEXT = 1887;
constexpr std::uint32_t EXPERIENCE_TEXT = 1888;
constexpr std::uint32_t SMALL_EXPERIENCE_TEXT = 1889;
constexpr std::uint32_t FIELD_STATE_TEXT = 1890;
constexpr std::uint32_t MONEY_TEXT = 1892;
constexpr std::uint32_t SHARED_POINTS_TEXT = 1893;
constexpr std::uint32_t SECOND_RATING_TEXT = 1894;
constexpr std::uint32_t LUCK_TEXT = 1895;
constexpr std::uint32_t SPECIAL_RATING_TEXT = 1896;


constexpr wchar_t INFO_LABEL[] = L"INFO";

// The text table's template with its integers in place of its "%d" conversions (flags and
// width kept). The template is data: any other conversion is copied as it stands, so that
// a wrong table cannot make the formatting read what was not passed.
std::wstring FillIntegers(kr::RangeW pattern, std::initializer_list<std::int32_t> values)
{
	std::wstring out;
	auto next = values.begin();
	const wchar_t* p = pattern.from;
	while (p < pattern.to && *p != 0 && out.size() < LINE_LIMIT) {
		if (*p != L'%') {
			out.push_back(*p++);
			continue;
		}
		const wchar_t* spec = p + 1;
		if (spec < pattern.to && *spec == L'%') {
			out.push_back(L'%');
			p = spec + 1;
			continue;
		}
		const wchar_t* q = spec;
		while (q < pattern.to && (*q == L'-' || *q == L'+' || *q == L' ' || *q == L'0' || *q == L'#'))
			++q;
		while (q < pattern.to && *q >= L'0' && *q <= L'9' && q - spec < 8)
			++q;
		if (q < pattern.to && (*q == L'd' || *q == L'i') && next != values.end()) {
			std::wstring conversion(p, q);
			conversion += L'd';
			wchar_t piece[64];
			const int n = std::swprintf(piece, 64, conversion.c_str(), static_cast<int>(*next++));
			if (n > 0)
				out.append(piece, static_cast<std::size_t>(n));
			p = q + 1;
			continue;
		}
		out.push_back(*p++);
	}
	if (out.size() > LINE_LIMIT)
		out.resize(LINE_LIMIT);
	return out;
}

void AddLine(const std::wstring& text)
{
	SceneChatView::AddMessage(KIND_SYSTEM, nullptr, kr::RangeW(text.data(), text.data() + text.size()));
}

void TemplateLine(std::uint32_t slot, std::int32_t value)
{
	AddLine(FillIntegers(GameTextTable.Text(slot), {value}));
}

void InfoLine(std::uint32_t slot, std::int32_t value)
{
	const kr::TempWString text = kr::format(GameTextTable.Text(slot), kr::RangeW(INFO_LABEL), value);
	SceneChatView::AddMessage(KIND_SYSTEM, nullptr, kr::RangeW::Of(text));
}

}  // namespace

std::int32_t ApplyPlayerStatus(const STATUSINFO& record)
{
	UserProfileRecord& profile = UserProfile;
	const bool announce = record.notifyMode != 0;
	profile.statusLoaded = 1;

	// The three tallies are told together, by the first two.
	if (record.tallyA != -1 || record.tallyB != -1 || record.tallyC != -1) {
		const bool changed =
			record.tallyA != profile.tallyA || record.tallyB != profile.tallyB || record.tallyC != profile.tallyC;
		if (announce && changed)
			AddLine(FillIntegers(GameTextTable.Text(TALLY_TEXT), {record.tallyA, record.tallyB}));
		if (record.tallyA != -1) profile.tallyA = record.tallyA;
		if (record.tallyB != -1) profile.tallyB = record.tallyB;
		if (record.tallyC != -1) profile.tallyC = record.tallyC;
	}

	if (record.noticeValue != -1) {
		profile.noticeValue = record.noticeValue;
		if (announce)
			TemplateLine(NOTICE_VALUE_TEXT, record.noticeValue);
	}

	// The experience counts within a level, so it is only meaningful with the level.
	if (record.level != -1) {
		const std::int32_t change = record.level - profile.level;
		profile.level = record.level;
		if (change != 0) {
			if (announce) {
				// A record without experience (-1) keeps the old amount: -1 is no amount.
				if (record.experience != -1)
					profile.experience = record.experience;
				TemplateLine(LEVEL_TEXT, record.level);
			}
		} else if (record.experience != -1) {
			const std::int32_t gain = record.experience - profile.experience;
			if (gain > 0) {
				const std::int32_t percent = TruncateReal(ExpPercentOf(record.level, gain));
				profile.experience = record.experience;
				if (percent != 0)
					TemplateLine(EXPERIENCE_TEXT, percent);
				else
					TemplateLine(SMALL_EXPERIENCE_TEXT, 0);
			}
		}
	}

	if (record.fieldState != -1) {
		const std::int32_t gain = record.fieldState - profile.fieldState;
		if (gain > 0)
			TemplateLine(FIELD_STATE_TEXT, gain);
		profile.fieldState = record.fieldState;
	}

	// Money is always told, even by the quiet updates of the shops.
	if (record.money != -1) {
		const std::int32_t difference = record.money - profile.money;
		if (difference != 0)
			InfoLine(MONEY_TEXT, difference);
		profile.money = record.money;
	}

	if (record.grade != -1)
		profile.grade = record.grade;

	if (record.sharedPoints != -1) {
		const std::int32_t gain = record.sharedPoints - profile.sharedPoints;
		if (gain > 0)
			InfoLine(SHARED_POINTS_TEXT, gain);
		profile.sharedPoints = record.sharedPoints;
	}

	if (record.secondRating != -1) {
		const std::int32_t difference = record.secondRating - profile.secondRating;
		if (announce && difference != 0)
			TemplateLine(SECOND_RATING_TEXT, difference);
		profile.secondRating = record.secondRating;
	}

	// In a battle a loss of luck is not told, so as not to fill the chat while fighting.
	if (record.luck != -1) {
		const std::int32_t difference = record.luck - profile.luck;
		if (difference != 0 && (ScreenState != SCREEN_BATTLE || difference > 0))
			InfoLine(LUCK_TEXT, difference);
		profile.luck = record.luck;
	}

	if (record.specialRating != -1 && CurrentChannelKind == SPECIAL_CHANNEL_KIND) {
		const std::int32_t difference = record.specialRating - profile.specialRating;
		if (announce && difference != 0)
			TemplateLine(SPECIAL_RATING_TEXT, difference);
		profile.specialRating = record.specialRating;
	}
	return 0;
}

std::int32_t ApplyLuckBonus(const STATUSINFO& record)
{
	UserProfile.statusLoaded = 1;
	if (record.luck == -1)
		return 0;
	if (record.luck != UserProfile.luck) {
		char line[LUCK_LINE_LIMIT + 1];
		const int n = std::snprintf(line, sizeof line, "[INFO] Luck Bonus %d", record.luck - UserProfile.luck);
		if (n > 0)
			AddInfoLineCP949(kr::RangeA(line));
	}
	UserProfile.luck = record.luck;
	return 0;
}
