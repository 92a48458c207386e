#include <gtest/gtest.h>

#include "Ui/Widgets/WidgetList.h"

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
	EXPECT_EQ(CConsole::Unlink(7), first);
	EXPECT_FALSE(first->attached);
	delete first;
	EXPECT_EQ(CConsole::Find(7), second);
	EXPECT_EQ(CConsole::Find(8), nullptr);
	CIS kept;  // not owned by the list: cleared but not deleted
	kept.Init(11, 33);
	kept.notOwned = true;
	CConsole::Append(&kept);
	CConsole::Clear();
	EXPECT_EQ(CConsole::Find(9), nullptr);
	EXPECT_EQ(CConsole::Find(11), nullptr);
	EXPECT_FALSE(kept.attached);
}
