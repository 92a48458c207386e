// An item record read from the wire: every field of every kind in its place, the rounding
// of the rates, the name with its grade and its limit, and payloads cut short anywhere.
#include <gtest/gtest.h>

#include <string>

#include "Core/Util/KrExceptions.h"
#include "Net/PacketReader.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ItemWire.h"

using item_wire::WireItem;

namespace {

// A record whose every field holds a value of its own.
WireItem Distinct()
{
	WireItem w;
	w.id = 9000;
	w.name = "Gun B";
	w.type = 70;
	// The number on the wire is one higher than the one the record keeps: 3503 is read as 3502.
	w.catalogNo = 3503;
	w.baseValue = 120;
	w.load = 505;
	w.s1 = 11;
	w.s2 = 12;
	w.s3 = 81000;
	w.a1 = 800000;
	w.a2 = 22;
	w.a3 = 23;
	w.b1 = 31;
	w.b2 = 32;
	w.b3 = 33;
	w.b4 = 34;
	w.b5 = 35;
	w.b6 = 2;
	w.b7 = 1;
	w.b8 = 38;
	w.b9 = 5;
	w.dropped1 = 77;
	w.dropped2 = 78;
	// The negative entries show that these values are read as signed. They are sent in wire order,
	// which is not the order of the record's stat indexes.
	const std::int32_t stats[14] = {-4000, 1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 5024};
	for (int i = 0; i < 14; ++i)
		w.wireStats[i] = stats[i];
	w.stat17 = 81450624;
	w.price = 1234567;
	w.levelReq = 42;
	w.level = 281;
	w.rune = 74;
	// The three rates lie on both sides of a rounding step: 149 becomes 1, 150 becomes 2 and 49
	// becomes 0.
	w.rateA = 149;
	w.rateB = 150;
	w.rateC = 49;
	w.expiry = 1700000000;
	return w;
}

// The reader works directly on the string's bytes, so the string has to outlive the read. A
// temporary passed by the caller does, as it lasts until the call's full expression ends.
ItemRecord ReadRecord(const std::string& bytes, std::int32_t kind)
{
	const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
	kr::PacketReader reader(begin, begin + bytes.size());
	ItemRecord record;
	record.Read(reader, kind);
	// A block read too short may still give plausible fields; the bytes left over reveal it. The
	// check belongs here so that each successful read in these tests gets it.
	EXPECT_EQ(reader.Remaining(), 0u);
	return record;
}

}  // namespace

TEST(ItemRecordWire, TheHeadAndTailFieldsOfEveryKind)
{
	const WireItem w = Distinct();
	// 32 to 35 are the characters space, !, " and #, the four kinds of the inventory.
	for (const std::int32_t kind : {32, 33, 34, 35}) {
		SCOPED_TRACE(kind);
		const ItemRecord r = ReadRecord(item_wire::Record(w, kind), kind);
		EXPECT_EQ(r.kind, kind);
		EXPECT_EQ(r.id, 9000);
		EXPECT_EQ(std::wstring(r.name.begin(), r.name.end()), L"Gun B");
		// The grade is taken from the last letter of the name, and the name itself keeps that
		// letter.
		EXPECT_EQ(r.grade, 'B');
		EXPECT_EQ(r.type, 70);
		EXPECT_EQ(r.catalogNo, 3502);
		EXPECT_EQ(r.baseValue, 120);
		EXPECT_EQ(r.load, 505);
		EXPECT_EQ(r.stats[STAT_HP], -4000);
		EXPECT_EQ(r.stats[STAT_AC], 1);
		EXPECT_EQ(r.stats[STAT_DAMAGE], -2);
		EXPECT_EQ(r.stats[STAT_SRANGE], 3);
		EXPECT_EQ(r.stats[STAT_RANGE], 4);
		EXPECT_EQ(r.stats[STAT_6], 5);
		// The seventh wire value goes to regen and not into the stats array, so the values after
		// it must not be shifted by one.
		EXPECT_EQ(r.regen, 6);
		EXPECT_EQ(r.stats[STAT_SPEED], 7);
		EXPECT_EQ(r.stats[STAT_DELAY], 8);
		EXPECT_EQ(r.stats[STAT_WATT], 9);
		EXPECT_EQ(r.stats[STAT_13], 10);
		EXPECT_EQ(r.stats[STAT_14], 11);
		EXPECT_EQ(r.stats[STAT_15], 12);
		EXPECT_EQ(r.stats[STAT_PDAMAGE], 5024);
		EXPECT_EQ(r.stats[STAT_17], 81450624);
		// Not on the wire.
		EXPECT_EQ(r.stats[STAT_SPRANGE], 0);
		EXPECT_EQ(r.stats[STAT_11], 0);
		EXPECT_EQ(r.stats[STAT_12], 0);
		EXPECT_EQ(r.price, 1234567);
		EXPECT_EQ(r.levelReq, 42);
		EXPECT_EQ(r.level, 281);
		EXPECT_EQ(r.rune, 74);
		EXPECT_EQ(r.expiry, 1700000000);
		// Reading sets none of these three. An owned record's inUse mark therefore survives an
		// update only because UpsertOwnItem carries it over.
		EXPECT_EQ(r.inUse, 0);
		EXPECT_EQ(r.labFlag, 0);
		EXPECT_EQ(r.assemblyNo, 0);
	}
}

