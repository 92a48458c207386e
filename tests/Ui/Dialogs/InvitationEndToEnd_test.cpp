// The room invitation in the logged-in client: the game server invites the player while
// the lobby is shown, the invitation dialog opens with the frame drawn, and left alone it
// declines by itself five seconds later with the decline reaching the fake game server
// byte for byte. The client's clock follows the real one here.
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "Net/NetworkPump.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/LoggedInGame.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t INVITATION_ID = 20056;
constexpr int LOBBY_MODE = 6;

class InvitationEndToEnd : public LoggedInGame {
protected:
	InvitationEndToEnd() : LoggedInGame("invitation", 21000) {}

	// Pumps the connections and draws frames for waitMs of real time, the client's clock
	// moving with it, until done says so.
	template <typename Done>
	bool RunFor(DWORD waitMs, Done done)
	{
		const DWORD until = GetTickCount() + waitMs;
		while (!done()) {
			if (static_cast<std::int32_t>(until - GetTickCount()) <= 0)
				return false;
			world.tick = tickBase + (GetTickCount() - realBase);
			NetworkDeadline = world.tick + 30;
			PumpNetwork();
			Frame();
		}
		return true;
	}

	std::uint32_t tickBase = 0;
	DWORD realBase = 0;
};

}  // namespace

TEST_F(InvitationEndToEnd, TheServersInvitationOpensTheDialogWhichDeclinesByItselfAfterFiveSeconds)
{
	LogIn("\"invitations\": [{\"after\": 2.0, \"room\": 12, \"key\": 345, \"inviter\": \"Mira\","
		  " \"title\": \"2v2 anyone\", \"players\": 2, \"slots\": 4}],");
	if (HasFatalFailure())
		return;
	// The lobby shows invitations (its screen would set the mode).
	ScreenMode = LOBBY_MODE;
	tickBase = world.tick;
	realBase = GetTickCount();
	ASSERT_TRUE(RunFor(8000, [] { return CConsole::Find(INVITATION_ID) != nullptr; }))
		<< unix_tools::ReadFile(fakes + "/game.log");
	const std::uint32_t opened = world.tick;
	auto* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(INVITATION_ID));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->kind, DialogKind::Invitation);
	// Its frame is drawn: the dialog's fill colour covers the middle of the screen.
	std::uint32_t filled = 0;
	for (std::uint32_t y = 334; y < 420 && y * width < pixels.size(); ++y) {
		for (std::uint32_t x = 400; x < 620 && x < width; ++x) {
			const std::uint32_t p = pixels[y * width + x];
			const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
			filled += (r >= 10 && r <= 30 && g >= 20 && g <= 40 && b >= 28 && b <= 48) ? 1 : 0;
		}
	}
	EXPECT_GT(filled, 2000u);

	// Left alone it declines: "@A" S("Mira") ' ' on the game server.
	ASSERT_TRUE(RunFor(9000, [] { return CConsole::Find(INVITATION_ID) == nullptr; }));
	EXPECT_GE(world.tick - opened, 4900u);
	EXPECT_LE(world.tick - opened, 7000u);
	EXPECT_TRUE(unix_tools::WaitForText(fakes + "/game.log",
		"\"kind\": \"invite_answer\", \"payload\": \"4041244d69726120\"", 5000))
		<< unix_tools::ReadFile(fakes + "/game.log");
}
