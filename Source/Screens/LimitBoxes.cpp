/*
 * Opens and removes pairs of number boxes preset from the player's level or second rating; each
 * pair is created and destroyed by the same ids.
 */
#include "Screens/LimitBoxes.h"

#include "Fs/Status/PlayerLevel.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t NUMBER_BOX_CODE = 37;
constexpr std::int32_t BOX_WIDTH = 47;
constexpr std::int32_t BOX_HEIGHT = 32;

void OpenBox(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t value)
{
	// If creation yields no CNumBox, the cast gives null and nothing is set.
	if (auto* box = dynamic_cast<CNumBox*>(CConsole::CreateAppended(id, NUMBER_BOX_CODE, x, y, BOX_WIDTH, BOX_HEIGHT))) {
		box->value = value;
		box->bound = value;
	}
}

}  // namespace

void ShowLevelLimitBoxes(bool destroy)
{
	if (destroy) {
		CConsole::Destroy(CNumBox::LEVEL_BOX_LEFT);
		CConsole::Destroy(CNumBox::LEVEL_BOX_RIGHT);
		return;
	}
	// A level of 0 or below still shows as 1.
	const std::int32_t level = PlayerLevel > 1 ? PlayerLevel : 1;
	OpenBox(CNumBox::LEVEL_BOX_LEFT, 530, 416, level);
	OpenBox(CNumBox::LEVEL_BOX_RIGHT, 633, 416, level);
}

void ShowSecondLimitBoxes(bool destroy)
{
	if (destroy) {
		CConsole::Destroy(CNumBox::GRADE_BOX_LEFT);
		CConsole::Destroy(CNumBox::GRADE_BOX_RIGHT);
		return;
	}
	const std::int32_t rating = PlayerSecondRating;
	OpenBox(CNumBox::GRADE_BOX_LEFT, 530, 379, rating);
	// A rating of 5 gives 4 here, while 4 gives 0.
	OpenBox(CNumBox::GRADE_BOX_RIGHT, 633, 379, rating > 4 ? rating - 1 : 0);
}
