// The widget list itself: linking, lookup, unlinking, hit test, focus and clearing, and
// the widget base's own parts.
#include "Ui/Widgets/WidgetList.h"

#include <limits>

#include "Core/Shell/ShellTrace.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/ChatField.h"

// Construction order within this file matters at exit: the lifetime object below is made
// after the lock and so is destroyed before it, and clears the list while the lock exists.
kr::CriticalSection CConsole::lock;
CIS* CConsole::head = nullptr;
CIS* CConsole::focused = nullptr;
std::uint32_t CConsole::removals = 0;
std::int32_t CConsole::ScreenCode = 0;
std::uint32_t CConsole::roomSettingsTick = 0;
std::int32_t CConsole::roomSettingsPending = 0;

struct ConsoleLifetime {
	ConsoleLifetime() = default;
	ConsoleLifetime(const ConsoleLifetime&) = delete;
	ConsoleLifetime& operator=(const ConsoleLifetime&) = delete;
	~ConsoleLifetime() { CConsole::ClearList(); }
};

namespace {

ConsoleLifetime consoleLifetime;

bool HasId(const CIS& widget, std::int32_t id)
{
	return widget.id == id;
}

// Matches by address and ignores the id, so the line is found under any id; DetachChatField passes
// 0 only to fill the parameter.
bool IsChatField(const CIS& widget, std::int32_t)
{
	return &widget == &CUIChatField::Instance();
}

}  // namespace

CIS::~CIS()
{
	// The focus is tested separately because MoveFocus accepts a widget that was never linked.
	// UnlinkFirst and ClearList clear attached beforehand, so a widget they removed normally skips
	// the search here.
	if (attached || CConsole::focused == this)
		CConsole::Forget(this);
}

CisExt::CisExt()
{
	static std::int32_t nextId = FIRST_AUTOMATIC_ID;
	id = nextId;
	// The first object gets 10000, the next 10001; after 2147483647 the count restarts at 10000,
	// since stepping past the maximum would be signed overflow.
	nextId = nextId == std::numeric_limits<std::int32_t>::max() ? FIRST_AUTOMATIC_ID : nextId + 1;
	typeCode = TYPE_CODE;
	x = 425;
	y = 257;
	width = 174;
	height = 256;
}

CIS* CConsole::CreateAppended(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
	std::int32_t width, std::int32_t height)
{
	CIS* widget = CreateWidget(code);
	if (widget == nullptr)
		return nullptr;
	// OnAttach runs inside this call, before Init and the assignments below, so it still sees the
	// id and rectangle the constructor left. The rectangle is written after Init and overrides
	// whatever Init put there.
	Append(widget);
	widget->Init(id, code);
	widget->x = x;
	widget->y = y;
	widget->width = width;
	widget->height = height;
	return widget;
}

CIS* CConsole::CreateAtFront(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
	std::int32_t width, std::int32_t height)
{
	CIS* widget = CreateWidget(code);
	if (widget == nullptr)
		return nullptr;
	PushFront(widget);
	widget->x = x;
	widget->y = y;
	widget->width = width;
	widget->height = height;
	// Unlike in CreateAppended, Init comes last here: it can read the final rectangle and its own
	// changes to it stay.
	widget->Init(id, code);
	return widget;
}

CIS* CConsole::Append(CIS* widget)
{
	if (widget == nullptr)
		return nullptr;
	kr::ScopedLock held(lock);
	// Linking a widget twice would ruin the chain: appending A to the list A, B would first cut
	// off B and then make A its own successor, and every later walk would never end.
	if (IsLinked(widget))
		return widget;
	widget->next = nullptr;
	// Walking the links rather than the widgets lets an empty list, where the link is head itself,
	// need no case of its own.
	CIS** link = &head;
	while (*link != nullptr)
		link = &(*link)->next;
	*link = widget;
	widget->attached = true;
	widget->OnAttach();
	return widget;
}

CIS* CConsole::PushFront(CIS* widget)
{
	if (widget == nullptr)
		return nullptr;
	kr::ScopedLock held(lock);
	if (IsLinked(widget))
		return widget;
	widget->next = head;
	head = widget;
	widget->attached = true;
	widget->OnAttach();
	return widget;
}

CIS* CConsole::Find(std::int32_t id)
{
	kr::ScopedLock held(lock);
	for (CIS* widget = head; widget != nullptr; widget = widget->next) {
		if (widget->id == id)
			return widget;
	}
	return nullptr;
}

CIS* CConsole::UnlinkFirst(Match match, std::int32_t id)
{
	CIS* found = nullptr;
	bool wasFocused = false;
	{
		kr::ScopedLock held(lock);
		for (CIS** link = &head; *link != nullptr; link = &(*link)->next) {
			if (match(**link, id)) {
				found = *link;
				*link = found->next;
				found->next = nullptr;
				++removals;
				wasFocused = focused == found;
				break;
			}
		}
	}
	if (found == nullptr)
		return nullptr;
	// The widget's own notifications run without the lock, so that they may wait on
	// whatever they like.
	if (wasFocused) {
		found->KillFocus();
		kr::ScopedLock held(lock);
		// KillFocus ran unlocked and may have moved the focus on; only a focus still on this
		// widget is cleared.
		if (focused == found)
			focused = nullptr;
	}
	found->OnDetach();
	// Written after OnDetach returns, so an OnDetach must not delete its own widget.
	found->attached = false;
	return found;
}

