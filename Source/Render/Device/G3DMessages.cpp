/*
 * Turns message numbers into text the player can read. Both lookups ask the loaded table first and
 * use built-in wording when the number is negative or the entry is empty. ShowLoaderMessage runs
 * the slot lookup to its end: text, CP949 bytes, a format string reduced to one usable %s, the
 * formatted path, the dialog. FillPlaceholder is separate and works on wide text before any
 * conversion.
 */
#include "Render/Device/G3DMessages.h"

#include <windows.h>

#include <cstdio>

#include "Core/Shell/ErrorDialog.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"

namespace {

// Texts with %s receive the file path, the others ignore it. An unknown slot gives an empty
// string, not null, because RendererTextSlot builds a std::wstring from the result.
const wchar_t* FallbackSlot(int slot)
{
	switch (slot) {
	case RendererText::FILE_CANNOT_BE_READ: return L"[%s] File Load Error.";
	case RendererText::BMP_SIDE_NOT_POWER_OF_TWO: return L"[%s] BMP size is not a power of two.";
	case RendererText::BMP_DEPTH_NOT_SUPPORTED: return L"[%s] BMP colour depth is not supported.";
	case RendererText::ALPHA_COMPANION_SIZE: return L"[%s] Alpha image size differs.";
	case RendererText::FONT_FAILED: return L"Font creation failed.";
	case RendererText::PICTURE_TOO_LARGE: return L"[%s] The picture is too large.";
	case RendererText::SQUARE_ONLY_DEVICE: return L"The graphics device supports square textures only.";
	case RendererText::TGA_SIDE_NOT_POWER_OF_TWO: return L"[%s] TGA size is not a power of two.";
	case RendererText::TGA_DEPTH_NOT_SUPPORTED: return L"[%s] TGA colour depth is not supported.";
	}
	return L"";
}

std::string ToCp949(const std::wstring& text)
{
	if (text.empty())
		return {};
	// The first call only measures. The length is passed explicitly, so n counts no terminator and
	// out gets exactly the converted bytes.
	const int n = WideCharToMultiByte(949, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
		nullptr);
	std::string out(n > 0 ? n : 0, '\0');
	if (n > 0)
		WideCharToMultiByte(949, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
	return out;
}

}  // namespace

std::wstring RendererStringText(int group, int index)
{
	if (group >= 0 && index >= 0) {
		const kr::RangeW text =
			GameStringTable.Text(static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(index));
		if (!text.IsEmpty())
			return std::wstring(text.begin(), text.end());
	}
	if (group == RendererText::STRING_GROUP_ERRORS && index == RendererText::STRING_NO_DEVICE)
		return L"The Direct3D device could not be created.";
	if (group == RendererText::STRING_GROUP_ERRORS && index == RendererText::STRING_NO_ADAPTER_MODE)
		return L"No display mode of 1024 x 768 is available.";
	if (group == RendererText::STRING_GROUP_ERRORS && index == RendererText::STRING_FONT_NOT_MADE)
		return L"The font \x11\x01 cannot be created.";
	return L"";
}

std::wstring RendererTextSlot(int slot)
{
	if (slot >= 0) {
		const kr::RangeW text = GameTextTable.Text(static_cast<std::uint32_t>(slot));
		if (!text.IsEmpty())
			return std::wstring(text.begin(), text.end());
	}
	return FallbackSlot(slot);
}

std::wstring FillPlaceholder(const std::wstring& templateText, const std::wstring& text)
{
	static constexpr wchar_t PLACEHOLDER[] = {0x11, 0x01, 0};
	const size_t at = templateText.find(PLACEHOLDER);
	if (at == std::wstring::npos)
		return templateText;
	// The placeholder is two units long, hence at + 2. Later placeholders stay in the text.
	return templateText.substr(0, at) + text + templateText.substr(at + 2);
}

void ShowLoaderMessage(int slot, const char* path, size_t limit)
{
	std::string format = ToCp949(RendererTextSlot(slot));
	// The text is a format with at most the path as argument; anything but one %s (or a
	// %%) would read arguments that are not there, so other directives are shown as text.
	std::string safe;
	bool usedString = false;
	// For example, "100% [%s] %d" becomes "100%% [%s] %%d" and prints as "100% [path] %d".
	// Scanning bytes works because no CP949 trail byte equals '%'.
	for (size_t i = 0; i < format.size(); ++i) {
		if (format[i] != '%') {
			safe += format[i];
			continue;
		}
		if (i + 1 < format.size() && format[i + 1] == 's' && !usedString) {
			safe += "%s";
			usedString = true;
			++i;
		} else if (i + 1 < format.size() && format[i + 1] == '%') {
			safe += "%%";
			++i;
		} else {
			safe += "%%";
		}
	}
	std::string buffer(limit + 1, '\0');
	// The limit includes the terminator: 100 leaves 99 bytes of text, and the rest is cut.
	std::snprintf(buffer.data(), limit, safe.c_str(), path != nullptr ? path : "");
	ShowErrorDialogA(buffer.c_str());
}
