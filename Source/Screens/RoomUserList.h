#pragma once
// The room user list of the waiting and battle rooms (window 1008): the players in the
// room, each with the id the server names them by. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Ui/Widgets/WidgetList.h"

constexpr std::int32_t ROOM_USER_LIST_ID = 1008;

// One player of the room.
class cWRUser {
public:
	cWRUser(std::uint32_t id, std::string name) : id(id), name(std::move(name)) {}
	std::uint32_t id;
	std::string name;  // CP949
	std::unique_ptr<cWRUser> next;
};

class CWRUserMngr : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
	// Appends user at the end and takes it; null does nothing.
	void AddUser(std::unique_ptr<cWRUser> user);
	// The first user with the id, or null.
	const cWRUser* FindUser(std::uint32_t id) const;

private:
	std::unique_ptr<cWRUser> first;
};

// The room user list when window 1008 is open and is one, else null.
CWRUserMngr* FindRoomUserList();
