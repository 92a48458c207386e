#pragma once
// The harness's input mutator and its random generator: bit flips, bytes and words set to
// interesting values, inserts, deletes, block duplication, splices with another seed,
// truncation, length fields bumped and dictionary tokens, stacked 1 to 8 at a time. The
// same generator seed gives the same inputs on every machine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzRandom {
public:
	explicit FuzzRandom(std::uint64_t seed) : state(seed) {}
	std::uint64_t Next();
	// 0 .. bound - 1; 0 for a bound of 0.
	std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }
	bool OneIn(std::size_t n) { return Below(n) == 0; }

private:
	std::uint64_t state;
};

class FuzzMutator {
public:
	FuzzMutator(FuzzRandom& random, std::size_t maxSize, const std::vector<std::string>& dictionary);

	// Applies 1 to 8 random changes to input; other gives the material of splices. The
	// result is at most maxSize bytes.
	void Mutate(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& other);

private:
	FuzzRandom& random;
	std::size_t maxSize;
	const std::vector<std::string>& dictionary;

	void MutateOnce(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& other);
	void Insert(std::vector<std::uint8_t>& input, std::size_t at, const std::uint8_t* bytes, std::size_t n);
	void WriteWord(std::vector<std::uint8_t>& input, std::size_t at, std::uint32_t value, int width, bool bigEndian);
	std::uint32_t ReadWord(const std::vector<std::uint8_t>& input, std::size_t at, int width, bool bigEndian);
};
