// The battle-wide state messages built so far: the map ping.
#include "Net/MessageHandlers.h"
#include "World/View/MinimapAlerts.h"

namespace {

// Positions come as three base-95 digits in units of 1 / 1.2 world unit.
constexpr float POSITION_UNIT = 0.8333333f;

}  // namespace

void OnMapPing(const Payload& payload)
{
	// Read every field first, so that a short message changes nothing.
	const char glideFlag = static_cast<char>(payload.Byte(1));
	const float x = static_cast<float>(payload.Number(2, 3)) * POSITION_UNIT;
	const float z = static_cast<float>(payload.Number(5, 3)) * POSITION_UNIT;
	const char kind = static_cast<char>(payload.Byte(8));
	PlaceAlertPing(kind, x, z, glideFlag != ' ');
}
