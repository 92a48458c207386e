#include <gtest/gtest.h>

#include "Ui/Widgets/WidgetList.h"

namespace {

class Plain : public CIS {
public:
	Plain(std::int32_t widgetId, std::int32_t code)
	{
		id = widgetId;
		typeCode = code;
	}
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

}  // namespace

TEST(WidgetList, FindsUnlinksAndClearsByIdInListOrder)
{
	auto make = [](std::int32_t id) {
		return CConsole::Append(new Plain(id, 32));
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
	Plain kept(11, 33);  // not owned by the list: cleared but not deleted
	kept.notOwned = true;
	CConsole::Append(&kept);
	CConsole::Clear();
	EXPECT_EQ(CConsole::Find(9), nullptr);
	EXPECT_EQ(CConsole::Find(11), nullptr);
	EXPECT_FALSE(kept.attached);
}
