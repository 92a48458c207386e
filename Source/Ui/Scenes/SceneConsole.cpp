/*
 * Draws the bottom scene and handles its keys. SceneConsole::Draw first draws what ScreenState
 * selects, a battle frame, the guild square or a menu screen, and then the widget list, so widgets
 * lie on top. Within a battle frame the camera moves first, the world is rendered next and the
 * console pieces go over it. The key handlers act on shared state: the widget list by id, ChatMode
 * and the screenshot flag. The skill box takes its mode and position from Config, whose values are
 * repaired before they are used.
 */
#include "Screens/ScreenSwitch.h"
#include "Ui/Scenes/SceneConsole.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/LocalForces.h"
#include "Fs/BattleServices.h"
#include "Net/Requests.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenDraws.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/FrameMeters.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/Camera.h"
#include "World/View/MinimapAlerts.h"

// The one pulse state of the watt bar; DrawResourceBar steps it and puts its alpha into the bar's
// colour.
ResourceBarPulse ResourceBarAlpha;

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t NOTICE_MS = 500;
constexpr std::int32_t SELECTION_LIMIT = 30;

// The windows Esc closes, by widget id.
constexpr std::int32_t ITEM_SEARCH_POPUP = 20123;
constexpr std::int32_t ROOM_ENTERED_NOTE = 20115;
constexpr std::int32_t ROOM_ENTERED_NOTE_BOX = 46;
constexpr std::int32_t CHAT_INPUT_LINE = 32;
constexpr std::int32_t GUILD_INVITATION = 20057;
constexpr std::int32_t PASSWORD_DIALOG = 20063;
constexpr std::int32_t PASSWORD_BOX = 38;
constexpr std::int32_t SEARCH_FIRST_BOX = 42;
constexpr std::int32_t SEARCH_SECOND_BOX = 43;
constexpr std::int32_t SEARCH_THIRD_BOX = 44;
constexpr std::int32_t SEARCH_DIALOG = 20064;
constexpr std::int32_t INVITE_DIALOG = 20055;
constexpr std::int32_t INVITE_NAME_BOX = 41;
constexpr std::int32_t INVITE_USER_LIST = 20102;
constexpr std::int32_t SYSTEM_MENU = 20054;
constexpr std::int32_t SYSTEM_MENU_WIDTH = 182;
constexpr std::int32_t SYSTEM_MENU_HEIGHT = 142;

// Text slots of the chat-mode notices.
constexpr std::uint32_t TEAM_CHAT_ON_SLOT = 2017;
constexpr std::uint32_t TEAM_CHAT_OFF_SLOT = 2018;
constexpr std::uint32_t F8_MODE_ON_SLOT = 218;
constexpr std::uint32_t F8_MODE_OFF_SLOT = 219;
constexpr std::uint8_t CHAT_TEAM = 1;
constexpr std::uint8_t CHAT_F8 = 2;

// The skill box.
constexpr std::int32_t SKILL_BOX_HIDDEN = 0;
constexpr std::int32_t SKILL_BOX_FULL = 1;
constexpr std::int32_t SKILL_BOX_SMALL = 2;
// Values of Config.skillMinBox: the small box runs along x or along y.
constexpr std::int32_t SMALL_BOX_ACROSS = 1;
constexpr std::int32_t SMALL_BOX_DOWN = 2;
constexpr float SMALL_BOX_SCALE = 0.72f;
constexpr float SMALL_ICON_SCALE = 0.7f;
// The distance between skill icons at full size; the small box scales it by 0.72, to about 31
// pixels.
constexpr std::int32_t ICON_PITCH = 43;
constexpr std::int32_t RESTORE_BUTTON_RIGHT = 58;
constexpr std::int32_t RESTORE_BUTTON_Y = 12;

constexpr std::uint32_t AMOUNT_TEXT_COLOUR = 0xFF4E4E4E;
constexpr std::uint32_t AMOUNT_FONT = 1;

// White at the given alpha: 150 gives 0x96FFFFFF. Alpha must fit in eight bits, as higher bits are
// shifted out.
constexpr std::uint32_t WithAlpha(std::uint32_t alpha) { return alpha << 24 | 0x00FFFFFF; }

