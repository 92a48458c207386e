#pragma once
// The orders a click on the field gives one unit, from the frame's pick under the pointer
// (FrameHitTester): moves, attacks, the formation move, specials, towers, a skill at a
// point and the base's rally point. Main thread only.
#include <cstdint>

class cObjectBU;
class cObjectMB;

// --- orders from a field click (the frame's pick under the cursor) ------------------------
void IssueMove(cObjectBU* unit);
void IssueAttack(cObjectBU* unit);
void IssueGroundAttack(cObjectBU* unit);
struct SelectionPoint {
	float x = 0;
	float z = 0;
};
// The mean world position of the selected robots that exist; (0, 0) when none.
SelectionPoint SelectionCentre();
void IssueFormationMove(cObjectBU* unit, float centreX, float centreZ);
void IssueSpecial(cObjectBU* unit);
void IssueTower(cObjectBU* unit);
// A skill button (12000-12011) used at the pick.
void UseSkillAtPick(std::int32_t buttonId);
// The base's rally cell from the pick, while its rally placement flag is set.
void PlaceRallyPoint(cObjectMB* base);

