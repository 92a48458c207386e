#pragma once
// The room user list of the waiting and battle rooms (window 1008): the players in the
// room in arrival order, each line with where the player is, a slot icon, the guild mark
// and the grade; the room master's click on another player's line opens the user popup.
// The exchange shops keep their partner in a cWRUser of their own. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "Ui/Widgets/WidgetList.h"

constexpr std::int32_t ROOM_USER_LIST_ID = 1008;

// One player of the room.
class cWRUser {
public:
	static constexpr std::uint32_t NAME_BYTES = 20;

	virtual ~cWRUser() = default;
	// A name of more than 20 bytes becomes "NameErr"; a master mark of -1 gives place -1 and
	// mark 0, any other mark place 0; slot icon 0. Returns true.
	bool Set(std::int32_t userId, std::string_view userName, std::int32_t userGrade, std::int32_t userGuildMark,
		std::int32_t userLevel, std::int32_t value5, std::int32_t userMasterMark, std::int32_t value2,
		std::int32_t lastValue);
	// One line at (x, y): the slot icon or box, the name with where the player is, the guild
	// mark and the grade; the exchange shops (ScreenState 8 and 13) draw their partner's
	// line without the slot icon and with the name further left.
	void Draw(std::int32_t x, std::int32_t y) const;

	char name[NAME_BYTES + 1] = {};  // CP949, NUL-ended
	std::int32_t slotIcon = 0;
	std::int32_t place = 0;  // -1 or 1 bright; 2 shop, 3 lab, 4 skill lab; else dim
	std::int32_t guildMark = 0;
	std::int32_t level = 0;
	std::int32_t value5 = 0;
	std::int32_t masterMark = 0;
	std::int32_t grade = 0;
	std::int32_t value2 = 0;
	std::int32_t lastValue = 0;
	std::int32_t id = -1;
	std::unique_ptr<cWRUser> next;
};

class CWRUserMngr : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 35;
	static constexpr std::int32_t LINE_HEIGHT = 36;

	CWRUserMngr() = default;
	// Frees the users one after the other (a long list never recurses).
	~CWRUserMngr() override;
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Left releases only, and none while window 20057 or 20055 is open: the room master's
	// release on another listed player's line fills UserPopupTarget and opens the yes/no
	// dialog centred. Every release it gets is handled.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// Sets IsRoomMaster when the first user is the player, then one line per user, 36
	// pixels apart.
	void Draw() override;
	// Appends at the end and takes it; null does nothing.
	void AddUser(std::unique_ptr<cWRUser> user);
	// Deletes the first user of that CP949 name (byte compare); an empty name does nothing.
	void RemoveUser(std::string_view userName);
	// The first user with the id, or null.
	cWRUser* FindUser(std::int32_t userId) const;
	// The first user of that name gets the slot icon and place.
	void UpdateUser(std::string_view userName, std::int32_t slotIcon, std::int32_t place);
	// The first user of that name gets master mark 1.
	void UpdateFromRoomSettings(std::string_view userName);
	// Every user's master mark becomes 0.
	void ClearMasterMarks();
	cWRUser* First() const { return first.get(); }

private:
	std::unique_ptr<cWRUser> first;
};

// The room user list when window 1008 is open and is one, else null.
CWRUserMngr* FindRoomUserList();

// The user the user popup is about (the room master's click, the exchange shops).
struct UserPopupTargetState {
	static constexpr std::uint32_t NAME_BYTES = 128;
	std::int32_t pending = 0;
	std::int32_t userId = 0;
	char name[NAME_BYTES] = {};  // CP949, NUL-ended
};
extern UserPopupTargetState UserPopupTarget;
