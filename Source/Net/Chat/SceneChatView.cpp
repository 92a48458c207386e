/*
 * Runs the chat window: it stores messages in a linked list, shows them newest at the top and
 * handles the toolbar, scrolling, dragging and resizing. A new message enters through AddMessage,
 * which trims the list, counts its lines and adjusts the scroll before it is logged. Mouse
 * handlers turn a point into a region, and a button acts on release. Drawing and hit tests both
 * work from the anchor and list size, so their offsets must agree. firstVisible and its offset are
 * derived from the scroll position, so UpdateFirstVisible has to follow a change of list height or
 * total.
 */
#include "Net/Chat/SceneChatView.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatPanelFrame.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/Component.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/MatrixHelpers.h"

std::uint8_t ChatMode = 0;

namespace {

constexpr std::uint32_t BACKDROP = 0xA006132F;
constexpr std::uint32_t HOVERED_MESSAGE = 0x4000D2FF;
constexpr std::uint32_t RESIZE_OUTLINE = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

// Kinds that go to the daily log: spoken lines and received whispers.
constexpr std::uint32_t LOGGED_SPOKEN = ' ';
constexpr std::uint32_t LOGGED_WHISPER = 0x22;
constexpr std::uint32_t NOTE_KIND = '&';

// The non-zero values that ChatMode is given here. One variable holds both, so guild and team chat
// exclude each other.
constexpr std::uint8_t GUILD_CHAT = 2;
constexpr std::uint8_t TEAM_CHAT = 1;

constexpr std::uint32_t CLICK_SOUND = 1;
constexpr std::uint32_t GUILD_NOTICE_MS = 500;
constexpr std::int32_t SYSTEM_MENU_WIDTH = 182;
constexpr std::int32_t SYSTEM_MENU_HEIGHT = 142;

// Text-table slots of the notes, notices and tooltips.
constexpr std::uint32_t AUTO_DECLINE_ON_NOTE = 216;
constexpr std::uint32_t AUTO_DECLINE_OFF_NOTE = 217;
constexpr std::uint32_t GUILD_CHAT_OFF_NOTICE = 218;
constexpr std::uint32_t GUILD_CHAT_ON_NOTICE = 219;

// The geometry around the anchor (X, Y): the toolbar row, the buttons, the scroll column,
// the thumb's track, the grip and the whole window.
constexpr std::int32_t ROW_TOP = 36;     // Y - 36 .. Y - 15
constexpr std::int32_t ROW_BOTTOM = 15;
constexpr std::int32_t BUTTONS_LEFT = 27;
constexpr std::int32_t BUTTON_PITCH = 21;
constexpr std::int32_t COLUMN_WIDTH = 21;  // X + W .. X + W + 21
constexpr std::int32_t TRACK_TOP = 13;     // Y + 13
// The track runs from Y + 13 to Y + H - 48, which ends it two pixels above the line-down button at
// Y + H - 46.
constexpr std::int32_t TRACK_SHORTER = 61;  // the track is H - 61 long
constexpr std::int32_t THUMB_WIDTH = 20;
// Resizing: the pointer's v below 120 gives the least list height, below 559 v - 20, else the
// most.
constexpr std::int32_t MIN_LIST_HEIGHT = 100;
constexpr std::int32_t MAX_LIST_HEIGHT = 538;
constexpr std::int32_t RESIZE_LOW = 120;
constexpr std::int32_t RESIZE_HIGH = 559;
constexpr std::int32_t RESIZE_SLACK = 20;
constexpr std::int32_t DRAG_MARGIN_X = 16;
constexpr std::int32_t DRAG_MARGIN_Y = 12;
constexpr std::int32_t WHEEL_NOTCH = 120;
constexpr std::int32_t WHEEL_PIXELS = 48;  // per notch

// The window art. "chating-icon.BMP": twelve toolbar faces of three frames each (normal,
// hover, pressed), the nine buttons first and then the second faces of buttons 6, 9 and
// 10; the four scroll-column buttons; the two faces of the minimised icon; the grip.
constexpr std::uint32_t FRAMES_PER_FACE = 3;
constexpr std::uint32_t CHAT_TOGGLE_ON_FACE = 9;
constexpr std::uint32_t AUTO_DECLINE_ON_FACE = 10;
constexpr std::uint32_t GUILD_MODE_ON_FACE = 11;
constexpr std::uint32_t PAGE_UP_FRAME = 36;
constexpr std::uint32_t LINE_UP_FRAME = 37;
constexpr std::uint32_t LINE_DOWN_FRAME = 38;
constexpr std::uint32_t PAGE_DOWN_FRAME = 39;
constexpr std::uint32_t ICON_FRAMES[2] = {40, 46};
constexpr std::uint32_t GRIP_FRAME = 47;
constexpr std::uint32_t COLUMN_NORMAL = 0xC8FFFFFF;
constexpr std::uint32_t COLUMN_HOVER = 0xFFFFFFFF;
constexpr std::uint32_t COLUMN_PRESSED = 0xFF9C9C9C;
// "창틀-소스.bmp": the corners (32 x 32) and the edges (11 long, 8 thick) of the border.
constexpr std::uint32_t FRAME_TOP_LEFT = 0;
constexpr std::uint32_t FRAME_LEFT = 1;
constexpr std::uint32_t FRAME_BOTTOM_LEFT = 2;
constexpr std::uint32_t FRAME_TOP = 3;
constexpr std::uint32_t FRAME_TOP_RIGHT = 4;
constexpr std::uint32_t FRAME_RIGHT = 5;
constexpr std::uint32_t FRAME_BOTTOM = 6;
constexpr std::uint32_t FRAME_BOTTOM_RIGHT = 7;
constexpr std::int32_t CORNER = 32;
constexpr std::int32_t EDGE_LENGTH = 11;
constexpr std::int32_t EDGE_THICKNESS = 8;

// Both ends count, so neighbouring boxes that share an edge are decided by whichever is tested
// first.
bool Between(std::int32_t v, std::int32_t low, std::int32_t high)
{
	return v >= low && v <= high;
}

void Fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t colour)
{
	if (G3D* g = DrawingRenderer())
		g->DrawRect(colour, true, false, BLEND_BY_ALPHA, static_cast<float>(x1), static_cast<float>(y1),
			static_cast<float>(x2), static_cast<float>(y2));
}

