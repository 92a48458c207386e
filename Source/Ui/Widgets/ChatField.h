#pragma once
// The one chat input line: a static edit box (id 32, 90 columns) that the widget list
// never deletes, linked at the head of the list while the player types a chat line, with
// the whisper partner it fills in after a quote character.
#include <windows.h>

#include <cstdint>

#include "Ui/Widgets/EditBox.h"

class ChatUser;

// Where the chat line opens on the current screen.
struct ChatFieldPlace {
	std::int32_t x;
	std::int32_t y;
	std::int32_t width;
	std::int32_t height;
};
// On the battle and guild-square screens 36 pixels right of centre and 94 narrower, above
// the console; elsewhere centred at the foot of the chat window.
ChatFieldPlace ChatFieldPlacement();

class CUIChatField : public CEditBox {
public:
	static constexpr std::int32_t ID = 32;
	static constexpr std::uint32_t LIMIT = 90;  // columns

	// The one instance, constructed at program start.
	static CUIChatField& Instance();

	CUIChatField();
	// Drops the whisper reference.
	~CUIChatField() override;

	// Empties the text; the line is no longer the active one.
	void OnDetach() override;
	// Takes the focus.
	void OnAttach() override;
	bool SetFocus() override { return CEditBox::SetFocus(); }
	// Never: the open chat line keeps the focus.
	bool KillFocus() override { return false; }
	void Init(std::int32_t, std::int32_t) override {}
	// Space, Up and Down fill in whisper partners after a leading quote; the rest edits.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// Open exactly while linked in the widget list.
	bool IsOpen() const { return attached; }
	// False when the chat input may not open now; true at once when open; otherwise links
	// the line at the head, places it and focuses it.
	bool Open();
	// Open, then the text becomes the quote, the user's name and a blank, and the user the
	// whisper partner. False when the line did not open.
	bool OpenWhisper(ChatUser* user);
	// Enter: an open line's text goes to SubmitChatLine and the line closes; a closed line
	// opens at the rectangle, without a whisper partner, with the focus.
	void Toggle(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h);
	// True when the unit before the caret is a blank.
	bool CaretAfterSpace() const;
	// The counted whisper partner (the previous one released; null clears it).
	void SetWhisper(ChatUser* user);
	ChatUser* Whisper() const { return whisper; }

private:
	// text := the quote and the user's name; the user becomes the whisper partner.
	void FillWhisper(ChatUser* user);
	ChatUser* whisper = nullptr;
};

// Appends to the chat line what its limit leaves room for; caret at the end.
void AppendChatFieldText(const wchar_t* first, const wchar_t* last);
