// The screen builders: each sets the screen globals, clears the widget list, closes the
// scenes that do not belong to its screen, loads the background, places the chat window,
// opens the screen's widgets at their fixed places of the 1024 x 768 design and moves the
// focus to the widget opened last.
#include "Screens/ScreenSwitch.h"

#include <new>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Util/KrSync.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleServices.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/RoomState.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Screens/ChannelRing.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/ReplayDescription.h"
#include "Screens/RoomListWindow.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenDraws.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenScenes.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Widget type codes of the factory.
constexpr std::int32_t EDIT_BOX = 33;
constexpr std::int32_t IMAGE_BUTTON = 34;
constexpr std::int32_t ROOM_USERS = 35;
constexpr std::int32_t DESTINATION_RING = 36;
constexpr std::int32_t NUMBER_BOX = 37;
constexpr std::int32_t MESSAGE_DIALOG = 44;
constexpr std::int32_t QUEST_SELECTOR = 47;
constexpr std::int32_t NOTICE_BOARD = 58;

// Scene slots the builders close.
constexpr std::uint32_t MENU_SCENE_SLOT = 1;
constexpr std::uint32_t RESULT_SCENE_SLOT = 2;

// Screen codes.
constexpr std::int32_t CODE_CHANNEL_SELECT = ' ';
constexpr std::int32_t CODE_LOBBY = '"';
constexpr std::int32_t CODE_ROOM = '#';
constexpr std::int32_t CODE_LAB_SHOP = '&';
constexpr std::int32_t CODE_BATTLE = '\'';
constexpr std::int32_t CODE_LAB = '(';
constexpr std::int32_t CODE_SKILL_LAB = ')';
constexpr std::int32_t CODE_REMODEL = '+';
constexpr std::int32_t CODE_REMODEL_SHOP = ',';
constexpr std::int32_t CODE_GUILD = '-';
constexpr std::int32_t CODE_BASE_SHOP = '.';
constexpr std::int32_t CODE_BASE_LAB = '/';

// The chat notes of the screens: plain system notes of TextTable slots.
constexpr std::uint32_t NOTE_KIND = 38;
constexpr std::uint32_t LOBBY_NOTE = 235;
constexpr std::uint32_t LAB_NOTE = 236;
constexpr std::uint32_t SKILL_LAB_NOTE = 237;
constexpr std::uint32_t BASE_LAB_NOTES[] = {2123, 2124};
// The lab and the skill lab help players below this level.
constexpr std::int32_t HELP_LEVEL_LIMIT = 50;
// The lab shop's count box is bounded by the profile's grade and filled from its luck.
constexpr std::uint32_t SHOP_LIMIT_TOP = 12;
constexpr std::int32_t SHOP_COUNT_MAXIMUM = 2;

// The back button and the button in the lower-right corner that most screens share.
constexpr std::int32_t BACK = 20005;
constexpr std::int32_t BACK_X = 149, BACK_Y = 717, BACK_W = 98, BACK_H = 47;
constexpr std::int32_t CORNER_X = 718, CORNER_Y = 718, CORNER_W = 111, CORNER_H = 42;
constexpr std::int32_t LEAVE = 20001;
// The three buttons under the chat window of the lobbies and rooms.
constexpr std::int32_t CHAT_BUTTONS[] = {20095, 20096, 20097};

// Music.
constexpr int ROOM_TRACK = 7;
constexpr int BATTLE_TRACK = 1;
constexpr int GUILD_SQUARE_TRACK = 2;
constexpr int RANDOM_TRACKS = 13;

// The lobby's chat window places.
struct ChatPlace {
	std::int32_t x, y, width, height;
};
constexpr ChatPlace LOBBY_CHAT = {105, 160, 273, 470};
constexpr ChatPlace TRADE_LOBBY_CHAT = {105, 320, 273, 353};

// The lab's name box holds the design's name in at most this many columns.
constexpr std::uint32_t LAB_NAME_COLUMNS = 16;
constexpr std::uint32_t AMOUNT_COLUMNS = 10;

