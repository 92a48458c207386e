#pragma once
// The lobby layer (scene id 1): on the battle lobby's channel it puts the match button at
// the head of the widget list for as long as it lives.
#include "Ui/Scenes/SceneRegistry.h"

class SceneLobby : public Scene<SceneLobby, 1> {
public:
	static constexpr std::int32_t MATCH_CHANNEL_KIND = 11;  // the battle lobby

	SceneLobby();
	// When it made the match button: unlinks the first picture button of the widget list
	// (that button) and deletes it. The scene that replaces a lobby must therefore be made
	// after the old one is closed, or the old one would take the new button with it.
	~SceneLobby() override;

private:
	bool madeButton = false;
};

// The match request: class '$', type 'X', no body, to the game server when connected, else
// the name server when connected, else nowhere.
void SendMatchRequest();
