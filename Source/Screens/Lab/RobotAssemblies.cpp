/*
 * Keeps the table of robot designs, looks their parts up in the own inventory at the moment of
 * use, and turns them into summary stats and a summon request. A robot-info record enters through
 * SetRobotAssemblyFromPacket, and the summary is then summed from the parts found and their rune
 * bonuses. That summary is a snapshot: an inventory change shows at once in Part and HasBodyParts,
 * but in WattCost only after ComputeSummary has run again. RequestBuildRobot picks a design
 * through AssemblySet and sends its number last, once no earlier check has stopped it.
 */
#include "Screens/Lab/RobotAssemblies.h"

#include <cstdio>
#include <cstring>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/TextConv.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/LocalForces.h"
#include "Net/BattleRequests.h"
#include "Net/SessionMessages.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"

// Constructing the table already takes one use of voice set 0 for each entry, so GetVoiceSet must
// work during static initialization.
RobotAssembly RobotAssemblies[ROBOT_ASSEMBLY_COUNT];
std::int32_t AssemblySet = 0;

namespace {

constexpr std::int32_t BODY_KIND = ' ';
constexpr std::int32_t ARM_KIND = '!';
constexpr std::int32_t BACK_KIND = '"';
constexpr std::int32_t EXTRA_KIND = '#';
// The four character codes are consecutive, so the categories are too; they index partId, and Part
// adds ITEM_KIND_FIRST back to get the item kind.
constexpr std::int32_t BODY = BODY_KIND - ITEM_KIND_FIRST;
constexpr std::int32_t ARM = ARM_KIND - ITEM_KIND_FIRST;
constexpr std::int32_t BACK = BACK_KIND - ITEM_KIND_FIRST;
constexpr std::int32_t EXTRA = EXTRA_KIND - ITEM_KIND_FIRST;

// The text a design name that does not fit is replaced with.
constexpr std::uint32_t NAME_TOO_LONG_SLOT = 100;

// The rune effect text: a keyword of at most 29 bytes, then up to three integers.
constexpr std::size_t EFFECT_KEYWORD_BYTES = 29;

// The summon request.
constexpr std::int32_t FULL_SLOT_VALUE = 10;       // the profile value that allows slot 9
constexpr std::int32_t FREE_SUMMON_CHANNEL = 19;   // a channel kind without the watt cost
constexpr std::uint32_t ORIGINAL_PART_NOTICE_SLOT = 92;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::int32_t VOICE_UNITS_FULL = 4;
constexpr std::int32_t VOICE_WATT_FULL = 3;
constexpr std::int32_t VOICE_WATT_SHORT = 8;

// A part of the original line, which cannot be enhanced: its catalogue number modulo 1000
// lies in 400 to 499.
bool IsOriginalLinePart(const ItemRecord& part)
{
	// For example 12450 leaves 450 and belongs to the line, while 12500 leaves 500 and does not.
	const std::int32_t series = part.catalogNo % 1000;
	return series >= 400 && series <= 499;
}

void AddStats(ItemRecord& to, const ItemRecord& from)
{
	for (std::uint32_t i = 0; i < ITEM_STAT_COUNT; ++i)
		to.stats[i] += from.stats[i];
}

void AddBase(ItemRecord& to, const ItemRecord& from)
{
	to.baseValue += from.baseValue;
	to.load += from.load;
}

// The stat a bonus keyword raises; null for a keyword without one.
std::int32_t* BonusStat(ItemRecord& summary, const char* keyword)
{
	struct Keyword {
		const char* text;
		std::int32_t stat;  // -1: Regen
	};
	// Regen is a field of its own outside stats, hence the -1 marker in place of an index.
	// "WattPer" is not listed because ApplyBonusText handles it before it looks here.
	static constexpr Keyword KEYWORDS[] = {
		{"Regen", -1},
		{"HP", STAT_HP},
		{"Watt", STAT_WATT},
		{"AC", STAT_AC},
		{"Delay", STAT_DELAY},
		{"PDamage", STAT_PDAMAGE},
		{"Damage", STAT_DAMAGE},
		{"Range", STAT_RANGE},
		{"SRange", STAT_SRANGE},
		{"SPRange", STAT_SPRANGE},
		{"Speed", STAT_SPEED},
	};
	for (const Keyword& k : KEYWORDS) {
		// The whole word must match, case included, so "PDamage" and "Damage" stay distinct
		// whatever the order of the table.
		if (std::strcmp(k.text, keyword) != 0)
			continue;
		return k.stat < 0 ? &summary.regen : &summary.stats[k.stat];
	}
	return nullptr;
}

}  // namespace