// The three console pieces along the bottom edge.
void DrawConsoleBar()
{
	const std::int32_t y = HudLayout::PanelY();
	DrawUiSprite(UiSheet::FconNew, 0, HudLayout::PanelOriginX(), y);
	DrawUiSprite(UiSheet::FconNew, 1, HudLayout::MiddlePanelX(), y);
	DrawUiSprite(UiSheet::FconNew, 2, HudLayout::RightPanelX(), y);
}

void RenderWorld()
{
	if (RendererInstance != nullptr)
		RendererInstance->RenderScene();
}

// The guild square shows the world too, so the camera is updated before rendering as in
// DrawBattleFrame, but it gets the guild plate instead of the watt bar and the skill box.
void DrawGuildSquare()
{
	ScrollCameraByEdge();
	CameraUpdate();
	RenderWorld();
	DrawConsoleBar();
	DrawUiSprite(UiSheet::FconInfo2, 0, HudLayout::AnchoredX(HudItem::UnitPanelX),
		HudLayout::AnchoredY(HudItem::UnitPanelY));
	DrawUiSprite(UiSheet::GuildPlate, 0, HudLayout::AnchoredX(HudItem::GuildPlateX),
		HudLayout::AnchoredY(HudItem::GuildPlateY));
	UiSpriteSet.status.Draw(0, 0, 1, 1, 255, 0, 0);
	DrawStatusScreen();
}

// The status panel keeps its summary for an object of another player that the focus holds.
bool FocusHoldsForeignObject()
{
	if (FocusObjectId == 0)
		return false;
	// Taken before FindObject and held until return, so it spans both the lookup and the read of
	// the owner.
	const ObjectListGuard hold;
	const cObject* focus = FindObject(FocusObjectId);
	// An id that no longer finds an object counts as not foreign.
	return focus != nullptr && focus->owner != LocalPlayerId;
}

void DrawResourceBar(std::uint32_t now)
{
	// Stepped before the renderer check, so the pulse keeps running while there is nothing to draw
	// with.
	ResourceBarAlpha.Step(now);
	if (RendererInstance == nullptr)
		return;
	const std::int32_t barWidth = HudLayout::WattBarWidth(PlayerWatt, PlayerMaxWatt);
	const std::int32_t x0 = HudLayout::AnchoredX(HudItem::WattBarX);
	const std::int32_t y0 = HudLayout::AnchoredY(HudItem::WattBarY);
	// The pulse changes the top byte only; the bar's RGB part stays constant.
	const std::uint32_t colour = static_cast<std::uint32_t>(ResourceBarAlpha.alpha) << 24 | 0x0087F0B4;
	RendererInstance->DrawRectI(x0, y0, x0 + barWidth, y0 + HudLayout::Item(HudItem::WattBarH), colour, true, false,
		BLEND_BY_ALPHA);
}

// The icons of the equipped skills; the icon buttons show them unless the box is dragged.
template <typename Place>
void DrawSkillIcons(std::uint32_t colour, float scale, Place place)
{
	// Zero means no drag is going on; the icon buttons show the icons then, and drawing here would
	// show them twice.
	if (SkillBoxDragging == 0)
		return;
	const SkillDeck& deck = CurrentSkillDeck();
	for (std::int32_t i = 0; i < SkillDeck::SLOTS; ++i) {
		// A slot without points is skipped but keeps its place, because place works from the slot
		// number: with slots 0 and 2 filled, a gap stays at slot 1.
		if (deck.SkillPointsAt(i) == 0)
			continue;
		const auto [x, y] = place(i);
		DrawUiSprite(UiSheet::SkillIcon, static_cast<std::uint32_t>(i), x, y, colour, scale, scale);
	}
}

// The whole part of 27 + 0.72 x 43i, in integers (the device leaves the FPU in single
// precision).
std::int32_t SmallIconOffset(std::int32_t i) { return 27 + (72 * ICON_PITCH * i) / 100; }

