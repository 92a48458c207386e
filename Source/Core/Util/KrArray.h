#pragma once
// The in-house string and array, kr::ary::_pri_::WrapImpl: one pointer to the elements,
// with the 32-bit count in the 4 bytes before the first one. Storage is the heap
// (AllocatedData: settings, names, tables, file contents) or the thread's scratch pool
// (ScratchData: temporaries); kr::FixedWString holds its units inline. An empty value
// points at one shared read-only placeholder, never at null. No terminator is stored:
// CStr() writes one when a text goes to the operating system. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Core/Util/KrDigits.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrRange.h"
#include "Core/Util/ScratchPool.h"

namespace kr {

// Heap storage's "no extra header" parameter; also constructs the empty value.
struct Empty {};

class CP949View;
class WideView;

namespace ary::_pri_ {

// Count 0 and zero elements of either width; never written, never freed.
extern const std::uint32_t EMPTY_PLACEHOLDER[4];

inline void* PlaceholderData()
{
	return const_cast<std::uint32_t*>(&EMPTY_PLACEHOLDER[1]);
}
inline std::uint32_t& CountOf(const void* data)
{
	return *(static_cast<std::uint32_t*>(const_cast<void*>(data)) - 1);
}

// Heap blocks of the heap storage (KrArray.cpp). Each returns or takes the data address;
// the count (initialised to 0) sits in the 4 bytes before it. Exhausted heap or a size
// that does not fit in 32 bits: std::bad_alloc.
// Narrow blocks: plain allocation of capacity + 4 bytes, capacity from the heap's own size.
void* AllocateNarrowBlock(std::size_t capacity);
bool ExtendNarrowBlock(void* data, std::size_t capacity);  // in place only
std::size_t NarrowBlockCapacity(const void* data);
void FreeNarrowBlock(void* data);
// Wider elements: aligned-offset allocation, the data aligned on `alignment`; the capacity is
// kept in the 4 bytes before the count since the run-time cannot report it.
void* AllocateAlignedBlock(std::size_t capacity, std::size_t elementSize, std::size_t alignment);
std::size_t AlignedBlockCapacity(const void* data);
void FreeAlignedBlock(void* data);
// n elements of size bytes each, checked against 32-bit overflow.
std::size_t CheckedBytes(std::size_t n, std::size_t size);
// count + n, checked against 32-bit overflow.
std::uint32_t CheckedCount(std::uint32_t count, std::size_t n);

template <typename T>
void CopyElements(T* to, const T* from, std::uint32_t n)
{
	if constexpr (std::is_trivially_copyable_v<T>) {
		if (n) std::memmove(to, from, n * sizeof(T));
	} else {
		for (std::uint32_t i = 0; i < n; ++i) new (to + i) T(from[i]);
	}
}
// Moves n elements into raw storage and ends the sources.
template <typename T>
void MoveElements(T* to, T* from, std::uint32_t n)
{
	if constexpr (std::is_trivially_copyable_v<T>) {
		if (n) std::memcpy(to, from, n * sizeof(T));
	} else {
		for (std::uint32_t i = 0; i < n; ++i) {
			new (to + i) T(std::move(from[i]));
			from[i].~T();
		}
	}
}
template <typename T>
void DestroyElements(T* data, std::uint32_t n)
{
	if constexpr (!std::is_trivially_destructible_v<T>)
		for (std::uint32_t i = 0; i < n; ++i) data[i].~T();
}

}  // namespace ary::_pri_

namespace ary::data {

// Heap storage: one block holding the count and the elements, grown to exactly the capacity
// asked for. Narrow blocks first try to extend in place; entries that own storage are moved
// into a new block and the old ones destroyed.
template <typename T, typename Extra = Empty>
struct AllocatedData {
	static constexpr bool IS_TEMPORARY = false;
	static constexpr bool NARROW = sizeof(T) == 1;

	static bool IsPlaceholder(const T* data) { return data == _pri_::PlaceholderData(); }

	static std::uint32_t Capacity(const T* data)
	{
		if (IsPlaceholder(data)) return 0;
		if constexpr (NARROW) return static_cast<std::uint32_t>(_pri_::NarrowBlockCapacity(data));
		else return static_cast<std::uint32_t>(_pri_::AlignedBlockCapacity(data));
	}

