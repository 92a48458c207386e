/*
 * Two battle room controls turn mouse messages into map or battle-type changes and draw themselves
 * from the resulting state. OnMessage tests the pointer against offsets from x and y, keeps hover
 * and pressed flags for Draw, and changes the selection when a button is released. The map is
 * shared state reached through SelectedMap and the selection functions, while the battle type
 * lives in the widget's own value. A release that is accepted ends by playing the click sound and
 * marking the room settings dirty.
 */
#include "Screens/ScreenState.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Ui/Widgets/BattleSelectors.h"

#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/MapCatalogue.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/RoomOptions.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::int32_t SPECIAL_LOBBY = 19;
constexpr std::uint32_t CHANGE_SOUND = 3;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t LABEL_FONT = 1;

// Frames of the WaitingRoomBt sheet, used by both selectors for their arrows.
constexpr std::uint32_t FRAME_HOVER_UP = 11;
constexpr std::uint32_t FRAME_HOVER_DOWN = 12;
constexpr std::uint32_t FRAME_PRESSED_UP = 13;
constexpr std::uint32_t FRAME_PRESSED_DOWN = 14;

// CBattleSel's texts.
constexpr std::uint32_t RANDOM_MAP_TEXT = 205;    // TextTable: the special lobby's label
constexpr std::uint32_t NO_MAP_TEXT = 99;         // StringTable
constexpr std::uint32_t PLAYER_COUNT_TEXT = 109;  // StringTable, the player count filled in
constexpr std::uint32_t ACTIVE_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t INACTIVE_COLOUR = 0xFF00D2FF;
constexpr std::uint32_t GREY = 0xFF8C8C8C;
constexpr std::uint32_t BLACK = 0xFF000000;
// Where the minimap of the selected map is shown.
constexpr std::int32_t MINIMAP_X = 141, MINIMAP_Y = 441, MINIMAP_SIZE = 168;

// CBattleType's colours.
constexpr std::uint32_t TYPE_ACTIVE_COLOUR = 0xFF80BAF4;

std::int32_t MouseX(LPARAM lParam)
{
	// The low word is cast to a signed 16-bit value so that a pointer left of the origin stays
	// negative: 0xFFFF becomes -1, not 65535.
	return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
}

std::int32_t MouseY(LPARAM lParam)
{
	return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
}

bool OnSpecialLobby()
{
	return CurrentChannelKind == SPECIAL_LOBBY;
}

// A change the room's other players must hear of: the click sound and the debounced resend.
void SettingsChanged()
{
	PlaySoundById(CHANGE_SOUND, nullptr);
	MarkRoomSettingsDirty();
}

std::int32_t Units(kr::RangeW text)
{
	// A count of UTF-16 units, not pixels; the Draw methods multiply it by 8 to estimate a label's
	// width.
	return static_cast<std::int32_t>(text.to - text.from);
}

void DrawCentred(G3D& renderer, std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end)
{
	renderer.Begin2D();
	G3DFont& font = renderer.GetFont(LABEL_FONT);
	font.SetBlendState();
	font.DrawTextCentered(x, y, begin, end);
}

}  // namespace

CBattleSel::CBattleSel()
{
	id = WIDGET_ID;
	typeCode = TYPE_CODE;
	// The special lobby plays a random map that nobody chooses.
	if (OnSpecialLobby() && MapCount() > 0) {
		// The count was checked above, so the modulo never divides by zero. The unsigned cast
		// keeps the index in range even for a negative random number; 17 with 5 maps picks index
		// 2.
		const auto pick = static_cast<std::uint32_t>(kr::world().random()) % MapCount();
		SelectMap(MapAt(pick));
		SendRoomSettings();
	}
}

std::int32_t CBattleSel::ArrowAt(std::int32_t px, std::int32_t py) const
{
	// With y = 0, rows 7 to 19 are the upper arrow and 20 to 32 the lower one. There is no right
	// bound, so any px beyond x + 263 counts as in the column.
	if (px <= x + 263 || py <= y + 6 || py >= y + 33)
		return 0;
	return py <= y + 19 ? 1 : 2;
}

