#include "Screens/ChannelRing.h"

#include <cmath>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/SceneMainMenu.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/TransformState.h"

ChannelRingState ChannelRing;
G3DFrame* RingIconFrames[RING_FRAMES] = {};

namespace {

// The icon models, slot by slot, then the centre, in CP949 as the model loader takes names:
// "에어리스.gx", "제미니.gx", "고수방.gx", "초보방.gx", "빈방.gx", "중수방2.gx", "중수방.gx",
// "타우르스.gx", "중심.gx".
constexpr const char* MODEL_FILES[RING_FRAMES] = {
	"\xBF\xA1\xBE\xEE\xB8\xAE\xBD\xBA.gx",
	"\xC1\xA6\xB9\xCC\xB4\xCF.gx",
	"\xB0\xED\xBC\xF6\xB9\xE6.gx",
	"\xC3\xCA\xBA\xB8\xB9\xE6.gx",
	"\xBA\xF3\xB9\xE6.gx",
	"\xC1\xDF\xBC\xF6\xB9\xE6" "2.gx",
	"\xC1\xDF\xBC\xF6\xB9\xE6.gx",
	"\xC5\xB8\xBF\xEC\xB8\xA3\xBD\xBA.gx",
	"\xC1\xDF\xBD\xC9.gx",
};
constexpr std::int32_t CENTRE = 8;
constexpr std::int32_t SYSTEM_MENU_ID = 20054;
constexpr float VIEW_WIDTH = 135.0f;
constexpr float VIEW_DEPTH = 100.0f;

// Fill bars in view units before their slot's rotation.
constexpr float BAR_LEFT = -2.5f;
constexpr float BAR_LENGTH = 5.0f;
constexpr float BAR_BOTTOM = 12.0f;
constexpr float BAR_TOP = 13.5f;
constexpr std::uint32_t BAR_GREEN = 0xFF00FF00;
constexpr std::uint32_t BAR_RED = 0xFFFF0000;

constexpr std::uint32_t PLAIN_COLOUR = 0xFFFFFFFF;
constexpr std::uint32_t UNAVAILABLE_COLOUR = 0xC8000000;
constexpr std::uint32_t BARRED_COLOUR = 0x5A000000;
// The glow is 0x64426293 scaled by the highlight / 100.
constexpr std::uint32_t GLOW_ALPHA = 100;
constexpr std::uint32_t GLOW_RED = 66, GLOW_GREEN = 98, GLOW_BLUE = 147;
// The glow is added over the model in white, tinted by its colour.
constexpr std::uint32_t GLOW_SET = 1;
constexpr std::uint32_t GLOW_PASS = G3DFrame::FLAG_COLOUR_ANIM_RUNNING;
constexpr std::int32_t HOVER_VALUE = 100;
constexpr std::int32_t PULSE_HIGH = 100;
constexpr std::int32_t PULSE_LOW = 50;
constexpr std::int32_t FADE_PER_FRAME = 5;
// A value that fades far below anything shown stops there instead of running down for ever.
constexpr std::int32_t FADE_FLOOR = -1000;

// Key ranges of the icon models.
constexpr std::int32_t LOOP_KEYS = 30;
constexpr std::int32_t CHANNEL_REST_KEY = 60;
constexpr std::uint32_t DESTINATION_KEY_MS = 20;
constexpr std::uint32_t CHANNEL_KEY_MS = 30;
constexpr std::uint32_t CENTRE_KEY_MS = 50;
constexpr std::uint32_t TURN_STEP_MS = 15;

// Destination labels on the main lobby.
constexpr std::uint32_t DESTINATION_LABEL_SLOT = 2125;
constexpr std::uint32_t LABEL_BOX_COLOUR = 0x7506132F;

// The caption beside the ring.
constexpr std::uint32_t CAPTION_GROUP = 0;
constexpr std::uint32_t CAPTION_INDEX = 98;
constexpr std::int32_t CAPTION_X = 126;
constexpr std::int32_t CAPTION_Y = 349;
constexpr float CAPTION_WIDTH = 134;

// The serial of the renderer that made the ring's frames; 0 before the first.
std::uint32_t ringMaker = 0;

// The frames belong to the renderer that lives now, or are the spare ones while none does.
bool RingFramesCurrent()
{
	if (RendererInstance == nullptr)
		return ringMaker == 0 && RingIconFrames[0] != nullptr;
	return ringMaker == RendererInstance->serial;
}

bool SystemMenuOpen() { return CConsole::Find(SYSTEM_MENU_ID) != nullptr; }

std::uint32_t NowTick() { return RendererInstance != nullptr ? RendererInstance->frameTick : 0; }

// A looping range first .. first + LOOP_KEYS - 1 stepped by the tick; a model with fewer
// keys loops over the keys it has from first on (or shows its last key).
void LoopKey(G3DFrame& frame, std::int32_t first, std::uint32_t tick, std::uint32_t period)
{
	std::int32_t length = LOOP_KEYS;
	const std::int32_t keys = frame.GetKeyCount();
	if (keys > 0 && first + length > keys)
		length = keys - first;
	if (length <= 0) {
		frame.SetKeyFrame(first);
		return;
	}
	frame.SetKeyFrame(first + static_cast<std::int32_t>((tick / period) % static_cast<std::uint32_t>(length)));
}

struct ViewPoint {
	float x;
	float y;
};

// A point of slot i's frame (rotated by -45 x i degrees) on the screen.
G3DVector4 ToScreen(ViewPoint p, std::int32_t slot, const G3DOrthoView& view, std::int32_t w, std::int32_t h)
{
	const float angle = 45.0f * static_cast<float>(slot) * 3.14159265f / 180.0f;
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	const float x = p.x * c + p.y * s;
	const float y = -p.x * s + p.y * c;
	G3DVector4 out;
	out.x = (x - view.left) * static_cast<float>(w) / (view.right - view.left);
	out.y = (view.top - y) * static_cast<float>(h) / (view.top - view.bottom);
	return out;
}

void DrawFillBars(G3D& renderer, const SceneMainMenu* scene, const G3DOrthoView& view, std::int32_t w, std::int32_t h)
{
	for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
		std::int32_t percent = 0;
		if (scene != nullptr && scene->slotKinds[slot] != 0) {
			if (const Channel* channel = scene->FindChannel(scene->slotKinds[slot]))
				percent = RingFillPercent(channel->users, channel->capacity);
		}
		const float right = BAR_LEFT + BAR_LENGTH * static_cast<float>(percent) / 100.0f;
		const G3DVector4 quad[4] = {
			ToScreen({BAR_LEFT, BAR_BOTTOM}, slot, view, w, h),
			ToScreen({right, BAR_BOTTOM}, slot, view, w, h),
			ToScreen({right, BAR_TOP}, slot, view, w, h),
			ToScreen({BAR_LEFT, BAR_TOP}, slot, view, w, h),
		};
		renderer.DrawPolygon(4, quad, RingFillColour(percent));
	}
}

