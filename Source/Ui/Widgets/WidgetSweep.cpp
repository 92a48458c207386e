// The widget list's pass of every frame: the delayed resend of the waiting room's
// settings, then deleting the widgets that asked to close and drawing the others.
#include "Core/Util/WorldCalls.h"
#include "Net/Requests.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t WAITING_ROOM_CODE = '#';
// The settings go out this long after the last change, so that a run of clicks on the
// room's number boxes sends one request.
constexpr std::int32_t ROOM_SETTINGS_DELAY_MS = 700;
// The chat user menu: the chat window draws it itself, above the chat.
constexpr std::int32_t CHAT_USER_MENU_ID = 20106;

void ResendRoomSettingsWhenDue()
{
	if (CConsole::ScreenCode != WAITING_ROOM_CODE || CConsole::roomSettingsPending == 0)
		return;
	const std::uint32_t now = kr::world().tickCount();
	// Ticks are compared by their signed 32-bit difference, which survives the wrap of the
	// tick count; the absolute value also catches a tick from the future.
	const auto difference = static_cast<std::int32_t>(now - CConsole::roomSettingsTick);
	if (difference <= ROOM_SETTINGS_DELAY_MS && difference >= -ROOM_SETTINGS_DELAY_MS)
		return;
	SendRoomSettings();
	CConsole::roomSettingsTick = now;
	CConsole::roomSettingsPending = 0;
}

}  // namespace

void MarkRoomSettingsDirty()
{
	CConsole::roomSettingsPending = 1;
	CConsole::roomSettingsTick = kr::world().tickCount();
}

void SweepAndDrawWidgets()
{
	ResendRoomSettingsWhenDue();

	// One walk from the head under the lock. Draw, KillFocus and the destructors may use
	// the list operations; after any of them removed widgets, the walk goes on only from a
	// widget that is verifiably still linked, and otherwise stops until the next frame
	// rather than follow a link of a widget that may be gone.
	kr::ScopedLock held(CConsole::lock);
	CIS* kept = nullptr;  // the last widget the walk left in the list; null: the head
	CIS** link = &CConsole::head;
	while (*link != nullptr) {
		CIS* widget = *link;
		const std::uint32_t before = CConsole::removals;
		if (!widget->closeRequested) {
			if (widget->id != CHAT_USER_MENU_ID)
				widget->Draw();
			if (CConsole::removals != before && !CConsole::IsLinked(widget))
				break;
			kept = widget;
			link = &widget->next;
			continue;
		}
		// A closing widget loses the focus even when it refuses to give it up.
		if (CConsole::focused == widget) {
			widget->KillFocus();
			if (CConsole::focused == widget)
				CConsole::focused = nullptr;
			if (CConsole::removals != before) {
				if (kept != nullptr && !CConsole::IsLinked(kept))
					break;
				link = kept == nullptr ? &CConsole::head : &kept->next;
			}
			if (*link != widget)
				continue;  // taken out of the list or passed by meanwhile: seen again later or not ours
		}
		*link = widget->next;
		widget->next = nullptr;
		widget->attached = false;
		const std::uint32_t removed = ++CConsole::removals;
		delete widget;
		if (CConsole::removals != removed) {
			if (kept != nullptr && !CConsole::IsLinked(kept))
				break;
			link = kept == nullptr ? &CConsole::head : &kept->next;
		}
	}
}
