/*
 * Runs one popup class in two shapes: room popups that gather settings through child windows, and
 * a paged ranking list. Init picks the shape from the type code and opens the children in the
 * global widget list, so the popup reaches them by id and deletes them itself in Close. Messages
 * and drawing then split on the variant. An OK release sends the room request while the children
 * still hold their values, and only afterwards closes. The ranking half asks for a page and draws
 * whatever rows RankingPage holds at that moment.
 */
#include "Screens/RoomPopups.h"

#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstring>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Roster/GuildMarks.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Requests.h"
#include "Net/RoomRequests.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/LimitBoxes.h"
#include "Screens/OverlayUtils.h"
#include "Screens/ScreenRequests.h"
#include "Screens/ScreenState.h"
#include "Screens/WindowOps.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBox.h"

RankingEntry RankingPage[RANKING_PAGE_ROWS];

namespace {

constexpr std::int32_t NAME_BOX = 35;
constexpr std::int32_t PASSWORD_BOX = 37;
constexpr std::int32_t TEXT_BOX = 51;
constexpr std::uint32_t NAME_LIMIT = 28;     // columns
constexpr std::uint32_t PASSWORD_LIMIT = 8;  // columns
constexpr std::uint32_t DEFAULT_NAME_GROUP = 0;
constexpr std::uint32_t DEFAULT_NAME_INDEX = 92;
constexpr std::int32_t QUEST_DROP_DOWN = 20101;
constexpr std::int32_t MODE_DROP_DOWN = 20100;
constexpr WPARAM TAB = 9;
constexpr WPARAM ESCAPE = 27;

// The OK and cancel buttons' areas (edges included) and where their sprites stand.
constexpr std::int32_t BUTTON_TOP = 491, BUTTON_BOTTOM = 509;
constexpr std::int32_t OK_LEFT = 455, OK_RIGHT = 495;
constexpr std::int32_t CANCEL_LEFT = 506, CANCEL_RIGHT = 546;
// The trade popup's two option boxes, clicked where they are drawn.
constexpr std::int32_t OPTION_TOP = 432, OPTION_BOTTOM = 448;
constexpr std::int32_t OPTION_0_LEFT = 443, OPTION_0_RIGHT = 459;
constexpr std::int32_t OPTION_1_LEFT = 538, OPTION_1_RIGHT = 554;

constexpr std::uint32_t QUEST_LEVEL_NOTICE_MS = 1000;
// The quest room's level refusal: the text that tells the quest's level range is not met.
constexpr std::uint32_t QUEST_LEVEL_REFUSAL_SLOT = 1597;
constexpr std::uint32_t NO_OWN_RANK_SLOT = 630;
constexpr std::uint32_t NO_OWN_RANK_MS = 1500;
constexpr std::uint32_t PAGE_LABEL_SLOT = 641;
// The trade popup's two option labels.
constexpr std::uint32_t TRADE_OPTION_SLOTS[] = {1600, 1601};

// The ranking list's buttons: y 609..635, x ranges by button 1..4.
constexpr std::int32_t RANK_BUTTON_TOP = 609, RANK_BUTTON_BOTTOM = 635;
struct Span {
	std::int32_t left, right;
};
constexpr Span RANK_BUTTONS[] = {{167, 255}, {267, 355}, {367, 455}, {768, 856}};
constexpr std::int32_t RANK_BUTTON_SPRITE_X[] = {166, 266, 366, 767};
constexpr std::int32_t RANK_BUTTON_SPRITE_Y = 608;
// First ranks run 1, 21, 41 up to 181, so a step from one of these lands exactly on the limits
// that RankingMessage compares by equality.
constexpr std::int32_t PAGE_STEP = 20;

// Children by popup: what the hit test asks and, in its own order, what closing deletes.
constexpr std::int32_t BATTLE_HIT_ORDER[] = {20039, 20048, 20043, 20042, 20047, 20040, 20041, 20050, 20100};
constexpr std::int32_t QUEST_HIT_ORDER[] = {20053, 20091, 20101, 20047, 20040, 20041};
constexpr std::int32_t TRADE_HIT_ORDER[] = {51};
constexpr std::int32_t BATTLE_CHILDREN[] = {20039, 20048, 20042, 20043, 20047, 20041, 20040, 20050, 20100};
constexpr std::int32_t QUEST_CHILDREN[] = {20053, 20091, 20047, 20041, 20040, 20101};
constexpr std::int32_t TRADE_CHILDREN[] = {51};

constexpr std::uint32_t FILL_COLOUR = 0xF01C191F;
constexpr std::uint32_t OPTION_COLOUR = 0x551E5199;
constexpr std::uint32_t OPTION_TEXT_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

bool Within(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// These three boxes take typed text; tabMark also records just these ids.
bool IsPopupBox(std::int32_t id) { return id == NAME_BOX || id == PASSWORD_BOX || id == TEXT_BOX; }

// The start, end and composition messages of the IME have consecutive numbers, so the range covers
// all three.
bool IsTypingOrIme(UINT message)
{
	return message == WM_CHAR || (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION);
}

// Ids without an open window are skipped, so a list may name children that exist only part of the
// time, such as a drop-down.
template <std::size_t N>
CIS* FirstContaining(const std::int32_t (&ids)[N], std::int32_t px, std::int32_t py)
{
	for (const std::int32_t id : ids) {
		CIS* child = CConsole::Find(id);
		if (child != nullptr && child->Contains(px, py))
			return child;
	}
	return nullptr;
}

template <std::size_t N>
void DestroyAll(const std::int32_t (&ids)[N])
{
	for (const std::int32_t id : ids)
		CConsole::Destroy(id);
}

// Value and bound start equal: a battle popup's player count opens with 4 in both, or 2 in the
// special channel. Gives null when no box could be made.
CNumBox* OpenNumBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t value)
{
	CNumBox* box = CreateNumBoxById(id, x, y, w, h);
	if (box != nullptr) {
		box->value = value;
		box->bound = value;
	}
	return box;
}

// The cast gives null when nothing was created or the window is of another type; the limit is then
// not set.
CEditBox* OpenEditBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::uint32_t limit)
{
	auto* box = dynamic_cast<CEditBox*>(CConsole::CreateAppended(id, CEditBox::TYPE_CODE, x, y, w, 32));
	if (box != nullptr)
		box->line.limit = limit;
	return box;
}