// The colour over each icon's model and the glow added on top (0 for none).
struct IconLook {
	std::uint32_t colour = PLAIN_COLOUR;
	std::uint32_t glow = 0;
};

void ColourIcons(const SceneMainMenu* scene, IconLook (&looks)[RING_FRAMES])
{
	const bool menuOpen = SystemMenuOpen();
	for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
		IconLook& look = looks[slot];
		if (RingIconFrames[slot] == nullptr)
			continue;
		if (RingIconAvailable[slot] == 0) {
			look.colour = UNAVAILABLE_COLOUR;
			continue;
		}
		if (menuOpen)
			continue;
		if (scene != nullptr && !scene->CanEnterChannel(slot)) {
			look.colour = BARRED_COLOUR;
			continue;
		}
		const std::int32_t value = ChannelRing.highlight[slot];
		if (value >= 1) {
			auto scaled = [value](std::uint32_t c) {
				const std::uint32_t v = c * static_cast<std::uint32_t>(value) / 100;
				return v > 255 ? 255u : v;
			};
			look.glow = GLOW_ALPHA << 24 | scaled(GLOW_RED) << 16 | scaled(GLOW_GREEN) << 8 | scaled(GLOW_BLUE);
		}
	}
	for (std::int32_t i = 0; i < RING_FRAMES; ++i) {
		G3DFrame* frame = RingIconFrames[i];
		if (frame == nullptr)
			continue;
		// Plain icons show their own materials; coloured ones take the colour outright.
		const std::uint32_t colour = looks[i].colour;
		frame->SetOverrideColour(&colour, nullptr, nullptr, colour != PLAIN_COLOUR ? 1 : 0, 1);
		frame->SetAlpha(static_cast<std::uint8_t>(colour >> 24), nullptr, 1);
	}
}

