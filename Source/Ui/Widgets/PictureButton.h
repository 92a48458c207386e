#pragma once
// The picture button of the widget list with a callback (the lobby's match button), and
// the small callback holder it keeps.
#include <windows.h>

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Ui/Widgets/WidgetList.h"

class G3DTexture;
struct FrameRect;

// Holds one callable of at most 8 bytes in place, behind a table of operations. An empty
// holder (the shared EmptyCallback table) does nothing when invoked.
class UiCallback {
public:
	static constexpr std::size_t STORAGE = 8;

	struct Operations {
		void (*invoke)(void* storage);
		void (*destroy)(void* storage);
		void (*moveConstruct)(void* to, void* from);
	};
	// The table whose operations all do nothing, built once on first use.
	static const Operations& EmptyCallback();

	UiCallback() : operations(&EmptyCallback()) {}
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UiCallback>>>
	UiCallback(F&& callable)  // NOLINT: a callable converts to a holder
	{
		using Held = std::decay_t<F>;
		static_assert(sizeof(Held) <= STORAGE && alignof(Held) <= alignof(void*), "the callable must fit in place");
		static_assert(std::is_nothrow_move_constructible_v<Held>);
		::new (static_cast<void*>(storage)) Held(std::forward<F>(callable));
		operations = &TableFor<Held>();
	}
	UiCallback(UiCallback&& other) noexcept : operations(other.operations)
	{
		operations->moveConstruct(storage, other.storage);
	}
	UiCallback& operator=(UiCallback&& other) noexcept
	{
		if (this != &other) {
			operations->destroy(storage);
			operations = other.operations;
			operations->moveConstruct(storage, other.storage);
		}
		return *this;
	}
	UiCallback(const UiCallback&) = delete;
	UiCallback& operator=(const UiCallback&) = delete;
	~UiCallback() { operations->destroy(storage); }

	void operator()() { operations->invoke(storage); }
	bool Empty() const { return operations == &EmptyCallback(); }

private:
	template <typename Held>
	static const Operations& TableFor()
	{
		static const Operations table = {
			[](void* s) { (*static_cast<Held*>(s))(); },
			[](void* s) { static_cast<Held*>(s)->~Held(); },
			[](void* to, void* from) { ::new (to) Held(std::move(*static_cast<Held*>(from))); },
		};
		return table;
	}

	const Operations* operations;
	alignas(void*) unsigned char storage[STORAGE] = {};
};

// A picture shown only under the pointer (frame 0 hovering, frame 1 while the left button
// is held) that runs its callback when a left press on it is released on it. A CisExt:
// its own id from 10000, type code 63 and the rectangle 425, 257, 174 x 256.
class CUIButton : public CisExt {
public:
	// Loads the picture by name through the renderer's cache (none without a renderer).
	explicit CUIButton(const wchar_t* fileName);
	// Releases the picture; the callback goes with the holder.
	~CUIButton() override;

	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// A left press on the button sets pressed (1); the release after it is handled (1) and
	// runs the callback when the pointer is still on the button. Anything else: 0.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// Hover is the pointer strictly inside; only then is the picture drawn, opaque.
	void Draw() override;

	// The picture's frame table: rects[0] hover, rects[1] pressed.
	void SetFrames(const struct FrameRect* rects, std::uint32_t count);

	UiCallback callback;
	G3DTexture* picture = nullptr;
	bool hover = false;
	bool pressed = false;
};
