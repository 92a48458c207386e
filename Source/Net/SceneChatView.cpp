/*
 * Keeps the chat mode, the one live chat scene and the chat lines; the lines sit in a static list,
 * so they outlive the scene.
 */
#include "Net/SceneChatView.h"

#include "Core/Shell/ShellTrace.h"

std::uint8_t ChatMode = 0;

namespace {

SceneChatView* liveScene = nullptr;

std::deque<SceneChatView::Message>& MessageList()
{
	static std::deque<SceneChatView::Message> messages;
	return messages;
}

}  // namespace

void SetTeamChat(bool on)
{
	// Switching off leaves guild chat, mode 2, as it is.
	if (on)
		ChatMode = 1;
	else if (ChatMode == 1)
		ChatMode = 0;
}

void ToggleChatWindow()
{
	TraceShellStep("ToggleChatWindow");
}

SceneChatView& SceneChatView::Instance()
{
	if (liveScene == nullptr)
		liveScene = new SceneChatView;
	return *liveScene;
}

SceneChatView::~SceneChatView()
{
	// Clearing the pointer makes Instance() build a new scene instead of returning a deleted one.
	if (liveScene == this)
		liveScene = nullptr;
}

void SceneChatView::OnSizeChanged(std::int32_t newWidth, std::int32_t newHeight)
{
	width = newWidth;
	height = newHeight;
}

void SceneChatView::AddMessage(char kind, const wchar_t* sender, const wchar_t* text)
{
	TraceShellStep("SceneChatView::AddMessage");
	std::deque<Message>& messages = MessageList();
	if (messages.size() >= MAX_MESSAGES)
		messages.pop_front();
	// A std::wstring cannot be built from null, so null becomes empty text.
	messages.push_back(Message{kind, sender != nullptr ? sender : L"", text != nullptr ? text : L""});
}

const std::deque<SceneChatView::Message>& SceneChatView::Messages()
{
	return MessageList();
}

void SceneChatView::ClearMessages()
{
	MessageList().clear();
}
