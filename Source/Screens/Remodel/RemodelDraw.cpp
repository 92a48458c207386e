// The remodel screen's drawing: the lists and their counts, the chosen part with its turning
// model and the remodel effect over it, the chosen '#' item, and the hovered button.
#include "Screens/Remodel/RemodelScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Lab/RobotPreview.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/Camera.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t PART_TOP = 96;
constexpr std::int32_t ITEM_TOP = 182;
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::uint32_t LIST_FONT = 1;
constexpr std::uint32_t TEXT_FONT = 0;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t HEADER_COLOUR = 0xFFC2D9FE;
constexpr std::uint32_t MARK_ALPHA_160 = 0xA0FFFFFF;
constexpr std::uint32_t BADGE_ALPHA_128 = 0x80FFFFFF;
constexpr std::uint32_t RUNE_ALPHA_170 = 0xAAFFFFFF;
constexpr std::uint32_t IN_USE_TEXT = 86;

constexpr std::uint32_t BLINK_MS = 150;
constexpr std::uint32_t SWEEP_MS = 75;
constexpr std::int32_t SWEEP_X[8] = {352, 339, 325, 313, 298, 286, 272, 268};

// The preview rectangle of the chosen part, which the effect covers too.
constexpr std::int32_t PREVIEW_X = 70, PREVIEW_Y = 450, PREVIEW_SIDE = 200;
// The model whose '#' preview shows it only tilted, without the spin.
constexpr std::int32_t UNTURNED_MODEL = 587;

// The effect's passes: the colour effect of the preview's frames.
constexpr std::uint32_t EFFECT_PASS = 0x80100000;
constexpr std::int32_t EFFECT_MODEL = 37;
constexpr float EFFECT_FIELD_OF_VIEW = 0.5235988f;
constexpr float EFFECT_FAR = 400.0f;

// The orthographic box of a preview slot, in model units.
void SetSlotProjection(std::int32_t slot)
{
	if (slot == 3)
		SetOrthoProjection(-2.5f, 2.5f, -1.5f, 3.5f, -5.0f, 5.0f);
	else
		SetOrthoProjection(-1.8f, 1.8f, -1.2f, 2.4f, -5.0f, 5.0f);
}

// The renderer's transforms and viewport as a preview found them, given back when it ends.
class PreviewScope {
public:
	PreviewScope(G3D& renderer, std::int32_t x, std::int32_t y, std::int32_t slot) : r(renderer)
	{
		std::memcpy(projection, TransformState.projection, sizeof projection);
		std::memcpy(modelView, TransformState.modelView, sizeof modelView);
		screen = r.GetViewport();
		SetSlotProjection(slot);
		r.Begin3D();
		G3DRect rect;
		rect.x = x;
		rect.y = y - PreviewSlotOffset(slot);
		rect.width = PREVIEW_SIDE;
		rect.height = PREVIEW_SIDE;
		r.SetViewport(rect);
	}
	~PreviewScope()
	{
		r.SetViewport(screen);
		std::memcpy(TransformState.modelView, modelView, sizeof modelView);
		SetProjection(projection);
		r.Begin2D();
	}
	PreviewScope(const PreviewScope&) = delete;
	PreviewScope& operator=(const PreviewScope&) = delete;

private:
	G3D& r;
	float projection[16];
	float modelView[16];
	G3DRect screen;
};

// A model turned by a preview matrix into the 200 x 200 box at (x, y) of a slot (0 to 3).
void DrawModelPreview(G3D& r, std::int32_t x, std::int32_t y, std::int32_t slot, G3DFrame* model,
	const float matrix[16])
{
	if (slot > 3 || model == nullptr)
		return;
	const PreviewScope scope(r, x, y, slot);
	MultModelView(matrix);
	model->RenderImmediate(0, 0, WHITE, 1.0f);
}

void DrawCount(G3D& r, std::int32_t count, std::int32_t x, std::int32_t y)
{
	r.Begin2D();
	char text[16];
	std::snprintf(text, sizeof text, "%2d", count);
	r.textColor = WHITE;
	r.DrawTextA(x, y, text, LIST_FONT);
}

void DrawRows(std::int32_t category, std::int32_t first, std::int32_t rows, std::int32_t x, std::int32_t top,
	std::int32_t selected)
{
	for (std::int32_t row = 0; row < rows; ++row) {
		const std::int32_t i = first + row;
		if (i < 0 || i >= static_cast<std::int32_t>(ITEM_TABLE_RECORDS))
			continue;
		const ItemRecord& record = OwnItems.records[category][i];
		if (record.id == 0)
			continue;
		ItemRowLayout layout;
		layout.x = x;
		layout.y = top + ROW_PITCH * row;
		layout.selected = i == selected;
		layout.font = LIST_FONT;
		DrawItemPriceRow(record, layout);
	}
}

std::int32_t OwnCount(std::int32_t category)
{
	return OwnItems.counts[category] < 0 ? 0 : OwnItems.counts[category];
}