std::int32_t HeightOf(const ChatMessage* message)
{
	// scroll.total is the sum of these heights. A lineCount changed without changing the total by
	// the same amount would put the scroll limits and the thumb out of step.
	return static_cast<std::int32_t>(message->lineCount) * SceneChatView::LINE_HEIGHT;
}

bool Registered()
{
	// The count is tested first so that the slot is read only when it exists. A slot that is null
	// or holds another scene counts as not registered.
	return SceneRegistry.count > SceneChatView::ID && SceneRegistry.slots[SceneChatView::ID] == &SceneChatView::Instance();
}

bool LobbyMode()
{
	return ScreenMode == 6 || ScreenMode == 7 || ScreenMode == 8;
}

}  // namespace

void SetTeamChat(bool on)
{
	// Turning team chat off clears the mode only if it is team chat; guild chat (2) stays on.
	if (on)
		ChatMode = TEAM_CHAT;
	else if (ChatMode == TEAM_CHAT)
		ChatMode = 0;
}

void MinimiseChatWindow()
{
	SceneChatView::Instance().Minimise();
}

void ToggleChatWindow()
{
	TraceShellStep("ToggleChatWindow");
	SceneChatView::Instance().Toggle();
}

void StoreChatPlacement()
{
	SceneChatView& view = SceneChatView::Instance();
	if (!view.placed)
		return;
	// From here until RestoreChatPlacement a second store returns early, so the saved place is not
	// overwritten, and Toggle does nothing.
	view.placed = false;
	view.storedX = view.anchorX;
	view.storedY = view.anchorY;
	view.storedWidth = view.listWidth;
	// The 20 added here is taken off again by RestoreChatPlacement: a list 200 high is stored as
	// 220 and comes back as 200.
	view.storedHeight = view.listHeight + 20;
	// For a minimised window the anchor stored above is the icon's. Its open place stays in
	// minimiseAnchorX and minimiseAnchorY, where Toggle finds it after the restore.
	view.minimisedStored = view.minimised;
	view.minimised = false;
	view.newWhileMinimised = false;
}

void RestoreChatPlacement()
{
	SceneChatView& view = SceneChatView::Instance();
	if (view.placed)
		return;
	view.placed = true;
	view.Place(view.storedX, view.storedY, view.storedWidth, view.storedHeight - 20);
	view.minimised = view.minimisedStored;
}

void AddInfoLineCP949(kr::RangeA text)
{
	kr::WString wide;
	kr::WideView(text).AppendTo(wide);
	SceneChatView::AddMessage(NOTE_KIND, nullptr, wide.Range());
}

void CloseChatLog()
{
	SceneChatView::Instance().log.Close();
}

SceneChatView::SceneChatView() : log(std::time(nullptr))
{
	scroll.page = listHeight;
	// The window starts minimised, remembering its open place.
	Toggle();
}

SceneChatView& SceneChatView::Instance()
{
	static SceneChatView view;
	return view;
}

SceneChatView::~SceneChatView()
{
	// Not through Instance(): the static is being destroyed.
	while (oldest != nullptr) {
		ChatMessage* next = oldest->newer;
		delete oldest;
		oldest = next;
	}
	newest = firstVisible = nullptr;
	hovered = nullptr;
}

std::vector<SceneChatView::Message> SceneChatView::Messages()
{
	std::vector<Message> lines;
	for (const ChatMessage* m = Instance().oldest; m != nullptr; m = m->newer) {
		const kr::RangeW text = m->Text();
		const kr::RangeW sender = m->Sender() != nullptr ? m->Sender()->Name() : kr::RangeW();
		// Sender and text are copied, so the result stays valid when the messages themselves are
		// dropped.
		lines.push_back(Message{static_cast<char>(m->kind), std::wstring(sender.begin(), sender.end()),
			std::wstring(text.begin(), text.end())});
	}
	return lines;
}

void SceneChatView::OnSizeChanged(std::int32_t newWidth, std::int32_t newHeight)
{
	width = static_cast<std::uint32_t>(newWidth);
	height = static_cast<std::uint32_t>(newHeight);
}

void SceneChatView::AddMessage(std::uint32_t kind, ChatUser* sender, kr::RangeW text)
{
	TraceShellStep("SceneChatView::AddMessage");
	// Before the game window has its device the line is kept all the same: a message box
	// per line would stack modal loops inside the network pump.
	Instance().AppendMessage(std::make_unique<ChatMessage>(kind, sender, text));
}

