#pragma once
// The player's robot designs, 30 in three sets of 10: each names up to four owned parts by
// item id and holds a unit voice set, and sums its parts with their rune bonuses into a
// summary record. Also the robot-info record that fills a design, and the battle's summon
// request for a design of the current set. Main thread only. Portable: no Windows header.
#include <cstdint>
#include <string>

#include "Screens/Items/ItemRecord.h"

struct BattleCounterValues;

// The part groups of a design by category: ' ', '!', '"' and '#'.
constexpr std::int32_t ASSEMBLY_PART_GROUPS = 4;
constexpr std::uint32_t ASSEMBLY_NAME_UNITS = 16;
// The unit voice sets a design can take; the voice value of a robot-info record above the
// last selects set 0.
constexpr std::int32_t ASSEMBLY_VOICE_SETS = 10;

// One robot design: up to four owned parts, one of each kind, referred to by item id (a
// pointer into the inventory would move when the inventory's order shifts, and would dangle
// when the part is removed); the parts themselves are found in the own inventory each time.
// A design holds one use of its voice set for as long as it lives: a set's sounds stay
// loaded while a design uses it.
struct RobotAssembly {
	// One robot-info record as the server sends it.
	struct Info {
		std::int32_t number = 0;  // 1 to 30; any other number is ignored
		std::string name;         // CP949
		std::int32_t partIds[ASSEMBLY_PART_GROUPS] = {};  // by category, 0 for none
		std::int32_t voice = 0;                           // 0 to 9; above selects set 0
	};

	// An empty design on voice set 0.
	RobotAssembly();
	~RobotAssembly();
	// A copy takes a use of its own; an assignment moves the design's use to the new set.
	RobotAssembly(const RobotAssembly& other);
	RobotAssembly& operator=(const RobotAssembly& other);

	// Empties the design (parts, number, name, summary, extraWatt) and moves it back to voice
	// set 0.
	void Clear();
	// Recomputes the summary and extraWatt from the parts found in the own inventory.
	void ComputeSummary();
	// Takes the number, the part ids, the voice set and the name of one robot-info record and
	// recomputes the summary. A name over 16 units gives the text of string-table slot 100.
	void SetFromInfo(const Info& info);

	// Moves the design to voice set v (0 to 9; any other value gives set 0): the old set
	// loses this use (its sounds are released when it was the last) and the new one gains it.
	// voiceSet must change only through here.
	void SetVoiceSet(std::int32_t v);

	// The own record of the part of category 0 to 3; null when the design has none or the
	// part is no longer owned.
	ItemRecord* Part(std::int32_t category) const;
	// The ' ', '!' and '"' parts are all owned.
	bool HasBodyParts() const;
	// The ' ' part carries less (its s1) than the '!' and '"' parts load together. False
	// unless HasBodyParts.
	bool IsOverloaded() const;
	// One of the owned parts belongs to the original line (it cannot be enhanced).
	bool MountsOriginalOnlyPart() const;
	// The watt a summon costs: the summary's baseValue plus its "Watt", or, with the
	// battle's alternative cost, plus extraWatt.
	std::int32_t WattCost(bool alternativeCost) const;

	std::wstring name;        // at most 16 units
	std::int32_t number = 0;  // 1 to 30; sent with the summon request
	ItemRecord summary;
	std::int32_t extraWatt = 0;                       // the '#' part's "Watt"
	std::int32_t partId[ASSEMBLY_PART_GROUPS] = {};  // 0 for none
	std::int32_t voiceSet = 0;                        // 0 to 9
};

constexpr std::int32_t ROBOT_ASSEMBLY_COUNT = 30;
constexpr std::int32_t ROBOTS_PER_SET = 10;
constexpr std::int32_t ROBOT_ASSEMBLY_SETS = ROBOT_ASSEMBLY_COUNT / ROBOTS_PER_SET;
// Design k (1-based) is entry k - 1; set s holds entries 10 s to 10 s + 9.
extern RobotAssembly RobotAssemblies[ROBOT_ASSEMBLY_COUNT];
// The current set (0 to 2): the one the lab shows and the battle summons from.
extern std::int32_t AssemblySet;

// Design number n (1 to 30); null for any other n.
RobotAssembly* FindRobotAssembly(std::int32_t n);
// Robot k (0 to 9) of the current set; null for a k or a set outside the table.
const RobotAssembly* DeckRobot(std::int32_t k);

// Applies a robot-info record to the design of its number, then marks the mounted parts of
// the own inventory. 1, or -1 and nothing changed when the number lies outside 1 to 30.
std::int32_t SetRobotAssemblyFromPacket(const RobotAssembly::Info& info);

// Adds a part's rune bonus to a summary: the rune its code selects names a keyword and up to
// three integers (one per part kind ' ', '!', '"'; missing ones repeat the first); the
// keyword's stat grows by the part kind's integer. '#' parts, codes without a rune and
// unknown keywords add nothing.
void ApplyBonusText(ItemRecord& summary, const ItemRecord& part);

// At least one design of the current set has its ' ', '!' and '"' parts owned.
bool HasCompleteAssembly();
// The body value a tower request of design number k carries: stat13 of its own '#' part
// when positive; 0 when k lies outside 1 to 30 or is not above AssemblySet, or without the
// part.
std::int32_t AssemblyBodyValue(std::int32_t k);

// The watt rule of a summon of cost w with the battle's current watt and counters: the
// advisor voice kind it plays (-1 none) and whether the summon goes on.
struct SummonWattCheck {
	std::int32_t voiceKind = -1;
	bool proceed = true;
};
SummonWattCheck CheckSummonWatt(std::int32_t cost, std::int32_t currentWatt, const BattleCounterValues& counters);

// The battle's summon request for slot 0 to 9 of the current set (a set outside 0 to 2
// counts as 0): nothing unless the design's body parts are owned and carry their load and
// the player's slot value allows the slot; outside a channel of kind 19 the watt rule plays
// its voice and may stop it; a design with an original-only part shows notice 92 instead;
// otherwise the design's number is sent.
void RequestBuildRobot(std::int32_t slot);