	// A new block of exactly capacity elements, count 0.
	static T* AllocateBlock(std::uint32_t capacity)
	{
		if constexpr (NARROW) return static_cast<T*>(_pri_::AllocateNarrowBlock(capacity));
		else return static_cast<T*>(_pri_::AllocateAlignedBlock(capacity, sizeof(T), alignof(T)));
	}

	// Ensures room for capacity elements, keeping the count elements; returns the data.
	static T* Reserve(T* data, std::uint32_t capacity)
	{
		if (IsPlaceholder(data)) return AllocateBlock(capacity);
		if (Capacity(data) >= capacity) return data;
		if constexpr (NARROW) {
			if (_pri_::ExtendNarrowBlock(data, capacity)) return data;
		}
		return Reallocate(data, capacity);
	}

	// Replaces the block by one of exactly capacity elements (at least the count).
	static T* Reallocate(T* data, std::uint32_t capacity)
	{
		const std::uint32_t count = _pri_::CountOf(data);
		T* fresh = AllocateBlock(capacity < count ? count : capacity);
		_pri_::MoveElements(fresh, data, count);
		_pri_::CountOf(fresh) = count;
		FreeBlock(data);
		return fresh;
	}

	// Destroys the elements and frees the block (not the placeholder).
	static void Free(T* data)
	{
		if (IsPlaceholder(data)) return;
		_pri_::DestroyElements(data, _pri_::CountOf(data));
		FreeBlock(data);
	}

private:
	static void FreeBlock(T* data)
	{
		if constexpr (NARROW) _pri_::FreeNarrowBlock(data);
		else _pri_::FreeAlignedBlock(data);
	}
};

// Scratch storage: the count and elements live in a record of the thread's ScratchPool.
// A temporary grows in place only while it is the thread's newest allocation; one that is
// not and lacks room throws kr::NotEnoughSpaceException.
template <typename T>
struct ScratchData {
	static_assert(std::is_trivially_copyable_v<T>, "temporaries hold plain elements");
	static constexpr bool IS_TEMPORARY = true;

	static bool IsPlaceholder(const T* data) { return data == _pri_::PlaceholderData(); }
	static ScratchPool::Record* RecordOf(const T* data) { return ScratchPool::RecordOfData(data); }

	static std::uint32_t Capacity(const T* data)
	{
		if (IsPlaceholder(data)) return 0;
		const char* start = reinterpret_cast<const char*>(data);
		return static_cast<std::uint32_t>((RecordOf(data)->End() - start) / sizeof(T));
	}

	// A fresh record of exactly capacity elements (> 0), count 0; it becomes the newest.
	static T* AllocateRecord(std::uint32_t capacity)
	{
		ScratchPool& pool = ScratchPool::Current();
		const std::size_t bytes = _pri_::CheckedBytes(capacity, sizeof(T));
		T* data;
		if constexpr (alignof(T) > 1) data = reinterpret_cast<T*>(pool.AllocateAligned(bytes, alignof(T)) + 1);
		else data = static_cast<T*>(pool.Allocate(bytes));
		_pri_::CountOf(data) = 0;
		return data;
	}

	// Ensures room for capacity elements (see TryGrow and Relocate); returns the data.
	static T* Reserve(T* data, std::uint32_t capacity)
	{
		if (IsPlaceholder(data)) return AllocateRecord(capacity);
		if (Capacity(data) >= capacity) return data;
		if (TryGrow(data, capacity)) return data;
		return Relocate(data, capacity);
	}

	// Grows the record in place; only the thread's newest record may grow at all.
	static bool TryGrow(T* data, std::uint32_t capacity)
	{
		ScratchPool& pool = ScratchPool::Current();
		ScratchPool::Record* record = RecordOf(data);
		if (record != pool.NewestRecord()) throw NotEnoughSpaceException{};
		return pool.Grow(record, _pri_::CheckedBytes(capacity, sizeof(T)));
	}

	// Moves the newest record into a new block of exactly capacity elements and cuts the
	// old record out of its block.
	static T* Relocate(T* data, std::uint32_t capacity)
	{
		const std::uint32_t count = _pri_::CountOf(data);
		T* fresh = AllocateRecord(capacity);
		std::memcpy(fresh, data, count * sizeof(T));
		_pri_::CountOf(fresh) = count;
		ScratchPool::Unlink(RecordOf(data));
		return fresh;
	}

