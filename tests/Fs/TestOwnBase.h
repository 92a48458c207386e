#pragma once
// For tests of what the local player's owning a base changes: one bare object of the
// local player in the world list, whose kind is 5 (a base form) while the player is to own
// a base and 0 otherwise. It is found again by its id each time (and made anew when
// something emptied the world list meanwhile).
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Net/SessionMessages.h"

inline void SetOwnBase(bool present)
{
	constexpr std::int32_t OWN_BASE_TEST_ID = 310001;
	cObject* base = FindObject(OWN_BASE_TEST_ID);
	if (base == nullptr) {
		base = NewTestObject(OWN_BASE_TEST_ID);
		RegisterObject(base);
	}
	base->owner = LocalPlayerId;
	base->kind = present ? 5 : 0;
}
