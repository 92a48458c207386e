#pragma once
// What the remodel screen leaves for its confirmation dialogs: which question it asked and
// the part and material the remodel request sends.
#include <cstdint>

// 2, 3 or 4 as the remodel screen opens its confirmation; 1 once the question is answered.
extern std::int32_t RemodelConfirmMode;

struct RemodelSelection {
	char category = ' ';         // the category byte of the request
	std::int32_t part = 0;       // record number of the part to remodel
	std::int32_t material = 0;   // record number of the material
};
extern RemodelSelection CurrentRemodelSelection;