// The chosen part's header: in-use badge, rune icon, family mark and expiry line.
void DrawRemodelItemHeader(G3D& r, const ItemRecord& record)
{
	r.textColor = HEADER_COLOUR;
	const bool inUse = record.inUse != 0;
	if (inUse) {
		DrawUiSprite(UiSheet::PartInUse, 0, 98, 414, BADGE_ALPHA_128);
		const kr::RangeW text = GameTextTable.Text(IN_USE_TEXT);
		r.DrawText(96, 459, text.from, text.to, TEXT_FONT);
	}
	std::int32_t runeFrame = -1;
	if (record.rune >= 1 && record.rune <= 12)
		runeFrame = record.rune - 1;
	else if (record.rune >= 74 && record.rune <= 86)
		runeFrame = record.rune - 74;
	if (runeFrame >= 0)
		DrawUiSprite(UiSheet::RuneMark, static_cast<std::uint32_t>(runeFrame), 98, inUse ? 463 : 414, RUNE_ALPHA_170);

	std::int32_t familyFrame = -1;
	std::uint32_t familyText = 0;
	switch (ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.catalogNo)))) {
	case ' ': familyFrame = 3; familyText = 832; break;
	case '!': familyFrame = 1; familyText = 833; break;
	case '"': familyFrame = 2; familyText = 834; break;
	default: break;
	}
	if (familyFrame >= 0) {
		DrawUiSprite(UiSheet::PartInUse, static_cast<std::uint32_t>(familyFrame), 210, 414, BADGE_ALPHA_128);
		const kr::RangeW text = GameTextTable.Text(familyText);
		r.textColor = HEADER_COLOUR;
		r.DrawText(208, 459, text.from, text.to, TEXT_FONT);
	}
	DrawItemExpiry(record, 98, 399);
}

}  // namespace

void DrawRemodelEffect(std::int32_t slot, G3DFrame* model, float animationTime, float p, bool success,
	const float matrix[16])
{
	G3D* renderer = RendererInstance;
	if (slot > 3 || renderer == nullptr)
		return;
	G3D& r = *renderer;
	const PreviewScope scope(r, PREVIEW_X, PREVIEW_Y, slot);

	// The part glows in the effect's colours, the last pass by the outcome.
	if (model != nullptr) {
		const float w = TriangleWave1000(static_cast<std::int32_t>(r.frameTick % 1000));
		PushModelView();
		MultModelView(matrix);
		const std::uint32_t pulse = (ColorScaleRGB(0xFF8264F0, w) & 0x00FFFFFF) | 0xC8000000;
		model->RenderImmediate(EFFECT_PASS, 0, pulse, 1.0f);
		model->RenderImmediate(EFFECT_PASS, 1, 0xC8323296, 1.2f);
		if (p > 0.5f) {
			if (success) {
				const float f = (p - 0.5f) * 4.0f;
				if (f > 0.0f && f < 1.0f)
					model->RenderImmediate(EFFECT_PASS, 1, ColorScaleRGB(0x64503C32, f), 1.0f + f);
			} else {
				model->RenderImmediate(EFFECT_PASS, 2, ColorScaleRGB(0x64323232, w), 1.0f);
			}
		}
		PopModelView();
	}

	// The effect model plays its own animation under a camera of its own; the world camera
	// is given back afterwards, so that the next view of the field starts where it was.
	G3DFrame* effect = r.GetTemplateFrame(EFFECT_MODEL);
	if (effect == nullptr)
		return;
	float shrink[16] = {0.7f, 0, 0, 0, 0, 0.7f, 0, -0.5f, 0, 0, 0.7f, 0, 0, 0, 0, 1};
	MultModelView(shrink);
	const CameraState savedCamera = Camera;
	CameraState& c = Camera;
	c.eye[0] = 0, c.eye[1] = 0, c.eye[2] = 1, c.eye[3] = 1;
	c.lookAt[0] = 0, c.lookAt[1] = 0, c.lookAt[2] = 0, c.lookAt[3] = 1;
	c.currentFieldOfView = EFFECT_FIELD_OF_VIEW;
	c.fieldOfViewAtan = std::atan(EFFECT_FIELD_OF_VIEW * 0.5f);
	c.farPlane = EFFECT_FAR;
	CameraBuildViewProjection();
	effect->SetAnimationTime(animationTime, 0);
	effect->RenderImmediate(0, 0, WHITE, 1.0f);
	// The sound listener heard the effect's eye: it is told the world's again.
	Camera = savedCamera;
	Camera.listenerSet = false;
	CameraBuildViewProjection();
}

