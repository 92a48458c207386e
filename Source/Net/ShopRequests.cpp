#include "Net/ShopRequests.h"

#include <initializer_list>

#include "Net/Requests.h"
#include "Net/RoomRequests.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Ui/Widgets/CNumBox.h"

namespace {

constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::int32_t DIGIT_MAX = 94;
// The blanks the assembly request keeps between its numbers.
constexpr std::string_view ASSEMBLY_GAP = "                ";
static_assert(ASSEMBLY_GAP.size() == 16);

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

// A digit past 94 would be a frame byte of its own (or no printable byte at all).
bool AreDigits(std::initializer_list<std::int32_t> values)
{
	for (const std::int32_t v : values)
		if (v < 0 || v > DIGIT_MAX)
			return false;
	return true;
}

std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

void SendShopAction(char mode, char slot, std::int32_t item, int digit)
{
	if (!AreDigits({digit}))
		return;
	HandBuiltFrame frame(CLASS_GENERAL, '8');
	frame.Byte(static_cast<std::uint8_t>(mode))
		.Byte(static_cast<std::uint8_t>(slot))
		.Number(U(item), 4)
		.Number(U(PresetCount()), 2)
		.Digit(U(digit));
	SendFrame(frame);
}

void SendRemodelRequest()
{
	const RemodelRequestFields& request = RemodelRequest;
	// A request without a part or an item names nothing to remodel.
	if (request.partId == 0 || request.itemId == 0)
		return;
	// The remodel request is the server's room option request 'B': its mode byte is the
	// part's kind, its two numbers the part and the item.
	RoomOptionMode = static_cast<char>(request.kind);
	RoomOptionFirst = request.partId;
	RoomOptionSecond = request.itemId;
	SendRoomOption();
}

void SendExchangeRequest(char mode, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
	std::int32_t e, std::int32_t f, std::int32_t g)
{
	HandBuiltFrame frame(CLASS_GENERAL, '?');
	frame.Byte(static_cast<std::uint8_t>(mode));
	switch (mode) {
	case '(':
		if (!AreDigits({a, c, e}))
			return;
		frame.Digit(U(a)).Number(U(b), 4).Digit(U(c)).Number(U(d), 4).Digit(U(e)).Number(U(f), 4).Number(U(g), 5);
		break;
	case ')':
		if (!AreDigits({a}))
			return;
		frame.Digit(U(a)).Number(U(b), 2).Number(U(c), 5);
		break;
	case '*':
	case '+':
		if (!AreDigits({a}))
			return;
		frame.Digit(U(a)).Number(U(b), 2);
		break;
	default:
		break;
	}
	SendFrame(frame);
}

void SendAssemblySave(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
	std::string_view name, std::int32_t f)
{
	HandBuiltFrame frame(CLASS_GENERAL, '7');
	frame.Number(U(a), 4).Number(U(b), 4).Number(U(c), 4).Number(U(d), 4)
		.Raw(ASSEMBLY_GAP)
		.Number(U(e), 4)
		.Raw(ASSEMBLY_GAP)
		.String(name)
		.Number(U(f), 2);
	// A name of more than 66 bytes leaves the frame unfit for its 128 bytes: not sent.
	SendFrame(frame);
}

void SendLabRequest(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
	std::int32_t f)
{
	HandBuiltFrame frame(CLASS_GENERAL, 'G');
	for (const std::int32_t v : {a, b, c, d, e, f})
		frame.Number(U(v), 4);
	SendFrame(frame);
}