// --- one design ---------------------------------------------------------------------------

RobotAssembly::RobotAssembly()
{
	// This pairs with RemoveUser in the destructor; voiceSet starts at 0, so the same set gets its
	// use back.
	GetVoiceSet(0)->AddUser();
}

RobotAssembly::~RobotAssembly()
{
	GetVoiceSet(static_cast<unsigned>(voiceSet))->RemoveUser();
}

// voiceSet is copied directly rather than through SetVoiceSet, since a new object has no earlier
// use to give back.
RobotAssembly::RobotAssembly(const RobotAssembly& other)
	: name(other.name), number(other.number), summary(other.summary), extraWatt(other.extraWatt),
	  voiceSet(other.voiceSet)
{
	for (std::int32_t c = 0; c < ASSEMBLY_PART_GROUPS; ++c)
		partId[c] = other.partId[c];
	GetVoiceSet(static_cast<unsigned>(voiceSet))->AddUser();
}

RobotAssembly& RobotAssembly::operator=(const RobotAssembly& other)
{
	if (this == &other)
		return *this;
	// Copying the field alone would leave the old set's use held for good and let the destructor
	// give back a use that was never taken.
	SetVoiceSet(other.voiceSet);
	name = other.name;
	number = other.number;
	summary = other.summary;
	extraWatt = other.extraWatt;
	for (std::int32_t c = 0; c < ASSEMBLY_PART_GROUPS; ++c)
		partId[c] = other.partId[c];
	return *this;
}

void RobotAssembly::Clear()
{
	for (std::int32_t& id : partId)
		id = 0;
	extraWatt = 0;
	number = 0;
	name.clear();
	summary = ItemRecord{};
	SetVoiceSet(0);
}

void RobotAssembly::SetVoiceSet(std::int32_t v)
{
	// The range is checked while the value is still signed; the cast below would turn -1 into a
	// huge set number.
	const std::int32_t next = v >= 0 && v < ASSEMBLY_VOICE_SETS ? v : 0;
	// The new set gains its use first, so that staying on the same set never releases it.
	GetVoiceSet(static_cast<unsigned>(next))->AddUser();
	GetVoiceSet(static_cast<unsigned>(voiceSet))->RemoveUser();
	voiceSet = next;
}

ItemRecord* RobotAssembly::Part(std::int32_t category) const
{
	// Id 0 is turned away before the search, so an empty place never reaches the inventory lookup.
	if (category < 0 || category >= ASSEMBLY_PART_GROUPS || partId[category] == 0)
		return nullptr;
	return FindOwnItem(ITEM_KIND_FIRST + category, partId[category]);
}

bool RobotAssembly::HasBodyParts() const
{
	return Part(BODY) != nullptr && Part(ARM) != nullptr && Part(BACK) != nullptr;
}

bool RobotAssembly::IsOverloaded() const
{
	const ItemRecord* body = Part(BODY);
	const ItemRecord* arm = Part(ARM);
	const ItemRecord* back = Part(BACK);
	if (body == nullptr || arm == nullptr || back == nullptr)
		return false;
	// With s1 at 100, loads of 60 and 40 still pass and 60 and 41 do not. summary.load cannot
	// stand in here, as it also includes the loads of the ' ' and '#' parts.
	return body->s1 < arm->load + back->load;
}

bool RobotAssembly::MountsOriginalOnlyPart() const
{
	// The '#' part counts as well, so it alone can make RequestBuildRobot refuse a design.
	for (std::int32_t c = 0; c < ASSEMBLY_PART_GROUPS; ++c) {
		const ItemRecord* part = Part(c);
		if (part != nullptr && IsOriginalLinePart(*part))
			return true;
	}
	return false;
}

std::int32_t RobotAssembly::WattCost(bool alternativeCost) const
{
	// With baseValue 200, a summed Watt of 120 and extraWatt 20, the cost is 320, or 220 with the
	// alternative cost.
	return summary.baseValue + (alternativeCost ? extraWatt : summary.stats[STAT_WATT]);
}

