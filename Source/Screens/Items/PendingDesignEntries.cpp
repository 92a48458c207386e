// Stand-ins of the design entries that the item tables call, until the designs compute
// their own summaries: this file goes when they do. Clear empties the design; the summary
// stays as it is.
#include "Screens/Lab/RobotAssemblies.h"

void RobotAssembly::Clear()
{
	*this = RobotAssembly{};
}

void RobotAssembly::ComputeSummary() {}
