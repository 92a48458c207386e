#pragma once
// The input dialogs' own services: the list lookup, the choices that the dialogs keep from
// one opening to the next, and the bounded UTF-16 formatting of their text-table texts.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class CListBox;

// The widget with that id when it is a list box, else null.
CListBox* FindListBox(std::int32_t id);

// 20055 invites the name typed in box 41 instead of the list's player (cleared on close).
extern std::int32_t InviteByName;
// 20088 withdraws when set, deposits when clear.
extern std::int32_t GuildMoneyWithdraw;
// 20112: the member class (0 to 3) and its option (0 or 1).
extern std::int32_t GuildClassChoice;
extern std::int32_t GuildClassOption;
// 20113: the two-way choice (0 or 1).
extern std::int32_t GuildChoice;

// One value for a placeholder: a UTF-16 text or an integer.
struct WideTextArg {
	enum class Type { Text, Int };
	WideTextArg(std::wstring_view value) : type(Type::Text), text(value) {}
	WideTextArg(const wchar_t* value) : type(Type::Text), text(value != nullptr ? value : L"") {}
	WideTextArg(std::int32_t value) : type(Type::Int), number(value) {}
	Type type;
	std::wstring_view text;
	std::int64_t number = 0;
};

// The units of the buffer the input dialogs format into, its NUL included.
constexpr std::size_t DIALOG_TEXT_UNITS = 256;

// The UTF-16 template with its placeholders filled from args in order, the template never
// being used as a printf format: a printf conversion (%s, %d, %i, %u, %x, %X, %c with
// flags, width and precision; %% for a percent sign) or the formatter's placeholder pair
// U+0011 U+0001 takes the next argument. A conversion whose argument is missing or of the
// other type, and a '%' that starts no conversion, stay as their text. The result holds at
// most capacity - 1 units, never ending inside a surrogate pair.
std::wstring FormatDialogText(std::wstring_view templateText, std::initializer_list<WideTextArg> args,
	std::size_t capacity = DIALOG_TEXT_UNITS);