void DrawSprite(std::uint32_t frame, std::int32_t x, std::int32_t y)
{
	DrawUiSprite(UiSheet::RoomCreatePopup, frame, x, y);
}

// The popup frame: the fill inset by 6 pixels, the edge tiles every 16 pixels (along the
// top and bottom from x + 44, along the sides from y + 112) and the four corners.
void DrawPopupFrame(G3D& renderer, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	constexpr std::uint32_t EDGE = 8, SIDE = 9, TOP_LEFT = 4, TOP_RIGHT = 5, BOTTOM_LEFT = 6, BOTTOM_RIGHT = 7;
	constexpr std::int32_t CORNER = 68, TILE = 16;
	renderer.DrawRectI(x + 6, y + 6, x + w - 6, y + h - 6, FILL_COLOUR, true, false, BLEND_BY_ALPHA);
	// Only whole tiles are drawn. With a width of 200 they start at x + 44, x + 60 and so on up to
	// x + 140, seven in all, because 140 + 16 just meets the limit of 156.
	for (std::int32_t tx = x + 44; tx + TILE <= x + w - 44; tx += TILE) {
		DrawUiSprite(UiSheet::Popup1, EDGE, tx, y + 4);
		DrawUiSprite(UiSheet::Popup1, EDGE, tx, y + h - 7);
	}
	for (std::int32_t ty = y + 112; ty + TILE <= y + h - 112; ty += TILE) {
		DrawUiSprite(UiSheet::Popup1, SIDE, x + 4, ty);
		DrawUiSprite(UiSheet::Popup1, SIDE, x + w - 6, ty);
	}
	// The corners come last because the top and bottom tiles run to 44 pixels from the right end,
	// while the right corners begin 67 pixels from it and must lie over them.
	DrawUiSprite(UiSheet::Popup1, TOP_LEFT, x, y);
	DrawUiSprite(UiSheet::Popup1, BOTTOM_LEFT, x, y + h - CORNER);
	DrawUiSprite(UiSheet::Popup1, TOP_RIGHT, x + w - 67, y);
	DrawUiSprite(UiSheet::Popup1, BOTTOM_RIGHT, x + w - 67, y + h - CORNER);
}

