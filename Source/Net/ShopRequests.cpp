#include "Net/ShopRequests.h"

#include "Net/Requests.h"
#include "Screens/RemodelSelection.h"
#include "Ui/Widgets/CNumBox.h"

namespace {

constexpr std::uint8_t CLASS_GENERAL = '$';

void SendFrame(HandBuiltFrame& frame)
{
	if (frame.Close())
		::SendGameFirst(frame.Data(), frame.Size());
}

// The count the lab shop's preset box shows; 0 without the box.
std::int32_t PresetCount()
{
	const auto* box = dynamic_cast<const CNumBox*>(CConsole::Find(CNumBox::PRESETS));
	return box != nullptr ? box->value : 0;
}

}  // namespace

void SendShopAction(char mode, char slot, std::int32_t item, int digit)
{
	HandBuiltFrame frame(CLASS_GENERAL, '8');
	frame.Byte(static_cast<std::uint8_t>(mode))
		.Byte(static_cast<std::uint8_t>(slot))
		.Number(static_cast<std::uint32_t>(item), 4)
		.Number(static_cast<std::uint32_t>(PresetCount()), 2)
		.Digit(static_cast<std::uint32_t>(digit));
	SendFrame(frame);
}

void SendRemodelRequest()
{
	HandBuiltFrame frame(CLASS_GENERAL, 'B');
	frame.Byte(static_cast<std::uint8_t>(CurrentRemodelSelection.category))
		.Number(static_cast<std::uint32_t>(CurrentRemodelSelection.part), 4)
		.Number(static_cast<std::uint32_t>(CurrentRemodelSelection.material), 4);
	SendFrame(frame);
}
