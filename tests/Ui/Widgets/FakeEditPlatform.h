#pragma once
// An input method, clipboard and keyboard for the edit-box tests: the composition parts
// the test sets (optionally claiming sizes the data does not have), the open status and
// completions it saw, the texts copied, and the Ctrl and Shift keys as the test holds them.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Ui/Widgets/EditInput.h"

class FakeEditPlatform : public EditPlatform {
public:
	FakeEditPlatform() { SetEditPlatform(this); }
	~FakeEditPlatform() override { SetEditPlatform(nullptr); }
	FakeEditPlatform(const FakeEditPlatform&) = delete;
	FakeEditPlatform& operator=(const FakeEditPlatform&) = delete;

	bool HasInputContext() override { return context; }
	bool IsInputOpen() override { return context && open; }
	void SetInputOpen(bool on) override
	{
		open = on;
		openCalls.push_back(on);
	}
	void CompleteComposition() override { ++completions; }
	std::int32_t ReadComposition(CompositionPart part, void* buffer, std::uint32_t bytes) override
	{
		if (!context)
			return -1;
		std::vector<unsigned char> data;
		switch (part) {
		case CompositionPart::Result: Bytes(result, data); break;
		case CompositionPart::Composition: Bytes(composition, data); break;
		case CompositionPart::Cursor: return claimed != 0 ? claimed : cursor;
		case CompositionPart::Attributes: data.assign(attributes.begin(), attributes.end()); break;
		case CompositionPart::Clauses:
			data.resize(clauses.size() * 4);
			if (!clauses.empty())
				std::memcpy(data.data(), clauses.data(), data.size());
			break;
		}
		if (buffer != nullptr)
			std::memcpy(buffer, data.data(), std::min<size_t>(bytes, data.size()));
		// A lying input method claims more than it has, on both calls.
		return claimed != 0 ? claimed : static_cast<std::int32_t>(data.size());
	}
	bool CopyText(kr::RangeW text) override
	{
		if (!clipboardOpens)
			return false;
		copies.emplace_back(text.from, text.to);
		return true;
	}
	bool KeyHeld(int key) override { return (key == VK_CONTROL && ctrl) || (key == VK_SHIFT && shift); }

	bool context = true;
	bool open = false;
	int completions = 0;
	std::vector<bool> openCalls;
	std::wstring result, composition;
	std::int32_t cursor = 0;
	std::vector<unsigned char> attributes;
	std::vector<std::uint32_t> clauses;
	std::int32_t claimed = 0;  // non-zero: every size answer
	bool clipboardOpens = true;
	std::vector<std::wstring> copies;
	bool ctrl = false;
	bool shift = false;

private:
	static void Bytes(const std::wstring& text, std::vector<unsigned char>& out)
	{
		out.resize(text.size() * sizeof(wchar_t));
		if (!text.empty())
			std::memcpy(out.data(), text.data(), out.size());
	}
};
