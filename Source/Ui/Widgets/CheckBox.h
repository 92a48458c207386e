#pragma once
// The 10 x 10 check box with a label that popups keep as a plain member; its owner tracks
// the press and toggles it.
#include <cstdint>
#include <string>

class CCheckBox {
public:
	virtual ~CCheckBox() = default;
	// The box as last drawn, with its right and bottom edges.
	virtual bool HitTest(std::int32_t px, std::int32_t py) const;
	// Draws the box with its top-left at (px, py + 1) and remembers that place for HitTest.
	virtual void Draw(std::int32_t px, std::int32_t py);

	static constexpr std::int32_t SIZE = 10;
	static constexpr std::uint32_t COLOUR = 0x80DCDCDC;

	std::int32_t x = 0, y = 0;
	bool checked = false;
	std::int32_t pressed = 0;  // kept by the owner between a press on the box and the release
	std::string label;         // CP949
};
