#include "Screens/RoomUserList.h"

#include <cstring>

UserPopupTargetState UserPopupTarget;

bool cWRUser::Set(std::int32_t userId, std::string_view userName, std::int32_t userGrade, std::int32_t userGuildMark,
	std::int32_t userLevel, std::int32_t v5, std::int32_t userMasterMark, std::int32_t v2, std::int32_t last)
{
	id = userId;
	const std::string_view stored = userName.size() <= NAME_BYTES ? userName : std::string_view("NameErr");
	std::memcpy(name, stored.data(), stored.size());
	name[stored.size()] = '\0';
	place = userMasterMark == -1 ? -1 : 0;
	masterMark = userMasterMark == -1 ? 0 : userMasterMark;
	grade = userGrade;
	guildMark = userGuildMark;
	level = userLevel;
	value5 = v5;
	value2 = v2;
	lastValue = last;
	slotIcon = 0;
	return true;
}

void cWRUser::Draw(std::int32_t, std::int32_t) const {}

void CWRUserMngr::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
}
int CWRUserMngr::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CWRUserMngr::Draw() {}

void CWRUserMngr::AddUser(std::unique_ptr<cWRUser> user)
{
	if (!user)
		return;
	std::unique_ptr<cWRUser>* slot = &first;
	while (*slot)
		slot = &(*slot)->next;
	*slot = std::move(user);
}

void CWRUserMngr::RemoveUser(std::string_view) {}

cWRUser* CWRUserMngr::FindUser(std::int32_t userId) const
{
	for (cWRUser* user = first.get(); user != nullptr; user = user->next.get())
		if (user->id == userId)
			return user;
	return nullptr;
}

void CWRUserMngr::UpdateUser(std::string_view, std::int32_t, std::int32_t) {}
void CWRUserMngr::UpdateFromRoomSettings(std::string_view) {}
void CWRUserMngr::ClearMasterMarks() {}

CWRUserMngr* FindRoomUserList() { return dynamic_cast<CWRUserMngr*>(CConsole::Find(ROOM_USER_LIST_ID)); }
