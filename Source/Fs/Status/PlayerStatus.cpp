/*
 * Holds the run's one profile and the login path into it. ResetStatusInfo marks a record's fields
 * as "no value", the message code overwrites what it knows, and Apply moves the outcome into the
 * profile through two tables of member pointers. The reset list and the first table belong
 * together: a new field that can be absent needs an entry in both.
 */
#include "Fs/Status/PlayerStatus.h"

#include <cstring>
#include <initializer_list>

UserProfileRecord UserProfile;

void ResetStatusInfo(STATUSINFO& record)
{
	for (std::int32_t* field : {&record.level, &record.experience, &record.money, &record.tallyA, &record.tallyB,
			 &record.noticeValue, &record.grade, &record.secondRating, &record.sharedPoints, &record.fieldState,
			 &record.luck, &record.notifyMode, &record.spareA, &record.guildId, &record.guildMark, &record.tallyC,
			 &record.spareC, &record.specialRating, &record.roomNumber})
		*field = -1;
	std::memset(record.name, 0, sizeof record.name);
}

std::int32_t UserProfileRecord::Apply(const STATUSINFO& record)
{
	statusLoaded = 1;
	struct Move {
		std::int32_t STATUSINFO::*from;
		std::int32_t UserProfileRecord::*to;
	};
	// Only a field with a row here or in the table below reaches the profile. notifyMode has none,
	// because Apply tells nothing.
	static constexpr Move CHANGED[] = {
		{&STATUSINFO::level, &UserProfileRecord::level},
		{&STATUSINFO::experience, &UserProfileRecord::experience},
		{&STATUSINFO::money, &UserProfileRecord::money},
		{&STATUSINFO::tallyA, &UserProfileRecord::tallyA},
		{&STATUSINFO::tallyB, &UserProfileRecord::tallyB},
		{&STATUSINFO::tallyC, &UserProfileRecord::tallyC},
		{&STATUSINFO::noticeValue, &UserProfileRecord::noticeValue},
		{&STATUSINFO::grade, &UserProfileRecord::grade},
		{&STATUSINFO::secondRating, &UserProfileRecord::secondRating},
		{&STATUSINFO::sharedPoints, &UserProfileRecord::sharedPoints},
		{&STATUSINFO::fieldState, &UserProfileRecord::fieldState},
		{&STATUSINFO::luck, &UserProfileRecord::luck},
		{&STATUSINFO::spareA, &UserProfileRecord::spareA},
		{&STATUSINFO::guildId, &UserProfileRecord::guildId},
		{&STATUSINFO::guildMark, &UserProfileRecord::guildMark},
		{&STATUSINFO::spareC, &UserProfileRecord::spareC},
		{&STATUSINFO::specialRating, &UserProfileRecord::specialRating},
		{&STATUSINFO::roomNumber, &UserProfileRecord::roomNumber},
	};
	// The fields that a reset leaves alone: the login profile always sets them.
	static constexpr Move ALWAYS[] = {
		{&STATUSINFO::premiumKind, &UserProfileRecord::premiumKind},
		{&STATUSINFO::premiumFlag, &UserProfileRecord::premiumFlag},
		{&STATUSINFO::spareB, &UserProfileRecord::spareB},
		{&STATUSINFO::spareD, &UserProfileRecord::spareD},
		{&STATUSINFO::extraAmount, &UserProfileRecord::extraAmount},
	};
	// The record must have been reset first: one that was only default-constructed carries 0, not
	// -1, and would overwrite all of these with 0.
	for (const Move& move : CHANGED) {
		if (record.*move.from != -1)
			this->*move.to = record.*move.from;
	}
	// There is no test here, so a -1 in one of these fields is stored as a plain value.
	for (const Move& move : ALWAYS)
		this->*move.to = record.*move.from;
	return 0;
}
