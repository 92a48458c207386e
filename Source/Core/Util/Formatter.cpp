/*
 * Fills a UTF-16 template in one left-to-right pass: each Put copies the template up to the next
 * placeholder and appends its argument, and Finish appends what remains. Two cursors carry the
 * state between calls: scan runs ahead looking for marks, while copy stays at the first unit not
 * yet output. The formatInto overloads chain the Puts in parameter order, and each format overload
 * runs its formatInto twin on a new temporary.
 */
#include "Core/Util/Formatter.h"

#include "Core/Util/TextConv.h"

namespace kr {

Formatter::Formatter(RangeW templateText, TempWString& output)
	: scan(templateText.from), scanEnd(templateText.to), out(output), copy(templateText.from),
	  copyEnd(templateText.to)
{
}

// With the template A, U+0011 U+0004, B, U+0011 U+0001, C, the first call steps over the pair at
// index 1, finds the placeholder at 4, outputs units 0 to 3 and sets both cursors to 6. The second
// call finds no mark and outputs C.
bool Formatter::NextPlaceholder()
{
	if (done) return false;
	for (;;) {
		const wchar_t* mark = RangeW(scan, scanEnd).FindFirst(FORMAT_MARK);
		// A U+0011 that ends the template is ordinary text, like no mark at all.
		if (!mark || mark + 1 == scanEnd) {
			Finish();
			return false;
		}
		if (mark[1] == FORMAT_PLACEHOLDER) {
			out.Append(RangeW(copy, mark));
			scan = mark + 2;
			copy = mark + 2;
			return true;
		}
		// Only scan moves. Both units are passed, so the second one is never taken for a mark
		// itself.
		scan = mark + 2;  // another control pair: it stays in the text to be copied
	}
}

Formatter& Formatter::PutText(RangeW text)
{
	if (NextPlaceholder()) out.Append(text);
	return *this;
}

Formatter& Formatter::PutInt(std::int32_t n)
{
	if (NextPlaceholder()) out.AppendInt(n);
	return *this;
}

Formatter& Formatter::PutCP949(RangeA text)
{
	if (NextPlaceholder()) WideView(text).AppendTo(out);
	return *this;
}

void Formatter::Finish()
{
	// NextPlaceholder may already have finished the text, and the chains below call Finish
	// regardless; without this check the tail would be appended twice.
	if (done) return;
	done = true;
	out.Append(RangeW(copy, copyEnd));
	copy = copyEnd;
}

namespace {

TempWString NewOutput()
{
	return TempWString::InitReserved();
}

}  // namespace

TempWString& formatInto(TempWString& out, RangeW templateText, RangeW text, std::int32_t n)
{
	Formatter f(templateText, out);
	f.PutText(text).PutInt(n).Finish();
	return out;
}

TempWString& formatInto(TempWString& out, RangeW templateText, RangeA cp949)
{
	Formatter f(templateText, out);
	f.PutCP949(cp949).Finish();
	return out;
}

TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n)
{
	Formatter f(templateText, out);
	f.PutInt(n).Finish();
	return out;
}

TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n1, std::int32_t n2)
{
	Formatter f(templateText, out);
	f.PutInt(n1).PutInt(n2).Finish();
	return out;
}

TempWString& formatInto(TempWString& out, RangeW templateText, std::int32_t n1, std::int32_t n2, std::int32_t n3)
{
	Formatter f(templateText, out);
	f.PutInt(n1).PutInt(n2).PutInt(n3).Finish();
	return out;
}

TempWString& formatInto(TempWString& out, RangeW templateText, RangeA cp949, std::int32_t n1, std::int32_t n2)
{
	Formatter f(templateText, out);
	f.PutCP949(cp949).PutInt(n1).PutInt(n2).Finish();
	return out;
}

TempWString format(RangeW templateText, RangeW text, std::int32_t n)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, text, n);
	return out;
}

TempWString format(RangeW templateText, RangeA cp949)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, cp949);
	return out;
}

TempWString format(RangeW templateText, std::int32_t n)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, n);
	return out;
}

TempWString format(RangeW templateText, std::int32_t n1, std::int32_t n2)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, n1, n2);
	return out;
}

TempWString format(RangeW templateText, std::int32_t n1, std::int32_t n2, std::int32_t n3)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, n1, n2, n3);
	return out;
}

TempWString format(RangeW templateText, RangeA cp949, std::int32_t n1, std::int32_t n2)
{
	TempWString out = NewOutput();
	formatInto(out, templateText, cp949, n1, n2);
	return out;
}

}  // namespace kr
