// The input, replay and information dialogs drawn on the real device: every variant draws
// without the art and texts it would show, and the choice boxes appear where and when the
// choices allow them.
#include <gtest/gtest.h>

#include <vector>

#include "Render/Render2DTestSupport.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/InputDialogs.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t INPUT_DIALOG_CODE = 41;

class DialogsDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		CConsole::Clear();
		GuildMoneyWithdraw = 0;
		GuildClassChoice = 0;
		GuildClassOption = 0;
		GuildChoice = 0;
		InviteByName = 0;
		Render2DTest::TearDown();
	}
	static void Draw(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
	{
		CIS* dialog = CConsole::CreateAppended(id, code, x, y, w, h);
		ASSERT_NE(dialog, nullptr);
		dialog->Draw();
	}
	// The choice colour 0x551E5199 over the cleared frame: bluer than the clear colour.
	bool IsChoiceBox(std::int32_t x, std::int32_t y) const
	{
		const std::uint32_t p = At(x, y) & 0xFFFFFF;
		return p != CLEAR_RGB && (p & 0xFF) > (CLEAR_RGB & 0xFF);
	}
};

TEST_F(DialogsDevice, EveryVariantDraws)
{
	struct Case {
		std::int32_t id, code, x, y, w, h;
	};
	const std::vector<Case> cases = {
		{20055, 41, 407, 224, 170, 320}, {20061, 41, 407, 224, 154, 280}, {20063, 41, 412, 314, 200, 140},
		{20064, 41, 412, 314, 250, 200}, {20084, 41, 412, 314, 200, 140}, {20085, 41, 412, 314, 200, 140},
		{20086, 41, 362, 234, 300, 220}, {20087, 41, 362, 234, 300, 220}, {20088, 41, 412, 314, 200, 170},
		{20089, 41, 412, 314, 200, 140}, {20112, 41, 412, 214, 200, 280}, {20113, 41, 412, 314, 200, 200},
		{20115, 41, 350, 300, 300, 140}, {20068, 45, 412, 314, 200, 140}, {20066, 56, 352, 259, 320, 250},
		{20067, 56, 352, 259, 320, 250}, {20075, 44, 192, 224, 640, 320}, {20078, 44, 242, 274, 540, 220},
	};
	GuildClassChoice = 2;
	InviteByName = 1;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		Draw(c.id, c.code, c.x, c.y, c.w, c.h);
	}
	Finish();
}

TEST_F(DialogsDevice, MoneyDialogDrawsItsTwoChoiceBoxes)
{
	Draw(20088, INPUT_DIALOG_CODE, 412, 314, 200, 170);
	Finish();
	EXPECT_TRUE(IsChoiceBox(468, 408));
	EXPECT_TRUE(IsChoiceBox(533, 408));
	EXPECT_FALSE(IsChoiceBox(500, 408));
	EXPECT_FALSE(IsChoiceBox(468, 380));
}

TEST_F(DialogsDevice, ClassOptionBoxesShowOnlyOnceAClassIsChosen)
{
	for (const std::int32_t choice : {0, 1}) {
		SCOPED_TRACE(choice);
		GuildClassChoice = choice;
		if (choice != 0) {
			// The fixture began the first frame.
			renderer->ClearFrame();
			ASSERT_TRUE(renderer->BeginFrame());
			renderer->Begin2D();
		}
		Draw(20112, INPUT_DIALOG_CODE, 412, 214, 200, 280);
		Finish();
		for (std::int32_t row = 0; row < 4; ++row)
			EXPECT_TRUE(IsChoiceBox(468, 288 + 20 * row)) << row;
		EXPECT_EQ(IsChoiceBox(468, 428), choice != 0);
		EXPECT_EQ(IsChoiceBox(533, 428), choice != 0);
		CConsole::Clear();
	}
}

}  // namespace