	static void Free(T* data)
	{
		if (!IsPlaceholder(data)) ScratchPool::Current().Release(RecordOf(data));
	}
};

}  // namespace ary::data

namespace ary::_pri_ {

template <typename Store, typename T>
class WrapImpl {
public:
	using Element = T;
	using Storage = Store;
	static constexpr bool TEMPORARY = Store::IS_TEMPORARY;
	// What ordinary temporaries reserve when made: 1024 bytes narrow, 2048 bytes UTF-16.
	static constexpr std::uint32_t RESERVE = 1024;

	WrapImpl() noexcept : ptr(static_cast<T*>(PlaceholderData())) {}
	WrapImpl(Empty) noexcept : WrapImpl() {}
	// An independent copy of exactly the other's count.
	WrapImpl(const WrapImpl& other) : WrapImpl() { Append(other.Range()); }
	WrapImpl(WrapImpl&& other) noexcept : ptr(other.ptr) { other.ptr = Placeholder(); }
	~WrapImpl() { Store::Free(ptr); }
	WrapImpl& operator=(const WrapImpl& other)
	{
		if (this != &other) {
			WrapImpl copy(other);
			MoveAssign(copy);
		}
		return *this;
	}
	WrapImpl& operator=(WrapImpl&& other) noexcept
	{
		MoveAssign(other);
		return *this;
	}

	// Takes the other value's elements and leaves the placeholder there; frees our own.
	void MoveAssign(WrapImpl& other) noexcept
	{
		if (this == &other) return;
		T* old = ptr;
		ptr = other.ptr;
		other.ptr = Placeholder();
		Store::Free(old);
	}
	// Takes the elements out, leaving the placeholder; the caller owns the result and gives
	// it back with Adopt (a placeholder result owns nothing).
	T* Detach() noexcept
	{
		T* data = ptr;
		ptr = Placeholder();
		return data;
	}
	static WrapImpl Adopt(T* data) noexcept
	{
		WrapImpl value;
		value.ptr = data;
		return value;
	}

	// An empty temporary with RESERVE elements reserved.
	static WrapImpl InitReserved()
	{
		WrapImpl value;
		value.Resize(0, RESERVE);
		return value;
	}
	// A value of that capacity and length; the length elements are left to the caller.
	static WrapImpl InitSized(std::uint32_t capacity, std::uint32_t length)
	{
		static_assert(std::is_trivially_copyable_v<T>);
		WrapImpl value;
		value.Resize(length, capacity);
		return value;
	}
	// A copy of the range, capacity exactly its length.
	static WrapImpl FromRange(kr::Range<T> range)
	{
		WrapImpl value;
		value.Append(range);
		return value;
	}
	// The same with one more element of room holding a zero after the last element, so the
	// value can be passed as a text at once.
	static WrapImpl FromRangeZ(kr::Range<T> range)
	{
		WrapImpl value;
		value.Resize(0, CheckedCount(range.Size(), 1));
		value.Append(range);
		value.ptr[value.Count()] = T();
		return value;
	}

	std::uint32_t Count() const { return CountOf(ptr); }
	bool IsEmpty() const { return Count() == 0; }
	T* Data() { return ptr; }
	const T* Data() const { return ptr; }
	std::uint32_t Capacity() const { return Store::Capacity(ptr); }
	bool IsPlaceholder() const { return ptr == PlaceholderData(); }
	T& operator[](std::uint32_t i) { return ptr[i]; }
	const T& operator[](std::uint32_t i) const { return ptr[i]; }
	T* begin() { return ptr; }
	T* end() { return ptr + Count(); }
	const T* begin() const { return ptr; }
	const T* end() const { return ptr + Count(); }
	kr::Range<T> Range() const { return kr::Range<T>(ptr, ptr + Count()); }
	operator kr::Range<T>() const { return Range(); }

	// Ensures a capacity of at least `capacity` (never less than length) and sets the count
	// to length. The placeholder with capacity 0 stays as it is. Elements that own storage
	// are default-made when the count grows and destroyed when it shrinks.
	WrapImpl& Resize(std::uint32_t length, std::uint32_t capacity)
	{
		if (capacity < length) capacity = length;
		if (IsPlaceholder() && capacity == 0) return *this;
		Reserve(capacity);
		const std::uint32_t count = Count();
		if constexpr (!std::is_trivially_copyable_v<T>) {
			for (std::uint32_t i = count; i < length; ++i) new (ptr + i) T();
			if (length < count) DestroyElements(ptr + length, count - length);
		}
		CountOf(ptr) = length;
		return *this;
	}
	// Sets the count to 0 and keeps the storage.
	WrapImpl& Clear() { return Resize(0, 0); }