void WriteA(G3D& renderer, std::int32_t x, std::int32_t y, const char* text)
{
	renderer.DrawTextA(x, y, text, 0);
}

}  // namespace

// An empty entry has rank 0, which DrawRankingList skips, so a cleared page shows no rows until
// new ones are written.
void ClearRankingPage()
{
	for (RankingEntry& entry : RankingPage)
		entry = RankingEntry{};
}

CPopUpBox::~CPopUpBox() = default;

void CPopUpBox::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	// The code picks the message and drawing paths, but the id picks the children below. A caller
	// must pass a matching pair, such as 20110 with 55.
	variant = code == RANKING_CODE ? 1 : 0;
	okPressed = cancelPressed = okHovered = cancelHovered = 0;
	hoveredButton = 0;
	tabMark = 0;
	if (id != RANKING_LIST) {
		if (CEditBox* name = OpenEditBox(NAME_BOX, 450, 277, 192, NAME_LIMIT)) {
			const kr::RangeW preset = GameStringTable.Text(DEFAULT_NAME_GROUP, DEFAULT_NAME_INDEX);
			name->SetText(preset.from, preset.to);
		}
		OpenEditBox(PASSWORD_BOX, 450, 314, 146, PASSWORD_LIMIT);
	}
	// The special channel changes only the battle popup's starting values: 2 players and mode 2
	// instead of 4 players and mode 0.
	const bool special = CurrentChannelKind == SPECIAL_CHANNEL_KIND;
	switch (id) {
	case BATTLE_ROOM: {
		ShowSecondLimitBoxes(false);
		OpenNumBox(CNumBox::PLAYER_COUNT, 443, 342, 47, 32, special ? 2 : 4);
		OpenNumBox(CNumBox::GRADE_CHECK, 443, 389, 16, 16, 1);
		ShowLevelLimitBoxes(true);
		OpenNumBox(CNumBox::LEVEL_CHECK, 443, 425, 16, 16, 0);
		if (auto* mode = dynamic_cast<CWRoomMode*>(
				CConsole::CreateAppended(CWRoomMode::ROOM_MODE, CWRoomMode::TYPE_CODE, 443, 452, 85, 32)))
			mode->mode = special ? 2 : 0;
		break;
	}
	case QUEST_ROOM: {
		bool loaded = true;
		try {
			LoadQuestCatalogue();
		} catch (const kr::FileException&) {
			// A catalogue that raises a file error counts as an empty one, so the popup closes
			// instead of letting the exception leave Init.
			loaded = false;
		}
		if (!loaded || QuestStageCount() == 0) {
			// Nothing to choose: the popup goes at once, and so do the boxes it opened.
			Close();
			// Leaving here skips the focus step at the end, whose name box Close has just deleted.
			return;
		}
		ShowLevelLimitBoxes(true);
		OpenNumBox(CNumBox::LEVEL_CHECK, 443, 425, 16, 16, 0);
		// The player's grade picks the opening stage, capped at the last one. With 5 stages, grade
		// 2 opens stage 2 and grade 7 opens stage 4.
		const std::int32_t lastStage = QuestStageCount() - 1;
		const std::int32_t grade = GradeOfLevel();
		const std::int32_t stage = grade < lastStage ? grade : lastStage;
		if (CNumBox* stageBox = CreateNumBoxById(CNumBox::QUEST_STAGE, 443, 342, 47, 32)) {
			stageBox->bound = 4;
			stageBox->value = stage;
		}
		// OkAction sends this value as the quest's group, so it has to agree with the stage that
		// the number box shows.
		CurrentQuestStage = stage;
		auto* selector = dynamic_cast<CQuestSel*>(
			CConsole::CreateAppended(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE, 443, 379, 182, 32));
		// A stage without quests has no index 0 to choose, so the selector is then left as it was
		// created.
		if (selector != nullptr && QuestCountOfStage(stage) > 0)
			selector->SetIndex(0);
		break;
	}
	case TRADE_ROOM: {
		// This box is built directly instead of through CreateAppended, so its place and size are
		// set by hand before it joins the widget list.
		auto* text = new CBroadEditBox();
		text->x = 449;
		text->y = 350;
		text->width = 192;
		text->height = 76;
		CConsole::Append(text);
		break;
	}
	default: break;
	}
	// The lookup covers both a name box that could not be created and the ranking list, which
	// opens none.
	if (CConsole::Find(NAME_BOX) != nullptr) {
		tabMark = NAME_BOX;
		FocusWindowById(NAME_BOX);
	}
}

