#pragma once
// What the unit AI's steps share inside the AI: the scoped locks of the order list and the
// world list, the step probabilities and the cell of a target's world position.
#include <cstdint>

#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Objects/ObjectList.h"

namespace ai_support {

// The AI's own lock for a scope, also when an exception leaves it.
class Held {
public:
	explicit Held(cBUAI& ai) : ai(ai) { ai.Lock(); }
	~Held() { ai.Unlock(); }
	Held(const Held&) = delete;
	Held& operator=(const Held&) = delete;

private:
	cBUAI& ai;
};

// True with probability n / d (d - 1 of d: the random number mod d is not 0; 1 of d: it is 0).
inline bool Chance(int n, int d)
{
	const int r = static_cast<int>(static_cast<unsigned>(kr::world().random()) % static_cast<unsigned>(d));
	return n == d - 1 ? r != 0 : r < n;
}

// A random number 0..n-1.
inline std::int32_t RandomBelow(std::int32_t n)
{
	return static_cast<std::int32_t>(static_cast<unsigned>(kr::world().random()) % static_cast<unsigned>(n));
}

// The fine cell of a target's world coordinate: trunc(p x 1.2 + 0.5).
inline std::int32_t TargetCell(float p) { return static_cast<std::int32_t>(p * 1.2f + 0.5f); }

}  // namespace ai_support
