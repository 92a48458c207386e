#pragma once
// A node of the scene graph. Only what device start-up and shutdown need is here so far:
// a name, a template id and the tree links; meshes, matrices and drawing come later.
#include <cstdint>
#include <string>

class G3DFrame {
public:
	// Appends child at the end of the children; null does nothing.
	void AddChild(G3DFrame* child);
	// Replaces the name; null or empty leaves none.
	void SetName(const char* text);

	std::string name;
	std::int32_t templateId = -1;
	G3DFrame* parent = nullptr;
	G3DFrame* firstChild = nullptr;
	G3DFrame* nextSibling = nullptr;
	G3DFrame* prevSibling = nullptr;
};
