#include "Net/Chat/SceneChatView.h"

#include "Core/Shell/ShellTrace.h"

std::uint8_t ChatMode = 0;

void SetTeamChat(bool on)
{
	if (on)
		ChatMode = 1;
	else if (ChatMode == 1)
		ChatMode = 0;
}

void MinimiseChatWindow() {}

void ToggleChatWindow()
{
	TraceShellStep("ToggleChatWindow");
}

void StoreChatPlacement() {}
void RestoreChatPlacement() {}
void AddInfoLineCP949(kr::RangeA) {}

SceneChatView::SceneChatView() = default;

SceneChatView& SceneChatView::Instance()
{
	static SceneChatView view;
	return view;
}

SceneChatView::~SceneChatView()
{
	ClearMessages();
}

std::vector<SceneChatView::Message> SceneChatView::Messages()
{
	std::vector<Message> lines;
	for (const ChatMessage* m = Instance().oldest; m != nullptr; m = m->newer) {
		const kr::RangeW text = m->Text();
		const kr::RangeW sender = m->Sender() != nullptr ? m->Sender()->Name() : kr::RangeW();
		lines.push_back(Message{static_cast<char>(m->kind), std::wstring(sender.begin(), sender.end()),
			std::wstring(text.begin(), text.end())});
	}
	return lines;
}

void SceneChatView::OnSizeChanged(std::int32_t newWidth, std::int32_t newHeight)
{
	width = newWidth;
	height = newHeight;
}

void SceneChatView::AddMessage(std::uint32_t kind, ChatUser* sender, kr::RangeW text)
{
	TraceShellStep("SceneChatView::AddMessage");
	Instance().AppendMessage(std::make_unique<ChatMessage>(kind, sender, text));
}

void SceneChatView::AppendMessage(std::unique_ptr<ChatMessage> message)
{
	if (messageCount >= MAX_MESSAGES) {
		ChatMessage* drop = oldest;
		oldest = drop->newer;
		if (oldest != nullptr)
			oldest->older = nullptr;
		delete drop;
		--messageCount;
	}
	ChatMessage* added = message.release();
	added->older = newest;
	if (newest != nullptr)
		newest->newer = added;
	newest = added;
	if (oldest == nullptr)
		oldest = added;
	++messageCount;
}

void SceneChatView::DrawWindow() {}

void SceneChatView::ClearMessages()
{
	SceneChatView& view = Instance();
	ChatMessage*& oldest = view.oldest;
	while (oldest != nullptr) {
		ChatMessage* next = oldest->newer;
		delete oldest;
		oldest = next;
	}
	view.newest = nullptr;
	view.firstVisible = nullptr;
	view.hovered = nullptr;
	view.messageCount = 0;
}

std::int32_t SceneChatView::RegionAt(std::int32_t, std::int32_t) const
{
	return 0;
}

void SceneChatView::ScrollBy(std::int32_t) {}
bool SceneChatView::OnKeyDown(std::uint32_t)
{
	return false;
}
void SceneChatView::OnDoubleClick(std::int32_t, std::int32_t) {}
void SceneChatView::OnLButtonDown(std::int32_t, std::int32_t) {}
void SceneChatView::OnLButtonUp(std::int32_t, std::int32_t) {}
void SceneChatView::OnRButtonUp(std::int32_t, std::int32_t) {}
void SceneChatView::OnCapturedMouseMove(std::int32_t, std::int32_t) {}
void SceneChatView::OnWheel(std::int32_t, std::int32_t, std::int32_t) {}
bool SceneChatView::HitTest(std::int32_t, std::int32_t)
{
	return false;
}

void DetachChatView()
{
	if (SceneRegistry.count > SceneChatView::ID && SceneRegistry.slots[SceneChatView::ID] == &SceneChatView::Instance()) {
		SceneRegistry.slots[SceneChatView::ID] = nullptr;
		SceneChatView::Instance().OnUnregistered();
		SceneChatView::Instance().Detach();
	}
}
