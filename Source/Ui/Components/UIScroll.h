#pragma once
// The scroll state the chat window embeds (it is not placed in the tree): the first
// visible line, the number of lines and the lines of a page. The chat window reads and
// writes these itself and draws its own bar.
#include <cstdint>
#include <functional>

#include "Ui/Components/Component.h"

class UIScroll : public Component {
public:
	static constexpr std::int32_t NO_SOUND = -1;
	static constexpr std::int32_t ARROW_SIZE = 20;

	std::function<void()> onChange;      // called when the position changed; empty at first
	std::int32_t clickSound = NO_SOUND;  // sound id of a press on the bar
	Renderable* upArrow = nullptr;       // optional painters, not owned
	Renderable* downArrow = nullptr;
	Renderable* thumb = nullptr;
	std::int32_t hotPart = 0;            // the part under the pointer
	std::int32_t pressState = 0;
	std::int32_t arrowSize = ARROW_SIZE;
	std::int32_t position = 0;           // first visible line
	std::int32_t total = 0;              // number of lines
	std::int32_t page = 0;               // visible lines
	std::int32_t dragOffset = 0;
};
