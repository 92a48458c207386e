#pragma once
// The in-house exception types: thrown and caught by value, no base class, no virtual
// operations, trivially copyable. Only QuitException and SocketException carry a value.
#include <cstdint>
#include <type_traits>

namespace kr {

// The program is to end in order; the start-up routine returns the code as exit code.
struct QuitException {
	std::int32_t code;
};
// The current operation is abandoned quietly; caught by the loop that started it.
struct ThrowAbort {};
// Opening, creating or writing a file failed.
struct FileException {};
// A read returned no bytes: an empty or truncated file, the end of a source.
struct EofException {};
// A whole-file read met a file too large for the 32-bit count.
struct TooBigException {};
// A syntax error in a JSON text.
struct InvalidSourceException {};
// A reader ran past the end of its input.
struct NotEnoughSourceException {};
// A writer ran out of room.
struct NotEnoughSpaceException {};
// A receive failed or the peer closed the connection.
struct SocketException {
	std::int32_t code;
};

static_assert(std::is_trivially_copyable_v<QuitException> && std::is_trivially_copyable_v<SocketException>);

}  // namespace kr