// The name and password boxes are tested before the popup's own list. A ranking list has no list
// of its own, so beyond those two boxes it finds nothing.
CIS* CPopUpBox::ChildAt(std::int32_t px, std::int32_t py) const
{
	constexpr std::int32_t BOXES[] = {NAME_BOX, PASSWORD_BOX};
	if (CIS* box = FirstContaining(BOXES, px, py))
		return box;
	switch (id) {
	case BATTLE_ROOM: return FirstContaining(BATTLE_HIT_ORDER, px, py);
	case QUEST_ROOM: return FirstContaining(QUEST_HIT_ORDER, px, py);
	case TRADE_ROOM: return FirstContaining(TRADE_HIT_ORDER, px, py);
	default: return nullptr;
	}
}

// The children go at once, but the popup only raises closeRequested, so a handler can still return
// through it. The id selects which children to delete and must not change after Init.
void CPopUpBox::Close()
{
	CConsole::Destroy(NAME_BOX);
	CConsole::Destroy(PASSWORD_BOX);
	switch (id) {
	case BATTLE_ROOM: DestroyAll(BATTLE_CHILDREN); break;
	case QUEST_ROOM: DestroyAll(QUEST_CHILDREN); break;
	case TRADE_ROOM: DestroyAll(TRADE_CHILDREN); break;
	default: break;
	}
	closeRequested = true;
}

// Reads the choices from the child windows and the shared quest selection, so it must run before
// Close. It does not close anything itself.
void CPopUpBox::OkAction()
{
	if (id == QUEST_ROOM) {
		const std::int32_t group = CurrentQuestStage;
		// Without a selector, or without a quest for the selection, the request still goes out
		// with quest 0 and 1 player.
		if (FindQuestSelector() == nullptr) {
			SendRoomRequest(id, group, 0, 1);
			return;
		}
		const QUESTINFO* quest = FindQuest(group, SelectedQuest);
		if (quest == nullptr) {
			SendRoomRequest(id, group, 0, 1);
			return;
		}
		// The range is tested only when both limits are non-zero, and its ends are allowed: limits
		// 10 and 20 refuse levels 9 and 21 but accept 10 and 20. A refusal shows the notice and
		// sends nothing.
		if (quest->minLevel != 0 && quest->maxLevel != 0 && (PlayerLevel < quest->minLevel || PlayerLevel > quest->maxLevel)) {
			ShowNotice(QUEST_LEVEL_NOTICE_MS, GameTextTable.CText(QUEST_LEVEL_REFUSAL_SLOT));
			return;
		}
		SendRoomRequest(id, group, quest->id, quest->players);
		return;
	}
	if (id == BATTLE_ROOM || id == TRADE_ROOM) {
		// The trade popup opens no player count box, so its request carries 1 when none is found.
		const CNumBox* players = FindNumBox(CNumBox::PLAYER_COUNT);
		SendRoomRequest(id, 0, 0, players != nullptr ? players->value : 1);
	}
}

