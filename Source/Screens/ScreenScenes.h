#pragma once
// The scene the menu screens keep in slot 1: the lobby layer, put there when the lobby is
// built.

// Closes the scene in slot 1, then makes a new lobby scene and registers it.
void CreateLobbyScene();
