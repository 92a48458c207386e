#pragma once
// The battle result scene: the whole-screen layer that collects one result record per
// player after a battle and shows them on three pages with counting numbers and text
// stamps, the battle time, and the button that saves the battle's replay. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Fs/Result/StampBox.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/AnimationBox.h"

// One player's battle result: the CP949 name and the 23 result numbers in message order
// (result 9, index 8, is the grade 1..6).
struct RESULTINFO {
	static constexpr std::uint32_t RESULTS = 23;
	static constexpr std::uint32_t NAME_BYTES = 48;  // at most 20 and a NUL
	static constexpr std::uint32_t MAX_NAME = 20;
	char name[NAME_BYTES];
	std::int32_t results[RESULTS];
};
static_assert(sizeof(RESULTINFO) == 140, "a result record keeps its size");

class DisplayResult : public Scene<DisplayResult, 2> {
public:
	static constexpr std::uint32_t MAX_RECORDS = 12;
	static constexpr std::uint32_t COUNTERS_PER_ROW = 7;
	static constexpr std::uint32_t STAMPS_PER_ROW = 8;
	static constexpr std::uint32_t NAME_UNITS = 19;
	// The pages by their numbers: 4, 5 and 6 are pages 1, 2 and 3.
	static constexpr std::int32_t PAGE_1 = 4;
	static constexpr std::int32_t PAGE_2 = 5;
	static constexpr std::int32_t PAGE_3 = 6;
	// Pointer states: none, the close button hovered or pressed, the save button hovered or
	// pressed; a page tab hovered or pressed is PAGE_1 + tab.
	static constexpr std::int32_t POINTER_NONE = -1;
	static constexpr std::int32_t CLOSE_HOVERED = 0;
	static constexpr std::int32_t CLOSE_PRESSED = 1;
	static constexpr std::int32_t SAVE_HOVERED = 2;
	static constexpr std::int32_t SAVE_PRESSED = 3;

	DisplayResult() = default;
	// Forgets itself when deleted by the registry.
	~DisplayResult() override;

	// Every frame: the page's picture (loaded when the page changed), the page set up again
	// when a record or the page changed, the button feedback, the battle time and the rows.
	void Draw() override;
	// Esc closes the scene; every other key goes on.
	bool OnKeyDown(std::uint32_t key) override;
	void OnLButtonDown(std::int32_t px, std::int32_t py) override;
	// The close button closes the scene, a tab switches the page, the save button opens the
	// replay save dialog (not in a quest battle) and closes the scene.
	void OnLButtonUp(std::int32_t px, std::int32_t py) override;
	void OnCapturedMouseMove(std::int32_t px, std::int32_t py) override;
	// The layer covers the screen and takes every click.
	bool HitTest(std::int32_t, std::int32_t) override { return true; }

	// --- the result records (battle state messages) ---
	// A record whose name is held replaces that one; otherwise it is appended (nothing when
	// 12 are held) and, when it is the own nickname's with a grade of 1 to 6, the result is
	// announced in the chat. Either way the page is set up again at the next draw.
	void AddRecord(const RESULTINFO& record);
	// Whether a record with the name (compared byte for byte) is held.
	bool HoldsName(const char* name) const;
	std::unique_ptr<RESULTINFO[]> records;  // MAX_RECORDS slots, made with the first record
	std::uint32_t recordCount = 0;

	// --- the pages ---
	G3DTiledPicture background;
	cAnimationBox counters[MAX_RECORDS * COUNTERS_PER_ROW];
	cStampBox stamps[MAX_RECORDS * STAMPS_PER_ROW];
	bool gradeStamp[MAX_RECORDS] = {};  // the second page's row shows its grade
	std::int32_t page = PAGE_1;
	std::int32_t boxesPerRow = 3;
	std::int32_t pointerState = POINTER_NONE;
	wchar_t displayNames[MAX_RECORDS][NAME_UNITS + 1] = {};
	std::int32_t hours = 0, minutes = 0, seconds = 0;
	char hourText[12] = {}, minuteText[12] = {}, secondText[12] = {};
	bool pageLoaded = false;
	bool pagePrepared = false;

	cAnimationBox& Counter(std::uint32_t row, std::uint32_t column) { return counters[row * COUNTERS_PER_ROW + column]; }
	cStampBox& Stamp(std::uint32_t row, std::uint32_t slot) { return stamps[row * STAMPS_PER_ROW + slot]; }
	// The screen y of a row's top.
	static std::int32_t RowY(std::uint32_t row) { return 211 + 31 * static_cast<std::int32_t>(row); }

private:
	void LoadPage();
	// Copies the battle time and sets the counting numbers and stamps of the current page.
	void SetUpPage();
	void SetUpFirstPage(std::uint32_t start);
	void SetUpSecondPage(std::uint32_t start);
	void SetUpThirdPage(std::uint32_t start);
	// A stamp of width w at x on the row, shown from start, with the text; a text too long
	// for the stamp leaves it without text.
	void SetStamp(std::uint32_t row, std::uint32_t slot, std::int32_t w, std::uint32_t start, std::int32_t x,
		const std::wstring& text);
	// The counting number of column c (1..6) of full width W at x, counting to the row's
	// result (1..23) against the column's maximum over all records.
	void SetCounter(std::uint32_t row, std::uint32_t column, std::int32_t w, std::uint32_t start, std::int32_t x,
		std::uint32_t result);
	std::int32_t ColumnMaximum(std::uint32_t result) const;
	// The battle time from the battle timer.
	void CopyBattleTime();
	void DrawButtons() const;
	void DrawBattleTime() const;
	void DrawRows();
};
// The result scene, made once and kept here (null when none).
extern DisplayResult* TheDisplayResult;
// Makes the result scene on first use; outside the battle it registers it when it is not
// in the tree yet; in the battle it only returns it and the caller registers it.
DisplayResult* ShowDisplayResult();
// Closes the result scene when it holds registry slot 2: emptied slot, unregistered,
// detached and deleted, with all its records.
void CloseDisplayResult();
// Deletes the result scene when one exists, registered or not (leaving the registry first),
// and forgets it.
void DeleteDisplayResult();
