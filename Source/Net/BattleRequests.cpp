/*
 * Builds the player's battle orders as frames of class '$' and sends them to the game server. Each
 * function checks its arguments first and returns without sending when they don't fit, so callers
 * get no sign of a dropped order. The frames that pass are filled field by field in a fixed order
 * and go out through one shared helper.
 */
#include "Net/BattleRequests.h"

#include "Core/Data/ClientConfig.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/Requests.h"

namespace {

constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::int32_t NO_POINT = -1;
constexpr std::int32_t DIGIT_MAX = 94;   // a larger digit would be a frame byte of its own
constexpr std::int32_t DESIGN_FIRST = 1;  // the robot designs are numbered 1..30
constexpr std::int32_t DESIGN_LAST = 30;
constexpr std::int32_t SKILL_SLOTS = 12;
constexpr std::int32_t FIRST_FOLLOWED_ID = 1000001;
constexpr float TO_SERVER_UNITS = 1.2f;

std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint8_t B(char c) { return static_cast<std::uint8_t>(c); }
bool IsDigit(std::int32_t v) { return v >= 0 && v <= DIGIT_MAX; }

// A world position in server units: times 1.2 in single precision, truncated toward zero;
// the 3-digit field keeps the low digits of what does not fit.
std::uint32_t ServerUnits(float world) { return U(static_cast<std::int32_t>(world * TO_SERVER_UNITS)); }

void Send(HandBuiltFrame& frame)
{
	// A frame that fails to close is dropped here.
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

}  // namespace

void SendMoveOrder(std::int32_t unit, std::int32_t x, std::int32_t y)
{
	// -1 in either coordinate means there is no point to move to.
	if (x == NO_POINT || y == NO_POINT)
		return;
	HandBuiltFrame frame(CLASS_GENERAL, '(');
	frame.Number(U(unit), 4).Number(U(x), 3).Number(U(y), 3);
	Send(frame);
}

void SendTargetOrder(std::int32_t unit, char order, std::int32_t target, float x, float y, char mode)
{
	if (unit == target)
		return;
	const bool atPoint = order == '!' || order == '"';
	HandBuiltFrame frame(CLASS_GENERAL, ')');
	frame.Number(U(unit), 4).Byte(' ').Byte(' ');
	// A plain order on a target carries only its id, so this form is shorter than the two with
	// coordinates.
	if (target != 0 && order == ' ') {
		frame.Byte(' ').Byte(B(mode)).Number(U(target), 4);
	} else if (target != 0 && atPoint) {
		const cObject* object = FindObject(target);
		if (object == nullptr)
			return;
		// The object's current position is scaled, so 10.5 is sent as 12; the point order below
		// only truncates its x and y.
		frame.Byte(B(order)).Byte(B(mode)).Number(ServerUnits(object->x), 3).Number(ServerUnits(object->z), 3).Number(
			U(object->id), 4);
	} else if (target == 0 && atPoint) {
		// A point order always travels as '!'.
		frame.Byte('!').Byte(B(mode)).Number(U(static_cast<std::int32_t>(x)), 3).Number(U(static_cast<std::int32_t>(y)), 3).Number(0, 4);
	} else {
		// Other orders, and ' ' without a target, leave the half-built frame unsent.
		return;
	}
	Send(frame);
}

void SendUnitOrder(std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command, char mode)
{
	// The command has a single digit byte, so only 0 to 94 fit.
	if (!IsDigit(command))
		return;
	HandBuiltFrame frame(CLASS_GENERAL, ')');
	frame.Number(U(unit), 4)
		.Byte(' ')
		.Digit(U(command))
		.Byte(B(mode))
		.Byte(B(mode))
		.Number(U(x), 3)
		.Number(U(y), 3)
		.Number(U(target), 4);
	Send(frame);
}

void SendProduceUnit(std::int32_t n)
{
	if (n < DESIGN_FIRST || n > DESIGN_LAST)
		return;
	HandBuiltFrame frame(CLASS_GENERAL, ',');
	frame.Digit(U(n));
	Send(frame);
}

void SendSkillUse(std::int32_t row, std::int32_t object, float x, float y)
{
	// The deck comes from the configuration and also fills one digit, so it is checked along with
	// the row, 0 to 11.
	const std::int32_t deck = Config.curSkillDeck;
	if (row < 0 || row >= SKILL_SLOTS || !IsDigit(deck))
		return;
	HandBuiltFrame frame(CLASS_GENERAL, '=');
	frame.Byte('#')
		.Byte('!')
		.Byte('!')
		.Digit(U(row))
		.Byte(' ')
		.Number(U(object), 4)
		.Number(ServerUnits(x), 3)
		.Number(ServerUnits(y), 3)
		.Digit(U(deck));
	Send(frame);
}

void SendFollowObject(std::int32_t id)
{
	// Below the first id the field would wrap round to another object's number.
	if (id < FIRST_FOLLOWED_ID)
		return;
	// Ids are sent relative to the first one: 1000001 goes out as 0 and 1000005 as 4.
	HandBuiltFrame frame(CLASS_GENERAL, ';');
	frame.Byte('!').Number(U(id - FIRST_FOLLOWED_ID), 4);
	Send(frame);
}
