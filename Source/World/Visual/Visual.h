#pragma once
// The visual of a game object or field object as the renderer sees it: its place, its
// radius, the root frame cloned from its model's template and the flag word the scene
// render reads and writes. The recipes, fades and flashes of the full visual come with the
// object visuals; until then the per-frame update and the overlay do nothing.
#include <cstdint>

class G3DFrame;
struct G3DPointLight;

class cVisual {
public:
	static constexpr std::uint32_t SHOWN = 0x1;
	static constexpr std::uint32_t BASE_MARK = 0x8;
	static constexpr std::uint32_t IN_VIEW = 0x10;
	static constexpr std::uint32_t ALWAYS_TEST = 0x20;
	static constexpr std::uint32_t KEPT_HIDDEN = 0x1000;
	static constexpr std::uint32_t COLOUR_OVERRIDE = 0x2000;
	static constexpr std::uint32_t PICKED = 0x4000;

	cVisual() = default;
	// The root frame is the visual's own: released with it.
	virtual ~cVisual();
	cVisual(const cVisual&) = delete;
	cVisual& operator=(const cVisual&) = delete;

	// The object's on-screen overlay; nothing for a plain visual.
	virtual void DrawOverlay(std::uint32_t ownerId, bool isBase);
	// The per-frame update (fades, flashes, timed display states).
	virtual void Update();

	// An overriding colour over every frame but "Effect" (flag 0x2000), or null to remove it.
	void SetHighlight(const std::uint32_t* colour);
	// The terrain's light byte under the visual and the first queued light that reaches it,
	// over the whole tree; nothing without a root or while the colour is overridden.
	void ApplyFieldLighting();
	// The object's mark on the minimap at its position; the owner chooses the colour.
	void DrawMinimapMark(std::uint32_t ownerId, bool isBase);

	float position[3] = {0, 0, 0};
	float direction[3] = {0, 0, 1};
	float up[3] = {0, 1, 0};
	float scale = 1.0f;
	float radius = 0;
	G3DFrame* root = nullptr;  // owned
	std::uint32_t flags = 0;
};
