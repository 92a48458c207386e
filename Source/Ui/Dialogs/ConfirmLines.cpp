/*
 * Prepares the text of confirmation lines and puts finished lines on the screen. Table texts
 * filled by FormatTextSlot become bounded CP949 strings, while FillWide stays in UTF-16
 * throughout. A ConfirmLine carries one of the two forms, and its place tells DrawConfirmLines
 * which form to read and which drawing call to use.
 */
#include "Ui/Dialogs/ConfirmLines.h"

#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/TextConv.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Text/TextWriter.h"

std::string Cp949Of(kr::RangeW text)
{
	// The length is measured first because it differs between encodings: a Hangul syllable is one
	// UTF-16 unit but two CP949 bytes. The second resize keeps just the count that the conversion
	// reports.
	std::string out(kr::textconv::MeasureCP949FromWide(text), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(text, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::wstring WideOf(std::string_view cp949)
{
	const kr::RangeA bytes(cp949.data(), cp949.size());
	std::wstring out(kr::textconv::MeasureWideFromCP949(bytes), L'\0');
	out.resize(kr::textconv::ConvertWideFromCP949(bytes, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::wstring FillWide(kr::RangeW templateText, kr::RangeW value)
{
	kr::TempWString out;
	kr::Formatter(templateText, out).PutText(value).Finish();
	return std::wstring(out.Data(), out.Count());
}

std::string BoundedLine(const char* text)
{
	std::string line;
	if (text == nullptr)
		return line;
	const std::size_t length = std::strlen(text);
	std::size_t end = 0;
	while (end < length) {
		// A lead byte and its trail byte are taken together or not at all. After 126 single bytes
		// a two-byte character would reach 128, over the limit of 127, so the line ends at 126.
		const std::size_t width = kr::isCP949LeadByte(text[end]) && end + 1 < length ? 2 : 1;
		if (end + width > CONFIRM_LINE_SIZE - 1)
			break;
		end += width;
	}
	line.assign(text, end);
	return line;
}

std::string FormatTextSlot(std::uint32_t slot, std::initializer_list<TextArg> args)
{
	return FormatTemplateCP949(Cp949Of(GameTextTable.Text(slot)), args, CONFIRM_LINE_SIZE);
}

void DrawConfirmLines(const std::vector<ConfirmLine>& lines)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	for (const ConfirmLine& line : lines) {
		// The colour is renderer state, so it is set before each line and stays at the last line's
		// colour afterwards.
		renderer->textColor = line.colour;
		const wchar_t* begin = line.wide.data();
		const wchar_t* end = begin + line.wide.size();
		switch (line.place) {
		case ConfirmLine::Place::At:
			renderer->DrawTextA(line.x, line.y, line.text.c_str(), line.font);
			break;
		case ConfirmLine::Place::Centred:
			// This place uses neither the line's x nor its font.
			DrawCentredText(line.text.c_str(), line.y);
			break;
		case ConfirmLine::Place::WideAt:
			renderer->DrawText(line.x, line.y, begin, end, 0);
			break;
		case ConfirmLine::Place::WideCentred: {
			G3DFont& font = renderer->GetFont(0);
			// This case draws through the font itself instead of the renderer's text calls, so it
			// sets the blend state first.
			font.SetBlendState();
			font.DrawTextCentered(line.x, line.y, begin, end);
			break;
		}
		case ConfirmLine::Place::Writer: {
			G3DFont& font = renderer->GetFont(0);
			font.SetBlendState();
			TextWriter writer(font, line.x, line.y);
			writer.alignment = TextLines::ALIGN_CENTRE;
			writer.Write(begin, end);
			break;
		}
		}
	}
}
