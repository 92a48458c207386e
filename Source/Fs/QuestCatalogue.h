#pragma once
// The quest catalogue: the quests of "kvaro/quests/*.json" grouped by stage, with their
// texts in the configured language, and the stage and quest the room choice points at.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

struct QUESTINFO {
	kr::WString name;
	std::int32_t players = 0;
	std::int32_t id = 0;
	kr::WString objective;
	kr::WString tip;
	std::int32_t minLevel = 0;
	std::int32_t maxLevel = 0;
};

using QuestStage = kr::Array<QUESTINFO>;

// A stage and a quest position travel as one printable character (value + 32) in the
// room messages, so neither can go beyond 94; quests naming a stage outside 0 to 94 are
// left out, and so are quests beyond the 95th of a stage.
constexpr std::int32_t MAX_QUEST_STAGES = 95;
constexpr std::int32_t MAX_QUESTS_PER_STAGE = 95;

// The stages in order; stage n is element n and may be empty.
extern kr::Array<QuestStage> QuestStages;
// The stage the room choice is on and the position of the chosen quest in it. Written by
// the stage box, the quest selector, the quest drop-down and the room-settings message;
// readers check both against the catalogue (a rebuild may shrink it).
extern std::int32_t CurrentQuestStage;
extern std::int32_t SelectedQuest;

// Rebuilds the catalogue from "kvaro/quests/*.json" in listing order. A file that does not
// read as a quest list (a bad key, bad syntax or a cut-off end) adds one chat note naming
// the file and line and keeps what it read before; a listed file that cannot be opened
// throws kr::FileException. Main thread.
void LoadQuestCatalogue();

// The number of stages, and of quests in a stage (0 for a stage outside the catalogue).
std::int32_t QuestStageCount();
std::int32_t QuestCountOfStage(std::int32_t stage);
// Quest `index` of `stage`, or null when either is outside the catalogue.
const QUESTINFO* FindQuest(std::int32_t stage, std::int32_t index);
// The quest CurrentQuestStage and SelectedQuest name, or null.
const QUESTINFO* SelectedQuestInfo();
// True when some stage holds a quest.
bool AnyStageHoldsQuests();
// Empties the catalogue (also at exit).
void ClearQuestCatalogue();
