#pragma once
// kr::format and kr::Formatter: fill the placeholders of a UTF-16 template, the unit pair
// U+0011 U+0001, with texts and integers in order. Other pairs that begin with U+0011 (such
// as the line-break mark U+0011 U+0004) are ordinary template text. Extra arguments are
// ignored; placeholders left over stay in the output as their unit pair. Portable.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrDigits.h"
#include "Core/Util/KrRange.h"

namespace kr {

constexpr wchar_t FORMAT_MARK = 0x0011;         // first unit of every control pair
constexpr wchar_t FORMAT_PLACEHOLDER = 0x0001;  // second unit of a placeholder

// Lives while one text is formatted. Each Put fills the next placeholder; once the template
// has none left, the rest of it is appended and later Puts do nothing.
class Formatter {
public:
	// Appends to out, which must stay alive (and unmoved) while formatting.
	Formatter(RangeW templateText, TempWString& out);

	Formatter& PutText(RangeW text);    // UTF-16 text as it is
	Formatter& PutInt(std::int32_t n);  // decimal, '-' for negatives
	Formatter& PutCP949(RangeA text);   // CP949 text converted to UTF-16
	// Appends the rest of the template from the copy position (once).
	void Finish();
	bool IsDone() const { return done; }

private:
	const wchar_t* scan;     // where the search for the next U+0011 resumes
	const wchar_t* scanEnd;
	TempWString& out;
	const wchar_t* copy;     // first template unit not yet copied
	const wchar_t* copyEnd;
	bool done = false;

	// Finds the next placeholder and copies the template up to it; false (with the rest of
	// the template copied) when none is left.
	bool NextPlaceholder();
};

// New UTF-16 temporaries (RESERVE units reserved) holding the template with its placeholders
// filled in order. formatInto appends to an existing UTF-16 temporary instead (its own
// name, so that a template held in a temporary is never taken for the output).
TempWString format(RangeW templateText, RangeW text, std::int32_t n);
TempWString format(RangeW templateText, RangeA cp949);
TempWString format(RangeW templateText, std::int32_t n);
TempWString format(RangeW templateText, std::int32_t n1, std::int32_t n2);
TempWString format(RangeW templateText, std::int32_t n1, std::int32_t n2, std::int32_t n3);
TempWString format(RangeW templateText, RangeA cp949, std::int32_t n1, std::int32_t n2);

TempWString& formatInto(TempWString& out, RangeW templateText, RangeW text, std::int32_t n);
TempWString& formatInto(TempWString& out, RangeW templateText, RangeA cp949);
TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n);
TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n1, std::int32_t n2);
TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n1, std::int32_t n2, std::int32_t n3);
TempWString& formatInto(TempWString& out, RangeW templateText, RangeA cp949, std::int32_t n1, std::int32_t n2);

}  // namespace kr
