#pragma once
// The interface sprite sheets: the fixed set of bitmaps that every older widget, dialog,
// console element and menu screen draws from, each loaded once after login into a slot of
// its own and cut into numbered frames. Callers name a sheet and draw frame n of it; a
// sheet whose bitmap was missing stays empty and every draw of it does nothing.
#include <cstdint>

#include "Render/Images/G3DTexture.h"
#include "Render/Images/G3DTiledPicture.h"

// The sheets in load order; the comment is the bitmap's file name, which is the name the
// drawing code of the other screens is written against.
enum class UiSheet : std::uint32_t {
	MainBt,          // "Main-bt.bmp"
	FconNew,         // "fcon-new.bmp"
	ShopBt1,         // "shop-bt-1.bmp"
	ShopBt2,         // "shop-bt-2.bmp"
	LabBt1,          // "lab-bt-1.bmp"
	LabBt2,          // "lab-bt-2.BMP"
	PartListBt,      // "부품목록-bt.BMP"
	LabBt3,          // "lab-bt-3.BMP"
	LabList1,        // "lab-list-1.BMP"
	LabList2,        // "lab-list-2.BMP"
	LobbyBt,         // "lobby-bt.BMP"
	WaitingRoomBt,   // "waitingroom-bt.BMP"
	SkillBt1,        // "skill-bt-1.BMP"
	SkillBt2,        // "skill-bt-2.BMP"
	RemodelBt,       // "remodel-bt.BMP"
	GameBt1,         // "game-bt-1.BMP"
	GameBt2,         // "game-bt-2.BMP"
	GameBt2_2,       // "game-bt-2-2.BMP"
	ChatingIcon,     // "chating-icon.BMP"
	Popup1,          // "popup-1.BMP"
	SellBt,          // "sell-bt.BMP"
	ShopList1,       // "shop-list-1.BMP"
	ShopList2,       // "shop-list-2.BMP"
	FconExit,        // "fcon-exit.BMP"
	ExShopBt,        // "ex-shop-bt.BMP"
	PwrLine,         // "pwr-line.bmp"
	DfsLine,         // "dfs-line.bmp"
	BaseLine,        // "base-line.bmp"
	CurseLine,       // "curse-line.bmp"
	PwrSelect,       // "pwr-select.BMP"
	DfsSelect,       // "dfs-select.BMP"
	MbSelect,        // "mb-select.BMP"
	CurseSelect,     // "curse-select.BMP"
	EtcSelect,       // "etc-select.BMP"
	SkillSelect,     // "skill-select.BMP"
	ListSel,         // "list-sel.BMP"
	TutorialMouse,   // "tutorialmouse.bmp"
	StatusWindow,    // "상태표시창.BMP"
	ReplayBt,        // "replay-bt.bmp"
	FconAdd,         // "fcon-ADD.BMP"
	PopupDrag,       // "popup-drag.BMP"
	RollDwBt,        // "roll-dw-bt.bmp"
	MouseCursor,     // "mouseCursor.bmp"
	Mark,            // "mark.bmp"
	RuneMark,        // "rune-mark.bmp"
	SkillDeck,       // "skilldeck.bmp"
	Alert,           // "alert.bmp"
	FconInfo1,       // "fcon-info-1.bmp"
	FconInfo2,       // "fcon-info-2.bmp"
	GuildPlate,      // "guild-plate.bmp"
	CashshopItem,    // "cashshop-item.bmp"
	FconInfoBox,     // "fcon-info-box.bmp"
	PartInUse,       // "사용중-파트.bmp"
	ShopSelectBar,   // "샵선택바.bmp"
	WindowFrame,     // "창틀-소스.bmp"
	DrButton,        // "DRButton.bmp"
	SkillShortcutBt, // "스킬단축버튼.bmp"
	Emblem,          // "1emblem.bmp"
	Emblem16,        // "1emblem-16.bmp"; the guild-mark sheets load after it
	SearchBt,        // "검색버튼.bmp"
	Seekbar,         // "seekbar.bmp"
	RoomCreatePopup, // "방만들기-popup.bmp"
	SkillDeckCh,     // "Skill-deck-ch.bmp"
	LobbyAddBt,      // "Lobby-추가버튼.bmp"
	GuildBt,         // "guild-bt.BMP"
	GuildBtDown,     // "guild-bt-down.bmp"
	GuildExit,       // "guild-exit.bmp"
	GuildArrowMark,  // "guild-화살마크.BMP"
	LobbyPopupBt,    // "lobby-popup-bt.bmp"
	ExpBt,           // "exp-bt.bmp"
	BaseBt2,         // "base-bt-2.bmp"
	BaseBt,          // "base-bt.bmp"
	BaseLabBt1,      // "base-lab-bt-1.bmp"
	BaseLabBt2,      // "base-lab-bt-2.bmp"
	BaseLabBt3,      // "base-lab-bt-3.bmp"
	BaseLabBt4,      // "base-lab-bt-4.bmp"
	BaseIcon,        // "기지-icon.bmp"
	Light1,          // "light-1.BMP"; only with the "uiEffect" setting on
	Light2,          // "light-2.BMP"; likewise
	Number,          // "number.bmp"; the two tiled pictures load after it
	SkillIcon,       // "SkillIcon": a blank texture, not a file
	OriginalMark,    // "original전용마크.bmp"
	GlowPress,       // "발광누르기.bmp"
	Count
};

