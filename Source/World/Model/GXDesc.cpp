#include "World/Model/GXDesc.h"

#include <cstring>

#include "World/Model/GxDescStore.h"

GXDesc GxDescs[GXDESC_COUNT];
char TemplateFileNames[GXDESC_COUNT][TEMPLATE_NAME_BYTES] = {};

GXDesc::~GXDesc() { delete[] actions; }

bool GXDesc::GetActionFrames(std::int32_t action, std::int32_t& first, std::int32_t& last) const
{
	if (actions == nullptr || actionCount == 0)
		return false;
	for (std::uint32_t i = 0; i < actionCount; ++i) {
		if (actions[i].action == action) {
			first = actions[i].first;
			last = actions[i].last;
			return true;
		}
	}
	first = actions[0].first;
	last = actions[0].last;
	return false;
}

void GXDesc::SetActions(const GXAction* entries, std::uint32_t n)
{
	delete[] actions;
	actions = nullptr;
	actionCount = 0;
	if (entries == nullptr || n == 0)
		return;
	actions = new GXAction[n];
	std::memcpy(actions, entries, sizeof(GXAction) * n);
	actionCount = n;
}

// Until the description reader is built only the stored lines are loaded.
bool ParseGxDesc() { return GxDescStore::Load(); }
