/*
 * Decides which edit line receives input and keeps the input method in step as that changes.
 * Activate and DeactivateEditLine finish a running composition before the pointer moves, so that
 * its result can still reach the old line. The caret's blink is computed from the tick that
 * TouchCaret stores.
 */
#include "Ui/Widgets/EditInput.h"

#include "Core/Util/WorldCalls.h"
#include "Ui/Widgets/EditLine.h"

EditLine* ActiveEditLine = nullptr;
EditInputStateRecord EditInputState;

namespace {

constexpr std::int32_t BLINK_PERIOD_MS = 1000;
constexpr std::int32_t BLINK_SHOWN_MS = 500;

EditPlatform* installedPlatform = nullptr;

}  // namespace

EditPlatform& CurrentEditPlatform()
{
	return installedPlatform != nullptr ? *installedPlatform : SystemEditPlatform();
}

void SetEditPlatform(EditPlatform* platform)
{
	installedPlatform = platform;
}

void TouchCaret()
{
	EditInputState.lastActivity = kr::world().tickCount();
}

bool CaretBlinkShown()
{
	// The signed difference survives the wrap of the tick count.
	std::int32_t since = static_cast<std::int32_t>(kr::world().tickCount() - EditInputState.lastActivity);
	// A negative remainder would count as shown for too long, so earlier ticks become 0.
	if (since < 0)
		since = 0;
	return since % BLINK_PERIOD_MS < BLINK_SHOWN_MS;
}

void EditLine::Activate(EditLine* line)
{
	if (line == ActiveEditLine)
		return;
	if (ActiveEditLine != nullptr && line != nullptr) {
		EditPlatform& platform = CurrentEditPlatform();
		if (platform.HasInputContext()) {
			if (platform.IsInputOpen())
				platform.CompleteComposition();
			// Lines that refuse the input method, such as digit fields, close it here.
			platform.SetInputOpen(line->imeAllowed);
		}
	}
	ActiveEditLine = line;
}

void DeactivateEditLine(const EditLine* line)
{
	// A line that is no longer active must not close the input method for its successor.
	if (line == nullptr || ActiveEditLine != line)
		return;
	EditPlatform& platform = CurrentEditPlatform();
	if (platform.HasInputContext()) {
		if (platform.IsInputOpen())
			platform.CompleteComposition();
		platform.SetInputOpen(false);
	}
	ActiveEditLine = nullptr;
}

void FreeCompositionBuffers()
{
	EditInputState.attributes = CompositionAttributes();
	EditInputState.clauses = CompositionClauses();
}
