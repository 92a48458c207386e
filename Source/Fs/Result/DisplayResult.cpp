// The result scene's life, its records and its input.
#include "Fs/Result/DisplayResult.h"

#include <cstring>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/TextConv.h"
#include "Fs/Result/ResultLayout.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

// The one result scene, or null. It can exist without being in the scene tree, so a set pointer
// does not mean that the scene is shown.
DisplayResult* TheDisplayResult = nullptr;

namespace {

using namespace result_layout;

constexpr std::uint32_t GRADE_SIX_SLOT = 1299;
constexpr std::uint32_t GRADE_LETTER_SLOT = 1300;
constexpr std::size_t GRADE_INDEX = 8;  // result 9
constexpr std::uint32_t SYSTEM_NOTE = '&';
constexpr std::uint32_t ESCAPE_KEY = 27;
constexpr int QUEST_MODE = 2;

// The replay save dialog, its file list and its name box.
constexpr std::int32_t SAVE_DIALOG = 20066;
constexpr std::int32_t SAVE_DIALOG_CODE = 56;
constexpr std::int32_t SAVE_NAME_COLUMNS = 30;

// Stops at the end of the name field, so the comparison never reads past it even when no NUL is
// found.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, RESULTINFO::NAME_BYTES) == 0; }

// The pointer state a move or a press over a hit code gives.
std::int32_t PointerStateOf(HitCode hit, bool pressed, std::int32_t unchanged)
{
	switch (hit) {
	case HIT_CLOSE: return pressed ? DisplayResult::CLOSE_PRESSED : DisplayResult::CLOSE_HOVERED;
	case HIT_PAGE_1:
	case HIT_PAGE_2:
	// Relies on the page hit codes and the PAGE states both being consecutive: HIT_PAGE_2 gives
	// PAGE_1 + 1.
	case HIT_PAGE_3: return DisplayResult::PAGE_1 + (hit - HIT_PAGE_1);
	case HIT_SAVE:
		// A quest battle keeps no replay to save: the button takes no look.
		if (ScreenMode == QUEST_MODE)
			return unchanged;
		return pressed ? DisplayResult::SAVE_PRESSED : DisplayResult::SAVE_HOVERED;
	default: return DisplayResult::POINTER_NONE;
	}
}

void OpenReplaySaveDialog()
{
	// A second request leaves the open dialog and its controls as they are.
	if (CConsole::Find(SAVE_DIALOG) != nullptr)
		return;
	CConsole::CreateAppended(SAVE_DIALOG, SAVE_DIALOG_CODE, 352, 259, 320, 250);
	CConsole::CreateAppended(CListBox::REPLAY_LIST, CListBox::TYPE_CODE, 374, 302, 277, 108);
	if (CEditBox* box = AddEditBox(CListBox::REPLAY_NAME_BOX, 377, 429, 327, 50))
		box->line.limit = SAVE_NAME_COLUMNS;
}

}  // namespace

DisplayResult::~DisplayResult()
{
	// The comparison keeps the deletion of some other instance from clearing the pointer to the
	// current scene.
	if (TheDisplayResult == this)
		TheDisplayResult = nullptr;
}

DisplayResult* ShowDisplayResult()
{
	if (TheDisplayResult == nullptr)
		TheDisplayResult = new DisplayResult;
	// During a battle the scene is created but not registered, so it can collect records out of
	// sight; a later call on another screen registers it. The inTree test prevents a second
	// registration.
	if (ScreenState != SCREEN_BATTLE && !TheDisplayResult->inTree)
		TheDisplayResult->Register();
	return TheDisplayResult;
}

void CloseDisplayResult()
{
	TraceShellStep("CloseDisplayResult");
	// Closes only the registered scene; one still waiting outside the tree is left alone with its
	// records.
	if (TheDisplayResult != nullptr && GetDisplayResultScene() == TheDisplayResult)
		SceneRegistry.Close(DisplayResult::ID);  // its destructor forgets it
}

void DeleteDisplayResult()
{
	TraceShellStep("DeleteDisplayResult");
	if (TheDisplayResult == nullptr)
		return;
	// Ownership decides how the scene dies: a registered one must go through the registry, which
	// destroys it, while an unregistered one has no other owner and is detached and deleted here.
	if (GetDisplayResultScene() == TheDisplayResult) {
		CloseDisplayResult();
		return;
	}
	DisplayResult* scene = TheDisplayResult;
	scene->Detach();
	delete scene;
}

