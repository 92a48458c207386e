#pragma once
// A node of the scene graph. So far: a name, a template id, the tree links, and the pose,
// colour and pick mark that the menu ring sets on its icons; meshes, matrices and drawing come later.
#include <cstdint>
#include <string>

class G3DFrame {
public:
	// Appends child at the end of the children; null does nothing.
	void AddChild(G3DFrame* child);
	// Replaces the name; null or empty leaves none.
	void SetName(const char* text);
	// Poses the frame at a key of its model: a key past the last one takes the last one; a
	// frame without a loaded model keeps the number as it is given (there is nothing to pose).
	void SetKeyFrame(std::int32_t key);

	// Bit 0 of flagByte: the pick pass found the frame under the pointer.
	static constexpr std::uint8_t FLAG_PICKED = 0x01;
	static constexpr std::uint32_t PLAIN_COLOUR = 0xFFFFFFFF;

	std::string name;
	std::int32_t templateId = -1;
	G3DFrame* parent = nullptr;
	G3DFrame* firstChild = nullptr;
	G3DFrame* nextSibling = nullptr;
	G3DFrame* prevSibling = nullptr;

	std::uint8_t flagByte = 0;
	std::int32_t keyFrame = 0;
	// The animation keys of the frame's model; 0 while no model is loaded.
	std::int32_t keyCount = 0;
	// The colour effect over the model (ARGB, alpha included) and the colour added on top.
	std::uint32_t colour = PLAIN_COLOUR;
	std::uint32_t addedGlow = 0;
};
