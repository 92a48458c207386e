#pragma once
// The lab: the one working record of the edited robot design (LabState) with the rules
// that decide which parts may be mounted together, the save, dismantle and swap requests
// with their refusals, and the screen object (LabScreen) that holds the previews, the hit
// areas and the mouse and key input. Drawing is in LabDraw.h. Main thread only.
#include <cstdint>

#include "Core/Util/KrRange.h"
#include "Render/Scene/G3DMatrix.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "World/Visual/BUVisual.h"

// The four part kinds ' ', '!', '"' and '#' by number (kind character - 32).
constexpr std::int32_t LAB_KINDS = 4;
constexpr std::int32_t LAB_KIND_BODY = 0;  // ' ': the root part; its s1 carries the others' load
constexpr std::int32_t LAB_KIND_ARM = 1;   // '!'
constexpr std::int32_t LAB_KIND_TOP = 2;   // '"'
constexpr std::int32_t LAB_KIND_ITEM = 3;  // '#': carried, no model

// Window ids the lab opens.
constexpr std::int32_t LAB_NAME_BOX = 36;
constexpr std::int32_t PARTS_LIST_PANEL = 20081;
constexpr std::int32_t LAB_TENTH_DESIGN_DIALOG = 20117;
constexpr std::int32_t LAB_THIRD_SET_DIALOG = 20118;
constexpr std::int32_t LAB_VOICE_DIALOG = 20061;
constexpr std::int32_t LAB_VOICE_LIST = 20103;
// While this dialog is open the lab takes no input.
constexpr std::int32_t LAB_BLOCKING_DIALOG = 20057;

// What a left-button release on the lab did (LabScreen::OnLeftUp).
enum LabClick : std::int32_t {
	LAB_CLICK_NONE = 0,       // refused (a dialog was opened instead)
	LAB_CLICK_SELECT = 1,     // a plain click, or the design picked
	LAB_CLICK_ARROW = 2,      // a row arrow
	LAB_CLICK_DISMANTLE = 3,
	LAB_CLICK_SAVE = 4,
	LAB_CLICK_KIND = 5,       // a kind row: the hovered description toggles flip
	LAB_CLICK_SET = 6,        // another set of designs
	LAB_CLICK_LIST = 7,       // the parts list panel toggled
	LAB_CLICK_SWAP_FIRST = 32  // 32 + the design dragged (0 to 29) onto the one released on
};

// One description toggle of a kind panel: a 27 x 16 box.
struct LabDescriptionToggle {
	std::int32_t x = 0, y = 0;  // top-left
	bool hovered = false;
	bool on = false;
	std::uint32_t Colour() const { return hovered ? 0xFFE4F85A : 0xFF20EE87; }
	bool Contains(std::int32_t px, std::int32_t py) const
	{
		return px >= x && px < x + WIDTH && py >= y && py < y + HEIGHT;
	}
	static constexpr std::int32_t WIDTH = 27, HEIGHT = 16;
};

// The lab's screen object: made once after login and kept for the run; its previews hold
// frames, so it lives on a 16-byte boundary.
class LabScreen : public G3DAligned16 {
public:
	static constexpr std::int32_t DESIGN_SLOTS = 10;

	// The 31 previews empty; the current design the first of the "curUnitDeck" set.
	LabScreen();
	LabScreen(const LabScreen&) = delete;
	LabScreen& operator=(const LabScreen&) = delete;

	// ---- hit areas (pointer in the 1024 x 768 design) ----

	// Design slot 0 to 9 of the set under the pointer, or -1. The columns are the drawn
	// cells' (111 pixels apart from x 435), so that every drawn cell is hit where it shows.
	static std::int32_t DesignGridHit(std::int32_t x, std::int32_t y);
	// Kind 0 to 3 of the row under the pointer (x at most 396), or -1.
	static std::int32_t KindRowAt(std::int32_t x, std::int32_t y);
	// The set tab under the pointer (never the current set), or -1.
	static std::int32_t SetTabAt(std::int32_t x, std::int32_t y, std::int32_t currentSet);
	// The row of an id in a kind's lab list: 0 when absent (or a kind outside 0 to 3).
	static std::int32_t FindRow(std::int32_t kind, std::int32_t id);

	// ---- input ----

	// Sets hoverCode (and with the button held follows a design drag); returns the kind row
	// under the pointer, or -1.
	std::int32_t OnMouseMove(std::int32_t x, std::int32_t y, bool leftHeld);
	void OnLeftDown(std::int32_t x, std::int32_t y);
	// Clears the pressed looks and the cursor and returns what the release did (LabClick).
	std::int32_t OnLeftUp(std::int32_t x, std::int32_t y);
	std::int32_t OnRightUp(std::int32_t x, std::int32_t y);

	// ---- rows of the shown kind ----

	// r >= 0: the shown kind takes part at row r (a row beyond the list's last is ignored);
	// r < 0: it takes no part. The panel is told and the chosen rows are applied.
	void SetRow(std::int32_t r);
	// The parts list panel's pick: entry 0 removes the part, entry n >= 1 takes row n - 1.
	// pageTag is the panel's page x 33, which the lab does not need.
	void SetRowFromPanel(std::int32_t pageTag, std::int32_t entry);
	// Opens the parts list panel of the shown kind, or closes it when open.
	void TogglePartsList();
	// The open panel shows the shown kind with its chosen entry.
	void TellPanel();

	// ---- previews (RobotPreview.cpp) ----

	// The ten designs of the current set, then the edit preview from currentDesign.
	void RebuildPreviews();
	// The chosen parts mounted on the edit preview: the root part first, then the body and
	// the top; a kind that takes no part is taken off.
	void MountInEditPreview();

	// ---- drawing (LabDraw.cpp) ----
	void Draw();