void RobotAssembly::ComputeSummary()
{
	// Summing starts from a fresh record and replaces the old summary at the end, so the fields of
	// a missing part do not keep values from an earlier mounting.
	ItemRecord s;
	// A '#' part given up since the last summary must not leave its watt behind.
	extraWatt = 0;
	const ItemRecord* body = Part(BODY);
	const ItemRecord* arm = Part(ARM);
	const ItemRecord* back = Part(BACK);
	const ItemRecord* extra = Part(EXTRA);
	if (body != nullptr) {
		AddBase(s, *body);
		s.s1 = body->s1;
		s.s2 = body->s2;
		s.s3 = body->s3;
		AddStats(s, *body);
	}
	if (arm != nullptr) {
		AddBase(s, *arm);
		s.a1 = arm->a1;
		s.a2 = arm->a2;
		s.a3 = arm->a3;
		AddStats(s, *arm);
	}
	if (back != nullptr) {
		AddBase(s, *back);
		s.b1 = back->b1;
		s.b2 = back->b2;
		s.b3 = back->b3;
		s.b4 = back->b4;
		s.b5 = back->b5;
		s.b6 = back->b6;
		s.b7 = back->b7;
		AddStats(s, *back);
	}
	if (extra != nullptr) {
		AddBase(s, *extra);
		// This watt is kept apart and also goes into the summed stats below, so both forms of
		// WattCost include it.
		extraWatt = extra->stats[STAT_WATT];
		AddStats(s, *extra);
	}
	// The runes of the '#' part add nothing.
	for (const ItemRecord* part : {body, arm, back})
		if (part != nullptr)
			ApplyBonusText(s, *part);
	summary = s;
}

void RobotAssembly::SetFromInfo(const Info& info)
{
	number = info.number;
	for (std::int32_t c = 0; c < ASSEMBLY_PART_GROUPS; ++c)
		partId[c] = info.partIds[c];
	SetVoiceSet(info.voice);
	extraWatt = 0;
	// The summary is computed before the name is handled, because the branch for a long name
	// returns early.
	ComputeSummary();

	const kr::RangeA text(info.name.data(), info.name.data() + info.name.size());
	// Measuring first guarantees that the conversion below fits its fixed buffer. A name of
	// exactly 16 units is kept, one of 17 is replaced.
	if (kr::textconv::MeasureWideFromCP949(text) > ASSEMBLY_NAME_UNITS) {
		// The replacement is data of the string table: a long one is cut rather than thrown.
		const kr::RangeW replacement = GameStringTable.Slot(NAME_TOO_LONG_SLOT).Range();
		const std::uint32_t n = replacement.Size() < ASSEMBLY_NAME_UNITS ? replacement.Size() : ASSEMBLY_NAME_UNITS;
		name.assign(replacement.begin(), replacement.begin() + n);
		return;
	}
	wchar_t units[ASSEMBLY_NAME_UNITS];
	const std::uint32_t count = kr::textconv::ConvertWideFromCP949(text, units, ASSEMBLY_NAME_UNITS);
	name.assign(units, units + count);
}

// --- the table ------------------------------------------------------------------------------

RobotAssembly* FindRobotAssembly(std::int32_t n)
{
	if (n < 1 || n > ROBOT_ASSEMBLY_COUNT)
		return nullptr;
	return &RobotAssemblies[n - 1];
}

const RobotAssembly* DeckRobot(std::int32_t k)
{
	if (k < 0 || k >= ROBOTS_PER_SET || AssemblySet < 0 || AssemblySet >= ROBOT_ASSEMBLY_SETS)
		return nullptr;
	// Set 1 and k 3 give entry 13, which is design number 14.
	return &RobotAssemblies[AssemblySet * ROBOTS_PER_SET + k];
}

std::int32_t SetRobotAssemblyFromPacket(const RobotAssembly::Info& info)
{
	RobotAssembly* design = FindRobotAssembly(info.number);
	if (design == nullptr)
		return -1;
	design->SetFromInfo(info);
	// The marking follows the update, when the table already holds the new part ids.
	MarkMountedParts();
	return 1;
}

