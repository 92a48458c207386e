#pragma once
// What the selection's files share: the selection mark on an object's visual, the walk of
// the selection, the object-list lock held for a scope, the classes a pick may select and
// the fine cell of an object. Main thread only.
#include <cstdint>

#include "Fs/Objects/ObjectList.h"

namespace selection {

// The selection mark's effect type on a visual.
constexpr std::int32_t SELECTION_MARK = 17;
// Only the first objects of the list are searched for design robots, so that a walk of a
// list that grew without bound stays short.
constexpr std::int32_t DECK_ROBOT_SEARCH_LIMIT = 3000;

// Detaches the object's selection mark (it fades out on its own); null does nothing.
void Unmark(cObject* object);
void UnmarkId(std::int32_t id);
// Marks the object as cObjectEnergized::SetSelected(1) does: the size by its unit flags,
// the colour by its side. Objects without hit points have no mark.
void Mark(cObject* object);
// Every object with hit points loses its selection mark, under the list lock.
void UnmarkAllObjects();
// The ids held before the end marker (at most 30 counted).
std::int32_t SelectedCount();
// Every selected object loses its mark, all 32 places are cleared, the focus object loses
// its mark and there is no focus object.
void ClearSelectionAndFocus();
// A robot, monster, base, wreck or stationary object by its id's class.
bool IsSelectableClass(const cObject* object);
// The rounded fine cell of an object's world position.
std::int32_t FineCellOf(float world);
// The run-time random generator of the world calls.
std::int32_t Random();

}  // namespace selection