void SceneChatView::AppendMessage(std::unique_ptr<ChatMessage> message)
{
	if (message == nullptr)
		return;
	// The list: beyond 256 the oldest goes, with its lines.
	if (messageCount >= MAX_MESSAGES && oldest != nullptr) {
		// Everything that refers to the oldest message is corrected before the delete: the links,
		// the total height, hovered and firstVisible. A pointer left behind would be followed by
		// the next draw or mouse move. ScrollTo below finds a new firstVisible.
		ChatMessage* drop = oldest;
		oldest = drop->newer;
		if (oldest != nullptr)
			oldest->older = nullptr;
		else
			newest = nullptr;
		scroll.total -= HeightOf(drop);
		if (hovered == drop)
			hovered = nullptr;
		if (firstVisible == drop)
			firstVisible = nullptr;
		delete drop;
		--messageCount;
	}
	// From here the list owns the message through plain pointers. It is freed by the drop above,
	// by ClearMessages or by the destructor.
	ChatMessage* added = message.release();
	// Without a text renderer the count is provisional; the flag makes DrawWindow recount the
	// whole list once there is one.
	if (TextRenderer() == nullptr)
		linesNeedRecount = true;
	added->CountLines();
	const std::int32_t addedHeight = HeightOf(added);
	scroll.total += addedHeight;
	added->older = newest;
	added->newer = nullptr;
	if (newest != nullptr)
		newest->newer = added;
	newest = added;
	if (oldest == nullptr)
		oldest = added;
	++messageCount;

	// The scroll: scrolled back, the visible lines stay where they are; at the top, the new
	// message is the first visible one.
	ScrollTo(scroll.position);
	// The position is the distance in pixels from the newest message. A reader 60 px back when a
	// message 30 px high arrives is moved to 90 and sees the same lines. The call before this one
	// clamps the old position to the changed total; at 0 it stays 0, so the new message shows.
	if (scroll.position != 0)
		ScrollTo(scroll.position + addedHeight);

	// The daily log.
	if (added->kind == LOGGED_SPOKEN || added->kind == LOGGED_WHISPER)
		log.Write(added->Text(), std::time(nullptr), std::string_view(Config.chatLogSalt.Data(), Config.chatLogSalt.Count()));

	// The minimised icon starts blinking.
	if (minimised && !newWhileMinimised) {
		// Set by the first message after minimising; later ones find it set and do not restart the
		// blink rhythm.
		newWhileMinimised = true;
		blinkPhase = 0;
		nextBlinkTick = kr::world().tickCount() + BLINK_MS;
	}
}

void SceneChatView::ClearMessages()
{
	SceneChatView& view = Instance();
	while (view.oldest != nullptr) {
		// The link is read before the delete, which frees the message holding it.
		ChatMessage* next = view.oldest->newer;
		delete view.oldest;
		view.oldest = next;
	}
	view.newest = nullptr;
	view.firstVisible = nullptr;
	view.hovered = nullptr;
	view.messageCount = 0;
	view.firstVisibleOffset = 0;
	view.scroll.total = 0;
	view.scroll.position = 0;
	// An empty list has nothing to recount; the next line added without a text renderer sets the
	// flag again.
	view.linesNeedRecount = false;
}

void SceneChatView::ResetWindowState()
{
	SceneChatView& view = Instance();
	view.anchorX = START_X;
	view.anchorY = START_Y;
	view.listWidth = LIST_WIDTH;
	view.listHeight = START_LIST_HEIGHT;
	view.dragOffsetX = view.dragOffsetY = view.thumbOffset = view.resizeOffset = 0;
	view.pressedRegion = view.hoveredRegion = 0;
	view.minimised = view.newWhileMinimised = view.dragging = view.thumbDragging = false;
	view.pressOutsideOnGuildSquare = view.autoDecline = view.chatToggle = view.minimisedStored = false;
	view.resizing = false;
	view.placed = true;
	view.storedX = view.storedY = view.storedWidth = view.storedHeight = 0;
	view.blinkPhase = 0;
	view.nextBlinkTick = 0;
	view.hovered = nullptr;
	view.menuUser = nullptr;
	view.scroll.position = 0;
	view.UpdateFirstVisible();
	// Relies on placed being true and minimised false, as set above: it then minimises the window
	// and remembers START_X, START_Y as the place to open at. With minimised still set it would
	// open the window instead. The messages themselves are kept.
	view.Toggle();
	ChatMode = 0;
}

void SceneChatView::ScrollTo(std::int32_t position)
{
	scroll.page = listHeight;
	// With a total of 500 and a list 200 high the position may be 0 to 300; when everything fits,
	// only 0 is left. Callers can therefore pass values beyond either end.
	const std::int32_t most = std::max(0, scroll.total - listHeight);
	scroll.position = std::clamp(position, 0, most);
	UpdateFirstVisible();
}

void SceneChatView::ScrollBy(std::int32_t amount)
{
	ScrollTo(scroll.position + amount);
}

void SceneChatView::UpdateFirstVisible()
{
	scroll.page = listHeight;
	// Clamped here as well as in ScrollTo, because Place, RecountLines and resizing change the
	// height or the total and then call this directly.
	const std::int32_t most = std::max(0, scroll.total - listHeight);
	scroll.position = std::clamp(scroll.position, 0, most);
	// Walks from the newest message towards older ones, using up the position. With heights 20 and
	// 40 and position 30, the first message takes 20 and the second stays with 10 left: it becomes
	// firstVisible with its top 10 px cut off. The oldest message is never passed, so a non-empty
	// list has a firstVisible.
	std::int32_t skip = scroll.position;
	ChatMessage* m = newest;
	while (m != nullptr && m->older != nullptr && skip >= HeightOf(m)) {
		skip -= HeightOf(m);
		m = m->older;
	}
	firstVisible = m;
	firstVisibleOffset = m != nullptr ? skip : 0;
}

void SceneChatView::RecountLines()
{
	// Summed afresh instead of adjusted, since the line count of each message may change.
	scroll.total = 0;
	for (ChatMessage* m = oldest; m != nullptr; m = m->newer) {
		m->CountLines();
		scroll.total += HeightOf(m);
	}
	linesNeedRecount = false;
	UpdateFirstVisible();
}

void SceneChatView::Place(std::int32_t x, std::int32_t y, std::int32_t listW, std::int32_t listH)
{
	anchorX = x;
	anchorY = y;
	listWidth = listW;
	listHeight = listH;
	UpdateFirstVisible();
}

void SceneChatView::Minimise()
{
	if (minimised)
		return;
	// Back to the newest message. New messages leave a position of 0 alone, so the window opens
	// again with the latest line at the top.
	ScrollTo(0);
	// Saved before the anchor is overwritten: while minimised, anchorX and anchorY are the icon's
	// place, and Toggle brings these values back.
	minimiseAnchorX = anchorX;
	minimiseAnchorY = anchorY;
	minimised = true;
	anchorX = MINIMISED_X;
	anchorY = MINIMISED_Y;
}