void SetPicked(G3DFrame* frame) { frame->flags |= G3DFrame::FLAG_PICKED; }

// Draws the frames in the ring's view and marks the one under the pointer: the frames are
// hit-tested under a projection that maps the pointer's pixel onto the whole clip square.
void RenderAndPickIcons(G3D& renderer, const IconLook (&looks)[RING_FRAMES], const G3DOrthoView& view,
	std::int32_t w, std::int32_t h)
{
	SetOrthoProjection(view.left, view.right, view.bottom, view.top, view.zNear, view.zFar);
	float ringProjection[16];
	for (int i = 0; i < 16; ++i)
		ringProjection[i] = TransformState.projection[i];
	for (std::int32_t i = 0; i < RING_FRAMES; ++i) {
		G3DFrame* frame = RingIconFrames[i];
		if (frame == nullptr)
			continue;
		frame->ClearPicked();
		PushModelView();
		frame->RenderImmediate(looks[i].glow != 0 ? GLOW_PASS : 0, GLOW_SET, looks[i].glow, 1.0f);
		PopModelView();
	}
	if (w <= 0 || h <= 0)
		return;
	// One pixel around the pointer, in clip units of the screen.
	const float halfWidth = static_cast<float>(w) * 0.5f;
	const float halfHeight = static_cast<float>(h) * 0.5f;
	const float cx = (static_cast<float>(MousePosition.x) + 0.5f) / halfWidth - 1.0f;
	const float cy = 1.0f - (static_cast<float>(MousePosition.y) + 0.5f) / halfHeight;
	float pick[16] = {};
	pick[0] = halfWidth / 0.5f;
	pick[5] = halfHeight / 0.5f;
	pick[10] = 1.0f;
	pick[15] = 1.0f;
	pick[3] = -cx * pick[0];
	pick[7] = -cy * pick[5];
	float projection[16];
	MatrixMultiply(pick, projection, ringProjection);
	ResetTransforms();
	SetProjection(projection);
	bool picked = false;
	for (std::int32_t i = 0; i < RING_FRAMES && !picked; ++i) {
		if (G3DFrame* frame = RingIconFrames[i])
			picked = frame->PickTraverse(SetPicked);
	}
	SetOrthoProjection(view.left, view.right, view.bottom, view.top, view.zNear, view.zFar);
	(void)renderer;
}

void UpdateHover(std::uint32_t now)
{
	bool anyPicked = false;
	for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
		const G3DFrame* frame = RingIconFrames[slot];
		std::int32_t& value = ChannelRing.highlight[slot];
		if (frame == nullptr || (frame->flags & G3DFrame::FLAG_PICKED) == 0) {
			value = value - FADE_PER_FRAME < FADE_FLOOR ? FADE_FLOOR : value - FADE_PER_FRAME;
			continue;
		}
		anyPicked = true;
		if (ChannelRing.hoveredIcon == slot) {
			if (value > PULSE_HIGH)
				ChannelRing.pulseStep = -1;
			else if (value < PULSE_LOW)
				ChannelRing.pulseStep = 1;
		} else {
			ChannelRing.hoveredIcon = slot;
			value = HOVER_VALUE;
			if (ChannelRing.turnRequest != 0) {
				ChannelRing.turnStart = now;
				ChannelRing.turnAnchor = slot;
				ChannelRing.mode = ChannelRing.mode == RING_CHANNEL_MODE ? RING_DESTINATION_MODE : RING_CHANNEL_MODE;
			}
		}
		value += ChannelRing.pulseStep;
	}
	if (!anyPicked)
		ChannelRing.hoveredIcon = -1;
	ChannelRing.turnRequest = 0;
}

void DrawLabel(G3D& renderer, kr::RangeW text)
{
	if (text.IsEmpty())
		return;
	G3DFont& font = renderer.GetFont(0);
	const std::int32_t w = font.MeasureTextI(text.begin(), text.end());
	renderer.DrawRect(LABEL_BOX_COLOUR, true, false, 2, static_cast<float>(502 - w / 2), 580.0f,
		static_cast<float>(522 + w / 2), 610.0f);
	renderer.DrawText(512 - w / 2, 600, text.begin(), text.end(), 0);
}

