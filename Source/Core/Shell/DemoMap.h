#pragma once
// The demo's map viewer: until the battle brings the map loader, a demo run can ask the
// client to open a map folder's map after the login and show it under the orbit camera.

// The environment variable that names the demo map (a base name of letters, digits, '_' and
// '-', at most 32 characters), set by tools/demo.sh --demo-map.
constexpr wchar_t DEMO_MAP_VARIABLE[] = L"ZELT_DEMO_MAP";

// True when the environment names a demo map to show.
bool DemoMapAsked();

// When the variable names a map: loads "<name>.fld" through the data-file lookup and
// "kvaro/common/<name>.lmap" as the map's lights, hands the terrain its decal textures,
// turns the camera's near view onto the map's middle, closes the channel-select scene and
// switches the screen to the battle field, which draws the world every frame, with two robots
// of the player, whose sight lifts the fog around them: one fires practice shots at the other,
// one attack of each mode in turn. False
// (nothing changed) without the variable, for a name that is not a plain base name, or when
// the map does not load.
bool OpenDemoMap();
// OpenDemoMap as a deferred action of the message loop: the login's own messages open
// channel select first, and the demo map takes its place after them.
void OpenDemoMapTick();
