/*
 * Keeps the room's players in a chain where each user owns the next, and draws one line for each.
 * The order matters, because the head of the chain decides whether the player is the room's
 * master. Draw raises IsRoomMaster from that head, and OnMessage reads it before a release on a
 * line may fill UserPopupTarget and open the confirm dialog. Updates arrive by name and change
 * only the first match.
 */
#include "Screens/RoomUserList.h"

#include <cstdio>
#include <cstring>

#include "Core/Shell/GameWindow.h"
#include "Fs/Roster/LargeGuildMarks.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

UserPopupTargetState UserPopupTarget;

namespace {

constexpr std::string_view NAME_ERROR = "NameErr";
// While either is open the list takes no release.
constexpr std::int32_t BLOCKING_WINDOW_A = 20057;
constexpr std::int32_t BLOCKING_WINDOW_B = 20055;
constexpr std::int32_t CONFIRM_WIDTH = 182;
constexpr std::int32_t CONFIRM_HEIGHT = 142;

constexpr std::int32_t PLACE_SHOP = 2;
constexpr std::int32_t PLACE_LAB = 3;
constexpr std::int32_t PLACE_SKILL_LAB = 4;
constexpr std::uint32_t BRIGHT_COLOUR = 0xFF367BA5;
constexpr std::uint32_t DIM_COLOUR = 0x90367BA5;
constexpr std::uint32_t BRIGHT_ALPHA = 255;
constexpr std::uint32_t DIM_ALPHA = 144;
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
// "상태표시창.BMP" frames: the master's slot icons and the others'.
constexpr std::int32_t MASTER_ICON_BASE = 25;
constexpr std::int32_t SLOT_ICON_BASE = 6;
constexpr std::int32_t LINE_LEFT = 26;  // the line starts this far left of the given x

bool InExchangeShop()
{
	return ScreenState == SCREEN_MULTI_EXCHANGE_SHOP || ScreenState == SCREEN_EXCHANGE_SHOP;
}

bool IsPlayer(const cWRUser& user)
{
	return std::string_view(user.name) == OwnNickname.Plain();
}

void Box(G3D& renderer, std::uint32_t colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	renderer.DrawRect(colour, true, false, BLEND_BY_ALPHA, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
}

// A negative frame means no icon. It must be caught before the cast, which would turn it into a
// huge frame number.
void DrawStatusIcon(std::int32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour = WHITE)
{
	if (frame >= 0)
		DrawUiSprite(UiSheet::StatusWindow, static_cast<std::uint32_t>(frame), x, y, colour);
}

}  // namespace

bool cWRUser::Set(std::int32_t userId, std::string_view userName, std::int32_t userGrade, std::int32_t userGuildMark,
	std::int32_t userLevel, std::int32_t v5, std::int32_t userMasterMark, std::int32_t v2, std::int32_t last)
{
	id = userId;
	// A 20-byte name still fits the 21-byte field with its zero. A longer one is replaced, not
	// cut, so no two-byte character is split.
	const std::string_view stored = userName.size() <= NAME_BYTES ? userName : NAME_ERROR;
	std::memcpy(name, stored.data(), stored.size());
	name[stored.size()] = '\0';
	// A mark of -1 therefore draws the line bright but without the master's icon.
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

void cWRUser::Draw(std::int32_t x, std::int32_t y) const
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// All offsets below count from this left edge: for x = 100 it is 74, and the line's box runs
	// from 107 to 396.
	const std::int32_t f = x - LINE_LEFT;
	const bool exchange = InExchangeShop();
	// The name with where the player is.
	const char* format = "%12s";
	if (place == PLACE_SHOP)
		format = "%12s : -SHOP-";
	else if (place == PLACE_LAB)
		format = "%12s : -LAB-";
	else if (place == PLACE_SKILL_LAB)
		format = "%12s : -SKILL-";
	// The longest line is a 20-byte name with the 10 characters of the skill lab suffix, so it
	// fits. The format pads short names to 12 but does not cut long ones.
	char text[64];
	std::snprintf(text, sizeof text, format, name);
	const bool bright = place == 1 || place == -1;
	const std::uint32_t c = bright ? BRIGHT_COLOUR : DIM_COLOUR;
	// The slot (the master's icon, or a box), the line's box and the two icon cells.
	if (!exchange) {
		// The icon fades with the line: 144 is 0x90, the alpha of DIM_COLOUR, and gives the colour
		// 0x90FFFFFF.
		if (masterMark == 1)
			DrawStatusIcon(slotIcon + MASTER_ICON_BASE, f, y + 2, ((bright ? BRIGHT_ALPHA : DIM_ALPHA) << 24) | 0xFFFFFF);
		else
			Box(*renderer, c, f, y, f + 30, y + 30);
	}
	Box(*renderer, c, f + 33, y, f + 322, y + 30);
	Box(*renderer, BLACK, f + 36, y + 3, f + 60, y + 27);
	Box(*renderer, BLACK, f + 63, y + 3, f + 87, y + 27);
	if (G3D* textRenderer = TextRenderer()) {
		// The text colour belongs to the shared renderer, so it is put back for whatever is drawn
		// next.
		const std::uint32_t saved = textRenderer->textColor;
		textRenderer->textColor = WHITE;
		textRenderer->DrawTextA(exchange ? f + 105 : f + 116, y + 22, text, 0);
		textRenderer->textColor = saved;
	}
	// Drawn after the slot's box so that the icon lies on top of it.
	if (!exchange && masterMark != 1)
		DrawStatusIcon(slotIcon + SLOT_ICON_BASE, f + 3, y + 3);
	if (guildMark != 0)
		DrawGuildMarkLarge(guildMark, f + 36, y + 3);
	DrawGradeIconLarge(grade, level, f + 63, y + 3);
	if (exchange)
		Box(*renderer, c, f + 90, y + 3, f + 102, y + 27);
}

CWRUserMngr::~CWRUserMngr()
{
	// The move takes the rest of the chain out before the old head is deleted, so each user dies
	// with an empty next.
	while (first)
		first = std::move(first->next);
}

void CWRUserMngr::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
}

