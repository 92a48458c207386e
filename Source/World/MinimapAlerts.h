#pragma once
// The alert pings that flash on the battle console's minimap, one slot per alert kind.
class cAlert {
public:
	virtual ~cAlert() = default;
	// Animates the pings; once a frame while a battle is shown, after the world is drawn.
	void Draw();
};
extern cAlert MinimapAlerts;
