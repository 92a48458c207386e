#pragma once
// The main lobby's destination ring (window 1009): a transparent window over the ring that
// keeps the destinations the server sends, turns a press and release over one icon into the
// request for its destination, and first checks whether the player may go there.
#include <cstdint>
#include <string_view>

#include "Ui/Widgets/WidgetList.h"

constexpr std::int32_t DESTINATION_RING_ID = 1009;

// One destination the server offers.
class cIndex {
public:
	static constexpr std::uint32_t NAME_BYTES = 20;
	virtual ~cIndex() = default;
	// False (entry unchanged) for a name of more than 20 bytes.
	bool Set(std::int32_t destinationKind, std::string_view destinationName, std::int32_t destinationValue,
		std::int32_t destinationState);

	char name[NAME_BYTES + 1] = {};
	std::int32_t state = 0;
	std::int32_t value = 0;
	std::int32_t kind = 0;
	cIndex* next = nullptr;
};

// The destination kind of ring icons 1..7, 0 for any other icon.
std::int32_t RingIconDestination(std::int32_t icon);

class CIndexMngr : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 36;
	~CIndexMngr() override;
	// Also offers the ring's icons by the joined channel's kind: all eight, but not icon 4
	// on kind 11, and only icons 0, 3 and 6 on kind 19.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Moves remember the icon under the pointer; a press takes the picked icon; a release
	// over the pressed icon asks for its destination when CanGo allows (1), a refusal keeps
	// the press (0), any other release only ends the press (1).
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The ring's caption.
	void Draw() override;
	// Links the entry at the head (newest first) and takes it.
	void AddEntry(cIndex* entry);
	// The newest entry of the kind decides: open states go; '%' and '\'' go with a complete
	// design of the current set, else notice 1164; '&' shows notice 1166; no entry or any
	// other state: no, silently.
	bool CanGo(std::int32_t destinationKind);

	cIndex* entries = nullptr;
	std::int32_t pressedIcon = -1;
	std::int32_t hoveredIcon = -1;
	std::int32_t pointerX = 0;
	std::int32_t pointerY = 0;
};

// Window 1009 when it is the destination ring, else null.
CIndexMngr* FindDestinationRing();
