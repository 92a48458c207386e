#include "Screens/Lab/RobotPreview.h"

#include <cmath>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DMatrix.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/LabScreen.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "World/View/TransformState.h"
#include "World/Visual/BUVisual.h"

namespace {

const float ORIGIN[4] = {0, 0, 0, 1};
const float FORWARD[4] = {0, 0, 1, 0};
// The previews draw their frames' children and visuals, unless a frame keeps itself hidden.
constexpr std::uint32_t PREVIEW_DRAW_FLAGS = G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS;
constexpr std::uint32_t KEEP_HIDDEN_FLAG = 0x1000;
// The two perspective views: x and y scale 1 / tan(half angle), near plane 1, far plane 20.
constexpr float PART_HALF_ANGLE = 0.3f;
constexpr float ROBOT_HALF_ANGLE = 0.4f;
constexpr float DEPTH_TERM = -1.0526316f;  // 20 / (1 - 20): both depth terms
constexpr float ROBOT_CENTRE = 1.3f;
constexpr float EYE_DROP = 0.3f;
constexpr float EYE_DISTANCE = 5.0f;

void MarkForPreview(cBUVisual& preview)
{
	if (preview.rootFrame != nullptr && (preview.rootFrame->flags & KEEP_HIDDEN_FLAG) == 0)
		preview.rootFrame->SetDrawFlags(PREVIEW_DRAW_FLAGS);
}

const ItemRecord* OwnPart(std::int32_t kind, std::int32_t id) { return FindOwnItem(ITEM_KIND_FIRST + kind, id); }

// Mounts the root part anew: an empty root when it takes no part.
void MountRoot(cBUVisual& preview, const ItemRecord* root)
{
	if (root == nullptr) {
		preview.ReleaseFrames();
		return;
	}
	preview.CreateFromModel(PartModelId(root->catalogNo), cVisual::NO_PARENT, ORIGIN, FORWARD);
}

}  // namespace

std::int32_t PartModelId(std::int32_t catalogNo)
{
	return static_cast<std::int32_t>(TextSlotOfMessage(static_cast<std::uint32_t>(catalogNo)));
}

bool BuildDesignPreview(std::int32_t design, cBUVisual& preview)
{
	if (design < 0 || design >= ROBOT_ASSEMBLY_COUNT)
		return false;
	const RobotAssembly& robot = RobotAssemblies[design];
	const ItemRecord* root = OwnPart(LAB_KIND_BODY, robot.partId[LAB_KIND_BODY]);
	if (root == nullptr) {
		preview.ReleaseFrames();
		return false;
	}
	if (!preview.CreateFromModel(PartModelId(root->catalogNo), cVisual::NO_PARENT, ORIGIN, FORWARD))
		return false;
	if (const ItemRecord* arm = OwnPart(LAB_KIND_ARM, robot.partId[LAB_KIND_ARM])) {
		preview.AttachModel(PartModelId(arm->catalogNo));
		if (const ItemRecord* top = OwnPart(LAB_KIND_TOP, robot.partId[LAB_KIND_TOP]))
			preview.AttachModel(PartModelId(top->catalogNo));
	}
	MarkForPreview(preview);
	return preview.rootFrame != nullptr;
}

void LabScreen::RebuildPreviews()
{
	const std::int32_t first = (Config.curUnitDeck >= 0 && Config.curUnitDeck < 3 ? Config.curUnitDeck : 0) * ROBOTS_PER_SET;
	for (std::int32_t d = first; d < first + ROBOTS_PER_SET; ++d)
		BuildDesignPreview(d, previews[d]);
	BuildDesignPreview(currentDesign >= 0 && currentDesign < ROBOT_ASSEMBLY_COUNT ? currentDesign : 0, editPreview);
}

void LabScreen::MountInEditPreview()
{
	// The root part carries the others: it is mounted first, and anew, so that the body and
	// the top hang on the root that shows now.
	MountRoot(editPreview, kindEnabled[LAB_KIND_BODY] ? OwnPart(LAB_KIND_BODY, LabState::partIds[LAB_KIND_BODY]) : nullptr);
	if (editPreview.rootFrame == nullptr)
		return;
	const ItemRecord* arm = kindEnabled[LAB_KIND_ARM] ? OwnPart(LAB_KIND_ARM, LabState::partIds[LAB_KIND_ARM]) : nullptr;
	if (arm != nullptr)
		editPreview.AttachModel(PartModelId(arm->catalogNo));
	else
		editPreview.UnmountPart(cBUVisual::BODY);
	const ItemRecord* top = kindEnabled[LAB_KIND_TOP] ? OwnPart(LAB_KIND_TOP, LabState::partIds[LAB_KIND_TOP]) : nullptr;
	if (top != nullptr) {
		editPreview.AttachModel(PartModelId(top->catalogNo));
	} else {
		for (const std::int32_t slot : {cBUVisual::TOP, cBUVisual::LEFT_ARM, cBUVisual::RIGHT_ARM,
				 cBUVisual::LEFT_SHOULDER, cBUVisual::RIGHT_SHOULDER})
			editPreview.UnmountPart(slot);
	}
	MarkForPreview(editPreview);
}

void RenderPreview(G3DFrame* frame, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
	PreviewFraming framing, float angle)
{
	G3D* renderer = DrawingRenderer();
	if (frame == nullptr || renderer == nullptr || width <= 0 || height <= 0)
		return;

	// The height the eye looks at.
	float centre = ROBOT_CENTRE;
	if (framing == PreviewFraming::Part) {
		float identity[16];
		G3DMatrixIdentity(identity);
		float max[3] = {-10000, -10000, -10000};
		float min[3] = {10000, 10000, 10000};
		bool seen = false;
		frame->ComputeBounds(max, min, identity, seen);
		centre = seen ? (max[1] + min[1]) * 0.5f : 0.0f;
	}
	const float scale = 1.0f / std::tan(framing == PreviewFraming::Part ? PART_HALF_ANGLE : ROBOT_HALF_ANGLE);

	// The viewport in force is the whole client area; it comes back however drawing ends.
	G3DViewportRestore restore(*renderer, renderer->GetViewport());
	G3DRect rect;
	rect.x = x;
	rect.y = y;
	rect.width = width;
	rect.height = height;
	renderer->SetViewport(rect);
	renderer->Begin3D();

	// Projection: points are column vectors, the eye looks down -z; depth 0 at the near
	// plane and 1 at the far one.
	float projection[16] = {};
	projection[0] = scale;
	projection[5] = scale;
	projection[10] = DEPTH_TERM;
	projection[11] = DEPTH_TERM;
	projection[14] = -1.0f;
	ResetTransforms();
	SetProjection(projection);
	// The eye at (0, centre - 0.3, 5) looking straight at (0, centre - 0.3, 0): a move.
	float view[16];
	G3DMatrixIdentity(view);
	view[7] = -(centre - EYE_DROP);
	view[11] = -EYE_DISTANCE;
	MultModelView(view);
	// The turn about the vertical axis.
	float turn[16];
	G3DMatrixIdentity(turn);
	const float c = std::cos(angle), s = std::sin(angle);
	turn[0] = c;
	turn[2] = s;
	turn[8] = -s;
	turn[10] = c;
	MultModelView(turn);
	PushModelView();
	frame->RenderImmediate(0, 0, 0xFFFFFFFF, 1.0f);
	PopModelView();
	ResetTransforms();
	renderer->Begin2D();
}
