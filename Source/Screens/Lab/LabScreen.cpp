/*
 * Runs the lab, where the player picks parts for one of the robot designs, names it and sends it
 * to the server. LabInput passes messages to LabMouse and LabKeys, which ask the LabScreen object
 * what was hit and then call LabState for the work. A new row goes through SetRow into LabState's
 * choice and on to ApplyParts, which checks it and writes it into the edit copy; SaveDesign checks
 * again and sends a request. The lists in LabParts, the player's items in OwnItems and the setting
 * Config.curUnitDeck are shared by these steps. Load has to run after the current design is set,
 * because the rows, marks and name box follow from it.
 */
#include "Screens/Lab/LabScreen.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/SessionMessages.h"
#include "Net/ShopRequests.h"
#include "Screens/Lab/PartsList.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

// The ids last loaded or applied, 0 for no part. SaveDesign sends these, so a choice that
// ApplyParts turned down is not what goes out.
std::int32_t LabState::partIds[LAB_KINDS] = {};
RobotAssembly LabState::editCopy;
LabWorkInfo LabState::workInfo;
// Positions in LabParts.records[kind], not ids. They change meaning when the lists are rebuilt,
// and a kind that takes no part still keeps its row here, with hasPart telling the two cases
// apart.
std::int32_t LabState::chosenRows[LAB_KINDS] = {};
std::int32_t LabState::hoverKind = -1;
// Set by Dismantle so that the next Load of a design without parts leaves the rows on show as they
// were. A left release that is not on the dismantle button clears it.
std::uint8_t LabState::keepChoice = 0;
// Becomes 1 when ApplyParts gets through its checks and goes back to 0 in Reset. SaveDesign gives
// a design a voice by itself only while this is set.
std::uint8_t LabState::applied = 0;
std::uint8_t LabState::hasPart[LAB_KINDS] = {};
char LabState::errorText[LabState::ERROR_TEXT_BYTES] = {};
ItemRecord LabState::chosenRecords[LAB_KINDS];
// 0 for an arm or top row whose family clashes with the chosen other half, otherwise 1.
// MarkMountable rewrites the whole table on each call.
std::uint8_t LabState::kindMatch[ITEM_CATEGORY_COUNT][ITEM_TABLE_RECORDS] = {};
LabScreen* LabState::labScreen = nullptr;
std::int32_t LabState::resets = 0;
bool AssemblySetUsable[3] = {true, true, true};

