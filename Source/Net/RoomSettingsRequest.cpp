// The request that sends the waiting room's current settings.
#include <cstdint>
#include <string>

#include "Core/Util/TextConv.h"
#include "Fs/MapCatalogue.h"
#include "Net/Requests.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t DIGIT_MAX = 94;
constexpr std::int32_t SECOND_SPINNER = 20038;

// The value a room control shows, whatever kind of control holds the id; absent when there
// is none.
std::int32_t ControlValue(std::int32_t id, std::int32_t absent)
{
	CIS* widget = CConsole::Find(id);
	if (const auto* box = dynamic_cast<const CNumBox*>(widget))
		return box->value;
	if (const auto* type = dynamic_cast<const CBattleType*>(widget))
		return type->value;
	if (const auto* quest = dynamic_cast<const CQuestSel*>(widget))
		return quest->index;
	if (const auto* mode = dynamic_cast<const CWRoomMode*>(widget))
		return mode->mode;
	return absent;
}

}  // namespace

void SendRoomSettings()
{
	const MAPINFO* map = SelectedMap;
	if (map == nullptr)
		return;
	const std::int32_t digits[] = {
		ControlValue(CNumBox::ROOM_SPINNER, 1),
		ControlValue(CBattleType::WIDGET_ID, 0),
		ControlValue(CQuestSel::QUEST_CHOICE, 0),
		ControlValue(SECOND_SPINNER, 0),
		ControlValue(CNumBox::ROOM_CHECK_1, 0),
		ControlValue(CNumBox::ROOM_CHECK_2, 0),
	};
	HandBuiltFrame frame('$', '5');
	frame.Byte(' ').Byte('%');
	for (const std::int32_t v : digits) {
		// A value past one digit would write a frame byte of its own: nothing is sent.
		if (v < 0 || v > DIGIT_MAX)
			return;
		frame.Digit(static_cast<std::uint32_t>(v));
	}
	const kr::RangeW wide(map->name.begin(), map->name.end());
	std::string name(kr::textconv::MeasureCP949FromWide(wide), '\0');
	name.resize(kr::textconv::ConvertCP949FromWide(wide, name.data(), static_cast<std::uint32_t>(name.size())));
	// A name too long for the frame leaves it unfit, and it is not sent.
	frame.Number(0, 3).String(name);
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}
