#include "Render/Scene/G3DFrame.h"

#include <algorithm>

#include "Render/Device/G3D.h"

void G3DFrame::AddChild(G3DFrame* child)
{
	if (child == nullptr)
		return;
	child->parent = this;
	child->nextSibling = nullptr;
	if (firstChild == nullptr) {
		firstChild = child;
		child->prevSibling = nullptr;
		return;
	}
	G3DFrame* last = firstChild;
	while (last->nextSibling != nullptr)
		last = last->nextSibling;
	last->nextSibling = child;
	child->prevSibling = last;
}

void G3DFrame::SetName(const char* text)
{
	name = text != nullptr ? text : "";
}

void G3DFrame::SetKeyFrame(std::int32_t key)
{
	if (keyCount > 0)
		key = key >= keyCount ? keyCount - 1 : (key < 0 ? 0 : key);
	keyFrame = key;
}

G3DFrame* G3D::CreateFrame(const char* frameName, std::int32_t templateId)
{
	auto* frame = new G3DFrame;
	frame->SetName(frameName);
	frame->templateId = templateId;
	sceneFrames.push_back(frame);
	return frame;
}

void G3D::ReleaseFrame(G3DFrame* frame)
{
	if (frame == nullptr || RendererInstance == nullptr)
		return;
	// Children first; each child's successor is read before the child goes.
	for (G3DFrame* child = frame->firstChild; child != nullptr;) {
		G3DFrame* next = child->nextSibling;
		child->parent = nullptr;  // so that the child does not unlink itself from us again
		child->prevSibling = nullptr;
		ReleaseFrame(child);
		child = next;
	}
	frame->firstChild = nullptr;
	if (frame->prevSibling != nullptr)
		frame->prevSibling->nextSibling = frame->nextSibling;
	if (frame->nextSibling != nullptr)
		frame->nextSibling->prevSibling = frame->prevSibling;
	if (frame->parent != nullptr && frame->parent->firstChild == frame)
		frame->parent->firstChild = frame->nextSibling;
	sceneFrames.remove(frame);
	delete frame;
}