	cBUVisual previews[ROBOT_ASSEMBLY_COUNT];
	cBUVisual editPreview;
	std::int32_t shownKind = 0;
	std::int32_t currentDesign = 0;  // 0 to 29
	std::int32_t pressedDesign = -1;  // design slot 0 to 9 pressed in the grid
	std::int32_t dragTarget = -1;
	std::int32_t rows[LAB_KINDS] = {};
	// Pressed looks.
	bool upPressed = false, downPressed = false, listPressed = false, dismantlePressed = false;
	bool savePressed = false, voicePressed = false, tabPressed = false, dragging = false;
	// 0 none, 1 dismantle, 2 save, 3 set tab, 5 voice, 6 help area, 7 list button.
	std::int32_t hoverCode = 0;
	std::int32_t hoveredTab = -1;
	bool kindEnabled[LAB_KINDS] = {};
	LabDescriptionToggle toggles[LAB_KINDS];

private:
	// Picks design slot c of the current set for editing (the edit preview follows).
	void PickDesign(std::int32_t slot);
};

// The chosen part ids that the summary of the edited design is computed from.
struct LabWorkInfo {
	std::int32_t ids[LAB_KINDS] = {-1, -1, -1, -1};
};

// The lab's one working record, for the whole run.
struct LabState {
	static constexpr std::uint32_t ERROR_TEXT_BYTES = 20;

	// Drops the chosen parts, reloads the current design and rebuilds the previews.
	static void Reset();
	// Reloads the chosen parts, the name box and the marks from the current design.
	static void Load();
	// The chosen rows, kinds and records of the design's part ids in the lab lists as they
	// are now (Load's second step).
	static void FindChosenRows();
	// After the lab lists were rebuilt: the chosen rows found again and the marks set.
	static void FollowLists();
	// Sets labFlag (and the family match) of every lab list row: whether it may be mounted
	// with the parts chosen now; withFamily also checks the '!' and '"' families.
	static void MarkMountable(bool withFamily);
	// Whether the part of kind 1 or 2 with this id is of the other one's family.
	static bool PartsMatch(std::int32_t kind, std::int32_t id);
	// Whether the root part carries the others' load with the part of kind replaced by id.
	static bool FitsLoad(std::int32_t kind, std::int32_t id);
	// Mounts the chosen rows when the rules allow it, else says why in errorText.
	static void ApplyParts();
	// The save button: the first refusal shows its notice and nothing is sent; true when
	// the save request went out.
	static bool SaveDesign();
	// The dismantle button.
	static void Dismantle();
	// The previous and next row of the shown kind (the wheel, the arrow keys).
	static void PrevRowOfKind();
	static void NextRowOfKind();

	// The lab list row chosen for a kind, or null when the kind is outside 0 to 3 or the
	// row is outside its list's count.
	static const ItemRecord* ChosenRow(std::int32_t kind);
	// The own record of that row, when the kind takes part; null otherwise.
	static const ItemRecord* ChosenOwn(std::int32_t kind);
	// The edited design's voice set index (0 to 9): the voice dialog's choice.
	static std::int32_t VoiceIndex();
	// The CP949 error line as a text (empty when there is none).
	static kr::RangeA ErrorText();
	// Puts a text-table slot into errorText, cut at a whole character to what it holds.
	static void SetError(std::uint32_t textSlot);

	static std::int32_t partIds[LAB_KINDS];
	static RobotAssembly editCopy;
	static LabWorkInfo workInfo;
	static std::int32_t chosenRows[LAB_KINDS];
	static std::int32_t hoverKind;
	static std::uint8_t keepChoice;
	static std::uint8_t applied;
	static std::uint8_t hasPart[LAB_KINDS];
	static char errorText[ERROR_TEXT_BYTES];
	static ItemRecord chosenRecords[LAB_KINDS];
	// Whether each lab row matches the family of the other kind's chosen part ('!', '"').
	static std::uint8_t kindMatch[ITEM_CATEGORY_COUNT][ITEM_TABLE_RECORDS];
	static LabScreen* labScreen;
	// Counts the resets (the screen switch and the robot-info message reset it).
	static std::int32_t resets;
};

// Makes the lab's screen object once (after login); later calls keep it.
void CreateLabScreen();
// Frees it (at exit).
void DestroyLabScreen();

// The rules' small helpers.
// The family of a part: the kind character of its catalogue slot.
std::int32_t PartFamily(const ItemRecord& record);
// Equal families, neither of them '#'.
bool SameFamily(std::int32_t a, std::int32_t b);
// A '#' item that may be carried: not of type 7, 8, 11, 12 or 70; an id not owned counts
// as plain.
bool IsPlainItem(std::int32_t id);
// Whether design index 0 to 29 mounts a part of the original line; false outside.
bool HasOriginalOnlyPart(std::int32_t design);

// Drags design a onto design b (indexes 0 to 29): two save requests exchange them.
void SwapDesigns(std::int32_t a, std::int32_t b);

// The lab's mouse messages 512..517 and the wheel (522), and its keys 32..40; each returns
// 1 when it used the message. The values are those of a window message.
int LabMouse(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
int LabKeys(std::uintptr_t key);

// --- the screen switch's entries of the lab ---
// Before the lab is built: the edited design becomes a copy of the current one.
void PrepareLabScreen();
// The design the lab shows, and its name for the lab's name box (empty outside).
std::int32_t LabCurrentDesign();
kr::RangeW LabCurrentDesignName();
// Whether set 0, 1 or 2 of the robot designs can be used (the player's set count); set 0
// always can. A set is taken as usable until the server says otherwise.
extern bool AssemblySetUsable[3];
// The lab's view follows the "curUnitDeck" set again after that setting changed.
void ResetLabDesignView();
