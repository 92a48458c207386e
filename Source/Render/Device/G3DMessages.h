#pragma once
// The texts the renderer shows to the player: entries of the client's string table and
// text table, with plain fallbacks while a table is not loaded (or the entry is empty),
// and the loader messages formatted from them.
#include <string>

// Text-table slots and string-table entries of the renderer's messages.
namespace RendererText {
constexpr int FILE_CANNOT_BE_READ = 1021;
constexpr int BMP_SIDE_NOT_POWER_OF_TWO = 1022;
constexpr int BMP_DEPTH_NOT_SUPPORTED = 1023;
constexpr int ALPHA_COMPANION_SIZE = 1024;
constexpr int FONT_FAILED = 1032;
constexpr int SQUARE_ONLY_DEVICE = 1034;
constexpr int TGA_SIDE_NOT_POWER_OF_TWO = 1046;
constexpr int TGA_DEPTH_NOT_SUPPORTED = 1047;
constexpr int STRING_GROUP_ERRORS = 0;
constexpr int STRING_NO_DEVICE = 6;       // no device after every creation attempt
constexpr int STRING_NO_ADAPTER_MODE = 7; // no 1024 x 768 mode with usable formats
constexpr int STRING_FONT_NOT_MADE = 12;  // the face name goes into its placeholder
constexpr int PICTURE_TOO_LARGE = 1028;
}  // namespace RendererText

std::wstring RendererStringText(int group, int index);
std::wstring RendererTextSlot(int slot);

// Shows text-table slot `slot`, converted to CP949 and used as a printf format with path
// as its one argument, formatted into at most `limit` bytes, in the error dialog.
// The template with its first placeholder (the unit pair U+0011 U+0001) replaced by text.
std::wstring FillPlaceholder(const std::wstring& templateText, const std::wstring& text);

void ShowLoaderMessage(int slot, const char* path, size_t limit = 100);