void DrawSkillBox()
{
	// The cases below use the Config positions unchecked. Repairing on every draw also catches a
	// box left outside after the client area shrank.
	RepairSkillBoxSettings(ClientSize.width, ClientSize.height);
	const UiSheet sheet = UiSheet::SkillDeck;
	switch (Config.skillBoxMode) {
	case SKILL_BOX_FULL: {
		const std::int32_t x = Config.skillBoxX;
		const std::int32_t y = Config.skillBoxY;
		// Alpha 0x7D is 125, as for the small box's body; the icons get 0x64, which is 100, as in
		// the small box.
		const std::uint32_t colour = 0x7DFFFFFF;
		DrawUiSprite(sheet, 1, x, y, colour);
		DrawUiSprite(sheet, 2, x, y + 19, colour);
		DrawUiSprite(sheet, 3, x + 19, y, colour);
		DrawUiSprite(sheet, 4, x + 40, y, colour);
		DrawUiSprite(sheet, 5, x + 173, y, colour);
		DrawUiSprite(sheet, 6, x + 388, y, colour);
		DrawSkillIcons(0x64FFFFFF, 1.0f, [&](std::int32_t i) {
			return std::pair{x + 43 + ICON_PITCH * i, y + 4};
		});
		break;
	}
	case SKILL_BOX_SMALL: {
		const std::int32_t x = Config.skillMinBoxX;
		const std::int32_t y = Config.skillMinBoxY;
		const std::uint32_t cap = WithAlpha(150);
		const std::uint32_t body = WithAlpha(125);
		const float s = SMALL_BOX_SCALE;
		// The repair above has turned a 0 into 1, so only values other than 1 and 2 draw nothing.
		if (Config.skillMinBox == SMALL_BOX_ACROSS) {
			DrawUiSprite(sheet, 1, x, y, cap, s, s);
			DrawUiSprite(sheet, 0, x, y + 11, cap, s, s);
			// The spacing of the longer pieces is the full box's times 0.72, rounded: 133 becomes
			// 96 (23 to 119) and 215 becomes 155 (119 to 274).
			DrawUiSprite(sheet, 3, x + 11, y, body, s, s);
			DrawUiSprite(sheet, 4, x + 23, y, body, s, s);
			DrawUiSprite(sheet, 5, x + 119, y, body, s, s);
			DrawUiSprite(sheet, 6, x + 274, y, body, s, s);
			// Slot 3 lands at x + 27 + 9288 / 100 = x + 119.
			DrawSkillIcons(WithAlpha(100), SMALL_ICON_SCALE, [&](std::int32_t i) {
				return std::pair{x + SmallIconOffset(i), y + 3};
			});
		} else if (Config.skillMinBox == SMALL_BOX_DOWN) {
			DrawUiSprite(sheet, 1, x, y, cap, s, s);
			DrawUiSprite(sheet, 0, x + 11, y, cap, s, s);
			// The offsets 11, 23, 119 and 274 now run down y, with sprites 10, 7, 8 and 9 in place
			// of 3, 4, 5 and 6.
			DrawUiSprite(sheet, 10, x, y + 11, body, s, s);
			DrawUiSprite(sheet, 7, x, y + 23, body, s, s);
			DrawUiSprite(sheet, 8, x, y + 119, body, s, s);
			DrawUiSprite(sheet, 9, x, y + 274, body, s, s);
			DrawSkillIcons(WithAlpha(100), SMALL_ICON_SCALE, [&](std::int32_t i) {
				return std::pair{x + 3, y + SmallIconOffset(i)};
			});
		}
		break;
	}
	// A hidden box leaves only the button that restores it. Its x is counted from the right edge,
	// 966 at a width of 1024, and sprite 1 shows while it is hovered.
	case SKILL_BOX_HIDDEN:
		DrawUiSprite(UiSheet::SkillShortcutBt, SkillRestoreHover != 0 ? 1 : 0, ClientSize.width - RESTORE_BUTTON_RIGHT,
			RESTORE_BUTTON_Y, WithAlpha(155));
		break;
	default:
		break;
	}
}

