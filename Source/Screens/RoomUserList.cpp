#include "Screens/RoomUserList.h"

void CWRUserMngr::AddUser(std::unique_ptr<cWRUser> user)
{
	if (!user)
		return;
	std::unique_ptr<cWRUser>* slot = &first;
	while (*slot)
		slot = &(*slot)->next;
	*slot = std::move(user);
}

const cWRUser* CWRUserMngr::FindUser(std::uint32_t id) const
{
	for (const cWRUser* user = first.get(); user != nullptr; user = user->next.get())
		if (user->id == id)
			return user;
	return nullptr;
}

CWRUserMngr* FindRoomUserList() { return dynamic_cast<CWRUserMngr*>(CConsole::Find(ROOM_USER_LIST_ID)); }
