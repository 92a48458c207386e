/*
 * Walks the template once, copying plain characters and rebuilding each conversion as a small
 * format of its own, so that snprintf gets one checked conversion with one argument to match.
 * Arguments are taken in order, one for each accepted conversion, and those left over at the end
 * are ignored. The loop stops once the output has passed the byte limit, and WholeCharacters then
 * cuts it back without leaving half a CP949 character.
 */
#include "Screens/Guild/LineFormat.h"

#include <cstdio>

#include "Core/Util/TextConv.h"

namespace {

bool IsFlag(char c) { return c == '-' || c == '0' || c == '+' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberConversion(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'c'; }

// The length of out cut to at most max bytes without splitting a two-byte character.
std::size_t WholeCharacters(const std::string& out, std::size_t max)
{
	std::size_t at = 0;
	while (at < out.size()) {
		// With max 3 and two double-byte characters the cut falls at 2; a lead byte with nothing
		// behind it is dropped as well.
		const std::size_t size = kr::isCP949LeadByte(out[at]) ? 2 : 1;
		if (at + size > max || at + size > out.size())
			break;
		at += size;
	}
	return at;
}

}  // namespace

std::string FormatLine(std::string_view format, std::initializer_list<LineArgument> arguments, std::size_t maxBytes)
{
	std::string out;
	const LineArgument* next = arguments.begin();
	std::size_t i = 0;
	while (i < format.size() && out.size() <= maxBytes) {
		const char c = format[i];
		if (c != '%') {
			out += c;
			++i;
			continue;
		}
		if (i + 1 < format.size() && format[i + 1] == '%') {
			out += '%';
			i += 2;
			continue;
		}
		// %[flags][width]conversion
		std::size_t j = i + 1;
		std::string spec = "%";
		// A leading 0 is taken here as a flag, so "%05d" has the flag 0 and the width 5.
		while (j < format.size() && IsFlag(format[j]) && spec.size() < 5)
			spec += format[j++];
		std::size_t widthDigits = 0;
		while (j < format.size() && IsDigit(format[j]) && widthDigits < 2) {
			spec += format[j++];
			++widthDigits;
		}
		if (j >= format.size() || (!IsNumberConversion(format[j]) && format[j] != 's')) {
			// The character that ended the scan is left for the next pass as plain text: "%123d"
			// gives "%12" and then "3d".
			out += format.substr(i, j - i);
			i = j;
			continue;
		}
		const char conversion = format[j];
		i = j + 1;
		if (next == arguments.end())
			continue;
		const LineArgument& argument = *next++;
		char piece[128];
		if (argument.isText || conversion == 'c') {
			// Only '-' and the width are defined for a text.
			std::string textSpec;
			for (const char k : spec)
				if (k != '0' && k != '+' && k != ' ')
					textSpec += k;
			// With the text held to 100 bytes and the width to 99, the result fits in piece with
			// its NUL.
			const std::string text = argument.isText ? std::string(argument.text.substr(0, 100))
				: std::string(1, static_cast<char>(argument.number));
			std::snprintf(piece, sizeof piece, (textSpec + "s").c_str(), text.c_str());
		} else if (conversion == 's') {
			std::snprintf(piece, sizeof piece, (spec + "d").c_str(), static_cast<int>(argument.number));
		} else {
			std::snprintf(piece, sizeof piece, (spec + conversion).c_str(), static_cast<int>(argument.number));
		}
		out += piece;
	}
	out.resize(WholeCharacters(out, maxBytes));
	return out;
}
