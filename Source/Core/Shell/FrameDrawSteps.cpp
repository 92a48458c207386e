/*
 * Picks what lies under the mouse and draws the HUD, the overlays and the cursor, each step naming
 * itself to TraceShellStep first. Pick leaves its result in HoveredObjectId and may change
 * CursorKind, which DrawAnimatedCursor later turns into a sprite at MousePosition. The cursor's
 * animation position lives in CursorFrameIndex and CursorFrameTick, so it carries on from one call
 * to the next.
 */
#include "Core/Shell/FrameDrawSteps.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Objects/GameObject.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Status/StatusBar.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Screens/OverlayUtils.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Visual/Visual.h"
// After the headers above, which may bring the Windows headers that rename DrawText.
#include "Render/Device/G3D.h"

HitTester FrameHitTester;
std::int32_t CursorKind = 0;
std::uint32_t CursorFrameIndex = 0;
std::uint32_t CursorFrameTick = 0;
std::int32_t HoveredObjectId = 0;
std::int32_t StatusMessageBoxFlag = 0;

namespace {

constexpr std::uint32_t FRIENDLY_HIGHLIGHT = 0xFF6C96FF;
constexpr std::uint32_t OTHER_HIGHLIGHT = 0xFFFF7A52;
constexpr std::int32_t UNHIGHLIGHTED_STATE = 50;  // an object in this state keeps its colouring
constexpr std::int32_t TARGET_CURSOR = 3;
constexpr std::int32_t TARGET_GROUND_CURSOR = 4;

constexpr std::uint32_t HUD_TEXT_COLOUR = 0xFF9AA8BB;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t CURSOR_STEP_MS = 50;

struct CursorSequence {
	std::uint32_t first;
	std::uint32_t count;
	std::int32_t dx, dy;
};
// Indexed by cursor kind: first sheet frame, frame count, then the offset from the mouse. Kind 3
// runs through frames 21 to 24; no row uses frame 20.
constexpr CursorSequence CURSOR_SEQUENCES[] = {
	{0, 8, 0, 0}, {8, 6, -16, -16}, {14, 6, -16, -16}, {21, 4, -16, -16}, {25, 4, -16, -16},
};
// Five rows make kinds 0 to 4 animated; the fixed kinds 5 and 6 follow directly, so a new row
// would overlap them.
constexpr std::int32_t ANIMATED_KINDS = sizeof CURSOR_SEQUENCES / sizeof CURSOR_SEQUENCES[0];
constexpr std::int32_t FIXED_CURSOR_KIND = 5;      // frame 29 of the cursor sheet
constexpr std::int32_t PART_CURSOR_KIND = 6;       // frame 5 of the part-in-use sheet
constexpr std::uint32_t FIXED_CURSOR_FRAME = 29;
constexpr std::uint32_t PART_CURSOR_FRAME = 5;
constexpr std::int32_t FIXED_CURSOR_OFFSET = -16;

}  // namespace

void HitTester::Pick()
{
	TraceShellStep("HitTester::Pick");
	hits.Clear();
	flags = 0;
	// Both corners are the mouse position, so the rectangle is a single point.
	PickRect(MousePosition.x, MousePosition.y, MousePosition.x, MousePosition.y);
	if (refresh == 0)
		return;
	// Cleared before the work, so an early return below still uses up the request.
	refresh = 0;

	// The old object gets its team tint back before the new highlight is set; in the other order,
	// an object still under the mouse would lose its highlight.
	cObject* previous = FindObject(HoveredObjectId);
	if (previous != nullptr && previous->visual != nullptr && previous->animState != UNHIGHLIGHTED_STATE)
		ApplyTeamTint(previous);

	if ((flags & PICKED_OBJECTS) != 0) {
		cObject* object = hits.IsEmpty() ? nullptr : hits[0];
		if (object == nullptr || object->visual == nullptr)
			return;
		const bool friendly = IsFriendly(object->owner) || object->owner == LocalPlayerId;
		if (object->animState != UNHIGHLIGHTED_STATE) {
			const std::uint32_t colour = friendly ? FRIENDLY_HIGHLIGHT : OTHER_HIGHLIGHT;
			object->visual->SetHighlight(&colour);
		}
		HoveredObjectId = object->id;
	} else if ((flags & PICKED_POINT) != 0 && CursorKind == TARGET_CURSOR) {
		// Reached only when no object was picked, so an object takes precedence over the ground.
		CursorKind = TARGET_GROUND_CURSOR;
	}
}