void PoseIcons(G3D& renderer, const SceneMainMenu* scene, std::uint32_t now)
{
	const std::int32_t elapsed = static_cast<std::int32_t>(now - ChannelRing.turnStart);
	const bool turning = elapsed > 0 && elapsed < static_cast<std::int32_t>(RING_TURN_MS);
	if (turning) {
		for (std::int32_t icon = 0; icon < RING_SLOTS; ++icon) {
			G3DFrame* frame = RingIconFrames[RingTurnSlot(icon, ChannelRing.turnAnchor)];
			if (frame != nullptr)
				frame->SetKeyFrame(RingTurnKey(RingTurnStep(static_cast<std::uint32_t>(elapsed), icon), ChannelRing.mode));
		}
	} else if (ChannelRing.mode == RING_DESTINATION_MODE) {
		for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
			G3DFrame* frame = RingIconFrames[slot];
			if (frame == nullptr)
				continue;
			if (RingIconAvailable[slot] != 0)
				LoopKey(*frame, 0, now, DESTINATION_KEY_MS);
			else
				frame->SetKeyFrame(0);
		}
		const std::int32_t hovered = ChannelRing.hoveredIcon;
		if (ScreenState == SCREEN_LOBBY && hovered >= 0 && hovered < RING_SLOTS && RingIconAvailable[hovered] != 0
			&& !SystemMenuOpen()) {
			renderer.textColor = 0xFFFFFFFF;
			DrawLabel(renderer, GameTextTable.Text(DESTINATION_LABEL_SLOT + static_cast<std::uint32_t>(hovered)));
		}
	} else {
		for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
			G3DFrame* frame = RingIconFrames[slot];
			if (frame == nullptr)
				continue;
			const bool available = RingIconAvailable[slot] != 0;
			if (available && scene == nullptr)
				continue;  // left as it is until the channels come
			if (available && scene->CanEnterChannel(slot))
				LoopKey(*frame, CHANNEL_REST_KEY, now, CHANNEL_KEY_MS);
			else
				frame->SetKeyFrame(CHANNEL_REST_KEY);
		}
		if (ScreenState == SCREEN_CHANNEL_SELECT && ChannelRing.hoveredIcon >= 0 && scene != nullptr && !SystemMenuOpen())
			scene->DrawChannelInfo();
	}
	if (G3DFrame* centre = RingIconFrames[CENTRE]) {
		const std::int32_t keys = centre->GetKeyCount();
		centre->SetKeyFrame(keys > 0 ? static_cast<std::int32_t>((now / CENTRE_KEY_MS) % static_cast<std::uint32_t>(keys)) : 0);
	}
}

}  // namespace

G3DOrthoView RingView(std::int32_t clientWidth, std::int32_t clientHeight)
{
	const float h = clientWidth > 0 ? VIEW_WIDTH * static_cast<float>(clientHeight) / static_cast<float>(clientWidth) : VIEW_WIDTH;
	G3DOrthoView view;
	view.left = -VIEW_WIDTH / 2;
	view.right = VIEW_WIDTH / 2;
	view.bottom = -h / 2;
	view.top = h / 2;
	view.zNear = -VIEW_DEPTH;
	view.zFar = VIEW_DEPTH;
	return view;
}

std::int32_t RingFillPercent(std::int32_t users, std::int32_t capacity)
{
	if (users <= 0)
		return 0;
	if (capacity <= 0)
		return 100;
	return static_cast<std::int32_t>(static_cast<std::int64_t>(users) * 100 / capacity);
}

std::uint32_t RingFillColour(std::int32_t percent) { return percent == 100 ? BAR_RED : BAR_GREEN; }

std::int32_t RingTurnStep(std::uint32_t ms, std::int32_t icon)
{
	const std::int32_t f = static_cast<std::int32_t>(ms / TURN_STEP_MS);
	std::int32_t g = f;
	if (f >= 46) {
		// (0.05 l - 1)(f - 45) is (l - 20)(f - 45) / 20, cut toward zero as the integer division does.
		g = 45 - (icon - 20) * (f - 45) / 20;
		if (g > 59 || g < 0)
			g = 59;
	}
	return g % LOOP_KEYS;
}