CIS* CConsole::Unlink(std::int32_t id)
{
	return UnlinkFirst(HasId, id);
}

bool CConsole::Destroy(std::int32_t id)
{
	CIS* widget = Unlink(id);
	if (widget == nullptr)
		return false;
	// The chat input line is a static object: the list only lets it go.
	if (!widget->notOwned)
		delete widget;
	return true;
}

CIS* CConsole::HitTest(std::int32_t x, std::int32_t y)
{
	kr::ScopedLock held(lock);
	CIS* top = nullptr;
	for (CIS* widget = head; widget != nullptr; widget = widget->next) {
		// No early exit: later widgets are drawn over earlier ones, so the last match is the
		// visible one. With x 425 and width 174, px from 426 to 598 can match.
		if (widget->Contains(x, y))
			top = widget;
	}
	return top;
}

bool CConsole::MoveFocus(CIS* widget)
{
	if (widget == nullptr)
		return false;
	kr::ScopedLock held(lock);
	if (focused == widget)
		return false;
	if (focused != nullptr) {
		// Both this call and SetFocus below run with the lock held, unlike the notifications in
		// UnlinkFirst.
		if (!focused->KillFocus())
			return false;
		focused = nullptr;
	}
	if (!widget->SetFocus())
		return false;
	focused = widget;
	return true;
}

bool ReleaseFocus(CIS* widget)
{
	kr::ScopedLock held(CConsole::lock);
	// The order of the tests matters: KillFocus is asked only of the widget that really holds the
	// focus.
	if (widget == nullptr || CConsole::focused != widget || !widget->KillFocus())
		return false;
	CConsole::focused = nullptr;
	return true;
}

bool CConsole::ReleaseFocus()
{
	kr::ScopedLock held(lock);
	CIS* const holder = focused;
	// The leading :: is needed, because inside the class the member of the same name hides the
	// free function that takes a widget.
	return holder == nullptr || ::ReleaseFocus(holder);
}

void CConsole::DetachWindow(CIS* widget)
{
	if (widget == nullptr)
		return;
	bool wasFocused = false;
	{
		kr::ScopedLock held(lock);
		// The focus is dropped before KillFocus is called, the reverse of UnlinkFirst, so the
		// widget no longer finds itself as Focused() during that call.
		wasFocused = focused == widget;
		if (wasFocused)
			focused = nullptr;
	}
	// As Unlink does, the widget is called with the lock released.
	if (wasFocused)
		widget->KillFocus();
	widget->OnDetach();
	widget->attached = false;
}

void CConsole::Clear(bool freePicture)
{
	TraceShellStep("CConsole::Clear");
	ClearList();
	if (freePicture)
		ScreenBackground.Clear();
}

void CConsole::ClearList()
{
	CIS* losing = nullptr;
	{
		kr::ScopedLock held(lock);
		losing = focused;
	}
	if (losing != nullptr) {
		losing->KillFocus();
		kr::ScopedLock held(lock);
		if (focused == losing)
			focused = nullptr;
	}
	// One widget at a time from the head, so that a destructor or OnDetach that unlinks
	// or destroys other widgets (its children) finds them still in the list.
	kr::ScopedLock held(lock);
	// head is read afresh on each turn because the calls below may change the list.
	while (head != nullptr) {
		CIS* widget = head;
		head = widget->next;
		widget->next = nullptr;
		++removals;
		if (widget->notOwned) {
			// No destructor runs for a widget that is not owned, so a focus gained since the step
			// above has to be cleared here.
			if (focused == widget)
				focused = nullptr;
			widget->OnDetach();
			widget->attached = false;
		} else {
			// Already unlinked, so the destructor need not search the list; it still calls Forget
			// if the widget holds the focus.
			widget->attached = false;
			delete widget;
		}
	}
}

bool CConsole::IsLinked(const CIS* widget)
{
	kr::ScopedLock held(lock);
	for (const CIS* linked = head; linked != nullptr; linked = linked->next) {
		if (linked == widget)
			return true;
	}
	return false;
}

void CConsole::Forget(CIS* widget)
{
	// Reached from the base destructor, when the derived part is already gone, so a virtual call
	// would run only the CIS version.
	kr::ScopedLock held(lock);
	if (focused == widget)
		focused = nullptr;
	for (CIS** link = &head; *link != nullptr; link = &(*link)->next) {
		if (*link == widget) {
			*link = widget->next;
			++removals;
			break;
		}
	}
}

CUIChatField* CConsole::DetachChatField()
{
	if (!CUIChatField::Instance().attached)
		return nullptr;
	// The cast is sound because IsChatField accepts no object but the chat line itself; a null
	// result stays null.
	return static_cast<CUIChatField*>(UnlinkFirst(IsChatField, 0));
}
