#pragma once
// The widget factory's table: which class each type code 32 to 60 makes, and the log that
// hears about the codes that make nothing.
#include <cstdint>
#include <new>

#include "Ui/Widgets/WidgetList.h"

// Makes one widget of a class (constructed only), or null when memory is short.
using WidgetMaker = CIS* (*)();

template <class Widget>
CIS* MakeWidget()
{
	return new (std::nothrow) Widget();
}

struct WidgetClass {
	const char* name;   // the class the code stands for; null: the code makes no widget
	WidgetMaker make;   // null while that class is not part of the program
};

constexpr std::int32_t FIRST_WIDGET_CODE = 32;
constexpr std::int32_t LAST_WIDGET_CODE = 60;

// The table row of a type code, or null outside 32 to 60.
const WidgetClass* FindWidgetClass(std::int32_t code);

// Where the factory's lines go (ASCII, no line end). The default hands them to the
// debugger's trace; tests install their own. Null restores the default.
using WidgetLogSink = void (*)(const char* text);
void SetWidgetLogSink(WidgetLogSink sink);