int CPopUpBox::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return variant == 0 ? RoomMessage(window, message, wParam, lParam) : RankingMessage(message, lParam);
}

int CPopUpBox::RoomMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// The focus may sit on a widget outside the typing boxes. Such input is reported as unhandled
	// instead of being passed on.
	const auto toFocusedBox = [&]() -> int {
		CIS* focused = CConsole::Focused();
		if (focused == nullptr || !IsPopupBox(focused->id))
			return 0;
		return focused->OnMessage(window, message, wParam, lParam);
	};
	// For key messages lParam holds no position, so px, py and onButtons have a meaning only in
	// the mouse cases.
	const std::int32_t px = GET_X_LPARAM(lParam);
	const std::int32_t py = GET_Y_LPARAM(lParam);
	const bool onButtons = Within(py, BUTTON_TOP, BUTTON_BOTTOM);
	switch (message) {
	case WM_KEYDOWN:
		// Tab is reported as unhandled before the focused box is asked, so that box does not get
		// the key-down from here.
		if (wParam == TAB)
			return 0;
		if (wParam == ESCAPE) {
			Close();
			return 1;
		}
		return toFocusedBox();
	case WM_MOUSEMOVE: {
		okHovered = onButtons && Within(px, OK_LEFT, OK_RIGHT) ? 1 : 0;
		cancelHovered = onButtons && Within(px, CANCEL_LEFT, CANCEL_RIGHT) ? 1 : 0;
		// Moves are passed on only to the quest selector and the mode box; over other children the
		// popup handles them itself.
		CIS* child = ChildAt(px, py);
		if (child != nullptr && (child->id == CQuestSel::QUEST_CHOICE || child->id == CWRoomMode::ROOM_MODE))
			return child->OnMessage(window, message, wParam, lParam);
		return 1;
	}
	case WM_LBUTTONDOWN: {
		// For whole pixels these tests accept the same edges as Within: 455..495 for OK and
		// 506..546 for cancel.
		okPressed = onButtons && px > OK_LEFT - 1 && px < OK_RIGHT + 1 ? 1 : 0;
		cancelPressed = onButtons && px > CANCEL_LEFT - 1 && px <= CANCEL_RIGHT ? 1 : 0;
		if (CIS* child = ChildAt(px, py))
			return child->OnMessage(window, message, wParam, lParam);
		return 1;
	}
	case WM_LBUTTONUP: {
		// Both pressed marks are dropped wherever the button is released, so a drag off a button
		// cannot leave it drawn as pressed.
		okPressed = 0;
		cancelPressed = 0;
		// While the popup's drop-down is open, a release over OK or cancel does not trigger them
		// and goes on to the child test, since the list may lie there.
		const std::int32_t dropDown = id == QUEST_ROOM ? QUEST_DROP_DOWN : MODE_DROP_DOWN;
		const bool dropDownOpen = CConsole::Find(dropDown) != nullptr;
		if (onButtons && Within(px, OK_LEFT, OK_RIGHT) && !dropDownOpen) {
			OkAction();
			Close();
			return 1;
		}
		if (onButtons && Within(px, CANCEL_LEFT, CANCEL_RIGHT) && !dropDownOpen) {
			Close();
			return 1;
		}
		if (CIS* child = ChildAt(px, py)) {
			// The id is copied first in case the child's handler deletes the child; tabMark is set
			// only after that handler returns.
			const std::int32_t childId = child->id;
			CConsole::MoveFocus(child);
			const int result = child->OnMessage(window, message, wParam, lParam);
			tabMark = IsPopupBox(childId) ? childId : 0;
			return result;
		}
		// Reached only when no child lies under the point. The flag decides where DrawRoomPopup
		// puts the mark: 0 on the left box, 1 on the right.
		if (Within(py, OPTION_TOP, OPTION_BOTTOM)) {
			if (Within(px, OPTION_0_LEFT, OPTION_0_RIGHT))
				ExchangeShopFlag = 0;
			else if (Within(px, OPTION_1_LEFT, OPTION_1_RIGHT))
				ExchangeShopFlag = 1;
		}
		return 1;
	}
	default:
		if (IsTypingOrIme(message))
			return toFocusedBox();
		return 0;
	}
}