namespace {

constexpr std::int32_t SETS = ROBOT_ASSEMBLY_COUNT / ROBOTS_PER_SET;
constexpr std::int32_t FULL_SLOT_VALUE = 10;  // the player's slot value that opens the tenth design
constexpr std::uint32_t DIALOG_CODE = 43;
constexpr std::int32_t DIALOG_X = 451, DIALOG_Y = 354, DIALOG_W = 64, DIALOG_H = 32;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t DEFAULT_NAME_SLOT = 97;  // string table: the name of a new design
constexpr std::uint32_t DISMANTLE_NAME_SLOT = 1254;

// Sounds.
constexpr std::uint32_t SOUND_LOADED = 4;
constexpr std::uint32_t SOUND_DISMANTLE = 5;
constexpr std::uint32_t SOUND_SAVE = 6;
constexpr std::uint32_t SOUND_KIND = 7;
constexpr std::uint32_t SOUND_ROW = 8;
constexpr std::uint32_t SOUND_APPLIED = 28;
constexpr std::uint32_t SOUND_REFUSED = 29;

// The cursor kinds of a design drag.
constexpr std::int32_t CURSOR_DRAGGING = 5;
constexpr std::int32_t CURSOR_DROPPED = 6;

// Hit areas, inclusive.
struct Box {
	std::int32_t x1, y1, x2, y2;
	// Both edges count as inside, so a box from 629 to 688 is 60 pixels wide.
	bool Contains(std::int32_t x, std::int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
constexpr Box DISMANTLE_BUTTON{629, 331, 688, 396};
constexpr Box SAVE_BUTTON{549, 328, 608, 393};
constexpr Box VOICE_BUTTON{812, 366, 833, 386};
constexpr Box HELP_AREA{393, 691, 582, 768};
constexpr Box LIST_BUTTON{322, 77, 379, 97};
constexpr Box SET_TABS[SETS] = {{943, 345, 971, 369}, {943, 371, 971, 395}, {981, 345, 1009, 369}};
constexpr Box KIND_ROWS[LAB_KINDS] = {{0, 119, 396, 247}, {0, 260, 396, 389}, {0, 402, 396, 531}, {0, 544, 396, 673}};
// The design grid: the drawn cells are 112 x 124 from (435 + 111 column, 70 or 200).
constexpr std::int32_t GRID_LEFT = 435, GRID_PITCH = 111, GRID_COLUMNS = 5;
// The width is an exact multiple of the pitch, which keeps DesignGridHit's division in range: the
// last x is 435 + 555 - 1 = 989, and (989 - 435) / 111 = 4, the fifth column.
constexpr Box GRID_UPPER{GRID_LEFT, 74, GRID_LEFT + GRID_PITCH * GRID_COLUMNS - 1, 197};
constexpr Box GRID_LOWER{GRID_LEFT, 200, GRID_LEFT + GRID_PITCH * GRID_COLUMNS - 1, 324};
// The row arrows of kind k: x 46 to 64 within the 72 pixels above 218 + 142 k.
constexpr std::int32_t ARROW_X1 = 46, ARROW_X2 = 64, ARROW_BOTTOM = 218, ARROW_HEIGHT = 72, KIND_PITCH = 142;
constexpr std::int32_t KIND_ROWS_LEFT = 67;  // kind rows are taken right of it
// The parts list panel's place.
constexpr std::int32_t PANEL_CODE = 57, PANEL_X = 430, PANEL_Y = 61, PANEL_W = 535, PANEL_H = 248;
// The voice dialogs.
constexpr std::int32_t VOICE_DIALOG_CODE = 41, VOICE_LIST_CODE = 51;
// The kind panels' description toggles: each panel at (196, 158 + 142 k), its toggle box at
// (x - 4, y - 37).
constexpr std::int32_t TOGGLE_X = 192, TOGGLE_Y = 121;

std::int32_t Kind(std::int32_t k) { return ITEM_KIND_FIRST + k; }
bool ValidKind(std::int32_t k) { return k >= 0 && k < LAB_KINDS; }
// An index out of range goes to design 0, not to the nearest end.
std::int32_t ClampDesign(std::int32_t d) { return d < 0 || d >= ROBOT_ASSEMBLY_COUNT ? 0 : d; }
std::int32_t CurrentSet()
{
	// The setting is outside data and may hold any number. One out of range counts as set 0, so
	// the result can index SET_TABS.
	const std::int32_t set = Config.curUnitDeck;
	return set >= 0 && set < SETS ? set : 0;
}
std::int32_t ListCount(std::int32_t k)
{
	if (!ValidKind(k))
		return 0;
	// The count is held between 0 and the table size, so a row below it is a valid index into
	// LabParts.records.
	const std::int32_t n = LabParts.counts[k];
	return n < 0 ? 0 : (n > static_cast<std::int32_t>(ITEM_TABLE_RECORDS) ? ITEM_TABLE_RECORDS : n);
}
// The design being edited: the screen's, which follows the "curUnitDeck" set when that
// setting changed elsewhere (the lobby switches sets too).
std::int32_t CurrentDesignIndex()
{
	LabScreen* screen = LabState::labScreen;
	if (screen == nullptr)
		return CurrentSet() * ROBOTS_PER_SET;
	// Asking for the index can also change it: the screen's design is corrected in place. With ten
	// designs to a set, design 7 and a setting of 1 give 10, the first design of the new set. Code
	// that changes the set must therefore write the setting before it relies on currentDesign.
	screen->currentDesign = ClampDesign(screen->currentDesign);
	if (screen->currentDesign / ROBOTS_PER_SET != CurrentSet())
		screen->currentDesign = CurrentSet() * ROBOTS_PER_SET;
	return screen->currentDesign;
}
bool AssemblyAllows(const ItemRecord& row)
{
	// assemblyNo counts from 1 and 0 means bound to no design. For design index 4, rows with 0 or
	// 5 pass.
	return row.assemblyNo == 0 || row.assemblyNo == CurrentDesignIndex() + 1;
}

void Refuse(std::uint32_t textSlot)
{
	// Tells the player by sound and a short notice and leaves errorText alone, unlike SetError,
	// which fills the lab's own error line without a sound.
	PlaySoundById(SOUND_REFUSED, nullptr);
	ShowNotice(NOTICE_MS, GameTextTable.CText(textSlot));
}

bool ItemOfSpecialType(const ItemRecord& record)
{
	switch (record.type) {
	case 7:
	case 8:
	case 11:
	case 12:
	case 70: return true;
	default: return false;
	}
}

CIS* OpenDialog(std::int32_t id)
{
	return CConsole::CreateAppended(id, DIALOG_CODE, DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H);
}

// Gives null both when no such console is open and when the one found is of another class, so
// callers use it as the test for an open list.
CPartsListPanel* OpenPanel() { return dynamic_cast<CPartsListPanel*>(CConsole::Find(PARTS_LIST_PANEL)); }

// The name box's text, or the default name when the box is absent.
std::wstring NameBoxText()
{
	// The text is copied into a string of its own, so the result stays valid when the box is
	// changed or closed.
	if (const auto* box = dynamic_cast<const CEditBox*>(CConsole::Find(LAB_NAME_BOX))) {
		const kr::RangeW text = box->GetText();
		return std::wstring(text.from, text.Size());
	}
	const kr::RangeW name = GameStringTable.Slot(DEFAULT_NAME_SLOT).Range();
	return std::wstring(name.from, name.Size());
}

void SetNameBox(kr::RangeW text)
{
	if (auto* box = dynamic_cast<CEditBox*>(CConsole::Find(LAB_NAME_BOX)))
		box->SetText(text.from, text.to);
}

std::int32_t RandomBelow(std::int32_t n)
{
	// A remainder keeps the sign of its left side in C++, so a negative draw is turned positive
	// first; -7 with n = 3 gives 1, not -1. n must not be 0.
	const int r = kr::world().random();
	return (r < 0 ? -r : r) % n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// the rules' helpers

std::int32_t PartFamily(const ItemRecord& record)
{
	// The family is not stored in the record. It is worked out from the catalogue number through
	// two lookups and comes back as a character code, which SaveDesign uses from ' ' to '"'.
	return ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.catalogNo)));
}

// '#' matches nothing, not even another '#': '!' with '!' is true, '#' with '#' is false.
bool SameFamily(std::int32_t a, std::int32_t b) { return a == b && a != '#'; }

bool IsPlainItem(std::int32_t id)
{
	// An id the player does not own, 0 included, counts as plain, so an empty item slot passes
	// without a test of its own.
	const ItemRecord* own = FindOwnItem('#', id);
	return own == nullptr || !ItemOfSpecialType(*own);
}

bool HasOriginalOnlyPart(std::int32_t design)
{
	if (design < 0 || design >= ROBOT_ASSEMBLY_COUNT)
		return false;
	// Looks at the stored design, not at the choice being edited. Parts that are no longer owned
	// are passed over.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		const ItemRecord* own = FindOwnItem(Kind(k), RobotAssemblies[design].partId[k]);
		if (own != nullptr && IsOriginalOnly(*own))
			return true;
	}
	return false;
}

// ---------------------------------------------------------------------------------------
// LabState

const ItemRecord* LabState::ChosenRow(std::int32_t kind)
{
	// The row comes back even when the kind takes no part, so callers that need a mounted part
	// must test hasPart too. An empty list gives null, since row 0 is then not below the count.
	if (!ValidKind(kind))
		return nullptr;
	const std::int32_t row = chosenRows[kind];
	if (row < 0 || row >= ListCount(kind))
		return nullptr;
	return &LabParts.records[kind][row];
}

