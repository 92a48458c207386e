#include "Screens/DestinationRing.h"

#include <cstring>

bool cIndex::Set(std::int32_t destinationKind, std::string_view destinationName, std::int32_t destinationValue,
	std::int32_t destinationState)
{
	if (destinationName.size() > NAME_BYTES)
		return false;
	kind = destinationKind;
	std::memcpy(name, destinationName.data(), destinationName.size());
	name[destinationName.size()] = '\0';
	value = destinationValue;
	state = destinationState;
	return true;
}

std::int32_t RingIconDestination(std::int32_t) { return 0; }

CIndexMngr::~CIndexMngr()
{
	while (entries != nullptr) {
		cIndex* next = entries->next;
		delete entries;
		entries = next;
	}
}
void CIndexMngr::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
}
int CIndexMngr::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CIndexMngr::Draw() {}
void CIndexMngr::AddEntry(cIndex* entry)
{
	if (entry == nullptr)
		return;
	entry->next = entries;
	entries = entry;
}
bool CIndexMngr::CanGo(std::int32_t) { return false; }

CIndexMngr* FindDestinationRing() { return dynamic_cast<CIndexMngr*>(CConsole::Find(DESTINATION_RING_ID)); }