std::int32_t PlayerLevel() { return UserProfile.level; }

void CloseScene(std::uint32_t slot) { SceneRegistry.Close(slot); }

// The lobbies first close slot 2, the other screens slot 1.
void CloseLobbyScenes()
{
	CloseScene(RESULT_SCENE_SLOT);
	CloseScene(MENU_SCENE_SLOT);
}

void CloseScreenScenes()
{
	CloseScene(MENU_SCENE_SLOT);
	CloseScene(RESULT_SCENE_SLOT);
}

// An open result page stays above the new screen.
void RegisterResultSceneAgain()
{
	if (TheDisplayResult != nullptr)
		TheDisplayResult->Register();
}

void LoadBackground(const char* name) { ScreenBackground.Load(name); }

void AddNote(std::uint32_t slot) { SceneChatView::AddMessage(NOTE_KIND, nullptr, GameTextTable.Text(slot)); }

void PlaceChat(const ChatPlace& place)
{
	StoreChatPlacement();
	SceneChatView::Instance().Place(place.x, place.y, place.width, place.height);
}

CIS* Open(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	return CConsole::CreateAtFront(id, code, x, y, w, h);
}

CIS* OpenBack() { return Open(BACK, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H); }
CIS* OpenCorner(std::int32_t id) { return Open(id, IMAGE_BUTTON, CORNER_X, CORNER_Y, CORNER_W, CORNER_H); }

// The widgets that the factory does not make are linked at the head directly.
template <class Widget, class... Args>
Widget* LinkAtHead(Args... args)
{
	Widget* widget = new (std::nothrow) Widget(args...);
	if (widget == nullptr)
		return nullptr;
	kr::ScopedLock hold(CConsole::lock);
	CConsole::PushFront(widget);
	return widget;
}

template <class Widget>
Widget* LinkAtHeadAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	Widget* widget = LinkAtHead<Widget>();
	if (widget != nullptr) {
		widget->x = x;
		widget->y = y;
		widget->width = w;
		widget->height = h;
	}
	return widget;
}

void FocusHead() { CConsole::MoveFocus(CConsole::Head()); }

CEditBox* OpenEditBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
	std::uint32_t columns)
{
	CEditBox* box = dynamic_cast<CEditBox*>(Open(id, EDIT_BOX, x, y, w, h));
	if (box != nullptr)
		box->line.limit = columns;
	return box;
}

// The user list and the buttons the waiting room and the battle room share. False when one
// cannot be made.
bool OpenRoomCommon()
{
	if (Open(1008, ROOM_USERS, 650, 150, 268, 420) == nullptr)
		return false;
	if (Open(20000, IMAGE_BUTTON, 473, 363, 79, 42) == nullptr)
		return false;
	if (Open(LEAVE, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H) == nullptr)
		return false;
	return true;
}

bool OpenRoomChatButtons()
{
	const std::int32_t xs[] = {659, 754, 849};
	for (std::size_t i = 0; i < 3; ++i)
		if (Open(CHAT_BUTTONS[i], IMAGE_BUTTON, xs[i], 653, 70, 30) == nullptr)
			return false;
	return Open(20007, IMAGE_BUTTON, 746, 586, 78, 28) != nullptr;
}

// A track other than the lobby, room, lab and skill tracks, for the battles that have none
// of their own.
int RandomBattleTrack()
{
	int track = 0;
	do
		track = kr::world().random() % RANDOM_TRACKS;
	while (track == 5 || track == 6 || track == 7 || track == 9);
	return track;
}

// The battle screen's exit button, placed by the HUD's anchor mode.
CIS* OpenExitButton()
{
	std::int32_t x = HudLayout::Item(HudItem::ExitButtonX);
	const std::int32_t mode = HudLayout::Item(HudItem::AnchorMode);
	if (mode == 1)
		x += (ClientSize.width - 1024) / 2;
	else if (mode == 2 || mode == 3)
		x += ClientSize.width - 1024;
	const std::int32_t y = HudLayout::Item(HudItem::ExitButtonY) + ClientSize.height - 768;
	return Open(20098, IMAGE_BUTTON, x, y, HudLayout::Item(HudItem::ExitButtonW),
		HudLayout::Item(HudItem::ExitButtonH));
}

}  // namespace