int CPopUpBox::RankingMessage(UINT message, LPARAM lParam)
{
	const std::int32_t px = GET_X_LPARAM(lParam);
	const std::int32_t py = GET_Y_LPARAM(lParam);
	// 0 means no button. A point at (300, 620) lies in the second span, 267..355, and gives button
	// 2.
	std::int32_t button = 0;
	if (Within(py, RANK_BUTTON_TOP, RANK_BUTTON_BOTTOM)) {
		for (std::int32_t i = 0; i < 4; ++i) {
			if (Within(px, RANK_BUTTONS[i].left, RANK_BUTTONS[i].right))
				button = i + 1;
		}
	}
	if (message == WM_MOUSEMOVE) {
		hoveredButton = button;
		return 1;
	}
	if (message != WM_LBUTTONUP)
		return 0;
	// The old rows are cleared first so that they are not drawn under the new page's label while
	// the reply is awaited.
	const auto showPage = [](std::int32_t first) {
		ClearRankingPage();
		ListPopupPageStart = first;
		SendListPageRequest(first);
	};
	switch (button) {
	case 1:
		// From first rank 21 this goes back to 1; on 1 it does nothing and sends no request.
		if (ListPopupPageStart != FIRST_RANKING_PAGE)
			showPage(ListPopupPageStart - PAGE_STEP);
		break;
	case 2:
		if (ListPopupPageStart != LAST_RANKING_PAGE)
			showPage(ListPopupPageStart + PAGE_STEP);
		break;
	case 3: {
		// The status keeps the player's own place in the list as its room number; 0 and
		// 201..219 have no block, so the player is told there is no page to show.
		const std::int32_t own = RoomBlockStart(UserProfile.roomNumber);
		// If the player's own block is already shown, its rows stay and nothing is sent.
		if (own < 0)
			ShowNotice(NO_OWN_RANK_MS, GameTextTable.CText(NO_OWN_RANK_SLOT));
		else if (own != ListPopupPageStart)
			showPage(own);
		break;
	}
	// The list opened no children, so it asks for its removal directly; Close would also delete
	// boxes 35 and 37.
	case 4: closeRequested = true; break;
	default: break;
	}
	// Every left release is handled, also one outside the four buttons.
	return 1;
}

void CPopUpBox::Draw()
{
	if (variant == 0)
		DrawRoomPopup();
	else
		DrawRankingList();
}

void CPopUpBox::DrawRoomPopup() const
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || !renderer->HasDevice())
		return;
	// The frame includes the filled background, so it has to come before the sprites that stand on
	// it.
	DrawPopupFrame(*renderer, x, y, width, height);
	// Pressed wins over hovered, and hovered over idle, for both buttons.
	DrawSprite(okPressed ? 27 : okHovered ? 26 : 25, 454, 490);
	DrawSprite(cancelPressed ? 20 : cancelHovered ? 18 : 16, 505, 490);
	DrawSprite(0, 354, 278);
	DrawSprite(1, 354, 314);
	switch (id) {
	case QUEST_ROOM:
		DrawSprite(5, 486, 422);
		DrawSprite(6, 587, 422);
		DrawSprite(2, 354, 350);
		DrawSprite(3, 354, 386);
		DrawSprite(10, 354, 422);
		break;
	case BATTLE_ROOM:
		DrawSprite(5, 486, 386);
		DrawSprite(6, 587, 386);
		DrawSprite(5, 486, 422);
		DrawSprite(6, 587, 422);
		DrawSprite(7, 354, 350);
		DrawSprite(4, 354, 386);
		DrawSprite(10, 354, 422);
		DrawSprite(8, 354, 458);
		break;
	case TRADE_ROOM: {
		DrawSprite(9, 350, 350);
		renderer->DrawRectI(OPTION_0_LEFT, OPTION_TOP, OPTION_0_RIGHT, OPTION_BOTTOM, OPTION_COLOUR, true, false, BLEND_BY_ALPHA);
		renderer->DrawRectI(OPTION_1_LEFT, OPTION_TOP, OPTION_1_RIGHT, OPTION_BOTTOM, OPTION_COLOUR, true, false, BLEND_BY_ALPHA);
		DrawSprite(22, ExchangeShopFlag == 0 ? OPTION_0_LEFT : OPTION_1_LEFT, OPTION_TOP);
		renderer->textColor = OPTION_TEXT_COLOUR;
		const kr::RangeW first = GameTextTable.Text(TRADE_OPTION_SLOTS[0]);
		const kr::RangeW second = GameTextTable.Text(TRADE_OPTION_SLOTS[1]);
		renderer->DrawText(463, 444, first.from, first.to, 0);
		renderer->DrawText(558, 444, second.from, second.to, 0);
		break;
	}
	default: break;
	}
}