void ApplyBonusText(ItemRecord& summary, const ItemRecord& part)
{
	const std::int32_t rune = RuneIndexOfCode(part.rune);
	if (rune < 0)
		return;
	std::int32_t which = 0;
	// The part's kind picks which of the three integers applies; a '#' part leaves here even when
	// it has a rune.
	switch (part.kind) {
	case BODY_KIND: which = 0; break;
	case ARM_KIND: which = 1; break;
	case BACK_KIND: which = 2; break;
	default: return;
	}
	// The effect text is copied out so that a full field without its NUL ends the scan.
	char effect[RUNE_EFFECT_BYTES + 1] = {};
	std::memcpy(effect, RuneTable[rune].effect, RUNE_EFFECT_BYTES);
	char keyword[EFFECT_KEYWORD_BYTES + 1] = {};
	int values[3] = {};
	// The width 29 must stay in step with EFFECT_KEYWORD_BYTES, or the keyword could overrun its
	// buffer. "HP 10,20" scans three items, so the third integer becomes 10; a keyword alone
	// leaves all three at 0 and adds nothing.
	const int scanned = std::sscanf(effect, "%29s %d,%d,%d", keyword, &values[0], &values[1], &values[2]);
	if (scanned < 1)
		return;
	// Integers that are not given repeat the first.
	for (int i = scanned > 1 ? scanned - 1 : 1; i < 3; ++i)
		values[i] = values[0];
	const std::int32_t q = values[which];
	if (std::strcmp(keyword, "WattPer") == 0) {
		// The percentage is taken of this part's own baseValue, not of the running total, and the
		// 64-bit product cannot overflow before the division. The result is cut toward zero: 5
		// percent of 250 adds 12.
		summary.stats[STAT_WATT] += static_cast<std::int32_t>(std::int64_t{q} * part.baseValue / 100);
		return;
	}
	if (std::int32_t* stat = BonusStat(summary, keyword))
		*stat += q;
}

bool HasCompleteAssembly()
{
	if (AssemblySet < 0 || AssemblySet >= ROBOT_ASSEMBLY_SETS)
		return false;
	for (std::int32_t k = 0; k < ROBOTS_PER_SET; ++k)
		if (RobotAssemblies[AssemblySet * ROBOTS_PER_SET + k].HasBodyParts())
			return true;
	return false;
}

// Here k is a design number across the whole table, not a place in the current set as in
// DeckRobot, and the value comes from the owned part itself, not from the summary.
std::int32_t AssemblyBodyValue(std::int32_t k)
{
	const RobotAssembly* design = FindRobotAssembly(k);
	if (design == nullptr || k <= AssemblySet)
		return 0;
	const ItemRecord* extra = design->Part(EXTRA);
	if (extra == nullptr || extra->stats[STAT_13] <= 0)
		return 0;
	return extra->stats[STAT_13];
}

// --- the summon request ---------------------------------------------------------------------

SummonWattCheck CheckSummonWatt(std::int32_t cost, std::int32_t currentWatt, const BattleCounterValues& counters)
{
	SummonWattCheck check;
	// The first two cases only choose a voice and let the summon go on; just the shortage stops
	// it. At cost 50 and watt 80, '+' at 300 and '*' at 270 leave 30, which is below 50, so
	// VOICE_WATT_FULL plays. Watt equal to the cost matches no case and proceeds silently.
	if (currentWatt > cost && counters.Of('7') >= counters.Of('8'))
		check.voiceKind = VOICE_UNITS_FULL;
	else if (currentWatt > cost && counters.Of('+') - counters.Of('*') < cost)
		check.voiceKind = VOICE_WATT_FULL;
	else if (currentWatt < cost) {
		check.voiceKind = VOICE_WATT_SHORT;
		check.proceed = false;
	}
	return check;
}

void RequestBuildRobot(std::int32_t slot)
{
	if (slot < 0 || slot >= ROBOTS_PER_SET)
		return;
	// Unlike DeckRobot, which gives null for a set outside the table, this falls back to the first
	// set.
	const std::int32_t set = AssemblySet >= 0 && AssemblySet < ROBOT_ASSEMBLY_SETS ? AssemblySet : 0;
	const RobotAssembly& design = RobotAssemblies[set * ROBOTS_PER_SET + slot];
	if (!design.HasBodyParts() || design.IsOverloaded())
		return;
	// Without the full value, slots 0 to 8 stay usable and slot 9 is dropped silently.
	const std::int32_t allowed = ProfileSlotValue == FULL_SLOT_VALUE ? ROBOTS_PER_SET : ROBOTS_PER_SET - 1;
	if (slot >= allowed)
		return;
	if (CurrentChannelKind != FREE_SUMMON_CHANNEL) {
		const SummonWattCheck check = CheckSummonWatt(design.WattCost(BattleStartFlag1 != 0), PlayerWatt,
			BattleTimer.counters);
		// The voice comes before the proceed test, so that a refused summon is heard too.
		if (check.voiceKind >= 0)
			TheVoice().Play(check.voiceKind);
		if (!check.proceed)
			return;
	}
	// Since this follows the watt rule, a design that is also short of watt gets the voice and no
	// notice.
	if (design.MountsOriginalOnlyPart()) {
		ShowNotice(NOTICE_MS, GameTextTable.CText(ORIGINAL_PART_NOTICE_SLOT));
		return;
	}
	// The request carries the number stored in the design, not the slot, which means nothing
	// without the set.
	SendProduceUnit(design.number);
}