void SceneChatView::Toggle()
{
	if (!placed)
		return;
	if (!minimised) {
		Minimise();
		return;
	}
	minimised = false;
	newWhileMinimised = false;
	anchorX = minimiseAnchorX;
	anchorY = minimiseAnchorY;
}

// --- geometry ---------------------------------------------------------------------------

std::int32_t SceneChatView::RegionAt(std::int32_t px, std::int32_t py) const
{
	const std::int32_t X = anchorX;
	const std::int32_t Y = anchorY;
	const std::int32_t W = listWidth;
	const std::int32_t B = anchorY + listHeight;
	const bool inRow = Between(py, Y - ROW_TOP, Y - ROW_BOTTOM);
	if (minimised) {
		// The button's box lies inside the handle's, so it is tested first; the handle keeps the
		// margins X - 16 .. X - 9 and X + 14 .. X + 21.
		if (inRow && Between(px, X - 8, X + 13))
			return RESTORE;
		if (inRow && Between(px, X - 16, X + 21))
			return DRAG_HANDLE;
		return NO_REGION;
	}
	if (py < Y - 50 || py > B + 5)
		return NO_REGION;
	if (inRow) {
		// The region numbers double as positions in the row: the third button, MINIMISE + 2,
		// starts at X + 27 + 42 = X + 69. DrawToolbar uses the same formula, so renumbering
		// regions moves both the picture and the click box. A pixel shared by two buttons goes to
		// the left one.
		for (std::int32_t k = MINIMISE; k <= GUILD_MODE; ++k) {
			const std::int32_t left = X + BUTTONS_LEFT + BUTTON_PITCH * (k - MINIMISE);
			if (Between(px, left, left + BUTTON_PITCH))
				return k;
		}
	}
	// A point in the column that misses the four buttons ends as NO_REGION, because the drag
	// handle stops before X + W. The thumb between them is left to OverThumb.
	if (Between(px, X + W, X + W + COLUMN_WIDTH)) {
		if (Between(py, Y - 12, Y + 9))
			return LINE_UP;
		if (inRow)
			return PAGE_UP;
		if (Between(py, B - 46, B - 25))
			return LINE_DOWN;
		if (Between(py, B - 22, B - 1))
			return PAGE_DOWN;
	}
	// Tested last, so the handle is only what the buttons leave free of the strip from Y - 50 to Y
	// - 16.
	if (px >= X - 20 && px < X + W && py < Y - ROW_BOTTOM)
		return DRAG_HANDLE;
	return NO_REGION;
}

bool SceneChatView::OverList(std::int32_t px, std::int32_t py) const
{
	if (minimised)
		return false;
	const std::int32_t B = anchorY + listHeight;
	return Between(px, anchorX - 8, anchorX + listWidth - 8) && Between(py, anchorY - 20, placed ? B - 3 : B - 25);
}

std::int32_t SceneChatView::ThumbTop() const
{
	const std::int32_t track = listHeight - TRACK_SHORTER;
	if (scroll.total <= listHeight)
		return anchorY + TRACK_TOP;
	// The product is taken in 64 bits because track times position can exceed 32. With a list 261
	// high and a total of 522, the track is 200 and the greatest position 261: the thumb is 200 *
	// 261 / 522 = 100 below the track's start and, by ThumbHeight, 100 high, so it ends exactly at
	// the track's end.
	return anchorY + TRACK_TOP + static_cast<std::int32_t>(static_cast<std::int64_t>(track) * scroll.position / scroll.total);
}

std::int32_t SceneChatView::ThumbHeight() const
{
	const std::int32_t track = listHeight - TRACK_SHORTER;
	// When everything fits, the thumb fills the track. This also keeps a total of 0, an empty
	// list, out of the division.
	if (scroll.total <= listHeight)
		return track;
	return static_cast<std::int32_t>(static_cast<std::int64_t>(track) * listHeight / scroll.total);
}

bool SceneChatView::OverThumb(std::int32_t px, std::int32_t py) const
{
	if (minimised)
		return false;
	const std::int32_t top = ThumbTop();
	return Between(px, anchorX + listWidth, anchorX + listWidth + THUMB_WIDTH) && Between(py, top, top + ThumbHeight());
}

bool SceneChatView::OverGrip(std::int32_t px, std::int32_t py) const
{
	if (minimised || !placed)
		return false;
	const std::int32_t B = anchorY + listHeight;
	return Between(px, anchorX + listWidth + 1, anchorX + listWidth + 15) && Between(py, B + 23, B + 31);
}

bool SceneChatView::InWindowArea(std::int32_t px, std::int32_t py) const
{
	// Minimised only the icon's box shows; the open window's area would take the clicks of
	// whatever lies under the hidden list.
	if (minimised)
		return Between(px, anchorX - 16, anchorX + 21) && Between(py, anchorY - 42, anchorY - 12);
	const std::int32_t B = anchorY + listHeight;
	// As wide as the border drawn by DrawBorder, but reaching down to B + 32 so that the grip,
	// which hangs below the border at B + 23, belongs to the window.
	return Between(px, anchorX - 20, anchorX + listWidth + 40) && Between(py, anchorY - 55, B + 32);
}

ChatMessage* SceneChatView::MessageAt(std::int32_t px, std::int32_t py) const
{
	// OverList also accepts the 20 px above the anchor, where no message is drawn, hence the
	// second test.
	if (!OverList(px, py) || py < anchorY)
		return nullptr;
	const std::int32_t rel = py - anchorY;
	// Starts and steps exactly as DrawList does. If the two differed, the highlighted or clicked
	// message would not be the one under the pointer.
	std::int32_t top = -firstVisibleOffset;
	for (ChatMessage* m = firstVisible; m != nullptr && top < listHeight; m = m->older) {
		const std::int32_t h = HeightOf(m);
		if (rel < top + h)
			return m;
		top += h;
	}
	return nullptr;
}

