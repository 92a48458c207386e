#pragma once
// Test helper: writes an item record's fields as the game server sends them (base-95
// digits, each digit x travelling as x + 32), so that tests can build the record messages
// and the messages that embed records. The values are the wire values: the catalogue number
// before the client's decrement, the rates in hundredths for kinds ' ', '!' and '"', the
// signed stats before their bias of 4000.
#include <cstdint>
#include <string>

#include "Net/Base95.h"

namespace item_wire {

// v as `digits` base-95 digits, most significant first (the low digits of a larger value).
inline std::string Digits(std::uint32_t v, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	base95::Encode(reinterpret_cast<std::uint8_t*>(out.data()), v, digits);
	return out;
}

// One raw byte holding v + 32.
inline std::string Byte(std::int32_t v)
{
	return std::string(1, static_cast<char>(v + 32));
}

// A signed stat: 2 digits holding the value + 4000.
inline std::string Signed(std::int32_t v)
{
	return Digits(static_cast<std::uint32_t>(v + 4000), 2);
}

// The fields of one record in wire terms.
struct WireItem {
	std::uint32_t id = 1;
	std::string name = "Part";  // CP949 bytes
	std::uint32_t type = 0;
	std::uint32_t catalogNo = 1;  // the client stores this minus 1
	std::uint32_t baseValue = 0;
	std::uint32_t load = 0;
	// kind ' ': s1, s2 (2 digits), s3 (4 digits)
	std::uint32_t s1 = 0, s2 = 0, s3 = 0;
	// kind '!': a1 (3 digits), a2, a3 (2 digits)
	std::uint32_t a1 = 0, a2 = 0, a3 = 0;
	// kind '"': b1..b5 (2 digits), b6 and b7 (raw bytes minus 32), b8 (2 digits), b9 (raw
	// byte minus 32), then two dropped 2-digit values
	std::uint32_t b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0;
	std::int32_t b6 = 0, b7 = 0;
	std::uint32_t b8 = 0;
	std::int32_t b9 = 0;
	std::uint32_t dropped1 = 0, dropped2 = 0;
	// The 14 signed stats in wire order: HP, AC, Damage, SRange, Range, stat6, Regen, Speed,
	// Delay, Watt, stat13, stat14, stat15, PDamage.
	std::int32_t wireStats[14] = {};
	std::uint32_t stat17 = 0;  // 4 digits
	std::uint32_t price = 0;   // 5 digits
	std::uint32_t levelReq = 0;
	std::uint32_t level = 0;
	std::int32_t rune = 0;  // raw byte minus 32
	std::uint32_t rateA = 0, rateB = 0, rateC = 0;  // 3 digits each, in this order
	std::uint32_t expiry = 0;                       // 5 digits
};

// The head: id, name (length byte, CP949 bytes), type, catalogue number, base value, load.
inline std::string Head(const WireItem& r)
{
	return Digits(r.id, 2) + Byte(static_cast<std::int32_t>(r.name.size())) + r.name + Digits(r.type, 2) +
		Digits(r.catalogNo, 2) + Digits(r.baseValue, 2) + Digits(r.load, 2);
}

// The block of a kind (32 to 35); kind '#' and any other kind carry none.
inline std::string KindBlock(const WireItem& r, std::int32_t kind)
{
	switch (kind) {
	case 32: return Digits(r.s1, 2) + Digits(r.s2, 2) + Digits(r.s3, 4);
	case 33: return Digits(r.a1, 3) + Digits(r.a2, 2) + Digits(r.a3, 2);
	case 34:
		return Digits(r.b1, 2) + Digits(r.b2, 2) + Digits(r.b3, 2) + Digits(r.b4, 2) + Digits(r.b5, 2) + Byte(r.b6) +
			Byte(r.b7) + Digits(r.b8, 2) + Byte(r.b9) + Digits(r.dropped1, 2) + Digits(r.dropped2, 2);
	default: return {};
	}
}

// The tail: the 14 signed stats, stat17, price, levelReq, level, rune, the rates A, B, C and
// the expiry.
inline std::string Tail(const WireItem& r)
{
	std::string out;
	for (const std::int32_t v : r.wireStats)
		out += Signed(v);
	return out + Digits(r.stat17, 4) + Digits(r.price, 5) + Digits(r.levelReq, 2) + Digits(r.level, 2) +
		Byte(r.rune) + Digits(r.rateA, 3) + Digits(r.rateB, 3) + Digits(r.rateC, 3) + Digits(r.expiry, 5);
}

// A whole record of a kind, as ItemRecord::Read reads it.
inline std::string Record(const WireItem& r, std::int32_t kind)
{
	return Head(r) + KindBlock(r, kind) + Tail(r);
}

// The record message of a kind: type '/', '0', '1' or '2' for kinds 32 to 35, then the record.
inline std::string RecordMessage(const WireItem& r, std::int32_t kind)
{
	return std::string(1, static_cast<char>('/' + (kind - 32))) + Record(r, kind);
}

}  // namespace item_wire