constexpr std::uint32_t UI_SHEET_COUNT = static_cast<std::uint32_t>(UiSheet::Count);
constexpr std::uint32_t GUILD_MARK_SHEETS = 19;
constexpr std::uint32_t GUILD_MARKS_PER_SHEET = 256;

// A run of frames laid out as a grid: frame i at (x0 + (i mod perLine) * dx, y0 + (i div
// perLine) * dy) running across, or with the two roles exchanged running down.
struct UiGridCut {
	std::uint32_t count;
	std::uint32_t x0;
	std::uint32_t y0;
	std::uint32_t width;
	std::uint32_t height;
	std::uint32_t perLine;
	std::uint32_t dx;
	std::uint32_t dy;
	bool down;
};

// How one sheet is cut: its grid frames first (none when the grid count is 0), then its
// listed rectangles, in full-size bitmap pixels.
struct UiSheetSpec {
	const char* name;  // CP949 file name, looked up through the data-file search
	std::uint32_t frameCount;
	UiGridCut grid;
	const struct FrameRect* listed;
	std::uint32_t listedCount;
};

// The cutting of every sheet, indexed by UiSheet.
const UiSheetSpec& UiSheetSpecOf(UiSheet sheet);
// The cutting shared by the 19 guild-mark sheets, and the file name of sheet i (null
// beyond the last).
const UiSheetSpec& GuildMarkSpec();
const char* GuildMarkFileName(std::uint32_t i);
// Frame i of a cutting; false when i is at or beyond its frame count.
bool UiSheetFrame(const UiSheetSpec& spec, std::uint32_t i, struct FrameRect& out);

// The loaded sheets. Slots hold references taken from the renderer's texture cache; a
// null slot is a sheet whose bitmap could not be loaded (or a light sheet left out).
struct UiSprites {
	G3DTexture* sheets[UI_SHEET_COUNT] = {};
	G3DTexture* guildMarks[GUILD_MARK_SHEETS] = {};
	G3DTiledPicture status;        // "status.bmp"
	G3DTiledPicture userInfoTime;  // "userinfo-time.bmp"

	G3DTexture* Sheet(UiSheet sheet) const { return sheets[static_cast<std::uint32_t>(sheet)]; }
	// The slot of a sheet named by its CP949 file name (letter case ignored); null when
	// no sheet has that name or it is empty.
	G3DTexture* SheetNamed(const char* name) const;
	// Guild-mark sheet i (0 to 18); null beyond or when empty.
	G3DTexture* GuildMarks(std::uint32_t i) const { return i < GUILD_MARK_SHEETS ? guildMarks[i] : nullptr; }
	// Forgets every slot and frees the two pictures without touching the texture cache:
	// for a renderer that is going away with the textures it owns.
	void Reset();
};

extern UiSprites UiSpriteSet;

// Fills UiSpriteSet from the bitmaps, in the fixed order, and returns true. Each bitmap
// is looked for first; a missing one logs one error line and leaves its slot empty, so
// that no dialog is raised for it, neither now nor when it is drawn. Main thread, after
// the renderer exists.
bool LoadUiSprites();

// Draws frame n of a sheet at (x, y) through G3DTexture::DrawFrame; returns false, and
// draws nothing, for an empty sheet or a frame outside its table.
bool DrawUiSprite(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y,
	std::uint32_t colour = 0xFFFFFFFF, float scaleX = 1, float scaleY = 1);
bool DrawUiSpriteFrame(G3DTexture* sheet, std::uint32_t frame, std::int32_t x, std::int32_t y,
	std::uint32_t colour = 0xFFFFFFFF, float scaleX = 1, float scaleY = 1);

// Where the loader's error lines go (CP949 text, no line end). The default hands them to
// the debugger's trace; tests install their own. Null restores the default.
using UiSpriteErrorSink = void (*)(const char* text);
void SetUiSpriteErrorSink(UiSpriteErrorSink sink);
