#include "World/Effect/Tail.h"

// Stand-ins until the trail effects are built: a tail that shows nothing and finishes at once.
void G3DETailDesc::Init(G3DETailDesc& d)
{
	d = G3DETailDesc{};
	d.size = 1.0f;
	d.lifetime = 1.0f;
	d.interval = 1.0f;
	d.animated = 1;
}

G3DETail::G3DETail(G3DFrame*, std::int32_t, const G3DETailDesc&, const float*, float) {}
G3DETail::~G3DETail() = default;
void G3DETail::Update() { owner = nullptr; }
void G3DETail::Render(std::uint32_t) {}
void G3DETrailer::Update() { owner = nullptr; }

G3DEFTail::G3DEFTail(G3DFrame*, std::int32_t, std::uint32_t, float, float, float, float) {}
G3DEFTail::~G3DEFTail() = default;
void G3DEFTail::Update() { owner = nullptr; }