// Returns false and leaves out untouched for a kind without a sequence. Kind 1 with index 7 gives
// frame 8, since 7 is past its 6 frames.
bool AnimatedCursorFrame(std::int32_t kind, std::uint32_t index, CursorFrame& out)
{
	if (kind < 0 || kind >= ANIMATED_KINDS)
		return false;
	const CursorSequence& sequence = CURSOR_SEQUENCES[kind];
	// A kind changed under a longer sequence's index would name a frame of the next
	// sequence or beyond the sheet: such an index starts the sequence again.
	out.frame = sequence.first + (index < sequence.count ? index : 0);
	out.dx = sequence.dx;
	out.dy = sequence.dy;
	return true;
}

void DrawScreenHud()
{
	TraceShellStep("DrawScreenHud");
	if (ScreenState == SCREEN_CHANNEL_SELECT)
		return;
	// In battle only the clock is drawn, at its own position.
	if (ScreenState == SCREEN_BATTLE) {
		if (G3D* renderer = TextRenderer())
			renderer->textColor = HUD_TEXT_COLOUR;
		DrawClock(119, 50);
		return;
	}
	UiSpriteSet.status.Draw(0, 0, 1.0f, 1.0f, 255, 0, 0);
	DrawStatusBar();
	if (G3D* renderer = TextRenderer())
		renderer->textColor = HUD_TEXT_COLOUR;
	DrawClock(115, 24);
	if (UserProfile.expButtonFlag == 1)
		DrawUiSprite(UiSheet::ExpBt, 1, 610, 7);
	DrawLevelIndicator();
}

void DrawOverlays()
{
	TraceShellStep("DrawOverlays");
	if (G3D* renderer = TextRenderer())
		renderer->textColor = WHITE;
	DrawBattleTimer();
	DrawChatWindowOverlay();
	if (StatusMessageBoxFlag != 0)
		DrawStatusMessageBox();
}

void DrawAnimatedCursor()
{
	TraceShellStep("DrawAnimatedCursor");
	// Tested before the range check below, which would reject kinds 5 and 6.
	if (CursorKind == FIXED_CURSOR_KIND || CursorKind == PART_CURSOR_KIND) {
		const UiSheet sheet = CursorKind == FIXED_CURSOR_KIND ? UiSheet::MouseCursor : UiSheet::PartInUse;
		const std::uint32_t frame = CursorKind == FIXED_CURSOR_KIND ? FIXED_CURSOR_FRAME : PART_CURSOR_FRAME;
		DrawUiSprite(sheet, frame, MousePosition.x + FIXED_CURSOR_OFFSET, MousePosition.y + FIXED_CURSOR_OFFSET);
		return;
	}
	if (CursorKind < 0 || CursorKind >= ANIMATED_KINDS)
		return;
	const CursorSequence& sequence = CURSOR_SEQUENCES[CursorKind];
	if (CursorFrameIndex >= sequence.count)
		CursorFrameIndex = 0;
	const std::uint32_t now = kr::world().tickCount();
	// Unsigned subtraction stays right when the tick count wraps. A step needs more than 50 ms,
	// and a long gap still advances just one frame.
	if (now - CursorFrameTick > CURSOR_STEP_MS) {
		CursorFrameIndex = (CursorFrameIndex + 1) % sequence.count;
		CursorFrameTick = now;
	}
	CursorFrame drawn{};
	// The result can be ignored: the kind was range-checked above, so drawn is always filled.
	AnimatedCursorFrame(CursorKind, CursorFrameIndex, drawn);
	DrawUiSprite(UiSheet::MouseCursor, drawn.frame, MousePosition.x + drawn.dx, MousePosition.y + drawn.dy);
}
