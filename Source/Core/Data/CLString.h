#pragma once
// A growable narrow text buffer in 4096-byte steps, holding exactly its length in bytes
// and no terminating NUL; its two static instances collect a battle's replay text.
#include <cstdint>

class CLString {
public:
	static constexpr std::uint32_t GROW_STEP = 4096;
	// Bytes kept free at the end of the block: a text is appended in place only while
	// capacity - SLACK is at least the new length.
	static constexpr std::uint32_t SLACK = 10;

	CLString() = default;
	virtual ~CLString();
	CLString(const CLString&) = delete;
	CLString& operator=(const CLString&) = delete;

	// Frees the buffer and starts an empty one of GROW_STEP bytes.
	void Reset();
	// Appends the NUL-terminated `text` (its NUL is not stored), growing the block by as
	// many GROW_STEP steps as the text needs; a buffer never reset starts from nothing.
	// False, with the buffer unchanged, when memory runs out or the length would not fit
	// in 32 bits.
	bool Append(const char* text);

	// The text bytes (not NUL-terminated); null before the first Reset or Append.
	const char* Data() const { return buffer; }
	std::uint32_t Length() const { return length; }
	std::uint32_t Capacity() const { return capacity; }

private:
	char* buffer = nullptr;     // malloc'd block of `capacity` bytes
	std::uint32_t capacity = 0;
	std::uint32_t length = 0;
};

// The replay's header lines ("MapName: ", "Team %d %s\n", "PlayTime: %d\n").
extern CLString ReplayHeaderBuffer;
// The replay's recorded message lines.
extern CLString ReplayLineBuffer;
