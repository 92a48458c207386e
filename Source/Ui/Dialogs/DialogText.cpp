// The text-table templates are data that anyone can edit: they are read here conversion by
// conversion and never given to printf, so a stray or mismatched placeholder shows as text
// instead of reading a value that was not passed.
#include "Ui/Dialogs/DialogText.h"

#include <cstdio>

namespace {

// Wider fields than any dialog line can show are not worth building.
constexpr std::size_t MAX_FIELD = 255;

constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81; }

struct Conversion {
	bool leftAlign = false;
	bool plus = false;
	bool space = false;
	bool alternate = false;
	bool zeroPad = false;
	std::size_t width = 0;
	bool hasPrecision = false;
	std::size_t precision = 0;
	char type = 0;
	std::size_t length = 0;  // bytes of the template it spans, '%' included
};

std::size_t ReadCount(std::string_view text, std::size_t& i)
{
	std::size_t value = 0;
	while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
		value = value * 10 + static_cast<std::size_t>(text[i] - '0');
		if (value > MAX_FIELD)
			value = MAX_FIELD;
		++i;
	}
	return value;
}

// The conversion that starts at text[start] ('%'); false when none does.
bool ParseConversion(std::string_view text, std::size_t start, Conversion& out)
{
	std::size_t i = start + 1;
	for (; i < text.size(); ++i) {
		const char c = text[i];
		if (c == '-')
			out.leftAlign = true;
		else if (c == '+')
			out.plus = true;
		else if (c == ' ')
			out.space = true;
		else if (c == '#')
			out.alternate = true;
		else if (c == '0')
			out.zeroPad = true;
		else
			break;
	}
	out.width = ReadCount(text, i);
	if (i < text.size() && text[i] == '.') {
		++i;
		out.hasPrecision = true;
		out.precision = ReadCount(text, i);
	}
	if (i >= text.size())
		return false;
	switch (text[i]) {
	case 's': case 'd': case 'i': case 'u': case 'x': case 'X': case 'c':
		out.type = text[i];
		out.length = i + 1 - start;
		return true;
	default:
		return false;
	}
}

// The first bytes of text that make whole characters and fit in limit bytes.
std::size_t WholeCharacters(std::string_view text, std::size_t limit)
{
	std::size_t i = 0;
	while (i < text.size()) {
		const std::size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
		if (i + step > limit || i + step > text.size())
			break;
		i += step;
	}
	return i;
}

void Pad(std::string& out, std::size_t fieldLength, const Conversion& c, std::string_view body)
{
	const std::size_t fill = c.width > fieldLength ? c.width - fieldLength : 0;
	if (c.leftAlign) {
		out.append(body);
		out.append(fill, ' ');
	} else {
		out.append(fill, ' ');
		out.append(body);
	}
}

void AppendText(std::string& out, const Conversion& c, std::string_view value)
{
	const std::size_t n = c.hasPrecision ? WholeCharacters(value, c.precision) : value.size();
	Pad(out, n, c, value.substr(0, n));
}

void AppendNumber(std::string& out, const Conversion& c, std::int64_t number)
{
	if (c.type == 'c') {
		const char ch = static_cast<char>(number);
		Pad(out, 1, c, std::string_view(&ch, 1));
		return;
	}
	// The format is built here from the checked parts, never taken from the template.
	char spec[32];
	std::size_t n = 0;
	spec[n++] = '%';
	if (c.leftAlign)
		spec[n++] = '-';
	if (c.plus)
		spec[n++] = '+';
	if (c.space)
		spec[n++] = ' ';
	if (c.alternate)
		spec[n++] = '#';
	if (c.zeroPad)
		spec[n++] = '0';
	n += static_cast<std::size_t>(std::snprintf(spec + n, sizeof spec - n, "%u", static_cast<unsigned>(c.width)));
	if (c.hasPrecision)
		n += static_cast<std::size_t>(
			std::snprintf(spec + n, sizeof spec - n, ".%u", static_cast<unsigned>(c.precision)));
	spec[n++] = c.type == 'i' ? 'd' : c.type;
	spec[n] = '\0';
	char field[MAX_FIELD + 32];
	int written = 0;
	if (c.type == 'd' || c.type == 'i')
		written = std::snprintf(field, sizeof field, spec, static_cast<int>(static_cast<std::int32_t>(number)));
	else
		written = std::snprintf(field, sizeof field, spec, static_cast<unsigned>(static_cast<std::uint32_t>(number)));
	if (written > 0)
		out.append(field, static_cast<std::size_t>(written) < sizeof field ? static_cast<std::size_t>(written)
																			 : sizeof field - 1);
}

}  // namespace

std::string FormatTemplateCP949(std::string_view templateText, std::initializer_list<TextArg> args,
	std::size_t capacity)
{
	if (capacity == 0)
		return std::string();
	const std::size_t limit = capacity - 1;
	std::string out;
	const TextArg* next = args.begin();
	std::size_t i = 0;
	// Past the limit nothing more can show; one character more tells where to cut.
	while (i < templateText.size() && out.size() <= limit + 1) {
		const auto c = static_cast<unsigned char>(templateText[i]);
		if (IsLeadByte(c)) {
			// A trail byte is never read as a '%'.
			out.append(templateText.substr(i, 2));
			i += 2;
			continue;
		}
		if (c != '%') {
			out.push_back(static_cast<char>(c));
			++i;
			continue;
		}
		if (i + 1 < templateText.size() && templateText[i + 1] == '%') {
			out.push_back('%');
			i += 2;
			continue;
		}
		Conversion conversion;
		if (!ParseConversion(templateText, i, conversion)) {
			out.push_back('%');
			++i;
			continue;
		}
		const std::string_view whole = templateText.substr(i, conversion.length);
		i += conversion.length;
		if (next == args.end()) {
			out.append(whole);
			continue;
		}
		const TextArg& arg = *next++;
		const bool wantsText = conversion.type == 's';
		if (wantsText != (arg.type == TextArg::Type::Text)) {
			out.append(whole);
			continue;
		}
		if (wantsText)
			AppendText(out, conversion, arg.text);
		else
			AppendNumber(out, conversion, arg.number);
	}
	out.resize(WholeCharacters(out, limit));
	return out;
}
