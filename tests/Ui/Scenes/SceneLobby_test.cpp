// The lobby scene and its match button: the button only on the battle lobby's channel, its
// press and release rules, the callback holder, and the match request on the wire.
#include <gtest/gtest.h>

#include <string>

#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenScenes.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Scenes/SceneLobby.h"
#include "Ui/Widgets/PictureButton.h"

namespace {

// The match request as the server reads it: class '$', type 'X', no body, end byte, NUL.
std::string MatchFrame()
{
	HandBuiltFrame frame('$', 'X');
	EXPECT_TRUE(frame.Close());
	return std::string(reinterpret_cast<const char*>(frame.Data()), frame.Size());
}

class SceneLobbyTest : public NetTest {
protected:
	void TearDown() override
	{
		CurrentChannelKind = 0;
		MousePosition = {0, 0};
		InputState.leftHeld = false;
		NetTest::TearDown();
	}
	static CUIButton* HeadButton() { return dynamic_cast<CUIButton*>(CConsole::Head()); }
	LoopbackServer name;
	LoopbackServer game;
};

int calls = 0;
void Count() { ++calls; }

}  // namespace

TEST_F(SceneLobbyTest, TheMatchButtonComesOnlyWithTheBattleLobby)
{
	for (const std::int32_t kind : {0, 19, 12}) {
		CurrentChannelKind = kind;
		SceneLobby lobby;
		EXPECT_EQ(CConsole::Head(), nullptr) << kind;
	}
	CurrentChannelKind = 11;
	CConsole::Append(new CUIButton(nullptr));  // a widget already open stays after it
	{
		SceneLobby lobby;
		CUIButton* button = HeadButton();
		ASSERT_NE(button, nullptr);
		EXPECT_NE(button->next, nullptr);
		EXPECT_TRUE(button->attached);
		EXPECT_EQ(button->typeCode, 63);
		EXPECT_GE(button->id, 10000);
		EXPECT_EQ(button->x, 425);
		EXPECT_EQ(button->y, 257);
		EXPECT_EQ(button->width, 174);
		EXPECT_EQ(button->height, 256);
		EXPECT_FALSE(button->callback.Empty());
	}
	CConsole::Clear();
}

TEST_F(SceneLobbyTest, CreateLobbySceneReplacesTheSceneInSlotOne)
{
	CreateLobbyScene();
	SceneBase* first = SceneRegistry.slots[1];
	ASSERT_NE(dynamic_cast<SceneLobby*>(first), nullptr);
	CreateLobbyScene();
	ASSERT_NE(dynamic_cast<SceneLobby*>(SceneRegistry.slots[1]), nullptr);
	EXPECT_EQ(RootComponent.firstChild, SceneRegistry.slots[1]);
	EXPECT_EQ(RootComponent.firstChild, RootComponent.lastChild);
}

TEST_F(SceneLobbyTest, AReleaseRunsTheCallbackOnlyAfterAPressAndOnlyOnTheButton)
{
	CUIButton button(nullptr);
	button.callback = UiCallback(&Count);
	calls = 0;
	const auto press = [&] { return button.OnMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0); };
	const auto release = [&] { return button.OnMessage(nullptr, WM_LBUTTONUP, 0, 0); };
	const auto pointAt = [&](std::int32_t px, std::int32_t py) {
		MousePosition = {px, py};
		button.Draw();
	};

	pointAt(426, 258);  // strictly inside
	EXPECT_TRUE(button.hover);
	EXPECT_EQ(release(), 0);  // no press before it
	EXPECT_EQ(press(), 1);
	InputState.leftHeld = true;
	button.Draw();
	EXPECT_EQ(release(), 1);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(release(), 0);  // one press, one release

	// Pressed on the button, released beside it: handled, nothing run.
	EXPECT_EQ(press(), 1);
	pointAt(425, 300);  // the edge is outside
	EXPECT_FALSE(button.hover);
	EXPECT_EQ(release(), 1);
	EXPECT_EQ(calls, 1);

	// A press beside the button is not its own; a draw without the button held ends a press.
	EXPECT_EQ(press(), 0);
	pointAt(500, 400);
	EXPECT_EQ(press(), 1);
	InputState.leftHeld = false;
	button.Draw();
	EXPECT_FALSE(button.pressed);
	EXPECT_EQ(release(), 0);
	EXPECT_EQ(button.OnMessage(nullptr, WM_MOUSEMOVE, 0, 0), 0);
	EXPECT_EQ(calls, 1);

	// An empty holder runs nothing.
	button.callback = UiCallback();
	EXPECT_TRUE(button.callback.Empty());
	EXPECT_EQ(press(), 1);
	EXPECT_EQ(release(), 1);
	EXPECT_EQ(calls, 1);
}

TEST_F(SceneLobbyTest, TheCallbackHolderMovesAndDestroysWhatItHolds)
{
	struct Counted {
		int* runs;
		int* destroyed;
		Counted(int* r, int* d) : runs(r), destroyed(d) {}
		Counted(Counted&& other) noexcept : runs(other.runs), destroyed(other.destroyed) { other.destroyed = nullptr; }
		~Counted()
		{
			if (destroyed != nullptr)
				++*destroyed;
		}
		void operator()() const { ++*runs; }
	};
	int runs = 0;
	int destroyed = 0;
	{
		UiCallback first{Counted(&runs, &destroyed)};
		first();
		UiCallback second(std::move(first));
		second();
		EXPECT_EQ(runs, 2);
		EXPECT_EQ(destroyed, 0);
		second = UiCallback([&runs] { runs += 10; });
		EXPECT_EQ(destroyed, 1);  // the held callable went when it was replaced
		second();
		EXPECT_EQ(runs, 12);
	}
	EXPECT_EQ(destroyed, 1);
	UiCallback empty;
	empty();  // does nothing
}

TEST_F(SceneLobbyTest, TheMatchRequestGoesToTheGameServerFirstThenTheNameServer)
{
	SendMatchRequest();  // neither connected: dropped quietly

	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
	ASSERT_TRUE(name.Accept());
	SendMatchRequest();
	EXPECT_EQ(Hex(name.Receive(MatchFrame().size())), Hex(MatchFrame()));

	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	CurrentChannelKind = 11;
	{
		SceneLobby lobby;
		CUIButton* button = HeadButton();
		ASSERT_NE(button, nullptr);
		button->callback();  // what a release on the button runs
	}
	EXPECT_EQ(Hex(game.Receive(MatchFrame().size())), Hex(MatchFrame()));
	EXPECT_EQ(Hex(name.Receive(1, 50)), "");
	EXPECT_EQ(Hex(MatchFrame()), Hex(std::string("\x9E $!X\x9F", 6) + std::string(1, '\0')));
	CConsole::Clear();
}
