#pragma once
// Filling the printf-style placeholders of a text-table text with the dialog's values,
// without ever handing the text to printf: each conversion is checked against the argument
// given for it, and the result is bounded like the fixed buffers the dialogs draw from.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One value for a placeholder: a CP949 text or an integer.
struct TextArg {
	enum class Type { Text, Int };
	TextArg(std::string_view value) : type(Type::Text), text(value) {}
	TextArg(const char* value) : type(Type::Text), text(value != nullptr ? value : "") {}
	TextArg(std::int32_t value) : type(Type::Int), number(value) {}
	TextArg(std::uint32_t value) : type(Type::Int), number(value) {}
	Type type;
	std::string_view text;
	std::int64_t number = 0;
};

// The CP949 template with its conversions (%s, %d, %i, %u, %x, %X, %c with flags, width
// and precision, widths above 255 taken as 255; %% for a percent sign) filled from args in
// order; a conversion whose argument is of the other type still uses that argument up. A conversion whose argument is missing
// or of the other type, and a '%' that starts no conversion, is kept as its text. The
// result holds at most capacity - 1 bytes (the buffer's NUL), cut at a whole character.
std::string FormatTemplateCP949(std::string_view templateText, std::initializer_list<TextArg> args,
	std::size_t capacity);