// Shows PlayerWatt as it is, while the bar's width is clamped, so an amount above the maximum is
// still readable here.
void DrawResourceAmount()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const ResourceAmountText amount = FormatResourceAmount(PlayerWatt);
	renderer->Begin2D();
	renderer->textColor = AMOUNT_TEXT_COLOUR;
	renderer->DrawTextA(HudLayout::AnchoredX(HudItem::WattNumberX), HudLayout::AnchoredY(HudItem::WattNumberY),
		amount.text, AMOUNT_FONT);
}

void DrawBattleFrame()
{
	// The world.
	UpdateBattleCommandState();
	ScrollCameraByEdge();
	// The camera must be up to date before RenderWorld, or the world would be drawn from the
	// previous position.
	CameraUpdate();
	RenderWorld();
	TheVoice().Load();
	LoadPendingVoiceSets();
	MinimapAlerts.Draw();
	// The console over it.
	DrawConsoleBar();
	const std::uint32_t now = kr::world().tickCount();
	// The mode is chosen right before drawing, so a change of focus shows in the same frame.
	UnitStateDisplay.ChooseMode(FocusHoldsForeignObject());
	UnitStateDisplay.Draw();
	DrawResourceBar(now);
	UiSpriteSet.userInfoTime.Draw(0, 0, 1, 1, 255, 0, 0);
	// Item gives the design position without a shift, because this meter stays at the top left on
	// every client size.
	DrawIdleMeter(HudLayout::Item(HudItem::IdleMeterX), HudLayout::Item(HudItem::IdleMeterY));
	DrawSkillBox();
	DrawResourceAmount();
}

void DrawMenuScreen(int state)
{
	DrawScreenBackground();
	switch (state) {
	case SCREEN_LAB: DrawLabScreen(); break;
	case SCREEN_LAB_SHOP: DrawLabShopScreen(); break;
	case SCREEN_SKILL_LAB: CurrentSkillDeck().Draw(); break;
	// Screens held by pointer may not exist yet; then the background alone is shown.
	case SCREEN_MULTI_EXCHANGE_SHOP:
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->Draw();
		break;
	case SCREEN_REMODEL:
		if (TheRemodelScreen != nullptr)
			TheRemodelScreen->Draw();
		break;
	case SCREEN_REMODEL_SHOP: DrawRemodelShopScreen(); break;
	case SCREEN_GUILD: DrawGuildScreen(); break;
	case SCREEN_RESOURCE_SHOP:
		if (TheResourceShopScreen != nullptr)
			TheResourceShopScreen->Draw();
		break;
	case SCREEN_EXCHANGE_SHOP:
		if (TheExchangeShop != nullptr)
			TheExchangeShop->Draw();
		break;
	case SCREEN_BASE_SHOP: DrawBaseShopScreen(); break;
	case SCREEN_BASE_LAB: DrawBaseLabScreen(); break;
	default: break;  // channel select, lobby and waiting room: the background only
	}
}