int CBattleSel::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	const std::int32_t px = MouseX(lParam);
	const std::int32_t py = MouseY(lParam);
	// Changing the map needs both ownership of the room and no replay being played; the release
	// cases check this, while hover and press feedback work without it.
	const bool mayChange = ReplayRecorder::mode != ReplayMode::Play && IsRoomMaster != 0;
	switch (message) {
	case WM_MOUSEMOVE:
		if (!OnSpecialLobby())
			hover = ArrowAt(px, py);
		return 0;
	case WM_LBUTTONDOWN: {
		if (OnSpecialLobby())
			return 0;
		const std::int32_t arrow = ArrowAt(px, py);
		// Both flags are written on each press, so a press outside the arrows also clears an
		// earlier one.
		pressedUp = arrow == 1 ? 1 : 0;
		pressedDown = arrow == 2 ? 1 : 0;
		return 1;
	}
	case WM_LBUTTONUP: {
		if (OnSpecialLobby())
			return 0;
		// The flags are cleared before the permission check, so a guest's arrow does not stay
		// drawn as pressed after the release.
		pressedUp = 0;
		pressedDown = 0;
		if (!mayChange)
			return 0;
		// Left of the arrows steps forward; between the arrows only the sound and the resend.
		const std::int32_t arrow = ArrowAt(px, py);
		if (px <= x + 263 || arrow == 1)
			SelectNextMap();
		else if (arrow == 2)
			SelectPreviousMap();
		SettingsChanged();
		return 1;
	}
	case WM_RBUTTONDOWN:
		return 1;
	case WM_RBUTTONUP:
		if (OnSpecialLobby() || !mayChange)
			return 0;
		SelectPreviousMap();
		SettingsChanged();
		return 1;
	default:
		return 0;
	}
}

void CBattleSel::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// 1. The arrows.
	const std::int32_t arrowX = x + 263;
	if (hover == 1)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_HOVER_UP, arrowX, y + 6, WHITE);
	if (hover == 2)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_HOVER_DOWN, arrowX, y + 19, WHITE);
	// Pressed frames are drawn after the hover frames at the same position, so they end up on top
	// when both apply.
	if (pressedUp != 0)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_PRESSED_UP, arrowX, y + 6, WHITE);
	if (pressedDown != 0)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_PRESSED_DOWN, arrowX, y + 19, WHITE);

	// 2. The colour says whether the player may change the map.
	renderer->textColor = ReplayRecorder::mode != ReplayMode::Play && IsRoomMaster != 0 ? ACTIVE_COLOUR : INACTIVE_COLOUR;
	if (OnSpecialLobby()) {
		// 3. The random map's label over a black box.
		renderer->textColor = GREY;
		const kr::RangeW label = GameTextTable.Text(RANDOM_MAP_TEXT);
		// The label is centred by assuming 8 pixels per unit, then moved 20 to the left. A width
		// of 300 and 10 units start it at x + 90.
		renderer->DrawText(x + (width - 8 * Units(label)) / 2 - 20, y + 25, label.from, label.to, LABEL_FONT);
		renderer->DrawRectI(95, 265, 295, 335, BLACK, true, true, 2);
	} else if (SelectedMap != nullptr) {
		// 4. The map's name and its player count.
		const kr::TempWString players =
			kr::format(GameStringTable.Slot(PLAYER_COUNT_TEXT).Range(), SelectedMap->players);
		// Name and count are joined into one string so that they are centred together; it must
		// live until DrawCentred returns, since only pointers into it are passed on.
		std::wstring label(SelectedMap->name.Data(), SelectedMap->name.Count());
		label.append(players.Data(), players.Count());
		DrawCentred(*renderer, x + width / 2 - 20, y + 25, label.data(), label.data() + label.size());
	} else {
		const kr::RangeW label = GameStringTable.Slot(NO_MAP_TEXT).Range();
		DrawCentred(*renderer, x + width / 2 - 20, y + 25, label.from, label.to);
	}
	// 5. The minimap.
	DrawSelectedMinimap(MINIMAP_X, MINIMAP_Y, MINIMAP_SIZE, MINIMAP_SIZE, WHITE);
}