const ItemRecord* LabState::ChosenOwn(std::int32_t kind)
{
	// Goes from the list row to the player's own record of the same id. Null covers three cases:
	// the kind is off, its list has no such row, or the item is not owned.
	if (!ValidKind(kind) || hasPart[kind] == 0)
		return nullptr;
	const ItemRecord* row = ChosenRow(kind);
	return row != nullptr ? FindOwnItem(Kind(kind), row->id) : nullptr;
}

std::int32_t LabState::VoiceIndex()
{
	// Finds the set by comparing pointers, and the first match wins. 0 is also the answer when
	// nothing matches or no set is current, and SaveDesign reads it as no voice chosen.
	for (unsigned i = 0; i < 10; ++i)
		if (CurrentVoiceSet != nullptr && GetVoiceSet(i) == CurrentVoiceSet)
			return static_cast<std::int32_t>(i);
	return 0;
}

kr::RangeA LabState::ErrorText() { return kr::RangeA(errorText, std::strlen(errorText)); }

void LabState::SetError(std::uint32_t textSlot)
{
	// A text-table slot is data of any length: it is cut at a whole CP949 character so that
	// the 20-byte line keeps its terminator.
	const std::string text = CutCp949(Cp949Of(GameTextTable.Text(textSlot)), ERROR_TEXT_BYTES - 1);
	const std::size_t n = text.size();
	std::memcpy(errorText, text.data(), n);
	errorText[n] = 0;
}

void LabState::Reset()
{
	TraceShellStep("LabState::Reset");
	++resets;
	// -1 stands for an id not worked out yet, where 0 would mean a kind without a part. ApplyParts
	// fills in the real ids.
	for (std::int32_t& id : workInfo.ids)
		id = -1;
	Load();
	hoverKind = -1;
	applied = 0;
	if (labScreen != nullptr)
		labScreen->RebuildPreviews();
	errorText[0] = 0;
}

void LabState::Load()
{
	// The order matters: FindChosenRows reads partIds, and MarkMountable judges each row against
	// the rows chosen by then. Marking first would judge the lists against the previous design.
	const std::int32_t design = CurrentDesignIndex();
	editCopy = RobotAssemblies[design];
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		partIds[k] = editCopy.partId[k];
	CurrentVoiceSet = GetVoiceSet(static_cast<unsigned>(editCopy.voiceSet));

	FindChosenRows();

	// Both 0 and -1 in the body slot mean an empty design, whose box shows the default name in
	// place of a stored one.
	if (partIds[LAB_KIND_BODY] != 0 && partIds[LAB_KIND_BODY] != -1)
		SetNameBox(kr::RangeW(editCopy.name.data(), editCopy.name.size()));
	else
		SetNameBox(GameStringTable.Slot(DEFAULT_NAME_SLOT).Range());

	MarkMountable(true);
	if (ScreenState == SCREEN_LAB)
		PlaySoundById(SOUND_LOADED, nullptr);
}

void LabState::FindChosenRows()
{
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		if (partIds[k] != 0) {
			hasPart[k] = 1;
			// FindRow answers 0 for an id that is not in the list, so such a part lands on the
			// first row. The check below matters for an empty list, where not even row 0 exists
			// and the old row number stays.
			const std::int32_t row = LabScreen::FindRow(k, partIds[k]);
			if (row < ListCount(k))
				chosenRows[k] = row;
			if (const ItemRecord* chosen = ChosenRow(k))
				chosenRecords[k] = *chosen;
		} else if (keepChoice == 0) {
			// Runs for a kind without a part unless a dismantle asked to keep the choice; then
			// hasPart, the row and the record all stay as they were.
			hasPart[k] = 0;
			chosenRows[k] = 0;
			chosenRecords[k] = EmptyItemRecord;
		}
		if (labScreen != nullptr) {
			// The screen holds its own copy of the choice for the arrows and the list panel. Both
			// copies have to change together, here and in SetRow.
			labScreen->kindEnabled[k] = hasPart[k] != 0;
			labScreen->rows[k] = chosenRows[k];
		}
	}
}

void LabState::FollowLists()
{
	// partIds hold ids, which outlast a rebuilt list, so the rows are found again from them. A
	// choice that was not applied is not in partIds and gives way to the last applied part.
	FindChosenRows();
	MarkMountable(true);
}

bool LabState::PartsMatch(std::int32_t kind, std::int32_t id)
{
	// The arm is judged against the chosen top, and any other kind against the chosen arm. If
	// either side is missing there is nothing to clash with and the answer is true.
	const std::int32_t other = kind == LAB_KIND_ARM ? LAB_KIND_TOP : LAB_KIND_ARM;
	const ItemRecord* otherPart = ChosenOwn(other);
	const ItemRecord* candidate = ValidKind(kind) ? FindOwnItem(Kind(kind), id) : nullptr;
	if (otherPart == nullptr || candidate == nullptr)
		return true;
	return SameFamily(PartFamily(*otherPart), PartFamily(*candidate));
}

bool LabState::FitsLoad(std::int32_t kind, std::int32_t id)
{
	const ItemRecord* parts[LAB_KINDS];
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		parts[k] = ChosenOwn(k);
	// The candidate takes the place of the chosen part of its kind, so the sum shows the design as
	// it would be. With a body s1 of 100 and loads 40 and 30, a third part of 30 fits at exactly
	// 100 and one of 31 does not. A body candidate changes the capacity instead of the load.
	if (ValidKind(kind))
		parts[kind] = FindOwnItem(Kind(kind), id);
	// Without a body there is no capacity to compare with, so nothing is held back and the other
	// kinds can be chosen first.
	if (parts[LAB_KIND_BODY] == nullptr)
		return true;
	// The sum is 64 bits wide so that adding 32-bit loads cannot overflow.
	std::int64_t load = 0;
	for (std::int32_t k = 1; k < LAB_KINDS; ++k)
		load += parts[k] != nullptr ? parts[k]->load : 0;
	return parts[LAB_KIND_BODY]->s1 >= load;
}

