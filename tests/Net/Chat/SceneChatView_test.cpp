#include <gtest/gtest.h>

#include <string>

#include "Net/Chat/SceneChatView.h"

TEST(SceneChatView, KeepsTheNewest256LinesWithKindSenderAndText)
{
	SceneChatView::ClearMessages();
	SceneChatView::AddMessage('$', nullptr, L"first");
	SceneChatView::AddMessage('#', FindOrAddChatUser(L"bob"), L"hi");
	ASSERT_EQ(SceneChatView::Messages().size(), 2u);
	EXPECT_EQ(SceneChatView::Messages()[0].kind, '$');
	EXPECT_EQ(SceneChatView::Messages()[0].sender, L"");
	EXPECT_EQ(SceneChatView::Messages()[1].sender, L"bob");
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