bool DisplayResult::HoldsName(const char* name) const
{
	// With no records the loop does not run, so the unallocated array is never touched.
	for (std::uint32_t i = 0; i < recordCount && i < MAX_RECORDS; ++i) {
		if (SameName(records[i].name, name))
			return true;
	}
	return false;
}

void DisplayResult::AddRecord(const RESULTINFO& record)
{
	if (!records)
		records = std::make_unique<RESULTINFO[]>(MAX_RECORDS);
	// A name is at most 20 bytes, whatever the record held beyond.
	RESULTINFO copy = record;
	// The zeroed tail also ends a full-length name for the strlen and string_view uses below.
	std::memset(copy.name + RESULTINFO::MAX_NAME, 0, RESULTINFO::NAME_BYTES - RESULTINFO::MAX_NAME);
	// Starting at recordCount means "not found": with 3 records, a new name keeps row 3 and the
	// count becomes 4, while a known name takes its old row and is overwritten.
	std::uint32_t row = recordCount;
	for (std::uint32_t i = 0; i < recordCount && i < MAX_RECORDS; ++i) {
		if (SameName(records[i].name, copy.name)) {
			row = i;
			break;
		}
	}
	if (row == recordCount) {
		// A full table drops new names, but records for names already held still update.
		if (recordCount >= MAX_RECORDS)
			return;
		const std::int32_t grade = copy.results[GRADE_INDEX];
		const std::string_view own = OwnNickname.Plain();
		// Reached only when a name is first added, so a repeated record for the player does not
		// post the grade message again.
		if (grade >= 1 && grade <= 6 && own == std::string_view(copy.name)) {
			if (grade == 6) {
				SceneChatView::AddMessage(SYSTEM_NOTE, nullptr, GameTextTable.Text(GRADE_SIX_SLOT));
			} else {
				const char letter = static_cast<char>(GradeLetter(grade));
				const auto text = kr::format(GameTextTable.Text(GRADE_LETTER_SLOT), kr::RangeA(&letter, 1));
				SceneChatView::AddMessage(SYSTEM_NOTE, nullptr, text.Range());
			}
		}
		++recordCount;
	}
	records[row] = copy;
	// The shown name: the CP949 name in UTF-16, cut to the row's units.
	wchar_t wide[RESULTINFO::NAME_BYTES] = {};
	// Code page 949 gives at most one UTF-16 unit per byte, so a buffer of NAME_BYTES units holds
	// any converted name.
	const std::uint32_t units = kr::textconv::ConvertWideFromCP949(
		kr::RangeA(copy.name, std::strlen(copy.name)), wide, RESULTINFO::NAME_BYTES);
	const std::uint32_t kept = units < NAME_UNITS ? units : NAME_UNITS;
	// Cleared first so that a shorter name leaves nothing of the previous one in the row.
	std::memset(displayNames[row], 0, sizeof displayNames[row]);
	std::memcpy(displayNames[row], wide, kept * sizeof(wchar_t));
	// Any stored record, even an update in place, makes the prepared page out of date.
	pagePrepared = false;
}

bool DisplayResult::OnKeyDown(std::uint32_t key)
{
	if (key != ESCAPE_KEY)
		return false;
	// The close may delete this scene, so only a constant is returned after it.
	CloseDisplayResult();
	return true;
}

void DisplayResult::OnCapturedMouseMove(std::int32_t px, std::int32_t py)
{
	// The current state is passed in so that the save button in a quest battle can leave it as it
	// was.
	pointerState = PointerStateOf(HitCodeAt(px, py), false, pointerState);
}

void DisplayResult::OnLButtonDown(std::int32_t px, std::int32_t py)
{
	pointerState = PointerStateOf(HitCodeAt(px, py), true, pointerState);
}

void DisplayResult::OnLButtonUp(std::int32_t px, std::int32_t py)
{
	// Closing deletes this scene: nothing of it is touched afterwards.
	switch (const HitCode hit = HitCodeAt(px, py)) {
	case HIT_CLOSE: CloseDisplayResult(); return;
	case HIT_PAGE_1:
	case HIT_PAGE_2:
	case HIT_PAGE_3: {
		const std::int32_t chosen = PAGE_1 + (hit - HIT_PAGE_1);
		// Clicking the page already shown keeps its loaded and prepared state; only a real change
		// discards both.
		if (chosen != page) {
			page = chosen;
			pageLoaded = false;
			pagePrepared = false;
		}
		return;
	}
	case HIT_SAVE:
		if (ScreenMode == QUEST_MODE)
			return;
		OpenReplaySaveDialog();
		// Must come before the close, while the scene's members still exist.
		pointerState = POINTER_NONE;
		CloseDisplayResult();
		return;
	default: return;
	}
}
