#pragma once
// The menu screens as the console scene draws them: the shared background, each screen's
// own drawing, the screen objects that may not exist, the skill decks and the kind of the
// joined channel.
#include <cstdint>

// The kind of the joined channel: 19 the special lobby, 11 the battle lobby.
extern std::int32_t CurrentChannelKind;

// The console background of every menu screen.
void DrawScreenBackground();
void DrawLabScreen();
void DrawLabShopScreen();
void DrawRemodelShopScreen();
void DrawGuildScreen();
void DrawBaseShopScreen();
void DrawBaseLabScreen();
// The guild square's status screen with its guild button row.
void DrawStatusScreen();

// One skill deck of the player; the current one is selected by the "curSkillDeck" setting.
class SkillDeck {
public:
	static constexpr std::int32_t SLOTS = 12;
	// The skill lab's tree of this deck.
	void Draw();
	// The skill-point cost of the skill equipped in a slot (0 to 11); 0 for an empty slot
	// or a slot outside the deck.
	std::int32_t SkillPointsAt(std::int32_t slot) const;
	// The watt cost of the skill equipped in a slot; 0 for an empty slot or a slot outside.
	std::int32_t SkillWattAt(std::int32_t slot) const;
	// Uses the skill of a slot (0 to 11) in the battle. The skills' battle use comes with the
	// battle; until then the deck remembers the slot asked for.
	void UseSkill(std::int32_t slot);

	std::int32_t slotPoints[SLOTS] = {};
	std::int32_t slotWatts[SLOTS] = {};
	// The equipped skill of each slot: its tree (1 to 5) and its position in the skill list.
	std::int32_t slotTrees[SLOTS] = {};
	std::int32_t slotSkills[SLOTS] = {};
	std::int32_t usedSlot = -1;  // the slot of the last UseSkill
};
constexpr std::int32_t SKILL_DECK_COUNT = 3;
extern SkillDeck SkillDecks[SKILL_DECK_COUNT];
// The deck of the "curSkillDeck" setting (deck 0 for a value outside the decks).
SkillDeck& CurrentSkillDeck();

// The screen objects that exist only while their screen is built (null otherwise).
class MultiExchangeShop {
public:
	void Draw();
};
class RemodelScreen {
public:
	void Draw();
};
class ResourceShopScreen {
public:
	void Draw();
};
class ExchangeShop {
public:
	void Draw();
};
extern MultiExchangeShop* TheMultiExchangeShop;
extern RemodelScreen* TheRemodelScreen;
extern ResourceShopScreen* TheResourceShopScreen;
extern ExchangeShop* TheExchangeShop;
