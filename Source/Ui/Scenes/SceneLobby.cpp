/*
 * Ties the lifetime of one match button to a lobby scene: the constructor builds it only on
 * channel kind 11, its callback sends a match request without a body, and the destructor takes it
 * out again.
 */
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneLobby.h"

#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Widgets/PictureButton.h"

namespace {

constexpr std::size_t FRAME_BUFFER = 1024;
constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::uint8_t TYPE_MATCH = 'X';
constexpr const wchar_t* MATCH_BUTTON_PICTURE = L"lobby-matchbutton.BMP";

}  // namespace

SceneLobby::SceneLobby()
{
	if (CurrentChannelKind != MATCH_CHANNEL_KIND)
		return;
	auto* button = new CUIButton(MATCH_BUTTON_PICTURE);
	const struct FrameRect frames[2] = {{0, 0, 174, 256}, {338, 0, 174, 256}};
	button->SetFrames(frames, 2);
	button->callback = UiCallback(&SendMatchRequest);
	CConsole::PushFront(button);
	madeButton = true;
}

SceneLobby::~SceneLobby()
{
	// Without this flag, a lobby from another channel kind would unlink and delete a picture
	// button it never made.
	if (madeButton)
		delete CConsole::UnlinkFirstButton();
}

void SendMatchRequest()
{
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin(CLASS_GENERAL, TYPE_MATCH);
	writer.End();
	SendGameFirst(writer.Frame(), writer.FrameSize());
}