CBattleType::CBattleType()
{
	id = WIDGET_ID;
	typeCode = TYPE_CODE;
}

void CBattleType::NextType()
{
	// Landing on 1 moves on to 2, and passing 4 wraps to 0. A value of 1 that is already set also
	// steps to 2.
	value += 1;
	if (value == 1)
		value = 2;
	if (value > 4)
		value = 0;
}

void CBattleType::PreviousType()
{
	// The mirror of NextType: 2 drops to 1 and is moved to 0, and 0 drops to -1 and wraps to 4.
	value -= 1;
	if (value == 1)
		value = 0;
	if (value < 0)
		value = 4;
}

int CBattleType::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	// This check comes before everything else, so while the options are locked no message alters
	// the type, the hover or the pressed flags.
	if (LockedRoomOptions != 0)
		return 0;
	const std::int32_t px = MouseX(lParam);
	const std::int32_t py = MouseY(lParam);
	// The bounds are exclusive: with x = 0 and y = 0 the arrows cover columns 186 to 204 and rows
	// 7 to 32, the lower one from row 21.
	const bool inColumn = px > x + 185 && px < x + 205;
	const bool inRows = py > y + 6 && py < y + 33;
	const bool lower = py > y + 20;
	switch (message) {
	case WM_MOUSEMOVE:
		// Inside the column but above or below the arrows, hover keeps its last value; only
		// leaving the column sideways resets it.
		if (!inColumn)
			hover = 0;
		else if (inRows)
			hover = lower ? 2 : 1;
		return 0;
	case WM_LBUTTONDOWN:
		if (!inColumn) {
			pressedUp = 0;
			pressedDown = 0;
		} else if (inRows) {
			pressedUp = lower ? 0 : 1;
			pressedDown = lower ? 1 : 0;
		}
		return 1;
	case WM_LBUTTONUP:
		pressedUp = 0;
		pressedDown = 0;
		if (IsRoomMaster == 0)
			return 0;
		// The lower-right area steps back, anywhere else forward.
		if (px > x + 140 && py >= y + 16)
			PreviousType();
		else
			NextType();
		SettingsChanged();
		return 1;
	case WM_RBUTTONDOWN:
		return 1;
	case WM_RBUTTONUP:
		if (IsRoomMaster == 0)
			return 0;
		PreviousType();
		SettingsChanged();
		return 1;
	default:
		return 0;
	}
}

void CBattleType::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// 1. Grey while the player may not change the type.
	renderer->textColor = LockedRoomOptions == 0 && IsRoomMaster != 0 ? TYPE_ACTIVE_COLOUR : GREY;
	// 2. The arrows.
	const std::int32_t arrowX = x + 185;
	if (hover == 1)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_HOVER_UP, arrowX, y + 6, WHITE);
	if (hover == 2)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_HOVER_DOWN, arrowX, y + 20, WHITE);
	if (pressedUp != 0)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_PRESSED_UP, arrowX, y + 6, WHITE);
	if (pressedDown != 0)
		DrawUiSprite(UiSheet::WaitingRoomBt, FRAME_PRESSED_DOWN, arrowX, y + 20, WHITE);
	// 3. The type's name.
	if (value < 0 || value >= TYPE_COUNT)
		return;
	// The range check above keeps the slot within the five type labels; type 3, for instance,
	// reads slot 211.
	const kr::RangeW label = GameTextTable.Text(FIRST_LABEL + static_cast<std::uint32_t>(value));
	renderer->DrawText(x - 12 + (width - 8 * Units(label)) / 2, y + 24, label.from, label.to, LABEL_FONT);
}