void LoadChannelIcons()
{
	TraceShellStep("LoadChannelIcons");
	CreateRingIconFrames();
	LoadBackground("main.bmp");
}

void ShowChannelSelectScreen(int state)
{
	TraceShellStep("ShowChannelSelectScreen");
	CloseScene(RESULT_SCENE_SLOT);
	CreateMainMenuScene();
	ScreenState = state;
	ScreenMode = MODE_MENU;
	CConsole::ScreenCode = CODE_CHANNEL_SELECT;
	// The channel-select picture is loaded below; the list is cleared around it.
	CConsole::Clear(false);
	LoadChannelIcons();
	for (std::int32_t& available : RingIconAvailable)
		available = 0;
	Open(48, IMAGE_BUTTON, 478, 630, 69, 32);
	Open(20116, NOTICE_BOARD, 723, 12, 291, 240);
	FocusHead();
}

void BuildMainLobbyScreen()
{
	TraceShellStep("BuildMainLobbyScreen");
	CloseLobbyScenes();
	const bool fromChannelSelect = ScreenState == SCREEN_CHANNEL_SELECT;
	ScreenState = SCREEN_LOBBY;
	ScreenMode = MODE_MENU;
	CConsole::ScreenCode = CODE_LOBBY;
	// Coming from channel select the ring keeps its picture and turns to the destinations
	// by itself; from elsewhere the picture is loaded again and the ring shows the
	// destinations at once.
	CConsole::Clear(!fromChannelSelect);
	if (!fromChannelSelect) {
		LoadChannelIcons();
		ChannelRing.mode = RING_DESTINATION_MODE;
	}
	RestoreChatPlacement();
	for (std::int32_t& available : RingIconAvailable)
		available = 0;
	Open(1009, DESTINATION_RING, 10, 234, 1024, 303);
	Open(20004, IMAGE_BUTTON, 478, 630, 69, 32);
	if (PlayerLevel() == 1 && BeginnerNoticeOnce != 0) {
		CConsole::CreateAppended(20078, MESSAGE_DIALOG, 242, 274, 540, 220);
		BeginnerNoticeOnce = 0;
	}
	LockedRoomOptions = 0;
	FocusHead();
}

void BuildSmallLobbyScreen()
{
	TraceShellStep("BuildSmallLobbyScreen");
	CloseLobbyScenes();
	ScreenState = SCREEN_LOBBY;
	ScreenMode = MODE_SMALL_LOBBY;
	CConsole::ScreenCode = CODE_LOBBY;
	CConsole::Clear(true);
	LoadBackground("slobby.bmp");
	Open(LEAVE, IMAGE_BUTTON, 8, 564, 64, 32);
	LinkAtHead<CWRoomMngr>(357, 124, 298, 350);
	FocusHead();
}

void BuildLobbyScreen(int variant)
{
	TraceShellStep("BuildLobbyScreen");
	CloseLobbyScenes();
	RegisterResultSceneAgain();
	ScreenState = SCREEN_LOBBY;
	ScreenMode = variant == 1 ? MODE_QUEST_LOBBY : MODE_BATTLE_LOBBY;
	CConsole::ScreenCode = CODE_LOBBY;
	CConsole::Clear(true);
	// The lobby scene puts its match button into the widget list: it is made after the
	// list is cleared, so that the clearing does not take the new button with it.
	if (variant == 0)
		CreateLobbyScene();
	if (CurrentChannelKind == SPECIAL_CHANNEL_KIND)
		LoadBackground("QDXlobby.bmp");
	else if (variant == 0 && CurrentChannelKind == BATTLE_CHANNEL_KIND)
		LoadBackground("lobby-battle.bmp");
	else
		LoadBackground("lobby.bmp");
	PlaceChat(LOBBY_CHAT);
	SelectMusicTrack(ROOM_TRACK);
	SpecialRoomFlag = 0;
	Open(LEAVE, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H);
	Open(20002, IMAGE_BUTTON, 744, 626, 82, 28);
	const std::int32_t xs[] = {105, 200, 295};
	for (std::size_t i = 0; i < 3; ++i)
		Open(CHAT_BUTTONS[i], IMAGE_BUTTON, xs[i], 653, 70, 30);
	if (CurrentChannelKind == SPECIAL_CHANNEL_KIND)
		Open(20035, IMAGE_BUTTON, 801, 672, 108, 22);
	LinkAtHead<CWRoomMngr>(630, 124, 319, 488);
	LockedRoomOptions = 0;
	AddNote(LOBBY_NOTE);
	FocusHead();
}

