#include "FuzzMutator.h"

#include <algorithm>

namespace {

// Values that sit on the edges parsers test: signs, byte and word limits, the frame
// bytes, the printable digit range, separators and quotes of the text formats.
constexpr std::uint8_t INTERESTING_BYTES[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0x81, 0xFE, 0xFF, 0x20, 0x7E, 0x9E,
	0x9F, 0x0A, 0x0D, 0x09, '\\', '"', '\'', '/', ':', '.', '-', '0', '9', '{', '}', '[', ']', ','};
constexpr std::uint32_t INTERESTING_WORDS[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x3FF, 0x400, 0xFFF, 0x1000, 0x1001,
	0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x40000000, 0x01000000};

constexpr std::size_t MAX_INSERT = 32;
constexpr std::size_t MAX_STACK = 8;
constexpr int KINDS = 12;

}  // namespace

std::uint64_t FuzzRandom::Next()
{
	// splitmix64: small, fast and of good enough quality for choosing mutations.
	std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
	z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
	z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
	return z ^ (z >> 31);
}

FuzzMutator::FuzzMutator(FuzzRandom& random, std::size_t maxSize, const std::vector<std::string>& dictionary)
	: random(random), maxSize(maxSize), dictionary(dictionary)
{
}

void FuzzMutator::Mutate(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& other)
{
	const std::size_t count = 1 + random.Below(MAX_STACK);
	for (std::size_t i = 0; i < count; ++i)
		MutateOnce(input, other);
	if (input.size() > maxSize)
		input.resize(maxSize);
}

void FuzzMutator::Insert(std::vector<std::uint8_t>& input, std::size_t at, const std::uint8_t* bytes, std::size_t n)
{
	at = std::min(at, input.size());
	input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), bytes, bytes + n);
}

std::uint32_t FuzzMutator::ReadWord(const std::vector<std::uint8_t>& input, std::size_t at, int width, bool bigEndian)
{
	std::uint32_t value = 0;
	for (int i = 0; i < width; ++i) {
		const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
		value |= static_cast<std::uint32_t>(input[at + static_cast<std::size_t>(i)]) << shift;
	}
	return value;
}

void FuzzMutator::WriteWord(std::vector<std::uint8_t>& input, std::size_t at, std::uint32_t value, int width, bool bigEndian)
{
	for (int i = 0; i < width; ++i) {
		const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
		input[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
	}
}

void FuzzMutator::MutateOnce(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& other)
{
	const std::size_t size = input.size();
	const int widths[] = {1, 2, 4};
	switch (static_cast<int>(random.Below(KINDS))) {
	case 0:  // one bit flipped
		if (size > 0)
			input[random.Below(size)] ^= static_cast<std::uint8_t>(1u << random.Below(8));
		break;
	case 1:  // a byte set to an interesting value
		if (size > 0)
			input[random.Below(size)] = INTERESTING_BYTES[random.Below(sizeof INTERESTING_BYTES)];
		break;
	case 2: {  // a 16- or 32-bit word set to an interesting value, either byte order
		const int width = widths[1 + random.Below(2)];
		if (size >= static_cast<std::size_t>(width)) {
			const std::size_t at = random.Below(size - static_cast<std::size_t>(width) + 1);
			WriteWord(input, at, INTERESTING_WORDS[random.Below(std::size(INTERESTING_WORDS))], width, random.OneIn(4));
		}
		break;
	}
	case 3:  // a random byte
		if (size > 0)
			input[random.Below(size)] = static_cast<std::uint8_t>(random.Next());
		break;
	case 4: {  // random bytes, or one byte repeated, inserted
		std::uint8_t bytes[MAX_INSERT];
		const std::size_t n = 1 + random.Below(MAX_INSERT);
		const bool repeat = random.OneIn(2);
		const std::uint8_t fill = static_cast<std::uint8_t>(random.Next());
		for (std::size_t i = 0; i < n; ++i)
			bytes[i] = repeat ? fill : static_cast<std::uint8_t>(random.Next());
		Insert(input, random.Below(size + 1), bytes, n);
		break;
	}
	case 5:  // a block deleted
		if (size > 0) {
			const std::size_t at = random.Below(size);
			const std::size_t n = 1 + random.Below(std::min<std::size_t>(size - at, random.OneIn(4) ? size : 16));
			input.erase(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(at + n));
		}
		break;
	case 6:  // a block duplicated elsewhere
		if (size > 0) {
			const std::size_t at = random.Below(size);
			const std::size_t n = 1 + random.Below(std::min<std::size_t>(size - at, 256));
			const std::vector<std::uint8_t> block(input.begin() + static_cast<std::ptrdiff_t>(at),
				input.begin() + static_cast<std::ptrdiff_t>(at + n));
			Insert(input, random.Below(size + 1), block.data(), block.size());
		}
		break;
	case 7:  // spliced with the other seed: this one's head and the other's tail, or a piece of the other inserted
		if (!other.empty()) {
			if (random.OneIn(2)) {
				const std::size_t cut = random.Below(size + 1);
				const std::size_t from = random.Below(other.size());
				input.resize(cut);
				input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
			} else {
				const std::size_t from = random.Below(other.size());
				const std::size_t n = 1 + random.Below(std::min<std::size_t>(other.size() - from, 256));
				Insert(input, random.Below(size + 1), other.data() + from, n);
			}
		}
		break;
	case 8:  // truncated
		if (size > 0)
			input.resize(random.Below(size));
		break;
	case 9: {  // a length or count field bumped: small steps, doubling, one more byte, sign flips
		const int width = widths[random.Below(3)];
		if (size >= static_cast<std::size_t>(width)) {
			const std::size_t at = random.Below(size - static_cast<std::size_t>(width) + 1);
			const bool bigEndian = random.OneIn(4);
			std::uint32_t value = ReadWord(input, at, width, bigEndian);
			switch (random.Below(5)) {
			case 0: value += 1 + static_cast<std::uint32_t>(random.Below(16)); break;
			case 1: value -= 1 + static_cast<std::uint32_t>(random.Below(16)); break;
			case 2: value = value * 2 + 1; break;
			case 3: value += 0x100; break;
			default: value = ~value; break;
			}
			WriteWord(input, at, value, width, bigEndian);
		}
		break;
	}
	case 10:  // a token of the format inserted or written over bytes
		if (!dictionary.empty()) {
			const std::string& token = dictionary[random.Below(dictionary.size())];
			const auto* bytes = reinterpret_cast<const std::uint8_t*>(token.data());
			if (random.OneIn(2) || size < token.size()) {
				Insert(input, random.Below(size + 1), bytes, token.size());
			} else {
				const std::size_t at = random.Below(size - token.size() + 1);
				std::copy(bytes, bytes + token.size(), input.begin() + static_cast<std::ptrdiff_t>(at));
			}
		}
		break;
	default:  // two bytes swapped
		if (size > 1)
			std::swap(input[random.Below(size)], input[random.Below(size)]);
		break;
	}
}
