/*
 * Keeps a short list of names in one function-local static and draws it as a column of text. The
 * count is the only mark of which slots are in use, so adding, reading by index and drawing must
 * go through it.
 */
#include "Net/ChannelPlayerList.h"

#include "Core/Util/KrArray.h"
#include "Render/Device/G3D.h"

std::int32_t SelectedUserInfoEntry = 0;

namespace {

constexpr std::int32_t ROW_HEIGHT = 18;
constexpr std::int32_t TEXT_BASELINE = 14;

struct Entries {
	kr::WString names[MAX_USER_INFO_ENTRIES];
	kr::RangeW ranges[MAX_USER_INFO_ENTRIES];
	std::int32_t count = 0;
};

Entries& List()
{
	static Entries entries;
	return entries;
}

}  // namespace

void ClearUserInfoEntries()
{
	Entries& list = List();
	for (kr::WString& name : list.names)
		name.Clear();
	list.count = 0;
}

void AddUserInfoEntry(kr::RangeW name)
{
	Entries& list = List();
	if (list.count >= MAX_USER_INFO_ENTRIES)
		return;
	kr::WString& slot = list.names[list.count];
	slot.Clear();
	slot.Append(name);
	// Taken after the append, so that the range covers the slot's finished text.
	list.ranges[list.count] = slot.Range();
	++list.count;
}

std::int32_t UserInfoEntryCount()
{
	return List().count;
}

const kr::RangeW* GetUserInfoName(std::int32_t index)
{
	Entries& list = List();
	if (index < 0 || index >= list.count)
		return nullptr;
	return &list.ranges[index];
}

void DrawUserInfoEntries(std::int32_t x, std::int32_t y)
{
	if (RendererInstance == nullptr)
		return;
	Entries& list = List();
	for (std::int32_t i = 0; i < list.count; ++i) {
		const kr::RangeW name = list.ranges[i];
		// The row's y is a text baseline: entry 2 is drawn at y + 14 + 36 = y + 50.
		RendererInstance->DrawText(x, y + TEXT_BASELINE + ROW_HEIGHT * i, name.begin(), name.end(), 0);
	}
}
