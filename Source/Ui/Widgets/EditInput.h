#pragma once
// What the edit boxes share program-wide: the one active line that keys, characters and
// the input method edit, the running composition's cursor, attributes and clauses, the
// tick of the last caret activity, and the seam to the game window's input method,
// clipboard and key state, which tests replace. Main thread only. Portable.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

struct EditLine;

// The parts of a composition the input method reports.
enum class CompositionPart {
	Result,       // the finished text
	Composition,  // the text being composed
	Cursor,       // the cursor inside the composition (a unit index)
	Attributes,   // one byte per composed unit
	Clauses,      // 32-bit clause offsets in units, the first 0
};

// The game window's input method, clipboard and keyboard as the edit boxes use them. The
// program's own (EditInputWin32.cpp) calls IMM32, the clipboard and GetKeyState; a test
// derives from it to feed compositions.
class EditPlatform {
public:
	virtual ~EditPlatform() = default;
	// True when the game window has an input-method context.
	virtual bool HasInputContext() = 0;
	virtual bool IsInputOpen() = 0;
	virtual void SetInputOpen(bool open) = 0;
	// Asks the input method to finish the running composition (its result then arrives
	// as a composition message).
	virtual void CompleteComposition() = 0;
	// Reads a part of the composition into buffer (bytes of room; null with 0 asks for the
	// size): the bytes the part holds (Cursor: the position), negative when there is no
	// context or the part cannot be read. Callers check every value against their room.
	virtual std::int32_t ReadComposition(CompositionPart part, void* buffer, std::uint32_t bytes) = 0;
	// Puts the text on the clipboard as Unicode text; false when the clipboard could not
	// be opened.
	virtual bool CopyText(kr::RangeW text) = 0;
	// True while the virtual key is held.
	virtual bool KeyHeld(int virtualKey) = 0;
};

// The program's platform (IMM32, clipboard, key state of the game window).
EditPlatform& SystemEditPlatform();
// The platform in use; the system's unless a test installed its own.
EditPlatform& CurrentEditPlatform();
// Installs a platform for as long as the caller keeps it; null puts the system's back.
void SetEditPlatform(EditPlatform* platform);

using CompositionAttributes = kr::ary::_pri_::WrapImpl<kr::ary::data::AllocatedData<std::uint8_t, kr::Empty>, std::uint8_t>;
using CompositionClauses = kr::ary::_pri_::WrapImpl<kr::ary::data::AllocatedData<std::uint32_t, kr::Empty>, std::uint32_t>;

struct EditInputStateRecord {
	bool composing = false;               // between the start and the end of a composition
	std::uint32_t compositionCursor = 0;  // the input method's cursor, a unit index of the text
	CompositionAttributes attributes;     // one per composed unit
	CompositionClauses clauses;           // clause offsets in units, the first 0
	std::uint32_t lastActivity = 0;       // tick of the last caret-moving key, character or cursor change
};

// The line that receives keys, characters and the input method, or null.
extern EditLine* ActiveEditLine;
extern EditInputStateRecord EditInputState;

// The caret's blink restarts: last activity := now.
void TouchCaret();
// True in the shown half of the caret's blink (500 ms of every 1000 since the last
// activity; a tick before it counts as just now).
bool CaretBlinkShown();
// When line is the active one: completes a running composition, closes the input method
// and leaves no line active (the focus left its box). Skips the input method without a
// context.
void DeactivateEditLine(const EditLine* line);
// Frees the composition's attribute and clause arrays (at exit).
void FreeCompositionBuffers();
