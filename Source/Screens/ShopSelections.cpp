/*
 * Keeps the resource shop's chosen number and the names, and answers a lookup outside 1 to
 * RESOURCE_COUNT with an empty range.
 */
#include "Screens/ShopSelections.h"

#include "Core/Sound/SoundSystemCalls.h"

std::int32_t SelectedResourceIndex = 1;
std::wstring ResourceNames[RESOURCE_COUNT + 1];

kr::RangeW ResourceName(std::int32_t index)
{
	if (index < 1 || index > RESOURCE_COUNT)
		return kr::RangeW(L"");
	const std::wstring& name = ResourceNames[index];
	return kr::RangeW(name.data(), name.data() + name.size());
}
