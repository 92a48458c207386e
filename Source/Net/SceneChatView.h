#pragma once
// The chat window scene (id 3) as far as the other layers use it: registering and removing
// it, its team-chat mode, and the one entry through which every chat line and note is
// added. The window itself (its list drawing, toolbar, scrolling and daily log) comes with
// the chat; until then the lines added are kept here.
#include <cstdint>
#include <deque>
#include <string>

#include "Ui/Scenes/SceneRegistry.h"

// The chat window's mode: 0 normal, 1 team chat, 2 guild chat.
extern std::uint8_t ChatMode;
// On: team chat (ChatMode 1); off: ChatMode 0 when it was team chat.
void SetTeamChat(bool on);
// Minimises or restores the chat window (F1).
void ToggleChatWindow();

class SceneChatView : public Scene<SceneChatView, 3> {
public:
	static constexpr std::size_t MAX_MESSAGES = 256;  // the oldest line goes beyond this

	struct Message {
		char kind;
		std::wstring sender;  // empty for a note without sender
		std::wstring text;
	};

	// The one chat window scene, made when none lives. Once registered the registry owns
	// it: closing it deletes it, and the next call makes a new one.
	static SceneChatView& Instance();
	~SceneChatView() override;
	void OnSizeChanged(std::int32_t width, std::int32_t height);
	// Adds a chat line or note of the given kind (sender and text NUL-terminated UTF-16;
	// null sender for a note); the list keeps the newest MAX_MESSAGES.
	static void AddMessage(char kind, const wchar_t* sender, const wchar_t* text);
	// The lines kept, oldest first.
	static const std::deque<Message>& Messages();
	static void ClearMessages();
};