// Esc: the first open window of the list closes, else the system menu takes the key or
// opens.
void CloseTopWindow()
{
	// One key press closes one window, even when several are open. The order of these tests is the
	// priority, so a new window must be placed where it should yield to those above it.
	if (CConsole::Find(ITEM_SEARCH_POPUP) != nullptr) {
		CConsole::Destroy(ITEM_SEARCH_POPUP);
	} else if (CConsole::Find(ROOM_ENTERED_NOTE) != nullptr) {
		// The box is a widget of its own and would stay in the list if only the note were
		// destroyed.
		CConsole::Destroy(ROOM_ENTERED_NOTE);
		CConsole::Destroy(ROOM_ENTERED_NOTE_BOX);
	} else if (CConsole::Find(CHAT_INPUT_LINE) != nullptr) {
		CConsole::Unlink(CHAT_INPUT_LINE);  // the one chat line is kept, never deleted
	} else if (CConsole::Find(GUILD_INVITATION) != nullptr) {
		CConsole::Destroy(GUILD_INVITATION);
	} else if (CConsole::Find(PASSWORD_DIALOG) != nullptr) {
		CConsole::Destroy(PASSWORD_BOX);
		CConsole::Destroy(PASSWORD_DIALOG);
		// Cleared together with the dialog, so that no join stays marked as waiting for a
		// password.
		JoinPasswordPending = 0;
	} else if (CConsole::Find(SEARCH_FIRST_BOX) != nullptr) {
		// The search windows are recognised by their first box, not by the dialog, so all four
		// must go together.
		CConsole::Destroy(SEARCH_FIRST_BOX);
		CConsole::Destroy(SEARCH_SECOND_BOX);
		CConsole::Destroy(SEARCH_THIRD_BOX);
		CConsole::Destroy(SEARCH_DIALOG);
	} else if (CConsole::Find(INVITE_DIALOG) != nullptr) {
		CConsole::Destroy(INVITE_DIALOG);
		CConsole::Destroy(INVITE_NAME_BOX);
		CConsole::Destroy(INVITE_USER_LIST);
	} else if (CIS* menu = CConsole::Find(SYSTEM_MENU)) {
		// The menu is not destroyed here; it gets the Esc key and handles it itself.
		menu->OnMessage(MainWindow, WM_KEYDOWN, VK_ESCAPE, 1);
	} else {
		// Centres the menu: at 1024 x 768 it opens at (421, 313).
		OpenSystemMenu((ClientSize.width - SYSTEM_MENU_WIDTH) / 2, (ClientSize.height - SYSTEM_MENU_HEIGHT) / 2);
	}
}

void ToggleTeamChat()
{
	// With ScreenMode 0 the toggle works on every screen except the guild square; with any other
	// value only in the waiting room.
	const bool chatModeLocked = ScreenMode != 0 && ScreenState != SCREEN_WAITING_ROOM;
	if (chatModeLocked || ScreenState == SCREEN_GUILD_SQUARE)
		return;
	SetTeamChat(ChatMode != CHAT_TEAM);
	// ChatMode is read again after SetTeamChat, so the notice names the mode now in force.
	ShowNotice(NOTICE_MS, GameTextTable.CText(ChatMode == CHAT_TEAM ? TEAM_CHAT_ON_SLOT : TEAM_CHAT_OFF_SLOT));
}

void ToggleF8Mode()
{
	// ChatMode holds a single mode, so switching this one on replaces team chat, and switching it
	// off goes to 0, not back to team chat.
	if (ChatMode != CHAT_F8) {
		ChatMode = CHAT_F8;
		ShowNotice(NOTICE_MS, GameTextTable.CText(F8_MODE_ON_SLOT));
	} else {
		ChatMode = 0;
		ShowNotice(NOTICE_MS, GameTextTable.CText(F8_MODE_OFF_SLOT));
	}
}

}  // namespace

// Picks the panel mode from the focus and the selection count: 1 for a single unit, 3 to 5 for
// groups of growing size. Mode 2 is never set here; it survives a foreign focus or a single
// selection, and a group mode replaces it.
void UpdateUnitPanelMode(UnitPanelState& panel, bool foreignFocus, std::int32_t selected, bool portraitSetting,
	std::uint32_t now)
{
	constexpr std::int32_t SINGLE = 1;
	constexpr std::int32_t BATTLE_SET = 2;
	// A foreign focus wins over the selection and leaves the tick alone.
	if (foreignFocus) {
		if (panel.mode != BATTLE_SET)
			panel.mode = SINGLE;
		return;
	}
	if (selected == 1) {
		if (panel.mode != SINGLE)
			panel.tick = now;
		if (panel.mode != BATTLE_SET)
			panel.mode = SINGLE;
		return;
	}
	// With portraits on, an empty selection keeps the last mode and tick; with portraits off, a
	// count of 0 goes on to mode 5.
	if (portraitSetting && selected == 0)
		return;
	// Without portraits every other count shows the largest group panel.
	std::int32_t target = 5;
	if (portraitSetting && selected <= 3)
		target = 3;
	else if (portraitSetting && selected <= 8)
		target = 4;
	// The tick restarts only when the group mode changes: with portraits on, going from 3 to 4
	// units moves mode 3 to 4 and restarts it, while a fifth unit does not.
	if (panel.mode != target)
		panel.tick = now;
	panel.mode = target;
}