void BuildLabScreen()
{
	TraceShellStep("BuildLabScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_LAB;
	CConsole::Clear(true);
	LoadBackground("lab.BMP");
	RestoreChatPlacement();
	CEditBox* name = OpenEditBox(36, 718, 330, 192, 32, LAB_NAME_COLUMNS);
	if (name == nullptr)
		return;
	const kr::RangeW designName = LabCurrentDesignName();
	name->SetText(designName.from, designName.to);
	if (OpenBack() == nullptr)
		return;
	if (CurrentChannelKind != SPECIAL_CHANNEL_KIND && OpenCorner(20009) == nullptr)
		return;
	const std::int32_t set = Config.curUnitDeck;
	if ((set == 1 || set == 2) && !AssemblySetUsable[set]) {
		Config.curUnitDeck = 0;
		ResetLabDesignView();
	}
	if (PlayerLevel() < HELP_LEVEL_LIMIT)
		AddNote(LAB_NOTE);
	FocusHead();
	ResetLabPartLists();
	BuildLabPartLists();
	// --- the lab screen: its object (made once) takes the rebuilt lists: the chosen rows,
	// the marks and the set's previews follow the current design.
	CreateLabScreen();
	LabState::FollowLists();
	if (LabState::labScreen != nullptr)
		LabState::labScreen->RebuildPreviews();
}

void BuildRemodelScreen()
{
	TraceShellStep("BuildRemodelScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_REMODEL;
	CConsole::Clear(true);
	LoadBackground("remodel.BMP");
	if (OpenBack() == nullptr)
		return;
	const bool backToResourceShop = RemodelFromResourceShop != 0;
	RemodelFromResourceShop = 0;
	if (OpenCorner(backToResourceShop ? 20012 : 20010) == nullptr)
		return;
	FocusHead();
}

void BuildResourceShopScreen()
{
	TraceShellStep("BuildResourceShopScreen");
	ResetResourceList();
	BuildResourceList();
	ResetResourceShopSelection();
	CloseScreenScenes();
	ScreenState = SCREEN_RESOURCE_SHOP;
	ScreenMode = MODE_MENU;
	CConsole::ScreenCode = CODE_REMODEL;
	CConsole::Clear(true);
	LoadBackground("resource-shop.BMP");
	if (OpenBack() == nullptr || OpenCorner(20011) == nullptr)
		return;
	FocusHead();
}

void BuildGuildScreen()
{
	TraceShellStep("BuildGuildScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_GUILD;
	CConsole::Clear(true);
	LoadBackground("Guild.bmp");
	if (!CreateGuildButtons() || OpenBack() == nullptr)
		return;
	FocusHead();
}

void BuildWaitingRoomScreen()
{
	TraceShellStep("BuildWaitingRoomScreen");
	CloseScreenScenes();
	RegisterResultSceneAgain();
	ScreenState = SCREEN_WAITING_ROOM;
	ScreenMode = MODE_QUEST_LOBBY;
	CConsole::ScreenCode = CODE_ROOM;
	CConsole::Clear(true);
	LoadBackground("WAITINGROOM.bmp");
	RestoreChatPlacement();
	LoadQuestCatalogue();
	if (!OpenRoomCommon())
		return;
	if (Open(20092, QUEST_SELECTOR, 121, 179, 262, 32) == nullptr || !OpenRoomChatButtons())
		return;
	FocusHead();
}

void BuildExchangeShopScreen()
{
	TraceShellStep("BuildExchangeShopScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_LAB;
	CConsole::Clear(true);
	LoadBackground("exchange-shop.BMP");
	RestoreChatPlacement();
	if (Open(LEAVE, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H) == nullptr)
		return;
	if (OpenEditBox(40, 260, 670, 146, 32, AMOUNT_COLUMNS) == nullptr)
		return;
	FocusHead();
}

void BuildBattleRoomScreen()
{
	TraceShellStep("BuildBattleRoomScreen");
	CloseScreenScenes();
	RegisterResultSceneAgain();
	ScreenState = SCREEN_WAITING_ROOM;
	ScreenMode = MODE_BATTLE_LOBBY;
	CConsole::ScreenCode = CODE_ROOM;
	CConsole::Clear(true);
	const bool replayRoom = ReplayRecorder::mode == ReplayMode::Play;
	LoadBackground(replayRoom ? "Replay.BMP" : "bWAITINGROOM.bmp");
	RestoreChatPlacement();
	LoadMapCatalogue();
	if (replayRoom) {
		if (LinkAtHead<CReplayDesc>() == nullptr)
			return;
		if (Open(20015, IMAGE_BUTTON, 349, 186, 21, 19) == nullptr)
			return;
		ReleaseSelectedMap();
	} else {
		if (Open(CNumBox::ROOM_SPINNER, NUMBER_BOX, 188, 146, 64, 32) == nullptr)
			return;
		if (LinkAtHeadAt<CBattleSel>(100, 385, 290, 60) == nullptr)
			return;
		if (Open(CNumBox::ROOM_CHECK_1, NUMBER_BOX, 192, 271, 19, 18) == nullptr)
			return;
		if (Open(CNumBox::ROOM_CHECK_2, NUMBER_BOX, 245, 311, 19, 18) == nullptr)
			return;
		CBattleType* type = LinkAtHeadAt<CBattleType>(130, 215, 210, 37);
		if (type == nullptr)
			return;
		type->value = 0;
	}
	if (!OpenRoomCommon())
		return;
	if (!OpenRoomChatButtons())
		return;
	FocusHead();
}

void BuildSkillLabScreen()
{
	TraceShellStep("BuildSkillLabScreen");
	CloseScreenScenes();
	ScreenState = SCREEN_SKILL_LAB;
	ScreenMode = MODE_MENU;
	CConsole::ScreenCode = CODE_SKILL_LAB;
	CConsole::Clear(true);
	LoadBackground("skilllab.BMP");
	RestoreChatPlacement();
	if (PlayerLevel() < HELP_LEVEL_LIMIT)
		AddNote(SKILL_LAB_NOTE);
	if (OpenBack() == nullptr)
		return;
	FocusHead();
	CurrentSkillDeck().LoadTreeTextures();
}

void BuildRemodelShopScreen()
{
	TraceShellStep("BuildRemodelShopScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_REMODEL_SHOP;
	CConsole::Clear(true);
	LoadBackground("GSHOP.bmp");
	if (OpenBack() == nullptr || OpenCorner(20011) == nullptr)
		return;
	FocusHead();
}

void BuildLabShopScreen()
{
	TraceShellStep("BuildLabShopScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_LAB_SHOP;
	CConsole::Clear(true);
	LoadBackground("GSHOP.bmp");
	RestoreChatPlacement();
	if (OpenBack() == nullptr)
		return;
	CNumBox* count = dynamic_cast<CNumBox*>(Open(CNumBox::PRESETS, NUMBER_BOX, 613, 248, 147, 32));
	if (count == nullptr)
		return;
	// A negative grade counts as above the top.
	const bool limited = static_cast<std::uint32_t>(UserProfile.grade) <= SHOP_LIMIT_TOP;
	const std::int32_t maximum = limited ? SHOP_COUNT_MAXIMUM : 0;
	const std::int32_t wanted = UserProfile.luck;
	count->bound = maximum;
	count->value = wanted < maximum ? wanted : maximum;
	if (CurrentChannelKind != SPECIAL_CHANNEL_KIND && OpenCorner(20008) == nullptr)
		return;
	FocusHead();
}

void BuildBaseShopScreen()
{
	TraceShellStep("BuildBaseShopScreen");
	CloseScreenScenes();
	ScreenState = SCREEN_BASE_SHOP;
	ScreenMode = MODE_MENU;
	CConsole::ScreenCode = CODE_BASE_SHOP;
	CConsole::Clear(true);
	LoadBackground("base-shop.bmp");
	if (OpenBack() == nullptr || OpenCorner(20014) == nullptr)
		return;
	FocusHead();
}

void BuildBaseLabScreen()
{
	TraceShellStep("BuildBaseLabScreen");
	CloseScreenScenes();
	CConsole::ScreenCode = CODE_BASE_LAB;
	CConsole::Clear(true);
	LoadBackground("base-lab.bmp");
	BuildBaseLabLists();
	if (OpenBack() == nullptr || OpenCorner(20013) == nullptr)
		return;
	for (std::uint32_t slot : BASE_LAB_NOTES)
		AddNote(slot);
	FocusHead();
}

void BuildMultiExShopScreen()
{
	TraceShellStep("BuildMultiExShopScreen");
	CConsole::ScreenCode = CODE_LAB;
	CConsole::Clear(true);
	LoadBackground("multi-ex-shop.bmp");
	RestoreChatPlacement();
	CConsole::roomSettingsTick = 0;
	if (Open(LEAVE, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H) == nullptr)
		return;
	if (OpenEditBox(40, 260, 670, 146, 32, AMOUNT_COLUMNS) == nullptr)
		return;
	FocusHead();
	if (TheMultiExchangeShop != nullptr)
		TheMultiExchangeShop->RefreshOwnName();
}

void BuildXLobbyScreen()
{
	TraceShellStep("BuildXLobbyScreen");
	CConsole::ScreenCode = CODE_LOBBY;
	CConsole::Clear(true);
	LoadBackground("xlobby.bmp");
	PlaceChat(TRADE_LOBBY_CHAT);
	CConsole::roomSettingsTick = 0;
	Open(LEAVE, IMAGE_BUTTON, BACK_X, BACK_Y, BACK_W, BACK_H);
	Open(20002, IMAGE_BUTTON, 744, 626, 82, 28);
	LinkAtHead<CWRoomMngr>(630, 124, 319, 488);
	if (ExchangeLobbyNoticePending != 0)
		CConsole::CreateAppended(20075, MESSAGE_DIALOG, 192, 224, 640, 320);
	if (CConsole::Head() != nullptr)
		FocusHead();
	AddNote(LOBBY_NOTE);
}

void BuildBattleScreen()
{
	TraceShellStep("BuildBattleScreen");
	CloseScreenScenes();
	// The field is entered: the status box of the entry goes.
	StatusMessageBoxFlag = 0;
	// A new battle starts with nothing selected and the timer's two counters at 0.
	for (std::int32_t& id : SelectedIds)
		id = 0;
	BattleTimer.killA = 0;
	BattleTimer.killB = 0;
	CConsole::ScreenCode = CODE_BATTLE;
	CConsole::Clear(true);
	RestoreChatPlacement();
	MinimiseChatWindow();
	if (ScreenState == SCREEN_GUILD_SQUARE && !CreateStatusBarButtons())
		return;
	if (OpenExitButton() == nullptr)
		return;
	CurrentSkillDeck().LoadTreeTextures();
	int track = 0;
	if (ScreenState == SCREEN_BATTLE && ScreenMode == 1)
		track = BATTLE_TRACK;
	else if ((ScreenState == SCREEN_BATTLE && ScreenMode == 3) || ScreenState == SCREEN_GUILD_SQUARE)
		track = GUILD_SQUARE_TRACK;
	else
		track = RandomBattleTrack();
	SelectMusicTrack(track);
}