void RemodelScreen::Draw()
{
	TraceShellStep("RemodelScreen::Draw");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	ResetTransforms();

	// The effect clock and the preview matrices.
	float spin[16];
	float tilt[16];
	float p = 0.0f;
	if (AdvanceEffect(FrameTickOrWorldClock()) >= 0.0f)
		PreviewIntroSpinMatrix(spin, tilt, &p, effectEndTick);
	else
		PreviewSpinMatrix(spin, tilt);
	const std::int32_t k = PageIndex();

	// Page tab, the list frames.
	switch (k) {
	case 0: DrawUiSprite(UiSheet::ShopList1, 0, 80, 99); break;
	case 1: DrawUiSprite(UiSheet::ShopList1, 1, 298, 99); break;
	default: DrawUiSprite(UiSheet::ShopList2, 0, 518, 99); break;
	}
	DrawUiSprite(UiSheet::ShopList2, 1, 748, 159);
	DrawUiSprite(UiSheet::RemodelBt, 0, 748, 319);
	DrawUiSprite(UiSheet::RemodelBt, 0, 748, 479);

	// The three part lists and the '#' list with their counts.
	for (std::int32_t list = 0; list <= LAST_PAGE; ++list) {
		DrawRows(list, selection[list] - windowRow[list], PART_ROWS, 84 + COLUMN_PITCH * list, PART_TOP,
			list == k ? selection[list] : -1);
		DrawCount(r, OwnCount(list), 232 + COLUMN_PITCH * list, 120);
	}
	DrawRows(ITEM_LIST, selection[ITEM_LIST] - windowRow[ITEM_LIST], ITEM_ROWS, 754, ITEM_TOP, selection[ITEM_LIST]);
	DrawCount(r, OwnCount(ITEM_LIST), 902, 180);

	// Focus and arrows.
	if (UiSpriteSet.Sheet(UiSheet::RoomCreatePopup) != nullptr) {
		const auto up = 18 + static_cast<std::uint32_t>(upPressed != 0);
		const auto down = 20 + static_cast<std::uint32_t>(downPressed != 0);
		if (listFocus == 0) {
			DrawUiSprite(UiSheet::ShopBt1, 10, 87, 264);
			DrawUiSprite(UiSheet::RoomCreatePopup, up, 226 + COLUMN_PITCH * page, 142);
			DrawUiSprite(UiSheet::RoomCreatePopup, down, 226 + COLUMN_PITCH * page, 171);
		} else {
			DrawUiSprite(UiSheet::RemodelBt, 1, 756, 92);
			DrawUiSprite(UiSheet::RoomCreatePopup, up, 898, 194);
			DrawUiSprite(UiSheet::RoomCreatePopup, down, 898, 224);
		}
	}

	// The chosen part: header, details, its turning model and the effect over it.
	const ItemRecord& part = ChosenPart();
	if (part.catalogNo != 0) {
		if (IsOriginalOnly(part)) {
			DrawUiSprite(UiSheet::OriginalMark, 0, 142, 472, MARK_ALPHA_160);
			DrawItemLines(part);
			DrawRemodelItemHeader(r, part);
		} else {
			DrawRemodelItemHeader(r, part);
			DrawItemDetail(&part, 289, 395, 107, 337);
			G3DFrame* model = r.GetTemplateFrame(PartModelId(part.catalogNo));
			if (model != nullptr) {
				DrawModelPreview(r, PREVIEW_X, PREVIEW_Y, k, model, spin);
				if (effectRunning != 0)
					DrawRemodelEffect(k, model, PreviewSpinAngle, p, effectSuccess != 0, spin);
			}
		}
	}

	// The chosen '#' item.
	const ItemRecord& item = ChosenItem();
	if (item.catalogNo != 0) {
		if (IsOriginalOnly(item)) {
			DrawUiSprite(UiSheet::OriginalMark, 0, 549, 383, MARK_ALPHA_160);
		} else {
			DrawItemSummary(519, 511, item, 549, false);
			const std::int32_t modelId = PartModelId(item.catalogNo);
			if (G3DFrame* model = r.GetTemplateFrame(modelId))
				DrawModelPreview(r, 519, 373, ITEM_LIST, model, modelId == UNTURNED_MODEL ? tilt : spin);
		}
	}

	// The hovered button with its blink and sweep, or the help area.
	const std::uint32_t now = kr::world().tickCount();
	if (hoverCode == HOVER_BUTTON) {
		if (blinkOn)
			DrawUiSprite(UiSheet::ExShopBt, 2, 378, 263);
		DrawUiSprite(UiSheet::RemodelBt, 2 + static_cast<std::uint32_t>(buttonPressed != 0), 470, 265);
		if (now - sweepTick > SWEEP_MS) {
			sweepStep = (sweepStep + 1) % 8;
			sweepTick = now;
		}
		DrawUiSprite(UiSheet::ShopBt2, static_cast<std::uint32_t>(sweepStep) + 3, SWEEP_X[sweepStep], 264);
	} else if (hoverCode == HOVER_HELP) {
		DrawUiSprite(UiSheet::LabBt1, 0, 393, 691);
	}
	if (now - blinkTick > BLINK_MS) {
		blinkOn = !blinkOn;
		blinkTick = now;
	}
}