TEST(ItemRecordWire, EachKindReadsItsOwnBlock)
{
	const WireItem w = Distinct();
	const ItemRecord standard = ReadRecord(item_wire::Record(w, 32), 32);
	EXPECT_EQ(standard.s1, 11);
	EXPECT_EQ(standard.s2, 12);
	EXPECT_EQ(standard.s3, 81000);
	// One field from each foreign block is enough here. The values sent are positive and can't
	// cancel out, so a sum of 0 means that each of them is 0.
	EXPECT_EQ(standard.a1 + standard.b1 + standard.b6, 0);

	const ItemRecord arm = ReadRecord(item_wire::Record(w, 33), 33);
	EXPECT_EQ(arm.a1, 800000);
	EXPECT_EQ(arm.a2, 22);
	EXPECT_EQ(arm.a3, 23);
	EXPECT_EQ(arm.s1 + arm.s3 + arm.b2, 0);

	const ItemRecord weapon = ReadRecord(item_wire::Record(w, 34), 34);
	EXPECT_EQ(weapon.b1, 31);
	EXPECT_EQ(weapon.b2, 32);
	EXPECT_EQ(weapon.b3, 33);
	EXPECT_EQ(weapon.b4, 34);
	EXPECT_EQ(weapon.b5, 35);
	EXPECT_EQ(weapon.b6, 2);
	EXPECT_EQ(weapon.b7, 1);
	EXPECT_EQ(weapon.b8, 38);
	EXPECT_EQ(weapon.b9, 5);
	EXPECT_EQ(weapon.s1 + weapon.a1, 0);

	const ItemRecord extra = ReadRecord(item_wire::Record(w, 35), 35);
	// Kind 35 carries none of the three blocks, and its tail follows without them.
	EXPECT_EQ(extra.s1 + extra.a1 + extra.b1 + extra.b8, 0);
}