void LabState::MarkMountable(bool withFamily)
{
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		// Goes over the whole table, not just the listed rows, so that flags left beyond the end
		// of a shorter list are cleared as well.
		for (std::uint32_t r = 0; r < ITEM_TABLE_RECORDS; ++r) {
			ItemRecord& row = LabParts.records[k][r];
			kindMatch[k][r] = 1;
			if (row.id == 0) {
				row.labFlag = 0;
				continue;
			}
			if (withFamily && (k == LAB_KIND_ARM || k == LAB_KIND_TOP) && !PartsMatch(k, row.id)) {
				kindMatch[k][r] = 0;
				row.labFlag = 0;
				continue;
			}
			// The level is left out on purpose of this flag's rule: a row above the player's level
			// can be marked mountable, and ApplyParts and SaveDesign test the level themselves.
			bool mountable = FitsLoad(k, row.id) && AssemblyAllows(row);
			if (k == LAB_KIND_ITEM)
				mountable = mountable && IsPlainItem(row.id);
			row.labFlag = mountable ? 1 : 0;
		}
	}
}

void LabState::ApplyParts()
{
	const std::int32_t shown = labScreen != nullptr ? labScreen->shownKind : 0;
	// 1. A part of the original line cannot be mounted at all.
	if (const ItemRecord* row = ChosenRow(shown); row != nullptr && hasPart[shown] != 0 && IsOriginalOnly(*row)) {
		// Leaving here, or in the next two steps, keeps partIds and the edit copy at the last
		// applied design, though chosenRows already points at the new row.
		Refuse(1168);
		return;
	}
	// 2. At most one part of grade 'N'.
	std::int32_t gradeN = 0;
	// Stops before the carried item, so its grade does not count towards the limit of one.
	for (std::int32_t k = 0; k < LAB_KIND_ITEM; ++k)
		if (const ItemRecord* own = ChosenOwn(k); own != nullptr && own->grade == 'N')
			++gradeN;
	if (gradeN >= 2) {
		SetError(1174);
		return;
	}
	// 3. The body and the top of one family.
	const ItemRecord* arm = ChosenOwn(LAB_KIND_ARM);
	const ItemRecord* top = ChosenOwn(LAB_KIND_TOP);
	if (arm != nullptr && top != nullptr && !SameFamily(PartFamily(*arm), PartFamily(*top))) {
		SetError(1169);
		return;
	}
	// 4. The ids the summary will be computed from; a carried item must be plain.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		const ItemRecord* row = ChosenRow(k);
		// A kind that is off gets 0 even though its row is remembered. These ids are written
		// before the item check below, so after a refusal there workInfo holds the new choice
		// while partIds holds the old one.
		workInfo.ids[k] = hasPart[k] != 0 && row != nullptr ? row->id : 0;
	}
	if (hasPart[LAB_KIND_ITEM] != 0 && !IsPlainItem(workInfo.ids[LAB_KIND_ITEM])) {
		// An error line already on show is kept, and the refusal then adds no text.
		if (errorText[0] == 0)
			SetError(1170);
		return;
	}
	// 5. The chosen rows become the design's parts and show on the edit preview.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		const ItemRecord* row = ChosenRow(k);
		// A kind that is off still gets the record of its remembered row here. Its id of 0 is what
		// marks it as not mounted.
		chosenRecords[k] = row != nullptr ? *row : EmptyItemRecord;
		partIds[k] = workInfo.ids[k];
	}
	if (labScreen != nullptr)
		labScreen->MountInEditPreview();
	// 6. The summary follows.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		editCopy.partId[k] = workInfo.ids[k];
	// ComputeSummary looks the parts up by the ids in the copy, so they have to be written first
	// or the totals would be those of the previous parts.
	editCopy.ComputeSummary();
	MarkMountable(true);
	applied = 1;
	PlaySoundById(SOUND_APPLIED, nullptr);
	// 7. Warnings that do not stop the choice.
	if (errorText[0] != 0)
		return;
	if (const ItemRecord* row = ChosenRow(shown); row != nullptr && !FitsLoad(shown, row->id)) {
		// From here on the parts are already applied and the text is a warning. SaveDesign tests
		// the load, the level and the design binding again and refuses there.
		SetError(1171);
		return;
	}
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		const ItemRecord* row = ChosenRow(k);
		if (hasPart[k] == 0 || row == nullptr)
			continue;
		if (row->levelReq > PlayerLevel) {
			SetError(1172);
			return;
		}
		if (!AssemblyAllows(*row)) {
			SetError(1173);
			return;
		}
	}
}

