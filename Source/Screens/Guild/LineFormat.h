#pragma once
// printf-style text lines made from a text slot's template: the template comes from the
// text data, so its conversions are read here one by one and each is given the next
// argument in the conversion's own type. A template whose conversions do not match its
// arguments gives a wrong text, never a read of an argument that is not there.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One argument: a number or a CP949 text.
struct LineArgument {
	LineArgument(std::int32_t value) : number(value) {}
	LineArgument(std::string_view value) : text(value), isText(true) {}

	std::int32_t number = 0;
	std::string_view text;
	bool isText = false;
};

// The CP949 template with its conversions filled, cut to at most maxBytes bytes (whole
// characters). Conversions: %d %i %u %x %X %c and %s, each with optional '-', '0', '+' or
// ' ' flags and a width of at most two digits; %% is a '%'. A number given to %s is
// written in decimal, a text given to a number conversion as the text; a conversion
// without an argument left is written as nothing; any other '%' sequence stays as it is.
std::string FormatLine(std::string_view format, std::initializer_list<LineArgument> arguments, std::size_t maxBytes);