std::vector<ChatMessage*> SceneChatView::RecentMessages(std::uint32_t now) const
{
	std::vector<ChatMessage*> shown;
	std::int32_t used = 0;
	for (ChatMessage* m = newest; m != nullptr && used < RECENT_HEIGHT; m = m->older) {
		// Messages are in order of arrival, so the first one that is too old ends the walk. The
		// height is tested before a message is taken, so the last one may reach past
		// RECENT_HEIGHT; the viewport cuts it off.
		if (now - m->created >= RECENT_MS)
			break;
		shown.push_back(m);
		used += HeightOf(m);
	}
	return shown;
}

std::uint32_t SceneChatView::AdvanceBlink(std::uint32_t now)
{
	if (!newWhileMinimised) {
		blinkPhase = 0;
		return ICON_FRAMES[0];
	}
	// The signed difference still works when the tick count wraps: with the next blink at
	// 0xFFFFFFF0 and now at 5 it is 21, so the blink is due.
	if (static_cast<std::int32_t>(now - nextBlinkTick) >= 0) {
		blinkPhase ^= 1;
		nextBlinkTick = now + BLINK_MS;
	}
	return ICON_FRAMES[blinkPhase];
}

const wchar_t* SceneChatView::TooltipOf(std::int32_t region) const
{
	std::uint32_t slot = 0;
	switch (region) {
	case RESTORE: return L"MSG";
	case MINIMISE:
		// While the window is not placed, Toggle does nothing, so the button gets no tooltip.
		if (!placed)
			return nullptr;
		slot = 220;
		break;
	case WHO: slot = 221; break;
	case WHERE: slot = 223; break;
	case CHANNEL_QUERY: slot = 225; break;
	case CHAT_TOGGLE: slot = chatToggle ? 227 : 226; break;
	case UNUSED_BUTTON: slot = 224; break;
	case SYSTEM_MENU: slot = 222; break;
	case AUTO_DECLINE: slot = autoDecline ? 228 : 229; break;
	case GUILD_MODE: slot = ChatMode == GUILD_CHAT ? 230 : 231; break;
	default: return nullptr;
	}
	return GameTextTable.CText(slot);
}

CListBox* SceneChatView::OpenUserMenu()
{
	CIS* widget = CConsole::Find(USER_MENU_ID);
	// A widget that has been asked to close may still be found by its id; it counts as closed here
	// and is given no more input or drawing by this view.
	if (widget == nullptr || widget->closeRequested)
		return nullptr;
	return dynamic_cast<CListBox*>(widget);
}

void SceneChatView::CloseUserMenu()
{
	CConsole::Destroy(USER_MENU_ID);
}

void SceneChatView::OpenUserMenuFor(ChatUser* user, std::int32_t px, std::int32_t py)
{
	menuUser = user;
	// Every user menu has the same id, so the previous one is destroyed before the new one is
	// created.
	CloseUserMenu();
	std::int32_t menuHeight = 72;
	if (GuildState == 1 || GuildState == 2)
		menuHeight = 134;
	else if (GuildState == 3 || GuildState == 4)
		menuHeight = 90;
	std::int32_t nameWidth = 0;
	if (G3D* g = TextRenderer()) {
		const kr::RangeW name = user->Name();
		nameWidth = g->GetFont(0).MeasureTextI(name.begin(), name.end());
	}
	// The width follows the name: 60 px of text gives a menu 192 wide. Without a text renderer the
	// name counts as 0 and the width is 132.
	CIS* widget = CConsole::CreateAppended(USER_MENU_ID, CListBox::TYPE_CODE, px, py, nameWidth + 132, menuHeight);
	if (auto* menu = dynamic_cast<CListBox*>(widget))
		menu->SetUser(user);
}

std::int32_t SceneChatView::EffectiveHover() const
{
	// hoveredRegion keeps its last value when the pointer moves on to another component. Without
	// this test a button would stay lit and its tooltip would remain.
	return Interaction.hover == this || Interaction.captured == this ? hoveredRegion : NO_REGION;
}

// --- mouse and keys ---------------------------------------------------------------------

bool SceneChatView::OnKeyDown(std::uint32_t)
{
	// Whichever key it is, an open menu is closed and the answer is true; with no menu the key
	// changes nothing here.
	if (OpenUserMenu() == nullptr)
		return false;
	CloseUserMenu();
	return true;
}

void SceneChatView::OnDoubleClick(std::int32_t px, std::int32_t py)
{
	ChatMessage* message = MessageAt(px, py);
	if (message != nullptr && message->Sender() != nullptr)
		CUIChatField::Instance().OpenWhisper(message->Sender());
}