bool LabState::SaveDesign()
{
	const std::int32_t design = CurrentDesignIndex();
	// Each refusal below returns before the request is sent. The function does not write
	// RobotAssemblies itself; it hands the new design over to SendAssemblySave.
	const std::int32_t shown = labScreen != nullptr ? labScreen->shownKind : 0;
	// 1. The name: the default name gives the chosen top part's name.
	std::wstring name = NameBoxText();
	const kr::RangeW defaultName = GameStringTable.Slot(DEFAULT_NAME_SLOT).Range();
	if (name == std::wstring(defaultName.from, defaultName.Size())) {
		// A design left under the default name is saved under its top part's name. If no top row
		// is chosen the name becomes empty, and step 7 refuses it.
		const ItemRecord* top = ChosenRow(LAB_KIND_TOP);
		const kr::RangeW topName = top != nullptr ? top->name.Range() : kr::RangeW();
		name.assign(topName.from, topName.Size());
	}
	// 2. The root part, the body and the top are needed.
	for (std::int32_t k = 0; k < LAB_KIND_ITEM; ++k) {
		if (partIds[k] == 0 || partIds[k] == -1) {
			Refuse(1256);
			return false;
		}
	}
	// 3. The body and the top together.
	const ItemRecord* arm = ChosenOwn(LAB_KIND_ARM);
	const ItemRecord* top = ChosenOwn(LAB_KIND_TOP);
	if (arm != nullptr && top != nullptr) {
		if (!SameFamily(PartFamily(*arm), PartFamily(*top))) {
			Refuse(1258);
			return false;
		}
		// A top with this catalogue number has two rules of its own: the arm's load must be 30 or
		// more, so 29 is refused, and three particular items may not go with it.
		if (top->catalogNo == 3504) {
			if (arm->load < 30) {
				Refuse(2143);
				return false;
			}
			if (const ItemRecord* item = ChosenOwn(LAB_KIND_ITEM);
				item != nullptr && (item->catalogNo == 6039 || item->catalogNo == 6046 || item->catalogNo == 6047)) {
				Refuse(2144);
				return false;
			}
		}
	}
	// 4. Every part free for this design and within the player's level.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		// Unlike step 2, this includes the carried item. Kinds that are off are skipped, since
		// their remembered row is not part of the design.
		const ItemRecord* row = ChosenRow(k);
		if (hasPart[k] == 0 || row == nullptr)
			continue;
		if (!AssemblyAllows(*row)) {
			Refuse(1259);
			return false;
		}
		if (row->levelReq > PlayerLevel) {
			Refuse(1260);
			return false;
		}
	}
	// 5. A carried item must be plain.
	if (const ItemRecord* item = ChosenRow(LAB_KIND_ITEM);
		hasPart[LAB_KIND_ITEM] != 0 && item != nullptr && !IsPlainItem(item->id)) {
		Refuse(1261);
		return false;
	}
	// 6. The root part carries the load.
	if (const ItemRecord* row = ChosenRow(shown); row != nullptr && !FitsLoad(shown, row->id)) {
		Refuse(1167);
		return false;
	}
	// 7. A name.
	MarkMountable(false);
	if (name.empty()) {
		Refuse(1265);
		return false;
	}
	// 8. A new design without a voice gets one of its body's family.
	std::int32_t voice = VoiceIndex();
	// A voice the player picked is kept, and so is a design loaded and saved with nothing applied.
	if (applied != 0 && voice == 0) {
		static constexpr std::int32_t BY_FAMILY[3][3] = {{2, 5, 7}, {1, 4, 8}, {3, 6, 9}};
		const std::int32_t r = RandomBelow(3);
		const std::int32_t family = arm != nullptr ? PartFamily(*arm) : 0;
		voice = family >= ' ' && family <= '"' ? BY_FAMILY[family - ' '][r] : 0;
	}
	// 9. The request; the parts list has done its work.
	const std::string cp949 = Cp949Of(kr::RangeW(name.data(), name.size()));
	// Designs are numbered from 1 in the request and from 0 here. The ids are the applied ones,
	// and the name goes out in CP949.
	SendAssemblySave(design + 1, partIds[0], partIds[1], partIds[2], partIds[3], cp949, voice);
	CConsole::Destroy(PARTS_LIST_PANEL);
	return true;
}

void LabState::Dismantle()
{
	const std::int32_t design = CurrentDesignIndex();
	// Must be set before the emptied design is loaded again, or FindChosenRows would switch every
	// kind off and lose the rows on show.
	if (editCopy.number != 0)
		keepChoice = 1;
	const std::string name = Cp949Of(GameTextTable.Text(DISMANTLE_NAME_SLOT));
	// Dismantling is a save with four ids of 0 and voice 0 under a fixed name.
	SendAssemblySave(design + 1, 0, 0, 0, 0, name, 0);
	PlaySoundById(SOUND_DISMANTLE, nullptr);
}

void LabState::PrevRowOfKind()
{
	if (labScreen == nullptr)
		return;
	const std::int32_t k = labScreen->shownKind;
	// From row 0 this asks for row -1, which SetRow takes as switching the kind off. The
	// description closes because the part on show is about to change.
	labScreen->toggles[k].on = false;
	labScreen->SetRow(labScreen->rows[k] - 1);
}

void LabState::NextRowOfKind()
{
	if (labScreen == nullptr)
		return;
	// At the last row SetRow ignores the step, so the list does not wrap round.
	const std::int32_t k = labScreen->shownKind;
	labScreen->toggles[k].on = false;
	// The first press only brings a kind that took no part back at its row.
	labScreen->SetRow(hasPart[k] == 0 ? labScreen->rows[k] : labScreen->rows[k] + 1);
}

void SwapDesigns(std::int32_t a, std::int32_t b)
{
	if (a < 0 || a >= ROBOT_ASSEMBLY_COUNT || b < 0 || b >= ROBOT_ASSEMBLY_COUNT)
		return;
	const RobotAssembly& first = RobotAssemblies[a];
	const RobotAssembly& second = RobotAssemblies[b];
	const std::string firstName = Cp949Of(kr::RangeW(first.name.data(), first.name.size()));
	const std::string secondName = Cp949Of(kr::RangeW(second.name.data(), second.name.size()));
	// A swap is two saves, each design's content sent to the other's number. For a = 2 and b = 5,
	// design index 2 goes out as number 6 and index 5 as number 3. Both names are encoded before
	// the first request.
	SendAssemblySave(b + 1, first.partId[0], first.partId[1], first.partId[2], first.partId[3], firstName,
		first.voiceSet);
	SendAssemblySave(a + 1, second.partId[0], second.partId[1], second.partId[2], second.partId[3], secondName,
		second.voiceSet);
	PlaySoundById(SOUND_LOADED, nullptr);
}

// ---------------------------------------------------------------------------------------
// LabScreen

LabScreen::LabScreen() : currentDesign(CurrentSet() * ROBOTS_PER_SET)
{
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		toggles[k].x = TOGGLE_X;
		// The boxes stand at y 121, 263, 405 and 547, one for each kind.
		toggles[k].y = TOGGLE_Y + KIND_PITCH * k;
	}
}

std::int32_t LabScreen::DesignGridHit(std::int32_t x, std::int32_t y)
{
	// The two pixel rows between the halves, y 198 and 199, belong to no slot. At x 546 the column
	// is 111 / 111 = 1, which is slot 1 in the upper row and slot 6 in the lower.
	const bool upper = GRID_UPPER.Contains(x, y);
	if (!upper && !GRID_LOWER.Contains(x, y))
		return -1;
	return (x - GRID_LEFT) / GRID_PITCH + (upper ? 0 : GRID_COLUMNS);
}

std::int32_t LabScreen::KindRowAt(std::int32_t x, std::int32_t y)
{
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		if (KIND_ROWS[k].Contains(x, y))
			return k;
	return -1;
}