// Moves alpha by at most one step of 10 per call, and only once 100 ms have passed. Lost time is
// not made up: after 350 ms it still moves one step.
void ResourceBarPulse::Step(std::uint32_t now)
{
	constexpr std::int32_t STEP_MS = 100;
	constexpr std::int32_t STEP = 10;
	constexpr std::int32_t TOP = 240;
	constexpr std::int32_t BOTTOM = 180;
	// A tick behind the last step (the first frame, or a clock set back) starts afresh.
	const std::int32_t elapsed = static_cast<std::int32_t>(now - tick);
	// The signed difference also holds across the tick count's wrap: from 0xFFFFFFF0 to 0x54 is
	// 100 ms.
	if (!started || elapsed < 0) {
		started = true;
		tick = now;
		return;
	}
	if (elapsed < STEP_MS)
		return;
	tick = now;
	alpha += rising ? STEP : -STEP;
	// The direction turns after a limit is passed, not at it: a rising 240 still goes to 250, and
	// a falling 180 to 170.
	if (alpha > TOP)
		rising = false;
	else if (alpha < BOTTOM)
		rising = true;
}

// Writes usable values back into Config. Both edges count as inside; an x outside goes to the
// middle and a y outside to the top, so at 1024 x 768 a box at (1500, -5) moves to (512, 0).
void RepairSkillBoxSettings(std::int32_t clientWidth, std::int32_t clientHeight)
{
	const auto repairX = [clientWidth](std::int32_t& x) {
		if (x < 0 || x > clientWidth)
			x = clientWidth / 2;
	};
	const auto repairY = [clientHeight](std::int32_t& y) {
		if (y < 0 || y > clientHeight)
			y = 0;
	};
	repairX(Config.skillBoxX);
	repairX(Config.skillMinBoxX);
	repairY(Config.skillBoxY);
	repairY(Config.skillMinBoxY);
	// 0 is neither direction, and the small box would not be drawn at all.
	if (Config.skillMinBox == 0)
		Config.skillMinBox = 1;
}

ResourceAmountText FormatResourceAmount(std::int32_t amount)
{
	// The buffer holds the longest int32 text, so nothing is ever cut.
	ResourceAmountText out;
	// Pads with spaces to four characters, so 75 gets two in front; 12345 keeps all its digits.
	std::snprintf(out.text, sizeof out.text, "%4d", static_cast<int>(amount));
	return out;
}

void DrawConsoleScreen()
{
	// While the result scene exists the screen is left out, but SceneConsole::Draw still draws the
	// widgets.
	if (GetDisplayResultScene() != nullptr)
		return;
	switch (ScreenState) {
	case SCREEN_BATTLE: DrawBattleFrame(); break;
	case SCREEN_GUILD_SQUARE: DrawGuildSquare(); break;
	default: DrawMenuScreen(ScreenState); break;
	}
}

void SceneConsole::Draw()
{
	TraceShellStep("SceneConsole::Draw");
	DrawConsoleScreen();
	SweepAndDrawWidgets();
}

// True means the key was taken, even if it had no effect, as when F3 is pressed in the guild
// square.
bool SceneConsole::OnKeyDown(std::uint32_t key)
{
	switch (key) {
	case VK_ESCAPE: CloseTopWindow(); return true;
	case VK_F1: ToggleChatWindow(); return true;
	case VK_F3: ToggleTeamChat(); return true;
	case VK_F8: ToggleF8Mode(); return true;
	default: return false;
	}
}

bool SceneConsole::OnKeyUp(std::uint32_t key)
{
	constexpr std::uint32_t KEYPAD_MULTIPLY = 0x6A;
	if (key != KEYPAD_MULTIPLY)
		return false;
	// Only raises the flag; ScreenShot::DrawServerClock adds the server time while it is set.
	ScreenShotObject.requested = 1;
	return true;
}