void SceneChatView::OnLButtonDown(std::int32_t px, std::int32_t py)
{
	// The menu is drawn over the window, so it gets the event first and the press state of the
	// window stays as it was.
	if (CListBox* menu = OpenUserMenu(); menu != nullptr && menu->Contains(px, py)) {
		menu->OnMessage(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
		return;
	}
	const std::int32_t region = RegionAt(px, py);
	if (region != NO_REGION) {
		pressOutsideOnGuildSquare = false;
		if (region == DRAG_HANDLE) {
			if (placed && !minimised) {
				dragging = true;
				// Keeps the grabbed point under the pointer: with the anchor at 100 and a press at
				// 110 the offset is -10, and a move to 150 puts the anchor at 140.
				dragOffsetX = anchorX - px;
				dragOffsetY = anchorY - py;
			}
		} else {
			// This gives the button its pressed look. What runs is decided in OnLButtonUp by the
			// region under the pointer at release.
			pressedRegion = region;
			PlaySoundById(CLICK_SOUND, nullptr);
		}
		return;
	}
	if (OverThumb(px, py)) {
		thumbDragging = true;
		thumbOffset = ThumbTop() - py;
	} else if (OverGrip(px, py)) {
		resizing = true;
		// Makes v in OnCapturedMouseMove start at the list height plus 20, so the window does not
		// jump. With height 200 and a press at 500 the offset is -280; moving to 530 gives v = 250
		// and a height of 230.
		resizeOffset = listHeight - py + RESIZE_SLACK;
	}
	// Set for a press that hit no region, the thumb and grip included. On this screen the release
	// then runs no region, even when it lands on a button; the next press on a region clears the
	// mark.
	pressOutsideOnGuildSquare = ScreenState == SCREEN_GUILD_SQUARE;
}

void SceneChatView::OnLButtonUp(std::int32_t px, std::int32_t py)
{
	if (CListBox* menu = OpenUserMenu(); menu != nullptr && menu->Contains(px, py)) {
		menu->OnMessage(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(px, py));
		return;
	}
	pressedRegion = NO_REGION;
	dragging = false;
	thumbDragging = false;
	// A release that ends a resize goes no further, so it cannot also press a button the pointer
	// has come to rest on.
	if (resizing) {
		resizing = false;
		return;
	}
	if (pressOutsideOnGuildSquare && ScreenState == SCREEN_GUILD_SQUARE)
		return;
	RunRegion(RegionAt(px, py));
}

void SceneChatView::RunRegion(std::int32_t region)
{
	switch (region) {
	case RESTORE:
	case MINIMISE:
		ToggleChatWindow();
		break;
	case WHO:
		RunChatCommand(L"who");
		UserQueryToChat = 1;
		break;
	case WHERE:
		RunChatCommand(L"where");
		UserQueryToChat = 1;
		break;
	case CHANNEL_QUERY:
		SendChatCommandEquals();
		break;
	case CHAT_TOGGLE:
		chatToggle = !chatToggle;
		// The mark has already been flipped, so the new state is what is sent.
		SendChatToggle(chatToggle ? 1 : 0);
		break;
	case SYSTEM_MENU:
		// Centred in the client area: 800 x 600 gives (309, 229).
		OpenSystemMenu((ClientSize.width - SYSTEM_MENU_WIDTH) / 2, (ClientSize.height - SYSTEM_MENU_HEIGHT) / 2);
		break;
	case AUTO_DECLINE:
		autoDecline = !autoDecline;
		AddMessage(NOTE_KIND, nullptr, GameTextTable.Text(autoDecline ? AUTO_DECLINE_ON_NOTE : AUTO_DECLINE_OFF_NOTE));
		break;
	case GUILD_MODE:
		// Guild chat replaces team chat, and leaving it goes to 0: starting from team chat, two
		// presses end with neither.
		ChatMode = ChatMode == GUILD_CHAT ? 0 : GUILD_CHAT;
		ShowNotice(GUILD_NOTICE_MS, GameTextTable.CText(ChatMode == GUILD_CHAT ? GUILD_CHAT_ON_NOTICE : GUILD_CHAT_OFF_NOTICE));
		break;
	// Position 0 shows the newest message, so up means a smaller position. ScrollTo stops all four
	// steps at the ends.
	case LINE_UP: ScrollBy(-LINE_HEIGHT); break;
	case LINE_DOWN: ScrollBy(LINE_HEIGHT); break;
	case PAGE_UP: ScrollBy(-listHeight); break;
	case PAGE_DOWN: ScrollBy(listHeight); break;
	default: break;  // none, the unused button and the drag handle
	}
}

void SceneChatView::OnRButtonUp(std::int32_t px, std::int32_t py)
{
	// Runs even when the click hits no message. Lines without a sender, such as notes, then open
	// no new menu.
	CloseUserMenu();
	ChatMessage* message = MessageAt(px, py);
	if (message != nullptr && message->Sender() != nullptr)
		OpenUserMenuFor(message->Sender(), px, py);
}

void SceneChatView::OnCapturedMouseMove(std::int32_t px, std::int32_t py)
{
	if (CListBox* menu = OpenUserMenu(); menu != nullptr && menu->Contains(px, py)) {
		menu->OnMessage(MainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(px, py));
		return;
	}
	if (dragging) {
		// The anchor stays at least 16 px from the left and right edges, for a width of 800
		// between 16 and 784. The min comes last, so in a very narrow client area the right limit
		// wins.
		anchorX = std::min(std::max(px + dragOffsetX, DRAG_MARGIN_X), ClientSize.width - DRAG_MARGIN_X);
		anchorY = std::min(std::max(py + dragOffsetY, DRAG_MARGIN_Y), ClientSize.height - DRAG_MARGIN_Y);
		return;
	}
	if (thumbDragging) {
		// The inverse of ThumbTop: with a track of 200 and a total of 522, a thumb dragged 100
		// below the track's start gives position 100 * 522 / 200 = 261. A list of 61 or less has
		// no track to divide by and is not scrolled.
		const std::int32_t track = listHeight - TRACK_SHORTER;
		if (track > 0)
			ScrollTo(static_cast<std::int32_t>(static_cast<std::int64_t>(thumbOffset + py - anchorY - TRACK_TOP) *
				scroll.total / track));
		return;
	}
	if (resizing) {
		const std::int32_t v = py + resizeOffset;
		// The three cases join without a jump: v = 120 gives 100, the least height, and v = 558
		// gives 538, the most.
		listHeight = v < RESIZE_LOW ? MIN_LIST_HEIGHT : (v < RESIZE_HIGH ? v - RESIZE_SLACK : MAX_LIST_HEIGHT);
		UpdateFirstVisible();
		return;
	}
	// The list is asked first, and each branch clears the other's mark, so a lit message and a lit
	// button do not show together.
	if (OverList(px, py)) {
		hovered = MessageAt(px, py);
		hoveredRegion = NO_REGION;
	} else {
		hovered = nullptr;
		hoveredRegion = RegionAt(px, py);
	}
}

void SceneChatView::OnWheel(std::int32_t px, std::int32_t py, std::int32_t delta)
{
	if (minimised)
		return;
	// One notch of 120 moves 48 px, and a positive delta moves towards the newest message.
	// Multiplying before dividing keeps finer steps: a delta of 30 still moves 12 px.
	if (Between(px, anchorX + 27, anchorX + listWidth + 26) && Between(py, anchorY - 20, anchorY + listHeight - 4))
		ScrollTo(scroll.position - delta * WHEEL_PIXELS / WHEEL_NOTCH);
}

bool SceneChatView::HitTest(std::int32_t px, std::int32_t py)
{
	// An open menu or a running resize claims every point, so the view also gets clicks beside the
	// menu and the moves of a pointer that has left the window.
	if (OpenUserMenu() != nullptr || OverList(px, py) || resizing)
		return true;
	const std::int32_t region = RegionAt(px, py);
	// A handle that cannot be dragged, minimised or not placed, is no hit in itself; outside the
	// lobby modes InWindowArea may still claim the point.
	if (region != NO_REGION && !(region == DRAG_HANDLE && (!placed || minimised)))
		return true;
	if (OverThumb(px, py) || OverGrip(px, py))
		return true;
	// In the lobby modes only the working parts tested above take the pointer, and the rest of the
	// window area lets it through to what lies beneath.
	if (LobbyMode())
		return false;
	return InWindowArea(px, py);
}

// --- drawing ----------------------------------------------------------------------------

void SceneChatView::DrawWindow()
{
	if (DrawingRenderer() == nullptr)
		return;
	// Lines counted before the fonts existed were only guesses.
	if (linesNeedRecount && TextRenderer() != nullptr)
		RecountLines();
	if (minimised)
		DrawMinimised(kr::world().tickCount());
	else
		DrawOpen();
	// Drawn last so that the menu lies on top of the window.
	if (CListBox* menu = OpenUserMenu())
		menu->Draw();
}

void SceneChatView::DrawMinimised(std::uint32_t now)
{
	// DrawWindow has already returned if there is no renderer, so the pointer can be followed
	// without a test.
	G3D& g = *DrawingRenderer();
	const std::int32_t X = anchorX;
	const std::int32_t Y = anchorY;
	Fill(X - 16, Y - 42, X + 21, Y - 12, BACKDROP);
	// The recent messages, drawn as the list draws them, across the screen.
	const std::vector<ChatMessage*> recent = RecentMessages(now);
	if (!recent.empty()) {
		const std::int32_t overlayWidth = ClientSize.width - 40;
		const G3DRect saved = g.GetViewport();
		G3DRect clipped;
		ClipRectToArea(saved, clipped, G3DRect{20, 60, overlayWidth, RECENT_HEIGHT});
		if (clipped.width > 0 && clipped.height > 0) {
			// Lives only in this block, so the old viewport is back before the icon and tooltip
			// are drawn in screen coordinates.
			const G3DViewportRestore restore(g, saved);
			g.SetViewport(clipped);
			std::int32_t top = 0;
			for (ChatMessage* m : recent) {
				m->Draw(overlayWidth, 0, top);
				top += HeightOf(m);
			}
		}
	}
	DrawUiSprite(UiSheet::ChatingIcon, AdvanceBlink(now), X - 8, Y - 36);
	if (const wchar_t* tip = TooltipOf(EffectiveHover()))
		DrawTooltip(MousePosition.x, MousePosition.y, tip, tip + std::wcslen(tip));
}

void SceneChatView::DrawOpen()
{
	const std::int32_t X = anchorX;
	const std::int32_t Y = anchorY;
	const std::int32_t W = listWidth;
	const std::int32_t H = listHeight;
	if (placed) {
		Fill(X - 18, Y - 50, X + W + 35, Y + H + 13, BACKDROP);
		DrawBorder();
	}
	DrawList();
	if (resizing) {
		if (G3D* g = DrawingRenderer())
			g->DrawRect(RESIZE_OUTLINE, false, true, BLEND_BY_ALPHA, static_cast<float>(X - 8), static_cast<float>(Y - 36),
				static_cast<float>(X + W + 21), static_cast<float>(Y + H + 3));
	}
	const std::int32_t hover = EffectiveHover();
	DrawToolbar(hover);
	DrawScrollColumn(hover);
	if (scroll.total > H) {
		// Worked out from the mouse position because the thumb is not a region and hoveredRegion
		// says nothing about it.
		const bool pointerOnThumb = (Interaction.hover == this || Interaction.captured == this) &&
			OverThumb(MousePosition.x, MousePosition.y);
		// DrawChatPanelFrame draws one pixel left of the x it is given, so X + W + 1 puts the
		// thumb at X + W, where OverThumb's box begins.
		DrawChatPanelFrame(X + W + 1, ThumbTop(), ThumbHeight(), thumbDragging || pointerOnThumb);
	}
	if (placed)
		DrawUiSprite(UiSheet::ChatingIcon, GRIP_FRAME, X + W + 1, Y + H + 23);
	if (const wchar_t* tip = TooltipOf(hover))
		DrawTooltip(MousePosition.x, MousePosition.y, tip, tip + std::wcslen(tip));
}

void SceneChatView::DrawList()
{
	G3D* g = DrawingRenderer();
	if (g == nullptr)
		return;
	const G3DRect saved = g->GetViewport();
	G3DRect clipped;
	ClipRectToArea(saved, clipped, G3DRect{anchorX, anchorY, LIST_WIDTH, listHeight});
	if (clipped.width <= 0 || clipped.height <= 0)
		return;
	const G3DViewportRestore restore(*g, saved);
	g->SetViewport(clipped);
	const bool pointerHere = Interaction.hover == this || Interaction.captured == this;
	// Inside the viewport the list's corner is (0, 0). Starting above it by the offset cuts off
	// the part of the first message that is scrolled away.
	std::int32_t top = -firstVisibleOffset;
	for (ChatMessage* m = firstVisible; m != nullptr && top < listHeight; m = m->older) {
		const std::int32_t h = HeightOf(m);
		if (pointerHere && m == hovered)
			Fill(0, top, LIST_WIDTH, top + h, HOVERED_MESSAGE);
		m->Draw(LIST_WIDTH, 0, top);
		top += h;
	}
}

void SceneChatView::DrawBorder()
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::WindowFrame);
	if (sheet == nullptr)
		return;
	const std::int32_t left = anchorX - 20;
	const std::int32_t top = anchorY - 55;
	const std::int32_t right = left + listWidth + 60;
	const std::int32_t bottom = top + listHeight + 70;
	// How often the 11 px edge fits between the corners, fraction included so that no gap is left:
	// a border 360 wide leaves 360 - 64 = 296 px, a stretch of about 26.9.
	const float across = static_cast<float>(right - left - 2 * CORNER) / EDGE_LENGTH;
	const float down = static_cast<float>(bottom - top - 2 * CORNER) / EDGE_LENGTH;
	DrawUiSpriteFrame(sheet, FRAME_TOP, left + CORNER, top, 0xFFFFFFFF, across, 1);
	DrawUiSpriteFrame(sheet, FRAME_BOTTOM, left + CORNER, bottom - EDGE_THICKNESS, 0xFFFFFFFF, across, 1);
	DrawUiSpriteFrame(sheet, FRAME_LEFT, left, top + CORNER, 0xFFFFFFFF, 1, down);
	DrawUiSpriteFrame(sheet, FRAME_RIGHT, right - EDGE_THICKNESS, top + CORNER, 0xFFFFFFFF, 1, down);
	DrawUiSpriteFrame(sheet, FRAME_TOP_LEFT, left, top);
	DrawUiSpriteFrame(sheet, FRAME_TOP_RIGHT, right - CORNER, top);
	DrawUiSpriteFrame(sheet, FRAME_BOTTOM_LEFT, left, bottom - CORNER);
	DrawUiSpriteFrame(sheet, FRAME_BOTTOM_RIGHT, right - CORNER, bottom - CORNER);
}

