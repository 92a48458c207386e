/*
 * Drives static chat and widget state directly, with no window or device. That state outlives a
 * test, so the chat store is emptied before and after use and the widget list is cleared at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>

#include "Ui/SceneConsole.h"
#include "Ui/WidgetList.h"

TEST(SceneChatView, KeepsTheNewest256LinesWithKindSenderAndText)
{
	SceneChatView::ClearMessages();
	SceneChatView::AddMessage('$', nullptr, L"first");
	SceneChatView::AddMessage('#', L"bob", L"hi");
	ASSERT_EQ(SceneChatView::Messages().size(), 2u);
	EXPECT_EQ(SceneChatView::Messages()[0].kind, '$');
	EXPECT_EQ(SceneChatView::Messages()[0].sender, L"");
	EXPECT_EQ(SceneChatView::Messages()[1].sender, L"bob");
	// 302 lines have now been added and 256 fit, so the oldest 46 drop out: the two above and 0 to
	// 43, which leaves 44 at the front.
	for (int i = 0; i < 300; ++i)
		SceneChatView::AddMessage('&', nullptr, std::to_wstring(i).c_str());
	ASSERT_EQ(SceneChatView::Messages().size(), SceneChatView::MAX_MESSAGES);
	EXPECT_EQ(SceneChatView::Messages().front().text, L"44");
	EXPECT_EQ(SceneChatView::Messages().back().text, L"299");
	SceneChatView::ClearMessages();
}

TEST(SceneChatView, TeamChatGoesOffOnlyFromTeamChat)
{
	ChatMode = 2;
	SetTeamChat(false);
	EXPECT_EQ(ChatMode, 2);  // guild chat stays
	SetTeamChat(true);
	EXPECT_EQ(ChatMode, 1);
	SetTeamChat(false);
	EXPECT_EQ(ChatMode, 0);
}

TEST(WidgetList, FindsUnlinksAndClearsByIdInListOrder)
{
	auto make = [](std::int32_t id) {
		CIS* widget = new CIS;
		widget->Init(id, 32);
		return CConsole::Append(widget);
	};
	CIS* first = make(7);
	CIS* second = make(7);
	make(9);
	EXPECT_TRUE(first->attached);
	EXPECT_EQ(CConsole::Find(7), first);
	// Two widgets share id 7 and the earlier one is returned. Unlink detaches without deleting, so
	// the test deletes it.
	EXPECT_EQ(CConsole::Unlink(7), first);
	EXPECT_FALSE(first->attached);
	delete first;
	EXPECT_EQ(CConsole::Find(7), second);
	EXPECT_EQ(CConsole::Find(8), nullptr);
	CIS kept;  // not owned by the list: cleared but not deleted
	kept.Init(11, 33);
	// Must be set before Clear, which would otherwise delete a stack object.
	kept.notOwned = true;
	CConsole::Append(&kept);
	CConsole::Clear();
	EXPECT_EQ(CConsole::Find(9), nullptr);
	EXPECT_EQ(CConsole::Find(11), nullptr);
	EXPECT_FALSE(kept.attached);
}