std::int32_t RingTurnKey(std::int32_t step, std::int32_t mode)
{
	return mode == RING_DESTINATION_MODE ? 59 - step : step + 31;
}

std::int32_t RingTurnSlot(std::int32_t icon, std::int32_t anchor)
{
	return ((icon + anchor) % RING_SLOTS + RING_SLOTS) % RING_SLOTS;
}

void CreateRingIconFrames()
{
	// Once per renderer: the frames are the renderer's and go with it.
	G3D* renderer = RendererInstance;
	if (renderer == nullptr) {
		// Screens run without a renderer (tools, tests of the rules) still find nine frames:
		// empty ones of the ring's own, which nothing draws.
		static G3DFrame spare[RING_FRAMES];
		if (ringMaker != 0 || RingIconFrames[0] == nullptr) {
			for (std::int32_t i = 0; i < RING_FRAMES; ++i) {
				if (spare[i].modelInfo == nullptr)
					spare[i].Prepare();
				RingIconFrames[i] = &spare[i];
			}
			ringMaker = 0;
		}
		return;
	}
	if (RingFramesCurrent())
		return;
	for (std::int32_t i = 0; i < RING_FRAMES; ++i) {
		G3DFrame* frame = renderer->CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
		G3DXFile::LoadGX(MODEL_FILES[i], frame);
		RingIconFrames[i] = frame;
	}
	ringMaker = renderer->serial;
}

G3DPointI RingSlotScreenCentre(std::int32_t slot, const G3DOrthoView& view, std::int32_t screenWidth,
	std::int32_t screenHeight)
{
	float x = 0, y = 0;
	if (slot >= 0 && slot < RING_SLOTS) {
		const float angle = 45.0f * static_cast<float>(slot) * 3.14159265f / 180.0f;
		x = RING_PLACE_RADIUS * std::sin(angle);
		y = RING_PLACE_RADIUS * std::cos(angle);
	}
	G3DPointI out;
	if (view.right == view.left || view.top == view.bottom)
		return out;
	out.x = static_cast<std::int32_t>(std::lround((x - view.left) * static_cast<float>(screenWidth) / (view.right - view.left)));
	out.y = static_cast<std::int32_t>(std::lround((view.top - y) * static_cast<float>(screenHeight) / (view.top - view.bottom)));
	return out;
}

std::int32_t PickedRingIcon()
{
	if (!RingFramesCurrent())
		return -1;
	for (std::int32_t slot = 0; slot < RING_SLOTS; ++slot) {
		const G3DFrame* frame = RingIconFrames[slot];
		if (frame != nullptr && (frame->flags & G3DFrame::FLAG_PICKED) != 0)
			return slot;
	}
	return -1;
}

void DrawRingCaption()
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	const kr::RangeW caption = GameStringTable.Text(CAPTION_GROUP, CAPTION_INDEX);
	if (caption.IsEmpty())
		return;
	// In white: whatever colour the last text of the frame left current (a blinking notice's
	// pink, for one) would otherwise tint the caption.
	const std::uint32_t previous = renderer->textColor;
	renderer->textColor = 0xFFFFFFFF;
	TextWriter writer(renderer->GetFont(0), CAPTION_X, CAPTION_Y);
	writer.wrap = true;
	writer.rightLimit = writer.lineStartX + CAPTION_WIDTH;
	writer.Write(caption.begin(), caption.end());
	renderer->textColor = previous;
}

void DrawChannelRing()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	CreateRingIconFrames();
	const std::uint32_t now = NowTick();
	const SceneMainMenu* scene = FindMainMenuScene();
	const std::int32_t w = ClientSize.width;
	const std::int32_t h = ClientSize.height;

	// 1. 2D drawing in the ring's view.
	renderer->Begin2D();
	const G3DOrthoView view = RingView(w, h);
	// 2. Fill bars.
	if (ChannelRing.mode == RING_CHANNEL_MODE)
		DrawFillBars(*renderer, scene, view, w, h);
	// 3. Icon colours.
	IconLook looks[RING_FRAMES];
	ColourIcons(scene, looks);
	// 4. The frames with the pick pass.
	RenderAndPickIcons(*renderer, looks, view, w, h);
	// 5. Hover, pulse and a requested turn.
	UpdateHover(now);
	// 6 to 9. Poses, labels and the channel information.
	PoseIcons(*renderer, FindMainMenuScene(), now);
}