std::int32_t LabScreen::SetTabAt(std::int32_t x, std::int32_t y, std::int32_t currentSet)
{
	// The current set's tab is passed over, so it neither lights up nor reacts to a click.
	for (std::int32_t s = 0; s < SETS; ++s)
		if (s != currentSet && SET_TABS[s].Contains(x, y))
			return s;
	return -1;
}

std::int32_t LabScreen::FindRow(std::int32_t kind, std::int32_t id)
{
	// A result of 0 means either the first row or not found, and it is also the answer for an
	// empty list. Callers compare it with the count before using it.
	const std::int32_t n = ListCount(kind);
	for (std::int32_t r = 0; r < n; ++r)
		if (LabParts.records[kind][r].id == id)
			return r;
	return 0;
}

std::int32_t LabScreen::OnMouseMove(std::int32_t x, std::int32_t y, bool leftHeld)
{
	// Returns the kind under the pointer or -1, and sets hoverCode for the buttons on the way. The
	// buttons are tested first, then the kind rows, then the grid.
	hoveredTab = SetTabAt(x, y, CurrentSet());
	if (DISMANTLE_BUTTON.Contains(x, y))
		hoverCode = 1;
	else if (SAVE_BUTTON.Contains(x, y))
		hoverCode = 2;
	else if (hoveredTab >= 0)
		hoverCode = 3;
	else if (VOICE_BUTTON.Contains(x, y))
		hoverCode = 5;
	else if (HELP_AREA.Contains(x, y))
		hoverCode = 6;
	else if (LIST_BUTTON.Contains(x, y))
		hoverCode = 7;
	else {
		hoverCode = 0;
		if (x > KIND_ROWS_LEFT) {
			const std::int32_t kind = KindRowAt(x, y);
			if (kind >= 0)
				return kind;
		}
		const std::int32_t slot = DesignGridHit(x, y);
		// Any move over the grid with the button held counts as a drag, even within the slot where
		// it began. OnLeftUp decides whether it was a swap by comparing the slots.
		if (slot >= 0 && leftHeld) {
			dragging = true;
			CursorKind = CURSOR_DRAGGING;
			dragTarget = slot;
		} else if (dragging) {
			CursorKind = CURSOR_DROPPED;
		}
	}
	return -1;
}

void LabScreen::OnLeftDown(std::int32_t x, std::int32_t y)
{
	// A press just records what to draw as pressed and which design a drag starts from. The
	// actions happen in OnLeftUp.
	if (DISMANTLE_BUTTON.Contains(x, y))
		dismantlePressed = true;
	else if (SAVE_BUTTON.Contains(x, y))
		savePressed = true;
	else if (VOICE_BUTTON.Contains(x, y))
		voicePressed = true;
	else if (SetTabAt(x, y, CurrentSet()) >= 0)
		tabPressed = true;
	else if (LIST_BUTTON.Contains(x, y))
		listPressed = true;
	else if (const std::int32_t slot = DesignGridHit(x, y); slot >= 0)
		pressedDesign = slot;
	else if (x >= ARROW_X1 && x <= ARROW_X2) {
		for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
			const std::int32_t bottom = ARROW_BOTTOM + KIND_PITCH * k;
			// For kind 0 the arrows cover y 147 to 218: 183 and below on the screen is the down
			// arrow, the part above it the up arrow. OnLeftUp splits them the same way, so the two
			// must change together.
			if (y > bottom - ARROW_HEIGHT && y <= bottom) {
				shownKind = k;
				if (y > bottom - ARROW_HEIGHT / 2)
					downPressed = true;
				else
					upPressed = true;
			}
		}
	}
}

void LabScreen::PickDesign(std::int32_t slot)
{
	// The slot is counted within the set, so the set's first index is added. Only the preview is
	// rebuilt here; loading the parts is left to the caller.
	currentDesign = ClampDesign(CurrentSet() * ROBOTS_PER_SET + slot);
	BuildDesignPreview(currentDesign, editPreview);
}

std::int32_t LabScreen::OnLeftUp(std::int32_t x, std::int32_t y)
{
	// Read before the fields are cleared, because the swap test below needs the slot where the
	// press began.
	const std::int32_t pressed = pressedDesign;
	upPressed = downPressed = listPressed = dismantlePressed = savePressed = voicePressed = tabPressed = false;
	dragging = false;
	pressedDesign = -1;
	dragTarget = -1;
	CursorKind = 0;

	// 1. The two buttons.
	if (DISMANTLE_BUTTON.Contains(x, y))
		return LAB_CLICK_DISMANTLE;
	if (SAVE_BUTTON.Contains(x, y))
		return LAB_CLICK_SAVE;
	// 2. The design grid.
	if (const std::int32_t slot = DesignGridHit(x, y); slot >= 0) {
		// While the parts list is open it lies over most of the grid, so a release there does not
		// change the design.
		if (OpenPanel() != nullptr)
			return LAB_CLICK_SELECT;
		// The tenth design of a set is open only with the full slot value.
		if (ScreenState == SCREEN_LAB && ProfileSlotValue != FULL_SLOT_VALUE &&
			(slot == DESIGN_SLOTS - 1 || pressed == DESIGN_SLOTS - 1)) {
			OpenDialog(LAB_TENTH_DESIGN_DIALOG);
			return LAB_CLICK_NONE;
		}
		const std::int32_t before = currentDesign;
		// For a swap the target becomes the current design first, and the result carries the
		// absolute index of the source. With ten to a set, set 1, a press on slot 2 and a release
		// on slot 5, the code holds 12 and currentDesign is 15; LabMouse then swaps the two.
		PickDesign(slot);
		if (pressed >= 0 && pressed != slot)
			return LAB_CLICK_SWAP_FIRST + CurrentSet() * ROBOTS_PER_SET + pressed;
		if (currentDesign != before) {
			LabState::Load();
			ResetLabPartLists();
			BuildLabPartLists();
		}
		return LAB_CLICK_SELECT;
	}
	// 3. A kind row.
	if (x > KIND_ROWS_LEFT) {
		if (const std::int32_t kind = KindRowAt(x, y); kind >= 0) {
			if (kind != shownKind)
				PlaySoundById(SOUND_KIND, nullptr);
			shownKind = kind;
			TellPanel();
			return LAB_CLICK_KIND;
		}
	}
	// 4. The row arrows.
	if (x >= ARROW_X1 && x <= ARROW_X2) {
		// The arrows end at x 64 and the kind rows are taken right of 67, so the step before this
		// one cannot take an arrow click.
		for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
			const std::int32_t bottom = ARROW_BOTTOM + KIND_PITCH * k;
			if (y > bottom - ARROW_HEIGHT && y <= bottom) {
				shownKind = k;
				if (y > bottom - ARROW_HEIGHT / 2)
					LabState::NextRowOfKind();
				else
					LabState::PrevRowOfKind();
				PlaySoundById(SOUND_ROW, nullptr);
				return LAB_CLICK_ARROW;
			}
		}
	}
	// 5. A set tab.
	if (const std::int32_t set = SetTabAt(x, y, CurrentSet()); set >= 0) {
		if (!AssemblySetUsable[set]) {
			OpenDialog(LAB_THIRD_SET_DIALOG);
			return LAB_CLICK_NONE;
		}
		// The setting comes first, since CurrentDesignIndex would otherwise pull currentDesign
		// back to the old set. The lists are rebuilt before Reset because Load looks its rows up
		// in them.
		Config.curUnitDeck = set;
		AssemblySet = set;
		currentDesign = set * ROBOTS_PER_SET;
		ResetLabPartLists();
		BuildLabPartLists();
		LabState::Reset();
		return LAB_CLICK_SET;
	}
	// 6. The list button.
	if (LIST_BUTTON.Contains(x, y)) {
		TogglePartsList();
		return LAB_CLICK_LIST;
	}
	// 7. The voice button, for a design that shows a model.
	if (VOICE_BUTTON.Contains(x, y)) {
		if (previews[ClampDesign(currentDesign)].rootFrame != nullptr) {
			CConsole::CreateAppended(LAB_VOICE_DIALOG, VOICE_DIALOG_CODE, 407, 224, 154, 280);
			CConsole::CreateAppended(LAB_VOICE_LIST, VOICE_LIST_CODE, 429, 257, 101, 180);
		}
		return LAB_CLICK_SELECT;
	}
	return LAB_CLICK_SELECT;
}

