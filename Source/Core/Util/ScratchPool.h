#pragma once
// kr::ScratchPool: the stack-like pool of each thread behind temporary strings. Records are
// placed one after the other in heap blocks; the newest record grows in place, and records
// are released in reverse order of creation. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

namespace kr {

class ScratchPool {
public:
	// The three links that start every record and the head of each block's record list.
	struct Links {
		Links* next;
		Links* prev;
		char* end;  // just past the record's room; for a block's head, the usable area
	};
	// One allocation: the links, the 32-bit count, then the data; capacity = end - data.
	struct Record {
		Links links;
		std::uint32_t count;

		char* Data() { return reinterpret_cast<char*>(this) + RECORD_HEADER; }
		char* End() const { return links.end; }
	};
	// Bytes from the start of a record to its data (16 on a 32-bit target).
	static constexpr std::size_t RECORD_HEADER = sizeof(Links) + sizeof(std::uint32_t);
	static Record* RecordOfData(const void* data)
	{
		return reinterpret_cast<Record*>(const_cast<char*>(static_cast<const char*>(data)) - RECORD_HEADER);
	}

	// One heap block: the link to the next older block, the head of the block's circular
	// record list (head.prev names the last record), then the usable area.
	struct Block {
		Block* older;
		Links head;

		char* Usable() { return reinterpret_cast<char*>(this) + sizeof(Block); }
		bool IsEmpty() const { return head.prev == &head; }
		// The last record; only meaningful when the block is not empty.
		Record* Last() { return reinterpret_cast<Record*>(head.prev); }
		// Places a record of n data bytes after the last record (data aligned on `alignment`
		// when it is above 1), extending the heap block in place when needed; null when it
		// does not fit, and then nothing changes.
		Record* Append(std::size_t n, std::size_t alignment);
	};
	static constexpr std::size_t HEADER = sizeof(Block);  // 16 on a 32-bit target
	static constexpr std::size_t INITIAL_BUDGET = 1024;  // total and spare of a new thread

	// The calling thread's pool (made on first use, freed with its last block when the thread
	// ends).
	static ScratchPool& Current();

	ScratchPool() = default;
	ScratchPool(const ScratchPool&) = delete;
	ScratchPool& operator=(const ScratchPool&) = delete;
	~ScratchPool();

	// A record for a 4-byte count and n data bytes, placed without alignment; returns the
	// data address. The count is left to the caller.
	void* Allocate(std::size_t n);
	// A record whose data starts on a multiple of alignment (a power of two); returns the
	// address of the count. n = 0 returns null and allocates nothing.
	std::uint32_t* AllocateAligned(std::size_t n, std::size_t alignment);
	// Grows the newest block's last record in place to newSize data bytes; newSize 0
	// releases it. False, and nothing changes, when the record is not that last record or
	// its heap block cannot extend.
	bool Grow(Record* record, std::size_t newSize);
	// Releases a record (null does nothing) and frees the blocks this leaves empty, newest
	// first. A record released out of order is unlinked alone: the records placed after it
	// stay valid, and its room comes back once they are released too.
	void Release(Record* record);
	// Starts a new newest block for a request of that many usable bytes (see the .cpp for
	// how the budget grows).
	Block* NewBlock(std::size_t request);
	// Cuts a record out of its block without touching the pool's state (used when a record
	// moves to a new block).
	static void Unlink(Record* record);

	// The most recent allocation, or null once any record has been released since.
	Record* NewestRecord() const { return newestRecord; }
	void ClearNewestRecord() { newestRecord = nullptr; }
	Block* NewestBlock() const { return newestBlock; }
	std::size_t Total() const { return total; }
	std::size_t Spare() const { return spare; }
	// Usable bytes of a block as the heap reports its size now.
	static std::size_t UsableSize(const Block* block);

private:
	Block* newestBlock = nullptr;
	std::size_t total = INITIAL_BUDGET;
	std::size_t spare = INITIAL_BUDGET;
	Record* newestRecord = nullptr;

	Record* Place(std::size_t n, std::size_t alignment);
};

}  // namespace kr