TEST(ItemRecordWire, RatesInHundredthsAreRoundedExceptForKindHash)
{
	struct Case {
		std::uint32_t wire;
		std::int32_t rounded;
	};
	// Rounding adds 50 and divides by 100 in whole numbers: 49 + 50 = 99 gives 0, 50 + 50 = 100
	// gives 1, and 857373 + 50 = 857423 gives 8574.
	const Case cases[] = {{0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {857373, 8574}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.wire);
		WireItem w;
		w.rateA = c.wire;
		// One more than the other two rates, so that a mix-up shows: for 49 on the wire rateA is 0
		// while rateB is 1.
		w.rateB = c.wire + 1;
		w.rateC = c.wire;
		for (const std::int32_t kind : {32, 33, 34}) {
			const ItemRecord r = ReadRecord(item_wire::Record(w, kind), kind);
			EXPECT_EQ(r.rateA, c.rounded);
			EXPECT_EQ(r.rateB, static_cast<std::int32_t>((c.wire + 1 + 50) / 100));
			EXPECT_EQ(r.rateC, c.rounded);
		}
		// Kind 35 keeps the hundredths as sent, so code that shows or compares rates has to look
		// at the kind first.
		const ItemRecord kept = ReadRecord(item_wire::Record(w, 35), 35);
		EXPECT_EQ(kept.rateA, static_cast<std::int32_t>(c.wire));
		EXPECT_EQ(kept.rateB, static_cast<std::int32_t>(c.wire + 1));
		EXPECT_EQ(kept.rateC, static_cast<std::int32_t>(c.wire));
	}
}

TEST(ItemRecordWire, TheNameHoldsTwentyOneUnitsAndGivesTheGrade)
{
	struct Case {
		std::string name;
		std::uint8_t grade;
	};
	// Only a capital letter at the very end counts as a grade. A small one gives 0, and so does an
	// empty name, which has no last letter. The name of 21 letters just fits.
	const Case cases[] = {
		{"", 0},
		{"Armour", 0},
		{"ArmourZ", 'Z'},
		{"Armour a", 0},
		{std::string(21, 'A'), 'A'},
		// CP949 Korean letters are one unit each: 10 of them and a grade letter.
		{std::string("\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1") + "C", 'C'},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WireItem w;
		w.name = c.name;
		const ItemRecord r = ReadRecord(item_wire::Record(w, 32), 32);
		EXPECT_EQ(r.grade, c.grade);
	}
	WireItem tooLong;
	tooLong.name = std::string(22, 'A');
	const std::string bytes = item_wire::Record(tooLong, 32);
	const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
	kr::PacketReader reader(begin, begin + bytes.size());
	ItemRecord record;
	// A name of 22 units is refused with an exception, not cut to 21. The exception differs from
	// the one for a payload that ends early.
	EXPECT_THROW(record.Read(reader, 32), kr::NotEnoughSpaceException);
}

TEST(ItemRecordWire, APayloadCutAnywhereThrows)
{
	const WireItem w = Distinct();
	for (const std::int32_t kind : {32, 33, 34, 35}) {
		const std::string bytes = item_wire::Record(w, kind);
		// The cut runs from an empty payload to one byte short of the full one. The full length is
		// left out because it reads without error.
		for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
			SCOPED_TRACE(testing::Message() << kind << " cut " << cut);
			const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
			kr::PacketReader reader(begin, begin + cut);
			// A fresh record for each cut, since a failed read may already have filled some
			// fields.
			ItemRecord record;
			EXPECT_THROW(record.Read(reader, kind), kr::NotEnoughSourceException);
		}
	}
}

TEST(ItemRecordWire, CopiesKeepEveryFieldOrOnlyTheHead)
{
	// Kind 34 is the one that fills b1 to b9, which gives both copies something to lose on each
	// side of b6.
	const ItemRecord source = ReadRecord(item_wire::Record(Distinct(), 34), 34);
	ItemRecord copy = ItemRecord::CopyFrom(source);
	EXPECT_EQ(copy.expiry, source.expiry);
	EXPECT_EQ(copy.b9, source.b9);
	EXPECT_EQ(copy.grade, 'B');
	// The target starts out empty, so a 0 after AssignHead means the field was not copied. Price
	// belongs to the head; kind and expiry do not.
	ItemRecord head;
	head.AssignHead(source);
	EXPECT_EQ(head.id, source.id);
	EXPECT_EQ(head.b6, source.b6);
	EXPECT_EQ(head.catalogNo, source.catalogNo);
	EXPECT_EQ(head.kind, 0);  // beyond b6
	EXPECT_EQ(head.price, source.price);
	EXPECT_EQ(head.expiry, 0);
}