std::int32_t LabScreen::OnRightUp(std::int32_t x, std::int32_t y)
{
	if (const std::int32_t kind = KindRowAt(x, y); kind >= 0) {
		const bool changed = kind != shownKind;
		if (changed)
			PlaySoundById(SOUND_KIND, nullptr);
		shownKind = kind;
		// An open list is turned to the newly clicked kind. A click on the kind already shown
		// closes it, and with no list open either click opens one.
		if (changed && OpenPanel() != nullptr)
			TellPanel();
		else
			TogglePartsList();
		LabState::MarkMountable(true);
		return 1;
	}
	if (const std::int32_t slot = DesignGridHit(x, y); slot >= 0) {
		PickDesign(slot);
		LabState::Load();
		TogglePartsList();
	}
	return 1;
}

void LabScreen::TellPanel()
{
	if (CPartsListPanel* panel = OpenPanel()) {
		panel->category = shownKind;
		// The panel counts entries from 1 and uses 0 for no part; SetRowFromPanel turns that back.
		panel->selected = kindEnabled[shownKind] ? rows[shownKind] + 1 : 0;
	}
}

void LabScreen::TogglePartsList()
{
	if (OpenPanel() != nullptr) {
		CConsole::Destroy(PARTS_LIST_PANEL);
		return;
	}
	if (CConsole::CreateAppended(PARTS_LIST_PANEL, PANEL_CODE, PANEL_X, PANEL_Y, PANEL_W, PANEL_H) != nullptr)
		TellPanel();
}

void LabScreen::SetRow(std::int32_t r)
{
	const std::int32_t k = shownKind;
	// A row past the end is ignored with nothing changed, while a negative one is let through
	// because it switches the kind off.
	if (!ValidKind(k) || r >= ListCount(k))
		return;
	if (r >= 0) {
		kindEnabled[k] = true;
		rows[k] = r;
	} else {
		// The row number is kept, so NextRowOfKind can bring the same part back.
		kindEnabled[k] = false;
	}
	// ApplyParts reads the choice from LabState and not from the screen, so these two have to be
	// written before it is called.
	LabState::hasPart[k] = kindEnabled[k] ? 1 : 0;
	LabState::chosenRows[k] = rows[k];
	TellPanel();
	LabState::ApplyParts();
}

void LabScreen::SetRowFromPanel(std::int32_t, std::int32_t entry)
{
	// Entry 3 is row 2, and entry 0 or less means no part. The kind is taken from shownKind, not
	// from the first argument.
	SetRow(entry <= 0 ? -1 : entry - 1);
}

// ---------------------------------------------------------------------------------------
// input

int LabMouse(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
	LabScreen* screen = LabState::labScreen;
	if (screen == nullptr)
		return 0;
	// The 16-bit halves are signed: a pointer left of or above the window gives negative values,
	// which would otherwise read as numbers near 65535.
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	switch (message) {
	case WM_MOUSEMOVE:
		// During a drag the hover kind and the toggles keep their last values.
		if ((wParam & MK_LBUTTON) != 0) {
			screen->OnMouseMove(x, y, true);
			return 1;
		}
		LabState::hoverKind = screen->OnMouseMove(x, y, false);
		for (LabDescriptionToggle& toggle : screen->toggles)
			toggle.hovered = toggle.Contains(x, y);
		return 1;
	case WM_LBUTTONDOWN:
		screen->OnLeftDown(x, y);
		return 1;
	case WM_LBUTTONUP: {
		// The flag uses up one release, so that a click meant for something else does not act in
		// the lab as well.
		if (LabSwallowNextRelease != 0) {
			LabSwallowNextRelease = 0;
			return 1;
		}
		const std::int32_t result = screen->OnLeftUp(x, y);
		if (result != LAB_CLICK_DISMANTLE)
			LabState::keepChoice = 0;
		switch (result) {
		case LAB_CLICK_DISMANTLE: LabState::Dismantle(); break;
		case LAB_CLICK_SAVE:
			PlaySoundById(SOUND_SAVE, nullptr);
			LabState::SaveDesign();
			break;
		case LAB_CLICK_KIND:
			// The toggle boxes lie inside the kind rows, so a click on one arrives as a kind
			// click. Which box was hit comes from the last pointer move.
			for (LabDescriptionToggle& toggle : screen->toggles)
				if (toggle.hovered)
					toggle.on = !toggle.on;
			LabState::MarkMountable(true);
			break;
		default:
			if (result >= LAB_CLICK_SWAP_FIRST)
				SwapDesigns(result - LAB_CLICK_SWAP_FIRST, screen->currentDesign);
			break;
		}
		return 1;
	}
	case WM_LBUTTONDBLCLK:
		if (x > KIND_ROWS_LEFT && LabScreen::KindRowAt(x, y) >= 0)
			LabState::ApplyParts();
		return 1;
	case WM_RBUTTONDOWN: return 1;
	case WM_RBUTTONUP: return screen->OnRightUp(x, y);
	case WM_MOUSEWHEEL:
		// The wheel's turn is the signed upper half of wParam, positive when rolled away from the
		// player.
		if (static_cast<std::int16_t>(HIWORD(wParam)) > 0)
			LabState::PrevRowOfKind();
		else
			LabState::NextRowOfKind();
		return 1;
	default: return 0;
	}
}

