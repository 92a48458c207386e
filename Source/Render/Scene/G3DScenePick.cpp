// The pick of game objects in a screen rectangle.
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DShadowPickMath.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

void MarkPicked(G3DFrame* frame)
{
	frame->flags |= G3DFrame::FLAG_PICKED;
}

}  // namespace

void G3D::PickObjectsInRect(float x1, float y1, float x2, float y2, const float* boxesBegin, const float* boxesEnd)
{
	// The marks of the last pick go first: only what this rectangle hits stays marked.
	if (SceneRootFrame != nullptr)
		SceneRootFrame->ClearPicked();

	float rect[4] = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
	// What lies under the HUD panels is not picked; a rectangle wholly under one picks nothing.
	const bool anything = LimitPickRect(rect, boxesBegin, boxesEnd)
		&& halfViewport[0] > 0.0f && halfViewport[1] > 0.0f;
	if (anything) {
		// A projection that maps the rectangle onto the whole clip square.
		const float halfWidth = (rect[2] - rect[0] + 1.0f) * 0.5f;
		const float halfHeight = (rect[3] - rect[1] + 1.0f) * 0.5f;
		const float cx = (rect[0] + halfWidth) / halfViewport[0] - 1.0f;
		const float cy = 1.0f - (rect[1] + halfHeight) / halfViewport[1];
		const float sx = halfViewport[0] / halfWidth;
		const float sy = halfViewport[1] / halfHeight;
		const float pick[16] = {
			sx, 0, 0, -cx * sx,
			0, sy, 0, -cy * sy,
			0, 0, 1, 0,
			0, 0, 0, 1,
		};
		float projection[16];
		MatrixMultiply(pick, projection, viewProjection);
		ResetTransforms();
		SetProjection(projection);

		TerrainField.PickTriangles();
		if (SceneRootFrame != nullptr)
			SceneRootFrame->PickTraverse(MarkPicked);
	} else {
		TerrainField.pickTriangleCount = 0;
	}

	const ObjectListGuard lock;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		cVisual* visual = object->visual;
		if (visual == nullptr)
			continue;
		if (visual->rootFrame != nullptr && (visual->rootFrame->flags & G3DFrame::FLAG_PICKED) != 0)
			visual->flags |= cVisual::PICKED;
		else
			visual->flags &= ~cVisual::PICKED;
	}
}
