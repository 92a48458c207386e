// The skill lab message '<': the server's changes to one skill deck page, by sub-code in
// byte 1; the page is the last field, and a page outside the deck table refuses the message.
#include "Net/MessageHandlers.h"
#include "Screens/SkillLab/SkillDeck.h"

namespace {

constexpr std::size_t WHOLE_PAGE_MASKS = 8;   // five 3-digit masks from byte 8
constexpr std::size_t WHOLE_PAGE_SLOTS = 23;  // twelve (tree, skill) digit pairs from byte 23
constexpr std::size_t WHOLE_PAGE_PAGE = 47;
constexpr std::size_t POINTS_PAGE = 10;
constexpr std::size_t SLOT_PAGE = 5;

// The page a digit names, or null for a digit outside the table.
SkillDeck* PageOf(int digit)
{
	return digit >= 0 && digit < SKILL_DECK_COUNT ? &SkillDecks[digit] : nullptr;
}

std::int32_t Number3(const Payload& payload, std::size_t at)
{
	return static_cast<std::int32_t>(payload.Number(at, 3));
}

}  // namespace

void OnSkillLabMessage(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case ' ': {
		SkillDeck* page = PageOf(payload.Digit(WHOLE_PAGE_PAGE));
		if (page == nullptr)
			return;
		SkillDeck::DeckValues values;
		values.skillPoints = Number3(payload, 2);
		values.sharedPoints = Number3(payload, 5);
		for (std::size_t t = 0; t < SKILL_TREES; ++t)
			values.masks[t] = payload.Number(WHOLE_PAGE_MASKS + 3 * t, 3);
		for (std::size_t i = 0; i < SkillDeck::SLOTS; ++i)
			values.slots[i] = {payload.Digit(WHOLE_PAGE_SLOTS + 2 * i), payload.Digit(WHOLE_PAGE_SLOTS + 2 * i + 1)};
		page->OnDeckLoaded(values);
		CurrentSkillDeck().LoadTreeTextures();
		return;
	}
	case '!':
	case '"': {
		SkillDeck* page = PageOf(payload.Digit(POINTS_PAGE));
		if (page == nullptr)
			return;
		const std::int32_t points = Number3(payload, 2);
		const std::int32_t shared = Number3(payload, 5);
		if (payload.Byte(1) == '!')
			page->EquipAndSend(points, shared, payload.Digit(8), payload.Digit(9));
		else
			page->OnSlotSet(points, shared, payload.Digit(8), payload.Digit(9));
		return;
	}
	case '%':
	case '&': {
		SkillDeck* page = PageOf(payload.Digit(SLOT_PAGE));
		if (page == nullptr)
			return;
		page->OnSlotCleared(payload.Digit(2), payload.Digit(3), payload.Digit(4), payload.Byte(1) == '&' ? 1 : 0);
		return;
	}
	default:
		return;
	}
}
