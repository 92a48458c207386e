// The robot-info message '*': one robot design with its name, part ids and voice set.
#include <cstdint>
#include <string>

#include "Net/MessageHandlers.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/MenuScreenServices.h"

namespace {
// The longest name the record holds, in CP949 bytes; a longer one refuses the message.
constexpr int MAX_NAME_BYTES = 23;
// After the name: a value not used, the ' ', '!', '"' and '#' part ids, the voice set.
constexpr int VALUE_COUNT = 6;
}  // namespace

void OnRobotAssembly(const Payload& payload)
{
	// Every field is read before anything changes: a message cut short changes nothing.
	RobotAssembly::Info info;
	info.number = static_cast<std::int32_t>(payload.Number(1, 2));
	const int n = payload.Digit(3);
	if (n < 0 || n > MAX_NAME_BYTES)
		return;
	const std::size_t length = static_cast<std::size_t>(n);
	info.name = std::string(payload.Text(4, length));
	std::int32_t values[VALUE_COUNT];
	for (int i = 0; i < VALUE_COUNT; ++i)
		values[i] = static_cast<std::int32_t>(payload.Number(4 + length + 2 * static_cast<std::size_t>(i), 2));
	for (int c = 0; c < ASSEMBLY_PART_GROUPS; ++c)
		info.partIds[c] = values[1 + c];
	info.voice = values[5];

	SetRobotAssemblyFromPacket(info);
	ResetLabPartLists();
	BuildLabPartLists();
	LabState::Reset();
}
