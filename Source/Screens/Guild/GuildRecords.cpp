/*
 * Keeps the guild data in three globals: houses are stored by number, members are appended in
 * order, and one house is copied out as the guild on display. Text moves between fixed fields
 * through FieldText, which bounds the read, and CopyFieldText, which bounds the write.
 */
#include "Screens/Guild/GuildRecords.h"

#include <cstring>

GuildHouse GuildHouses[GUILD_HOUSE_COUNT];
GuildMemberList GuildMembers;
GuildInfo TheGuildInfo;

std::int32_t GuildHouseGroup(std::int32_t houseNumber)
{
	if (houseNumber >= 1 && houseNumber <= 8)
		return 1;
	if (houseNumber >= 9 && houseNumber <= 16)
		return 2;
	if (houseNumber >= 18 && houseNumber <= 20)
		return 3;
	return -1;
}

bool StoreGuildHouse(const GuildHouse& house)
{
	if (house.houseNumber < 1 || house.houseNumber > static_cast<std::int32_t>(GUILD_HOUSE_COUNT))
		return false;
	GuildHouses[house.houseNumber - 1] = house;
	return true;
}

bool GuildMemberList::Append(const GuildMember& member)
{
	if (count >= CAPACITY)
		return false;
	// The check above keeps count within 0..79 here, so the write stays inside members.
	members[count++] = member;
	return true;
}

void GuildMemberList::Clear()
{
	for (GuildMember& member : members)
		member = GuildMember{};
	count = 0;
}

GuildInfo::GuildInfo()
{
	guildName[0] = '\0';
	secondName[0] = '\0';
}

void GuildInfo::CopyFrom(const GuildHouse& house)
{
	guildMark = house.guildMark;
	CopyFieldText(guildName, sizeof guildName, FieldText(house.guildName));
	CopyFieldText(secondName, sizeof secondName, FieldText(house.secondName));
	infoB = house.infoB;
	infoD = house.infoD;
	infoA = house.infoA;
	houseGroup = house.houseGroup;
	houseNumber = house.houseNumber;
	infoE = house.infoE;
	infoF = house.infoF;
	memberMax = house.memberMax;
	memberCount = house.memberCount;
	infoC = house.infoC;
	// The target holds 21 bytes and the source 13, so no line is cut.
	CopyFieldText(lineA, sizeof lineA, FieldText(house.lineA));
	CopyFieldText(lineB, sizeof lineB, FieldText(house.lineB));
	CopyFieldText(lineC, sizeof lineC, FieldText(house.lineC));
}

std::string_view FieldText(const char* field, std::size_t capacity)
{
	return {field, ::strnlen(field, capacity)};
}

void CopyFieldText(char* field, std::size_t capacity, std::string_view text)
{
	if (capacity == 0)
		return;
	// Zeroing first supplies the NUL: 25 bytes into a 21-byte field copy 20 and leave the last at
	// 0. The text must not lie inside field, which is wiped before the copy.
	std::memset(field, 0, capacity);
	std::memcpy(field, text.data(), text.size() < capacity ? text.size() : capacity - 1);
}
