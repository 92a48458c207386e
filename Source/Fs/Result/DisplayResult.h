#pragma once
// The battle result scene: the whole-screen layer that collects one result record per
// player after a battle and shows them on three pages with counting numbers and text
// stamps, the battle time, and the button that saves the battle's replay. Main thread only.
#include <cstdint>
#include <memory>

#include "Ui/Scenes/SceneRegistry.h"

// One player's battle result: the CP949 name and the 23 result numbers in message order
// (result 9, index 8, is the grade 1..6).
struct RESULTINFO {
	static constexpr std::uint32_t RESULTS = 23;
	static constexpr std::uint32_t NAME_BYTES = 48;  // at most 20 and a NUL
	char name[NAME_BYTES];
	std::int32_t results[RESULTS];
};
static_assert(sizeof(RESULTINFO) == 140, "a result record keeps its size");

class DisplayResult : public Scene<DisplayResult, 2> {
public:
	DisplayResult() = default;
	// Forgets itself when deleted by the registry.
	~DisplayResult() override;

	// --- the result records (battle state messages) ---
	static constexpr std::uint32_t MAX_RECORDS = 12;
	// A record whose name is held replaces that one; otherwise it is appended (nothing when
	// 12 are held) and, when it is the own nickname's with a grade of 1 to 6, the result is
	// announced in the chat.
	void AddRecord(const RESULTINFO& record);
	std::unique_ptr<RESULTINFO[]> records;  // MAX_RECORDS slots, made with the first record
	std::uint32_t recordCount = 0;
};
// The result scene, made once and kept here (null when none).
extern DisplayResult* TheDisplayResult;
// Makes the result scene on first use; outside the battle it registers it when it is not
// in the tree yet; in the battle it only returns it and the caller registers it.
DisplayResult* ShowDisplayResult();
// Deletes the result scene when one exists (leaving the registry first) and forgets it.
void DeleteDisplayResult();
