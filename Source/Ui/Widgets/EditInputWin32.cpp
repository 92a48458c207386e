// The edit boxes' one window onto the system: the game window's IMM32 context, the
// clipboard and the key state. Every context is released in the call that took it.
#include <windows.h>
#include <imm.h>

#include <cstring>

#include "Core/Shell/GameWindow.h"
#include "Ui/Widgets/EditInput.h"

namespace {

// The game window's input context for the length of one call.
class InputContext {
public:
	// MainWindow is read once, so the release in the destructor names the window the context came
	// from even if the global changes in between.
	InputContext() : window(MainWindow), context(window != nullptr ? ImmGetContext(window) : nullptr) {}
	~InputContext()
	{
		if (context != nullptr)
			ImmReleaseContext(window, context);
	}
	// A copy would release the same context a second time.
	InputContext(const InputContext&) = delete;
	InputContext& operator=(const InputContext&) = delete;

	HIMC Get() const { return context; }

private:
	// Must stay declared before context: members are initialised in declaration order, and the
	// initialiser of context reads window.
	HWND window;
	HIMC context;
};

DWORD CompositionIndex(CompositionPart part)
{
	switch (part) {
	case CompositionPart::Result: return GCS_RESULTSTR;
	case CompositionPart::Composition: return GCS_COMPSTR;
	case CompositionPart::Cursor: return GCS_CURSORPOS;
	case CompositionPart::Attributes: return GCS_COMPATTR;
	case CompositionPart::Clauses: return GCS_COMPCLAUSE;
	}
	return 0;
}

class Win32EditPlatform : public EditPlatform {
public:
	// The temporary lives to the end of the full expression, so the context is released only after
	// the comparison.
	bool HasInputContext() override { return InputContext().Get() != nullptr; }
	bool IsInputOpen() override
	{
		const InputContext context;
		return context.Get() != nullptr && ImmGetOpenStatus(context.Get()) != FALSE;
	}
	void SetInputOpen(bool open) override
	{
		const InputContext context;
		if (context.Get() != nullptr)
			ImmSetOpenStatus(context.Get(), open ? TRUE : FALSE);
	}
	void CompleteComposition() override
	{
		const InputContext context;
		if (context.Get() != nullptr)
			ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
	}
	std::int32_t ReadComposition(CompositionPart part, void* buffer, std::uint32_t bytes) override
	{
		const InputContext context;
		if (context.Get() == nullptr)
			return -1;
		// A null buffer goes with a size of 0, which makes IMM32 return the bytes needed instead
		// of copying. For Cursor the return value itself is the position. IMM32 reports its errors
		// as negative values too, so a caller can test for them together with the -1 above.
		return static_cast<std::int32_t>(ImmGetCompositionStringW(context.Get(), CompositionIndex(part), buffer,
			buffer != nullptr ? bytes : 0));
	}
	bool CopyText(kr::RangeW text) override
	{
		if (!OpenClipboard(MainWindow))
			return false;
		// Emptying also makes the window that opened the clipboard its owner, so it has to come
		// before SetClipboardData.
		EmptyClipboard();
		const SIZE_T bytes = static_cast<SIZE_T>(text.Size()) * sizeof(wchar_t);
		// CF_UNICODETEXT ends at a zero unit, hence the extra one: three units take 6 + 2 = 8
		// bytes. SetClipboardData wants movable memory.
		HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes + sizeof(wchar_t));
		if (memory != nullptr) {
			if (auto* units = static_cast<wchar_t*>(GlobalLock(memory))) {
				if (bytes != 0)
					std::memcpy(units, text.from, bytes);
				units[text.Size()] = L'\0';
				GlobalUnlock(memory);
				// The clipboard owns the memory once it took it.
				if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
					GlobalFree(memory);
			} else {
				GlobalFree(memory);
			}
		}
		CloseClipboard();
		return true;
	}
	// The top bit means held; the low bit is only the toggle state.
	bool KeyHeld(int virtualKey) override { return (GetKeyState(virtualKey) & 0x8000) != 0; }
};

}  // namespace

EditPlatform& SystemEditPlatform()
{
	static Win32EditPlatform platform;
	return platform;
}