int CWRUserMngr::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	if (message != WM_LBUTTONUP)
		return 0;
	if (CConsole::Find(BLOCKING_WINDOW_A) != nullptr || CConsole::Find(BLOCKING_WINDOW_B) != nullptr)
		return 0;
	// The cast keeps the sign: a position of -5 would otherwise read as 65531.
	const std::int32_t py = static_cast<short>(HIWORD(lParam));
	// A release above the first line counts as on it.
	std::int32_t line = (py - y) / LINE_HEIGHT;
	// Division rounds towards zero, so offsets of -35..-1 already give 0 and only -36 and beyond
	// need this.
	if (line < 0)
		line = 0;
	const cWRUser* user = first.get();
	for (std::int32_t i = 0; i < line && user != nullptr; ++i)
		user = user->next.get();
	if (user == nullptr || user->id == -1 || IsRoomMaster == 0)
		return 1;
	// The lookup goes by id again, so with duplicate ids the first such user becomes the target.
	const cWRUser* target = FindUser(user->id);
	if (target == nullptr || IsPlayer(*target))
		return 1;
	std::snprintf(UserPopupTarget.name, sizeof UserPopupTarget.name, "%s", target->name);
	UserPopupTarget.userId = target->id;
	UserPopupTarget.pending = 1;
	// In a client area of 800 by 600 the dialog opens at (309, 229).
	OpenConfirmDialog((ClientSize.width - CONFIRM_WIDTH) / 2, (ClientSize.height - CONFIRM_HEIGHT) / 2);
	return 1;
}

// This class only raises IsRoomMaster; a change of the first user does not lower it here.
void CWRUserMngr::Draw()
{
	// The first listed user is the room's master.
	if (first && IsPlayer(*first))
		IsRoomMaster = 1;
	std::int32_t i = 0;
	for (const cWRUser* user = first.get(); user != nullptr; user = user->next.get(), ++i)
		user->Draw(x, y + LINE_HEIGHT * i);
}

void CWRUserMngr::AddUser(std::unique_ptr<cWRUser> user)
{
	if (!user)
		return;
	// Walking over the owning pointers makes an empty list and the end of a long one the same
	// case. Duplicates are not checked.
	std::unique_ptr<cWRUser>* slot = &first;
	while (*slot)
		slot = &(*slot)->next;
	*slot = std::move(user);
}

void CWRUserMngr::RemoveUser(std::string_view userName)
{
	if (userName.empty())
		return;
	for (std::unique_ptr<cWRUser>* slot = &first; *slot; slot = &(*slot)->next) {
		if (std::string_view((*slot)->name) == userName) {
			// The user leaves the chain before its followers are linked into the gap, so deleting
			// it does not take them along. Pointers to it from FindUser or First end here.
			std::unique_ptr<cWRUser> doomed = std::move(*slot);
			*slot = std::move(doomed->next);
			return;
		}
	}
}

cWRUser* CWRUserMngr::FindUser(std::int32_t userId) const
{
	for (cWRUser* user = first.get(); user != nullptr; user = user->next.get())
		if (user->id == userId)
			return user;
	return nullptr;
}

// An unknown name changes nothing; the new icon and place show at the next Draw.
void CWRUserMngr::UpdateUser(std::string_view userName, std::int32_t slotIcon, std::int32_t place)
{
	for (cWRUser* user = first.get(); user != nullptr; user = user->next.get()) {
		if (std::string_view(user->name) == userName) {
			user->slotIcon = slotIcon;
			user->place = place;
			return;
		}
	}
}

// Other users keep their marks, so moving the mark to a new master needs ClearMasterMarks first.
void CWRUserMngr::UpdateFromRoomSettings(std::string_view userName)
{
	for (cWRUser* user = first.get(); user != nullptr; user = user->next.get()) {
		if (std::string_view(user->name) == userName) {
			user->masterMark = 1;
			return;
		}
	}
}

void CWRUserMngr::ClearMasterMarks()
{
	for (cWRUser* user = first.get(); user != nullptr; user = user->next.get())
		user->masterMark = 0;
}

// The cast gives null when window 1008 is of another type, so callers must test the result.
CWRUserMngr* FindRoomUserList() { return dynamic_cast<CWRUserMngr*>(CConsole::Find(ROOM_USER_LIST_ID)); }