void CPopUpBox::DrawRankingList() const
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || !renderer->HasDevice())
		return;
	DrawPopupFrame(*renderer, x, y, width, height);
	renderer->textColor = WHITE;
	// The headings stand one step above the rows, at 158. A twentieth row stands at 180 + 19 * 22
	// = 598, just above the button sprites at 608.
	constexpr std::int32_t FIRST_ROW_Y = 180;
	constexpr std::int32_t ROW_STEP = 22;
	WriteA(*renderer, 200, FIRST_ROW_Y - ROW_STEP, "ID");
	WriteA(*renderer, 560, FIRST_ROW_Y - ROW_STEP, "LBP");
	std::int32_t rowY = FIRST_ROW_Y;
	for (const RankingEntry& entry : RankingPage) {
		// A skipped entry does not advance rowY, so the shown rows close up without gaps.
		if (entry.rank < 1 || entry.rank > 200)
			continue;
		// A 32-bit number needs at most 11 characters and a zero, so rank and score both fit.
		char number[16];
		std::snprintf(number, sizeof number, "%d", entry.rank);
		WriteA(*renderer, 180, rowY, number);
		DrawSprite(26, 270, rowY - 12);
		DrawGradeIcon(entry.grade, 0, 330, rowY - 12, 0xFF);
		// The name is drawn from a copy whose last byte is forced to zero, so a full field is cut
		// at 31 bytes instead of being read past its end.
		char name[RankingEntry::NAME_BYTES];
		std::memcpy(name, entry.name, sizeof name);
		name[sizeof name - 1] = 0;
		WriteA(*renderer, 360, rowY, name);
		std::snprintf(number, sizeof number, "%d", entry.score);
		WriteA(*renderer, 560, rowY, number);
		DrawGuildMark(entry.guildMark, 640, rowY - 12, 0xFF);
		char text[RankingEntry::TEXT_BYTES];
		std::memcpy(text, entry.text, sizeof text);
		text[sizeof text - 1] = 0;
		WriteA(*renderer, 670, rowY, text);
		rowY += ROW_STEP;
	}
	const kr::TempWString label = kr::format(GameTextTable.Text(PAGE_LABEL_SLOT), ListPopupPageStart, ListPopupPageStart + PAGE_STEP);
	renderer->DrawText(480, 580, label.begin(), label.end(), 0);
	// Frames 0..3 are the idle buttons and 4..7 the hovered ones: button 3 draws frame 6 under the
	// cursor and frame 2 otherwise.
	for (std::int32_t i = 0; i < 4; ++i)
		DrawUiSprite(UiSheet::LobbyPopupBt, static_cast<std::uint32_t>(hoveredButton == i + 1 ? i + 4 : i), RANK_BUTTON_SPRITE_X[i],
			RANK_BUTTON_SPRITE_Y);
}
