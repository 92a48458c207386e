#pragma once
// The editing model inside every edit box: the UTF-16 text with its display width, the
// selection (a fixed anchor and a moving caret, unit indexes), the column limit, the
// filter of typed units, and the edits that keep all of them consistent. Portable: the
// input method and the clipboard are the edit box's business.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"
#include "Ui/Widgets/EditText.h"

// Decides whether one typed unit may enter a line. A small owned callable: a table of
// operations over in-place storage. The empty filter refuses everything.
class CharFilter {
public:
	struct Operations {
		bool (*invoke)(const void* storage, wchar_t unit);
		void (*release)(void* storage);
		void (*copy)(void* to, const void* from);
	};

	CharFilter();
	CharFilter(const CharFilter& other);
	CharFilter& operator=(const CharFilter& other);
	~CharFilter();

	bool operator()(wchar_t unit) const { return operations->invoke(storage, unit); }

	// Every unit.
	static CharFilter AcceptAnyChar();
	// '0' to '9' only.
	static CharFilter AcceptDigit();

private:
	explicit CharFilter(const Operations* table) : operations(table) {}
	const Operations* operations;
	alignas(void*) unsigned char storage[8] = {};
};

struct EditLine {
	kr::WString text;
	std::uint32_t width = 0;   // DisplayColumns of text
	std::uint32_t anchor = 0;  // fixed end of the selection
	std::uint32_t caret = 0;   // moving end; the caret is drawn here
	std::uint32_t limit = UNLIMITED_COLUMNS;
	CharFilter filter = CharFilter::AcceptAnyChar();
	bool imeAllowed = true;  // the input method opens when the line becomes active
	// The text is a secret (a room password): drawn masked, never copied.
	bool concealed = false;

	std::uint32_t Count() const { return text.Count(); }
	kr::RangeW Text() const { return text.Range(); }
	std::uint32_t SelectionStart() const { return anchor < caret ? anchor : caret; }
	std::uint32_t SelectionEnd() const { return anchor < caret ? caret : anchor; }
	kr::RangeW Selection() const;

	// Makes line the one that keys, characters and the input method edit (EditInput.cpp).
	static void Activate(EditLine* line);

	// Caret moves; extend keeps the anchor. Without extend a selection collapses to its
	// lower (left) or upper (right) end first.
	void MoveLeft(bool extend, bool byWord);
	void MoveRight(bool extend, bool byWord);
	void Home(bool extend);
	void End(bool extend);
	void SelectAll();

	void DeleteSelection();
	void Backspace();
	void DeleteForward();
	// Replaces the selection by the unit when the width stays within the limit; false
	// (nothing changed) otherwise.
	bool InsertChar(wchar_t unit);
	// Replaces the selection by the longest prefix of the range that fits the limit and
	// leaves that prefix selected (the running composition); returns its unit count.
	std::uint32_t InsertText(kr::RangeW range);
	// The text := the longest prefix of the range that fits the limit, caret at its end.
	void Assign(kr::RangeW range);
	// Appends the longest prefix of the range that fits what the limit leaves; caret at
	// the end.
	void Append(kr::RangeW range);
	void Clear();

private:
	// Orders the ends so that anchor <= caret.
	void OrderEnds();
	// Replaces units [from, to) by the range, growing the storage by half when it must.
	void Replace(std::uint32_t from, std::uint32_t to, kr::RangeW range);
	// Columns the limit leaves for replacing selectionColumns of the current width.
	std::uint32_t Budget(std::uint32_t selectionColumns) const;
};