	// Temporaries only: the two ways one that lacks room gets it, tried in this order by
	// every append. TryGrow grows the record in place to capacity elements (true when it
	// already has them) and is false when its block cannot extend; a value that is not the
	// thread's newest allocation throws kr::NotEnoughSpaceException and stays as it was.
	// Relocate moves the elements into a new record of exactly capacity elements (never
	// fewer than the count), which becomes the thread's newest.
	bool TryGrow(std::uint32_t capacity)
		requires TEMPORARY
	{
		if (capacity <= Capacity()) return true;
		if (IsPlaceholder()) return false;
		return Store::TryGrow(ptr, capacity);
	}
	void Relocate(std::uint32_t capacity)
		requires TEMPORARY
	{
		if (capacity < Count()) capacity = Count();
		if (IsPlaceholder()) {
			if (capacity != 0) ptr = Store::AllocateRecord(capacity);
			return;
		}
		ptr = Store::Relocate(ptr, capacity);
	}

	WrapImpl& Append(kr::Range<T> range)
	{
		const std::uint32_t n = range.Size();
		if (n == 0) return *this;
		// The range may lie in our own elements, which a reallocation moves.
		const bool own = range.from >= ptr && range.from < ptr + Count();
		const std::size_t offset = range.from - ptr;
		const std::uint32_t count = Count();
		Reserve(CheckedCount(count, n));
		const T* from = own ? ptr + offset : range.from;
		CopyElements(ptr + count, from, n);
		CountOf(ptr) = count + n;
		return *this;
	}
	// A literal or a text buffer: up to its first zero element.
	template <std::size_t N>
	WrapImpl& Append(const T (&text)[N])
	{
		std::size_t n = 0;
		while (n < N && text[n] != T()) ++n;
		return Append(kr::Range<T>(text, text + n));
	}
	WrapImpl& PushBack(const T& element)
	{
		const std::uint32_t count = Count();
		if (count < Capacity()) {
			new (ptr + count) T(element);
		} else {
			T copy(element);  // the element may lie in our own storage
			Reserve(CheckedCount(count, 1));
			new (ptr + count) T(std::move(copy));
		}
		CountOf(ptr) = count + 1;
		return *this;
	}
	WrapImpl& PushBack(T&& element)
	{
		const std::uint32_t count = Count();
		if (count < Capacity()) {
			new (ptr + count) T(std::move(element));
		} else {
			T moved(std::move(element));
			Reserve(CheckedCount(count, 1));
			new (ptr + count) T(std::move(moved));
		}
		CountOf(ptr) = count + 1;
		return *this;
	}
	// Appends n uninitialised elements and returns where they begin (raw file reads).
	T* Extend(std::uint32_t n)
	{
		static_assert(std::is_trivially_copyable_v<T>);
		const std::uint32_t count = Count();
		if (n == 0) return ptr + count;
		Resize(CheckedCount(count, n), CheckedCount(count, n));
		return ptr + count;
	}
	// A signed integer in decimal, '-' for negatives.
	WrapImpl& AppendInt(std::int32_t value)
	{
		static_assert(sizeof(T) <= sizeof(wchar_t));
		const IntDigits digits(value);
		T* out = Extend(digits.length);
		if (digits.negative) *out++ = T('-');
		if constexpr (std::is_same_v<T, wchar_t>) {
			writeDigits(out, digits.digitCount, digits.absValue, digits.base);
		} else {
			writeDigitsA(out, digits.digitCount, digits.absValue, digits.base);
		}
		return *this;
	}
	// UTF-16 text converted to CP949 (narrow values) and CP949 text converted to UTF-16
	// (UTF-16 values); defined in TextConv.h.
	WrapImpl& AppendCP949(const CP949View& view);
	WrapImpl& AppendCP949(const WideView& view);

	// Writes a zero element after the last one without changing the count (making room for
	// it first) and returns the data.
	T* CStr()
	{
		const std::uint32_t count = Count();
		Resize(count, CheckedCount(count, 1));
		ptr[count] = T();
		return ptr;
	}

