#pragma once
// The client settings that the renderer reads at device start-up, in one record, so that
// the renderer names the configuration in one place only.
#include <cstdint>
#include <string>

struct G3DSettings {
	bool filtering = true;
	bool specialEffect = true;
	bool shadowDetail = true;
	bool highTexture = true;
	bool fullScreen = false;
	std::int32_t refreshRate = 0;  // 0: the driver's choice; -1: the highest 1024x768 rate
	std::wstring font = L"굴림체";
};

// The settings as they stand now in the client's settings record.
G3DSettings ReadRendererSettings();
// Makes the next start windowed after a failed device creation (the settings are saved on exit).
void ClearFullScreenSetting();
