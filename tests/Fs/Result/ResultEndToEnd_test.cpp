// The result scene from the game server, end to end: after a real login against the scripted
// fake servers, the fake's battle starts, ends with the battle-end message and sends one
// result message per player; the client builds the result scene from them during the battle
// and shows it once it is off the battle screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fs/Result/DisplayResult.h"
#include "Screens/ScreenState.h"
#include "Ui/LoggedInGame.h"

namespace {

class ResultEndToEnd : public LoggedInGame {
protected:
	ResultEndToEnd() : LoggedInGame("result", 24000) {}
	// Pumps the network until done() or a few seconds have passed.
	template <typename Done>
	void PumpUntil(Done done)
	{
		const DWORD until = GetTickCount() + 10000;
		while (!done() && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = world.tick + 50;
			PumpNetwork();
		}
	}
};

}  // namespace

TEST_F(ResultEndToEnd, TheBattleEndAndTheResultMessagesBuildTheScene)
{
	// The own player ("Nick", grade 2) and a rival, after a battle with no timeline.
	LogIn("\"battle\": {\"after\": 0.5, \"map\": \"e2e\", \"player\": 7, \"end\": {\"at\": 0.5, \"results\": ["
		  "{\"name\": \"Nick\", \"results\": [3, 1, 0, 0, 2, 12, 140, 55, 2, 0, 5, 1250, 1, 0, 4, 0, 0, 820, 310, 1,"
		  " 1000, 12, 0]},"
		  "{\"name\": \"Rival\", \"results\": [1, 2, 0, 0, 1, 8, 95, 30, 4]}]}},");
	if (HasFatalFailure())
		return;
	PumpUntil([] { return TheDisplayResult != nullptr && TheDisplayResult->recordCount == 2; });
	ASSERT_NE(TheDisplayResult, nullptr) << unix_tools::ReadFile(fakes + "/game.log");
	ASSERT_EQ(TheDisplayResult->recordCount, 2u);
	EXPECT_EQ(ScreenState, SCREEN_BATTLE);
	// In a normal battle the scene only collects.
	EXPECT_EQ(GetDisplayResultScene(), nullptr);
	EXPECT_STREQ(TheDisplayResult->records[0].name, "Nick");
	EXPECT_EQ(TheDisplayResult->records[0].results[8], 2);
	EXPECT_EQ(TheDisplayResult->records[0].results[20], 1000);
	EXPECT_STREQ(TheDisplayResult->records[1].name, "Rival");
	EXPECT_EQ(TheDisplayResult->records[1].results[6], 95);
	EXPECT_EQ(TheDisplayResult->records[1].results[22], 0);
	const std::vector<std::string> chat = ChatLines();
	EXPECT_NE(std::find(chat.begin(), chat.end(), "& t1300"), chat.end());
	const std::string log = unix_tools::ReadFile(fakes + "/game.log");
	EXPECT_NE(log.find("\"what\": \"battle_end\""), std::string::npos);
	EXPECT_NE(log.find("\"what\": \"result\""), std::string::npos);

	// Off the battle screen the scene shows, over everything, and draws its rows.
	ScreenState = SCREEN_LOBBY;
	DisplayResult* scene = ShowDisplayResult();
	EXPECT_EQ(GetDisplayResultScene(), scene);
	Frame();
	EXPECT_TRUE(scene->pageLoaded);
	EXPECT_TRUE(scene->pagePrepared);
	EXPECT_EQ(scene->Counter(0, 0).endValue, 820);
	EXPECT_EQ(scene->Counter(0, 1).endValue, 310);
	EXPECT_EQ(scene->Counter(1, 1).endValue, 0);
}