int LabKeys(std::uintptr_t key)
{
	LabScreen* screen = LabState::labScreen;
	if (screen == nullptr)
		return 0;
	switch (key) {
	case VK_SPACE: LabState::ApplyParts(); return 1;
	case VK_LEFT: LabState::PrevRowOfKind(); return 1;
	case VK_RIGHT: LabState::NextRowOfKind(); return 1;
	case VK_UP:
		// Stops at the first kind and, below, at the last. Moving between kinds applies nothing;
		// it just points the open list at the new kind.
		if (screen->shownKind > 0)
			--screen->shownKind;
		screen->TellPanel();
		return 1;
	case VK_DOWN:
		if (screen->shownKind < LAB_KINDS - 1)
			++screen->shownKind;
		screen->TellPanel();
		return 1;
	default: return 0;  // Page Up, Page Down, End and Home are not used
	}
}

int LabInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	// While this dialog is open the lab uses no input, so neither a click nor a key can change the
	// design behind it.
	if (CConsole::Find(LAB_BLOCKING_DIALOG) != nullptr)
		return 0;
	if (message == WM_KEYDOWN && wParam >= VK_SPACE && wParam <= VK_DOWN)
		return LabKeys(wParam);
	if ((message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_MOUSEWHEEL) {
		// The screen's widgets (the back and shop buttons, the name box, the parts list)
		// take the clicks over them: the lab uses every mouse message it sees, which would
		// otherwise leave them dead and the player without a way out of the lab. The
		// pointer's moves still reach the lab, for its hover looks, without being used.
		const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
		const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
		// The wheel is left out of the test because its message carries screen coordinates, while
		// the others are relative to the window.
		if (message != WM_MOUSEWHEEL && CConsole::HitTest(x, y) != nullptr) {
			if (message == WM_MOUSEMOVE)
				LabMouse(message, wParam, lParam);
			return 0;
		}
		return LabMouse(message, wParam, lParam);
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// the screen switch's entries

namespace {
// The screen object goes with the program, after its last frame.
struct LabScreenLifetime {
	// Defined after LabState's members, so at exit it runs before they are destroyed and the
	// screen object goes first.
	~LabScreenLifetime() { DestroyLabScreen(); }
} labScreenLifetime;
}  // namespace

void CreateLabScreen()
{
	// A second call keeps the existing screen and its state.
	if (LabState::labScreen != nullptr)
		return;
	try {
		LabState::labScreen = new LabScreen();
	} catch (const std::bad_alloc&) {
		LabState::labScreen = nullptr;  // the lab then draws and takes nothing
	}
}

void DestroyLabScreen()
{
	delete LabState::labScreen;
	// The null pointer makes a second call harmless and turns LabMouse and LabKeys into functions
	// that use nothing.
	LabState::labScreen = nullptr;
}

void PrepareLabScreen()
{
	TraceShellStep("PrepareLabScreen");
	// A release where no control lies clears every pressed look and the pressed design.
	LabScreen* screen = LabState::labScreen;
	if (screen != nullptr)
		screen->OnLeftUp(338, 70);
	// A lighter form of Load: it takes the parts, voice and rows of the current design but leaves
	// the name box, hasPart and the mountable marks as they are.
	LabState::editCopy = RobotAssemblies[CurrentDesignIndex()];
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		LabState::partIds[k] = LabState::editCopy.partId[k];
	CurrentVoiceSet = GetVoiceSet(static_cast<unsigned>(LabState::editCopy.voiceSet));
	for (std::int32_t k = 0; k < LAB_KINDS; ++k) {
		const std::int32_t id = LabState::partIds[k];
		const std::int32_t row = id != 0 ? LabScreen::FindRow(k, id) : 0;
		// Falls back to 0 for an empty list, so no row number from an earlier list stays behind.
		const std::int32_t kept = row < ListCount(k) ? row : 0;
		LabState::chosenRows[k] = kept;
		if (screen != nullptr)
			screen->rows[k] = kept;
	}
}

std::int32_t LabCurrentDesign() { return CurrentDesignIndex(); }

kr::RangeW LabCurrentDesignName()
{
	// The range refers to the stored name itself, so a caller that keeps it past a change of the
	// design has to copy the text.
	const std::wstring& name = RobotAssemblies[LabCurrentDesign()].name;
	return kr::RangeW(name.data(), name.size());
}

void ResetLabDesignView()
{
	TraceShellStep("ResetLabDesignView");
	if (LabState::labScreen != nullptr) {
		// Goes to the first design of the set and redraws the previews, without loading its parts
		// into the edit copy.
		LabState::labScreen->currentDesign = CurrentSet() * ROBOTS_PER_SET;
		LabState::labScreen->RebuildPreviews();
	}
	// Brought in line with the setting even when there is no screen object.
	AssemblySet = CurrentSet();
}
