#include "Screens/ScreenScenes.h"

#include "Ui/Scenes/SceneLobby.h"

void CreateLobbyScene()
{
	// The old lobby goes first: its destructor takes the first picture button of the
	// widget list with it, which must be its own and not the new scene's.
	SceneRegistry.Close(SceneLobby::ID);
	(new SceneLobby)->Register();
}