void SceneChatView::DrawToolbar(std::int32_t hoverRegion)
{
	for (std::int32_t k = MINIMISE; k <= GUILD_MODE; ++k) {
		std::uint32_t face = static_cast<std::uint32_t>(k - MINIMISE);
		if (k == CHAT_TOGGLE && chatToggle)
			face = CHAT_TOGGLE_ON_FACE;
		else if (k == AUTO_DECLINE && autoDecline)
			face = AUTO_DECLINE_ON_FACE;
		else if (k == GUILD_MODE && ChatMode == GUILD_CHAT)
			face = GUILD_MODE_ON_FACE;
		// Pressed wins over hover. The second button hovered shows frame 1 * 3 + 1 = 4; guild mode
		// on and pressed shows 11 * 3 + 2 = 35, the last one before the scroll column's frames.
		const std::uint32_t state = pressedRegion == k ? 2 : (hoverRegion == k ? 1 : 0);
		DrawUiSprite(UiSheet::ChatingIcon, face * FRAMES_PER_FACE + state,
			anchorX + BUTTONS_LEFT + BUTTON_PITCH * (k - MINIMISE), anchorY - ROW_TOP);
	}
}

void SceneChatView::DrawScrollColumn(std::int32_t hoverRegion)
{
	const std::int32_t x = anchorX + listWidth;
	const std::int32_t B = anchorY + listHeight;
	struct Button {
		std::int32_t region;
		std::uint32_t frame;
		std::int32_t y;
	};
	// The y values are the top edges of the boxes in RegionAt and have to be changed together with
	// them. These buttons have one frame each, so their state shows by colour.
	const Button buttons[] = {{PAGE_UP, PAGE_UP_FRAME, anchorY - ROW_TOP}, {LINE_UP, LINE_UP_FRAME, anchorY - 12},
		{LINE_DOWN, LINE_DOWN_FRAME, B - 46}, {PAGE_DOWN, PAGE_DOWN_FRAME, B - 22}};
	for (const Button& b : buttons) {
		const std::uint32_t colour =
			pressedRegion == b.region ? COLUMN_PRESSED : (hoverRegion == b.region ? COLUMN_HOVER : COLUMN_NORMAL);
		DrawUiSprite(UiSheet::ChatingIcon, b.frame, x, b.y, colour);
	}
}

void DetachChatView()
{
	// Acts only while the slot holds this view, so a second call does nothing and another scene in
	// the slot is left in place.
	if (SceneRegistry.count > SceneChatView::ID && SceneRegistry.slots[SceneChatView::ID] == &SceneChatView::Instance()) {
		SceneRegistry.slots[SceneChatView::ID] = nullptr;
		SceneChatView::Instance().OnUnregistered();
		SceneChatView::Instance().Detach();
	}
}

void DrawChatWindowOverlay()
{
	if (!Registered())
		return;
	// In the lobby modes this draws only on the waiting room screen, while DrawChatWindowOnLobby
	// serves the lobby screen. Their conditions exclude each other, so calling both in one frame
	// does not draw the window twice.
	if (LobbyMode() && ScreenState != SCREEN_WAITING_ROOM)
		return;
	SceneChatView::Instance().DrawWindow();
}

void DrawChatWindowOnLobby()
{
	if (Registered() && ScreenState == SCREEN_LOBBY && LobbyMode())
		SceneChatView::Instance().DrawWindow();
}