	// First occurrence of one element, or null.
	const T* FindChar(T unit) const { return Range().FindFirst(unit); }
	// First occurrence of a pattern; never found when longer than the value.
	SearchResult<T> Find(kr::Range<T> pattern) const { return Range().Find(pattern); }
	// Same count and same elements.
	bool Equals(kr::Range<T> other) const
	{
		if constexpr (std::is_same_v<T, wchar_t>) return equalW(Range(), other);
		else if constexpr (std::is_same_v<T, char>) return rangeEqual(Range(), other);
		else return other.Size() == Count() && std::memcmp(ptr, other.from, Count() * sizeof(T)) == 0;
	}
	// Sets every element to one value.
	void Fill(T unit)
	{
		for (std::uint32_t i = 0, n = Count(); i < n; ++i) ptr[i] = unit;
	}

private:
	T* ptr;

	static T* Placeholder() { return static_cast<T*>(PlaceholderData()); }
	// Room for capacity elements: a temporary grows in place while it is the newest
	// allocation and else moves; a heap value gets a block of exactly that capacity.
	void Reserve(std::uint32_t capacity)
	{
		if (capacity <= Capacity()) return;
		if constexpr (TEMPORARY) {
			if (IsPlaceholder() || !TryGrow(capacity)) Relocate(capacity);
		} else {
			ptr = Store::Reserve(ptr, capacity);
		}
	}
};

}  // namespace ary::_pri_

// A UTF-16 string with room for N units inline after its 32-bit count; no terminator.
// Writers throw kr::NotEnoughSpaceException past N units and then leave the value unchanged.
template <std::uint32_t N>
class FixedWString {
public:
	static constexpr std::uint32_t CAPACITY = N;

	std::uint32_t Count() const { return count; }
	bool IsEmpty() const { return count == 0; }
	const wchar_t* Data() const { return units; }
	wchar_t* Data() { return units; }
	static constexpr std::uint32_t Capacity() { return N; }
	const wchar_t& operator[](std::uint32_t i) const { return units[i]; }
	wchar_t& operator[](std::uint32_t i) { return units[i]; }
	const wchar_t* begin() const { return units; }
	const wchar_t* end() const { return units + count; }
	RangeW Range() const { return RangeW(units, units + count); }
	operator RangeW() const { return Range(); }

	void Clear() { count = 0; }
	FixedWString& Append(RangeW text)
	{
		std::memmove(Extend(text.Size()), text.from, text.Size() * sizeof(wchar_t));
		return *this;
	}
	FixedWString& PushBack(wchar_t unit)
	{
		*Extend(1) = unit;
		return *this;
	}
	// Sets the value from a range.
	void AssignRange(RangeW text)
	{
		if (text.Size() > N) throw NotEnoughSpaceException{};
		std::memmove(units, text.from, text.Size() * sizeof(wchar_t));
		count = text.Size();
	}
	// Copies another fixed string; its count is checked, not trusted.
	template <std::uint32_t M>
	void CopyFrom(const FixedWString<M>& other)
	{
		if (other.Count() > N || other.Count() > M) throw NotEnoughSpaceException{};
		std::memmove(units, other.Data(), other.Count() * sizeof(wchar_t));
		count = other.Count();
	}
	bool Equals(RangeW other) const { return equalW(Range(), other); }
	// Adds n units of room to the count and returns where they begin.
	wchar_t* Extend(std::uint32_t n)
	{
		if (n > N - count) throw NotEnoughSpaceException{};
		wchar_t* at = units + count;
		count += n;
		return at;
	}
	// Cuts the value to n units (n above the count does nothing).
	void Truncate(std::uint32_t n)
	{
		if (n < count) count = n;
	}

private:
	std::uint32_t count = 0;
	wchar_t units[N] = {};
};

// The storages and element types everyone uses.
using String = ary::_pri_::WrapImpl<ary::data::AllocatedData<char, Empty>, char>;          // heap bytes
using WString = ary::_pri_::WrapImpl<ary::data::AllocatedData<wchar_t, Empty>, wchar_t>;  // heap UTF-16
using TempString = ary::_pri_::WrapImpl<ary::data::ScratchData<char>, char>;              // scratch bytes
using TempWString = ary::_pri_::WrapImpl<ary::data::ScratchData<wchar_t>, wchar_t>;       // scratch UTF-16
// A heap array of any element: plain values, pointers, or entries that own strings.
template <typename T>
using Array = ary::_pri_::WrapImpl<ary::data::AllocatedData<T, Empty>, T>;

}  // namespace kr
